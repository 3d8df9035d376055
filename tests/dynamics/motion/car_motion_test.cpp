// The full car motion on a car assembled from the sample pro-stock car's data: construction,
// initialisation and teardown.

#include "car_motion_rig.h"

#include "collision/responsive_body.h"
#include "core/math/integrator.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
