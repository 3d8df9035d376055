// Lobby tables, the arena packet framing, the lobby client's dispatch and commands, the
// networked race's session record and race messages, and the chat protocol's ring.
#include "online/online_test_support.h"
#include "support/online_peer/fake_servers.h"
#include "support/faked_hooks.h"
#include "support/online_peer/peer_socket.h"

#include "online/arena_client_chat_protocol.h"
#include "online/arena_client_protocol.h"
#include "online/arena_client_vorn_protocol.h"
#include "online/arena_packet.h"
#include "online/arena_client_vorn_udp_protocol.h"
#include "online/hub_cipher.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/race_control_game.h"

#include "content/multiplayer_settings.h"
#include "game/race/competitor.h"
#include "game/race/race_screens.h"
#include "support/quiet_race_screens.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace {

using namespace VykOnline;
namespace Net = VykPlatform::Net;
namespace P = ArenaPacket;
using VykTest::OnlinePeer::framePacket;

// ---- lobby tables ------------------------------------------------------------------------

class LobbyTables : public ::testing::Test {
protected:
    // The tables are singletons shared by the whole process. The exact row counts below hold only
    // if no row of an earlier test is left.
    void SetUp() override { VykTest::Online::resetNetworkState(); }
};

TEST_F(LobbyTables, UpdateLinesAddUpdateAndDeleteRows) {
    ArenaListTable* arenas = ArenaListTable::getSingletonPtr();
    // Fields are NAME:value pairs parted by blanks, yet "Main Street" is kept whole: a blank ends
    // a value only where another name follows it.
    EXPECT_TRUE(arenas->update("SESSION_ID:7 ARENA_NAME:Main Street"));
    LobbyRow* row = arenas->findRow("SESSION_ID", "7");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->getString("ARENA_NAME"), "Main Street");
    EXPECT_EQ(row->getKind("SESSION_ID"), LobbyValue::kInt);
    // A float column keeps the float on a new row and its three-decimal text on an update.
    EXPECT_TRUE(arenas->update("SESSION_ID:8 BEST_ET:1.23456"));
    EXPECT_FLOAT_EQ(arenas->findRow("SESSION_ID", "8")->getFloat("BEST_ET"), 1.23456f);
    // The update stores the text "1.235", so the float read back is 1.235 and no longer 1.23456.
    // An integer column takes the leading digits, which makes 12 of "12abc".
    EXPECT_TRUE(arenas->update("SESSION_ID:7 BEST_ET:1.23456 QUAL_ATTEMPTS:12abc"));
    EXPECT_FLOAT_EQ(row->getFloat("BEST_ET"), 1.235f);
    EXPECT_EQ(row->getInt("QUAL_ATTEMPTS"), 12);
    EXPECT_EQ(arenas->count(), 2);
    // The key on the line selects the row and the command removes it. The pointer in row refers to
    // that removed row from here on and must not be read until it is set again.
    EXPECT_TRUE(arenas->update("COMMAND:REMOVE SESSION_ID:7"));
    EXPECT_EQ(arenas->findRow("SESSION_ID", "7"), nullptr);
    // Over-long lines are refused before any field is read: 2049 characters give false.
    EXPECT_FALSE(arenas->update(std::string(2049, 'x')));
    // Set to true beforehand, so that the false seen below must have been written by the look-up.
    bool found = true;
    EXPECT_EQ(row = arenas->first(), arenas->current());
    EXPECT_EQ(arenas->prev(), nullptr);
    EXPECT_EQ(arenas->first()->getString("MISSING", &found), nullptr);
    EXPECT_FALSE(found);
}

TEST_F(LobbyTables, RowsKeepTheirValuesInOrderAndWalkBothWays) {
    // A row works without a table, which lets the typed values and the cursor be checked on their
    // own.
    LobbyRow row;
    EXPECT_EQ(row.first(), nullptr);
    EXPECT_EQ(row.last(), nullptr);
    row.addInt("LANE", 2);
    row.addFloat("TEMP", 71.25f);
    row.addString("NAME", "12abc");
    row.addInt("LANE", 5);  // a second value of the same name; lookups find the first
    EXPECT_EQ(row.getInt("LANE"), 2);
    // A value answers in whichever form is asked for. 71.25 is "71.250" as text and 71 as an
    // integer, the fraction cut off; "12abc" is 12 as an integer.
    EXPECT_STREQ(row.getString("TEMP"), "71.250");
    EXPECT_EQ(row.getInt("TEMP"), 71);
    EXPECT_EQ(row.getInt("NAME"), 12);
    bool found = true;
    // A missing float reads as 0.0, just like a stored zero. Only the found flag tells the two
    // apart.
    EXPECT_EQ(row.getFloat("ABSENT", &found), 0.0f);
    EXPECT_FALSE(found);
    EXPECT_EQ(row.getString("ABSENT", &found), nullptr);
    EXPECT_EQ(row.getKind("ABSENT"), LobbyValue::kNone);
    // A set changes the first value's kind and forms; an unknown name is appended.
    row.setString("LANE", "Left");
    // The value that was the integer 2 is now the string "Left". Its integer form is worked out
    // again from the text, which has no digits, so it reads 0 and not the old 2.
    EXPECT_EQ(row.getKind("LANE"), LobbyValue::kString);
    EXPECT_EQ(row.getInt("LANE"), 0);
    row.setFloat("NEW", 1.5f);
    int position = -1;
    EXPECT_EQ(row.findValue("NEW", &position), row.values().back().get());
    // Positions count from zero over LANE, TEMP, NAME, the second LANE and NEW, which puts NEW at
    // 4.
    EXPECT_EQ(position, 4);
    EXPECT_EQ(row.findValue("GONE", &position), nullptr);
    // A look-up that fails leaves the caller's position alone, so it must not be taken as a result
    // without checking the returned pointer.
    EXPECT_EQ(position, 4);
    // Cursor: forwards to the end, back from the last, never before the first.
    EXPECT_EQ(row.first()->name(), "LANE");
    EXPECT_EQ(row.next()->name(), "TEMP");
    EXPECT_EQ(row.last()->name(), "NEW");
    // Stepping past the last value returns null and repeating it changes nothing. The cursor then
    // stands behind the end, which is why the next prev gives the last value and not the one
    // before it.
    EXPECT_EQ(row.next(), nullptr);
    EXPECT_EQ(row.next(), nullptr);
    EXPECT_EQ(row.prev()->name(), "NEW");
    row.first();
    EXPECT_EQ(row.prev(), nullptr);
    // At the front the cursor behaves differently: prev returns null but the cursor stays on the
    // first value.
    EXPECT_EQ(row.current()->name(), "LANE");
    EXPECT_TRUE(row.removeValue("LANE"));
    EXPECT_EQ(row.getInt("LANE"), 5);  // the second one is found now
    EXPECT_FALSE(row.removeValue("GONE"));
    EXPECT_FALSE(row.appendValue(nullptr));
    // The row takes ownership of an appended value, hence the unique_ptr. A value that was never
    // given any content keeps the kind kNone, the same answer as for a name that is absent.
    EXPECT_TRUE(row.appendValue(std::make_unique<LobbyValue>("EXTRA")));
    EXPECT_EQ(row.getKind("EXTRA"), LobbyValue::kNone);
    row.clear();
    EXPECT_EQ(row.first(), nullptr);

    // The table: look-ups by exact text, positions, removal, column kinds, over-long lines.
    ArenaListTable* arenas = ArenaListTable::getSingletonPtr();
    // This part counts rows and positions from an empty table.
    arenas->clear();
    EXPECT_TRUE(arenas->update("SESSION_ID:1 ARENA_NAME:One"));
    EXPECT_TRUE(arenas->update("SESSION_ID:2 ARENA_NAME:Two"));
    EXPECT_EQ(arenas->findRowPosition("ARENA_NAME", "Two", &position), arenas->last());
    EXPECT_EQ(position, 1);
    // Text is compared exactly, so "two" does not find "Two". Column names follow the same rule
    // below.
    EXPECT_EQ(arenas->findRow("ARENA_NAME", "two"), nullptr);
    EXPECT_EQ(arenas->columnKind("SESSION_ID", &found), LobbyTable::kInt);
    EXPECT_TRUE(found);
    // An unknown column gives kind 0 and clears the flag.
    EXPECT_EQ(arenas->columnKind("session_id", &found), 0);
    EXPECT_FALSE(found);
    // The 24 characters before the filler bring this line to 2054. It is refused as a whole, so no
    // row with session 3 and a shortened name appears in the count.
    EXPECT_FALSE(arenas->update("SESSION_ID:3 ARENA_NAME:" + std::string(2030, 'x')));
    EXPECT_EQ(arenas->count(), 2);
    EXPECT_TRUE(arenas->removeRow("SESSION_ID", "1"));
    // Removing the same key again reports false and leaves the other row alone.
    EXPECT_FALSE(arenas->removeRow("SESSION_ID", "1"));
    EXPECT_EQ(arenas->count(), 1);
    arenas->clear();
    EXPECT_EQ(arenas->first(), nullptr);
}

TEST_F(LobbyTables, KeywordFormsNameTheCommandAndTheKey) {
    PlayerListTable* players = PlayerListTable::getSingletonPtr();
    // The keyword by itself is a valid line that changes nothing.
    EXPECT_TRUE(players->update("PLAYERLIST"));
    EXPECT_EQ(players->count(), 0);
    // The word before the colon becomes the row's COMMAND and the text after it the key, here the
    // CUSTID. Further fields follow in the usual form.
    EXPECT_TRUE(players->update("PLAYERLIST ADD:racer1 SESSION_ID:3"));
    LobbyRow* row = players->findRow("CUSTID", "racer1");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->getString("COMMAND"), "ADD");
    EXPECT_EQ(row->getInt("SESSION_ID"), 3);
    EXPECT_TRUE(players->update("PLAYERLIST REMOVE:racer1"));
    EXPECT_EQ(players->count(), 0);
    CreateEventTable* events = CreateEventTable::getSingletonPtr();
    // A key given behind ADD is kept as its text, "0012", with the zeros.
    events->update("CREATE_EVENT ADD:0012 FREE_ARENAS:2");
    EXPECT_NE(events->findRow("SESSION_ID", "0012"), nullptr);
    events->update("CREATE_EVENT SESSION_ID:0012");
    // Given as a field, the same 0012 goes through the integer column and reads back as "12". The
    // two lines therefore make two rows, and a search must use the form in which the key arrived.
    EXPECT_NE(events->findRow("SESSION_ID", "12"), nullptr);  // the integer's own text
    EXPECT_EQ(events->count(), 2);
}

// The lines are understood, so update returns true, but a removal must not create the row it fails
// to find. The lane table has one thing more to keep: a departure nobody counted may not pull the
// lane's counter down.
TEST_F(LobbyTables, ADeleteOfAnUnknownKeyAddsNoRow) {
    EXPECT_TRUE(ArenaListTable::getSingletonPtr()->update("COMMAND:REMOVE SESSION_ID:12"));
    EXPECT_EQ(ArenaListTable::getSingletonPtr()->count(), 0);
    EXPECT_TRUE(LaneListTable::getSingletonPtr()->update("PITLANE DELETE:ghost"));
    EXPECT_EQ(LaneListTable::getSingletonPtr()->count(), 0);
    EXPECT_EQ(LaneListTable::getSingletonPtr()->counter("PITLANE"), 0);
}

TEST_F(LobbyTables, LanePositionsFollowArrivalsAndDepartures) {
    LaneListTable* lanes = LaneListTable::getSingletonPtr();
    // Arrivals without a position are numbered from the lane's counter: a gets 0, b 1 and c 2.
    for (const char* line : {"PITLANE ADD:a", "PITLANE ADD:b", "PITLANE ADD:c"})
        lanes->update(line);
    EXPECT_EQ(lanes->findRow("CUSTID", "c")->getInt("POSITION"), 2);
    // A departure moves up those who stood behind it: b goes from 1 to 0, c from 2 to 1, and the
    // counter drops from 3 to 2.
    lanes->update("PITLANE DELETE:a");
    EXPECT_EQ(lanes->findRow("CUSTID", "b")->getInt("POSITION"), 0);
    EXPECT_EQ(lanes->findRow("CUSTID", "c")->getInt("POSITION"), 1);
    EXPECT_EQ(lanes->counter("PITLANE"), 2);
    // A line naming another lane is a move. The racer leaves PITLANE, where c moves up from 1 to 0
    // and the counter falls to 1, and enters the staging lane at its first position.
    lanes->update("LEFTSTAGINGLANE UPDATE:b");
    EXPECT_EQ(lanes->findRow("CUSTID", "b")->getInt("POSITION"), 0);
    EXPECT_STREQ(lanes->findRow("CUSTID", "b")->getString("LOCATION"), "LEFTSTAGINGLANE");
    EXPECT_EQ(lanes->findRow("CUSTID", "c")->getInt("POSITION"), 0);
    EXPECT_EQ(lanes->counter("PITLANE"), 1);
    // A position on the line is taken as it is and does not count as an arrival, so PITLANE still
    // counts c alone.
    lanes->update("PITLANE ADD:d POSITION:5");
    EXPECT_EQ(lanes->findRow("CUSTID", "d")->getInt("POSITION"), 5);
    EXPECT_EQ(lanes->counter("PITLANE"), 1);
}

TEST_F(LobbyTables, LaneCountersNeverGoBelowZero) {
    LaneListTable* lanes = LaneListTable::getSingletonPtr();
    // Both arrivals bring their own position, so neither raises the counter. Their two departures
    // would take it from 0 to -2 if it were not held at zero, and z would then get a negative
    // position.
    lanes->update("PITLANE ADD:x POSITION:0");
    lanes->update("PITLANE ADD:y POSITION:1");
    lanes->update("PITLANE DELETE:x");
    lanes->update("PITLANE DELETE:y");
    EXPECT_EQ(lanes->counter("PITLANE"), 0);
    lanes->update("PITLANE ADD:z");
    EXPECT_EQ(lanes->findRow("CUSTID", "z")->getInt("POSITION"), 0);
}

// ---- arena framing -----------------------------------------------------------------------

class ArenaFraming : public ::testing::Test {
protected:
    // The connection starts in IN_ARENA, so packets are framed and handed on without any version
    // or clock dialogue. The Counting protocol stands in the place of a real one and records what
    // the framing lets through.
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        NetManager::gNetworkAvailable = true;
        connection = new Wocket(Net::kStream, true);
        protocol = new Counting("arena");
        connection->protocol = protocol;
        AddWocket(connection);
        connection->iProtState = ArenaClientProtocol::IN_ARENA;
    }
    void TearDown() override { VykTest::Online::resetNetworkState(); }

    // An arena protocol in its clock synchronisation, sent one sync packet per delta; the last
    // packet is the final one.
    ArenaClientVORNProtocol* synchronise(std::initializer_list<std::int32_t> deltas) {
        auto* arena = new ArenaClientVORNProtocol("vorn");
        // The counting protocol is deleted here, so the fixture's protocol pointer is no longer
        // valid and receive must not be called after synchronise.
        DeleteProtSvc(protocol);
        connection->protocol = arena;
        connection->iProtState = ArenaClientProtocol::SYNCHRONIZING;
        // With the clock fixed, no time passes between packets and the resulting offset depends on
        // the deltas alone.
        VykTest::Online::seedFixedClock(1000000000LL * 1000);
        std::size_t sent = 0;
        for (const std::int32_t delta : deltas) {
            std::string packet = framePacket(28, 2, 0, 0, 0, 0);
            // The delta is a 32-bit word at byte 8. A negative one is stored through the unsigned
            // cast with its bits unchanged.
            P::putU32(reinterpret_cast<std::uint8_t*>(packet.data()), 8, static_cast<std::uint32_t>(delta));
            // Byte 24 marks the final packet. The count is raised before the comparison, so it
            // equals the size exactly on the last delta.
            packet[24] = static_cast<char>(++sent == deltas.size() ? 1 : 0);
            std::memcpy(connection->buffer, packet.data(), packet.size());
            connection->bytesInBuffer = 28;
            arena->Parser(connection);
        }
        return arena;
    }

    // Overrides only the handling of a finished packet. The parser of the base class still does
    // the splitting, which is what these tests are about.
    struct Counting : ArenaClientProtocol {
        using ArenaClientProtocol::ArenaClientProtocol;
        void ProcessPacket(Wocket*, std::uint8_t* packet, int length) override {
            lengths.push_back(length);
            // The type is the 16-bit word at byte 6; the tests give every packet a type of its own
            // and can so tell from the list which ones arrived and in what order.
            types.push_back(P::getU16(packet, 6));
        }
        std::vector<int> lengths;
        std::vector<int> types;
    };
    static std::string game(int length, std::uint16_t type) { return framePacket(length, 3, 4, type, 0, 0); }
    // Adds to what is left in the buffer, so a packet may be spread over several calls.
    void receive(const std::string& bytes) {
        std::memcpy(connection->buffer + connection->bytesInBuffer, bytes.data(), bytes.size());
        connection->bytesInBuffer += static_cast<int>(bytes.size());
        protocol->Parser(connection);
    }
    Wocket* connection = nullptr;
    Counting* protocol = nullptr;
};

TEST_F(ArenaFraming, APartialPacketWaitsForItsBalance) {
    const std::string third = game(28, 3);
    // One read with two whole packets and the first 10 of 28 bytes of a third. The first two are
    // handled, and the 10 bytes have to move to the front of the buffer.
    receive(game(28, 1) + game(24, 2) + third.substr(0, 10));
    EXPECT_EQ(protocol->types, (std::vector<int>{1, 2}));
    EXPECT_EQ(connection->bytesInBuffer, 10);
    // The missing 18 bytes complete the packet. Had the first 10 been lost or left further back,
    // these bytes would be read as a header.
    receive(third.substr(10));
    EXPECT_EQ(protocol->types, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(connection->bytesInBuffer, 0);
}

TEST_F(ArenaFraming, TheMarkerOfEveryPacketIsChecked) {
    std::string bad = game(24, 2);
    // Byte 2 belongs to the marker that stands in every header; clearing it breaks the frame while
    // the length still looks right.
    bad[2] = 0;
    receive(game(28, 1) + bad + game(28, 3));
    EXPECT_EQ(protocol->types, std::vector<int>{1});  // nothing after the broken frame is trusted
    EXPECT_EQ(connection->bytesInBuffer, 0);
    // After the buffer was dropped, the next read begins at its front and framing starts afresh.
    // The link itself is not given up.
    receive(game(28, 4));
    EXPECT_EQ(protocol->types, (std::vector<int>{1, 4}));
}

TEST_F(ArenaFraming, AZeroLengthPacketDropsTheBufferInsteadOfStalling) {
    // All three lengths are shorter than the eight bytes that hold length, marker and type. A
    // length of 0 would also never move the reader forward, so waiting or skipping by it could not
    // end.
    for (int length : {0, 4, 7}) {
        std::string packet = game(28, 1);
        // Only the length word at byte 0 is changed; the 28 bytes stay in the buffer and have to
        // be thrown away with it.
        P::putU16(reinterpret_cast<std::uint8_t*>(packet.data()), 0, static_cast<std::uint32_t>(length));
        receive(packet);
        EXPECT_EQ(connection->bytesInBuffer, 0) << length;
    }
    EXPECT_TRUE(protocol->types.empty());
}

TEST_F(ArenaFraming, AShortVersionPacketIsTreatedAsCorrupt) {
    // The length word agrees with the 40 bytes sent, so the general framing has no complaint. It
    // is the kind of packet that demands more, and neither a handler call nor a waiting rest may
    // remain.
    receive(framePacket(40, 1, 0, 0, 0, 0));
    EXPECT_TRUE(protocol->types.empty());
    EXPECT_EQ(connection->bytesInBuffer, 0);
}

TEST_F(ArenaFraming, TheClockSynchronisationSumsTheDeltas) {
    ArenaClientVORNProtocol* arena = synchronise({40, -5, 2});
    // The plain sum would be 37. The final packet adds its delta twice, so the offset runs 40, 35
    // and then 35 + 2 + 2 = 39.
    EXPECT_EQ(NetManager::gClockOffset, 39);
    EXPECT_EQ(arena->syncClockOffset, 39);
    EXPECT_EQ(connection->iProtState, ArenaClientProtocol::IN_ARENA);
}

// Worked through: 8000000000 less 4294967296 is 3705032704, which read as a signed 32-bit word is
// -589934592. The addition has to be done on unsigned words, since signed overflow is undefined in
// C++.
TEST_F(ArenaFraming, ClockDeltasThatPassTheIntRangeWrapInsteadOfOverflowing) {
    // A server's deltas are 32-bit words: their sum wraps as the words do (the sanitizer build
    // stopped here on signed overflow).
    synchronise({2000000000, 2000000000, 2000000000});
    // 2e9 set, then 4e9 and 6e9 (the final packet adds its delta twice), each modulo 2^32.
    EXPECT_EQ(NetManager::gClockOffset, static_cast<std::int32_t>(static_cast<std::uint32_t>(8000000000LL % (1LL << 32))));
    EXPECT_EQ(connection->iProtState, ArenaClientProtocol::IN_ARENA);
}

// Host messages keep 259 characters in a ring of ten; a start-tree packet's delay loses the
// transport latency and the time the packet waited since it arrived.
TEST_F(ArenaFraming, HostMessagesRingAndTheStartTreeDelayLosesLatencyAndWait) {
    // The folder has to be in place before anything is logged, because the expectations at the end
    // read ClientLog.txt from it.
    VykTest::Online::WorkFolder work;
    NetManager::gLoggingLevelFlags = 0x7FFFFFFF;
    auto* arena = new ArenaClientVORNProtocol("vorn");
    // The counting protocol gives way to the real arena protocol; from here on only arena may be
    // used, not the fixture's pointer.
    DeleteProtSvc(protocol);
    connection->protocol = arena;
    VykTest::Online::seedFixedClock(1000000000LL * 1000);
    // Unlike receive, this overwrites the buffer from its start, which is right only because each
    // packet is complete and used up before the next one is fed.
    const auto feed = [&](const std::string& bytes) {
        std::memcpy(connection->buffer, bytes.data(), bytes.size());
        connection->bytesInBuffer = static_cast<int>(bytes.size());
        arena->Parser(connection);
    };
    for (int i = 0; i < 11; ++i) {
        // Text starts at byte 24. The first message therefore holds 300 characters and the other
        // ten hold 6 each, filled with their own letter so that a slot tells which message it
        // keeps.
        std::string host = framePacket(i == 0 ? 24 + 300 : 30, P::kHost, 1, 0, 0, 0);
        std::memset(host.data() + 24, 'a' + i, host.size() - 24);
        feed(host);
    }
    EXPECT_EQ(arena->hostMessages[1], std::string(6, 'b'));
    EXPECT_EQ(arena->hostMessages[0], std::string(6, 'k'));  // the eleventh took the first slot
    // The index names the slot to be written next: after eleven messages in ten slots it is 1.
    EXPECT_EQ(arena->hostMessageIndex, 1);

    // The transport latency is taken from the packet itself: its sender's negated offset (60)
    // less the client's clock offset (0).
    NetManager::gClockOffset = 0;
    // Against the fixed clock the packet has waited exactly 40 ms when it is parsed.
    connection->lastReceiveTime = NetMilliseconds() - 40;
    std::string start = framePacket(28, P::kGame, 4, 11, 0, 60);
    // Of the 3000 ms delay at byte 20, 60 go to the latency and 40 to the wait, which leaves the
    // 2900 looked for in the log.
    P::putU32(reinterpret_cast<std::uint8_t*>(start.data()), 20, 3000);
    P::putU32(reinterpret_cast<std::uint8_t*>(start.data()), 24, 15);
    std::memcpy(connection->buffer, start.data(), start.size());
    connection->bytesInBuffer = static_cast<int>(start.size());
    arena->Parser(connection);
    EXPECT_EQ(NetManager::gTransportLatency, 60);
    const std::string log = work.read("ClientLog.txt");
    EXPECT_NE(log.find("ProcessStartTree timeDelta: 40 startTimeOffset: 2900 PTS:("), std::string::npos) << log;
    // The log holds the first message after the cut, 259 of its 300 characters, so the long text
    // is shortened before it is logged. The closing bracket in the search text proves that nothing
    // follows.
    EXPECT_NE(log.find("ACVORNP::Got a Host Message packet:(" + std::string(259, 'a') + ")"), std::string::npos);
}

// ---- lobby client ------------------------------------------------------------------------

struct Heard {
    // One entry for each call of the lobby callback, in the order of the calls, so tests can
    // compare whole sequences.
    std::vector<std::string> lobby;
};
// Joins the three texts with slashes so that one string comparison covers them all. The context
// must be the Heard object that was registered together with this function.
void lobbyHeard(const char* kind, const char* message, const char* protocol, void* context) {
    static_cast<Heard*>(context)->lobby.push_back(std::string(kind) + "/" + message + "/" + protocol);
}
// Serves where a command demands a connection callback but the test does not look at what it is
// told.
void connectionHeard(const char*, const char*, void*) {}

class LobbyClient : public ::testing::Test {
protected:
    // The callback is registered after the reset, with the fixture's own record as context. Each
    // test therefore starts with an empty list and hears only its own dispatches.
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        NetManager::gNetworkAvailable = true;
        setLobbyStatusCallback(lobbyHeard, &heard);
    }
    void TearDown() override { VykTest::Online::resetNetworkState(); }

    Heard heard;
};

TEST_F(LobbyClient, TheClientsOwnCodesReachTheLobbyCallback) {
    std::string reserved;
    // The hook copies what the client writes to the settings into a local string, which makes the
    // otherwise invisible change testable.
    lobbySettingsHooks().setReservedSession = [&reserved](const std::string& s) { reserved = s; };
    // 96, 112 and 179 have texts of their own; 0 and 3 have none and must still reach the
    // callback, as unknown messages, and not be dropped.
    for (unsigned code : {96u, 112u, 179u, 0u, 3u})
        dispatchSocketMessage(0, code, 0);
    EXPECT_EQ(heard.lobby, (std::vector<std::string>{"Status Reason/Present Arena Select Dialog/None",
                                                     "Error Reason/Incorrect Password/None",
                                                     "Error Reason/Connection Arena Failed/None",
                                                     "Status Reason/Unknown Message/None",
                                                     "Status Reason/Unknown Message/None"}));
    // The string began empty, so the "0" was written during the dispatches above: the settings
    // were told to forget the reserved session.
    EXPECT_EQ(reserved, "0");
}

// Codes 1, 2 and 8 are the socket events for reading, writing and accepting. They are not for the
// player, so they leave both texts null, whereas 16 and 32, connect and close, do have texts. A
// code that is not in the table gives the unknown message and never a null text.
TEST_F(LobbyClient, EveryStatusCodeHasItsKindAndText) {
    const struct {
        unsigned code;
        const char* kind;
        const char* message;
    } rows[] = {
        {1, nullptr, nullptr}, {2, nullptr, nullptr}, {8, nullptr, nullptr},
        {16, "Status Reason", "Connection Complete"}, {32, "Status Reason", "Connection Closed"},
        {64, "Status Reason", "Present Login Dialog"}, {80, "Status Reason", "Present Player Info Dialog"},
        {96, "Status Reason", "Present Arena Select Dialog"}, {112, "Error Reason", "Incorrect Password"},
        {128, "Error Reason", "Billing Error"}, {144, "Error Reason", "Account In Use"},
        {145, "Status Reason", "Reservation Accepted"}, {146, "Error Reason", "Event Resetting"},
        {147, "Error Reason", "Event Not Available"}, {148, "Error Reason", "Event In Progress"},
        {149, "Error Reason", "Qualification In Progress"}, {150, "Status Reason", "Create Event Update"},
        {151, "Status Reason", "Lane List Update"}, {152, "Status Reason", "Event List Update"},
        {153, "Status Reason", "Enable Event Owner"}, {154, "Status Reason", "Present Tuning HUD Dialog"},
        {155, "Status Reason", "Player List Update"}, {156, "Status Reason", "SpeedCast List Update"},
        {160, "Status Reason", "Chat Connect"}, {176, "Status Reason", "Connection Initialized"},
        {177, "Status Reason", "Connection Authorization Succeed"}, {178, "Status Reason", "Connection Arena Succeed"},
        {179, "Error Reason", "Connection Arena Failed"}, {192, "Status Reason", "Connection Show Health"},
        {0, "Status Reason", "Unknown Message"}, {7, "Status Reason", "Unknown Message"},
        {200, "Status Reason", "Unknown Message"},
    };
    for (const auto& row : rows) {
        // Both pointers start as null for each code, so a text left from the previous row cannot
        // pass for an answer. Two null pointers count as equal in EXPECT_STREQ.
        const char* kind = nullptr;
        const char* message = nullptr;
        statusTexts(row.code, kind, message);
        EXPECT_STREQ(kind, row.kind) << row.code;
        EXPECT_STREQ(message, row.message) << row.code;
    }
    // Chat Connect also tells the chat manager at once.
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kApplication, 2);
    dispatchSocketMessage(0, 160, 0);
    // No flush of the router comes before this check, so a message that was only queued would fail
    // it.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].code, 1);
    EXPECT_EQ(recorder.messages[0].lane, 0);
    EXPECT_EQ(recorder.messages[0].value0, 5);
    EXPECT_EQ(recorder.messages[0].value1, 0);
}

TEST_F(LobbyClient, TheOtherCommandsAndTheReservationsEnd) {
    NetManager::gCustomerId = "abc";
    // hubHears returns what the hub received while the given function ran. Comparing the complete
    // text also proves that nothing else was sent.
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendStartEvent()); }), "START_EVENT\n");
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendEjectCompetitor("rival")); }), "EJECT_COMPETITOR=rival\n");
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendLaneSelection("Left")); }), "LANE_SELECTION=Left\n");
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendTuningComplete()); }), "TUNING_COMPLETE\n");
    EXPECT_EQ(VykTest::Online::hubHears([] {
                  // A call that lacks an argument returns false and must send nothing. The valid
                  // call after it shows that the refusal left the connection usable.
                  EXPECT_FALSE(sendChangeOwner("a", nullptr));
                  EXPECT_TRUE(sendChangeOwner("a", "b"));
              }),
              "CHANGE_OWNER=a,b\n");
    EXPECT_EQ(VykTest::Online::hubHears([] {
                  EXPECT_FALSE(sendCancelEventCreation(nullptr));
                  EXPECT_TRUE(sendCancelEventCreation("9"));
              }),
              "CANCEL_EVENT_CREATION=9\n");

    // A reservation made by the event creation screen is kept at 64 characters and cancelled once.
    std::vector<std::string> settings;
    lobbySettingsHooks().setReservedSession = [&settings](const std::string& s) { settings.push_back(s); };
    EXPECT_EQ(VykTest::Online::hubHears([] {
                  // 70 characters go in and 64 are kept.
                  setReservedSession(std::string(70, '5').c_str());
                  EXPECT_EQ(NetManager::gReservedSessionId, std::string(64, '5'));
                  setArenaStatusCallback(connectionHeard, nullptr);
                  cancelReservation();
                  // The two cancels differ in what they reach: only the first finds a reservation
                  // to send off, but both write "0" to the settings, which gives the two entries
                  // checked below.
                  cancelReservation();  // nothing reserved any more: nothing sent
                  // A command known to be sent closes the text, so anything the second cancel had
                  // sent would stand before it.
                  sendReady();
              }),
              "CANCEL_RESERVATION\nREADY\n");
    EXPECT_EQ(NetManager::gReservedSessionId, "");
    EXPECT_EQ(settings, (std::vector<std::string>{"0", "0"}));

    // Without a hub nothing goes anywhere, but the settings still forget the reservation.
    NetManager::gHubSocket = 0;
    EXPECT_FALSE(sendStartEvent());
    // Without a hub the keep-alive is refused whatever its time says.
    EXPECT_FALSE(sendKeepAlive(100.0));
    EXPECT_FALSE(sendReserveArena("7", connectionHeard, nullptr)) << "no hub to answer the reservation";
    // The third entry in the settings comes from this call. Nothing is sent, yet the reserved
    // session on the player's side is cleared all the same.
    cancelReservation();
    EXPECT_EQ(settings.size(), 3u);

    // Leaving the hub clears the on-line flag and asks for the hub connection's close.
    int cleared = 0;
    lobbySettingsHooks().clearOnlineFlag = [&cleared] { ++cleared; };
    VykTest::OnlinePeer::PeerListener listener;
    // A real connection is opened to the listener, because the close request below has to name a
    // true handle.
    auto* hub = new Wocket(Net::kStream, "127.0.0.1", listener.port(), true);
    hub->kind = Wocket::kHub;
    NetManager::gHubSocket = hub->sock;
    // Opening the connection may already have queued notifications. They are removed so that the
    // first one read afterwards is the one disconnectFromHub posted.
    Net::AsyncSockets::instance().clearQueue();
    disconnectFromHub();
    EXPECT_EQ(cleared, 1);
    VykPlatform::SocketNotification n;
    // disconnectFromHub only asks for the close: the request lies in the queue and the connection
    // is taken down when it is dispatched. NetManager::DisconnectFromHubServer, tested further
    // down, closes at once.
    ASSERT_TRUE(Net::AsyncSockets::instance().next(n));
    EXPECT_EQ(static_cast<SocketHandle>(n.socket), hub->sock);
    EXPECT_EQ(n.event, Net::FD_CLOSE);
    // The hooks hold references to the local variables settings and cleared. They have to be
    // replaced before those variables go out of scope, or a later call would write to dead memory.
    lobbySettingsHooks() = {};
    VykTest::fakeEmptyHooks(lobbySettingsHooks());
}

TEST_F(LobbyClient, AnErrorWordBecomesAClose) {
    // The third argument is the error word that came with the event. When it is not zero the read
    // is not attempted; a close for the same socket is queued in its place.
    dispatchSocketMessage(42, Net::FD_READ, 10054);
    VykPlatform::SocketNotification n;
    ASSERT_TRUE(Net::AsyncSockets::instance().next(n));
    EXPECT_EQ(n.socket, 42u);
    EXPECT_EQ(n.event, Net::FD_CLOSE);
    // At this point the lobby has heard nothing. It is told when the close itself is dispatched.
    EXPECT_TRUE(heard.lobby.empty());
}

// A command is a keyword, an equals sign, arguments parted by commas and one newline. PITS, STAGE
// and RESERVE_ARENA put the customer id first; VEHICLE_SELECTION does not.
TEST_F(LobbyClient, CommandsAreSingleLines) {
    NetManager::gCustomerId = "abc";
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendPits("12")); }), "PITS=abc,12\n");
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendStage("4")); }), "STAGE=abc,4\n");
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendVehicleSelection("00000040-0202")); }), "VEHICLE_SELECTION=00000040-0202\n");
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendReserveArena("7", connectionHeard, nullptr)); }), "RESERVE_ARENA=abc,7\n");
    // The reserved session is remembered as soon as the request is sent, before any answer. The
    // hub's later reservation line is checked against it.
    EXPECT_EQ(NetManager::gReservedSessionId, "7");
    // The second call comes only 3 after the first and is held back, so two calls make one "OK".
    // The caller supplies the time, which lets the interval be tested without waiting.
    EXPECT_EQ(VykTest::Online::hubHears([] { EXPECT_TRUE(sendKeepAlive(10.0)); EXPECT_FALSE(sendKeepAlive(13.0)); }), "OK\n");
}

// The hub splits its input at newlines, commas and equals signs. An argument with a newline, such
// as "12\nREADY", would arrive as two commands, so arguments holding such a character are refused
// whole and not cleaned up.
TEST_F(LobbyClient, CommandArgumentsThatWouldChangeTheLineAreRefused) {
    NetManager::gCustomerId = "abc";
    EXPECT_EQ(VykTest::Online::hubHears([] {
                  EXPECT_FALSE(sendPits("12\nREADY"));
                  EXPECT_FALSE(sendEjectCompetitor("x,y"));
                  EXPECT_FALSE(sendLaneSelection("Left=1"));
                  EXPECT_FALSE(sendVehicleSelection(nullptr));
                  EXPECT_TRUE(sendReady());
              }),
              "READY\n");
}

// Session "0" is the text that stands for no reservation. Asking for it must fail early, without a
// line to the hub and without touching the callbacks that are already set.
TEST_F(LobbyClient, ReservingSessionZeroClearsNoCallback) {
    NetManager::gCustomerId = "abc";
    EXPECT_EQ(VykTest::Online::hubHears([] {
                  EXPECT_FALSE(sendReserveArena("0", connectionHeard, nullptr)) << "nothing to reserve";
                  sendReady();
              }),
              "READY\n");
    // Code 96 has a lobby text, so its arrival shows whether the callback is still registered.
    dispatchSocketMessage(0, 96, 0);
    EXPECT_EQ(heard.lobby.size(), 1u);  // the lobby status callback is still there
}

// The second call comes before the first connection has finished its dialogue, so the check for a
// duplicate has to go by the existing connection and not by a completed login.
TEST_F(LobbyClient, ADuplicateChatConnectIsNotStarted) {
    VykTest::OnlinePeer::PeerListener listener;
    NetManager::ConnectToChatServer("127.0.0.1", listener.port());
    NetManager::ConnectToChatServer("127.0.0.1", listener.port());
    int chats = 0;
    // Walks the list of all connections and counts those of the chat kind. A second connection
    // would show here even if gChatSocket held only one handle.
    for (Wocket* w = FirstWocket(); w; w = w->next)
        chats += w->kind == Wocket::kChat ? 1 : 0;
    EXPECT_EQ(chats, 1);
}

TEST_F(LobbyClient, ClosingTheHubClosesTheChatConnectionFirst) {
    // These bits switch on the log lines compared below; the log is the only witness of the order,
    // since both connections are gone afterwards.
    NetManager::gLoggingLevelFlags = 0x2000000 | 0x400000;
    VykTest::Online::WorkFolder work;
    VykTest::OnlinePeer::PeerListener listener;
    auto* hub = new Wocket(Net::kStream, "127.0.0.1", listener.port(), true);
    hub->protocol = new ArenaClientProtocol("hub");
    hub->kind = Wocket::kHub;
    auto* chat = new Wocket(Net::kStream, "127.0.0.1", listener.port(), true);
    chat->protocol = new ArenaClientProtocol("chat");
    chat->kind = Wocket::kChat;
    NetManager::gHubSocket = hub->sock;
    NetManager::gChatSocket = chat->sock;
    // The handler is called directly, as if the hub's close had been dispatched. It destroys the
    // hub and the chat connection, so neither pointer may be used after it.
    NetManager::CloseHandler(hub);
    EXPECT_EQ(FirstWocket(), nullptr);
    EXPECT_EQ(NetManager::gChatSocket, 0);
    const std::string log = work.read("ClientLog.txt");
    // Gives a text's position in the log. For a missing text that is npos, the largest position,
    // so a missing first or second text fails the comparison in which it stands on the left.
    const auto at = [&log](const char* text) { return log.find(text); };
    EXPECT_LT(at("CloseHandler Completed - Client Chat Connection"), at("Client Disconnecting from ChatServer"));
    EXPECT_LT(at("Client Disconnecting from ChatServer"), at("CloseHandler Completed - Client Hub Connection"));
}

TEST_F(LobbyClient, TheHubAndChatCloseAtOnceOnRequest) {
    NetManager::gLoggingLevelFlags = 0x2000000 | 0x400000 | 0x200000 | 8;
    VykTest::Online::WorkFolder work;
    VykTest::OnlinePeer::PeerListener listener;
    // Opens a connection of either kind to the same listener. It does not record the handle in
    // NetManager; the callers do that, because it is what the functions under test go by.
    const auto open = [&listener](int kind) {
        auto* w = new Wocket(Net::kStream, "127.0.0.1", listener.port(), true);
        w->protocol = new ArenaClientProtocol(kind == Wocket::kHub ? "hub" : "chat");
        w->kind = kind;
        return w;
    };
    // Chat alone: closed and forgotten; a second request finds nothing and logs nothing.
    NetManager::gChatSocket = open(Wocket::kChat)->sock;
    NetManager::DisconnectFromChatServer();
    // The list is already empty without any dispatch of the queue, which is the difference from a
    // posted close.
    EXPECT_EQ(FirstWocket(), nullptr);
    EXPECT_EQ(NetManager::gChatSocket, 0);
    NetManager::gChatSocket = 4242;  // a record without a connection is still cleared
    NetManager::DisconnectFromChatServer();
    EXPECT_EQ(NetManager::gChatSocket, 0);
    std::string log = work.read("ClientLog.txt");
    EXPECT_NE(log.find("CloseHandler Completed - Client Chat Connection"), std::string::npos);
    const std::size_t first = log.find("Client Disconnecting from ChatServer");
    ASSERT_NE(first, std::string::npos);
    // The search goes on behind the first hit and finds no other. Two requests were made, and the
    // one that found no connection wrote no line.
    EXPECT_EQ(log.find("Client Disconnecting from ChatServer", first + 1), std::string::npos);

    // The hub takes its chat connection with it.
    NetManager::gHubSocket = open(Wocket::kHub)->sock;
    NetManager::gChatSocket = open(Wocket::kChat)->sock;
    // The chat depends on the hub, so both handles must be zero and the list empty after this one
    // call.
    NetManager::DisconnectFromHubServer();
    EXPECT_EQ(FirstWocket(), nullptr);
    EXPECT_EQ(NetManager::gHubSocket, 0);
    EXPECT_EQ(NetManager::gChatSocket, 0);
    log = work.read("ClientLog.txt");
    const std::size_t hubClosed = log.find("CloseHandler Completed - Client Hub Connection");
    ASSERT_NE(hubClosed, std::string::npos);
    // The connection is closed before the disconnection is reported, so the log line tells of
    // something that has already happened.
    EXPECT_LT(hubClosed, log.find("Client Disconnected from Client Hub"));

    // Without the network both only say so and close nothing.
    Wocket* hub = open(Wocket::kHub);
    NetManager::gHubSocket = hub->sock;
    // The flag is lowered while a hub connection exists, to show that the functions return before
    // they look at any handle.
    NetManager::gNetworkAvailable = false;
    NetManager::DisconnectFromHubServer();
    NetManager::DisconnectFromChatServer();
    EXPECT_EQ(FirstWocket(), hub);
    log = work.read("ClientLog.txt");
    EXPECT_NE(log.find("NetManager::DisconnectFromHubServer, Network not available"), std::string::npos);
    EXPECT_NE(log.find("NetManager::DisconnectFromChatServer, Network not available"), std::string::npos);
    // The flag goes up again before TearDown, since the hub connection opened above is still
    // registered.
    NetManager::gNetworkAvailable = true;
}

TEST_F(LobbyClient, AConnectionThatCannotStartPostsAFailureInsteadOfExiting) {
    // Names under .invalid are reserved and never resolve, so this fails at the address and does
    // not depend on the machine's network.
    NetManager::ConnectToArena("no.such.host.invalid", 5000);
    EXPECT_EQ(FirstWocket(), nullptr);
    VykPlatform::SocketNotification n;
    ASSERT_TRUE(Net::AsyncSockets::instance().next(n));
    // 179 is the code the lobby shows as "Connection Arena Failed". The failure reaches the player
    // by the same queue as the answer of a real connection.
    EXPECT_EQ(n.event, 179u);
    // An address that resolves is not enough: port 0 cannot be connected to, and here too no
    // half-made connection may stay in the list.
    NetManager::ConnectToArena("127.0.0.1", 0);
    EXPECT_EQ(FirstWocket(), nullptr);
}

// ---- send queue -------------------------------------------------------------------------

TEST_F(LobbyClient, SendDataQueuesWhatTheSocketCannotTakeAndSendsItOnWrite) {
    VykTest::OnlinePeer::PeerListener listener;
    auto* link = new Wocket(Net::kStream, "127.0.0.1", listener.port(), true);
    link->protocol = new ArenaClientProtocol("link");
    // The bytes follow a pattern whose neighbours differ by 7 and which repeats only after 256, so
    // a piece lost, doubled or out of order shows in the comparison.
    std::string data(200000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    // One deadline covers both waiting loops. A stalled transfer then ends the test after five
    // seconds and does not hang it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The peer's connection exists only once the listener has accepted it; the later loop reads
    // connections()[0] and needs it.
    while (listener.connections().empty() && std::chrono::steady_clock::now() < deadline)
        listener.poll(5);
    // Nobody reads yet: the socket takes part, the rest waits in the queue, nothing is lost.
    EXPECT_EQ(link->SendData(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    // Depends on 200000 bytes being more than the socket takes at once. SendData still reports the
    // full size, because what is queued counts as accepted.
    EXPECT_GT(link->queuedBytes(), 0u);
    while (std::chrono::steady_clock::now() < deadline &&
           (listener.connections()[0].received.size() < data.size())) {
        // One round of the transfer: the peer reads and makes room, the pump dispatches waiting
        // write events, which send from the queue, and the poll looks for sockets that can be
        // written again. Without any one of the three the queue would stop moving.
        listener.poll(2);
        pumpNetworkMessages();
        Net::AsyncSockets::instance().poll(2);
    }
    EXPECT_EQ(link->queuedBytes(), 0u);
    // EXPECT_TRUE on the comparison keeps a failure from printing 200000 bytes twice.
    EXPECT_TRUE(listener.connections()[0].received == data);
}

TEST_F(LobbyClient, AFullSendQueueClosesTheLink) {
    VykTest::OnlinePeer::PeerListener listener;
    auto* link = new Wocket(Net::kStream, "127.0.0.1", listener.port(), true);
    link->protocol = new ArenaClientProtocol("link");
    // The handle is copied before the send, so the closing notification can be matched without
    // asking the connection again.
    const SocketHandle socket = link->sock;
    // Four times the limit is meant to exceed queue and socket buffer together, as nobody reads at
    // the other end.
    const std::string data(Wocket::kSendQueueLimit * 4, 'q');
    const int taken = link->SendData(data.data(), static_cast<int>(data.size()));
    // A result below the size asked for tells the caller that the rest was not taken. A stream
    // with a hole in it cannot be continued, so the link is closed as well.
    EXPECT_LT(taken, static_cast<int>(data.size()));
    EXPECT_LE(link->queuedBytes(), Wocket::kSendQueueLimit);
    bool closing = false;
    VykPlatform::SocketNotification n;
    // The connection may have posted other events, so the whole queue is searched for this
    // socket's close.
    while (Net::AsyncSockets::instance().next(n))
        closing = closing || (static_cast<SocketHandle>(n.socket) == socket && n.event == Net::FD_CLOSE);
    EXPECT_TRUE(closing);
}

// ---- networked race ----------------------------------------------------------------------

class NetworkRaceTest : public ::testing::Test {
protected:
    // NetworkRace is a single object shared by all tests. Its session record is cleared here in
    // addition to the network state, or the phase and entrants of an earlier test would carry
    // over.
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        race.reset();
    }
    void TearDown() override { VykTest::Online::resetNetworkState(); }
    // Builds a race packet of class c and type t with the player's slot as a 16-bit word at byte
    // 20. A slot of -1 is stored as 0xFFFF and read back as signed.
    static std::string packet(int length, std::uint8_t c, std::uint16_t t, std::int16_t slot) {
        std::string p = framePacket(length, 3, c, t, 0, 0);
        P::putU16(reinterpret_cast<std::uint8_t*>(p.data()), 20, static_cast<std::uint16_t>(slot));
        return p;
    }
    // The pointer is valid as long as the string is. A packet built inside the call, as in
    // bytes(packet(...)), lives until that whole statement ends, which is long enough for the
    // handlers.
    static const std::uint8_t* bytes(const std::string& p) { return reinterpret_cast<const std::uint8_t*>(p.data()); }
    NetworkRace& race = NetworkRace::instance();
};

// Times travel as whole millionths of a second, 5.25 becoming 5250000, and speeds as thousandths,
// 250.5 becoming 250500.
TEST_F(NetworkRaceTest, TimesAndSpeedsAreEncodedAsTheArenaReadsThem) {
    EXPECT_EQ(NetworkRace::EncodeTime(5.25f), 5250000);
    EXPECT_EQ(NetworkRace::EncodeSpeed(250.5f), 250500);
    // Lane 0 uses the low 16 bits and lane 1 the high 16, each with its top bit set as a mark. Of
    // the lamp bits 0x7F only 0x43 is sent, bits 0, 1 and 6. For lane 1 the lamps 0x3C are exactly
    // the dropped ones, so only the mark 0x80000000 is left.
    EXPECT_EQ(NetworkRace::TreeLightsWord(0x7F, 0), 0x8043u);
    EXPECT_EQ(NetworkRace::TreeLightsWord(0x3C, 1), 0x80000000u);
}

TEST_F(NetworkRaceTest, AModeOverTwoLeavesTheArenaAndClearedSlotsAnswerForNoPlayer) {
    std::string mode = packet(24, 2, 3, 0);
    // The mode stands at byte 22. Modes up to 2 are accepted; 3 leaves the mode at 0 and sets the
    // phase to 1.
    P::putU16(reinterpret_cast<std::uint8_t*>(mode.data()), 22, 3);
    race.ProcessMode(bytes(mode), 24);
    EXPECT_EQ(race.state.mode, 0);
    EXPECT_EQ(race.state.phase, 1);
    P::putU16(reinterpret_cast<std::uint8_t*>(mode.data()), 22, 2);
    race.ProcessMode(bytes(mode), 24);
    // Empty entrants hold -1 because 0 is a real slot. If they held 0, the EnterTrack below would
    // match the local entrant too and put the wrong car on the track.
    EXPECT_EQ(race.state.entrant[0].slot, -1);
    EXPECT_EQ(race.state.entrant[1].slot, -1);
    // An EnterTrack for slot 0 is about a real player in slot 0, not a cleared entrant.
    race.state.entrant[1].slot = 0;
    race.ProcessEnterTrack(bytes(packet(22, 2, 12, 0)), 22);
    EXPECT_TRUE(race.state.entrant[1].onTrack);
    EXPECT_FALSE(race.state.entrant[0].onTrack);
}

TEST_F(NetworkRaceTest, AFourteenCharacterNameIsTerminated) {
    race.state.mode = 1;
    std::string player = packet(60, 2, 1, 3);
    // The name field runs from byte 46 to the packet's end at byte 60. Fourteen characters fill it
    // with no closing zero, so the reader has to stop by count or it would run past the packet.
    std::memcpy(player.data() + 46, "abcdefghijklmn", 14);
    race.ProcessNewPlayer(bytes(player), 60);
    EXPECT_EQ(race.state.entrant[1].name, "abcdefghijklmn");
    // With mode 1 set, the newcomer becomes entrant 1, the opponent, and the session moves on to
    // phase 9.
    EXPECT_EQ(race.state.entrant[1].slot, 3);
    EXPECT_EQ(race.state.phase, 9);
}

// A game with fixed answers: tests set lamps and clock as plain fields and read back the car
// states that were passed on. Slot 2 answers with lane 5, which is neither of the two lanes, and a
// slot it does not know with -1.
struct LaneGame : NetworkRaceGame {
    // Slot 1 the opponent on the right, slot 0 the local player on the left, slot 2 in no lane.
    int laneOfSlot(std::int16_t slot) override { return slot == 1 ? 1 : slot == 2 ? 5 : slot == 0 ? 0 : -1; }
    bool isLocalSlot(std::int16_t slot) override { return slot == 0; }
    unsigned laneLamps(int) override { return lamps; }
    // There is always a running race here; a game without one would return false and leave the
    // caller without a time.
    bool raceClock(double& seconds) override {
        seconds = clock;
        return true;
    }
    void recordNetworkSample(std::int16_t slot, const std::uint8_t* p, int) override {
        // Keeps the slot and the time at byte 24 as they are when the game gets the packet, after
        // the race has changed the time.
        samples.emplace_back(slot, P::getI64(p, 24));
    }
    unsigned lamps = 0;
    double clock = 0.0;
    std::vector<std::pair<int, std::int64_t>> samples;
};

TEST_F(NetworkRaceTest, FoulsAndDisqualificationsOfAnUnknownLaneAreNotPosted) {
    LaneGame game;
    race.setGame(&game);
    race.state.mode = 1;
    race.state.entrant[1].slot = 1;  // the opponent
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 0xFFFF);
    // Type 20 is the foul and 21 the disqualification. Slot 2 has a lane number, but not one of
    // this race, so both must be dropped and not posted for lane 5.
    for (std::uint16_t type : {std::uint16_t{20}, std::uint16_t{21}}) {
        std::string p = packet(28, 4, type, 2);  // slot 2 races in no lane of this race
        race.ProcessRaceProgress(type, bytes(p), 28);
    }
    std::string foul = packet(28, 4, 20, 1);
    // The reaction time is sent in millionths, so 400000 arrives as 0.4.
    P::putU32(reinterpret_cast<std::uint8_t*>(foul.data()), 24, 400000);
    race.ProcessRaceProgress(20, bytes(foul), 28);
    // Race messages are queued in the router and reach the recorder only with a flush.
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
    // Exactly one message: the foul of slot 1 got through and both messages of slot 2 did not.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, 4);
    EXPECT_EQ(recorder.messages[0].code, 1);
    EXPECT_EQ(recorder.messages[0].lane, 1);
    // The message carries the float as the bits of a 32-bit word, so it has to be turned back and
    // not converted as a number.
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(recorder.messages[0].value0), 0.4f);
}

// The arena's copy of the local player's own messages must not overwrite the local lane.
TEST_F(NetworkRaceTest, MessagesNamingTheLocalSlotChangeNothing) {
    LaneGame game;
    race.setGame(&game);
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 0xFFFF);
    // These types, and the tree lights after them, would each change something on the track if
    // they came for the opponent. For slot 0 the local game already knows better.
    for (std::uint16_t type : {std::uint16_t{12}, std::uint16_t{13}, std::uint16_t{19}, std::uint16_t{20}, std::uint16_t{21}}) {
        std::string p = packet(28, 4, type, 0);
        P::putU32(reinterpret_cast<std::uint8_t*>(p.data()), 24, 1000000);
        race.ProcessRaceProgress(type, bytes(p), 28);
    }
    std::string lights = packet(28, 4, 10, 0);
    // A well-formed word for lane 0, so it is the slot that keeps it from being shown and not a
    // broken value.
    P::putU32(reinterpret_cast<std::uint8_t*>(lights.data()), 24, 0x8043u);
    race.ProcessRaceProgress(10, bytes(lights), 28);
    // Without the flush an unwanted message could still wait in the router, and the empty list
    // would prove nothing.
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(NetworkRaceTest, TreeLightsPostOnlyTheLampsThatDiffer) {
    LaneGame game;
    race.setGame(&game);
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 0xFFFF);
    std::string lights = packet(28, 4, 10, 1);
    // Lane 1: prestage lit, ambers and green set (never shown), same as local apart from stage.
    P::putU32(reinterpret_cast<std::uint8_t*>(lights.data()), 24, 0x803D0000u);
    // Lane 1's half of the word is 0x803D: bit 0 is set and bit 1, the stage lamp, is not.
    // Compared with the local 0x03 only bit 1 differs, so one message is due: lamp 1, lane 1, off.
    // Bits 2 to 5 are set in the word and must not produce any.
    game.lamps = 0x03;  // prestage and stage lit locally
    race.ProcessTreeLights(bytes(lights), 28);
    ASSERT_EQ(recorder.messages.size(), 0u);  // the stage lamp going off is queued
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, 2);
    EXPECT_EQ(recorder.messages[0].code, 1);
    EXPECT_EQ(recorder.messages[0].lane, 1);
    EXPECT_EQ(recorder.messages[0].value0, 0);
    // A lamp going on is shown at once, its state the byte 1 the light tree's lamps carry (a
    // float's bits read as a dark lamp).
    game.lamps = 0x00;
    // Now the word lights bit 0 alone, against no lamp lit locally, which makes the prestage lamp
    // going on the only difference.
    P::putU32(reinterpret_cast<std::uint8_t*>(lights.data()), 24, 0x80010000u);
    race.ProcessTreeLights(bytes(lights), 28);
    // The count rises without a flush, unlike for the lamp that went off above.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].code, 0);
    EXPECT_EQ(recorder.messages[1].value0, 1);
}

TEST_F(NetworkRaceTest, RemoteCarStatesAreRetimedOntoTheRaceClock) {
    LaneGame game;
    game.clock = 40.0;
    race.setGame(&game);
    race.UpdateGameTime();
    // The race clock of 40.0 seconds is stamped in milliseconds.
    EXPECT_EQ(race.gameTimeStamp, 40000);
    // The stamp is replaced by a value far from the race clock, so that the result shows whether
    // times are moved from one scale to the other.
    race.gameTimeStamp = 1000000;
    race.state.mode = 1;
    race.state.entrant[1].slot = 1;  // the opponent the arena paired with this client
    std::string update = packet(144, 3, 11, 1);
    // The car's state is 250 ms older than the stamp. On the race clock that is 40000 - 250 =
    // 39750, the time the sample must carry.
    P::putI64(reinterpret_cast<std::uint8_t*>(update.data()), 24, 1000000 - 250);
    race.ProcessVORNXUpdatePacket(reinterpret_cast<std::uint8_t*>(update.data()), 144);
    // Slot -1 names nobody and the packet is dropped, even though an empty entrant also holds -1.
    std::string own = packet(144, 3, 11, -1);
    race.ProcessVORNXUpdatePacket(reinterpret_cast<std::uint8_t*>(own.data()), 144);
    // A player the arena did not pair with this client never moves the remote car.
    std::string stranger = packet(144, 3, 11, 2);
    race.ProcessVORNXUpdatePacket(reinterpret_cast<std::uint8_t*>(stranger.data()), 144);
    // Three updates were sent and one sample arrived, the one from the paired opponent.
    ASSERT_EQ(game.samples.size(), 1u);
    EXPECT_EQ(game.samples[0], (std::pair<int, std::int64_t>{1, 39750}));
}

TEST_F(NetworkRaceTest, PrestagedWaitsForTheBurnoutAndSendersNeedTheArena) {
    // Sent before the burnout is done, the prestage must not bring the phase to 16; only the
    // completed burnout does that.
    race.SendPrestaged(1.0f);
    EXPECT_LT(race.state.phase, 16);
    race.SendBurnoutComplete(2.0f);  // not in the arena: nothing sent, the phase moves all the same
    EXPECT_EQ(race.state.phase, 16);
    // The result says whether the arena was told. The local entrant is marked as on the track
    // either way, so the record follows the car and not the connection.
    EXPECT_FALSE(race.SendEnterTrack());
    EXPECT_TRUE(race.state.entrant[0].onTrack);
    EXPECT_FALSE(race.SendNewPlayer());
}

// Announced to the arena, the local player takes its customer id as its name, the name the hub's
// lane list gives it (the lane list's moves to the staging and racing lanes find the player's
// competitor by it); a computer opponent keeps its own, and an empty id changes no name.
TEST_F(NetworkRaceTest, TheAnnouncedLocalPlayerIsNamedByItsCustomerId) {
    VykVORNX::Competitor computer(3, nullptr, "Computer", "", 1, true, true, std::nullopt);
    VykVORNX::Competitor local(3, nullptr, "Player", "", 2, true, false, std::nullopt);
    // The real game is used here and not the fake, since it is the one that looks up the
    // competitors and renames them.
    RaceControlGame game;
    race.setGame(&game);
    NetManager::gNetworkAvailable = true;
    auto* tcp = new Wocket(Net::kStream, true);
    tcp->protocol = new ArenaClientVORNProtocol("tcp");
    // The connection has to be registered and its handle stored, because the race reaches the
    // arena through NetManager and not through a pointer.
    AddWocket(tcp);
    NetManager::gArenaTcpSocket = tcp->sock;
    NetManager::gCustomerId = "racer1";
    // Outside the arena nothing is announced and nobody renamed.
    EXPECT_FALSE(race.SendNewPlayer());
    EXPECT_EQ(local.getName(), "Player");
    // A refused announcement must leave no trace: the player is neither renamed nor made active.
    EXPECT_FALSE(local.isActive());

    // The state is the only thing changed between the two calls, so it alone decides whether the
    // player is announced.
    tcp->iProtState = ArenaClientProtocol::IN_ARENA;
    EXPECT_TRUE(race.SendNewPlayer());
    EXPECT_EQ(local.getName(), "racer1");
    EXPECT_TRUE(local.isActive());
    EXPECT_EQ(computer.getName(), "Computer");
    // Announcing does not give the player a slot; the local entrant's stays at -1.
    EXPECT_EQ(race.state.entrant[0].slot, -1);

    NetManager::gCustomerId.clear();
    // The name is put back by hand, because the first announcement had replaced it and an
    // unchanged name could not be told from a kept one.
    local.setName("Player");
    EXPECT_TRUE(race.SendNewPlayer());
    EXPECT_EQ(local.getName(), "Player");
    // The game is a local variable and the race outlives it, so the race has to let go of it
    // before the test ends.
    race.setGame(nullptr);
}

// ---- chat --------------------------------------------------------------------------------

TEST(ChatProtocol, ReceivedLinesAreCutAndKeptInARingOfTen) {
    // The chat tests have no fixture, so each one resets the network state itself, first and last.
    VykTest::Online::resetNetworkState();
    NetManager::gNetworkAvailable = true;
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kApplication, 2);
    auto* connection = new Wocket(Net::kStream, true);
    auto* chat = new ArenaClientChatProtocol(NetManager::kChatProtocolName);
    connection->protocol = chat;
    AddWocket(connection);
    // State 4 is the one reached after the version exchange. Starting there makes the first packet
    // a chat line and not a failed greeting.
    connection->iProtState = 4;
    for (int i = 0; i < 11; ++i) {
        // The first line carries 400 - 24 = 376 characters and is cut to 299; the others carry 6,
        // each filled with its own letter.
        std::string line = framePacket(i == 0 ? 400 : 30, 4, 1, 1, 0, 0);
        std::memset(line.data() + 24, 'a' + i, line.size() - 24);
        std::memcpy(connection->buffer, line.data(), line.size());
        connection->bytesInBuffer = static_cast<int>(line.size());
        chat->Parser(connection);
    }
    // The ring keeps ten lines but the router gets all eleven: the overwritten slot loses only the
    // stored copy.
    ASSERT_EQ(recorder.texts.size(), 11u);
    EXPECT_EQ(recorder.texts[0].size(), 299u);
    EXPECT_EQ(chat->chatLines[0], std::string(6, 'k'));  // the eleventh line reused the first slot
    // An empty line is not worth a packet and is refused.
    EXPECT_FALSE(ArenaClientChatProtocol::SendChannelChatLine(1, "n", ""));
    VykTest::Online::resetNetworkState();
}

// The chat server's version packet is answered with the customer id; then each class of line
// reaches the router with its channel code, slot and value.
TEST(ChatProtocol, TheVersionIsAnsweredAndEachLineClassCarriesItsChannelCode) {
    VykTest::Online::resetNetworkState();
    NetManager::gNetworkAvailable = true;
    // Seventeen characters, longer than the twelve that are sent, so the answer also shows where
    // the id is cut.
    NetManager::gCustomerId = "averylongcustomer";
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kApplication, 2);
    VykTest::OnlinePeer::PeerListener listener;
    auto* connection = new Wocket(Net::kStream, "127.0.0.1", listener.port(), true);
    auto* chat = new ArenaClientChatProtocol(NetManager::kChatProtocolName);
    connection->protocol = chat;
    connection->kind = Wocket::kChat;
    // The same two seconds cover the connection and later the wait for the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (listener.connections().empty() && std::chrono::steady_clock::now() < deadline)
        listener.poll(5);
    ASSERT_FALSE(listener.connections().empty());
    // Fills the buffer from its start, so what is fed must be complete packets and the buffer must
    // be empty before.
    const auto feed = [&](const std::string& bytes) {
        std::memcpy(connection->buffer, bytes.data(), bytes.size());
        connection->bytesInBuffer = static_cast<int>(bytes.size());
        chat->Parser(connection);
    };

    // Version 1.2: answered with byte 120 = 0 and the id's first twelve characters at 20.
    std::string version = framePacket(124, P::kVersion, 0, 0, 0, 0);
    auto* v = reinterpret_cast<std::uint8_t*>(version.data());
    // The version is two 32-bit words, at bytes 112 and 116.
    P::putU32(v, 112, 1);
    P::putU32(v, 116, 2);
    // The remaining body bytes get a recognisable filler, everywhere except in the two version
    // words. In the answer it shows which bytes came back untouched.
    for (int i = 20; i < 124; ++i)
        if (i < 112 || i >= 120)
            v[i] = 0x5A;
    feed(version);
    EXPECT_EQ(connection->iProtState, 4);
    VykPlatform::SocketNotification n;
    // Code 160 is queued as soon as the version is accepted; it does not wait for the peer to have
    // read the answer.
    ASSERT_TRUE(Net::AsyncSockets::instance().next(n));
    EXPECT_EQ(n.event, 160u);  // "Chat Connect"
    std::string answer;
    // TCP may deliver the 124 bytes in pieces, so the loop goes by the number of bytes received.
    while (answer.size() < 124 && std::chrono::steady_clock::now() < deadline) {
        listener.poll(5);
        answer = listener.connections()[0].received;
    }
    ASSERT_EQ(answer.size(), 124u);
    // The answer is the received packet with two changes. Starting from a copy makes the
    // comparison cover every other byte as well, the filler included.
    std::string expected = version;
    // Exactly twelve bytes and no closing zero: byte 32 must still hold the filler.
    std::memcpy(expected.data() + 20, "averylongcus", 12);
    expected[120] = 0;
    EXPECT_EQ(VykTest::Online::hex(answer), VykTest::Online::hex(expected));

    // Class 1: channel 0, no slot, value 5. Class 4 type 1: channel 0; type 5: channel 2; both
    // with the slot at 20 and the value at 24. Other classes and types are ignored.
    std::string line1 = framePacket(26, 4, 1, 1, 0, 0);
    line1.replace(24, 2, "hi");
    std::string line41 = framePacket(31, 4, 4, 1, 0, 0);
    P::putU16(reinterpret_cast<std::uint8_t*>(line41.data()), 20, 3);
    P::putU32(reinterpret_cast<std::uint8_t*>(line41.data()), 24, 54);
    // The length is given because a plain literal would end at the zero. That zero is part of the
    // packet and must not appear in the text that is passed on, "ab".
    line41.replace(28, 3, std::string("ab\0", 3));
    std::string line45 = line41;
    // The type at byte 6 is all that separates these lines: 5 selects channel 2 and, further down,
    // 2 is a type that is ignored.
    P::putU16(reinterpret_cast<std::uint8_t*>(line45.data()), 6, 5);
    std::string line42 = line41;
    P::putU16(reinterpret_cast<std::uint8_t*>(line42.data()), 6, 2);
    std::string line3 = framePacket(26, 4, 3, 1, 0, 0);
    // Five packets in one read. The two that are ignored come last, and they must be passed over
    // without a message.
    feed(line1 + line41 + line45 + line42 + line3);
    // Stops here on a wrong count, since the loop below indexes the first three entries.
    ASSERT_EQ(recorder.messages.size(), 3u);
    const struct {
        std::uint16_t code;
        std::int32_t slot, value;
        const char* text;
    } cases[] = {{0, -1, 5, "hi"}, {0, 3, 54, "ab"}, {2, 3, 54, "ab"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.messages[i].type, 2);
        EXPECT_EQ(recorder.messages[i].code, cases[i].code);
        EXPECT_EQ(recorder.messages[i].lane, cases[i].slot);
        EXPECT_EQ(recorder.messages[i].value0, cases[i].value);
        EXPECT_EQ(recorder.texts[i], cases[i].text);
    }
    VykTest::Online::resetNetworkState();
}

TEST(ChatProtocol, AWrongFirstPacketLeavesTheLinkCarryingLinesByClass) {
    VykTest::Online::resetNetworkState();
    NetManager::gNetworkAvailable = true;
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kApplication, 2);
    auto* connection = new Wocket(Net::kStream, true);
    auto* chat = new ArenaClientChatProtocol(NetManager::kChatProtocolName);
    connection->protocol = chat;
    AddWocket(connection);
    // A valid chat line where the version packet is expected. It is used up by the version stage
    // and not shown.
    std::string line = framePacket(26, 4, 1, 1, 0, 0);
    line.replace(24, 2, "yo");
    for (int i = 0; i < 2; ++i) {
        std::memcpy(connection->buffer, line.data(), line.size());
        connection->bytesInBuffer = static_cast<int>(line.size());
        // The same packet is fed twice. The first sets the error state; the second, handled in
        // that state, goes by its class and is delivered as a line.
        chat->Parser(connection);
    }
    // The error state is not left again by a good line, and yet it does not stop the chat.
    EXPECT_EQ(connection->iProtState, ArenaClientProtocol::PROTOCOL_ERROR);
    ASSERT_EQ(recorder.texts.size(), 1u);  // the first packet went to the version stage only
    EXPECT_EQ(recorder.texts[0], "yo");
    VykTest::Online::resetNetworkState();
}

} // namespace

namespace {

// The first three groups of the text are numbers and are stored with the low byte first: 00000040
// becomes 40 00 00 00 and 4d37 becomes 37 4D. The last eight bytes keep the order in which they
// are written. Letters may be of either case.
TEST(RaceControlGame, AVehicleGuidTextBecomesItsSixteenBytes) {
    EXPECT_EQ(VykTest::Online::hex(std::string(reinterpret_cast<const char*>(
                  VykOnline::guidBytes("00000040-0202-4d37-BD1C-9FC8B9F5786D").data()), 16)),
              "40000000" "0202" "374D" "BD1C9FC8B9F5786D");
    const std::array<std::uint8_t, 16> zero{};
    // Refused are an empty text, one that is a character short, one with an x where a dash belongs
    // and one with a g among the hex digits. None of them may yield a partly filled result.
    for (const char* text : {"", "00000040-0202-4d37-BD1C-9FC8B9F5786", "00000040x0202-4d37-BD1C-9FC8B9F5786D",
                             "0000004g-0202-4d37-BD1C-9FC8B9F5786D"})
        EXPECT_EQ(VykOnline::guidBytes(text), zero) << text;
}

// Before a race exists and after it is gone, the network may still ask about slots. Each query has
// to answer for that case itself, with -1 as the lane and false for the clock, and not reach for a
// race object.
TEST(RaceControlGame, WithoutARaceNothingAnswersForASlot) {
    VykOnline::RaceControlGame game;
    double seconds = -1.0;
    EXPECT_FALSE(game.raceClock(seconds));
    EXPECT_EQ(game.laneOfSlot(3), -1);
    EXPECT_EQ(game.fallbackTreeLane(3), -1);
    // No competitor for the slot and no local one: the update counts as the local player's.
    EXPECT_TRUE(game.isLocalSlot(3));
    game.startTree(1.0, 1.5);  // no race: nothing to start
    game.armTree();
}

// The tuning hub as race control reaches it: what the arena's lane words ask of it.
struct LaneWordsHub : VykTest::QuietRaceScreens {
    // The counters only record that the call arrived, which is all the test needs; the screens'
    // other calls keep what QuietRaceScreens does with them.
    void updateRoundTitle() override { ++titles; }
    void clearStatusText() override { ++cleared; }
    void forceRunAction() override { ++forcedRuns; }
    int titles = 0;
    int cleared = 0;
    int forcedRuns = 0;
};

// The arena's LaneInfo and LaneForce reach the tuning hub (its status text and staging button)
// and the local player's lane and lane choice, not only the session record: without them the
// hub's staging stayed off and the player could never ask for the run. Its Ignition reaches the
// hub's run action.
TEST(RaceControlGame, TheArenasLaneWordsReachTheTuningHubAndTheLocalPlayer) {
    LaneWordsHub hub;
    // The installed pointer is kept beyond this call, so the hub has to be uninstalled at the end,
    // before it goes out of scope.
    VykVORNX::RaceScreens::install(&hub);
    VykOnline::RaceControlGame game;
    VykOnline::NetworkRace& race = VykOnline::NetworkRace::instance();
    race.reset();
    race.setGame(&game);
    auto* local = new VykVORNX::Competitor(3, nullptr, "racer1", "", 0, true, false, std::nullopt);
    // The lane words are meant for the active local player, so the competitor is made active by
    // hand, as no arena has been joined here.
    local->setActive(true);
    // Builds only the two bytes the handlers are to read: the choice at byte 22 and the lane at
    // byte 23, where 1 is the right lane.
    const auto laneWord = [](int choice, int lane) {
        std::array<std::uint8_t, 24> packet{};
        packet[22] = static_cast<std::uint8_t>(choice);
        packet[23] = static_cast<std::uint8_t>(lane);
        return packet;
    };
    // Mode 1 and phase 9 are the state after an opponent has been announced, which is when the
    // arena sends its lane words.
    race.state.mode = 1;
    race.state.phase = 9;
    race.ProcessLaneInfo(laneWord(0, 1).data(), 24);  // no choice: the right lane
    // Without a choice the hub's status text is cleared and the title is left alone. The lane goes
    // both to the competitor and to the settings.
    EXPECT_EQ(hub.cleared, 1);
    EXPECT_EQ(hub.titles, 0);
    EXPECT_EQ(local->getLane(), 1);
    EXPECT_FALSE(local->hasLaneChoice());
    EXPECT_EQ(VykVORNX::MultiplayerSettings::getSingletonPtr()->lane, 1);

    // The phase is put back to 9, so that the second LaneInfo meets the same conditions as the
    // first.
    race.state.phase = 9;
    race.ProcessLaneInfo(laneWord(1, 0).data(), 24);  // the player chooses
    // With a choice it is the title that is refreshed, and the flag is set in both places,
    // competitor and settings.
    EXPECT_EQ(hub.titles, 1);
    EXPECT_TRUE(local->hasLaneChoice());
    EXPECT_TRUE(VykVORNX::MultiplayerSettings::getSingletonPtr()->laneChoice);

    race.ProcessLaneForce(laneWord(0, 1).data(), 24);  // the arena decides: right, staging opens
    EXPECT_EQ(hub.titles, 2);
    // The arena's decision ends the choice. The flag has to fall in the competitor and in the
    // settings, or the two would disagree about who picks the lane.
    EXPECT_FALSE(local->hasLaneChoice());
    EXPECT_FALSE(VykVORNX::MultiplayerSettings::getSingletonPtr()->laneChoice);
    EXPECT_EQ(local->getLane(), 1);

    // The arena's Ignition answers the player's entry on the track: the hub's forced run action
    // tows the car to the line (without it the player waited in the pits for the idle time-out).
    std::array<std::uint8_t, 28> ignition{};
    // Type 2 is the Ignition. Its body is left at zero, so the player's own state decides what
    // happens.
    race.ProcessRaceProgress(2, ignition.data(), 28);
    EXPECT_EQ(hub.forcedRuns, 1);
    // An Ignition that comes again once the car is on its tow or in the racing lane (repeated, or
    // the opponent's) leaves the run alone: forced again, the car went back to the pits in the
    // middle of its burnout.
    local->postEvent(VykVORNX::Competitor::BEGIN_TOW);
    // The state is asserted first: if the event had not moved the player, the Ignition below would
    // test the wrong case.
    ASSERT_EQ(local->getState(), VykVORNX::Competitor::TOWING);
    race.ProcessRaceProgress(2, ignition.data(), 28);
    local->postEvent(VykVORNX::Competitor::GO_TO_RACING_LANE);
    ASSERT_EQ(local->getState(), VykVORNX::Competitor::IN_RACING_LANE);
    race.ProcessRaceProgress(2, ignition.data(), 28);
    // Three Ignitions so far and one forced run: those during the tow and in the racing lane were
    // ignored.
    EXPECT_EQ(hub.forcedRuns, 1);
    // Back in the pits for the next run, the arena's Ignition tows the car out again.
    local->postEvent(VykVORNX::Competitor::GO_TO_PIT_LANE);
    // The player's state decides, not a memory of having been started once, so a second run needs
    // no special reset.
    ASSERT_EQ(local->getState(), VykVORNX::Competitor::IN_PIT_LANE);
    race.ProcessRaceProgress(2, ignition.data(), 28);
    EXPECT_EQ(hub.forcedRuns, 2);

    // The race and the screens hold plain pointers and the settings are shared. Competitor, game,
    // record, lane and hub are therefore undone one by one, and the next test finds none of them.
    delete local;
    race.setGame(nullptr);
    race.reset();
    VykVORNX::MultiplayerSettings::getSingletonPtr()->lane = 0;
    VykVORNX::RaceScreens::install(nullptr);
}

} // namespace

namespace {

using namespace VykOnline;
namespace Net2 = VykPlatform::Net;

TEST(WocketListening, BindWithTheNextPortRetryEndsOnTheFirstFreePort) {
    VykTest::Online::resetNetworkState();
    // A listener that holds its port for the whole test, so binding to that port is certain to
    // fail.
    VykTest::OnlinePeer::PeerListener taken;
    int port = taken.port();
    // The port is passed by reference and written back: it comes in as the taken one and goes out
    // as the one that was bound. The fourth argument asks for the retry with following ports; the
    // refused case below passes false.
    auto* listener = new Wocket(Net2::kStream, port, 4, true, false);
    EXPECT_EQ(listener->state, Wocket::kReady);
    EXPECT_EQ(listener->kind, Wocket::kListener);
    EXPECT_GT(port, taken.port());
    // This listener is registered and can be found by its handle, which is why it is left to the
    // reset.
    EXPECT_EQ(FindWocket(listener->sock), listener);
    int same = taken.port();
    // Without the retry the constructor reports the failure in state, error code and text. It does
    // not throw, so the caller has to look at the state.
    Wocket refused(Net2::kStream, same, 4, false, false);
    EXPECT_EQ(refused.state, Wocket::kFailed);
    EXPECT_EQ(refused.errorCode, Net2::WSAEADDRINUSE);
    EXPECT_STREQ(refused.errorText.c_str(), "The specified port is already in use.");
    // The caller's port is left alone when binding fails.
    EXPECT_EQ(same, taken.port());
    VykTest::Online::resetNetworkState();
}

// The single-call send and receive, the drain before a close and the buffer sizes, between a
// connection and the one its listener accepted.
TEST(WocketCalls, OneCallSendsAndReceivesAndADrainKeepsWhatArrived) {
    VykTest::Online::resetNetworkState();
    Net2::AsyncSockets& sockets = Net2::AsyncSockets::instance();
    // Serves only to name a port that is in use; the listener under test moves on from it to a
    // free one.
    VykTest::OnlinePeer::PeerListener taken;
    int port = taken.port();
    auto* listener = new Wocket(Net2::kStream, port, 4, true, false);
    // port holds the number that was written back by the listener above, so the order of these two
    // lines matters.
    auto* client = new Wocket(Net2::kStream, "127.0.0.1", port, true);
    Wocket* served = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The connection shows up at the listener some time after the client's constructor returns.
    // Accept gives null until then, so it is called again until the deadline.
    while (!served && std::chrono::steady_clock::now() < deadline) {
        sockets.poll(5);
        served = listener->Accept(false);
    }
    ASSERT_NE(served, nullptr);
    char received[64] = {};
    // Sockets do not block here. A result of -1 is therefore no failure by itself; the error code
    // tells whether to try again.
    EXPECT_EQ(client->Recv(received, sizeof received), -1);  // nothing yet: the call would block
    EXPECT_EQ(client->errorCode, Net2::WSAEWOULDBLOCK);
    EXPECT_EQ(served->Send("hello", 0), 5);  // a length of 0 sends the text
    int got = -1;
    // Both -1, nothing there yet, and 0 keep the loop going until the text arrives or the time is
    // up.
    while (got <= 0 && std::chrono::steady_clock::now() < deadline)
        got = client->Recv(received, sizeof received);
    ASSERT_EQ(got, 5);
    EXPECT_EQ(std::string(received, 5), "hello");

    // The drain reads what arrived into the caller's buffer, as far as it holds, and closes.
    ASSERT_EQ(served->Send("0123456789", 10), 10);
    char kept[4] = {};
    // Ten bytes were sent and the buffer holds four. The result counts only the bytes kept; the
    // other six are read and lost.
    EXPECT_EQ(Wocket::ShutdownAndDrain(client->sock, kept, sizeof kept, true), 4);
    EXPECT_EQ(std::string(kept, 4), "0123");
    // The system may give the same number to a new socket. A connection that kept the old handle
    // could later close a stranger.
    client->sock = Net2::kInvalidSocket;  // closed by the drain
    got = -1;
    // Here only -1 repeats the call. 0 is the expected end, since it is what a receive returns
    // when the peer has shut its side.
    while (got < 0 && std::chrono::steady_clock::now() < deadline)
        got = served->Recv(received, sizeof received);
    EXPECT_EQ(got, 0);  // the client's sending side was shut

    // Buffer sizes: asked for over one segment, left alone at or under it.
    EXPECT_GE(Wocket::SetBufferSize(served->sock, 8192, true), 8192);
    int before = 0;
    sockets.getBufferSize(served->sock, false, before);
    // 1000 is too small to be asked for, so the result is the size that was in force before, read
    // just above for the comparison.
    EXPECT_EQ(Wocket::SetBufferSize(served->sock, 1000, false), before);
    VykTest::Online::resetNetworkState();
}

// The protocol registry keeps creation order and finds whole names; the base reader stops at a
// full buffer and the base writer answers PONG.
TEST(ProtocolBase, TheRegistryAndTheBaseReaderAndWriter) {
    VykTest::Online::resetNetworkState();
    // An empty registry counts 0, the same as a registry with one entry, because the first is
    // never counted.
    EXPECT_EQ(CountProtSvc(), 0);
    auto* first = new ProtSvc("Chat Protocol");
    auto* second = new ArenaClientChatProtocol("VORN Chat Protocol - Version 1.0b1");
    auto* third = new ProtSvc("Third");
    EXPECT_EQ(CountProtSvc(), 2);  // those after the first
    EXPECT_EQ(FindProtSvcByName("Chat Protocol"), first);
    EXPECT_EQ(FindProtSvcByName("VORN Chat Protocol"), nullptr);  // only the start of a name
    // 16 is the id of the chat protocol, while a plain ProtSvc has 0. Two entries share the 0, and
    // the look-up gives the one created first.
    EXPECT_EQ(FindProtSvcById(16), second);
    EXPECT_EQ(FindProtSvcById(0), first);
    // Deleting the first entry is the delicate case: the list's head has to move on. The search
    // for id 0 then passes over the chat protocol and ends at the third.
    DeleteProtSvc(first);
    EXPECT_EQ(FindProtSvcById(0), third);  // the head's successor leads now
    EXPECT_EQ(CountProtSvc(), 1);

    VykTest::OnlinePeer::PeerListener listener;
    auto* connection = new Wocket(Net2::kStream, "127.0.0.1", listener.port(), true);
    connection->protocol = third;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (listener.connections().empty() && std::chrono::steady_clock::now() < deadline)
        listener.poll(5);
    ASSERT_FALSE(listener.connections().empty());
    third->Writer(connection);
    // Counts the four characters of PONG at once; the peer gets them later, which is why a wait
    // follows.
    EXPECT_EQ(connection->bytesSent, 4u);
    while (listener.connections()[0].received.size() < 4 && std::chrono::steady_clock::now() < deadline)
        listener.poll(5);
    EXPECT_EQ(listener.connections()[0].received, "PONG");

    // The fill level is set by hand. The reader goes by this number alone, so no data has to be
    // sent to make the buffer look full.
    connection->bytesInBuffer = Wocket::kBufferSize;
    // With no room left the reader takes nothing and raises bufferFull. The bytes stay in the
    // socket and nothing is lost.
    EXPECT_EQ(third->Reader(connection), 0);
    EXPECT_TRUE(connection->bufferFull);
    EXPECT_EQ(connection->bytesReceived, 0u);
    connection->bytesInBuffer = 0;  // a parser emptied it
    ASSERT_TRUE(listener.send(listener.connections()[0], "abc"));
    // The reader returns 0 as long as nothing has arrived, so it is asked again until the three
    // bytes are there.
    int got = 0;
    while (got == 0 && std::chrono::steady_clock::now() < deadline)
        got = third->Reader(connection);
    EXPECT_EQ(got, 3);
    // The flag is cleared again by a read that finds room; it describes the last attempt and is no
    // lasting error.
    EXPECT_FALSE(connection->bufferFull);
    EXPECT_EQ(connection->bytesInBuffer, 3);
    EXPECT_EQ(connection->bytesReceived, 3u);
    EXPECT_FALSE(third->ProcessCommand(connection, "anything"));
    VykTest::Online::resetNetworkState();
}

// Every code must give a text that can be shown, so an unknown one gets the general sentence and
// not null. The misspelling in it is part of the expected text.
TEST(WocketErrors, AnUnknownCodeHasTheGeneralText) {
    EXPECT_STREQ(Wocket::ErrorText(12345), "An unknown Wocket error has occured!!");
    EXPECT_STREQ(Wocket::ErrorText(10061), "The connection was refused!");
    EXPECT_EQ(ResolveAddress(""), 0u);
    // The broadcast address has the value that inet_addr returns for an error, so it has to be
    // treated separately to count as an address at all.
    EXPECT_EQ(ResolveAddress("255.255.255.255"), 0xFFFFFFFFu);
    EXPECT_EQ(ResolveAddress("10.1.2.3"), 0x0A010203u);
}

TEST(ArenaCipher, BodiesAreEncipheredFromByteTwentyWhenTheModeIsFour) {
    VykTest::Online::resetNetworkState();
    NetManager::gNetworkAvailable = true;
    // Mode 4 is what switches the cipher on for this link; the key below is a plain run of
    // differing bytes, so that mixed-up key parts would show.
    NetManager::gArenaCipherMode = 4;
    for (std::size_t i = 0; i < NetManager::gAccountKey.size(); ++i)
        NetManager::gAccountKey[i] = static_cast<std::uint8_t>(i * 3 + 1);
    VykTest::OnlinePeer::PeerListener listener;
    auto* link = new Wocket(Net2::kStream, "127.0.0.1", listener.port(), true);
    auto* protocol = new ArenaClientVORNProtocol("arena");
    link->protocol = protocol;
    link->iProtState = ArenaClientProtocol::IN_ARENA;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (listener.connections().empty() && std::chrono::steady_clock::now() < deadline)
        listener.poll(5);
    const Packet plain = ArenaClientVORNProtocol::BuildRaceControlTimerPacket(13, 1250000);
    // The data goes in as const and the cipher works on a copy, so plain can still be compared
    // with the wire afterwards.
    protocol->Write(link, plain.data(), static_cast<int>(plain.size()));
    std::string wire;
    // The size on the wire equals the plain size: the cipher adds nothing, and the length in the
    // header stays true.
    while (wire.size() < plain.size() && std::chrono::steady_clock::now() < deadline) {
        listener.poll(5);
        wire = listener.connections()[0].received;
    }
    ASSERT_EQ(wire.size(), plain.size());
    EXPECT_EQ(wire.substr(0, 20), std::string(plain.begin(), plain.begin() + 20));  // the header in clear
    std::string body = wire.substr(20);
    // Deciphers in place what follows the first 20 bytes. The last argument false selects
    // deciphering, and the body has to be whole blocks of eight for it to work.
    TripleDesEcb(reinterpret_cast<std::uint8_t*>(body.data()), body.size(), NetManager::gAccountKey, false);
    EXPECT_EQ(body, std::string(plain.begin() + 20, plain.end()));
    // The wire must differ from the recovered text; otherwise the body would have gone out as it
    // was.
    EXPECT_NE(wire.substr(20), body);
    VykTest::Online::resetNetworkState();
}

TEST(NetManagerTimer, TheUpdateTickAsksForAUdpWriteOnlyInTheArena) {
    VykTest::Online::resetNetworkState();
    NetManager::gNetworkAvailable = true;
    auto* tcp = new Wocket(Net2::kStream, true);
    tcp->protocol = new ArenaClientVORNProtocol("tcp");
    AddWocket(tcp);
    // Two connections make up the arena link: the stream carries the dialogue and its state, the
    // datagram socket the updates.
    auto* udp = new Wocket(Net2::kDatagram, true);
    udp->protocol = new ArenaClientVORNUDPProtocol("udp");
    AddWocket(udp);
    NetManager::gArenaTcpSocket = tcp->sock;
    NetManager::gArenaUdpSocket = udp->sock;
    NetManager::UpdateTimerProc();
    // Both connections exist and their handles are known, but the stream is not in the arena yet,
    // so the tick posts nothing.
    EXPECT_EQ(Net2::AsyncSockets::instance().pending(), 0u);
    // Only the stream's state is changed. The write that follows is posted for the datagram
    // socket, so the tick looks at one connection and acts on the other.
    tcp->iProtState = ArenaClientProtocol::IN_ARENA;
    NetManager::UpdateTimerProc();
    VykPlatform::SocketNotification n;
    ASSERT_TRUE(Net2::AsyncSockets::instance().next(n));
    EXPECT_EQ(static_cast<SocketHandle>(n.socket), udp->sock);
    EXPECT_EQ(n.event, Net2::FD_WRITE);
    // Leaving the arena posts a close for each connection; nothing closes yet.
    NetManager::DisconnectFromArena();
    // One close for each connection waits in the queue. Both can still be found until the queue is
    // dispatched, so code running in between may go on using them.
    EXPECT_EQ(Net2::AsyncSockets::instance().pending(), 2u);
    EXPECT_EQ(FindWocket(tcp->sock), tcp);
    NetManager::gArenaLatency = -25;
    // The stored latency may be negative; the function returns its size without the sign, 25 for
    // -25.
    EXPECT_EQ(NetManager::GetAbsoluteLatency(), 25);
    VykTest::Online::resetNetworkState();
}

} // namespace
