// Golden byte layouts of every packet the client builds, laid out field by field by hand: the
// header (length, marker EF BE, kind, class, type, the 64-bit time stamp, the negated clock
// offset) and each packet's fields. The clock stands still at kTime with a clock offset of 39.
#include "online/online_test_support.h"

#include "online/arena_client_chat_protocol.h"
#include "online/arena_client_vorn_protocol.h"
#include "online/arena_client_vorn_udp_protocol.h"
#include "online/net_manager.h"

#include <gtest/gtest.h>

namespace {

using namespace VykOnline;
using VykTest::Online::hex;

// The six low bytes all differ, so a swapped or cut time stamp shows in the text.
constexpr std::int64_t kTime = 0x00000123456789AB;  // ms since 1970
const std::string T = "AB89674523010000";          // kTime, little-endian
// 39 is 0x27 and its two's complement is 0xFFFFFFD9, sent low byte first.
const std::string OFF = "D9FFFFFF";                // -39
const std::string ZERO4 = "00000000";

class ArenaPackets : public ::testing::Test {
protected:
    // The builders read the clock and the offset from global state, so both are pinned before a
    // packet is built. TearDown resets that state for the tests that follow.
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        VykTest::Online::seedFixedClock(kTime);
        NetManager::gClockOffset = 39;
    }
    void TearDown() override { VykTest::Online::resetNetworkState(); }
};

TEST_F(ArenaPackets, RaceMessagesOfTheTcpProtocol) {
    std::array<std::uint8_t, 16> vehicle{};
    for (int i = 0; i < 16; ++i)
        vehicle[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 0x11);
    std::array<std::uint8_t, 24> appearance{};
    std::array<std::uint8_t, 36> tunes{};
    // Counting values show the order and the ends of each array: tunes runs from 00 to 23 hex,
    // appearance from A0 to B7 (0xA0 + 23).
    for (std::size_t i = 0; i < tunes.size(); ++i) {
        tunes[i] = static_cast<std::uint8_t>(i);
        if (i < appearance.size())
            appearance[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    using V = ArenaClientVORNProtocol;
    struct Case {
        const char* name;
        Packet packet;
        std::string expected;
    };
    // The first field is the length of the whole packet, low byte first. NewPlayer has 3C00, 60
    // bytes: 20 of header, 2 + 6 + 16 + 2 of fields and 14 for the id, so "racer1" is followed by
    // 8 zero bytes and a 17-character id loses its last 3. In the 60 ft row 1.25 s travels as
    // 1,250,000 microseconds, 0x001312D0, hence D0121300. The table is built in the test body,
    // after SetUp has fixed the clock.
    const Case cases[] = {
        {"NewPlayer", V::BuildNewPlayerMessage(vehicle, "racer1"),
         "3C00" "EFBE" "03" "02" "0100" + T + OFF + "FFFF" "0000" "0000" "0000" "00112233445566778899AABBCCDDEEFF"
         "0000" "726163657231" "0000000000000000"},
        {"NewPlayer cuts the id at 14", V::BuildNewPlayerMessage({}, "abcdefghijklmnopq"),
         "3C00" "EFBE" "03" "02" "0100" + T + OFF + "FFFF" "0000" "0000" "0000" "00000000000000000000000000000000"
         "0000" "6162636465666768696A6B6C6D6E"},
        {"PlayerExit", V::BuildPlayerExitMessage(), "1800" "EFBE" "03" "02" "0200" + T + OFF + "FFFF" "0000"},
        {"MaintBudget", V::BuildMaintBudgetMessage(), "1400" "EFBE" "03" "02" "0500" + T + OFF},
        {"LaneSelection", V::BuildLaneMessage(7, 1), "1800" "EFBE" "03" "02" "0700" + T + OFF + "FFFF" "00" "01"},
        {"ExitTrack", V::BuildLaneMessage(11, 0), "1800" "EFBE" "03" "02" "0B00" + T + OFF + "FFFF" "00" "00"},
        {"EnterTrack", V::BuildLaneMessage(12, 1), "1800" "EFBE" "03" "02" "0C00" + T + OFF + "FFFF" "00" "01"},
        {"Appearance", V::BuildAppearancePacket(appearance),
         "2C00" "EFBE" "03" "03" "0600" + T + OFF + "A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3B4B5B6B7"},
        {"Tunes", V::BuildTunesMessage(tunes),
         "3800" "EFBE" "03" "03" "0900" + T + OFF +
             "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20212223"},
        {"EngineRunning", V::BuildEngineRunningMessage(), "1400" "EFBE" "03" "04" "0300" + T + OFF},
        {"Disqualification", V::BuildDisqualificationMessage(), "1400" "EFBE" "03" "04" "1500" + T + OFF},
        {"60 ft at 1.25 s", V::BuildRaceControlTimerPacket(13, 1250000),
         "1C00" "EFBE" "03" "04" "0D00" + T + OFF + "FFFF" "0000" "D0121300"},
        {"TreeLights", V::BuildRaceControlTimerPacket(10, static_cast<std::int32_t>(0x80430000u)),
         "1C00" "EFBE" "03" "04" "0A00" + T + OFF + "FFFF" "0000" "00004380"},
        {"TimerInfo", V::BuildTimerInfoMessage(1000, true, false),
         "1C00" "EFBE" "03" "01" "0400" + T + OFF + "0200" "0000" "E8030000"},
        {"Watchdog", V::BuildWatchdogPacket(0x34), "1800" "EFBE" "05" "04" "0000" + T + OFF + "34" "000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(c.packet), c.expected) << c.name;
}

TEST_F(ArenaPackets, CarStateUpdateOverUdp) {
    CarState car;
    car.position[0] = 1.0f, car.position[1] = 2.0f, car.position[2] = 3.0f;
    car.velocity[0] = 4.0f, car.velocity[1] = 5.0f;
    car.acceleration[0] = 6.0f, car.acceleration[1] = 7.0f;
    car.euler[0] = 8.0f, car.euler[1] = 9.0f, car.euler[2] = 10.0f;
    car.engineRpm = 7200.0f;
    car.throttle = 0.5f;
    car.driveValue = 0.25f;
    car.steering = -1.0f;
    car.tireStateMean = 11.0f;
    car.brake = 1.0f;
    car.spinRatio = 12.0f;
    car.eventFlags = 3;
    // 9000 is 144 bytes: 32 up to the end of the game time (12345 = 0x3039), 40 from the position
    // to the Euler angles, 36 for the nine values from the rpm on, 4 of flags and 32 reserved.
    // Velocity and acceleration go without their z. Engine damage was left at its default and
    // reads 0.
    const std::string expected =
        "9000" "EFBE" "03" "03" "0B00" + T + OFF + "FFFF" "0000" "3930000000000000"  // slot, game time 12345 ms
        "0000803F" "00000040" "00004040"    // position
        "00008040" "0000A040"                // velocity x, y
        "0000C040" "0000E040"                // acceleration x, y
        "00000041" "00001041" "00002041"    // Euler angles
        "0000E145" "0000003F" "00000000"    // rpm 7200, throttle 0.5, engine damage 0
        "0000803E" "000080BF" "00003041"    // drive value, steering, mean tire state
        "0000803F" "00004041" + ZERO4 +     // brake, tire 2 spin ratio, 0
        "03000000" + std::string(64, '0');  // event flags, 32 reserved bytes
    EXPECT_EQ(hex(ArenaClientVORNUDPProtocol::BuildCarStateUpdate(car, 12345)), expected);

    // While the car's input flag is set: no velocity or acceleration, and bit 10 of the flags.
    car.inputFlag = true;
    // Bytes 44 to 59 are the velocity and acceleration pairs. The flags at 108 are the 3 set above
    // plus 1 << 10, together 0x403, so 03 04 in the packet.
    const Packet held = ArenaClientVORNUDPProtocol::BuildCarStateUpdate(car, 12345);
    EXPECT_EQ(hex(Packet(held.begin() + 44, held.begin() + 60)), std::string(32, '0'));
    EXPECT_EQ(hex(Packet(held.begin() + 108, held.begin() + 112)), "03040000");
}

TEST_F(ArenaPackets, HighResolutionUpdate) {
    HiresState entity;
    for (int i = 0; i < 3; ++i) {
        // The values 1 to 12 are all different, so the packet shows which components go out: 4 and
        // 6, 7 and 9 appear, the middle ones 5 and 8 do not.
        entity.position[i] = static_cast<float>(1 + i);
        entity.velocity[i] = static_cast<float>(4 + i);
        entity.acceleration[i] = static_cast<float>(7 + i);
        entity.angles[i] = static_cast<float>(10 + i);
    }
    // 7000 is 112 bytes: 32 up to the end of the game time, 40 of motion, 20 for the five zeros,
    // 12 for three floats of 1.0 that do not come from entity, and 8 zero bytes.
    const std::string expected = "7000" "EFBE" "03" "03" "0100" + T + OFF + "FFFF" "0000" "3930000000000000"
                                 "0000803F" "00000040" "00004040"  // position
                                 "00008040" "0000C040"              // velocity x, z
                                 "0000E040" "00001041"              // acceleration x, z
                                 "00002041" "00003041" "00004041"  // angles
                                 + std::string(40, '0') +           // five zeros
                                 "0000803F" "0000803F" "0000803F" + std::string(16, '0');
    EXPECT_EQ(hex(ArenaClientVORNUDPProtocol::BuildHiresUpdate(entity, 12345)), expected);
}

TEST_F(ArenaPackets, ChatPackets) {
    using C = ArenaClientChatProtocol;
    // A five-character name and "go": the nine-character text, length 38.
    EXPECT_EQ(hex(C::BuildChannelChatLine(7, "abcde", "go")),
              "2600" "EFBE" "04" "04" "0100" + T + ZERO4 + "07000000" "36000000" "61626364653A20676F" "00");
    // The 24 zeros are 12 bytes: commands leave the time stamp and the clock offset empty, unlike
    // the chat line above, which sends the time and a zero offset. 32 goes out as 20 hex, and the
    // text ends with a zero byte that the length counts: 20 + 8 + 6 + 1 = 35, 0x23.
    EXPECT_EQ(hex(C::BuildChatCommand(4, 32, "Main:0")),
              "2300" "EFBE" "04" "04" "0400" + std::string(24, '0') + "20000000" "36000000" "4D61696E3A30" "00");
    EXPECT_EQ(hex(C::BuildChatCommand(6, 5, "x")),
              "1E00" "EFBE" "04" "04" "0600" + std::string(24, '0') + "05000000" "36000000" "7800");
    // This packet has no zero byte after its text: 20 + 4 + 6 = 30, 0x1E.
    EXPECT_EQ(hex(C::BuildChatPacket("ab", "hi")), "1E00" "EFBE" "04" "01" "0100" + T + OFF + "FFFF" "0000" "61623A206869");
    // Joining has no fields; the 20 header bytes are the whole packet.
    EXPECT_EQ(hex(C::BuildChatJoin()), "1400" "EFBE" "04" "02" "0100" + std::string(24, '0'));
    EXPECT_EQ(hex(C::BuildChatText(2, "x")), "1600" "EFBE" "04" "02" "0200" + std::string(24, '0') + "7800");
    // The join command is cut to 99 characters.
    EXPECT_EQ(C::BuildChatCommand(4, 32, std::string(150, 'r')).size(), 29u + 99u);
}

} // namespace
