#include "core/error.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using VykDynamics::DraftingCoordinator;
using VykDynamicsTest::FakeCar;

namespace {

struct TestTraffic : VykDynamics::DraftingTraffic {
    std::vector<VykDynamics::BaseCarInterface*> cars;
    float courseLength = 1320.0f;
    bool hasCourse = true;
    void getCars(std::vector<VykDynamics::BaseCarInterface*>& out) const override { out = cars; }
    bool getCourseLength(float& length) const override {
        length = courseLength;
        return hasCourse;
    }
};

class DraftingTest : public ::testing::Test {
protected:
    void SetUp() override { VykDynamics::DraftingTraffic::install(&traffic); }
    void TearDown() override { VykDynamics::DraftingTraffic::install(nullptr); }
    // A car at (x, y) moving down the track (+y) at speed, course distance y.
    static void place(FakeCar& car, float x, float y, float speed) {
        car.position[0] = x;
        car.position[1] = y;
        car.velocity[1] = speed;
        car.distance = y;
    }
    TestTraffic traffic;
};

} // namespace

// The factor curves at their corners, computed by hand from the model's formulas.
TEST(DraftingFactors, CurvesMeetAtTheirCorners) {
    struct Row { float d; float y; float fx; float fy; };
    const Row rows[] = {
        {-0.1f, 0.0f, 1.0f, 0.0f},        // ahead of the wake
        {0.0f, 0.0f, 0.65f, 1.0f},        // one car length behind, centre line
        {1.0f, 0.0f, 0.75f, 1.0f},        // two lengths
        {8.0f, 0.1f, 0.875f, 0.9f},       // 0.75 + 0.25 x 7/14; 1 - 0.1
        {15.0f, 0.0f, 1.0f, 1.0f},        // the limit
        {15.5f, 0.0f, 1.0f, 0.0f},        // beyond it
        {0.0f, 0.2f, 0.65f, 0.8f},        // 1 - 0.2 and 0.8 - 0 agree at the seam
        {0.0f, -0.35f, 0.65f, 0.4f},      // half width 0.5: 0.8 - 0.15 x 0.8 / 0.3
        {0.0f, 0.51f, 0.65f, 0.0f},       // outside the half width
        {15.0f, 0.6f, 1.0f, 0.4f},        // half width 1.0: 0.8 - 0.4 x 0.8 / 0.8
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "d " << row.d << " y " << row.y);
        EXPECT_NEAR(DraftingCoordinator::longitudinalFactor(row.d, 15.0f), row.fx, 1e-6f);
        EXPECT_NEAR(DraftingCoordinator::lateralFactor(row.d, row.y, 15.0f), row.fy, 1e-6f);
    }
    EXPECT_FLOAT_EQ(DraftingCoordinator::combineFactors(0.65f, 1.0f), 0.65f);
    EXPECT_FLOAT_EQ(DraftingCoordinator::combineFactors(0.75f, 0.4f), 0.9f);
    EXPECT_EQ(DraftingCoordinator::combineFactors(-2.0f, 1.0f), 0.0f);
    EXPECT_EQ(DraftingCoordinator::combineFactors(2.0f, 1.0f), 1.0f);
}

// A leader heading along a diagonal (a rotated case) with a follower 30 ft behind and 4 ft to
// its right: dn = 30/20 - 1, yn = 4/20 (the component along (hy, -hx)).
TEST(DraftingPair, RotatedLeaderGivesDistanceAndOffsetInItsOwnAxes) {
    const float s = 80.0f;
    const float c = std::sqrt(0.5f);
    const float leaderPos[3] = {10.0f, 20.0f, 0.0f};
    const float leaderVel[3] = {s * c, s * c, 5.0f};
    // Behind: -30 along h; right of the heading: +4 along (hy, -hx).
    const float follower[3] = {10.0f - 30.0f * c + 4.0f * c, 20.0f - 30.0f * c - 4.0f * c, 0.0f};
    float dn = 0.0f;
    float yn = 0.0f;
    ASSERT_TRUE(DraftingCoordinator::evaluatePair(20.0f, leaderPos, leaderVel, 0.0f, follower, dn, yn));
    EXPECT_NEAR(dn, 0.5f, 1e-5f);
    EXPECT_NEAR(yn, 0.2f, 1e-5f);
}

TEST(DraftingPair, WakeEndsAndSlowLeadersAsTheModelSays) {
    const float leader[3] = {0.0f, 100.0f, 0.0f};
    struct Row { float speed; float behind; bool inWake; float dn; };
    const Row rows[] = {
        {59.0f, 21.0f, false, 0.0f},   // too slow
        {60.0f, 21.0f, true, 0.05f},   // one car length and a bit
        {60.0f, 10.0f, false, -20.0f}, // closer than a car length
        {60.0f, 330.0f, false, -320.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.behind);
        const float velocity[3] = {0.0f, row.speed, 0.0f};
        const float follower[3] = {0.0f, 100.0f - row.behind, 0.0f};
        float dn = 0.0f;
        float yn = 0.0f;
        EXPECT_EQ(DraftingCoordinator::evaluatePair(20.0f, leader, velocity, 0.0f, follower, dn, yn), row.inWake);
        EXPECT_NEAR(dn, row.dn, 1e-5f);
    }
}

// A curving leader shifts the wake: R = s²/a, c = |R (1 - cos(-dx/R))|, taken off dy for a >= 0.
TEST(DraftingPair, CurvingLeaderShiftsTheWakeSideways) {
    const float leader[3] = {0.0f, 0.0f, 0.0f};
    const float velocity[3] = {0.0f, 100.0f, 0.0f};
    const float follower[3] = {0.0f, -100.0f, 0.0f};
    // The model's own arithmetic is single precision: 1 - cos of a small angle loses digits, so
    // the check uses a curve tight enough for the float result to hold five of them.
    const double radius = 100.0 * 100.0 / 5.0;
    const double shift = std::fabs(radius * (1.0 - std::cos(100.0 / radius)));
    float dn = 0.0f;
    float yn = 0.0f;
    ASSERT_TRUE(DraftingCoordinator::evaluatePair(20.0f, leader, velocity, 5.0f, follower, dn, yn));
    EXPECT_NEAR(yn, -shift / 20.0, 1e-5);
    ASSERT_TRUE(DraftingCoordinator::evaluatePair(20.0f, leader, velocity, -5.0f, follower, dn, yn));
    EXPECT_NEAR(yn, shift / 20.0, 1e-5);
}

// A leader fast enough but moving straight up (no horizontal velocity) has no heading; the
// heading division gave NaN, which poisoned the follower's drafting velocity.
TEST(DraftingPair, LeaderWithoutHorizontalVelocityMakesNoWake) {
    const float leader[3] = {0.0f, 0.0f, 0.0f};
    const float velocity[3] = {0.0f, 0.0f, 90.0f};
    const float follower[3] = {0.0f, -30.0f, 0.0f};
    float dn = 1.0f;
    float yn = 1.0f;
    EXPECT_FALSE(DraftingCoordinator::evaluatePair(20.0f, leader, velocity, 0.0f, follower, dn, yn));
    EXPECT_EQ(dn, 0.0f);
    EXPECT_EQ(yn, 0.0f);
}

TEST_F(DraftingTest, FollowerOneLengthBehindGetsTheLeadersVelocityScaled) {
    FakeCar leader;
    FakeCar follower;
    FakeCar alone;
    place(leader, 0.0f, 500.0f, 60.0f);
    place(follower, 0.0f, 479.0f, 58.0f);  // 21 ft behind: dn = 0.05
    place(alone, 30.0f, 1000.0f, 100.0f);
    traffic.cars = {&leader, &follower, &alone};
    DraftingCoordinator coordinator(true);
    coordinator.update();
    const float factor = (0.65f + 0.1f * 0.05f);
    EXPECT_NEAR(follower.draft[1], (1.0f - std::sqrt(factor)) * 60.0f, 1e-4f);
    EXPECT_EQ(follower.draft[0], 0.0f);
    for (const FakeCar* car : {&leader, &alone}) {
        EXPECT_EQ(car->draft[0], 0.0f);
        EXPECT_EQ(car->draft[1], 0.0f);
        EXPECT_EQ(car->draftUpdates, 1);
    }
}

TEST_F(DraftingTest, TurningLeaderTurnsTheDraftVelocity) {
    FakeCar leader;
    FakeCar follower;
    place(leader, 0.0f, 500.0f, 100.0f);
    place(follower, 0.0f, 460.0f, 100.0f);  // dn = 1
    leader.lateralG = 5.0f;
    leader.extentB = 3.0f;
    traffic.cars = {&leader, &follower};
    DraftingCoordinator coordinator(true);
    coordinator.update();
    const double radius = 100.0 * 100.0 / 5.0;
    const double yn = -std::fabs(radius * (1.0 - std::cos(40.0 / radius))) / 20.0;
    const double fy = 1.0 - std::fabs(yn);
    const double factor = 1.0 - fy * (1.0 - 0.75);
    const double u = 1.0 - std::sqrt(factor);
    const double angle = -(5.0 * (3.0 + 1.0) / (100.0 * 100.0));
    EXPECT_NEAR(follower.draft[0], u * 100.0 * std::sin(angle), 1e-5);
    EXPECT_NEAR(follower.draft[1], u * 100.0 * std::cos(angle), 1e-3);
}

TEST_F(DraftingTest, CourseWrapAndTiesPickTheLaterLeader) {
    FakeCar first;
    FakeCar second;
    FakeCar follower;
    // Two leaders side by side at the start of a 1320 ft loop; the follower near its end.
    place(first, -0.5f, 10.0f, 80.0f);
    place(second, -0.5f, 10.0f, 120.0f);
    place(follower, -0.5f, -20.0f, 80.0f);
    follower.distance = 1300.0f;  // 30 ft behind through the wrap
    traffic.cars = {&first, &second, &follower};
    DraftingCoordinator coordinator(true);
    coordinator.update();
    EXPECT_GT(follower.draft[1], 0.0f);
    const double u = 1.0 - std::sqrt(0.65 + 0.1 * 0.5);
    EXPECT_NEAR(follower.draft[1], u * 120.0, 1e-4) << "equal factors: the later leader wins";
}

TEST_F(DraftingTest, DisabledOrTracklessCoordinatorHandsOutNothing) {
    FakeCar leader;
    FakeCar follower;
    place(leader, 0.0f, 500.0f, 100.0f);
    place(follower, 0.0f, 470.0f, 100.0f);
    traffic.cars = {&leader, &follower};
    DraftingCoordinator disabled(false);
    disabled.update();
    EXPECT_EQ(follower.draftUpdates, 0);
    traffic.hasCourse = false;
    DraftingCoordinator enabled(true);
    enabled.update();
    EXPECT_EQ(follower.draftUpdates, 0);
    VykDynamics::DraftingTraffic::install(nullptr);
    try {
        enabled.update();
        FAIL() << "no advisor";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "ProximityAdvisor::getSingletonPtr: ProximityAdvisor singleton does not exist!");
    }
}

TEST_F(DraftingTest, CopyingTheCoordinatorIsRefused) {
    DraftingCoordinator coordinator(true);
    try {
        DraftingCoordinator copy(coordinator);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "DraftingCoordinator::copy ctor: Unexpected use of copy ctor");
    }
    DraftingCoordinator other(false);
    try {
        other = coordinator;
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "DraftingCoordinator::operator=: Unexpected use of operator=");
    }
}
