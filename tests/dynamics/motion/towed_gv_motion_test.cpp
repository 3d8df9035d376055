// The towed motion: the race car kept at the end of the tow bar.

#include "car_motions_local.h"
#include "core/error.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/support/thrown_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykCarMotionTest::CarRig;
using VykCarMotionTest::TestTowed;
using VykDynamicsTest::SampleDynamics;

constexpr float kTowY = 100.0f;    // ft, the tow vehicle's position
constexpr float kTowHitch = -8.0f; // ft, behind the tow vehicle's reference
constexpr float kCarHitch = 7.0f;  // ft, ahead of the car's reference
constexpr float kBar = 4.0f;       // ft
constexpr float kYawLever = -4.5f; // ft, the car's rear axle

// A race car behind a tow vehicle; the test moves the tow vehicle itself.
struct TowRig : CarRig {
    TowRig() {
        car.setTowLevers(2.0f, kYawLever);
        tow.pose().row(3)[1] = kTowY;
    }
    TestTowed* makeTowed(float carX, float barLength = kBar) {
        game.position[0] = carX;
        game.position[1] = kTowY + kTowHitch - std::sqrt(kBar * kBar - carX * carX) - kCarHitch;
        auto* motion = new TestTowed(&car, &device);
        VykDynamics::TowHitch& hitch = motion->hitch();
        hitch.towingVehicle = &tow;
        hitch.towingPoint[1] = kTowHitch;
        hitch.towedPoint[1] = kCarHitch;
        hitch.length = barLength;
        motion->reset();
        return motion;
    }
    // One tick with the tow vehicle moving straight down the track at v.
    void tick(VykDynamics::MotionModels::TowedGVMotion& motion, float v) {
        const float dt = 1.0f / 60.0f;
        tow.worldVelocity()[1] = v;
        tow.pose().row(3)[1] += v * dt;
        clocks.advance(dt);
        motion.stepPass1();
    }
    VykDynamics::BasicGVehicle tow{nullptr, nullptr};
};

TEST(TowedMotion, CarWithoutChassisIsRefused) {
    SampleDynamics config;
    CarRig rig(false);
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { new TestTowed(&rig.car, &rig.device); }),
              "TowedGVMotion::initializePerformanceData: normal motion chassis not found.");
}

TEST(TowedMotion, CarFollowsTheTowVehicleAtTheEndOfTheBar) {
    SampleDynamics config;
    TowRig rig;
    TestTowed* motion = rig.makeTowed(0.0f);
    EXPECT_EQ(rig.car.getTowHitch(), &motion->hitch());
    EXPECT_NEAR(motion->getBarAngle(), 0.0f, 1e-6f);
    for (int i = 0; i < 60; ++i)
        rig.tick(*motion, 10.0f);
    const float* p = rig.car.pose().row(3);
    EXPECT_NEAR(p[0], 0.0f, 1e-4f);
    EXPECT_NEAR(p[1], rig.tow.pose().row(3)[1] + kTowHitch - kBar - kCarHitch, 1e-3f);
    EXPECT_NEAR(rig.car.worldVelocity()[1], 10.0f, 1e-4f);
    EXPECT_NEAR(rig.car.angularVelocity()[2], 0.0f, 1e-5f);
}

TEST(TowedMotion, BarBeyondItsLimitIsHeldUntilItsRateTurnsBack) {
    SampleDynamics config;
    TowRig rig;
    // The car stands 3.5 ft to the side of the hitch: the bar's sine against the tow vehicle
    // would be 0.875.
    TestTowed* motion = rig.makeTowed(3.5f);
    rig.tick(*motion, 0.0f);
    EXPECT_EQ(motion->getLimitState(), 2);
    EXPECT_NEAR(std::sin(motion->getBarAngle()), 0.75f, 1e-5f);
    EXPECT_NEAR(motion->getRelativeTowSine(), 0.75f, 1e-6f);
    // Pulled forwards, the bar swings back inside the limit.
    for (int i = 0; i < 120; ++i)
        rig.tick(*motion, 15.0f);
    EXPECT_EQ(motion->getLimitState(), 0);
    EXPECT_LT(std::fabs(motion->getRelativeTowSine()), 0.75f);
    EXPECT_LT(std::fabs(motion->getSteerAngle()), 0.52f + 1e-6f);
}

// The kinematics divide by the bar length and by the towed hitch's distance from the yaw lever;
// a hitch that makes either zero gave infinite rates and a car at infinity.
TEST(TowedMotion, HitchWithZeroBarOrHitchOnTheYawLeverIsRefused) {
    SampleDynamics config;
    for (const float hitchY : {kCarHitch, kYawLever}) {
        TowRig rig;
        TestTowed* motion = rig.makeTowed(0.0f, hitchY == kCarHitch ? 0.0f : kBar);
        motion->hitch().towedPoint[1] = hitchY;
        EXPECT_FALSE(motion->hasTowingVehicle());
        for (int i = 0; i < 10; ++i)
            rig.tick(*motion, 10.0f);
        EXPECT_TRUE(rig.car.pose().isFinite());
        EXPECT_TRUE(std::isfinite(rig.car.angularVelocity()[2]));
        EXPECT_TRUE(std::isfinite(motion->getBarAngleRate()));
    }
}

// A step below 0.00001 s used to throw "Bad input timestep zero" out of the dynamics step.
TEST(TowedMotion, FrameStepOfZeroIsNoStep) {
    SampleDynamics config;
    TowRig rig;
    TestTowed* motion = rig.makeTowed(0.0f);
    for (float dt : {0.0f, 0.000005f}) {
        const float y = rig.car.pose().row(3)[1];
        rig.clocks.advance(dt);
        EXPECT_NO_THROW(motion->stepPass1()) << dt;
        EXPECT_EQ(rig.car.pose().row(3)[1], y) << dt;
    }
}

TEST(TowedMotion, StandingCarSetsTheAtRestFlagAndThenStaysPut) {
    SampleDynamics config;
    TowRig rig;
    TestTowed* motion = rig.makeTowed(0.0f);
    rig.tick(*motion, 0.0f);
    motion->stepPass2();
    EXPECT_TRUE(rig.game.getTowFlag());
    EXPECT_EQ(rig.game.motionKind, 2);
    const float y = rig.car.pose().row(3)[1];
    rig.tick(*motion, 10.0f);
    EXPECT_EQ(rig.car.pose().row(3)[1], y);
}

} // namespace
