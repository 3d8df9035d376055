// The full car motion on a car assembled from the sample pro-stock car's data: construction,
// initialisation and teardown.

#include "car_motion_rig.h"
#include "dynamics/support/thrown_text.h"

#include "collision/responsive_body.h"
#include "core/math/integrator.h"
#include "core/time/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using VykCarMotionTest::SampleCarRig;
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
    // The chassis's set-up saw the sample's axles: 12 ft ahead, 6 ft behind.
    EXPECT_FLOAT_EQ(rig.car.chassis.getWheelbase(), 18.0f);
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
    EXPECT_NO_THROW(rig.tick(kTick));
    EXPECT_GT(motion.getSingularSkips(), 0);
    EXPECT_EQ(rig.car.pose().row(3)[2], z);
    EXPECT_EQ(rig.car.worldVelocity()[2], vz);
}

} // namespace
