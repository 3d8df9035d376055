// The race marshal's lane rules: the lanes' progress through burnout and staging to racing, the
// disqualifications with their reasons and messages, the time-out, fouls and the winner.
#include "game/race/race_marshall.h"

#include "game/race/competitor.h"
#include "race_fixture.h"
#include "track/tree.h"
#include "track/tree_host.h"

#include <gtest/gtest.h>

#include <memory>

using VykVORNX::Competitor;
using VykVORNX::RaceMarshall;
using Lane = VykVORNX::RaceMarshall::Lane;

namespace RaceTest {

class MarshallTest : public RaceControlTest {
protected:
    void SetUp() override {
        RaceControlTest::SetUp();
        host.clock = raceClock;
    }
    void TearDown() override {
        marshal.reset();
        left.reset();
        right.reset();
        RaceControlTest::TearDown();
    }
    // A marshal of start mode `mode` with competitors in the lanes asked for, begun; the right
    // one a computer, or a network opponent's (on line).
    void start(int mode, bool withLeft = true, bool withRight = true, bool rightOnNetwork = false) {
        marshal.reset();
        if (withLeft) {
            left.reset();
            left = std::make_unique<Competitor>(1, nullptr, "Ada Wren", "", 1, true, true, std::nullopt);
        }
        if (withRight) {
            right.reset();
            right = std::make_unique<Competitor>(1, nullptr, "Bo Lark", rightOnNetwork ? "network car" : "", 2, !rightOnNetwork,
                                                 !rightOnNetwork, std::nullopt);
        }
        marshal = std::make_unique<RaceMarshall>(mode, host);
        marshal->setCompetitor(0, left.get());
        marshal->setCompetitor(1, right.get());
        marshal->begin();
    }
    // The car of competitor lane `who` drives into its burnout, backs out and rolls in to stage.
    void burnoutAndStage(int who, float t) {
        cross(RM::STAGE_BEAM, who, who, RM::BROKEN, t);
        cross(RM::PRE_STAGE_BEAM, who, who, RM::CONNECTED, t + 1.0f, 0, RM::UP_TRACK);
    }
    TestTreeHost host;
    std::unique_ptr<Competitor> left, right;
    std::unique_ptr<RaceMarshall> marshal;
};

TEST_F(MarshallTest, ALaneGoesFromIgnitionThroughBurnoutAndStagingToRacingOnItsFrontTires) {
    start(2);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::IGNITION);
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, 1.0f);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::BURNOUT);
    // A rear tire of a car pointing down track changes nothing.
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, 2.0f, 2, RM::UP_TRACK);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::BURNOUT);
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, 2.0f, 1, RM::UP_TRACK);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::STAGING);
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, 3.0f);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::RACING);
    EXPECT_EQ(marshal->getLaneMachineState(1), Lane::IGNITION);
    EXPECT_TRUE(recorder.results().empty());
}

// A car backs out of its burnout past the beams, rear tires first and front tires last; the
// orientation its crossings report follows its direction of travel from 15 ft/s on. Whatever the
// two edges report, the lane is staging once the front tires have left the pre-stage beam, and the
// tree is armed when both lanes are. (A car that sped up as it backed out, reported pointing down
// track at its rear tires and up track at its front tires, once left its lane in the burnout: the
// tree was never armed, and both cars stood staged with no start until the lane timed out.)
TEST_F(MarshallTest, ACarBackingOutOfItsBurnoutStagesWhateverOrientationItsCrossingsReport) {
    const struct {
        const char* backingOut;
        int rearOrientation, frontOrientation;
    } cases[] = {{"slowly", RM::DOWN_TRACK, RM::DOWN_TRACK},
                 {"fast", RM::UP_TRACK, RM::UP_TRACK},
                 {"speeding up past 15 ft/s", RM::DOWN_TRACK, RM::UP_TRACK},
                 {"slowing down below 15 ft/s", RM::UP_TRACK, RM::DOWN_TRACK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backingOut);
        marshal.reset();
        start(2);
        burnoutAndStage(1, 1.0f);
        cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, 1.0f);
        ASSERT_EQ(marshal->getLaneMachineState(0), Lane::BURNOUT);
        cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, 2.0f, 2, RM::UP_TRACK, c.rearOrientation);  // left rear tire
        cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, 2.4f, 0, RM::UP_TRACK, c.frontOrientation);  // left front tire
        EXPECT_EQ(marshal->getLaneMachineState(0), Lane::STAGING);
        for (int i = 0; i < 4; ++i)
            marshal->update();
        EXPECT_EQ(marshal->getRaceState(), Lane::STAGING);
        EXPECT_TRUE(marshal->getTree()->isArmed(0));
        EXPECT_TRUE(marshal->getTree()->isArmed(1));
        EXPECT_TRUE(recorder.results().empty());
    }
}

TEST_F(MarshallTest, AnEmptyLaneIsDisqualifiedAtTheBeginAndTheRaceFollowsTheOtherLane) {
    start(2, true, false);
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 1"}));
    EXPECT_TRUE(marshal->isDisqualified(1));
    EXPECT_EQ(marshal->getReason(), "");
    burnoutAndStage(0, 1.0f);
    for (int i = 0; i < 4; ++i)
        marshal->update();
    EXPECT_EQ(marshal->getRaceState(), Lane::STAGING);
    EXPECT_TRUE(marshal->getTree()->isArmed(0));
    EXPECT_EQ(marshal->getWinner(), 0);
}

TEST_F(MarshallTest, CrossingTheCentreLineTwicePostsTwoDisqualificationsAndNamesTheLane) {
    start(2);
    cross(RM::CENTER_LINE, 1, 0, RM::BROKEN, 5.0f);
    cross(RM::CENTER_LINE, 1, 0, RM::BROKEN, 5.5f);
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0", "DQ 0"}));
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::DISQUALIFIED);
    EXPECT_EQ(marshal->getReason(), "DQed:Left lane crossed into wrong lane.");
    EXPECT_EQ(VORNXMessage::wordToFloat(recorder.messages[1].value0), 5.0f);  // after the crossing itself
    EXPECT_EQ(marshal->getWinner(), 1);
}

// The centre line is crossed by whatever part of the car reaches it first, whichever way the car
// points: a funny car spun round in its burnout crossed into the computer's lane body first,
// pointing up the strip, was judged by its rear tires alone, never put out, and stood there with
// the computer's car nose to nose with it for minutes.
TEST_F(MarshallTest, ACarCrossingTheCentreLineIsOutWhicheverWayItPoints) {
    for (int orientation : {int(RM::DOWN_TRACK), int(RM::UP_TRACK), int(RM::SIDEWAYS)})
        for (int part : {0, 1, 2, 3, int(RM::BODY)}) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + ", part " + std::to_string(part));
            marshal.reset();
            recorder.messages.clear();
            start(2);
            cross(RM::CENTER_LINE, 1, 0, RM::BROKEN, 5.0f, part, RM::DOWN_TRACK, orientation);
            EXPECT_EQ(marshal->getLaneMachineState(0), Lane::DISQUALIFIED);
            EXPECT_TRUE(marshal->crossedCentreLine(0));
            EXPECT_EQ(recorder.results(), std::vector<std::string>{"DQ 0"});
        }
}

// Only the first car across the centre line is out: the other, struck by it in its own lane and
// shoved across the line (or swerving from it), runs on to the finish and wins, whichever lane
// crossed first. (A dragster steered across at 250 mph struck the computer's car and pushed it
// over the line, and both lanes were disqualified.)
TEST_F(MarshallTest, OnlyTheFirstCarAcrossTheCentreLineIsOut) {
    for (int first : {0, 1}) {
        SCOPED_TRACE("lane " + std::to_string(first) + " across first");
        recorder.messages.clear();
        start(2);
        const int second = 1 - first;
        for (int lane : {0, 1}) {
            burnoutAndStage(lane, 1.0f);
            cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, 3.0f);
        }
        cross(RM::CENTER_LINE, second, first, RM::BROKEN, 6.0f);
        cross(RM::CENTER_LINE, first, second, RM::BROKEN, 7.5f, RM::BODY, RM::DOWN_TRACK, RM::SIDEWAYS);
        cross(RM::LINE_1320FT, second, second, RM::BROKEN, 9.0f);
        marshal->update();
        EXPECT_EQ(recorder.results(), std::vector<std::string>{"DQ " + std::to_string(first)});
        EXPECT_TRUE(marshal->crossedCentreLine(first));
        EXPECT_FALSE(marshal->crossedCentreLine(second));
        EXPECT_NE(marshal->getLaneMachineState(second), Lane::DISQUALIFIED);
        EXPECT_TRUE(marshal->hasFinished(second));
        EXPECT_EQ(marshal->getWinner(), second);
    }
}

// A car found over the centre in the other lane's side where the line runs, never having broken
// it (it went across behind the line's start), is judged as one that crossed it: out, with the
// crossing's reason; but not when the other lane's car had crossed into its lane first.
TEST_F(MarshallTest, ACarFoundInTheOtherLaneIsJudgedAsACarThatCrossedTheLine) {
    start(2);
    marshal->carFoundInTheOtherLane(1);
    EXPECT_EQ(recorder.results(), std::vector<std::string>{"DQ 1"});
    EXPECT_EQ(marshal->getLaneMachineState(1), Lane::DISQUALIFIED);
    EXPECT_TRUE(marshal->crossedCentreLine(1));
    EXPECT_EQ(marshal->getReason(), "DQed:Right lane crossed into wrong lane.");

    marshal.reset();
    recorder.messages.clear();
    start(2);
    cross(RM::CENTER_LINE, 1, 0, RM::BROKEN, 5.0f);
    marshal->carFoundInTheOtherLane(1);
    EXPECT_EQ(recorder.results(), std::vector<std::string>{"DQ 0"});
    EXPECT_FALSE(marshal->crossedCentreLine(1));
    EXPECT_NE(marshal->getLaneMachineState(1), Lane::DISQUALIFIED);
}

// A lane whose car left the strip on its run (over a wall, across the infield) never finishes
// it: the finish line its car flies through neither ends its run nor wins the race.
TEST_F(MarshallTest, ACarOffTheStripNeverFinishes) {
    start(0);
    marshal->carLeftTheStrip(0);
    EXPECT_TRUE(marshal->hasLeftTheStrip(0));
    EXPECT_FALSE(marshal->hasLeftTheStrip(1));
    cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 6.0f);
    cross(RM::LINE_1320FT, 1, 1, RM::BROKEN, 6.5f);
    EXPECT_FALSE(marshal->hasFinished(0));
    EXPECT_TRUE(marshal->hasFinished(1));
    EXPECT_EQ(marshal->getWinner(), 1);
    marshal->swapLanes();  // the mark goes with its lane
    EXPECT_TRUE(marshal->hasLeftTheStrip(1));
    EXPECT_FALSE(marshal->hasLeftTheStrip(0));
}

// A tow vehicle (competitor lane 2) crossing the centre line or a finish line used to be judged
// as the right lane's car and disqualified the right lane.
TEST_F(MarshallTest, CrossingsOfACarWithoutACompetitorLaneJudgeNoLane) {
    start(2);
    cross(RM::CENTER_LINE, 0, RM::NO_LANE, RM::BROKEN, 5.0f);
    cross(RM::LINE_1320FT, 1, RM::NO_LANE, RM::BROKEN, 6.0f);
    cross(RM::STAGE_BEAM, 1, RM::NO_LANE, RM::BROKEN, 7.0f);
    marshal->update();
    EXPECT_TRUE(recorder.results().empty());
    EXPECT_EQ(marshal->getLaneMachineState(1), Lane::IGNITION);
    EXPECT_EQ(marshal->getWinner(), RaceMarshall::kNoWinner);
}

TEST_F(MarshallTest, FinishingWhileStillStagingDisqualifiesAtOnceAndPostsOnTheNextUpdate) {
    start(2);
    burnoutAndStage(0, 1.0f);
    cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 9.0f);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::DISQUALIFIED);
    EXPECT_TRUE(recorder.results().empty());
    marshal->update();
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0"}));
    EXPECT_EQ(marshal->getWinner(), 1);  // first across, but disqualified
}

// A car whose lane has not started properly is out once it runs past the 330-ft line; a burnout
// that rolls past the 60-ft line is not, nor is a lane on its run.
TEST_F(MarshallTest, RunningPast330FeetWithoutRacingDisqualifiesTheLane) {
    start(2);
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, 1.0f);  // the left car into its burnout
    cross(RM::LINE_60FT, 0, 0, RM::BROKEN, 3.0f, RM::BODY);
    burnoutAndStage(1, 1.0f);
    cross(RM::STAGE_BEAM, 1, 1, RM::BROKEN, 4.0f);  // the right car staged: racing
    cross(RM::LINE_330FT, 1, 1, RM::BROKEN, 9.0f, RM::BODY);
    marshal->update();
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::BURNOUT);
    EXPECT_EQ(marshal->getLaneMachineState(1), Lane::RACING);
    cross(RM::LINE_330FT, 0, 0, RM::BROKEN, 10.0f, RM::BODY);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::DISQUALIFIED);
    marshal->update();
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0"}));
    EXPECT_EQ(marshal->getWinner(), 1);
}

TEST_F(MarshallTest, BackingOverTheFinishLineDisqualifiesTheLaneOfTheLine) {
    start(2);
    cross(RM::LINE_1320FT, 1, 1, RM::CONNECTED, 20.0f, 2, RM::UP_TRACK, RM::UP_TRACK);
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 1"}));
    EXPECT_EQ(marshal->getReason(), "DQed:Right lane crossed finish line.");
}

TEST_F(MarshallTest, ALaneLeftBehindForSixtySecondsTimesOut) {
    start(2);
    burnoutAndStage(1, 1.0f);
    run(59.0f, [&] { marshal->update(); });
    EXPECT_TRUE(recorder.results().empty());
    run(2.0f, [&] { marshal->update(); });
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0"}));
    EXPECT_EQ(marshal->getReason(), "DQed:Left lane timed out.");
}

// On line the opponent's car breaks none of this game's beams: its lane stands at ignition here
// whatever its own game has it do, and its own game judges it. A player who took a minute from
// the burnout to the green had the opponent's lane timed out, and won unraced; off line the same
// lane behind is timed out as ever.
TEST_F(MarshallTest, ANetworkOpponentsLaneIsNeverTimedOutHere) {
    for (const bool network : {true, false}) {
        SCOPED_TRACE(network ? "the right lane a network opponent's" : "the right lane a computer's");
        recorder.messages.clear();
        start(2, true, true, network);
        burnoutAndStage(0, now() + 1.0f);
        cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now() + 2.5f);
        run(120.0f, [&] { marshal->update(); });
        EXPECT_EQ(marshal->isDisqualified(1), !network);
        EXPECT_EQ(recorder.results(), network ? std::vector<std::string>{} : std::vector<std::string>{"DQ 1"});
        EXPECT_FALSE(marshal->isDisqualified(0));
    }
}

// The lane behind changes without the lanes ever standing level: the right pre-staged beside the
// staged left keeps the left waiting for 50 s, then the left backs out of both beams and keeps
// the right waiting. The left's count starts then, and it has the whole time-out; it does not
// take over the 50 s the right had run up.
TEST_F(MarshallTest, ALaneThatFallsBehindTheOtherStartsItsOwnCount) {
    start(2);
    for (int lane = 0; lane < 2; ++lane) {
        burnoutAndStage(lane, now());
        cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK);  // backed out of it
    }
    run(1.0f, [&] { marshal->update(); });
    ASSERT_EQ(marshal->getRaceState(), Lane::STAGING);
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::BROKEN, now());
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
    cross(RM::PRE_STAGE_BEAM, 1, 1, RM::BROKEN, now());
    run(50.0f, [&] { marshal->update(); });
    ASSERT_TRUE(recorder.results().empty());
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now(), 0, RM::UP_TRACK);  // backs out of both beams
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, now(), 0, RM::UP_TRACK);
    run(30.0f, [&] { marshal->update(); });
    EXPECT_TRUE(recorder.results().empty()) << "the left lane kept the other waiting only 30 s";
    run(31.0f, [&] { marshal->update(); });
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0"}));
    EXPECT_EQ(marshal->getReason(), "DQed:Left lane timed out.");
}

// On line each game times out its own player's lane as off line, and the opponent's lane is its
// own game's to time: that lane counts as come to the beams and, from there, as far as its
// relayed lamps show. Counted at ignition, it was always the lane behind, and a player who stood
// in the burnout box for minutes was never timed out (nor the arena told). With the opponent in
// the left lane the player staged beside its dark lamps keeps his count off that lane.
TEST_F(MarshallTest, OnLineEachGameTimesOutItsOwnPlayersLaneAndNeverTheOpponents) {
    enum Local { kInTheBurnout, kPreStaged, kStaged };
    const struct {
        const char* what;
        int opponentLane;
        Local local;
        bool opponentPreStaged, opponentStaged;
        bool localTimedOut;
    } cases[] = {
        {"the player stands in the burnout box", 1, kInTheBurnout, false, false, true},
        {"the player stands in the burnout box, the opponent on the left", 0, kInTheBurnout, false, false, true},
        {"the player pre-staged beside the opponent staged", 1, kPreStaged, true, true, true},
        {"the player staged beside the opponent's dark lamps", 1, kStaged, false, false, false},
        {"the player staged beside the opponent's dark lamps, the opponent on the left", 0, kStaged, false, false, false},
        {"the player pre-staged beside the opponent pre-staged", 0, kPreStaged, true, false, false},
    };
    host.multiplayer = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        marshal.reset();
        recorder.messages.clear();
        const int mine = 1 - c.opponentLane;
        auto player = std::make_unique<Competitor>(1, nullptr, "Ada Wren", "", 1, true, false, std::nullopt);
        auto opponent = std::make_unique<Competitor>(1, nullptr, "Bo Lark", "network car", 2, false, false, std::nullopt);
        marshal = std::make_unique<RaceMarshall>(2, host);
        marshal->setCompetitor(mine, player.get());
        marshal->setCompetitor(c.opponentLane, opponent.get());
        marshal->begin();
        const float from = now();
        cross(RM::STAGE_BEAM, mine, mine, RM::BROKEN, now());  // through the beams into the burnout
        cross(RM::STAGE_BEAM, mine, mine, RM::CONNECTED, now());
        if (c.local != kInTheBurnout) {
            cross(RM::PRE_STAGE_BEAM, mine, mine, RM::CONNECTED, now(), 0, RM::UP_TRACK);
            cross(RM::PRE_STAGE_BEAM, mine, mine, RM::BROKEN, now());
            if (c.local == kStaged)
                cross(RM::STAGE_BEAM, mine, mine, RM::BROKEN, now());
        }
        if (c.opponentPreStaged)
            lamp(RM::LAMP_PRE_STAGE, c.opponentLane, true, now());
        if (c.opponentStaged)
            lamp(RM::LAMP_STAGE, c.opponentLane, true, now());
        run(from + 59.0f - now(), [&] { marshal->update(); });
        EXPECT_TRUE(recorder.results().empty());
        run(70.0f, [&] { marshal->update(); });
        EXPECT_EQ(marshal->isDisqualified(mine), c.localTimedOut);
        EXPECT_FALSE(marshal->isDisqualified(c.opponentLane)) << "the opponent put out by this game's count";
        if (c.localTimedOut)
            EXPECT_EQ(marshal->getReason(), mine == 0 ? "DQed:Left lane timed out." : "DQed:Right lane timed out.");
        marshal.reset();
    }
    host.multiplayer = false;
}

TEST_F(MarshallTest, TheTimeOutStopsWhenTheLanesCatchUp) {
    start(2);
    burnoutAndStage(1, 1.0f);
    run(30.0f, [&] { marshal->update(); });
    burnoutAndStage(0, now());
    run(45.0f, [&] { marshal->update(); });
    EXPECT_TRUE(recorder.results().empty());
}

// The lane behind is timed from the moment it fell behind or last moved on. A player who backs
// up and rolls in to stage at once leaves the other lane two states behind; that lane reaching
// staging 40 s later starts a new count, so it has the whole time-out to stage and is timed out
// only when it keeps the player waiting that long again. Counted from when the lanes first came
// apart, the computer was timed out 20 s after it reached staging.
TEST_F(MarshallTest, ALaneThatCatchesUpToStagingHasTheWholeTimeOutToStage) {
    start(2);
    burnoutAndStage(1, 1.0f);
    cross(RM::STAGE_BEAM, 1, 1, RM::BROKEN, 2.5f);
    ASSERT_EQ(marshal->getLaneMachineState(1), Lane::RACING);
    run(40.0f, [&] { marshal->update(); });
    burnoutAndStage(0, now());
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());  // backed out: its stage lamp is out
    marshal->update();
    ASSERT_EQ(marshal->getLaneMachineState(0), Lane::STAGING);
    run(58.0f, [&] { marshal->update(); });
    EXPECT_TRUE(recorder.results().empty());
    run(3.0f, [&] { marshal->update(); });
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0"}));
    EXPECT_EQ(marshal->getReason(), "DQed:Left lane timed out.");
}

// When the race ends the run, a lane that is still unjudged is timed out, and only such a lane:
// one that finished, fouled or was disqualified keeps its judgement. (A car that left the strip
// past the line, stood on it or crawled past the run's time ended the race with no mark, its
// slip showing dashes like an unraced lane's.)
TEST_F(MarshallTest, EndingTheRunTimesOutOnlyTheLanesStillUnjudged) {
    enum How { kUnjudged, kFinished, kFouled, kDisqualified };
    const struct {
        const char* what;
        How how;
        bool timedOut;
    } cases[] = {{"unjudged", kUnjudged, true},
                 {"finished", kFinished, false},
                 {"fouled", kFouled, false},
                 {"disqualified", kDisqualified, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        marshal.reset();
        left.reset();
        right.reset();
        start(2);
        burnoutAndStage(0, 1.0f);
        burnoutAndStage(1, 1.0f);
        cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, 3.0f);
        cross(RM::STAGE_BEAM, 1, 1, RM::BROKEN, 3.0f);
        cross(RM::LINE_1320FT, 1, 1, RM::BROKEN, 12.0f);  // the right lane finishes
        if (c.how == kFinished)
            cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 12.5f);
        else if (c.how == kFouled)
            router->postMessage(RM::laneResult(RM::FOUL_START, 0, 4.0f), 1);
        else if (c.how == kDisqualified)
            cross(RM::CENTER_LINE, 1, 0, RM::BROKEN, 6.0f);
        marshal->update();
        recorder.messages.clear();
        EXPECT_TRUE(marshal->hasFinished(1));
        EXPECT_EQ(marshal->hasFinished(0), c.how == kFinished);
        marshal->timeOutUnjudgedLane(1);
        marshal->timeOutUnjudgedLane(0);
        marshal->timeOutUnjudgedLane(0);  // judged once
        EXPECT_EQ(recorder.results(), c.timedOut ? std::vector<std::string>{"DQ 0"} : std::vector<std::string>{});
        if (c.timedOut) {
            EXPECT_EQ(marshal->getReason(), "DQed:Left lane timed out.");
            EXPECT_TRUE(marshal->isDisqualified(0));
            EXPECT_EQ(marshal->getWinner(), 1);
        }
        EXPECT_FALSE(marshal->isDisqualified(1)) << "the finished lane keeps its run";
    }
}

// A lane on its run beside a lane already out (over the centre line, or fouled) is not timed
// out as the race ends its run, however its car's run ended: a car struck in its own lane and
// thrown off the strip by the other did nothing against the rules, and the lane that kept to
// them wins, untimed past where it got. A lane that never had its green is still timed out.
// (A computer struck at speed by a red-lit car that crossed into its lane was timed out for
// it: both lanes disqualified and no winner.)
TEST_F(MarshallTest, ALaneOnItsRunBesideALaneOutIsNotTimedOutWhenTheRunEnds) {
    enum How { kCentreLine, kFouled };
    const struct {
        const char* what;
        How how;
        bool otherHadItsGreen;
        bool timedOut;
    } cases[] = {{"left over the centre line, right on its run", kCentreLine, true, false},
                 {"left fouled, right on its run", kFouled, true, false},
                 {"left over the centre line, right never staged", kCentreLine, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        marshal.reset();
        recorder.messages.clear();
        start(2);
        cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());  // the left car into its burnout
        cross(RM::STAGE_BEAM, 1, 1, RM::BROKEN, now());
        if (c.how == kCentreLine) {
            cross(RM::CENTER_LINE, 1, 0, RM::BROKEN, now());
        } else {
            burnoutAndStage(0, now());
            router->postMessage(RM::laneResult(RM::FOUL_START, 0, now()), 1);
        }
        if (c.otherHadItsGreen) {
            cross(RM::PRE_STAGE_BEAM, 1, 1, RM::CONNECTED, now(), 0, RM::UP_TRACK);
            cross(RM::PRE_STAGE_BEAM, 1, 1, RM::BROKEN, now());
            cross(RM::STAGE_BEAM, 1, 1, RM::BROKEN, now());
        }
        run(3.0f, [&] { marshal->update(); });
        ASSERT_EQ(marshal->getGreenTime(1) >= 0.0f, c.otherHadItsGreen);
        if (c.otherHadItsGreen)
            cross(RM::LINE_330FT, 1, 1, RM::BROKEN, now());  // struck past 330 ft, the run ends there
        recorder.messages.clear();
        marshal->timeOutUnjudgedLane(1);
        EXPECT_EQ(marshal->isDisqualified(1), c.timedOut);
        EXPECT_EQ(recorder.results(), c.timedOut ? std::vector<std::string>{"DQ 1"} : std::vector<std::string>{});
        EXPECT_EQ(marshal->getWinner(), c.how == kCentreLine && c.timedOut ? RaceMarshall::kNoWinner : 1);
    }
}

TEST_F(MarshallTest, StartModeZeroStagesBothLanesAndArmsTheTreeOnTheThirdUpdate) {
    start(0);
    EXPECT_EQ(marshal->getLaneMachineState(0), Lane::STAGING);
    marshal->update();
    marshal->update();
    EXPECT_FALSE(marshal->getTree()->isArmed(0));
    marshal->update();
    EXPECT_EQ(marshal->getRaceState(), Lane::STAGING);
    EXPECT_TRUE(marshal->getTree()->isArmed(0));
    EXPECT_TRUE(marshal->getTree()->isArmed(1));
}

// A disqualified lane never holds the other: whatever state the lane still in the race was in
// when the other went out, and whatever the disqualified car does after (here it drives on and
// leaves the strip), the race state follows that lane, the tree is armed for it and started for
// it alone once it stands staged, and it has its green. (A disqualified car leaving the strip
// took both lanes of the tree out of use: the staged lane never got its start.)
TEST_F(MarshallTest, TheLaneStillInTheRaceIsArmedAndStartedAlone) {
    enum How { kCentreLine, kTimedOut, kFinishedUnstaged, kPast330Unstaged };
    const struct {
        const char* what;
        int out;
        How how;
        int otherAt;  // the other lane's state as the lane goes out
    } cases[] = {{"left over the centre line in its burnout, right still in its burnout", 0, kCentreLine, Lane::BURNOUT},
                 {"left over the centre line in its burnout, right backed out", 0, kCentreLine, Lane::STAGING},
                 {"left timed out in its burnout, right staged", 0, kTimedOut, Lane::RACING},
                 {"left across the finish line from its burnout, right backed out", 0, kFinishedUnstaged, Lane::STAGING},
                 {"right over the centre line in its burnout, left staged", 1, kCentreLine, Lane::RACING},
                 {"right across the finish line from its burnout, left in its burnout", 1, kFinishedUnstaged, Lane::BURNOUT},
                 {"left past 330 ft from its burnout, right backed out", 0, kPast330Unstaged, Lane::STAGING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        marshal.reset();
        recorder.messages.clear();
        start(2);
        const int out = c.out;
        const int other = 1 - out;
        const auto stage = [&](int lane) {
            cross(RM::PRE_STAGE_BEAM, lane, lane, RM::BROKEN, now());
            cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, now());
        };
        const auto backOut = [&](int lane) {
            cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK);
            cross(RM::PRE_STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK);
        };
        cross(RM::STAGE_BEAM, out, out, RM::BROKEN, now());  // into its burnout, never backed out
        cross(RM::STAGE_BEAM, other, other, RM::BROKEN, now());
        if (c.otherAt >= Lane::STAGING)
            backOut(other);
        if (c.otherAt == Lane::RACING)
            stage(other);
        marshal->update();
        ASSERT_EQ(marshal->getLaneMachineState(other), c.otherAt);
        if (c.how == kCentreLine)
            cross(RM::CENTER_LINE, other, out, RM::BROKEN, now());
        else if (c.how == kTimedOut)
            run(61.0f, [&] { marshal->update(); });
        else if (c.how == kPast330Unstaged)
            cross(RM::LINE_330FT, out, out, RM::BROKEN, now(), RM::BODY);
        else
            cross(RM::LINE_1320FT, out, out, RM::BROKEN, now());
        cross(RM::TRACK_EXIT, RM::NO_LANE, out, 2, now(), RM::BODY);  // the disqualified car leaves the strip
        run(5.0f, [&] { marshal->update(); });
        ASSERT_EQ(marshal->getLaneMachineState(out), Lane::DISQUALIFIED);
        if (c.otherAt != Lane::RACING) {
            EXPECT_FALSE(marshal->getTree()->isDelayRunning(other)) << "no start before the lane stands staged";
            if (c.otherAt == Lane::BURNOUT)
                backOut(other);
            stage(other);
        }
        run(3.0f, [&] { marshal->update(); });
        EXPECT_EQ(marshal->getRaceState(), Lane::RACING);
        EXPECT_TRUE(marshal->getTree()->isRedLit(out));
        EXPECT_TRUE(marshal->getTree()->isGreenLit(other)) << "the lane still in the race started alone";
        EXPECT_EQ(recorder.results(), std::vector<std::string>{std::string("DQ ") + char('0' + out)}) << "one disqualification";
        EXPECT_EQ(marshal->getWinner(), other);
    }
}

// Once both lanes are staging, the lane that keeps the other waiting at the beams is the one
// timed out: the computer creeps into its pre-stage beam and waits there for the other lane's
// pre-stage lamp, so a player standing behind the beams, or staged and then backed out of them,
// or pre-staged beside a staged car, is out 60 s after falling behind, and the computer, which
// never moved from its beam, never is. Backing out and rolling in again buys no new count.
// (Judged by the lane states alone, the player behind the beams was never timed out and the race
// never ended; the one that had staged and backed out timed out the computer at pre-stage.)
TEST_F(MarshallTest, TheLaneThatKeepsTheOtherWaitingAtTheBeamsIsTimedOut) {
    enum Beams { kBehind, kPreStaged, kStaged, kStagedThenBackedOut, kInAndOutOfPreStage };
    const struct {
        const char* what;
        Beams left, right;
        int timedOut;  // lane; -1 none
        bool online = false;
    } cases[] = {{"left stands behind the beams, right pre-staged", kBehind, kPreStaged, 0},
                 {"left staged, then backed out; right pre-staged", kStagedThenBackedOut, kPreStaged, 0},
                 {"left pre-staged, right staged", kPreStaged, kStaged, 0},
                 {"left rolls in and out of pre-stage, right staged", kInAndOutOfPreStage, kStaged, 0},
                 {"right stands behind the beams, left pre-staged", kPreStaged, kBehind, 1},
                 {"right staged, then backed out; left staged", kStaged, kStagedThenBackedOut, 1},
                 // On line a lane driven here is seen at its beams as off line.
                 {"on line, left stands behind the beams, right pre-staged", kBehind, kPreStaged, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        marshal.reset();
        host.multiplayer = c.online;
        start(2);
        recorder.messages.clear();
        // Each car drives through the beams into its burnout and backs out of them.
        for (int lane = 0; lane < 2; ++lane) {
            cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, now());
            cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, now());
            cross(RM::PRE_STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK);
        }
        run(1.0f, [&] { marshal->update(); });
        ASSERT_TRUE(marshal->getTree()->isArmed(0));
        const auto preStage = [&](int lane) { cross(RM::PRE_STAGE_BEAM, lane, lane, RM::BROKEN, now()); };
        const auto backOut = [&](int lane, bool fromStage) {
            if (fromStage)
                cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK);
            cross(RM::PRE_STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK);
        };
        // Both cars take their places in the beams at once; a car that stages and backs out
        // again does so before the tree could start (0.8 s staged).
        const float behindAt = now();
        for (int lane = 0; lane < 2; ++lane) {
            const Beams beams = lane == 0 ? c.left : c.right;
            if (beams != kBehind)
                preStage(lane);
            if (beams == kStaged || beams == kStagedThenBackedOut)
                cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, now());
            if (beams == kStagedThenBackedOut) {
                ASSERT_EQ(marshal->getLaneMachineState(lane), Lane::RACING);
                backOut(lane, true);
            }
        }
        if (c.left == kInAndOutOfPreStage) {
            run(20.0f, [&] { marshal->update(); });
            backOut(0, false);
            run(20.0f, [&] { marshal->update(); });
            preStage(0);
        }
        run(behindAt + 59.0f - now(), [&] { marshal->update(); });
        EXPECT_TRUE(recorder.results().empty());
        EXPECT_FALSE(marshal->getTree()->isDelayRunning(0)) << "no start while a lane is not staged";
        run(2.0f, [&] { marshal->update(); });
        if (c.timedOut < 0) {
            EXPECT_TRUE(recorder.results().empty());
            continue;
        }
        EXPECT_EQ(recorder.results(), std::vector<std::string>{std::string("DQ ") + char('0' + c.timedOut)});
        EXPECT_EQ(marshal->getReason(), c.timedOut == 0 ? "DQed:Left lane timed out." : "DQed:Right lane timed out.");
        EXPECT_EQ(marshal->getWinner(), 1 - c.timedOut);
    }
    host.multiplayer = false;
}

// Left alone, with the other lane empty (a test run, a bye in the ladder) or disqualified, a lane
// is never timed out, however long it stands before staging: nobody waits for it, and the race
// follows it alone. Staged at last, it is started alone. (A test-run player holding the brake on
// the line was disqualified after a minute without crossing a beam.)
TEST_F(MarshallTest, ALaneLeftAloneIsNeverTimedOut) {
    const struct {
        const char* what;
        bool otherEmpty;
        int alone;
    } cases[] = {{"left alone in a test run", true, 0},
                 {"right alone beside a bye", true, 1},
                 {"left beside a disqualified right lane", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        marshal.reset();
        left.reset();
        right.reset();
        start(2, !c.otherEmpty || c.alone == 0, !c.otherEmpty || c.alone == 1);
        const int other = 1 - c.alone;
        if (!c.otherEmpty)
            cross(RM::CENTER_LINE, c.alone, other, RM::BROKEN, now());
        recorder.messages.clear();
        run(300.0f, [&] { marshal->update(); });  // standing in the pits
        cross(RM::STAGE_BEAM, c.alone, c.alone, RM::BROKEN, now());  // through the beams into its burnout
        cross(RM::STAGE_BEAM, c.alone, c.alone, RM::CONNECTED, now());
        cross(RM::PRE_STAGE_BEAM, c.alone, c.alone, RM::CONNECTED, now(), 0, RM::UP_TRACK);
        run(300.0f, [&] { marshal->update(); });  // behind the beams after its burnout
        ASSERT_EQ(marshal->getLaneMachineState(c.alone), Lane::STAGING);
        cross(RM::PRE_STAGE_BEAM, c.alone, c.alone, RM::BROKEN, now());
        run(300.0f, [&] { marshal->update(); });  // pre-staged
        EXPECT_TRUE(recorder.results().empty());
        EXPECT_FALSE(marshal->isDisqualified(c.alone));
        cross(RM::STAGE_BEAM, c.alone, c.alone, RM::BROKEN, now());
        run(3.0f, [&] { marshal->update(); });
        EXPECT_TRUE(marshal->getTree()->isGreenLit(c.alone)) << "started alone";
        EXPECT_EQ(marshal->getWinner(), c.alone);
    }
}

TEST_F(MarshallTest, TheFirstFoulDecidesAndSwappingLanesMovesIt) {
    start(2);
    result(RM::FOUL_START, 0, 3.0f);
    result(RM::FOUL_START, 1, 3.1f);
    EXPECT_TRUE(marshal->isFoulStart(0));
    EXPECT_FALSE(marshal->isFoulStart(1));
    EXPECT_EQ(marshal->getWinner(), 1);
    marshal->swapLanes();
    EXPECT_FALSE(marshal->isFoulStart(0));
    EXPECT_TRUE(marshal->isFoulStart(1));
    EXPECT_EQ(marshal->getWinner(), 0);
}

TEST_F(MarshallTest, TheWinnerIsTheFirstAcrossUnlessALaneIsOutOrFouled) {
    start(0);
    for (int i = 0; i < 3; ++i)
        marshal->update();
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, 1.0f);
    cross(RM::STAGE_BEAM, 1, 1, RM::BROKEN, 1.0f);
    EXPECT_EQ(marshal->getWinner(), RaceMarshall::kNoWinner);
    cross(RM::LINE_1320FT, 1, 1, RM::BROKEN, 7.0f);
    cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 7.1f);
    EXPECT_EQ(marshal->getWinner(), 1);
    result(RM::DISQUALIFIED, 1, 7.2f);
    EXPECT_EQ(marshal->getWinner(), 0);
    result(RM::DISQUALIFIED, 0, 7.3f);
    EXPECT_EQ(marshal->getWinner(), RaceMarshall::kNoWinner);
}

} // namespace RaceTest
