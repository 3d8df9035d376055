// What the arena reports of the opponent's run reaches the race only when it could be a run: its
// line times, results and speed, the start times of the tree and the time stamps of its car
// states, within minutes (a reaction or a late start may be negative); anything else is logged
// and dropped.
#include "online/online_test_support.h"
#include "support/online_peer/fake_servers.h"

#include "core/events/vornx_message.h"
#include "core/events/vornx_message_router.h"
#include "online/arena_packet.h"
#include "online/network_race.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace VykOnline;
namespace P = ArenaPacket;

// Slot 1 races in the right lane; the tree's start times and the car states are recorded.
struct OpponentGame : NetworkRaceGame {
    int laneOfSlot(std::int16_t slot) override { return slot == 1 ? 1 : -1; }
    void startTree(double first, double second) override { starts.emplace_back(first, second); }
    bool raceClock(double& seconds) override {
        seconds = 40.0;
        return true;
    }
    void recordNetworkSample(std::int16_t, const std::uint8_t* p, int) override { stamps.push_back(P::getI64(p, 24)); }
    std::vector<std::pair<double, double>> starts;
    std::vector<std::int64_t> stamps;
};

class NetworkRaceValues : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        race.reset();
        race.setGame(&game);
    }
    void TearDown() override {
        race.setGame(nullptr);
        VykTest::Online::resetNetworkState();
    }
    // Whether a race message of the type with the value reaches the router.
    bool posted(std::uint16_t type, std::int32_t value) {
        VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 0xFFFF);
        std::string p = VykTest::OnlinePeer::framePacket(28, 3, 4, type, 0, 0);
        auto* bytes = reinterpret_cast<std::uint8_t*>(p.data());
        P::putU16(bytes, 20, 1);
        P::putU32(bytes, 24, static_cast<std::uint32_t>(value));
        race.ProcessRaceProgress(type, bytes, 28);
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
        return !recorder.messages.empty();
    }
    OpponentGame game;
    NetworkRace& race = NetworkRace::instance();
};

TEST_F(NetworkRaceValues, LineTimesResultsAndSpeedsOutsideARunAreDropped) {
    const struct {
        std::uint16_t type;
        std::int32_t value;  // µs, or thousandths of a mile an hour for type 19
        bool posted;
    } rows[] = {
        {12, 450000, true},       {12, -120000, true},  // a reaction before the green is negative
        {12, -400000000, false},  {12, 2000000000, false},
        {13, 1020000, true},      {13, -1, false},       {18, 5750000, true},  {18, 301000000, false},
        {19, 250500, true},       {19, -1000, false},    {19, 1500000000, false},
        {20, 400000, true},       {20, -400000, false},  {21, 0, true},        {21, 2147000000, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(posted(row.type, row.value), row.posted) << row.type << " " << row.value;
}

TEST_F(NetworkRaceValues, AStartTreeWhoseStartsLieMinutesAwayStartsNothing) {
    race.ProcessStartTree(1500, 500);
    race.ProcessStartTree(-2000, 0);        // arrived after its start: the tree starts at once
    race.ProcessStartTree(400000, 0);       // nearly seven minutes ahead
    race.ProcessStartTree(1000, -400000);   // the opponent's start minutes before it
    race.ProcessStartTree(-2000000000, 0);
    const std::vector<std::pair<double, double>> expected = {{1.5, 2.0}, {-2.0, -2.0}};
    EXPECT_EQ(game.starts, expected);
}

// A stamp far from the present once overflowed the age taken back from the race clock.
TEST_F(NetworkRaceValues, CarStatesStampedMinutesAwayAreDropped) {
    race.gameTimeStamp = 1000000;
    race.state.mode = 1;
    race.state.entrant[1].slot = 1;
    for (const std::int64_t stamp : {std::int64_t{1000000 - 250}, std::int64_t{1000000 + 50}, INT64_MIN, INT64_MAX,
                                     std::int64_t{1000000 - 400000}}) {
        std::string update = VykTest::OnlinePeer::framePacket(144, 3, 3, 11, 0, 0);
        auto* bytes = reinterpret_cast<std::uint8_t*>(update.data());
        P::putU16(bytes, 20, 1);
        P::putI64(bytes, 24, stamp);
        race.ProcessVORNXUpdatePacket(bytes, 144);
    }
    EXPECT_EQ(game.stamps, (std::vector<std::int64_t>{39750, 40050}));
}

} // namespace
