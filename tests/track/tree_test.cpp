#include "track/tree.h"

#include "core/events/vornx_message_router.h"
#include "core/time/timer_tree_fixture.h"
#include "support/error_text.h"
#include "track/tree_host.h"
#include "tree_fixture.h"

#include <cmath>
#include <string>
#include <vector>

using VykVORNX::Tree;
using VykVORNX::VORNXMessage;
using TrackTest::FakeTreeHost;
using TrackTest::Recorder;

namespace {

class TreeTest : public TimerTreeTest {
protected:
    void SetUp() override {
        TimerTreeTest::SetUp();
        raceClock = VykTime::TimerFactory::createClock(master.get());
        master->start();
        raceClock->start();
        host.clock = raceClock;
        router = VykVORNX::VORNXMessageRouter::getSingletonPtr();
        router->subscribe(&recorder, VORNXMessage::kRace, Tree::kTreeLamps | Tree::kLaneResult);
        tree = std::make_unique<Tree>(host);
    }
    void TearDown() override {
        tree.reset();
        router->unsubscribe(&recorder);
        TimerTreeTest::TearDown();
    }
    void beam(std::uint16_t code, int lane, bool broken, float time) {
        VORNXMessage message;
        message.category = VORNXMessage::kRace;
        message.type = Tree::kLineCrossing;
        message.code = code;
        message.lane = lane;
        message.value1 = broken ? 0 : 1;
        message.time = time;
        router->postMessage(message, 1);
    }
    void laneResult(std::uint16_t code, int lane) {
        VORNXMessage message;
        message.category = VORNXMessage::kRace;
        message.type = Tree::kLaneResult;
        message.code = code;
        message.lane = lane;
        router->postMessage(message, 1);
    }
    float now() const { return raceClock->getElapsed(); }
    // Ticks every 1/100 s up to the time.
    void runTo(float time) {
        while (now() + 0.01f < time) {
            master->advance(0.01f);
            tree->tick();
        }
        tickAt(time);
    }
    // Advances the race clock to the time and ticks the tree.
    void tickAt(float time) {
        master->advance(time - now());
        tree->tick();
    }
    // Armed, both lanes pre-staged and staged at 10.0 s.
    void stageBoth() {
        tree->arm();
        master->advance(10.0f);
        for (int lane : {0, 1}) {
            beam(Tree::kPrestageBeam, lane, true, 10.0f);
            beam(Tree::kStageBeam, lane, true, 10.0f);
        }
        recorder.messages.clear();
    }
    std::string states() const {
        std::string s;
        for (int lane : {0, 1})
            s += std::to_string(tree->column(lane).getState());
        return s;
    }

    VykTime::Clock* raceClock = nullptr;
    VykVORNX::VORNXMessageRouter* router = nullptr;
    FakeTreeHost host;
    Recorder recorder;
    std::unique_ptr<Tree> tree;
};

} // namespace

TEST_F(TreeTest, StagedDwellMustBeExceededThenAmbersAfterTheDelayAndGreenAfterFourTenths) {
    stageBoth();
    const struct {
        float time;
        const char* states;  // lane 0, lane 1
    } rows[] = {{10.79f, "11"}, {10.80f, "11"}, {10.81f, "22"}, {11.80f, "22"}, {11.82f, "33"},
                {12.21f, "33"}, {12.23f, "44"}};
    for (const auto& row : rows) {
        tickAt(row.time);
        EXPECT_EQ(states(), row.states) << row.time;
    }
    EXPECT_EQ(tree->phase, 2);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"lamp 2 lane 0 1", "lamp 2 lane 1 1", "lamp 2 lane 0 0",
                                                          "lamp 6 lane 0 1", "lamp 2 lane 1 0", "lamp 6 lane 1 1"}));
    const float amberAt = tree->column(0).amberAt;
    EXPECT_NEAR(amberAt, 11.82f, 1e-4f);
    EXPECT_EQ(VORNXMessage::wordToFloat(recorder.messages[0].value1), amberAt);
    EXPECT_TRUE(tree->areActiveLanesGreen());
    EXPECT_NE(host.log.find("...Stage Light turned ON Right Lane at 10 sec.\n"), std::string::npos);
}

TEST_F(TreeTest, UnstagedHumanLaneFoulsAndAnAiLaneStillStarts) {
    tree->arm();
    tree->column(0).humanLane = true;
    tree->start(true);
    EXPECT_EQ(states(), "52");
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"lamp 7 lane 0 1"}));
    tree->start(false);  // nothing
    EXPECT_EQ(states(), "52");
}

TEST_F(TreeTest, LeavingTheStageBeamEarlyPostsTheLaneResult) {
    const struct {
        float leaveAt;
        const char* results;
    } rows[] = {{11.0f, "result 0 lane 0"},   // during the delay: out of the run
                {12.0f, "result 1 lane 0"},   // ambers lit, before amberAt + 0.4: foul start
                {12.5f, ""}};                 // after the green is due: a clean launch
    for (const auto& row : rows) {
        tree = std::make_unique<Tree>(host);
        raceClock->stop();
        raceClock->reset();
        raceClock->start();
        stageBoth();
        tickAt(10.81f);
        runTo(row.leaveAt);
        recorder.messages.clear();
        beam(Tree::kStageBeam, 0, false, row.leaveAt);
        std::string results;
        for (const std::string& text : recorder.texts())
            if (text.rfind("result", 0) == 0)
                results += text;
        EXPECT_EQ(results, row.results) << row.leaveAt;
        EXPECT_EQ(tree->isRedLit(0), !std::string(row.results).empty()) << row.leaveAt;
    }
}

TEST_F(TreeTest, BackingOutWhilePrestagedAndArmedPostsNothing) {
    tree->arm();
    beam(Tree::kPrestageBeam, 0, true, 1.0f);
    beam(Tree::kStageBeam, 0, true, 2.0f);
    recorder.messages.clear();
    beam(Tree::kStageBeam, 0, false, 3.0f);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"lamp 1 lane 0 0"}));
    EXPECT_TRUE(tree->isArmed(0));
    // Out of the pre-stage beam too, then leaving the stage beam again: out of the run.
    beam(Tree::kPrestageBeam, 0, false, 3.5f);
    beam(Tree::kStageBeam, 0, true, 4.0f);
    beam(Tree::kStageBeam, 0, false, 4.5f);
    EXPECT_TRUE(tree->isRedLit(0));
}

TEST_F(TreeTest, RolledStartTurnsTheHumanLaneRed) {
    host.humanLane = 1;
    host.humanPastLine = true;
    stageBoth();
    tickAt(10.81f);
    EXPECT_TRUE(tree->column(1).humanLane);
    EXPECT_EQ(states(), "25");
    EXPECT_EQ(recorder.texts().front(), "lamp 7 lane 1 1");
}

TEST_F(TreeTest, FoulFromEveryStateGoesRedAndResetStopsTheTimer) {
    tree->arm();
    tree->start(true);
    EXPECT_EQ(states(), "22");
    tree->column(0).raise(Tree::FOUL);
    EXPECT_TRUE(tree->isRedLit(0));
    tree->reset();
    EXPECT_EQ(states(), "00");
    EXPECT_EQ(tree->phase, 0);
    // The stopped timer never lights lane 0's ambers.
    master->advance(5.0f);
    tree->tick();
    EXPECT_EQ(states(), "00");
    for (Tree::LaneState from : {Tree::OFF, Tree::ARMED, Tree::GREEN, Tree::RED}) {
        tree->reset();
        if (from != Tree::OFF)
            tree->arm();
        tree->column(1).raise(Tree::FOUL);
        EXPECT_TRUE(tree->isRedLit(1)) << from;
    }
}

// A tow vehicle's beam (lane 2) used to index past the two columns.
TEST_F(TreeTest, LineCrossingCodesFourFiveIndexAColumnByAnUncheckedLane) {
    tree->arm();
    beam(Tree::kPrestageBeam, 2, true, 1.0f);
    beam(Tree::kStageBeam, 2, true, 1.0f);
    beam(Tree::kStageBeam, -1, false, 1.0f);
    laneResult(Tree::kResultOut, 2);
    EXPECT_TRUE(recorder.texts().size() == 1u);  // only the lane result itself
    EXPECT_EQ(states(), "11");
    EXPECT_TRUE(tree->leftLaneInUse && tree->rightLaneInUse);
    tree->setLaneDelay(2, 3.0f);
    tree->startLane(5);
    tree->disqualifyLane(-1);
    EXPECT_EQ(states(), "11");
}

TEST_F(TreeTest, LeavingTheStripTakesBothLanesOutUntilACarEnters) {
    VORNXMessage left;
    left.category = VORNXMessage::kRace;
    left.type = Tree::kLineCrossing;
    left.code = Tree::kLeftStrip;
    left.value0 = 2;  // a car of no lane
    router->postMessage(left, 1);
    stageBoth();
    tickAt(10.9f);
    EXPECT_EQ(states(), "11");
    VORNXMessage entered = left;
    entered.code = Tree::kEnteredStrip;
    entered.value0 = 1;
    router->postMessage(entered, 1);
    tickAt(11.0f);
    EXPECT_EQ(states(), "22") << "the one lane in use starts the tree";
}

// A lane out of the run never holds the other: a car leaving the strip takes only its own lane out
// of use, and a lane lit red is not waited for even once its car is back on the strip. (A
// disqualified car driven off down the strip took both lanes out, and one that came back onto
// the strip put its red lane back in use: either way the car standing staged in the other lane
// never got its start.)
TEST_F(TreeTest, ALaneOutOfTheRunNeverHoldsTheStartOfTheOther) {
    const struct {
        const char* what;
        bool leftStrip, disqualified, backOnStrip;
    } cases[] = {{"the left car left the strip", true, false, false},
                 {"the left lane disqualified", false, true, false},
                 {"the left lane disqualified, its car back on the strip", false, true, true},
                 {"disqualified and then off the strip", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tree = std::make_unique<Tree>(host);
        VORNXMessage strip;
        strip.category = VORNXMessage::kRace;
        strip.type = Tree::kLineCrossing;
        strip.value0 = 0;  // the left car
        if (c.disqualified)
            laneResult(Tree::kResultOut, 0);
        if (c.leftStrip) {
            strip.code = Tree::kLeftStrip;
            router->postMessage(strip, 1);
        }
        if (c.backOnStrip) {
            strip.code = Tree::kEnteredStrip;
            router->postMessage(strip, 1);
        }
        EXPECT_TRUE(tree->rightLaneInUse);
        tree->arm();
        const float staged = now() + 1.0f;
        master->advance(1.0f);
        beam(Tree::kPrestageBeam, 1, true, staged);
        beam(Tree::kStageBeam, 1, true, staged);
        tickAt(staged + 0.5f);
        EXPECT_TRUE(tree->isArmed(1)) << "the dwell is not over";
        tickAt(staged + 0.9f);
        EXPECT_TRUE(tree->isDelayRunning(1)) << "the staged lane is started alone";
        EXPECT_EQ(tree->isRedLit(0), c.disqualified);
    }
}

TEST_F(TreeTest, LateFoulStartInAnEliminationRaceLightsNoRed) {
    host.elimination = true;
    tree->arm();
    laneResult(Tree::kResultOut, 1);  // the opponent is out
    laneResult(Tree::kResultFoulStart, 0);
    EXPECT_FALSE(tree->isRedLit(0));
    host.elimination = false;
    laneResult(Tree::kResultFoulStart, 0);
    EXPECT_TRUE(tree->isRedLit(0));
}

// A consumer that answers a lamp by raising an event on the same column used to hit the state
// machine's recursive-event error.
TEST_F(TreeTest, SynchronousConsumersRaisingEventsOnAColumnInsideTheTreesOwnPost) {
    recorder.onMessage = [&](const VORNXMessage& message) {
        if (message.type == Tree::kTreeLamps && message.code == Tree::kLampGreen && message.lane == 0)
            tree->disqualifyLane(0);
    };
    tree->setLaneDelay(0, 0.0f);  // a delay of 0 is legal
    tree->arm();
    tree->startLane(0);
    master->advance(0.01f);
    EXPECT_TRUE(tree->isAmberLit(0));
    master->advance(0.5f);
    EXPECT_NO_THROW(tree->tick());
    EXPECT_TRUE(tree->isRedLit(0));
}

// A start from the arena handled after its moment (a late packet, a busy machine) gave the lane
// a negative delay, which the timer refused with an error that ended the game. A delay already
// past, or no number, lights the ambers at the next tick; one far off is cut to the longest tree
// delay, so the lane never waits at the line for good. The ambers light the delay after the start.
TEST_F(TreeTest, ALaneDelayPastFarOffOrNoNumberStartsTheLaneInTime) {
    const struct {
        float seconds;
        float delay;
    } rows[] = {{1.5f, 1.5f},       {0.0f, 0.0f},        {-0.5f, 0.0f},   {-1e30f, 0.0f}, {NAN, 0.0f},
                {-INFINITY, 0.0f},  {INFINITY, 0.0f},    {3600.0f, Tree::kMaxRemoteDelay}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        tree->reset();
        tree->setLaneDelay(1, row.seconds);
        EXPECT_FLOAT_EQ(tree->column(1).delay, row.delay);
        tree->arm();
        const float start = now();
        EXPECT_NO_THROW(tree->startLane(1));
        EXPECT_TRUE(tree->isDelayRunning(1));
        if (row.delay > 0.05f) {
            runTo(start + row.delay - 0.05f);
            EXPECT_TRUE(tree->isDelayRunning(1)) << "ambers before the delay ran out";
        }
        runTo(start + row.delay + 0.02f);
        ASSERT_TRUE(tree->isAmberLit(1)) << states();
        EXPECT_NEAR(tree->column(1).amberAt, start + row.delay, 0.015f);
    }
    // Nor does a delay written straight into the column stop the game.
    for (const float bad : {-2.0f, NAN}) {
        tree->reset();
        tree->column(0).delay = bad;
        tree->arm();
        EXPECT_NO_THROW(tree->startLane(0));
        tickAt(now() + 0.01f);
        EXPECT_TRUE(tree->isAmberLit(0)) << states();
    }
}

TEST_F(TreeTest, MultiplayerWaitsForTheHumanLaneAndSendsNotices) {
    host.multiplayer = true;
    host.humanLane = 0;
    tree->arm();
    master->advance(10.0f);
    beam(Tree::kPrestageBeam, 0, true, 10.0f);
    beam(Tree::kStageBeam, 0, true, 10.0f);
    EXPECT_EQ(host.prestagedNotices, std::vector<float>{10.0f});
    tickAt(10.9f);
    EXPECT_EQ(host.stagedNotices.size(), 1u);
    EXPECT_EQ(states(), "11") << "the start comes from the network";
    EXPECT_EQ(tree->phase, 2);
}

TEST_F(TreeTest, SwapLanesExchangesColumnsAndFlags) {
    tree->arm();
    tree->column(0).humanLane = true;
    tree->leftLaneInUse = false;
    tree->swapLanes();
    EXPECT_TRUE(tree->column(1).humanLane);
    EXPECT_EQ(tree->column(1).lane, 1);
    EXPECT_EQ(tree->column(0).lane, 0);
    EXPECT_FALSE(tree->rightLaneInUse);
    EXPECT_TRUE(tree->leftLaneInUse);
}
