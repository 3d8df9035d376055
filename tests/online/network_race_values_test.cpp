// What the arena reports of the opponent's run reaches the race only when it could be a run: its
// line times and speed above 0, its results, once a run, from the opponent; the time stamps of
// its car states within minutes of now. Anything else is logged and dropped. A start of the tree
// already past starts it at once, one far off within the longest tree delay.
#include "online/online_test_support.h"
#include "support/online_peer/fake_servers.h"

#include "core/events/vornx_message.h"
#include "core/events/vornx_message_router.h"
#include "game/race/i_network_race.h"
#include "game/race/race_log_file.h"
#include "online/arena_packet.h"
#include "online/client_log.h"
#include "online/net_manager.h"
#include "online/network_race.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace VykOnline;
namespace P = ArenaPacket;

// Slot 1, the opponent, races in the right lane; slot 2, a player the arena announced but not the
// opponent, would be in the left one. The tree's start times and the car states are recorded.
struct OpponentGame : NetworkRaceGame {
    int laneOfSlot(std::int16_t slot) override { return slot == 1 ? 1 : slot == 2 ? 0 : -1; }
    void startTree(double first, double second) override { starts.emplace_back(first, second); }
    bool raceClock(double& seconds) override {
        seconds = clock;
        return true;
    }
    void recordNetworkSample(std::int16_t, const std::uint8_t* p, int) override { stamps.push_back(P::getI64(p, 24)); }
    std::uintptr_t raceOnStrip() override { return onStrip; }
    bool raceJudged() override { return judged; }
    bool laneAwaitsAmbers(int) override { return delayRunning; }
    void tellPlayer(const std::string& text) override { told.push_back(text); }
    std::vector<std::string> told;
    std::vector<std::pair<double, double>> starts;
    std::vector<std::int64_t> stamps;
    double clock = 40.0;  // s, the race clock
    std::uintptr_t onStrip = 1;
    bool judged = false;
    bool delayRunning = false;  // the local tree's delay before the lane's ambers
};

class NetworkRaceValues : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        NetManager::gLoggingLevelFlags = LogLevel::kError;
        newPairing();
        race.setGame(&game);
    }
    // The session of a one-to-one race against slot 1.
    void newPairing() {
        race.reset();
        race.state.mode = 1;
        race.state.entrant[1].slot = 1;
    }
    void TearDown() override {
        race.setGame(nullptr);
        VykTest::Online::resetNetworkState();
    }
    // Whether a race message of the type with the value (of the slot) reaches the router.
    bool posted(std::uint16_t type, std::int32_t value, std::int16_t slot = 1) { return !relay(type, value, slot).empty(); }
    // The race messages (type, code, lane, value) that the relayed message puts on the router.
    struct Posted {
        std::uint16_t type, code;
        int lane;
        float value;
        bool operator==(const Posted&) const = default;
    };
    std::vector<Posted> relay(std::uint16_t type, std::int32_t value, std::int16_t slot = 1) {
        VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 0xFFFF);
        std::string p = VykTest::OnlinePeer::framePacket(28, 3, 4, type, 0, 0);
        auto* bytes = reinterpret_cast<std::uint8_t*>(p.data());
        P::putU16(bytes, 20, static_cast<std::uint16_t>(slot));
        P::putU32(bytes, 24, static_cast<std::uint32_t>(value));
        race.ProcessRaceProgress(type, bytes, 28);
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
        std::vector<Posted> out;
        for (const VykVORNX::VORNXMessage& m : recorder.messages)
            out.push_back({m.type, m.code, int(m.lane), VykVORNX::VORNXMessage::wordToFloat(m.value0)});
        return out;
    }
    VykTest::Online::WorkFolder work;  // the client log's folder
    OpponentGame game;
    NetworkRace& race = NetworkRace::instance();
};

// An arena that relayed the opponent's missing 60 ft, elapsed time and speed as 0 had the slip
// show 0.000 s at 0.000 mph and the player marked its winner: the lane now stays untimed.
TEST_F(NetworkRaceValues, LineTimesAndSpeedsOfNoRunAndResultsOutsideARunAreDropped) {
    const struct {
        std::uint16_t type;
        std::int32_t value;  // µs, or thousandths of a mile an hour for type 19
        bool posted;
    } rows[] = {
        {12, 450000, true},      {12, 0, false},         {12, -120000, true},   {12, 2000000000, false},
        {12, -2000000000, false},
        {13, 1020000, true},     {13, 0, false},         {13, -1, false},       {18, 5750000, true},
        {18, 0, false},          {18, -6900000, false},  {18, 301000000, false},
        {19, 250500, true},      {19, 0, false},         {19, -1000, false},    {19, 1500000000, false},
        {20, 400000, true},      {20, 0, true},          {20, -400000, true},   {21, 0, true},
        {21, 2147000000, false},
    };
    for (const auto& row : rows) {
        newPairing();
        // The lines a line's time counts from come first.
        if (row.type >= 13 && row.type <= 18)
            ASSERT_TRUE(posted(12, 450000));
        if (row.type == 18)
            ASSERT_TRUE(posted(17, 5500000));
        EXPECT_EQ(posted(row.type, row.value), row.posted) << row.type << " " << row.value;
    }
    const std::string log = work.read("ClientLog.txt");
    EXPECT_NE(log.find("Race message 18 for slot 1 out of range (0), ignored"), std::string::npos) << log;
}

// Times are signed microseconds: the opponent's red light, a reaction of -0.021 s and a foul
// start of -0.021 s, was refused as out of range and the opponent's whole run lost. The reaction
// starts its run (every later line counts from it) and, a start before the lamps said go, is a
// foul start of its own: an arena that relays no foul start still has the red light judged.
TEST_F(NetworkRaceValues, ANegativeReactionIsTheOpponentsRedLight) {
    EXPECT_EQ(relay(12, -21000), (std::vector<Posted>{{8, 5, 1, -0.021f}, {4, 1, 1, -0.021f}}));
    EXPECT_EQ(relay(20, -21000), (std::vector<Posted>{{4, 1, 1, -0.021f}}));
    EXPECT_EQ(relay(13, 1100000), (std::vector<Posted>{{8, 7, 1, 1.1f}}));
    newPairing();
    EXPECT_EQ(relay(12, 480000), (std::vector<Posted>{{8, 5, 1, 0.48f}})) << "a start after the lamps is no foul";
    EXPECT_EQ(work.read("ClientLog.txt").find("out of range (-21000)"), std::string::npos);
    // Relayed as the trees start, before the lane's ambers light here, the foul waits for them:
    // taken at once it lit the lane red, its ambers never lit, and the run held for them was lost.
    newPairing();
    game.delayRunning = true;
    EXPECT_EQ(relay(12, -21000), (std::vector<Posted>{{8, 5, 1, -0.021f}}));
    EXPECT_TRUE(relay(20, -21000).empty());
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 0xFFFF);
    race.UpdateGameTime();
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
    EXPECT_TRUE(recorder.messages.empty()) << "the ambers still to light";
    game.delayRunning = false;
    race.UpdateGameTime();
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, 4);
    EXPECT_EQ(recorder.messages[0].code, 1);
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(recorder.messages[0].value0), -0.021f);
}

// The arena relays the opponent's run as it likes: all eight lines at once, in reverse order, or
// the finish before the speed trap. Passed on in that order, every line before the start line was
// refused by the race as coming before its start was timed, and the whole run was lost. Each
// line waits for the lines its time counts from and follows them in the run's own order.
TEST_F(NetworkRaceValues, TheOpponentsLinesRelayedOutOfOrderReachTheRaceInTheRunsOrder) {
    const std::vector<std::pair<std::uint16_t, std::int32_t>> run = {
        {12, 450000}, {13, 1020000}, {14, 2600000}, {15, 3900000}, {16, 5100000}, {17, 6500000}, {18, 6900000}, {19, 198000}};
    const std::vector<Posted> inOrder = {{8, 5, 1, 0.45f}, {8, 7, 1, 1.02f}, {8, 8, 1, 2.6f},   {8, 10, 1, 3.9f},
                                         {8, 11, 1, 5.1f}, {8, 12, 1, 6.5f}, {8, 13, 1, 6.9f}};
    const auto lines = [](const std::vector<Posted>& all) {
        std::vector<Posted> out;
        for (const Posted& p : all)
            if (p.code != 17)  // the trap speed stands alone; the race works its own out
                out.push_back(p);
        return out;
    };
    // Reversed; the start last but one; the finish before the trap.
    const std::vector<std::vector<int>> orders = {{7, 6, 5, 4, 3, 2, 1, 0}, {1, 2, 3, 4, 0, 5, 6, 7}, {0, 1, 2, 3, 4, 6, 5, 7}};
    for (const auto& order : orders) {
        newPairing();
        std::vector<Posted> all;
        for (int i : order) {
            const std::vector<Posted> now = relay(run[std::size_t(i)].first, run[std::size_t(i)].second);
            all.insert(all.end(), now.begin(), now.end());
        }
        EXPECT_EQ(lines(all), inOrder) << order[0] << order[1];
    }
    // A line that waits for a start that never comes is said as its run ends.
    newPairing();
    EXPECT_TRUE(relay(18, 6900000).empty());
    EXPECT_FALSE(posted(18, 6900000)) << "sent twice while it waits";
    race.ProcessNextRace();
    EXPECT_NE(work.read("ClientLog.txt").find("Race message 18 for slot 1 waited for its run's earlier lines, which never came (6900000)"),
              std::string::npos)
        << work.read("ClientLog.txt");
}

// A finish relayed after the results came for a race already judged: it went on to the next race
// of the event, where it was refused as coming before its start was timed (its start was timed,
// in the race before), and the slip kept the judgement made without it. It is refused for its
// true cause, and said.
TEST_F(NetworkRaceValues, ATimeOfARaceAlreadyJudgedIsRefusedForThat) {
    EXPECT_TRUE(posted(12, 450000));
    EXPECT_TRUE(posted(17, 6500000));
    game.onStrip = 2;  // the event's next race is on the strip
    EXPECT_FALSE(posted(18, 6900000));
    newPairing();
    game.onStrip = 3;
    EXPECT_TRUE(posted(12, 450000)) << "a new run's start comes in its own race";
    EXPECT_TRUE(posted(17, 6500000));
    game.judged = true;  // the results are shown
    EXPECT_FALSE(posted(18, 37000000));
    const std::string log = work.read("ClientLog.txt");
    EXPECT_NE(log.find("Race message 18 for slot 1 came after the race was judged (6900000), ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("Race message 18 for slot 1 came after the race was judged (37000000), ignored"), std::string::npos) << log;
    EXPECT_EQ(log.find("before its start"), std::string::npos) << log;
    // The player is told, once a run, that the results stand without it.
    EXPECT_EQ(game.told, (std::vector<std::string>{"The opponent's finish came after the race was judged: the results stand without it.",
                                                   "The opponent's finish came after the race was judged: the results stand without it."}));
}

// While the start or the results wait on the opponent's game the screen says so; nobody waits for
// ever: a start the opponent's game says nothing of for longer than its own time-outs could take
// puts its lane out and starts the player's tree alone. Every word from it counts afresh.
TEST_F(NetworkRaceValues, TheStartWaitsOnASilentOpponentOnlyAsLongAsItsOwnGameCouldTake) {
    NetManager::gNetworkAvailable = true;
    const auto silent = [&](double seconds) {
        game.clock += seconds;
        VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 0xFFFF);
        race.UpdateGameTime();
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
        std::vector<Posted> out;
        for (const VykVORNX::VORNXMessage& m : recorder.messages)
            out.push_back({m.type, m.code, int(m.lane), VykVORNX::VORNXMessage::wordToFloat(m.value0)});
        return out;
    };
    race.SendBurnoutComplete(40.0f);
    EXPECT_FALSE(race.waitsForOpponent()) << "the player has still to stage";
    race.SendPrestaged(41.0f);
    EXPECT_TRUE(race.waitsForOpponent()) << "pre-staged beside an opponent not pre-staged";
    EXPECT_TRUE(relay(10, static_cast<std::int32_t>(0x80010000u)).size() == 1) << "the opponent pre-stages";
    EXPECT_FALSE(race.waitsForOpponent());
    race.SendStaged(42.0f);
    EXPECT_TRUE(race.waitsForOpponent()) << "staged, the arena's start to come";
    EXPECT_TRUE(silent(NetworkRace::kOpponentSilenceLimit - 1.0).empty());
    EXPECT_EQ(relay(10, static_cast<std::int32_t>(0x80030000u)).size(), 2u) << "the opponent stages";
    EXPECT_TRUE(silent(NetworkRace::kOpponentSilenceLimit - 1.0).empty()) << "counted afresh from its lamps";
    EXPECT_TRUE(game.starts.empty());
    EXPECT_EQ(silent(2.0), (std::vector<Posted>{{4, 0, 1, 0.0f}})) << "its lane put out";
    ASSERT_EQ(game.starts.size(), 1u) << "the player's tree starts alone";
    EXPECT_FALSE(race.waitsForOpponent());
    EXPECT_TRUE(silent(1000.0).empty()) << "once";
    EXPECT_NE(work.read("ClientLog.txt").find("The opponent's game sent nothing for 271 s while the start waited on it"),
              std::string::npos)
        << work.read("ClientLog.txt");

    // Put out while the player stands pre-staged, the opponent's lane (its red lamp) lets him
    // stage; his tree starts once he has (started over a car at pre-stage, it went green for a car
    // that never left).
    newPairing();
    game.starts.clear();
    race.SendBurnoutComplete(40.0f);
    race.SendPrestaged(41.0f);
    EXPECT_EQ(silent(NetworkRace::kOpponentSilenceLimit + 1.0), (std::vector<Posted>{{4, 0, 1, 0.0f}}));
    EXPECT_TRUE(game.starts.empty());
    race.SendStaged(float(game.clock));
    EXPECT_EQ(game.starts.size(), 1u);

    // The arena's start ends the wait; the results wait for the opponent's finish after the
    // player's, and for nothing once the race is judged.
    newPairing();
    game.starts.clear();
    race.SendBurnoutComplete(40.0f);
    race.SendStaged(42.0f);
    race.ProcessStartTree(500, 0);
    EXPECT_FALSE(race.waitsForOpponent());
    EXPECT_TRUE(silent(2000.0).empty());
    EXPECT_TRUE(posted(12, 450000));
    race.Send1320ft(7.1f, 0.0f, 0.0f);
    EXPECT_TRUE(race.waitsForOpponent()) << "the opponent's finish to come";
    game.judged = true;
    EXPECT_FALSE(race.waitsForOpponent()) << "judged without it";
    game.judged = false;
    EXPECT_TRUE(posted(17, 6500000));
    EXPECT_TRUE(posted(18, 6900000));
    EXPECT_FALSE(race.waitsForOpponent());
}

// Each time of a run comes once, and only from the opponent: a second 60 ft of the same run, or a
// time in the slot of a player who is not the opponent (though the race knows a lane for it),
// never reaches the race. The next race of the event is timed afresh.
TEST_F(NetworkRaceValues, ATimeSentTwiceOrForAnotherThanTheOpponentIsDropped) {
    race.state.continueEvent = 1;
    EXPECT_TRUE(posted(12, 450000));
    EXPECT_TRUE(posted(13, 1020000));
    EXPECT_FALSE(posted(13, 1020000));
    EXPECT_FALSE(posted(13, 990000)) << "a better 60 ft, sent later";
    EXPECT_TRUE(posted(17, 6500000));
    EXPECT_TRUE(posted(18, 6900000));
    EXPECT_TRUE(posted(21, 0));
    EXPECT_FALSE(posted(21, 0));
    for (const std::uint16_t type : {std::uint16_t{12}, std::uint16_t{13}, std::uint16_t{19}, std::uint16_t{20}})
        EXPECT_FALSE(posted(type, 500000, 2)) << type;
    race.ProcessNextRace();
    EXPECT_TRUE(posted(12, 440000)) << "the next run's start";
    EXPECT_TRUE(posted(13, 1010000)) << "the next run's 60 ft";
    const std::string log = work.read("ClientLog.txt");
    EXPECT_NE(log.find("Race message 13 for slot 1 sent twice (1020000), ignored"), std::string::npos) << log;
    EXPECT_EQ(log.find("Race message 13 for slot 1 sent twice (990000)"), std::string::npos) << "told once a run\n" << log;
    EXPECT_NE(log.find("Race message 19 for slot 2 not from the opponent (500000), ignored"), std::string::npos) << log;
}

// Race control says the times its race refuses (here a second relayed finish) through the
// installed network race: the line lands in the on-line log beside the network race's own
// refusals, at their level, and only while a session runs.
TEST_F(NetworkRaceValues, RaceControlsRefusalsGoToTheOnLineLogBesideTheNetworkRacesOwn) {
    VykVORNX::VORNXMessage finish;
    finish.category = VykVORNX::VORNXMessage::kRace;
    finish.type = 8;  // NETWORK_PROGRESS
    finish.code = 13;  // the finish line
    VykVORNX::INetworkRace::install(&race);
    race.state.mode = 0;  // no session: nothing goes to the on-line log
    VykVORNX::logRefusedRaceMessage(finish, 1, 7.5f, "came after its finish was timed");
    NetManager::gNetworkAvailable = true;
    race.state.mode = 1;
    VykVORNX::logRefusedRaceMessage(finish, 1, 26.9f, "came after its finish was timed");
    VykVORNX::INetworkRace::install(nullptr);
    const std::string log = work.read("ClientLog.txt");
    EXPECT_EQ(log.find("(7.500)"), std::string::npos) << log;
    EXPECT_EQ(log.rfind("Race message NETWORK_PROGRESS 1320 ft for lane 1 came after its finish was timed (26.900), ignored(", 0), 0u)
        << log;
}

// A StartTree handled after its moment (-500 ms: a late packet, a busy machine, a walked clock)
// once ended the game through the light tree's timer; refused for a start far off, it left the
// player staged with no tree. Each lane's delay counts from now, never below 0 nor above the
// longest tree delay.
TEST_F(NetworkRaceValues, AStartTreeStartsLateLanesAtOnceAndFarOffOnesWithinTheLongestDelay) {
    const struct {
        std::int32_t offset, delta;  // ms
        double first, second;        // s
    } rows[] = {
        {1500, 500, 1.5, 2.0},    {-500, 0, 0.0, 0.0},   {-2000, 2500, 0.0, 0.5},  {0, -500, 0.0, 0.0},
        {400000, 0, 10.0, 10.0},  {1000, -400000, 1.0, 0.0},  {INT32_MIN, INT32_MIN, 0.0, 0.0},
        {INT32_MAX, INT32_MAX, 10.0, 10.0},
    };
    for (const auto& row : rows) {
        game.starts.clear();
        race.ProcessStartTree(row.offset, row.delta);
        ASSERT_EQ(game.starts.size(), 1u) << row.offset << " " << row.delta;
        EXPECT_DOUBLE_EQ(game.starts[0].first, row.first) << row.offset << " " << row.delta;
        EXPECT_DOUBLE_EQ(game.starts[0].second, row.second) << row.offset << " " << row.delta;
    }
    EXPECT_NE(work.read("ClientLog.txt").find("ProcessStartTree start times -0.500 s and -0.500 s taken as 0.000 s and 0.000 s"),
              std::string::npos);
}

// A stamp far from the present once overflowed the age taken back from the race clock.
TEST_F(NetworkRaceValues, CarStatesStampedMinutesAwayAreDropped) {
    race.gameTimeStamp = 1000000;
    race.state.mode = 1;
    race.state.entrant[1].slot = 1;
    // Stamped 10 s ahead of the arena's time, a state was taken as the car's latest and every true
    // one after it refused as stale: the remote car stood still for the rest of its run.
    for (const std::int64_t stamp : {std::int64_t{1000000 - 250}, std::int64_t{1000000 + 50}, INT64_MIN, INT64_MAX,
                                     std::int64_t{1000000 - 400000}, std::int64_t{1000000 + 10000}}) {
        std::string update = VykTest::OnlinePeer::framePacket(144, 3, 3, 11, 0, 0);
        auto* bytes = reinterpret_cast<std::uint8_t*>(update.data());
        P::putU16(bytes, 20, 1);
        P::putI64(bytes, 24, stamp);
        race.ProcessVORNXUpdatePacket(bytes, 144);
    }
    EXPECT_EQ(game.stamps, (std::vector<std::int64_t>{39750, 40050}));
}

} // namespace
