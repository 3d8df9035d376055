// The race monitor's timing of a lane (reaction, splits, elapsed time, trap speed), what it
// refuses, the fouls, and what it reports to an online race.
#include "game/race/race_monitor.h"

#include "game/race/competitor.h"
#include "game/race/race_marshall.h"
#include "game/race/season.h"
#include "race_fixture.h"
#include "track/tree.h"
#include "track/tree_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using VykVORNX::Competitor;
using VykVORNX::INVALID_TIME;
using VykVORNX::RaceMarshall;
using VykVORNX::TimeSlip;

namespace RaceTest {

namespace {

// A season whose current race is the test's marshal with the two competitors.
struct TestSeason : VykVORNX::Season {
    bool hasCurrentRace() const override { return marshal != nullptr; }
    Competitor* getCurrentRaceCompetitor(int lane) const override { return lanes[lane & 1]; }
    RaceMarshall* getCurrentRaceMarshall() const override { return marshal; }
    RaceMarshall* marshal = nullptr;
    Competitor* lanes[2] = {nullptr, nullptr};
};

} // namespace

class MonitorTest : public RaceControlTest {
protected:
    void SetUp() override {
        RaceControlTest::SetUp();
        host.clock = raceClock;
        left = std::make_unique<Competitor>(3, nullptr, "Ada Wren", "", 1, true, false, std::nullopt);
        right = std::make_unique<Competitor>(3, nullptr, "Bo Lark", "", 2, false, false, std::nullopt);
        season = std::make_unique<TestSeason>();
        season->lanes[0] = left.get();
        season->lanes[1] = right.get();
        newRace();
    }
    // A new marshal (and so monitor) with empty slips, the season's current race.
    void newRace() {
        marshal.reset();
        slips[0] = TimeSlip(0, 0, 1, 2);
        slips[1] = TimeSlip(0, 0, 2, 1);
        marshal = std::make_unique<RaceMarshall>(0, host);
        marshal->setCompetitor(0, left.get());
        marshal->setCompetitor(1, right.get());
        marshal->begin();
        marshal->getMonitor()->setTimeSlip(0, &slips[0]);
        marshal->getMonitor()->setTimeSlip(1, &slips[1]);
        season->marshal = marshal.get();
    }
    void TearDown() override {
        season.reset();
        marshal.reset();
        left.reset();
        right.reset();
        RaceControlTest::TearDown();
    }
    // Puts lane `who` into RACING (its car rolled into the stage beam), so its crossings count.
    void racing(int who) { cross(RM::STAGE_BEAM, who, who, RM::BROKEN, 0.5f); }
    // The network race's relay of the opponent's line time or speed for `lane`.
    void progress(std::uint16_t code, float v, int lane = 1) {
        VORNXMessage m = RM::make(RM::NETWORK_PROGRESS, code, lane);
        m.value0 = VORNXMessage::floatToWord(v);
        router->postMessage(m, 1);
    }
    // Every time and mark of a slip, to see that a refusal changed none.
    static std::vector<float> cells(const TimeSlip& s) {
        return {s.reactionTime, s.time60, s.time330, s.time660, s.time1000, s.elapsedTime, s.speed, s.foulTime, s.greenTime,
                s.won ? 1.0f : 0.0f};
    }

    TestTreeHost host;
    std::unique_ptr<Competitor> left, right;
    std::unique_ptr<RaceMarshall> marshal;
    std::unique_ptr<TestSeason> season;
    TimeSlip slips[2] = {TimeSlip(0, 0, 1, 2), TimeSlip(0, 0, 2, 1)};
};

TEST_F(MonitorTest, ARunIsTimedFromTheAmbersAndTheStageBeamToTheTrap) {
    racing(0);
    lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
    lamp(RM::LAMP_GREEN, 0, true, 10.4f);
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.5f);
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.6f);  // the rear tires leave it: no new start
    cross(RM::LINE_60FT, 0, 0, RM::BROKEN, 11.4f);
    cross(RM::LINE_330FT, 0, 0, RM::BROKEN, 13.0f);
    cross(RM::LINE_660FT, 0, 0, RM::BROKEN, 14.0f);
    cross(RM::LINE_1000FT, 0, 0, RM::BROKEN, 15.5f);
    cross(RM::LINE_1254FT, 0, 0, RM::BROKEN, 16.0f);
    cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 16.5f);
    const TimeSlip& s = slips[0];
    EXPECT_NEAR(s.reactionTime, 0.5f, 1e-5f);
    EXPECT_NEAR(s.greenTime, 10.4f, 1e-5f);
    EXPECT_NEAR(s.time60, 0.9f, 1e-5f);
    EXPECT_NEAR(s.time330, 2.5f, 1e-5f);
    EXPECT_NEAR(s.time660, 3.5f, 1e-5f);
    EXPECT_NEAR(s.time1000, 5.0f, 1e-5f);
    EXPECT_NEAR(s.elapsedTime, 6.0f, 1e-5f);
    EXPECT_NEAR(s.speed, 90.0f, 1e-3f);  // 66 ft in 0.5 s
    EXPECT_EQ(slips[1].elapsedTime, INVALID_TIME);
}

// A car that left the strip on its run is timed no further, whatever beams it flies through: a
// dragster over the left wall near 1,000 ft crossed the finish line above the infield and its
// slip read 4.120 s. What it ran on the strip stays on its slip; a red-lit or disqualified car
// still on the strip is timed on.
TEST_F(MonitorTest, ACarOffTheStripIsTimedNoFurther) {
    racing(0);
    racing(1);
    for (int lane = 0; lane < 2; ++lane) {
        lamp(RM::LAMP_AMBERS, lane, true, 10.0f);
        lamp(RM::LAMP_GREEN, lane, true, 10.4f);
        cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, 10.5f);
        cross(RM::LINE_60FT, lane, lane, RM::BROKEN, 11.4f);
    }
    result(RM::DISQUALIFIED, 1, 11.5f);  // put out on the strip
    marshal->carLeftTheStrip(0);
    EXPECT_FALSE(marshal->getMonitor()->isStillTiming(0));
    EXPECT_TRUE(marshal->getMonitor()->isStillTiming(1));
    const std::uint16_t lines[] = {RM::LINE_330FT, RM::LINE_660FT, RM::LINE_1000FT, RM::LINE_1254FT, RM::LINE_1320FT};
    float t = 13.0f;
    for (std::uint16_t line : lines) {
        for (int lane = 0; lane < 2; ++lane)
            cross(line, lane, lane, RM::BROKEN, t);
        t += 0.5f;
    }
    EXPECT_NEAR(slips[0].time60, 0.9f, 1e-5f);
    for (float cell : {slips[0].time330, slips[0].time660, slips[0].time1000, slips[0].elapsedTime, slips[0].speed})
        EXPECT_EQ(cell, INVALID_TIME);
    EXPECT_NEAR(slips[1].elapsedTime, 4.5f, 1e-5f);
}

// A test run's time after the green is over: a lane alone whose car never left the line is
// timed out (its slip would otherwise say it won a run never made); one that launched, or a lane
// fouled or already out, is left as it stands.
TEST_F(MonitorTest, ARunNeverMadeIsTimedOutAtTheEndOfATestRun) {
    enum Then { kStands, kLaunches, kRedLit };
    const struct {
        const char* what;
        Then then;
        bool timedOut;
    } cases[] = {{"stands staged past its green", kStands, true},
                 {"launched on its green", kLaunches, false},
                 {"left before its green", kRedLit, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The left lane alone (the monitor times it only as the season's current race).
        marshal.reset();
        slips[0] = TimeSlip(0, 0, 1, -1);
        marshal = std::make_unique<RaceMarshall>(2, host);
        marshal->setCompetitor(0, left.get());
        marshal->begin();
        marshal->getMonitor()->setTimeSlip(0, &slips[0]);
        season->marshal = marshal.get();
        cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
        cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());
        cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, now(), 0, RM::UP_TRACK);
        cross(RM::PRE_STAGE_BEAM, 0, 0, RM::BROKEN, now());
        cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
        if (c.then == kRedLit) {
            for (int i = 0; i < 500 && !marshal->getTree()->isAmberLit(0); ++i)
                run(0.01f, [&] { marshal->update(); });
            cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());
        }
        run(3.0f, [&] { marshal->update(); });
        if (c.then != kRedLit)
            ASSERT_TRUE(marshal->getTree()->isGreenLit(0)) << "started alone";
        if (c.then == kLaunches)
            cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());
        run(35.0f, [&] { marshal->update(); });
        recorder.messages.clear();
        marshal->timeOutRunNeverMade(0);
        EXPECT_EQ(marshal->isDisqualified(0), c.timedOut);
        EXPECT_EQ(recorder.results(), c.timedOut ? std::vector<std::string>{"DQ 0"} : std::vector<std::string>{});
        if (c.timedOut)
            EXPECT_EQ(marshal->getReason(), "DQed:Left lane timed out.");
        EXPECT_EQ(slips[0].reactionTime != INVALID_TIME, c.then != kStands);
    }
}

TEST_F(MonitorTest, TrapTimesTooCloseGiveSpeedZeroAndAMissingTrapGivesNoElapsedTime) {
    racing(0);
    racing(1);
    for (int lane = 0; lane < 2; ++lane) {
        lamp(RM::LAMP_AMBERS, lane, true, 10.0f);
        cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, 10.5f);
    }
    cross(RM::LINE_1254FT, 0, 0, RM::BROKEN, 16.0f);
    cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 16.005f);
    cross(RM::LINE_1320FT, 1, 1, RM::BROKEN, 16.5f);
    EXPECT_EQ(slips[0].speed, 0.0f);
    EXPECT_EQ(slips[1].elapsedTime, INVALID_TIME);
    EXPECT_EQ(slips[1].speed, INVALID_TIME);
}

TEST_F(MonitorTest, ACarLeavingBeforeTheAmbersGetsNoTimesUnlessItsRearTiresLeaveAfterThem) {
    racing(0);
    racing(1);
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 9.0f);
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 9.1f);
    cross(RM::STAGE_BEAM, 1, 1, RM::CONNECTED, 9.0f);
    lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
    lamp(RM::LAMP_AMBERS, 1, true, 10.0f);
    cross(RM::STAGE_BEAM, 1, 1, RM::CONNECTED, 10.2f);
    for (int lane = 0; lane < 2; ++lane) {
        cross(RM::LINE_60FT, lane, lane, RM::BROKEN, 11.0f);
        cross(RM::LINE_1254FT, lane, lane, RM::BROKEN, 16.0f);
        cross(RM::LINE_1320FT, lane, lane, RM::BROKEN, 16.5f);
    }
    EXPECT_EQ(slips[0].reactionTime, INVALID_TIME);
    EXPECT_EQ(slips[0].time60, INVALID_TIME);
    EXPECT_EQ(slips[0].elapsedTime, INVALID_TIME);
    EXPECT_NEAR(slips[1].reactionTime, 0.2f, 1e-5f);
    EXPECT_NEAR(slips[1].elapsedTime, 6.3f, 1e-5f);
}

TEST_F(MonitorTest, CrossingsOfALaneNeitherRacingNorLitAreIgnored) {
    lamp(RM::LAMP_AMBERS, 1, true, 10.0f);  // ambers in the other lane only
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.5f);
    EXPECT_EQ(marshal->getMonitor()->getLane(0).startTime, INVALID_TIME);
}

TEST_F(MonitorTest, OnlyTheFirstFoulCountsAndALaterDisqualificationKeepsTheEarlierTime) {
    result(RM::FOUL_START, 1, 3.0f);
    result(RM::FOUL_START, 0, 3.5f);
    result(RM::DISQUALIFIED, 1, 8.0f);
    EXPECT_TRUE(marshal->getMonitor()->getLane(1).fouled);
    EXPECT_FALSE(marshal->getMonitor()->getLane(0).fouled);
    EXPECT_EQ(slips[1].foulTime, 3.0f);
    EXPECT_EQ(slips[0].foulTime, INVALID_TIME);
}

TEST_F(MonitorTest, LampsAreRecordedWithoutACurrentRaceWhileCrossingsAreNot) {
    season->marshal = nullptr;
    racing(0);
    lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
    lamp(RM::LAMP_GREEN, 0, false, 10.4f);  // a lamp going off times nothing
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.5f);
    EXPECT_EQ(marshal->getMonitor()->getLane(0).amberTime, 10.0f);
    EXPECT_EQ(marshal->getMonitor()->getLane(0).greenTime, INVALID_TIME);
    EXPECT_EQ(marshal->getMonitor()->getLane(0).startTime, INVALID_TIME);
}

TEST_F(MonitorTest, TheRemoteOpponentsProgressFillsItsSlip) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    lamp(RM::LAMP_AMBERS, 1, true, 10.0f);
    auto progress = [&](std::uint16_t code, float v) {
        VORNXMessage m = RM::make(RM::NETWORK_PROGRESS, code, 1);
        m.value0 = VORNXMessage::floatToWord(v);
        router->postMessage(m, 1);
    };
    progress(RM::STAGE_BEAM, 0.45f);
    progress(RM::LINE_60FT, 0.95f);
    progress(RM::LINE_1254FT, 5.6f);
    progress(RM::LINE_1320FT, 6.0f);
    progress(RM::LINE_60FT, std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(slips[1].reactionTime, 0.45f, 1e-5f);
    EXPECT_NEAR(slips[1].time60, 0.95f, 1e-5f);
    EXPECT_NEAR(slips[1].elapsedTime, 6.0f, 1e-5f);
    EXPECT_NEAR(slips[1].speed, 45.0f / 0.4f, 0.01f);
    EXPECT_TRUE(network.sent.empty());  // nothing of the remote lane goes back
}

// The arena relays the opponent's whole run as soon as it starts the trees, before the local
// tree lights that lane's ambers: every time waits for the ambers and then fills the slip that
// the results page and the time-slip log show.
TEST_F(MonitorTest, TheNetworkCompetitorsTimesReceivedBeforeItsAmbersAppearInItsTimeSlip) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    const struct {
        std::uint16_t code;
        float value;
    } run[] = {{RM::STAGE_BEAM, 0.45f}, {RM::LINE_60FT, 1.05f},  {RM::LINE_330FT, 2.9f},  {RM::LINE_660FT, 4.4f},
               {RM::LINE_1000FT, 5.7f}, {RM::LINE_1254FT, 6.6f}, {RM::LINE_1320FT, 6.9f}, {RM::TRAP_SPEED, 205.5f}};
    for (const auto& line : run) {
        VORNXMessage m = RM::make(RM::NETWORK_PROGRESS, line.code, 1);
        m.value0 = VORNXMessage::floatToWord(line.value);
        router->postMessage(m, 1);
    }
    EXPECT_EQ(slips[1].reactionTime, INVALID_TIME);
    EXPECT_EQ(slips[1].elapsedTime, INVALID_TIME);
    lamp(RM::LAMP_AMBERS, 0, true, 10.0f);  // the other lane's ambers release nothing
    EXPECT_EQ(slips[1].reactionTime, INVALID_TIME);
    lamp(RM::LAMP_AMBERS, 1, true, 10.0f);
    EXPECT_NEAR(slips[1].reactionTime, 0.45f, 1e-5f);
    EXPECT_NEAR(slips[1].time60, 1.05f, 1e-5f);
    EXPECT_NEAR(slips[1].time330, 2.9f, 1e-5f);
    EXPECT_NEAR(slips[1].time660, 4.4f, 1e-5f);
    EXPECT_NEAR(slips[1].time1000, 5.7f, 1e-5f);
    EXPECT_NEAR(slips[1].elapsedTime, 6.9f, 1e-5f);
    EXPECT_NEAR(slips[1].speed, 45.0f / 0.3f, 0.1f);
    EXPECT_EQ(slips[0].reactionTime, INVALID_TIME);
    EXPECT_TRUE(network.sent.empty());
    // Held once: a second lighting of the ambers applies nothing again.
    lamp(RM::LAMP_AMBERS, 1, true, 12.0f);
    EXPECT_NEAR(slips[1].reactionTime, 0.45f, 1e-5f);
}

TEST_F(MonitorTest, TheLocalLanesTimesGoToTheOnlineRaceAsTheyAreRecorded) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    racing(0);
    lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.5f);
    cross(RM::LINE_60FT, 0, 0, RM::BROKEN, 11.4f);
    cross(RM::LINE_1254FT, 0, 0, RM::BROKEN, 16.0f);
    cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 16.5f);
    EXPECT_EQ(network.sent, (std::vector<std::string>{"0ft 0.500", "60ft 0.900", "1260ft 5.500", "1320ft 6.000", "MPH 90.000"}));
}

// A disqualification or foul of the local lane before its run started used to be sent as the
// difference to an unset start (a huge negative time). A foul waits for the start, then goes out
// clamped to it. A disqualification goes out at once, as at the start: a lane put out before its
// run may never start, and held for the start it never reached the arena, which then never ran
// the opponent and the on-line race stood without results.
TEST_F(MonitorTest, AFoulBeforeTheStartWaitsForItAndADisqualificationGoesAtOnce) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    result(RM::FOUL_START, 0, 9.8f);
    EXPECT_TRUE(network.sent.empty());
    result(RM::DISQUALIFIED, 0, 9.9f);
    EXPECT_EQ(network.sent, (std::vector<std::string>{"DQ 0.000"}));
    racing(0);
    lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.5f);
    result(RM::DISQUALIFIED, 0, 12.0f);
    EXPECT_EQ(network.sent, (std::vector<std::string>{"DQ 0.000", "0ft 0.500", "FoulStart 0.000", "DQ 1.500"}));
}

// A relayed reaction is signed: the opponent's red light comes as a negative one (-0.021 s), a
// start before its lane's ambers. Refused as no non-negative value, the opponent's start was never
// timed and every later line of its run was refused after it. Its run starts there; its lines
// count from that start, and the slip shows the negative reaction.
TEST_F(MonitorTest, ANegativeRelayedReactionStartsTheOpponentsRunAsARedLight) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    lamp(RM::LAMP_AMBERS, 1, true, 10.0f);
    progress(RM::STAGE_BEAM, -0.021f);
    progress(RM::LINE_60FT, 1.1f);
    progress(RM::LINE_1254FT, 6.6f);
    progress(RM::LINE_1320FT, 7.0f);
    EXPECT_TRUE(network.refused.empty()) << network.refused.front();
    EXPECT_NEAR(slips[1].reactionTime, -0.021f, 1e-5f);
    EXPECT_NEAR(slips[1].time60, 1.1f, 1e-5f);
    EXPECT_NEAR(slips[1].elapsedTime, 7.0f, 1e-5f);
    EXPECT_NEAR(marshal->getMonitor()->getLane(1).startTime, 9.979f, 1e-4f);
}

// A time or lane result the race cannot take is refused as ever, and now said, once a race, in
// the on-line log beside the network race's own refusals (and in the debug output): what was
// refused, for which lane, why, and its value. Both slips stay as they were. Each case is a new
// race; its refused message comes twice and is said once.
TEST_F(MonitorTest, ARefusedTimeOrResultIsSaidOnceAndLeavesTheSlipsAsTheyWere) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    const auto opponentStarted = [&] {
        lamp(RM::LAMP_AMBERS, 1, true, 10.0f);
        progress(RM::STAGE_BEAM, 0.45f);
    };
    const struct {
        const char* name;
        std::function<void()> before;   // what the race had taken
        std::function<void()> refused;  // the message it cannot take
        const char* line;
    } cases[] = {
        {"a second relayed finish",
         [&] {
             opponentStarted();
             progress(RM::LINE_1254FT, 5.6f);
             progress(RM::LINE_1320FT, 6.0f);
         },
         [&] { progress(RM::LINE_1320FT, 26.9f); },
         "Race message NETWORK_PROGRESS 1320 ft for lane 1 came after its finish was timed (26.900), ignored"},
        {"a relayed finish with no trap time", opponentStarted, [&] { progress(RM::LINE_1320FT, 6.9f); },
         "Race message NETWORK_PROGRESS 1320 ft for lane 1 came before its car reached the speed trap (6.900), ignored"},
        {"a relayed line before the opponent's start", [&] { lamp(RM::LAMP_AMBERS, 1, true, 10.0f); },
         [&] { progress(RM::LINE_60FT, 1.05f); },
         "Race message NETWORK_PROGRESS 60 ft for lane 1 came before its start was timed (1.050), ignored"},
        {"a later relayed time of a line timed",
         [&] {
             opponentStarted();
             progress(RM::LINE_60FT, 1.0f);
         },
         [&] { progress(RM::LINE_60FT, 1.2f); },
         "Race message NETWORK_PROGRESS 60 ft for lane 1 came after its line was timed (1.200), ignored"},
        {"a second relayed reaction", opponentStarted, [&] { progress(RM::STAGE_BEAM, 0.5f); },
         "Race message NETWORK_PROGRESS reaction for lane 1 came after its start was timed (0.500), ignored"},
        {"a second reaction held for the ambers", [&] { progress(RM::STAGE_BEAM, 0.45f); },
         [&] { progress(RM::STAGE_BEAM, 0.5f); },
         "Race message NETWORK_PROGRESS reaction for lane 1 came again while its line's first time waited for the lane's "
         "ambers (0.500), ignored"},
        {"a relayed time for no lane", opponentStarted, [&] { progress(RM::LINE_1320FT, 6.0f, 2); },
         "Race message NETWORK_PROGRESS 1320 ft for lane 2 came for no lane of the race (6.000), ignored"},
        {"a relayed value that is no time", opponentStarted, [&] { progress(RM::LINE_660FT, -1.0f); },
         "Race message NETWORK_PROGRESS 660 ft for lane 1 came with no finite, non-negative value (-1.000), ignored"},
        {"a second foul start", [&] { result(RM::FOUL_START, 1, 3.0f); }, [&] { result(RM::FOUL_START, 0, 3.5f); },
         "Race message LANE_RESULT foul start for lane 0 came after the other lane's foul start (3.500), ignored"},
        {"a line crossed by a lane disqualified before its start", [&] { result(RM::DISQUALIFIED, 0, 2.0f); },
         [&] { cross(RM::LINE_60FT, 0, 0, RM::BROKEN, 11.0f); },
         "Race message LINE_CROSSING 60 ft for lane 0 came before its start was timed (11.000), ignored"},
        {"a finish of a car away before its ambers",
         [&] {
             racing(0);
             cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 9.0f);
             lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
             cross(RM::LINE_1254FT, 0, 0, RM::BROKEN, 16.0f);
         },
         [&] { cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 16.5f); },
         "Race message LINE_CROSSING 1320 ft for lane 0 came for a car that left the start before its ambers (16.500), "
         "ignored"},
    };
    for (const auto& c : cases) {
        newRace();
        c.before();
        const std::vector<float> taken[2] = {cells(slips[0]), cells(slips[1])};
        network.refused.clear();
        c.refused();
        c.refused();
        EXPECT_EQ(network.refused, std::vector<std::string>{c.line}) << c.name;
        EXPECT_EQ(cells(slips[0]), taken[0]) << c.name;
        EXPECT_EQ(cells(slips[1]), taken[1]) << c.name;
    }
}

// The opponent's times relayed before its ambers wait for them; a race that ends before they
// light here loses them, and says so as the race's timing goes.
TEST_F(MonitorTest, RelayedTimesStillWaitingForTheAmbersAsTheRaceEndsAreSaid) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    progress(RM::STAGE_BEAM, 0.45f);
    progress(RM::LINE_60FT, 1.05f);
    EXPECT_TRUE(network.refused.empty());
    marshal.reset();
    season->marshal = nullptr;
    EXPECT_EQ(network.refused,
              (std::vector<std::string>{"Race message NETWORK_PROGRESS reaction for lane 1 was held for its lane's ambers, which "
                                        "never lit before the race ended (0.450), ignored",
                                        "Race message NETWORK_PROGRESS 60 ft for lane 1 was held for its lane's ambers, which "
                                        "never lit before the race ended (1.050), ignored"}));
}

// What a run brings as it should says nothing: a car's every edge of each line (front tires,
// rear tires, body), the relayed run with its trap speed (never taken: the slip works it out),
// and a relayed DQ.
TEST_F(MonitorTest, ARunTakenAsItShouldBeSaysNothing) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    racing(0);
    lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
    lamp(RM::LAMP_AMBERS, 1, true, 10.0f);
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.5f);
    for (const std::uint16_t line : {RM::LINE_60FT, RM::LINE_330FT, RM::LINE_660FT, RM::LINE_1000FT, RM::LINE_1254FT, RM::LINE_1320FT})
        for (int edge = 0; edge < 3; ++edge)
            cross(line, 0, 0, RM::BROKEN, 11.0f + float(line) + 0.1f * float(edge), edge == 0 ? 0 : edge == 1 ? 2 : RM::BODY);
    const struct {
        std::uint16_t code;
        float value;
    } run[] = {{RM::STAGE_BEAM, 0.45f}, {RM::LINE_60FT, 1.05f},  {RM::LINE_330FT, 2.9f},  {RM::LINE_660FT, 4.4f},
               {RM::LINE_1000FT, 5.7f}, {RM::LINE_1254FT, 6.6f}, {RM::LINE_1320FT, 6.9f}, {RM::TRAP_SPEED, 205.5f}};
    for (const auto& line : run)
        progress(line.code, line.value);
    result(RM::DISQUALIFIED, 1, 30.0f);
    EXPECT_NE(slips[0].elapsedTime, INVALID_TIME);
    EXPECT_NEAR(slips[1].elapsedTime, 6.9f, 1e-5f);
    EXPECT_TRUE(network.refused.empty()) << network.refused.front();
    marshal.reset();
    season->marshal = nullptr;
    EXPECT_TRUE(network.refused.empty()) << network.refused.front();
}

// On line the opponent's car breaks none of this game's beams: the finish its own game timed
// comes relayed, after the player's car may have crossed here. Both trees light their ambers at
// 10 s; the player leaves at 10.5 s and is over the line at 16.5 s. Who won follows both lanes'
// runs, whichever finish was heard of first, and a lane put out loses whatever its time: the
// player's crossing, heard of first, once won every race on line.
TEST_F(MonitorTest, OnLineTheFirstOverTheLineWinsByTheRunItsOwnGameTimed) {
    const struct {
        const char* name;
        float opponentElapsed;  // s; its reaction 0.45 s, its trap 0.3 s before its finish
        bool relayedFirst;      // the opponent's finish heard of before the player's crossing
        int putOut;             // the lane disqualified after both finishes, -1 none
        int winner;
    } cases[] = {
        {"the opponent over the line first, heard of later", 5.8f, false, -1, 1},
        {"the player over the line first", 6.2f, false, -1, 0},
        {"the player over the line first, heard of later", 6.2f, true, -1, 0},
        {"the opponent over the line first, heard of first", 5.8f, true, -1, 1},
        {"the faster opponent disqualified by its game", 5.8f, false, 1, 0},
        {"the player disqualified", 6.2f, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newRace();
        RecordingNetworkRace network;
        VykVORNX::INetworkRace::install(&network);
        racing(0);
        lamp(RM::LAMP_AMBERS, 0, true, 10.0f);
        lamp(RM::LAMP_AMBERS, 1, true, 10.0f);
        cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, 10.5f);
        cross(RM::LINE_1254FT, 0, 0, RM::BROKEN, 16.2f);
        progress(RM::STAGE_BEAM, 0.45f);
        progress(RM::LINE_1254FT, c.opponentElapsed - 0.3f);
        if (c.relayedFirst)
            progress(RM::LINE_1320FT, c.opponentElapsed);
        cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, 16.5f);
        if (!c.relayedFirst)
            progress(RM::LINE_1320FT, c.opponentElapsed);
        if (c.putOut >= 0)
            result(RM::DISQUALIFIED, c.putOut, 20.0f);
        EXPECT_NEAR(slips[1].elapsedTime, c.opponentElapsed, 1e-5f);
        EXPECT_TRUE(marshal->hasFinished(1));
        EXPECT_EQ(marshal->getWinner(), c.winner);
        VykVORNX::INetworkRace::install(nullptr);
    }
}

} // namespace RaceTest
