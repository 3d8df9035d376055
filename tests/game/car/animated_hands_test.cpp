// The driver's hands on the sample cars' scenes (written by the scene builder into the run
// folder): the steering input poses the arms and the wheel, the brake makes the right arm grab,
// pull and release, and the one-shots run once to their end. The sample sequences loop over
// their keys: steering turns an arm from -0.6 rad at 0 s through 0 at 0.5 s to 0.6 rad at 1 s,
// the brake grab lasts 0.5 s, the pull 0.5 s, the release 0.3 s and the shift 0.4 s.
#include "game/car/animated_hands.h"

#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/sample_race_car.h"
#include "graphics/qm_resources.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace VykVORNX;

namespace {

constexpr float kTick = 1.0f / 60.0f;
const char* const kCockpit = "cars\\ProStockCar\\steering.qmf";
const char* const kExternal = "cars\\ProStockCar\\steering_external.qmf";

struct HandsFixture : ::testing::Test {
    HandsFixture() {
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(std::string(VYK_RUN_DIR) + "/Data");
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykQm::QmfResource::load, "qmf");
    }
    // Runs the hands' update for `seconds` of ticks from `time`; the time reached.
    float run(AnimatedHands& hands, float time, float seconds) {
        for (float t = 0.0f; t < seconds; t += kTick) {
            time += kTick;
            hands.UpdateDown(time, true);
        }
        return time;
    }
    // The signed turn (rad) of a node about x, from its local rotation.
    static float turn(QmAVObject* node) {
        const QmMatrix3x3& r = node->GetRotate();
        return std::atan2(r(2, 1), r(1, 1));
    }
    RaceCarTest::SampleRaceCar made;  // the file and resource subsystems the loads go through
};

using AnimatedHandsTest = HandsFixture;

TEST_F(AnimatedHandsTest, CockpitModelLoadsBothArmsTheWheelAndEverySequence) {
    QmRef<AnimatedHands> hands = new AnimatedHands(kCockpit, false);
    ASSERT_NE(hands->FindObjectByName("lArm"), nullptr);
    ASSERT_NE(hands->FindObjectByName("rArm"), nullptr);
    ASSERT_NE(hands->FindObjectByName("Wheel"), nullptr);
    EXPECT_NEAR(hands->getSteeringLength(), 1.0f, 1e-5f);
    EXPECT_NEAR(hands->getBrakePullLength(), 0.5f, 1e-5f);
    for (int slot : {0, 4, 5, 6, 7})
        EXPECT_TRUE(hands->hasLeftSequence(slot)) << slot;
    for (int slot : {1, 2, 3})
        EXPECT_FALSE(hands->hasLeftSequence(slot)) << slot;
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_TRUE(hands->hasRightSequence(slot)) << slot;
    EXPECT_FALSE(hands->hasRightSequence(8));
    EXPECT_EQ(hands->getLeftSlot(), AnimatedHands::kSteeringSlot);
    EXPECT_EQ(hands->getRightSlot(), AnimatedHands::kSteeringSlot);
}

// Key times are kept 0.00001 inside the sequence; the arms and the wheel show the turn of the
// sequence at that key time.
TEST_F(AnimatedHandsTest, SteeringPosesArmsAndWheelAtItsKeyTime) {
    QmRef<AnimatedHands> hands = new AnimatedHands(kCockpit, false);
    const struct {
        float steering, keyTime, angle;
    } kCases[] = {{-1.0f, 0.00001f, -0.6f}, {0.0f, 0.5f, 0.0f}, {0.5f, 0.75f, 0.3f}, {1.0f, 0.99999f, 0.6f}};
    for (const auto& c : kCases) {
        hands->setSteering(c.steering);
        EXPECT_NEAR(hands->steeringKeyTime(), c.keyTime, 1e-6f) << c.steering;
        hands->UpdateDown(3.0f, true);  // posing does not depend on the update time
        EXPECT_NEAR(turn(hands->FindObjectByName("lArm")), c.angle, 1e-3f) << c.steering;
        EXPECT_NEAR(turn(hands->FindObjectByName("rArm")), c.angle, 1e-3f) << c.steering;
        EXPECT_NEAR(turn(hands->FindObjectByName("Wheel")), c.angle, 1e-3f) << c.steering;
    }
}

// Brake applied: the grab plays to its end (0.5 s), then the pull is held at brake x 0.5 s;
// released: the release plays (0.3 s), then the arm steers again.
TEST_F(AnimatedHandsTest, BrakeGrabsPullsAndReleasesThenSteersAgain) {
    QmRef<AnimatedHands> hands = new AnimatedHands(kCockpit, false);
    float time = run(*hands, 0.0f, 0.1f);
    hands->setBrake(1.0f);
    time = run(*hands, time, kTick);
    EXPECT_EQ(hands->getRightSlot(), AnimatedHands::kBrakeGrabSlot);
    time = run(*hands, time, 0.4f);
    EXPECT_EQ(hands->getRightSlot(), AnimatedHands::kBrakeGrabSlot) << "the grab lasts 0.5 s";
    time = run(*hands, time, 0.2f);
    EXPECT_EQ(hands->getRightSlot(), AnimatedHands::kBrakePullSlot);
    hands->setBrake(0.5f);
    time = run(*hands, time, kTick);
    EXPECT_NEAR(turn(hands->FindObjectByName("rArm")), -0.35f, 1e-3f) << "half the pull's -0.7 rad";
    EXPECT_EQ(hands->getLeftSlot(), AnimatedHands::kSteeringSlot);

    hands->setBrake(0.0f);
    time = run(*hands, time, kTick);
    EXPECT_EQ(hands->getRightSlot(), AnimatedHands::kBrakeReleaseSlot);
    time = run(*hands, time, 0.2f);
    EXPECT_EQ(hands->getRightSlot(), AnimatedHands::kBrakeReleaseSlot);
    run(*hands, time, 0.2f);
    EXPECT_EQ(hands->getRightSlot(), AnimatedHands::kSteeringSlot);
}

// A held shift control plays the shift once to its end (0.4 s) before it can start again; it
// plays on the left arm, and not while the right arm works the brake.
TEST_F(AnimatedHandsTest, HeldShiftRestartsOnlyAfterItEndsAndWaitsForTheBrakeArm) {
    QmRef<AnimatedHands> hands = new AnimatedHands(kCockpit, false);
    float time = run(*hands, 0.0f, 0.1f);
    int starts = 0;
    int last = hands->getLeftSlot();
    for (int i = 0; i < 60; ++i) {  // one second held
        hands->playShift();
        time = run(*hands, time, kTick);
        if (hands->getLeftSlot() == AnimatedHands::kShiftSlot && last != AnimatedHands::kShiftSlot)
            ++starts;
        last = hands->getLeftSlot();
    }
    // It ends on the first tick past 0.4 s (the 25th), steers for that tick and starts again on
    // the next: starts on ticks 1, 27 and 53. Restarting on every tick, or never, fails this.
    EXPECT_EQ(starts, 3);

    time = run(*hands, time, 0.5f);
    ASSERT_EQ(hands->getLeftSlot(), AnimatedHands::kSteeringSlot);
    hands->setBrake(1.0f);
    time = run(*hands, time, kTick);
    hands->playShift();
    run(*hands, time, kTick);
    EXPECT_EQ(hands->getLeftSlot(), AnimatedHands::kSteeringSlot) << "no shift while the right arm brakes";
    hands->playChute();
    EXPECT_EQ(hands->getLeftSlot(), AnimatedHands::kSteeringSlot) << "nor the chute";
}

// The external driver steers its one arm and nothing else.
TEST_F(AnimatedHandsTest, ExternalDriverOnlySteers) {
    QmRef<AnimatedHands> hands = new AnimatedHands(kExternal, true);
    QmAVObject* arm = hands->FindObjectByName("railDriver");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(hands->FindObjectByName("Wheel"), nullptr);
    EXPECT_NEAR(hands->getBrakePullLength(), 0.0f, 0.0f);
    hands->setSteering(1.0f);
    hands->setBrake(1.0f);
    hands->playChute();
    hands->playShift();
    run(*hands, 0.0f, 0.5f);
    EXPECT_EQ(hands->getLeftSlot(), AnimatedHands::kSteeringSlot);
    EXPECT_EQ(hands->getRightSlot(), -1);
    EXPECT_NEAR(turn(arm), 0.6f, 1e-3f);
}

// A model that is not there leaves a node without children whose update does nothing.
TEST_F(AnimatedHandsTest, MissingModelLeavesAStillEmptyNode) {
    QmRef<AnimatedHands> hands = new AnimatedHands("cars\\Nothing\\steering.qmf", false);
    EXPECT_EQ(hands->GetArrayCount(), 0u);
    hands->setBrake(1.0f);
    hands->playShift();
    run(*hands, 0.0f, 0.2f);
    EXPECT_EQ(hands->getLeftSlot(), -1);
    EXPECT_EQ(hands->getRightSlot(), -1);
    EXPECT_NEAR(hands->steeringKeyTime(), -0.00001f, 1e-9f) << "an empty steering slot";
}

// The race car hangs the cockpit hands in "CockpitRoot" and the external driver on its
// external steering node, both from the driver model's folder.
TEST_F(AnimatedHandsTest, RaceCarCarriesBothHands) {
    made.car->loadCarModel();
    QmNode* cockpit = made.car->getCockpitNode();
    ASSERT_NE(cockpit, nullptr);
    EXPECT_NE(cockpit->FindObjectByName("lArm"), nullptr);
    EXPECT_NE(cockpit->FindObjectByName("Wheel"), nullptr);
    EXPECT_EQ(cockpit->FindObjectByName("railDriver"), nullptr);
}

} // namespace
