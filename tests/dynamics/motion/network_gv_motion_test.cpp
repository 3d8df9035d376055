// The network motion of a remote car: the delay estimate and the lead, the target carried to the
// display time and bounded, the spring that follows it within the error limits, the fall-back to
// the received state, the history of targets, the vehicle's network motion mode, and the
// collision proxy that other cars meet.
#include "collision/collision_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/network_gv_motion.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "motion_test_local.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamics::MotionModels::NetworkGVMotion;
using VykDynamics::MotionModels::StateVector;
using VykMotionTest::TestGroundVehicle;

// States are handed in by the test, the time is set from outside.
struct FedMotion : NetworkGVMotion {
    explicit FedMotion(VykDynamics::GroundVehicle* vehicle) : NetworkGVMotion(vehicle) { setExternalTime(true); }
    void _receiveStates() override {
        if (!pending)
            return;
        _received = state;
        _newPacket = true;
        pending = false;
    }
    // One step at `now`, with a state received at `time` moving along y at `vy` from `y`.
    void step(float now) {
        setNow(now);
        stepPass1();
    }
    void deliver(float time, float y, float vy) {
        state = StateVector();
        state.time = time;
        state.position[1] = y;
        state.velocity[1] = vy;
        pending = true;
    }
    StateVector state;
    bool pending = false;
};

class NetworkMotion : public ::testing::Test {
protected:
    TestGroundVehicle vehicle;
    FedMotion motion{&vehicle};
};

TEST_F(NetworkMotion, TheFirstDelayIsTakenAsItIsAndLaterOnesAreFiltered) {
    motion.deliver(0.9f, 0.0f, 0.0f);
    motion.step(1.0f);
    EXPECT_NEAR(motion.getLatency(), 0.1f, 1e-5f);
    // From the future: measured raw, the estimate stays.
    motion.deliver(1.2f, 0.0f, 0.0f);
    motion.step(1.1f);
    EXPECT_NEAR(motion.getRawLatency(), -0.1f, 1e-5f);
    EXPECT_NEAR(motion.getLatency(), 0.1f, 1e-5f);
    // A delay of 0.3 s after 0.1 s of the clock moves the estimate part of the way.
    motion.deliver(1.0f, 0.0f, 0.0f);
    motion.step(1.3f);
    const float k = std::exp(-(1.3f - 1.2f) * 0.1f * 6.2831853f);
    EXPECT_NEAR(motion.getLatency(), 0.3f * (1.0f - k) + k * 0.1f, 1e-5f);
    EXPECT_EQ(motion.getPacketCount(), 3);
}

TEST_F(NetworkMotion, TheLeadShrinksWithSpeedAndVanishesAtSixtyFeetASecond) {
    const struct {
        float vy;
        float lead;  // with a delay of 0.2 s and a display time far behind
    } cases[] = {{0.0f, 0.18f}, {30.0f, 0.18f}, {45.0f, 0.09f}, {60.0f, 0.0f}, {90.0f, 0.0f}};
    for (const auto& c : cases) {
        TestGroundVehicle v;
        FedMotion m(&v);
        m.deliver(9.8f, 0.0f, c.vy);
        m.step(10.0f);
        EXPECT_NEAR(m.getLead(), c.lead, 1e-5f) << c.vy;
        EXPECT_NEAR(m.getDisplayTime(), 10.0f - c.lead, 1e-5f) << c.vy;
    }
}

TEST_F(NetworkMotion, WithoutAStateTheTargetIsCarriedForwardAndBounded) {
    motion.deliver(0.95f, 100.0f, 20.0f);
    motion.step(1.0f);
    const float y = motion.target().position[1];
    const float t = motion.target().time;
    motion.step(1.1f);
    // Carried from its time by the display time less the last present time.
    EXPECT_NEAR(motion.target().position[1], y + 20.0f * (1.1f - 1.0f), 1e-3f);
    EXPECT_FLOAT_EQ(motion.target().time, 1.1f);
    EXPECT_LT(t, 1.1f);
    // Far down the track the target stops at the bound of the strip.
    TestGroundVehicle v;
    FedMotion far(&v);
    far.deliver(0.95f, 3150.0f, 500.0f);
    far.step(1.0f);
    far.step(2.0f);
    EXPECT_FLOAT_EQ(far.target().position[1], 3160.0f);
    EXPECT_FLOAT_EQ(far.target().velocity[1], 500.0f);
}

TEST_F(NetworkMotion, TheShownStateNeverLagsTheTargetBeyondTheErrorLimits) {
    // A small delay so the spring follows (the estimate is under a second).
    motion.deliver(0.95f, 0.0f, 0.0f);
    motion.step(1.0f);
    motion.deliver(1.05f, 300.0f, 0.0f);
    motion.step(1.1f);
    EXPECT_NEAR(motion.display().position[1], motion.target().position[1] - 200.0f, 1e-3f);
    // The spring then pulls it on, its correction bounded.
    EXPECT_GT(motion.display().acceleration[1], 0.0f);
    EXPECT_LE(motion.display().acceleration[1], 128.0f);
}

TEST_F(NetworkMotion, ADelayOverASecondShowsTheReceivedStateEachStep) {
    motion.deliver(1.0f, 50.0f, 10.0f);
    motion.step(3.0f);
    EXPECT_GT(motion.getLatency(), 1.0f);
    EXPECT_FLOAT_EQ(motion.display().position[1], 50.0f);
    EXPECT_FLOAT_EQ(motion.display().time, 3.0f);
    motion.step(3.1f);
    EXPECT_FLOAT_EQ(motion.display().position[1], 50.0f);
}

TEST_F(NetworkMotion, TheHistoryAnswersOnlyForTimesItCovers) {
    EXPECT_EQ(motion._historyAt(1.0f), nullptr);  // empty
    motion.deliver(0.99f, 0.0f, 10.0f);
    motion.step(1.0f);
    for (float now : {1.1f, 1.2f, 1.3f})
        motion.step(now);
    // Targets at 1.1, 1.2 and 1.3 moving at 10 ft/s: halfway between two entries.
    const float y11 = [&] {
        auto at = motion._historyAt(1.1f);
        return at ? at->position[1] : -1.0f;
    }();
    auto half = motion._historyAt(1.15f);
    ASSERT_NE(half, nullptr);
    EXPECT_NEAR(half->position[1], y11 + 0.5f, 1e-3f);
    EXPECT_EQ(half->acceleration[1], 0.0f);
    EXPECT_EQ(motion._historyAt(0.5f), nullptr);  // older than every entry
    EXPECT_EQ(motion._historyAt(9.0f), nullptr);  // newer than the newest
    // States not newer than the last one by more than 5 ms are old.
    EXPECT_TRUE(motion.isPacketOld(0.994f));
    EXPECT_FALSE(motion.isPacketOld(0.996f));
}

TEST_F(NetworkMotion, AHeldCarStandsAtTheReceivedPosition) {
    motion.deliver(0.95f, 0.0f, 0.0f);
    motion.step(1.0f);
    motion.setHold(true);
    motion.deliver(1.05f, 40.0f, 30.0f);
    motion.step(1.1f);
    EXPECT_FLOAT_EQ(motion.target().position[1], 40.0f);
    EXPECT_FLOAT_EQ(motion.target().velocity[1], 0.0f);
    EXPECT_FLOAT_EQ(motion.display().velocity[1], 0.0f);
}

TEST_F(NetworkMotion, ActivationRunsTheVehicleOnTheNetworkMotion) {
    TestGroundVehicle v;
    FedMotion network(&v);
    EXPECT_FALSE(network.activate());  // set-up not complete
    v.setSetupComplete(true);
    ASSERT_TRUE(network.activate());
    EXPECT_EQ(v.getMotionMode(), 3);
    EXPECT_EQ(v.getActiveMotion(), &network);
    network.deliver(0.99f, 12.0f, 0.0f);
    network.setNow(1.0f);
    v.stepPass1();
    EXPECT_EQ(network.getPacketCount(), 1);
}

// A vehicle whose network motion is gone steps nothing instead of a deleted motion.
TEST_F(NetworkMotion, ADestroyedMotionLeavesTheVehicle) {
    TestGroundVehicle v;
    v.setSetupComplete(true);
    {
        FedMotion network(&v);
        ASSERT_TRUE(network.activate());
    }
    EXPECT_EQ(v.getExtraMotion(), nullptr);
    EXPECT_EQ(v.getActiveMotion(), nullptr);
    v.stepPass1();
}

// Other cars meet the remote car where it is shown, moving as shown: the proxy takes the shown
// position (upright) and velocity every step.
TEST_F(NetworkMotion, TheProxyStandsAtTheShownStateMovingAsShown) {
    VykCollision::NonResponsiveCBody* proxy = motion.getProxy();
    ASSERT_NE(proxy, nullptr);
    motion.deliver(0.95f, 120.0f, 40.0f);
    motion.step(1.0f);
    motion.step(1.1f);
    VykMath::Matrix4x3 pose;
    proxy->getTransform(3, pose);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(pose.t[i], motion.display().position[i]) << i;
    EXPECT_FLOAT_EQ(pose.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(pose.m[1][1], 1.0f);
    QmPoint3 velocity;
    proxy->getVector(4, velocity);
    EXPECT_FLOAT_EQ(velocity.y, motion.display().velocity[1]);
    EXPECT_GT(velocity.y, 0.0f);
}

// On the remote car's own vehicle (a body of points in the race's simulator) the proxy joins the
// simulator's collision world with the vehicle's reach and box, and leaves it with the motion.
TEST(NetworkMotionProxy, TheProxyIsInTheCollisionWorldWhileTheMotionLives) {
    VykDynamicsTest::ClockFixture clocks;
    VykDynamics::VehicleDynamicsSimulator simulator(&clocks.master, std::make_unique<VykDynamics::DraftingCoordinator>(false));
    VykCollision::S2BCollisionAnalyzer world;
    simulator.setCollisionAnalyzer(&world);
    VykDynamics::BasicGVehicle vehicle(nullptr, &simulator);
    {
        FedMotion motion(&vehicle);
        ASSERT_EQ(world.bodyCount(1), 1);
        EXPECT_EQ(world.bodyAt(1, 0), motion.getProxy());
        EXPECT_FLOAT_EQ(motion.getProxy()->getProperty(1), vehicle.getScalar(0));
        // Its box is the vehicle's.
        const QmBox& box = motion.getProxy()->getBox().GetBox();
        EXPECT_FLOAT_EQ(box.m_afExtent[1], vehicle.getBoxHalfExtent()[1]);
        // The body's reset reaches the network motion it runs (it once reset only its own).
        vehicle.setSetupComplete(true);
        ASSERT_TRUE(motion.activate());
        motion.deliver(0.95f, 50.0f, 0.0f);
        motion.step(1.0f);
        ASSERT_GE(motion.getLatency(), 0.0f);
        vehicle.reset();
        EXPECT_LT(motion.getLatency(), 0.0f);
    }
    EXPECT_EQ(world.bodyCount(1), 0);
}

} // namespace
