// The simple ground-vehicle motion and its force model.

#include "car_motions_local.h"
#include "collision/collision_scene_fixture.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "core/error.h"
#include "dynamics/support/factory_car.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/wheel_assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using VykCarMotionTest::CarRig;
using VykCarMotionTest::TestSimple;
using VykDynamics::MotionModels::LateralCapacityTable;
using VykDynamicsTest::SampleDynamics;
namespace CarChannel = VykDynamics::CarChannel;
namespace Sub = VykDynamics::VehicleSubSystems;

constexpr float kG = 32.174f;
constexpr float kTwoPi = 6.2831853f;

TestSimple* makeSimple(CarRig& rig) { return new TestSimple(&rig.car, &rig.device, false, 4); }

TEST(LateralCapacityTable, KneeFollowsSpeedAndCapacityFollowsSteering) {
    const struct {
        float steering, mph, capacity, kneeSteer, kneeCapacity;
    } rows[] = {
        {0.0f, 60.0f, 0.0f, 0.7f, 2.5f},     // no steering, no capacity
        {0.7f, 60.0f, 2.5f, 0.7f, 2.5f},     // the knee itself
        {0.35f, 40.0f, 1.25f, 0.7f, 2.5f},   // below 60 mph: as at 60, halfway up the first line
        {1.0f, 60.0f, 3.0f, 0.7f, 2.5f},     // full steering
        {0.6f, 75.0f, 2.55f, 0.6f, 2.55f},   // halfway between 60 and 90 mph
        {-0.7f, 60.0f, -2.5f, 0.7f, 2.5f},   // negative steering, negated capacity
        {0.35f, 200.0f, 3.0f, 0.35f, 3.0f},  // above 150 mph: as at 150
        {0.675f, 150.0f, 3.0f, 0.35f, 3.0f}, // past the knee at 150 mph the line is flat at 3 g
    };
    for (const auto& row : rows) {
        LateralCapacityTable table;
        EXPECT_NEAR(table.lookUp(row.steering, row.mph), row.capacity, 1e-5f) << row.steering << " " << row.mph;
        EXPECT_NEAR(table.kneeSteer, row.kneeSteer, 1e-6f);
        EXPECT_NEAR(table.kneeCapacity, row.kneeCapacity, 1e-6f);
    }
    // Between the knee and full steering: the line from (0.7, 2.5) to (1, 3).
    LateralCapacityTable table;
    EXPECT_NEAR(table.lookUp(0.85f, 60.0f), 2.75f, 1e-5f);
}

TEST(SimpleMotion, PerformanceDataComeFromTheComponentsAndTheConfiguration) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    Sub::Engine& engine = rig.line.engine;
    EXPECT_EQ(rig.car.getSimpleMotion(), motion);
    EXPECT_EQ(motion->_topRpm, engine.revLimiter);
    EXPECT_EQ(motion->_lowRpm, engine.stallSpeed);
    EXPECT_EQ(motion->_idleRpm, engine.idleSpeed);
    EXPECT_EQ(motion->_engineRpm, engine.idleSpeed);
    EXPECT_EQ(motion->_lateralG, 1.2f);  // the sample's AI driver model
    EXPECT_EQ(motion->_tireRadius, VykDynamicsTest::DriveLineRig::kRollingRadius);
    // The closed-throttle torque at the top speed is the motoring torque of the default curve.
    EXPECT_NEAR(motion->_engineBrakeTorque, 50.0f, 1e-3f);
    // Torque table: twenty points from the low to the top speed at full throttle.
    EXPECT_EQ(motion->_torqueRpm[0], engine.stallSpeed);
    EXPECT_EQ(motion->_torqueRpm[19], engine.revLimiter);
    EXPECT_NEAR(motion->_torqueFull[19], engine.testTorque(engine.revLimiter), 1e-3f);
    // Gears: the transmission's range and overall ratios; the sample's ResetGear 1 gives first.
    EXPECT_EQ(motion->getMinGear(), rig.line.transmission._gearIndexMin);
    EXPECT_EQ(motion->getMaxGear(), rig.line.transmission._gearIndexMax);
    EXPECT_EQ(motion->_gearRatio[3], rig.line.transmission.getOverallRatio(3));
    EXPECT_EQ(motion->getGear(), 2);
}

// Without these checks a ninth gear index wrote past the gear tables and a zero capacity,
// radius or mass divided by zero at every evaluation.
TEST(SimpleMotion, DataTheModelCannotUseAreRefusedAtInitialisation) {
    SampleDynamics config;
    {
        CarRig rig(false);
        EXPECT_EQ(VykDynamicsTest::thrownText([&] { makeSimple(rig); }),
                  "SimpleGVMotion::initializePerformanceData: normal motion chassis not found.");
    }
    {
        CarRig rig;
        rig.line.transmission._gearIndexMax = 9;
        EXPECT_THROW(makeSimple(rig), VykError::Error);
    }
    {
        CarRig rig;
        rig.car.setScalar(VykDynamics::Body::kMass, 0.0f);
        EXPECT_THROW(makeSimple(rig), VykError::Error);
    }
}

TEST(SimpleMotion, ZeroLateralCapacityInTheConfigurationIsRefused) {
    std::string text = SampleDynamics::sampleText();
    const std::size_t at = text.find("lateralG = 1.2;");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "lateralG = 0.0;");
    SampleDynamics config(text);
    CarRig rig;
    EXPECT_THROW(makeSimple(rig), VykError::Error);
}

// A frame of zero time used to throw out of the dynamics step; it is now no step at all, as
// one of exactly 0.00001 s always was.
TEST(SimpleMotion, FrameStepOfZeroIntegratesNothingInsteadOfThrowing) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    rig.setValue(CarChannel::kAcceleration, 1.0f);
    for (float dt : {0.0f, 0.00001f}) {
        rig.clocks.advance(dt);
        const VykMath::Matrix4x3 before = rig.car.pose();
        EXPECT_NO_THROW(motion->stepPass1()) << dt;
        EXPECT_EQ(rig.car.pose().row(3)[1], before.row(3)[1]);
        EXPECT_EQ(rig.car.pose().row(3)[2], before.row(3)[2]);
    }
}

// The car touching a marked line of the scene used to throw out of the collision pass
// through the game car's gate-crossing notice.
TEST(SimpleMotion, MarkedLineTouchedDoesNotThrowOutOfTheCollisionPass) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    EXPECT_NO_THROW(motion->_onSegmentHit(nullptr));
}

TEST(SimpleMotion, EngineSpeedFollowsTheThrottleWithTheClutchOutAtTheRiseAndFallRates) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    const float h = 0.01f;
    motion->_stepSize = h;
    motion->_controls.clutchEngagement = 0.0f;
    const struct {
        float throttle, start, target, rate;
    } rows[] = {
        {0.0f, 5000.0f, motion->_idleRpm, 0.6f},   // closed: falls towards idle
        {0.5f, 2000.0f, motion->_topRpm, 1.7f},    // a third or more: rises towards the top
        {1.0f / 6.0f, 2000.0f, motion->_idleRpm + 0.5f * (motion->_topRpm - motion->_idleRpm), 1.7f},
    };
    for (const auto& row : rows) {
        motion->_engineRpm = row.start;
        motion->_controls.throttle = row.throttle;
        motion->_calculateDriveTorque();
        const float e = std::exp(-kTwoPi * row.rate * h);
        EXPECT_NEAR(motion->getEngineRpm(), (1.0f - e) * row.target + e * row.start, 0.01f) << row.throttle;
    }
}

TEST(SimpleMotion, LimiterHoldsTheTopSpeedAndBrakesWithTheEngineWhateverTheThrottle) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    motion->_stepSize = 0.01f;
    motion->_controls.clutchEngagement = 1.0f;
    motion->_controls.throttle = 1.0f;
    motion->setGear(2);
    // Wheel speed far above the top engine speed in first gear.
    motion->_forwardSpeed = 300.0f;
    motion->_engineRpm = motion->_topRpm + 500.0f;
    const float torque = motion->_calculateDriveTorque();
    EXPECT_TRUE(motion->isLimiting());
    EXPECT_EQ(motion->getEngineRpm(), motion->_topRpm);
    EXPECT_NEAR(torque, -motion->_engineBrakeTorque * motion->_gearRatio[2], 1e-3f);
}

TEST(SimpleMotion, GearButtonsShiftWithinTheGearRange) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    const struct {
        int start;
        bool up, down;
        int expected;
    } rows[] = {
        {3, true, true, 3},                                  // both on one tick: unchanged
        {motion->getMaxGear(), true, true, motion->getMaxGear() - 1},  // at the top: down only
        {3, true, false, 4},
        {motion->getMinGear(), false, true, motion->getMinGear()},
    };
    for (const auto& row : rows) {
        motion->setGear(row.start);
        rig.releaseButtons();
        if (row.up)
            rig.press(CarChannel::kUpshift);
        if (row.down)
            rig.press(CarChannel::kDownshift);
        motion->_updateVehicleControls();
        EXPECT_EQ(motion->getGear(), row.expected) << row.start << row.up << row.down;
    }
}

TEST(SimpleMotion, ResetIsNotActedUponOnTheTickAfterAHeldTick) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    rig.press(CarChannel::kHoldXY);
    motion->_updateVehicleControls();
    EXPECT_TRUE(motion->isHeld());
    EXPECT_EQ(motion->_controls.clutchEngagement, 0.0f);
    rig.releaseButtons();
    rig.press(CarChannel::kReset);
    motion->_updateVehicleControls();
    EXPECT_EQ(rig.game.resets, 0);
    EXPECT_EQ(rig.device.getChannelValue(CarChannel::kReset), 1);  // still pending
    motion->_updateVehicleControls();
    EXPECT_EQ(rig.game.resets, 1);
    EXPECT_EQ(rig.device.getChannelValue(CarChannel::kReset), 0);
}

// A stand-in for the full car motion, so that the simple motion can hand the car over.
struct FullStandIn : VykDynamics::MotionModels::NonNetworkGVMotion {
    explicit FullStandIn(VykDynamics::Car* car) : NonNetworkGVMotion(car, nullptr) {}
};

TEST(SimpleMotion, SimulationDetailChannelSwitchesModelAndDetail) {
    SampleDynamics config;
    CarRig rig;
    FullStandIn full(&rig.car);
    rig.car.setFullMotion(&full);
    TestSimple* motion = makeSimple(rig);
    rig.car.setSetupComplete(true);
    const struct {
        float value;
        int mode;
        bool lowDetail;
    } rows[] = {
        {0.3f, 1, true},       // simple, wheels still
        {0.12345f, 1, true},   // the no-value mark changes nothing
        {0.45f, 1, false},
        {0.6f, 0, false},      // to the full car motion
    };
    ASSERT_TRUE(rig.car.setMotionMode(1));
    for (const auto& row : rows) {
        rig.setValue(CarChannel::kSimulationDetail, row.value);
        rig.clocks.advance(1.0f / 60.0f);
        motion->stepPass1();
        EXPECT_EQ(rig.car.getMotionMode(), row.mode) << row.value;
        EXPECT_EQ(motion->isLowDetail(), row.lowDetail) << row.value;
    }
    EXPECT_EQ(rig.car.getSimulationDetail(), 0.6f);
    rig.car.setFullMotion(nullptr);
}

TEST(SimpleMotion, BackwardMotionIsResistedAndTheAirborneCarFalls) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    motion->_stepSize = 0.01f;
    motion->_followGroundEnabled = true;
    motion->_onGround = true;
    float* w = rig.car.worldVelocity();
    w[1] = -20.0f;  // backwards along the heading
    rig.car.bodyVelocity()[1] = -20.0f;
    motion->_controls.clutchEngagement = 0.0f;
    motion->_computeSimpleAccelerations();
    // No drive and no drag area: rolling resistance alone, pushing forwards.
    const float rolling = 0.023f * kG;
    EXPECT_NEAR(motion->getLongAccel(), rolling, 1e-4f);
    EXPECT_NEAR(rig.car.worldAcceleration()[1], rolling, 1e-4f);
    EXPECT_NEAR(rig.car.worldAcceleration()[0], 0.0f, 1e-6f);
    EXPECT_NEAR(rig.car.angularAcceleration()[2], 0.0f, 1e-6f);
    // In the air: free fall, the yaw acceleration keeps its value.
    rig.car.angularAcceleration()[2] = 0.25f;
    motion->_onGround = false;
    motion->_computeSimpleAccelerations();
    EXPECT_EQ(rig.car.worldAcceleration()[0], 0.0f);
    EXPECT_EQ(rig.car.worldAcceleration()[1], 0.0f);
    EXPECT_EQ(rig.car.worldAcceleration()[2], -kG);
    EXPECT_EQ(rig.car.angularAcceleration()[2], 0.25f);
}

TEST(SimpleMotion, LateralAccelerationRampsInFromFiveFeetPerSecond) {
    SampleDynamics config;
    CarRig rig;
    TestSimple* motion = makeSimple(rig);
    motion->_stepSize = 1.0f;  // the filter passes the capacity almost whole
    motion->_followGroundEnabled = true;
    motion->_onGround = true;
    motion->_controls.steering = 0.7f;
    const struct {
        float speed, share;
    } rows[] = {{4.0f, 0.0f}, {35.0f, 0.5f}, {80.0f, 1.0f}};
    for (const auto& row : rows) {
        rig.car.worldVelocity()[1] = row.speed;
        rig.car.bodyVelocity()[1] = row.speed;
        motion->_computeSimpleAccelerations();
        LateralCapacityTable table;
        const float capacity = kG * table.lookUp(0.7f, 0.6818182f * row.speed);
        const float d = std::exp(-kTwoPi * 5.0f);
        EXPECT_NEAR(motion->getLatAccel(), capacity * (1.0f - d) * row.share, 0.05f) << row.speed;
    }
}

} // namespace

namespace {

TEST(SimpleMotion, SwitchingModelsHandsEngineSpeedAndGearOverAndBack) {
    SampleDynamics config;
    CarRig rig;
    FullStandIn full(&rig.car);
    rig.car.setFullMotion(&full);
    TestSimple* motion = makeSimple(rig);
    rig.car.setSetupComplete(true);
    rig.line.engine.engineSpeed = 4321.0f;
    rig.line.transmission.engage(Sub::GEAR_FIRST + 2);
    ASSERT_TRUE(rig.car.setMotionMode(1));
    EXPECT_EQ(motion->getEngineRpm(), 4321.0f);
    EXPECT_EQ(motion->getGear(), Sub::GEAR_FIRST + 2);
    EXPECT_FALSE(motion->_followGroundEnabled);  // the full motion had no wheel contacts
    motion->setEngineRpm(2500.0f);
    motion->setGear(Sub::GEAR_FIRST + 1);
    ASSERT_TRUE(rig.car.setMotionMode(0));
    EXPECT_EQ(rig.line.engine.engineSpeed, 2500.0f);
    EXPECT_EQ(rig.line.transmission._currentGear, Sub::GEAR_FIRST + 1);
    EXPECT_TRUE(rig.line.transmission.isInGear());
    rig.car.setFullMotion(nullptr);
}

} // namespace

namespace {

TEST(CarWheelPositions, FromTheAxlesSuspensionOrTheSetUp) {
    SampleDynamics config;
    CarRig rig;
    // Without a suspension: the positions set by the set-up.
    const float set[3] = {1.0f, 2.0f, 3.0f};
    rig.car.setWheelPosition(1, true, set);
    float out[3];
    rig.car.getWheelPosition(1, true, out);
    EXPECT_EQ(out[2], 3.0f);
    // With the front axle's suspension: ± half the track, the axle, its height less the travel.
    Sub::SpringDamper right;
    Sub::SpringDamper left;
    right.setProp(Sub::SpringDamper::kExtensionLimit, 0.25f);
    Sub::WheelAssembly rightAssembly(&rig.line.wheels[0], &right);
    Sub::WheelAssembly leftAssembly(&rig.line.wheels[1], &left);
    Sub::SuspensionSystem front(&rightAssembly, &leftAssembly);
    front.setProp(Sub::SuspensionSystem::kTrackWidth, 5.0f);
    front.setProp(Sub::SuspensionSystem::kAxlePosition, 6.5f);
    front.setProp(Sub::SuspensionSystem::kAxleHeight, 1.1f);
    rig.car.setSuspensionSystems(&front, nullptr);
    const struct {
        int wheel;
        bool loaded;
        float x, y, z;
    } rows[] = {{0, false, 2.5f, 6.5f, 0.85f}, {0, true, 2.5f, 6.5f, 1.1f}, {1, false, -2.5f, 6.5f, 1.1f}};
    for (const auto& row : rows) {
        rig.car.getWheelPosition(row.wheel, row.loaded, out);
        EXPECT_NEAR(out[0], row.x, 1e-6f) << row.wheel << row.loaded;
        EXPECT_NEAR(out[1], row.y, 1e-6f);
        EXPECT_NEAR(out[2], row.z, 1e-6f);
    }
    rig.car.setSuspensionSystems(nullptr, nullptr);
}

} // namespace

namespace {

// Two axles with their right wheels and springs on the bench's wheels.
struct Axles {
    Sub::SpringDamper springs[4];
    std::unique_ptr<Sub::WheelAssembly> assemblies[4];
    std::unique_ptr<Sub::SuspensionSystem> front, rear;
    Axles(CarRig& rig, float frontY, float rearY, float frontK, float rearK) {
        for (int i = 0; i < 4; ++i) {
            springs[i].setProp(Sub::SpringDamper::kSpringRate, i < 2 ? frontK : rearK);
            rig.line.wheels[i]._tire.rollingRadius = i < 2 ? 1.0f : 1.4f;
            rig.line.wheels[i]._tireRate = 6000.0f;
            assemblies[i] = std::make_unique<Sub::WheelAssembly>(&rig.line.wheels[i], &springs[i]);
        }
        front = std::make_unique<Sub::SuspensionSystem>(assemblies[0].get(), assemblies[1].get());
        rear = std::make_unique<Sub::SuspensionSystem>(assemblies[2].get(), assemblies[3].get());
        front->setProp(Sub::SuspensionSystem::kAxlePosition, frontY);
        rear->setProp(Sub::SuspensionSystem::kAxlePosition, rearY);
        front->setProp(Sub::SuspensionSystem::kUnsprungMass, 2.0f);
        rear->setProp(Sub::SuspensionSystem::kUnsprungMass, 4.0f);
        front->setProp(Sub::SuspensionSystem::kAxleHeight, 0.1f);
        rear->setProp(Sub::SuspensionSystem::kAxleHeight, 0.5f);
        rig.car.setSuspensionSystems(front.get(), rear.get());
    }
};

TEST(CarStaticAttitude, PitchAndHeightFollowTheAxleLoadsSpringsAndTires) {
    CarRig rig;
    Axles axles(rig, 6.0f, -4.0f, 2000.0f, 3000.0f);
    // Reference in double precision, from the loads down.
    const double m = CarRig::kMass, sprung = m - 2.0 - 4.0, wheelbase = 10.0;
    const double frontLoad = (1.0 - 6.0 / wheelbase) * sprung * 16.087;
    const double rearLoad = (1.0 - 4.0 / wheelbase) * sprung * 16.087;
    const double frontHeight = 1.0 - (frontLoad / 2000.0 + 0.1) - (frontLoad + 2.0 * 16.087) / 6000.0;
    const double rearHeight = 1.4 - (rearLoad / 3000.0 + 0.5) - (rearLoad + 4.0 * 16.087) / 6000.0;
    const double slope = (frontHeight - rearHeight) / wheelbase;
    const double cosine = 1.0 / std::sqrt(1.0 + slope * slope);
    float c = 0.0f, s = 0.0f;
    const float height = rig.car.computeStaticAttitude(c, s);
    EXPECT_NEAR(c, cosine, 1e-6);
    EXPECT_NEAR(s, slope * cosine, 1e-6);
    EXPECT_NEAR(height, (rearHeight + 4.0 * slope) * cosine, 1e-5);
    rig.car.setSuspensionSystems(nullptr, nullptr);
}

TEST(CarStaticAttitude, LevelCarHasCosineOneAndSineZero) {
    CarRig rig;
    // Equal tires, springs that sink both axles alike and equal axle heights.
    Axles axles(rig, 5.0f, -5.0f, 2500.0f, 2500.0f);
    for (auto& wheel : rig.line.wheels)
        wheel._tire.rollingRadius = 1.2f;
    axles.rear->setProp(Sub::SuspensionSystem::kAxleHeight, 0.1f);
    axles.rear->setProp(Sub::SuspensionSystem::kUnsprungMass, 2.0f);
    float c = 0.0f, s = 1.0f;
    rig.car.computeStaticAttitude(c, s);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_NEAR(s, 0.0f, 1e-7f);
    // Without the axles: level, height 0.
    rig.car.setSuspensionSystems(nullptr, nullptr);
    EXPECT_EQ(rig.car.computeStaticAttitude(c, s), 0.0f);
    EXPECT_EQ(c, 1.0f);
}

// A car handed to the simple motion while in the air (right after it is built, after a jump or
// a reset drop) once turned its wheel contacts off and counted wheel contacts to find the
// ground: touching down nose first or on one side it never had more than two, its wheels sank
// through the ground and it fell through the world. Dropped 2 ft above a flat ground, level,
// nose down or rolled, the sample car lands on its wheels at its ride height and stays there,
// level, with its wheel contacts on.
TEST(SimpleMotion, ACarDroppedInTheSimpleMotionLandsAndStaysOnTheGround) {
    constexpr float kTick = 1.0f / 60.0f;
    const struct {
        const char* name;
        float pitch, roll;  // rad, nose up and right side down positive
    } drops[] = {{"level", 0.0f, 0.0f}, {"nose down", -0.25f, 0.0f}, {"rolled", 0.0f, 0.2f}};
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.name);
        VykDynamicsTest::FactoryCar made("cars\\ProStockCar\\ProStockCar.car",
                                         VykDynamics::DRProStockCar::kDynamicsModel, true);
        VykDynamics::DragRaceCar* car = made.car;
        QmRef<QmNode> ground = new QmNode;
        ground->AddChild(CollisionFixture::makeQuad(-200.0f, -500.0f, 200.0f, 500.0f, 0.0f));
        ground->UpdateBranch(0.0f, false);
        VykCollision::S2BCollisionAnalyzer analyzer;
        analyzer.setStaticScene(ground);
        analyzer.setClock(&made.clocks.master);
        car->getNormalMotion()->getOwnCollisionBody()->setAnalyzer(&analyzer);
        auto* simple = dynamic_cast<VykDynamics::MotionModels::SimpleGVMotion*>(car->getSimpleMotion());
        ASSERT_NE(simple, nullptr);
        const float rideHeight = simple->getRideHeight();
        ASSERT_GT(rideHeight, 0.5f);
        // The car passes to the simple motion; the game resets it at rest in the drop's attitude
        // (the game car keeps the transpose of the body's rotation) with its reference point 2 ft
        // above its ride height. The reset adds the configured drop height: a first reset finds
        // the game position that gives 2 ft.
        made.device.getChannel(CarChannel::kSimulationDetail).floatValue = 0.0f;
        ASSERT_TRUE(car->setMotionMode(1));
        const float cp = std::cos(drop.pitch), sp = std::sin(drop.pitch);
        const float cr = std::cos(drop.roll), sr = std::sin(drop.roll);
        // Body rows: roll about the forward axis after pitch about the lateral one.
        const float pitchRows[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, cp, sp}, {0.0f, -sp, cp}};
        const float rollRows[3][3] = {{cr, 0.0f, -sr}, {0.0f, 1.0f, 0.0f}, {sr, 0.0f, cr}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                float v = 0.0f;
                for (int k = 0; k < 3; ++k)
                    v += rollRows[r][k] * pitchRows[k][c];
                made.game.rotation.m[c][r] = v;
            }
        float dropped[3] = {0.0f, 0.0f, 0.0f};
        made.game.setPosition(dropped);
        car->reset();
        dropped[2] = rideHeight + 2.0f - car->pose().row(3)[2];
        made.game.setPosition(dropped);
        car->reset();
        ASSERT_NEAR(car->pose().row(3)[2], rideHeight + 2.0f, 1e-4f);
        ASSERT_NEAR(car->pose().row(1)[2], sp, 1e-4f);
        float lowest = 1e9f;
        for (int t = 0; t < 180; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.clocks.advance(kTick);
            car->stepPass1();
            analyzer.analyze();
            car->stepPass2();
            lowest = std::min(lowest, car->pose().row(3)[2]);
        }
        ASSERT_EQ(car->getMotionMode(), 1);
        // A free fall of 2 ft takes about 0.35 s; three seconds later it stands on the ground.
        EXPECT_GT(lowest, rideHeight - 0.5f);
        EXPECT_NEAR(car->pose().row(3)[2], rideHeight, 0.05f);
        EXPECT_NEAR(car->pose().row(2)[2], 1.0f, 1e-3f);
        EXPECT_LT(std::fabs(car->worldVelocity()[2]), 0.01f);
        for (int i = 0; i < VykDynamics::Car::kCarWheels; ++i)
            EXPECT_EQ(car->getContactMask(i), 3) << "wheel " << i;
    }
}

} // namespace
