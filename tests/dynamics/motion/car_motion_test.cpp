// The full car motion on a car assembled from the sample pro-stock car's data: construction,
// initialisation and teardown.

#include "car_motion_rig.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/car_channel_ids.h"

#include "collision/responsive_body.h"
#include "collision/skeleton_volume.h"
#include "collision/surface_type.h"
#include "core/math/integrator.h"
#include "core/math/trapezoidal_integrator.h"
#include "core/time/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using VykCarMotionTest::SampleCarRig;
using VykCarMotionTest::TestCarMotion;
using VykDynamics::MotionModels::CarMotion;

// The configuration text with the first line of the key replaced (key = value;).
std::string replaced(std::string text, const std::string& key, const std::string& value) {
    const std::size_t at = text.find(key + " = ");
    const std::size_t end = text.find(';', at);
    return text.replace(at, end - at, key + " = " + value);
}

std::string sampleWith(const std::string& key, const std::string& value) {
    return replaced(VykDynamicsTest::SampleDynamics::sampleText(), key, value);
}

TEST(CarMotion, BuildsAndRegistersWithTheSampleCar) {
    SampleCarRig rig;
    CarMotion& motion = rig.make();
    EXPECT_TRUE(motion.isReady());
    EXPECT_EQ(rig.car.getFullMotion(), &motion);
    EXPECT_EQ(rig.car.getActiveMotion(), &motion);
    EXPECT_EQ(motion.getChassis(), &rig.car.chassis);
    EXPECT_EQ(rig.car.getChassis(), &rig.car.chassis);
    EXPECT_EQ(rig.car.chassis.getMotion(), &motion.state());
    // The car's parts and set-up, once each.
    EXPECT_EQ(rig.car.built, 1);
    EXPECT_EQ(rig.car.initialized, 1);
    // The chassis's set-up saw the sample's axles: 4 ft ahead, 4.75 ft behind.
    EXPECT_FLOAT_EQ(rig.car.chassis.getWheelbase(), 8.75f);
    // The rigid body's twelve states, velocities first, then one spin rate and angle per wheel.
    const std::int32_t* index = motion.getStateIndices();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(index[i], i);
    EXPECT_EQ(motion.getVelocityStateCount(), 6 + 4);
    EXPECT_EQ(index[6], 10);
    EXPECT_EQ(motion.getNumStates(), 20);
    ASSERT_NE(motion.getIntegrator(), nullptr);
    EXPECT_EQ(motion.getIntegrator()->getCount(), 20);
    EXPECT_EQ(motion.getIntegrator()->getSplit(), 10);
    // The mass the components read.
    EXPECT_NEAR(motion.state().mass, rig.data.weight / VykCarMotionTest::kGravity, 1e-4f);
}

TEST(CarMotion, SubStepFollowsTheDriverModelOfTheCar) {
    // The sample runs the player at 600 Hz and the AI at 300 Hz; model 1 is the AI's.
    const struct {
        std::int32_t model;
        float step;
    } rows[] = {{1, 1.0f / 300.0f}, {0, 1.0f / 600.0f}, {2, 1.0f / 600.0f}, {3, 1.0f / 600.0f}};
    for (const auto& row : rows) {
        SampleCarRig rig(row.model);
        EXPECT_FLOAT_EQ(rig.make().getNominalStep(), row.step) << row.model;
    }
}

TEST(CarMotion, ShiftOnReleaseFollowsTheTransmissionTypeUnlessTheFlagForbidsIt) {
    const struct {
        const char* type;
        bool flag;
        bool onRelease;
    } rows[] = {{"0", false, false}, {"2", false, true}, {"3", false, true}, {"2", true, false}, {"1", false, false}};
    for (const auto& row : rows) {
        // Only the player model's transmission type (the first one in the file).
        const std::string text = sampleWith("TransmissionType", row.type);
        SampleCarRig rig(3, &text);
        EXPECT_EQ(rig.make(row.flag).isShiftOnRelease(), row.onRelease) << row.type << " " << row.flag;
    }
}

TEST(CarMotion, HoldUpSwitchLocksTheHeight) {
    const std::string on = sampleWith("HoldUpEnable", "True");
    {
        SampleCarRig held(3, &on);
        EXPECT_TRUE(held.make().isVerticalLock());
    }
    SampleCarRig free;
    EXPECT_FALSE(free.make().isVerticalLock());
}

TEST(CarMotion, ResetLeavesTheCarAtRestAtTheDropPose) {
    float groundZ = 0.0f;
    VykMath::Matrix3x3 groundRotation;
    {
        SampleCarRig level;
        level.make();
        groundZ = level.car.pose().row(3)[2];
        groundRotation.assign(level.car.pose());
    }
    const std::string dropped = sampleWith("DropHeight", "2.0");
    SampleCarRig rig(3, &dropped);
    CarMotion& motion = rig.make();
    // Two feet above where the car rests on the ground, in the same attitude.
    EXPECT_NEAR(rig.car.pose().row(3)[2], groundZ + 2.0f, 1e-5f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rig.car.pose().m[r][c], groundRotation.m[r][c]);
    float v[3], w[3];
    rig.car.getVector(VykDynamics::Body::kWorldVelocity, v);
    rig.car.getVector(VykDynamics::Body::kAngularVelocity, w);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i], 0.0f);
        EXPECT_EQ(w[i], 0.0f);
    }
    // The response coefficients of the collision body.
    ASSERT_NE(motion.getOwnCollisionBody(), nullptr);
    EXPECT_EQ(motion.getResponseCoefficient(0), 1.0f);
    EXPECT_EQ(motion.getResponseCoefficient(1), 3.0f);
    // No axis is locked and nothing is latched.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(motion.getContactFlags()[k], 0);
        EXPECT_EQ(motion.getLockValues()[k], 0.0f);
    }
    EXPECT_FALSE(motion.isContactFlagsSet());
}

TEST(CarMotion, TeardownUnbindsTheCarAndTheChassis) {
    SampleCarRig rig;
    rig.make();
    rig.motion.reset();
    EXPECT_EQ(rig.car.getFullMotion(), nullptr);
    EXPECT_EQ(rig.car.chassis.getMotion(), nullptr);
}

// A car whose component factory fails leaves nothing registered with the car.
TEST(CarMotion, FailedConstructionLeavesTheCarAsItWas) {
    struct FailingCar : VykCarMotionTest::SampleCar {
        using SampleCar::SampleCar;
        void initialize() override { throw VykError::Error("no car data", "Car", "initialize"); }
    };
    SampleCarRig rig;
    FailingCar car(&rig.game, rig.data, 3);
    EXPECT_THROW(CarMotion(&car, &rig.device, false), VykError::Error);
    EXPECT_EQ(car.getFullMotion(), nullptr);
    EXPECT_EQ(car.chassis.getMotion(), nullptr);
}


// The twelve contact segments of the default geometry, as the car's table gives them (ft).
constexpr double kDefaultSegments[12][3] = {
    {2.95, 4.25, 0.0},       {-2.95, 4.25, 0.0},      {2.95, -4.25, 0.0},      {-2.95, -4.25, 0.0},
    {3.397, 7.145, 1.167},   {-3.397, 7.145, 1.167},  {3.697, -7.868, 1.167},  {-3.697, -7.868, 1.167},
    {2.251, 0.128, 3.683},   {-2.251, 0.128, 3.683},  {1.625, -3.789, 3.683},  {-1.625, -3.789, 3.683}};

// The segments are the body's collision probes from construction on; when the motion starts they
// move by the centre-of-mass offset, the body corners drop to its height, and the bounding radius
// and the body box follow. Reference in double from the table, with a shifted centre of mass.
TEST(CarMotion, ContactSegmentsAreRegisteredAndPreparedWhenTheMotionStarts) {
    SampleCarRig rig;
    const VykCollision::Detection::SkeletonVolume* volume = rig.car.getVolume();
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(volume->segmentCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(volume->getSegmentKey(i), &rig.car.getContactSegment(i)) << i;
    const float offset[3] = {0.25f, 0.5f, -1.25f};
    rig.car.setVector(VykDynamics::Body::kComOffset, offset);
    rig.make();
    double points[12][3];
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 3; ++k)
            points[i][k] = kDefaultSegments[i][k] + offset[k];
    for (int i = 4; i <= 7; ++i)
        points[i][2] = 0.0;
    double radius = 0.0;
    for (int i = 0; i < 12; ++i) {
        const QmPoint3& head = rig.car.getContactSegment(i).getHead();
        const QmPoint3& tail = rig.car.getContactSegment(i).getTail();
        EXPECT_NEAR(head.x, points[i][0], 1e-5) << i;
        EXPECT_NEAR(head.y, points[i][1], 1e-5) << i;
        EXPECT_NEAR(head.z, points[i][2], 1e-5) << i;
        EXPECT_EQ(tail.x, head.x) << i;
        EXPECT_EQ(tail.z, head.z) << i;
        radius = std::max(radius, std::hypot(points[i][0] - points[4][0], points[i][1] - points[4][1],
                                             points[i][2] - points[4][2]));
    }
    // Starting again registers nothing twice.
    EXPECT_EQ(volume->segmentCount(), 12);
    EXPECT_NEAR(rig.car.getBoundingRadius(), radius, 1e-4);
    // The body box spans the four body corners across and along the car, and reaches the roof's
    // height above them and as far below.
    double lower[2] = {points[4][0], points[4][1]}, upper[2] = {points[4][0], points[4][1]};
    for (int i = 5; i <= 7; ++i) {
        for (int k = 0; k < 2; ++k) {
            lower[k] = std::min(lower[k], points[i][k]);
            upper[k] = std::max(upper[k], points[i][k]);
        }
    }
    const double centre[3] = {0.5 * (lower[0] + upper[0]), 0.5 * (lower[1] + upper[1]), points[5][2]};
    const double half[3] = {0.5 * (upper[0] - lower[0]), 0.5 * (upper[1] - lower[1]),
                            std::fabs(points[8][2] - points[5][2])};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(rig.car.getBodyBoxCentre()[k], centre[k], 1e-5) << k;
        EXPECT_NEAR(rig.car.getBodyBoxHalfSize()[k], half[k], 1e-5) << k;
    }
}

// The collision body takes the car's probe point (vector 16), its bounding radius (property 1)
// and its outline, the box other bodies' probes meet: the body box about the prepared points,
// turned with the body. Reference in double from the table, with a shifted centre of mass and
// a probe point off the reference point; the default probe point is the reference point.
TEST(CarMotion, CollisionBodyTakesTheCarsProbePointRadiusAndOutline) {
    const struct {
        bool set;
        QmPoint3 probe;
    } rows[] = {{false, QmPoint3(0.0f, 0.0f, 0.0f)}, {true, QmPoint3(0.5f, -6.0f, 2.0f)}};
    for (const auto& row : rows) {
        SampleCarRig rig;
        const float offset[3] = {-0.5f, 1.0f, 0.75f};
        rig.car.setVector(VykDynamics::Body::kComOffset, offset);
        if (row.set)
            rig.car.setCollisionBoxVector(row.probe);
        CarMotion& motion = rig.make();
        const VykCollision::ActiveRCBody* body = motion.getOwnCollisionBody();
        ASSERT_NE(body, nullptr);
        QmPoint3 probe;
        body->getVector(16, probe);
        EXPECT_EQ(probe.x, row.probe.x);
        EXPECT_EQ(probe.y, row.probe.y);
        EXPECT_EQ(probe.z, row.probe.z);
        EXPECT_EQ(body->getProperty(1), rig.car.getBoundingRadius());
        double p[12][3];
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k < 3; ++k)
                p[i][k] = kDefaultSegments[i][k] + offset[k];
        // Corners 4 to 7 at the collision body's height, the rear ones the widest; point 8 gives
        // the roof, and the box reaches as far below the corners.
        const double centre[3] = {0.5 * (p[6][0] + p[7][0]), 0.5 * (p[4][1] + p[7][1]), 0.0};
        const double half[3] = {0.5 * (p[6][0] - p[7][0]), 0.5 * (p[4][1] - p[7][1]), p[8][2]};
        const QmBox& box = body->getBox().GetBox();
        EXPECT_NEAR(box.m_kCenter.x, centre[0], 1e-5);
        EXPECT_NEAR(box.m_kCenter.y, centre[1], 1e-5);
        EXPECT_NEAR(box.m_kCenter.z, centre[2], 1e-5);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(box.m_afExtent[a], half[a], 1e-5) << a;
            EXPECT_GT(box.m_afExtent[a], 0.0f) << a;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(box.m_akAxis[a][k], a == k ? 1.0f : 0.0f) << a << k;
        }
    }
}

// --- the step -----------------------------------------------------------------------------------

constexpr float kTick = 1.0f / 60.0f;

// The car's mechanical energy: motion, height of the centre of mass, tire springs (ft·lb).
double mechanicalEnergy(VykCarMotionTest::SampleCar& car) {
    const double m = car.mass();
    const float* v = car.worldVelocity();
    const float* w = car.angularVelocity();
    const float* inertia = car.inertia();
    double e = 0.5 * m * (double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    for (int i = 0; i < 3; ++i)
        e += 0.5 * inertia[i] * double(w[i]) * w[i];
    e += m * VykCarMotionTest::kGravity * car.pose().row(3)[2];
    for (const auto& wheel : car.wheels)
        e += 0.5 * wheel._tireRate * double(wheel._deflection) * wheel._deflection;
    return e;
}

TEST(CarMotion, CarAtRestSettlesOntoItsStaticLoadsWithoutGainingEnergy) {
    SampleCarRig rig;
    rig.make();
    // Dropped onto its tires, the car bounces on them; the damped tires only take energy out.
    rig.tick(kTick);
    const double start = mechanicalEnergy(rig.car);
    double previous = start;
    double largestGain = 0.0;
    for (int t = 0; t < 480; ++t) {
        rig.tick(kTick);
        const double now = mechanicalEnergy(rig.car);
        largestGain = std::max(largestGain, now - previous);
        previous = now;
    }
    EXPECT_LT(largestGain, 0.05);
    EXPECT_LT(previous, start - 10.0);
    // At rest where it was put, carrying its weight: the axles share it by the lever arms of
    // the axles about the centre of mass (12 ft ahead, 6 ft behind).
    const float* v = rig.car.worldVelocity();
    EXPECT_LT(std::fabs(v[2]), 0.01f);
    EXPECT_LT(std::fabs(rig.car.pose().row(3)[0]), 0.001f);
    const float weight = rig.data.weight;
    const float front = weight * -rig.data.rearY / (rig.data.frontY - rig.data.rearY);
    float sum = 0.0f;
    for (const auto& wheel : rig.car.wheels)
        sum += wheel.getNormalForce();
    EXPECT_NEAR(sum, weight, 0.005f * weight);
    EXPECT_NEAR(rig.car.wheels[0].getNormalForce(), front / 2.0f, 0.02f * front);
    EXPECT_NEAR(rig.car.wheels[1].getNormalForce(), front / 2.0f, 0.02f * front);
    EXPECT_NEAR(rig.car.wheels[2].getNormalForce(), (weight - front) / 2.0f, 0.02f * (weight - front));
    EXPECT_NEAR(rig.motion->getTireLoadTotal(), sum, 0.01f * weight);
}

// Drive torque on the rear wheels for the given ticks; answers the car's world velocity.
void driveRearWheels(SampleCarRig& rig, int ticks, float torque) {
    for (int t = 0; t < ticks; ++t) {
        rig.car.wheels[2]._driveTorque = rig.car.wheels[3]._driveTorque = torque;
        rig.tick(kTick);
    }
}

TEST(CarMotion, DriveTorqueAcceleratesTheCarStraightAhead) {
    SampleCarRig rig;
    rig.make();
    driveRearWheels(rig, 60, 0.0f);
    const float y0 = rig.car.pose().row(3)[1];
    driveRearWheels(rig, 180, 800.0f);
    const float* v = rig.car.worldVelocity();
    const float* w = rig.car.angularVelocity();
    // Forward along the strip (world y), several g-seconds of it; no drift across or turn.
    EXPECT_GT(v[1], 40.0f);
    EXPECT_GT(rig.car.pose().row(3)[1] - y0, 40.0f);
    EXPECT_LT(std::fabs(v[0]), 0.001f);
    EXPECT_LT(std::fabs(rig.car.pose().row(3)[0]), 0.001f);
    EXPECT_LT(std::fabs(w[2]), 0.001f);
    EXPECT_LT(std::fabs(rig.car.pose().m[1][0]), 0.0001f);
    // The driven tires push; the free front tires only roll.
    EXPECT_GT(rig.car.wheels[2]._longitudinalForce, 500.0f);
    EXPECT_LT(std::fabs(rig.car.wheels[0]._longitudinalForce), 50.0f);
}

TEST(CarMotion, RerunIsBitIdentical) {
    std::vector<float> runs[2];
    for (std::vector<float>& run : runs) {
        SampleCarRig rig;
        rig.make();
        for (int t = 0; t < 90; ++t) {
            rig.car.wheels[2]._driveTorque = rig.car.wheels[3]._driveTorque = t > 30 ? 600.0f : 0.0f;
            rig.tick(kTick);
            const VykMath::Matrix4x3& pose = rig.car.pose();
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    run.push_back(pose.row(r)[c]);
            for (int i = 0; i < 3; ++i) {
                run.push_back(rig.car.worldVelocity()[i]);
                run.push_back(rig.car.angularVelocity()[i]);
            }
            for (const auto& wheel : rig.car.wheels)
                run.push_back(wheel.getNormalForce());
        }
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(float)), 0);
}

// A car held at rest (three wheels down, no throttle) and a frame too short to integrate both
// leave the car exactly where it was.
TEST(CarMotion, HeldCarOrVanishingFrameMovesNothing) {
    const struct {
        float dt;
        bool held;
    } rows[] = {{0.000005f, false}, {kTick, true}};
    for (const auto& row : rows) {
        SampleCarRig rig;
        CarMotion& motion = rig.make();
        rig.tick(kTick);
        rig.car.setHeldFlag(row.held ? 1 : 0);
        VykMath::Matrix4x3 before;
        before.assign(rig.car.pose());
        float position[3];
        for (int i = 0; i < 3; ++i)
            position[i] = rig.car.pose().row(3)[i];
        rig.tick(row.dt);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(rig.car.pose().row(3)[r], position[r]) << row.dt;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(rig.car.pose().m[r][c], before.m[r][c]) << row.dt;
        }
        EXPECT_EQ(rig.car.getHeldFlag(), row.held ? 1 : 0);
        EXPECT_FLOAT_EQ(motion.getTime(), rig.car.getClock()->getElapsed());
    }
}

// The "Simulation Detail" channel: 0.12345 is its mark for no value; an AI car (model 1) with a
// simple motion goes to it at 0.5 or less, every other car only at 0.01 or less.
TEST(CarMotion, SimulationDetailHandsTheCarToItsSimpleMotionAndBack) {
    const struct {
        std::int32_t model;
        float detail;
        std::int32_t mode;
    } rows[] = {{1, 0.12345f, 0}, {1, 0.3f, 1}, {1, 0.6f, 0}, {3, 0.3f, 0}, {3, 0.01f, 1}, {3, 0.02f, 0}};
    for (const auto& row : rows) {
        SampleCarRig rig(row.model);
        rig.make();
        // A stand-in for the simple motion; the car owns it.
        rig.car.setSimpleMotion(new VykDynamics::MotionModels::VehicleMotion(&rig.car));
        rig.device.getChannel(VykDynamics::CarChannel::kSimulationDetail).floatValue = row.detail;
        rig.clocks.advance(kTick);
        rig.motion->stepPass1();
        EXPECT_EQ(rig.car.getMotionMode(), row.mode) << row.model << " " << row.detail;
        if (row.mode == 1) {
            EXPECT_EQ(rig.game.motionKind, 1) << row.model << " " << row.detail;
            // Back to the full motion above the car's threshold.
            rig.device.getChannel(VykDynamics::CarChannel::kSimulationDetail).floatValue = 0.9f;
            rig.clocks.advance(kTick);
            rig.motion->stepPass1();
            EXPECT_EQ(rig.car.getMotionMode(), 0) << row.model;
        }
    }
}

// The channel started at 0, which reads as the lowest detail: every car with a simple motion
// was handed to it on its first step although nobody had asked.
TEST(CarMotion, UnwrittenSimulationDetailKeepsTheCarOnItsFullMotion) {
    VykDynamics::BaseCarVirtualInputDevice fresh{"Car", 16};
    EXPECT_EQ(fresh.getChannel(VykDynamics::CarChannel::kSimulationDetail).getValue(), 0.12345f);
    for (const std::int32_t model : {1, 3}) {
        SampleCarRig rig(model);
        rig.device.getChannel(VykDynamics::CarChannel::kSimulationDetail) =
            fresh.getChannel(VykDynamics::CarChannel::kSimulationDetail);
        rig.make();
        rig.car.setSimpleMotion(new VykDynamics::MotionModels::VehicleMotion(&rig.car));
        for (int t = 0; t < 5; ++t) {
            rig.clocks.advance(kTick);
            rig.motion->stepPass1();
        }
        EXPECT_EQ(rig.car.getMotionMode(), 0) << model;
        // A value acts once: the pass puts the mark back.
        rig.device.getChannel(VykDynamics::CarChannel::kSimulationDetail).floatValue = 0.005f;
        rig.clocks.advance(kTick);
        rig.motion->stepPass1();
        EXPECT_EQ(rig.car.getMotionMode(), 1) << model;
        EXPECT_EQ(rig.device.getChannel(VykDynamics::CarChannel::kSimulationDetail).floatValue, 0.12345f) << model;
    }
}

// The trapezoidal schemes (type 2 with the spring-dampers' analytic travel advance) carry the car
// to the same rest on its tires as the explicit scheme; other types are refused.
TEST(CarMotion, TrapezoidalSchemesSettleTheCarOntoItsStaticLoads) {
    for (const std::int32_t type : {1, 2}) {
        SampleCarRig rig;
        rig.motion = std::make_unique<TestCarMotion>(&rig.car, &rig.device, false, type);
        EXPECT_EQ(rig.motion->getIntegrationType(), type);
        EXPECT_NE(dynamic_cast<VykMath::TrapezoidalIntegrator*>(rig.motion->getIntegrator()), nullptr);
        for (int t = 0; t < 480; ++t)
            rig.tick(kTick);
        const float weight = rig.data.weight;
        const float front = weight * -rig.data.rearY / (rig.data.frontY - rig.data.rearY);
        float sum = 0.0f;
        for (const auto& wheel : rig.car.wheels)
            sum += wheel.getNormalForce();
        EXPECT_NEAR(sum, weight, 0.01f * weight) << type;
        EXPECT_NEAR(rig.car.wheels[0].getNormalForce(), front / 2.0f, 0.03f * front) << type;
        EXPECT_NEAR(rig.car.wheels[3].getNormalForce(), (weight - front) / 2.0f, 0.03f * (weight - front)) << type;
        EXPECT_LT(std::fabs(rig.car.worldVelocity()[2]), 0.05f) << type;
        EXPECT_LT(std::fabs(rig.car.pose().row(3)[0]), 0.001f) << type;
    }
    for (const std::int32_t type : {-1, 4}) {
        SampleCarRig rig;
        EXPECT_EQ(VykDynamicsTest::thrownText([&] { TestCarMotion bad(&rig.car, &rig.device, false, type); }),
                  "CarMotion::CarMotion: Bad integration type")
            << type;
        EXPECT_EQ(rig.car.getFullMotion(), nullptr) << type;
    }
}

// The linearised implicit scheme makes no integrator and steps the same car from its drop to
// rest on the loads the Runge-Kutta-Blum scheme settles it on; a rerun repeats it bit for bit.
// The landing is where trial evaluations that moved the wheels' contact or the tires' slip
// state would make the Newton iteration diverge.
TEST(CarMotion, ImplicitSchemeSettlesTheCarOntoTheLoadsOfTheExplicitScheme) {
    struct Run {
        float loads[4] = {};
        float verticalSpeed = 0.0f;
        float lateral = 0.0f;
        float weight = 0.0f;
        std::vector<float> trace;
    };
    constexpr int kSettleTicks = 240;
    auto settle = [](std::int32_t type) {
        Run run;
        SampleCarRig rig;
        rig.motion = std::make_unique<TestCarMotion>(&rig.car, &rig.device, false, type);
        EXPECT_EQ(rig.motion->getIntegrationType(), type);
        if (type == 3) {
            EXPECT_EQ(rig.motion->getIntegrator(), nullptr);
        }
        for (int t = 0; t < kSettleTicks; ++t) {
            rig.tick(kTick);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    run.trace.push_back(rig.car.pose().row(r)[c]);
            for (const auto& wheel : rig.car.wheels)
                run.trace.push_back(wheel.getNormalForce());
        }
        for (int i = 0; i < 4; ++i)
            run.loads[i] = rig.car.wheels[std::size_t(i)].getNormalForce();
        run.verticalSpeed = rig.car.worldVelocity()[2];
        run.lateral = rig.car.pose().row(3)[0];
        run.weight = rig.data.weight;
        return run;
    };
    const Run explicitRun = settle(0);
    const Run implicitRun = settle(3);
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(std::isfinite(implicitRun.loads[i])) << i;
        EXPECT_NEAR(implicitRun.loads[i], explicitRun.loads[i], 0.03f * std::fabs(explicitRun.loads[i])) << i;
        sum += implicitRun.loads[i];
    }
    EXPECT_NEAR(sum, implicitRun.weight, 0.01f * implicitRun.weight);
    EXPECT_LT(std::fabs(implicitRun.verticalSpeed), 0.05f);
    EXPECT_LT(std::fabs(implicitRun.lateral), 0.001f);
    const Run again = settle(3);
    ASSERT_EQ(again.trace.size(), implicitRun.trace.size());
    EXPECT_EQ(std::memcmp(again.trace.data(), implicitRun.trace.data(), again.trace.size() * sizeof(float)), 0);
}

TEST(CarMotion, BadDynamicsModelIsRefusedOnTheFirstStep) {
    SampleCarRig rig;
    rig.make();
    rig.car.setDynamicsModel(4);
    rig.clocks.advance(kTick);
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { rig.motion->stepPass1(); }), "CarMotion::_updateMotion: Bad _dynamicsModel");
}

TEST(CarMotion, AnomalousStateResetsTheCarAndKeepsTheFrameStart) {
    const struct {
        float x;
        int resets;
    } rows[] = {{5000.5f, 1}, {4990.0f, 0}};
    for (const auto& row : rows) {
        SampleCarRig rig;
        CarMotion& motion = rig.make();
        rig.tick(kTick);
        rig.car.pose().row(3)[0] = row.x;
        rig.clocks.advance(kTick);
        EXPECT_NO_THROW(motion.stepPass1());
        EXPECT_EQ(rig.game.resets, row.resets) << row.x;
        // The aborted frame leaves the time where the frame began.
        if (row.resets == 1)
            EXPECT_FLOAT_EQ(motion.getTime(), rig.car.getClock()->getElapsed());
        else
            EXPECT_GT(motion.getTime(), rig.car.getClock()->getElapsed());
    }
}

TEST(CarMotion, SingularMassMatrixSkipsTheStepInsteadOfThrowing) {
    SampleCarRig rig;
    CarMotion& motion = rig.make();
    rig.tick(kTick);
    VykMath::Matrix4x3 before;
    before.assign(rig.car.pose());
    const float z = rig.car.pose().row(3)[2];
    const float vz = rig.car.worldVelocity()[2];
    // A body with no mass cannot be solved for.
    rig.car.setScalar(VykDynamics::Body::kMass, 0.0f);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(rig.tick(kTick));
    EXPECT_NO_THROW(rig.tick(kTick));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_GT(motion.getSingularSkips(), 1);
    EXPECT_EQ(rig.car.pose().row(3)[2], z);
    EXPECT_EQ(rig.car.worldVelocity()[2], vz);
    // Every skipped sub-step is counted, but the log says so once.
    const std::string line = "singular mass matrix";
    const std::size_t first = logged.find(line);
    EXPECT_NE(first, std::string::npos) << logged;
    EXPECT_EQ(logged.find(line, first + 1), std::string::npos) << logged;
}

// --- contacts, locks and contact resolution ---------------------------------------------------

TEST(CarMotion, BodyContactLetsGoBelowItsForceFloorAndSlipsPastItsFriction) {
    const struct {
        float normal;
        float tangential;
        bool active;
        bool sticking;
        bool changed;
    } rows[] = {
        {0.000005f, 0.0f, false, false, true}, {0.00002f, 0.0f, true, true, false},
        {100.0f, 80.0f, true, true, false},    {100.0f, -80.1f, true, false, true},
    };
    SampleCarRig rig;
    CarMotion& motion = rig.make();
    for (const auto& row : rows) {
        motion.setContactMode(2);
        motion.setBodyContactCount(1);
        CarMotion::BodyContactPoint& p = motion.bodyContact(0);
        p = CarMotion::BodyContactPoint{};
        p.active = p.sticking = true;
        p.friction = 0.8f;
        p.normalRow = 10;
        p.tangentRow = 11;
        motion.state().eom.solution[10] = row.normal;
        motion.state().eom.solution[11] = row.tangential;
        EXPECT_EQ(motion._checkConstraintForces(), row.changed) << row.normal << " " << row.tangential;
        EXPECT_EQ(p.active, row.active) << row.normal << " " << row.tangential;
        EXPECT_EQ(p.sticking, row.sticking) << row.normal << " " << row.tangential;
    }
}

TEST(CarMotion, TwoLockedWheelsOfOneGroupHoldTheCar) {
    // Wheels 2 and 3 locked: both spin on their own (one group) or one through the differential.
    const struct {
        bool secondInOtherGroup;
        bool held;
    } rows[] = {{false, true}, {true, false}};
    for (const auto& row : rows) {
        SampleCarRig rig;
        CarMotion& motion = rig.make();
        rig.car.wheels[2]._lonConstraint = 1;
        rig.car.wheels[3]._lonConstraint = 1;
        rig.car.wheels[3]._selfIntegratedSpin = !row.secondInOtherGroup;
        EXPECT_EQ(motion._updateWheelHolds(), row.held);
        EXPECT_EQ(motion.getContactFlags()[1] != 0, row.held);
        EXPECT_EQ(motion.getContactFlags()[5] != 0, row.held);
        EXPECT_EQ(motion.getContactFlags()[0], 0);
        if (row.held) {
            // Held at car level, and the ground frame stands on the wheels' mean normal.
            EXPECT_EQ(rig.car.wheels[2]._lonConstraint, 3);
            EXPECT_NEAR(motion.getGroundFrame(0)[2], 1.0f, 1e-6f);
        }
    }
}

TEST(CarMotion, RestingOnThreeStickingBodyContactsLatchesAllAxesOnce) {
    SampleCarRig rig;
    CarMotion& motion = rig.make();
    rig.tick(kTick);
    motion.setBodyContactCount(3);
    for (int i = 0; i < 3; ++i) {
        CarMotion::BodyContactPoint& p = motion.bodyContact(i);
        p = CarMotion::BodyContactPoint{};
        p.active = p.sticking = true;
        p.normal[2] = 1.0f;
    }
    EXPECT_TRUE(motion._resolveContacts());
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(motion.getContactFlags()[k], 1);
    EXPECT_TRUE(motion.isContactFlagsSet());
    EXPECT_FALSE(motion._resolveContacts());
}

TEST(CarMotion, LockedAxisKeepsItsVelocityWhateverTheIncrement) {
    SampleCarRig rig;
    CarMotion& motion = rig.make();
    motion.setContactFlag(0, true);
    float* x = motion.state().eom.solution;
    x[0] = 5.0f;
    x[1] = 2.0f;
    motion._lockIncrements();
    EXPECT_EQ(rig.car.bodyLinearAcceleration()[0], 0.0f);
    EXPECT_EQ(rig.car.bodyLinearAcceleration()[1], 2.0f);
    EXPECT_EQ(motion.getLockValues()[0], 5.0f);
    EXPECT_EQ(motion.getLockValues()[1], 0.0f);
    motion._lockStateRates();
    EXPECT_EQ(rig.car.bodyVelocity()[0], 0.0f);
    EXPECT_EQ(rig.car.bodyVelocity()[1], 2.0f);
}

// The velocity of wheel contact k's point along its normal (body axes).
float normalSpeed(const SampleCarRig& rig, const CarMotion& motion, int k, const float* v, const float* w) {
    const auto& wheel = rig.car.wheels[motion.getWheelContact(k).wheel];
    const float r[3] = {wheel._contactPoint.x, wheel._contactPoint.y, wheel._contactPoint.z};
    float wr[3];
    VykDynamics::BodyMath::cross3(w, r, wr);
    const float* n = motion.getWheelContact(k).normal;
    return (v[0] + wr[0]) * n[0] + (v[1] + wr[1]) * n[1] + (v[2] + wr[2]) * n[2];
}

TEST(CarMotion, WheelContactsStopOnlyApproachingVelocities) {
    SampleCarRig rig;
    TestCarMotion& motion = rig.make();
    rig.tick(kTick);
    // One wheel down: an approaching contact stops, a leaving one is left alone.
    for (int i = 1; i < 4; ++i)
        rig.car.wheels[i]._inContact = false;
    motion._pushStateToCollisionBody();
    ASSERT_EQ(motion.getContactTally(), 1);
    const struct {
        float vz;
        bool changed;
    } rows[] = {{-1.0f, true}, {1.0f, false}};
    for (const auto& row : rows) {
        float v[3] = {0.0f, 0.0f, row.vz};
        float w[3] = {0.0f, 0.0f, 0.0f};
        const float before = normalSpeed(rig, motion, 0, v, w);
        motion._constrainVelocities(v, w, rig.car.pose(), rig.car.orientationCopy());
        const float after = normalSpeed(rig, motion, 0, v, w);
        if (row.changed)
            EXPECT_NEAR(after, 0.0f, 1e-5f);
        else
            EXPECT_EQ(after, before);
    }
    // No wheel down: no contact, the collision body is told the world's up.
    rig.car.wheels[0]._inContact = false;
    motion._pushStateToCollisionBody();
    EXPECT_EQ(motion.getContactTally(), 0);
    EXPECT_EQ(motion._probeDirection[2], 1.0f);
    // All four down: the velocity loses its approach along the mean normal, the spin keeps only
    // its part about it.
    for (auto& wheel : rig.car.wheels)
        wheel._inContact = true;
    motion._pushStateToCollisionBody();
    ASSERT_EQ(motion.getContactTally(), 4);
    float mean[3];
    VykDynamics::BodyMath::rowTimes(motion._probeDirection, rig.car.orientationCopy(), mean);
    float v[3] = {0.3f, 2.0f, -1.0f};
    float w[3] = {0.2f, 0.1f, 0.5f};
    const float spin = VykDynamics::BodyMath::dot3(w, mean);
    motion._constrainVelocities(v, w, rig.car.pose(), rig.car.orientationCopy());
    EXPECT_NEAR(VykDynamics::BodyMath::dot3(v, mean), 0.0f, 1e-6f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(w[i], spin * mean[i], 1e-6f);
}

TEST(CarMotion, BodyContactsMakeRowsOnlyWithEveryWheelOffTheGround) {
    const struct {
        bool wheelDown;
        std::int32_t rows;
        std::int32_t mode;
    } cases[] = {{false, 3, 2}, {true, 0, 0}};
    for (const auto& c : cases) {
        SampleCarRig rig;
        TestCarMotion& motion = rig.make();
        for (auto& wheel : rig.car.wheels)
            wheel._inContact = false;
        rig.car.wheels[1]._inContact = c.wheelDown;
        motion.setBodyContactCount(2);
        for (int i = 0; i < 2; ++i) {
            CarMotion::BodyContactPoint& p = motion.bodyContact(i);
            p = CarMotion::BodyContactPoint{};
            p.active = true;
            p.sticking = i == 0;  // one sticking (two rows), one sliding (one row)
            p.normal[2] = 1.0f;
            p.lever[0] = i == 0 ? 1.0f : -1.0f;
            p.friction = 0.5f;
        }
        rig.car.bodyVelocity()[0] = 2.0f;
        motion.state().eom.clearConstraintRows();
        motion._addBodyContactRows();
        EXPECT_EQ(motion.state().eom.getConstraintCount(), c.rows) << c.wheelDown;
        EXPECT_EQ(motion.getContactMode(), c.mode) << c.wheelDown;
        if (!c.wheelDown) {
            // The sliding point's force leans against its slide: the column differs from the row.
            const std::int32_t row = motion.bodyContact(1).normalRow;
            EXPECT_EQ(motion.state().eom.getRowKind(row), VykDynamics::MotionModels::RowKind::Normal);
            const auto& work = motion.state().eom.work();
            EXPECT_NEAR(work[row][2], rig.car.orientationCopy().m[2][2], 1e-6f);
            EXPECT_NEAR(work[0][row] + work[row][0], 0.5f * motion.bodyContact(1).slidingDirection[0], 1e-6f);
            EXPECT_NE(motion.bodyContact(1).slidingDirection[0], 0.0f);
        }
    }
}

// A car with every wheel off the ground, sliding forward at 20 ft/s on three points of its body
// below the centre of mass (upright, on its floor): the points' normal forces push and hold it
// up, and their friction slows it by µ times their load. Every point pushes, the body neither
// falls nor lifts, and its pitch and roll stand still.
TEST(CarMotion, ACarOnItsBodyIsHeldUpByItAndSlowedByItsFriction) {
    constexpr float kFriction = 0.4f;
    SampleCarRig rig;
    TestCarMotion& motion = rig.make();
    rig.car.pose().row(3)[2] += 10.0f;  // every tire well clear of the ground
    motion._syncComponentState();
    const VykMath::Matrix4x3& pose = rig.car.pose();
    // Body axes: the pose's rows. The points lie a foot below the centre of mass.
    const float levers[3][3] = {{1.5f, 4.0f, -1.0f}, {-1.5f, 4.0f, -1.0f}, {0.0f, -5.0f, -1.0f}};
    motion.setBodyContactCount(3);
    for (int i = 0; i < 3; ++i) {
        CarMotion::BodyContactPoint& p = motion.bodyContact(i);
        p = CarMotion::BodyContactPoint{};
        p.active = true;
        p.friction = kFriction;
        for (int k = 0; k < 3; ++k) {
            p.normal[k] = pose.m[2][k];  // the body's own up, in world axes
            p.lever[k] = levers[i][k];
        }
    }
    float* b = rig.car.bodyVelocity();
    b[0] = b[2] = 0.0f;
    b[1] = 20.0f;
    for (int k = 0; k < 3; ++k)
        rig.car.angularVelocity()[k] = 0.0f;
    motion._computeAccelerations();
    ASSERT_EQ(motion.getContactMode(), 2);
    const float* x = motion.state().eom.solution;
    float held = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const std::int32_t row = motion.bodyContact(i).normalRow;
        ASSERT_GE(row, 0) << i;
        EXPECT_GT(x[row], 0.0f) << i;
        held += x[row];
    }
    // Gravity in body axes: -g times the world's up (each body axis's z component).
    const float g = VykDynamics::Body::kGravity;
    const float inverseMass = rig.car.inverseMass();
    const float gravity[3] = {-g * pose.m[0][2], -g * pose.m[1][2], -g * pose.m[2][2]};
    EXPECT_NEAR(held * inverseMass, -gravity[2], 0.02f * g);
    EXPECT_NEAR(x[2], 0.0f, 0.01f * g);
    EXPECT_NEAR(x[3], 0.0f, 0.01f);
    EXPECT_NEAR(x[4], 0.0f, 0.01f);
    EXPECT_NEAR(x[0], gravity[0], 0.01f * g);
    EXPECT_NEAR(x[1], gravity[1] - kFriction * held * inverseMass, 0.01f * g);
}

// The active contacts: first the pass's records whose part still lies on its contact plane
// (within 0.01 ft), then the collision body's current contacts, one per part, three at most.
TEST(CarMotion, ActiveContactsComeFromThePassRecordsThenTheCollisionBody) {
    SampleCarRig rig;
    TestCarMotion& motion = rig.make();
    rig.car.setContactCount(0);
    const struct {
        std::int32_t part;
        float planeOffset;  // ft between the part and its contact plane
    } records[] = {{3, 0.005f}, {4, 0.02f}, {5, -0.009f}};
    const float* centre = rig.car.pose().row(3);
    for (const auto& r : records) {
        VykDynamics::BodyContact* c = rig.car.nextContactRecord();
        ASSERT_NE(c, nullptr);
        *c = VykDynamics::BodyContact{};
        c->partIndex = r.part;
        c->normal[2] = 1.0f;
        for (int k = 0; k < 3; ++k)
            c->point[k] = centre[k];
        c->geometryScalar = centre[2] - r.planeOffset;
        rig.car.addContact();
    }
    // The collision body's three: part 3 again (already listed), 7, and 9 (no room left).
    VykCollision::ResponsiveCBody* body = motion._ownCollisionBodyPtr;
    ASSERT_NE(body, nullptr);
    const int parts[] = {3, 7, 9};
    body->_numContacts = 3;
    for (int j = 0; j < 3; ++j) {
        body->_contactPoint[j] = parts[j];
        body->_contactHit[j] = VykCollision::CollisionHit{};
        body->_contactHit[j].normal = QmPoint3(1.0f, 0.0f, 0.0f);
        body->_contactHit[j].point = QmPoint3(centre[0] + 2.0f, centre[1] + float(j), centre[2] - 1.0f);
    }
    // Part 7 touches a concrete wall: its friction is the body-on-wall record's. The records carry
    // no surface and take the collider's default friction, never the body's radius.
    VykTrack::SurfaceTypeResolver kinds;
    kinds.load("");
    const QmRef<VykTrack::SurfaceType> wall = kinds.findByName("CementWall");
    ASSERT_NE(wall.Get(), nullptr);
    const VykTrack::SurfaceContact* bodyOnWall = wall->getContact(kinds.findByName("Body").Get());
    ASSERT_NE(bodyOnWall, nullptr);
    body->_contactHit[1].surface = wall.Get();
    motion._pushVelocities();
    ASSERT_EQ(motion.getBodyContactCount(), 3);
    EXPECT_EQ(motion.getActiveContactCount(), 3);
    const int expected[] = {3, 5, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(motion.bodyContact(i).partIndex, expected[i]) << i;
        EXPECT_TRUE(motion.bodyContact(i).active) << i;
    }
    // Part 7's lever arm: its world offset from the centre of mass along each body axis (the
    // pose's rows).
    const double offset[3] = {2.0, 1.0, -1.0};
    for (int k = 0; k < 3; ++k) {
        const float* axis = rig.car.pose().row(k);
        EXPECT_NEAR(motion.bodyContact(2).lever[k], offset[0] * axis[0] + offset[1] * axis[1] + offset[2] * axis[2],
                    1e-5)
            << k;
    }
    EXPECT_EQ(motion.bodyContact(2).normal[0], 1.0f);
    EXPECT_EQ(motion.bodyContact(0).friction, 0.2f);
    EXPECT_EQ(motion.bodyContact(1).friction, 0.2f);
    EXPECT_EQ(motion.bodyContact(2).friction, bodyOnWall->friction);
    body->_contactHit[1].surface = nullptr;
    body->_numContacts = 0;
}

// A motion whose car reports a ground plane 1.5 ft away: rising from it at 2 ft/s, the car may
// accelerate away by at most −2²/1.5 ft/s²; the acceleration along the plane and the body-axes
// values follow the capped world acceleration. Without a plane the same state is untouched.
TEST(CarMotion, GroundPlaneCapsTheLockedAccelerationsOfARisingCar) {
    struct PlaneCarMotion : TestCarMotion {
        using TestCarMotion::TestCarMotion;
        bool _carGroundPlane(float* normal, float& distance) const override {
            normal[0] = 0.0f;
            normal[1] = 0.0f;
            normal[2] = 1.0f;
            distance = 1.5f;
            return true;
        }
    };
    float world[2][3], total[2][3];
    for (int withPlane = 0; withPlane < 2; ++withPlane) {
        SampleCarRig rig;
        if (withPlane != 0)
            rig.motion = std::make_unique<PlaneCarMotion>(&rig.car, &rig.device, false);
        else
            rig.make();
        rig.car.worldVelocity()[2] = 2.0f;
        float* x = rig.motion->state().eom.solution;
        for (int k = 0; k < 6; ++k)
            x[k] = 0.0f;
        x[1] = 3.0f;
        x[2] = 4.0f;
        rig.motion->_lockIncrements();
        for (int k = 0; k < 3; ++k) {
            world[withPlane][k] = rig.car.worldAcceleration()[k];
            total[withPlane][k] = rig.car.bodyAcceleration()[k];
        }
        // The body-axes total turned into world axes is the world acceleration.
        const VykMath::Matrix4x3& pose = rig.car.pose();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(total[withPlane][0] * pose.m[0][k] + total[withPlane][1] * pose.m[1][k] +
                            total[withPlane][2] * pose.m[2][k],
                        world[withPlane][k], 1e-4f)
                << withPlane << " " << k;
    }
    EXPECT_GT(world[0][2], -2.0f * 2.0f / 1.5f);
    EXPECT_NEAR(world[1][2], -2.0 * 2.0 / 1.5, 1e-5);
    EXPECT_EQ(world[1][0], world[0][0]);
    EXPECT_EQ(world[1][1], world[0][1]);
}

} // namespace
