// The chassis and its front-rear variants: anti-squat geometry, the gathered body forces, the
// pose correction, the mass matrices and the solver services.

#include "collision/surface_type.h"
#include "core/error.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using VykDynamics::WheelIndex;
using VykDynamics::MotionModels::CarMotionState;
using VykDynamics::MotionModels::EomStorage;
using VykDynamics::VehicleSubSystems::Chassis;
using VykDynamics::VehicleSubSystems::IndFrontRearChassis;
using VykDynamics::VehicleSubSystems::IndSuspensionSystem;
using VykDynamics::VehicleSubSystems::IQSSFrontRearChassis;
using VykDynamics::VehicleSubSystems::NSDFrontRearChassis;
using VykDynamics::VehicleSubSystems::NSDSuspensionSystem;
using VykDynamics::VehicleSubSystems::SpringDamper;
using VykDynamics::VehicleSubSystems::SuspensionSystem;
using VykDynamics::VehicleSubSystems::Wheel;
using VykDynamics::VehicleSubSystems::WheelAssembly;
using VykDynamicsTest::thrownText;

// A no-spring-damper car: front axle 9 ft ahead of the reference point, rear 1 ft behind.
struct NsdCar {
    CarMotionState motion;
    Wheel wheels[4];
    WheelAssembly fr{&wheels[0], nullptr}, fl{&wheels[1], nullptr}, rr{&wheels[2], nullptr}, rl{&wheels[3], nullptr};
    NSDSuspensionSystem front{&fr, &fl}, rear{&rr, &rl};
    NSDFrontRearChassis chassis;

    NsdCar() {
        motion.mass = 70.0f;
        motion.principalInertia[0] = 1500.0f;
        motion.principalInertia[1] = 300.0f;
        motion.principalInertia[2] = 1600.0f;
        chassis.setMotion(&motion);
        chassis.setLateralAssist(0.0f);
        chassis.attachFrontSuspension(&front);
        chassis.attachRearSuspension(&rear);
        const float axle[2][4] = {{1.0f, 5.0f, 9.0f, 1.2f}, {3.0f, 5.0f, -1.0f, 1.3f}};
        SuspensionSystem* systems[2] = {&front, &rear};
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < 4; ++p)
                systems[s]->setProp(p, axle[s][p]);
        for (Wheel& w : wheels) {
            w._tire.loadedRadius = 1.1f;
            w.setProp(Wheel::kTireRate, 10000.0f);
            w.setProp(Wheel::kCompressionLimit, 0.25f);
        }
        chassis.initialize();
    }
};

TEST(Chassis, AntiSquatInstantCentreFromThePercentage) {
    // b = 10 ft x (1 - 0.6) = 4 ft; h = 1.5 ft.
    const struct { float percent; double length; double height; } cases[] = {
        {0.0f, 4.0 + 1.5 - 1.0 / 12.0, 0.0},
        {40.0f, 4.0 - 1.0 / 12.0, (4.0 - 1.0 / 12.0) * 1.5 / 4.0 * 0.4},
        {80.0f, 4.0 - 1.5 - 1.0 / 12.0, (4.0 - 1.5 - 1.0 / 12.0) * 1.5 / 4.0 * 0.8},
        {120.0f, 4.0 - 1.5 - 1.0 / 12.0, (4.0 - 1.5 - 1.0 / 12.0) * 1.5 / 4.0 * 1.2},
        {-20.0f, 4.0 + 1.5 - 1.0 / 12.0, (4.0 + 1.5 - 1.0 / 12.0) * 1.5 / 4.0 * -0.2},
    };
    for (const auto& c : cases) {
        CarMotionState motion;
        motion.staticHeight = 1.5f;
        Chassis chassis;
        chassis.setMotion(&motion);
        chassis.setProp(Chassis::kWheelbase, 10.0f);
        chassis.setProp(Chassis::kFrontAxleFraction, 0.6f);
        chassis.setAntiSquat(c.percent);
        EXPECT_NEAR(chassis.getInstantCentreLength(), c.length, 1e-5) << c.percent;
        EXPECT_NEAR(chassis.getInstantCentreHeight(), c.height, 1e-5) << c.percent;
    }
    // A short car cannot place the instant centre even at 0 %.
    Chassis shortCar;
    shortCar.setProp(Chassis::kWheelbase, 1.0f);
    shortCar.setProp(Chassis::kFrontAxleFraction, 0.5f);
    EXPECT_EQ(thrownText([&] { shortCar.setAntiSquat(0.0f); }), "Chassis::setAntiSquat: Unrealistic Lic < link length");
}

TEST(Chassis, LongCarPitchAidFollowsTheRearTireRadius) {
    const struct { float radius; float moment; } cases[] = {{0.9f, 10000.0f}, {1.0f, 10000.0f}, {1.1f, 5000.0f},
                                                            {1.2f, 0.0f}, {1.5f, 0.0f}};
    for (const auto& c : cases) {
        NsdCar car;
        car.chassis.setProp(Chassis::kWheelbase, 25.0f);
        Wheel* rearLeft = car.chassis.getWheel(WheelIndex::LeftRear);
        rearLeft->_tireRateCopy = 4000.0f;
        rearLeft->_tire.rollingRadius = c.radius;
        car.chassis.Chassis::gatherForces();
        EXPECT_NEAR(car.chassis.getMomentAccumulator()[0], c.moment, 0.05f) << c.radius;
    }
    // A stiff tire or a short car gets none.
    NsdCar stiff;
    stiff.chassis.setProp(Chassis::kWheelbase, 25.0f);
    stiff.chassis.getWheel(WheelIndex::LeftRear)->_tireRateCopy = 6000.0f;
    stiff.chassis.getWheel(WheelIndex::LeftRear)->_tire.rollingRadius = 0.9f;
    stiff.chassis.Chassis::gatherForces();
    EXPECT_EQ(stiff.chassis.getMomentAccumulator()[0], 0.0f);
}

TEST(Chassis, ClimbTooFastIsPulledBackWithinATenthOfASecond) {
    NsdCar car;
    car.motion.verticalSpeedLimit = 10.0f;
    car.motion.stepLength = 0.01f;
    car.motion.linearVelocity[2] = 12.0f;
    car.chassis.Chassis::gatherForces();
    // Excess 2 ft/s: a deceleration of 20 ft/s², applied as the whole vertical force.
    EXPECT_FLOAT_EQ(car.motion.limiterDeceleration, -20.0f);
    EXPECT_FLOAT_EQ(car.chassis.getForceAccumulator()[2], 70.0f * -20.0f);
    // A step longer than the time constant removes the excess within the step.
    NsdCar coarse;
    coarse.motion.verticalSpeedLimit = 10.0f;
    coarse.motion.stepLength = 0.2f;
    coarse.motion.linearVelocity[2] = 12.0f;
    coarse.chassis.Chassis::gatherForces();
    EXPECT_FLOAT_EQ(coarse.motion.limiterDeceleration, -10.0f);
    // Below the limit the deceleration resets.
    coarse.motion.linearVelocity[2] = 5.0f;
    coarse.chassis.Chassis::gatherForces();
    EXPECT_EQ(coarse.motion.limiterDeceleration, 0.0f);
    EXPECT_EQ(coarse.chassis.getForceAccumulator()[2], 0.0f);
}

TEST(Chassis, UnsetVerticalSpeedLimitDoesNotHoldTheCarDown) {
    // A configuration without the limit (0) must not pull down a car rising over a bump.
    NsdCar car;
    car.motion.verticalSpeedLimit = 0.0f;
    car.motion.stepLength = 0.01f;
    car.motion.linearVelocity[2] = 3.0f;
    car.chassis.Chassis::gatherForces();
    EXPECT_EQ(car.chassis.getForceAccumulator()[2], 0.0f);
    EXPECT_EQ(car.motion.limiterDeceleration, 0.0f);
}

TEST(Chassis, LateralAssistNeedsSpeedAndThreeLoadedWheels) {
    const struct { float speed; int loaded; bool acts; } cases[] = {
        {29.0f, 4, false}, {45.0f, 2, false}, {45.0f, 3, true}, {90.0f, 4, true}};
    for (const auto& c : cases) {
        NsdCar car;
        VykDynamics::VehicleSubSystems::SteeringSystem steering;
        car.chassis.attachSteering(&steering);
        steering.steeringInput = 1.0f;
        car.chassis.setLateralAssist(0.5f);
        car.motion.linearVelocity[1] = c.speed;
        for (int i = 0; i < 4; ++i)
            car.wheels[i]._tire.fz = i < c.loaded ? 1000.0f : 0.0f;
        car.chassis.Chassis::gatherForces();
        const float expected = c.acts ? std::min(1.0f, (c.speed - 30.0f) / 30.0f) * 0.5f * 70.0f * 32.174f : 0.0f;
        EXPECT_NEAR(car.chassis.getForceAccumulator()[0], expected, 0.05f) << c.speed << " " << c.loaded;
    }
}

// Surface drag is switched by the front-left wheel's surface flags alone (bit 4) and then acts
// at every wheel on a surface: -v/|v| x clamp((|v.y + v.x| - 1) x 0.02, 0, 1) x the wheel's
// normal force x its own surface's drag coefficient, applied at the contact point.
TEST(Chassis, SurfaceDragFollowsTheFrontLeftWheelsSurfaceFlag) {
    VykTrack::SurfaceType drag, plain;
    drag.dragCoefficient = 0.3f;
    const struct {
        std::int32_t frontLeftFlags, otherFlags;
        VykTrack::SurfaceType* others;
        float backwardSpeed;  // ft/s of each contact point, body y
        double forceY;        // lb
    } cases[] = {
        {15, 15, &drag, 51.0f, 4 * 1000.0 * 0.3},        // k = 1 at every wheel
        {4, 0, &drag, 26.0f, 4 * 1000.0 * 0.3 * 0.5},    // k = 0.5; only the front-left's flags count
        {4, 4, &drag, 0.9f, 0.0},                        // below 1 ft/s: k = 0
        {4, 4, nullptr, 51.0f, 1000.0 * 0.3},            // only the wheel with a surface
        {4, 4, &plain, 51.0f, 1000.0 * 0.3},             // each wheel takes its own coefficient
        {0, 15, &drag, 51.0f, 0.0},                      // the others' flags do not switch it
        {1 | 2 | 8, 4, &drag, 51.0f, 0.0},               // other bits do not switch it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backwardSpeed);
        const auto gathered = [&](bool surfaces) {
            NsdCar car;
            for (int i = 0; i < 4; ++i) {
                Wheel& w = car.wheels[i];
                w._inContact = true;
                w._normalForce = 1000.0f;
                w._contactVelocity = QmPoint3(0.0f, -c.backwardSpeed, 0.0f);
                w._contactPoint = QmPoint3(i % 2 == 0 ? 2.5f : -2.5f, i < 2 ? 9.0f : -1.0f, -1.1f);
                w._surfaceType = !surfaces ? nullptr : i == 1 ? &drag : c.others;
                w._surfaceFlags = i == 1 ? c.frontLeftFlags : c.otherFlags;
            }
            car.chassis.Chassis::gatherForces();
            return std::pair(car.chassis.getForceAccumulator()[1], car.chassis.getMomentAccumulator()[0]);
        };
        const auto [baseForce, baseMoment] = gathered(false);
        const auto [force, moment] = gathered(true);
        EXPECT_NEAR(force - baseForce, c.forceY, 1e-3);
        // Every contact point lies 1.1 ft below the reference point: r x f about x is 1.1 x f.
        EXPECT_NEAR(moment - baseMoment, 1.1 * c.forceY, 1e-3);
    }
}

// The built-in surfaces give sand, and sand alone, a drag coefficient: the tire-on-sand
// record's fourth value.
TEST(Chassis, SandAloneCarriesADragCoefficient) {
    VykTrack::SurfaceTypeResolver resolver;
    resolver.load(std::string());
    for (const auto& [name, kind] : resolver.getTypes())
        EXPECT_EQ(kind->dragCoefficient, name == "Sand" ? 2.8f : 0.0f) << name;
}

// Sand drags each wheel on it back along its slip, the more the faster, but never harder than
// the sand's drag coefficient times the wheel's share of the car's weight (2.8 g on a car with
// its four wheels in it, whatever the wing presses on them), and with no moment: a dragster
// reaching the sand trap at 279 mph once met a drag of 130 times its weight and lost 155 mph
// within a tenth of a second, as at a wall. Below some 60 ft/s the drag's speed term (the force
// that would stop the wheel's share of the car in 20 ft) is the lesser; the two meet without a
// step.
TEST(Chassis, SandDragsAWheelWithNoMoreThanTheSandsDragCoefficient) {
    VykTrack::SurfaceType sand, weak, plainSand;
    sand.name = weak.name = plainSand.name = "Sand";
    sand.dragCoefficient = 2.8f;
    weak.dragCoefficient = 1.0f;
    constexpr double kShare = 70.0 * 32.174 * 0.25;  // lb, a wheel's share of the 70 slug car's weight
    const auto speedTerm = [](double v, double load) { return v * v * load * 0.5 / (20.0 * 32.174); };
    const struct {
        float speed;  // ft/s of each wheel's slip, backward along its longitudinal direction
        double load;  // lb on each wheel
        VykTrack::SurfaceType* surface;
        double perWheel;  // lb
    } cases[] = {
        {409.0f, kShare, &sand, 2.8 * kShare},          // 279 mph: the coefficient holds it
        {409.0f, 3.0 * kShare, &sand, 2.8 * kShare},    // pressed down by a wing: still the weight's share
        {100.0f, kShare, &sand, 2.8 * kShare},
        {40.0f, kShare, &sand, speedTerm(40.0, kShare)},  // slow: the speed term is the lesser
        {5.0f, kShare, &sand, speedTerm(5.0, kShare)},
        {100.0f, kShare, &weak, 1.0 * kShare},          // each sand's own coefficient
        {100.0f, kShare, &plainSand, 2.8 * kShare},     // none: the built-in 2.8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const auto gathered = [&](bool onSand) {
            NsdCar car;
            for (int i = 0; i < 4; ++i) {
                Wheel& w = car.wheels[i];
                w._inContact = true;
                w._normalForce = static_cast<float>(c.load);
                w._longitudinalDir = QmPoint3(0.0f, 1.0f, 0.0f);
                w._lateralDir = QmPoint3(1.0f, 0.0f, 0.0f);
                w._longitudinalSlipVelocity = c.speed;
                w._lateralSlipVelocity = 0.0f;
                w._contactPoint = QmPoint3(i % 2 == 0 ? 2.5f : -2.5f, i < 2 ? 9.0f : -1.0f, -1.1f);
                w._surfaceType = onSand ? c.surface : nullptr;
            }
            car.chassis.Chassis::gatherForces();
            return std::pair(car.chassis.getForceAccumulator()[1], car.chassis.getMomentAccumulator()[0]);
        };
        const auto [baseForce, baseMoment] = gathered(false);
        const auto [force, moment] = gathered(true);
        EXPECT_NEAR(force - baseForce, -4.0 * c.perWheel, 1e-3 * c.perWheel + 1e-3);
        EXPECT_NEAR(moment - baseMoment, 0.0, 1e-3) << "no pitching moment";
    }
    // Where the speed term meets the cap the drag goes on without a step.
    const double meet = std::sqrt(2.8 * 2.0 * 20.0 * 32.174);
    EXPECT_NEAR(speedTerm(meet, kShare), 2.8 * kShare, 1e-6 * kShare);
}

TEST(Chassis, BottomedFrontTireLiftsTheFrontAxle) {
    // The front wheels bottom by 0.04 ft: the correction raises the front axle line by that
    // much and leaves the rear axle line where it was.
    NsdCar car;
    car.chassis.setProp(Chassis::kWheelbase, 10.0f);
    const auto axlePoint = [&](float y) {
        float p[3] = {0.0f, y, 0.0f};
        float w[3];
        car.motion.toWorld(p, w);
        return w[2] + car.motion.position[2];
    };
    const float frontBefore = axlePoint(9.0f), rearBefore = axlePoint(-1.0f);
    for (WheelIndex i : {WheelIndex::LeftFront, WheelIndex::RightFront}) {
        Wheel* w = car.chassis.getWheel(i);
        w->_inContact = true;
        w->_normalConstraint = 1;
        w->_deflection = 0.29f;
    }
    EXPECT_TRUE(car.chassis.correctPose());
    EXPECT_NEAR(axlePoint(9.0f) - frontBefore, 0.04f, 2e-4f);
    EXPECT_NEAR(axlePoint(-1.0f) - rearBefore, 0.0f, 2e-4f);
    EXPECT_TRUE(car.chassis.getWheel(WheelIndex::LeftFront)->_placedByChassis);
}

// A body standing nose-up feels its weight partly along its own length: pitched 10 degrees, the
// weight of 70 slug pulls it back along its forward axis by m g sin 10 degrees and down its own
// vertical by m g cos 10 degrees (a level body would not tell the rotation from its transpose).
TEST(FrontRearChassis, PitchedBodyFeelsItsWeightAlongItsOwnAxes) {
    NsdCar car;
    const double pitch = 10.0 * 3.14159265358979 / 180.0;
    const float c = static_cast<float>(std::cos(pitch)), s = static_cast<float>(std::sin(pitch));
    const float bodyToWorld[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}};  // rows: body axes in the world
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            car.motion.bodyToWorld[r][k] = bodyToWorld[r][k];
    car.chassis.beginStep();
    car.chassis.computeBodyDynamics();
    const double weight = 70.0 * 32.174;
    EXPECT_NEAR(car.motion.eom.forces[0], 0.0, 1e-3);
    EXPECT_NEAR(car.motion.eom.forces[1], -weight * std::sin(pitch), 1e-2);
    EXPECT_NEAR(car.motion.eom.forces[2], -weight * std::cos(pitch), 1e-2);
}

TEST(FrontRearChassis, QuarterBodyMassMatrixIsDiagonalAndSolvedByDivision) {
    NsdCar car;
    car.chassis.beginStep();
    const auto& base = car.motion.eom.base();
    EXPECT_EQ(base[0][0], 70.0f);
    EXPECT_EQ(base[2][2], 70.0f);
    EXPECT_GE(base[3][3], 1500.0f);
    EXPECT_EQ(base[3][4], 0.0f);
    float rows[2][2] = {{4.0f, 1.0f}, {1.0f, 2.0f}};
    float* a[2] = {rows[0], rows[1]};
    int permutation[2] = {};
    float parity = 0.0f;
    ASSERT_TRUE(car.chassis.decomposeFast(a, 2, permutation, parity));
    float b[2] = {8.0f, 6.0f};
    car.chassis.backSubstituteFast(a, 2, permutation, b);
    EXPECT_EQ(b[0], 2.0f);
    EXPECT_EQ(b[1], 3.0f);
    rows[1][1] = 0.0f;
    EXPECT_FALSE(car.chassis.decomposeFast(a, 2, permutation, parity));
    // The singular-value service is an LU solve; a system the LU refuses gives zeros.
    float singular[2][2] = {{1.0f, 2.0f}, {0.0f, 0.0f}};
    float* s[2] = {singular[0], singular[1]};
    float x[2] = {5.0f, 5.0f};
    const float rhs[2] = {1.0f, 2.0f};
    EXPECT_FALSE(car.chassis.solveBySingularValues(s, 2, rhs, x));
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[1], 0.0f);
}

// Both rear tires held sideways on the rigid axle give the constraint solve two equal rows, the
// system of a top-fuel car's second run at its ignition spot: the LU left a pivot of rounding
// noise and split the force into +-1.7e10 lb, which threw the car into the air. The tires now
// share the force, and a sound system still gets the LU's own answer.
TEST(FrontRearChassis, TwoTiresHoldingTheSameMotionShareItsForce) {
    NsdCar car;
    constexpr float c = 0.02907139f;
    float equalRows[2][2] = {{c, c}, {c, c}};
    float* a[2] = {equalRows[0], equalRows[1]};
    const float rhs[2] = {0.0006886417f, 0.0006886419f};
    float x[2] = {};
    ASSERT_TRUE(car.chassis.solveBySingularValues(a, 2, rhs, x));
    const float shared = 0.0006886418f / (2.0f * c);  // lb per tire, half the force each
    EXPECT_NEAR(x[0], shared, 1e-4f * shared);
    EXPECT_NEAR(x[1], shared, 1e-4f * shared);

    float sound[2][2] = {{4.0f, 1.0f}, {1.0f, 2.0f}};
    float* s[2] = {sound[0], sound[1]};
    const float b[2] = {6.0f, 5.0f};
    ASSERT_TRUE(car.chassis.solveBySingularValues(s, 2, b, x));
    EXPECT_FLOAT_EQ(x[0], 1.0f);
    EXPECT_FLOAT_EQ(x[1], 2.0f);
}

// The pitch coupling of a wheel travel is its mass times the axle position (half the axle mass
// alone would couple every axle with pitch the same way, wherever it sits).
TEST(FrontRearChassis, WheelTravelPitchCouplingUsesTheAxlePositionNotHalfTheAxleMass) {
    CarMotionState motion;
    motion.mass = 80.0f;
    Wheel wheels[4];
    SpringDamper sds[4];
    WheelAssembly fr{&wheels[0], &sds[0]}, fl{&wheels[1], &sds[1]}, rr{&wheels[2], &sds[2]}, rl{&wheels[3], &sds[3]};
    IndSuspensionSystem front{&fr, &fl}, rear{&rr, &rl};
    IndFrontRearChassis chassis;
    chassis.setMotion(&motion);
    chassis.setLateralAssist(0.0f);
    chassis.attachFrontSuspension(&front);
    chassis.attachRearSuspension(&rear);
    front.setProp(SuspensionSystem::kUnsprungMass, 2.0f);
    front.setProp(SuspensionSystem::kTrackWidth, 5.0f);
    front.setProp(SuspensionSystem::kAxlePosition, 9.0f);
    rear.setProp(SuspensionSystem::kUnsprungMass, 4.0f);
    rear.setProp(SuspensionSystem::kTrackWidth, 5.5f);
    rear.setProp(SuspensionSystem::kAxlePosition, -1.0f);
    chassis.setProp(Chassis::kSprungMass, 74.0f);
    for (SpringDamper& sd : sds)
        sd.setProp(SpringDamper::kSpringRate, 2000.0f);
    chassis.initialize();
    EXPECT_EQ(motion.eom.getCoordinateCount(), 10);
    const auto& m = motion.eom.base();
    EXPECT_EQ(m[0][5], -6.0f);
    EXPECT_EQ(m[2][2], 74.0f);
    const struct { int row; float w, x, lateral; } corners[] = {
        {front.getRightCoordinate(), 1.0f, 9.0f, 2.5f}, {front.getLeftCoordinate(), 1.0f, 9.0f, -2.5f},
        {rear.getRightCoordinate(), 2.0f, -1.0f, 2.75f}, {rear.getLeftCoordinate(), 2.0f, -1.0f, -2.75f}};
    for (const auto& c : corners) {
        // Hub vertical velocity = heave + x pitch rate - lateral roll rate - travel rate.
        EXPECT_EQ(m[c.row][c.row], c.w);
        EXPECT_EQ(m[c.row][2], -c.w);
        EXPECT_FLOAT_EQ(m[c.row][3], -c.w * c.x);
        EXPECT_FLOAT_EQ(m[c.row][4], c.w * c.lateral);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(m[c.row][k], m[k][c.row]);
    }
    EXPECT_EQ(chassis.getWheel(WheelIndex::LeftFront), &wheels[1]);
    EXPECT_EQ(chassis.getWheel(WheelIndex::RightRear), &wheels[2]);
}

} // namespace
