// Brake system (bias settings, pedal curve, line lock), steering (map, Ackermann, dispersion),
// traction control and the anti-lock limiter.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/traction_control.h"
#include "dynamics/vehicle/wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using VykDynamicsTest::thrownText;
using namespace VykDynamics;
using namespace VykDynamics::VehicleSubSystems;

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// A chassis with four wheels.
struct CornerRig {
    CornerRig() {
        chassis.setMotion(&motion);
        for (int i = 0; i < kWheelCount; ++i)
            chassis.setWheel(wheelAt(i), &wheels[i]);
    }
    Wheel& wheel(WheelIndex i) { return wheels[toInt(i)]; }

    MotionModels::CarMotionState motion;
    Chassis chassis;
    Wheel wheels[kWheelCount];
};

TEST(BrakeSystem, BiasSettingsAndTheirLimits) {
    BrakeSystem brakes;
    brakes.configure(0.0f, 0.9f, 1200.0f, 41, 0.0f, 1.0f, 2.0f, false, false, false);
    EXPECT_EQ(brakes.bias, 0.5f);  // the setting's bias replaces the one passed
    const std::pair<int, float> settings[] = {{0, 0.0f}, {20, 0.5f}, {40, 1.0f}};
    for (auto [index, bias] : settings) {
        brakes.adjust(index);
        EXPECT_FLOAT_EQ(brakes.bias, bias) << index;
    }
    brakes.adjustUp();
    EXPECT_EQ(brakes.biasSetting, 40);
    EXPECT_EQ(thrownText([&] { brakes.adjust(41); }), "BrakeSystem::adjust: Brake bias adjustment setting out of range");
    EXPECT_EQ(thrownText([&] { brakes.adjust(-1); }), "BrakeSystem::adjust: Brake bias adjustment setting out of range");
    brakes.adjust(0);
    brakes.adjustDown();
    EXPECT_EQ(brakes.biasSetting, 0);
    // A smaller count pulls the current setting in.
    brakes.adjust(40);
    brakes.configure(0.0f, 0.5f, 1200.0f, 11, 0.2f, 0.8f, 2.0f, false, false, false);
    EXPECT_EQ(brakes.biasSetting, 10);
    EXPECT_FLOAT_EQ(brakes.bias, 0.8f);
    EXPECT_EQ(brakes.getProp(3), 11.0f);
    EXPECT_EQ(brakes.getProp(9), 0.0f);
}

TEST(BrakeSystem, PedalCurveShapesTheTorque) {
    struct Case {
        float curve;
        float pedal;
        float mapped;
    };
    const Case cases[] = {
        {2.0f, 0.5f, 0.25f},          // squared
        {1.0f, 0.5f, 0.5f},           // linear
        {0.0f, 0.5f, 0.75f},          // 2p - p²
        {3.0f, 0.5f, 0.25f},          // clamped to 2
        {-1.0f, 0.5f, 0.75f},         // clamped to 0
    };
    for (const Case& c : cases) {
        BrakeSystem brakes;
        brakes.configure(0.0f, 0.5f, 1200.0f, 41, 0.0f, 1.0f, c.curve, false, false, false);
        EXPECT_FLOAT_EQ(brakes.mapPedal(c.pedal), c.mapped) << c.curve;
    }
}

TEST(BrakeSystem, WheelTorquesAndTheLineLock) {
    CornerRig rig;
    BrakeSystem brakes;
    rig.chassis.attachBrakeSystem(&brakes);
    brakes.configure(0.0f, 0.5f, 1000.0f, 41, 0.0f, 1.0f, 1.0f, true, true, false);
    brakes.adjust(24);  // 0.6 front
    brakes.mappedPedal = 0.5f;
    brakes.update();
    EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::LeftFront)._brakeTorque, 1000.0f * 0.6f);
    EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::RightRear)._brakeTorque, 1000.0f * 0.4f);
    brakes.mappedPedal = 0.002f;  // 4 lb·ft: not applied
    brakes.update();
    EXPECT_EQ(rig.wheel(WheelIndex::LeftFront)._brakeTorque, 0.0f);
    EXPECT_EQ(rig.wheel(WheelIndex::LeftRear)._brakeTorque, 0.0f);

    // Hold-highest: the hardest press stays on the front while the pedal comes off; the rear
    // still follows the pedal.
    brakes.setLineLock(true);
    brakes.mappedPedal = 0.8f;
    brakes.update();
    brakes.mappedPedal = 0.1f;
    brakes.update();
    EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::RightFront)._brakeTorque, 1600.0f * 0.6f);
    EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::LeftRear)._brakeTorque, 200.0f * 0.4f);
    EXPECT_FLOAT_EQ(brakes.frontPressureFraction, 0.8f);
    brakes.setLineLock(false);
    brakes.update();
    EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::RightFront)._brakeTorque, 200.0f * 0.6f);
}

// The lock held only the front torque of the step before it closed: a driver stopping and
// locking in one step (the brake pedal and the lock pressed together) burnt out on front brakes
// barely on. The lock traps the higher of the two, so lifting the pedal as it closes keeps
// the pressure too.
TEST(BrakeSystem, LineLockTrapsThePedalPressedAsItCloses) {
    const struct {
        float before, with;  // mapped pedal the step before the lock and the step it closes
        float held;          // front pressure fraction held afterwards, the pedal released
    } cases[] = {{0.1f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {0.25f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        CornerRig rig;
        BrakeSystem brakes;
        rig.chassis.attachBrakeSystem(&brakes);
        brakes.configure(0.0f, 0.5f, 1000.0f, 41, 0.0f, 1.0f, 1.0f, true, false, false);  // holds the value it closed on
        brakes.mappedPedal = c.before;
        brakes.update();
        brakes.setLineLock(true);
        brakes.mappedPedal = c.with;
        brakes.update();
        brakes.mappedPedal = 0.0f;
        brakes.update();
        SCOPED_TRACE(testing::Message() << c.before << " " << c.with);
        EXPECT_FLOAT_EQ(brakes.frontPressureFraction, c.held);
        EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::LeftFront)._brakeTorque, c.held * 2000.0f * 0.5f);
        EXPECT_EQ(rig.wheel(WheelIndex::LeftRear)._brakeTorque, 0.0f);  // the rear follows the pedal
    }
}

SteeringSystem identitySteering() {
    const float map[4] = {0.0f, 0.0f, 1.0f, 0.05f};  // slope 1 at zero: the identity
    return SteeringSystem(map, false);
}

TEST(SteeringSystem, AckermannAndLimits) {
    CornerRig rig;
    const float map[4] = {0.0f, 0.0f, 1.0f, 0.05f};
    SteeringSystem steering(map, false);
    rig.chassis.attachSteering(&steering);
    steering.setProp(1, 0.1f);
    steering.setProp(2, 10.0f * kDeg);
    // (input) -> centre, LF, RF in degrees.
    const float cases[][4] = {{1.0f, 10.0f, 9.0f, 11.0f}, {-1.0f, -10.0f, -11.0f, -9.0f}, {2.0f, 10.0f, 9.0f, 11.0f}};
    for (const auto& c : cases) {
        steering.steeringInput = c[0];
        steering.update();
        EXPECT_NEAR(steering.steerAngle / kDeg, c[1], 1e-4f) << c[0];
        EXPECT_NEAR(rig.wheel(WheelIndex::LeftFront)._steeringAngle / kDeg, c[2], 1e-4f);
        EXPECT_NEAR(rig.wheel(WheelIndex::RightFront)._steeringAngle / kDeg, c[3], 1e-4f);
        EXPECT_EQ(rig.wheel(WheelIndex::LeftRear)._steeringAngle, 0.0f);
        EXPECT_EQ(rig.wheel(WheelIndex::RightRear)._dispersionAngle, 0.0f);
    }
    steering.setProp(2, 60.0f * kDeg);
    rig.wheel(WheelIndex::RightFront)._staticToe = 0.01f;
    rig.wheel(WheelIndex::RightFront).setProp(VykDynamics::VehicleSubSystems::Wheel::kToeOffset, 0.002f);
    steering.steeringInput = 1.0f;
    steering.update();
    EXPECT_FLOAT_EQ(steering.steerAngle, 45.0f * kDeg);
    EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::RightFront)._steeringAngle, 45.0f * kDeg);
    // The wheel steers by the angle plus its toe offset and its static toe.
    EXPECT_FLOAT_EQ(rig.wheel(WheelIndex::RightFront)._steer, 45.0f * kDeg + 0.002f + 0.01f);
    float plus = 0.0f, minus = 0.0f;
    steering.getInputThreshold(plus, minus);
    EXPECT_EQ(plus, 0.05f);
    EXPECT_EQ(minus, -0.05f);
    EXPECT_EQ(thrownText([&] { steering.setProp(6, 1.0f); }), "SteeringSystem::SteeringSystem: Unrecognized property value");
    EXPECT_EQ(steering.formatSelfTest(60.0f).substr(0, 31), "# Steering self test (60 MPH)\n#");

    SteeringSystem loose = identitySteering();
    EXPECT_EQ(thrownText([&] { loose.update(); }), "SteeringSystem::SteeringSystem: null _leftFrontWheelPtr");
}

TEST(SteeringSystem, MapLinearUpToItsPointThenQuadratic) {
    const float map[4] = {0.4f, 0.2f, 0.0f, 0.0f};
    SteeringSystem steering(map, false);
    const SteeringSystem::Angles a = steering.map(0.2f);
    EXPECT_FLOAT_EQ(a.mapped, 0.1f);
    EXPECT_FLOAT_EQ(steering.map(-0.4f).mapped, -0.2f);
    EXPECT_FLOAT_EQ(steering.map(1.0f).mapped, 1.0f);
}

TEST(SteeringSystem, DispersionDecaysWithoutABurnOutOrLaunch) {
    CornerRig rig;
    Clutch clutch;
    rig.chassis.attachClutch(&clutch);
    SteeringSystem steering = identitySteering();
    rig.chassis.attachSteering(&steering);
    steering.setupDispersion(true, 2.0f, 2.0f, 1.0f);
    rig.motion.linearVelocity[1] = 30.0f;
    clutch._burnout = true;
    for (int i = 0; i < 40; ++i) {
        rig.motion.time += 0.01f;
        steering.update();
    }
    const float disturbed = std::fabs(rig.wheel(WheelIndex::LeftFront)._dispersionAngle);
    EXPECT_GT(disturbed, 0.0f);
    EXPECT_LT(disturbed, 2.0f * kDeg);
    clutch._burnout = false;
    float previous = disturbed;
    for (int i = 0; i < 10; ++i) {
        rig.motion.time += 0.01f;
        steering.update();
        const float now = std::fabs(rig.wheel(WheelIndex::LeftFront)._dispersionAngle);
        EXPECT_LT(now, previous);
        previous = now;
    }
    EXPECT_NEAR(previous, disturbed * std::exp(-10.0f * 2.0f * 3.14159265f * 0.1f), 1e-6f);
}

// The wander changes every few tenths of a foot the car travels. Drawn at a launch, with the car
// all but at rest, its first draw's countdown (0.1-0.2 ft over the speed then) ran to minutes,
// and the launch's wander steered the car down the whole strip: a computer's funny car drifted
// 6 ft off its lane's centre and lifted before the finish. Once moving, the wheels' wander keeps
// changing, both ways, as it does for a draw made at speed.
TEST(SteeringSystem, DispersionDrawnAtALaunchFromRestChangesOnceTheCarMoves) {
    CornerRig rig;
    Clutch clutch;
    rig.chassis.attachClutch(&clutch);
    SteeringSystem steering = identitySteering();
    rig.chassis.attachSteering(&steering);
    steering.setupDispersion(true, 1.0f, 1.0f, 1.0f);
    clutch._launched = true;
    rig.motion.linearVelocity[1] = 0.001f;  // ft/s: the launch's first tick
    for (int i = 0; i < 3; ++i) {
        rig.motion.time += 0.002f;
        steering.update();
    }
    const float launch = rig.wheel(WheelIndex::LeftFront)._dispersionAngle;
    EXPECT_NE(launch, 0.0f);
    for (const float speed : {20.0f, 100.0f, 400.0f}) {
        rig.motion.linearVelocity[1] = speed;
        float low = 1.0f, high = -1.0f;
        for (int i = 0; i < 100; ++i) {
            rig.motion.time += 0.002f;
            steering.update();
            const float angle = rig.wheel(WheelIndex::LeftFront)._dispersionAngle;
            low = std::min(low, angle);
            high = std::max(high, angle);
        }
        EXPECT_LT(low, 0.0f) << speed << " ft/s";
        EXPECT_GT(high, 0.0f) << speed << " ft/s";
    }
}

TEST(TractionControl, CutsOnSlipAndRecoversWithout) {
    VykDynamicsTest::DriveLineRig rig;
    TractionControl& tc = rig.engine.getTractionControl();
    tc.update(5.0f);
    EXPECT_EQ(tc.torqueLimit, 10000.0f);  // off
    EXPECT_FLOAT_EQ(tc.dt, 0.033f);       // after a pause of more than a second
    tc.update(1.0f);
    EXPECT_FLOAT_EQ(tc.dt, 0.033f);       // or backwards
    tc.enabled = true;
    tc.update(1.1f);
    EXPECT_EQ(tc.torqueLimit, 10000.0f);  // neutral
    rig.transmission.engage(GEAR_FIRST);
    tc.level = 1.0f;
    for (Wheel* w : {&rig.wheels[2], &rig.wheels[3]}) {
        w->_tire.sigma = 0.3f;
        w->_tire.positivePeakSlip = 0.15f;
    }
    tc.update(1.2f);
    EXPECT_EQ(tc.level, 0.8f);  // cut at once
    tc.update(1.3f);
    EXPECT_FLOAT_EQ(tc.level, 0.7f);
    for (Wheel* w : {&rig.wheels[2], &rig.wheels[3]}) {
        w->_tire.sigma = 0.05f;
        w->_tire.peakDriveFriction = 1.5f;
        w->_normalForce = 1000.0f;
    }
    rig.differential._currentLoss = 60.0f;
    tc.update(1.4f);
    EXPECT_FLOAT_EQ(tc.level, 0.73f);
    // The limit at the engine: the axle's loss and the driven tires' grip at the level, back
    // through the final drive and first gear.
    const float r = 1.25f, ratio = 50.0f / 15.0f, g = 2.4f;
    EXPECT_FLOAT_EQ(tc.torqueLimit, (60.0f * ratio + 3000.0f * 0.73f * r) / (ratio * g));
}

TEST(AntiLockBrakeSystem, DisabledNeverLimitsEnabledLowersAndRecovers) {
    CornerRig rig;
    AntiLockBrakeSystem abs(nullptr, 0.2f);
    abs.update(2.0f);
    EXPECT_EQ(abs.limitFactor, 10000.0f);
    abs.enabled = true;
    abs.setOwner(&rig.chassis);
    abs.level = 1.0f;
    rig.wheel(WheelIndex::LeftRear)._tire.sigma = -0.5f;
    rig.wheel(WheelIndex::LeftRear)._tire.negativePeakSlip = -0.15f;
    abs.update(2.1f);
    EXPECT_FLOAT_EQ(abs.limitFactor, 0.8f);
    rig.wheel(WheelIndex::LeftRear)._tire.sigma = 0.0f;
    abs.update(2.2f);
    EXPECT_NEAR(abs.limitFactor, 0.9f, 1e-6f);
}

} // namespace
