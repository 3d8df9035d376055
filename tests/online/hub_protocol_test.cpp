// The hub's line protocol, its cipher and its lobby and lane status lines.
#include "online/online_test_support.h"

#include "online/arena_client_hub_protocol.h"
#include "online/hub_cipher.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "online/wocket.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

namespace {

using namespace VykOnline;
namespace Net = VykPlatform::Net;

// Known answers made with an independent tool: openssl enc -des-ede3 -nopad under the key
// 0123456789ABCDEF 23456789ABCDEF01 456789ABCDEF0123.
const AccountKey kTestKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x23, 0x45, 0x67, 0x89,
                         0xAB, 0xCD, 0xEF, 0x01, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23};

// Both expected lines come from the outside tool, so an error made the same way in enciphering and
// deciphering still shows here. The round trip alone would not catch it.
TEST(HubCipher, EnciphersLinesAsTheIndependentToolDoes) {
    // "abc", a zero, zeros and the length 3 in the last byte: one block.
    EXPECT_EQ(EncipherLine("abc", kTestKey), "qSP9ZhC0FA4=\n");
    // The password block of a 12-character password: 28 characters, 32 bytes, 44 Base64 characters.
    const std::string line = EncipherLine("VORNXClient1.5\nsecretpw1234\n", kTestKey);
    // 32 bytes make eleven Base64 groups of four, 44 characters. That is under the 76-character
    // break, so the closing newline is the only one.
    EXPECT_EQ(line, "fKriO9ZrpRw8XSUXcnKg65cCYiL/16lt7kg2aHFVFpI=\n");
    // With value_or a refused line fails as a text mismatch and the test goes on, where reading an
    // empty optional would be undefined.
    EXPECT_EQ(DecipherLine(line, kTestKey).value_or("?"), "VORNXClient1.5\nsecretpw1234\n");
}

// Base64 turns three bytes into four characters, so 57 bytes fill one line exactly: 19 groups, 76
// characters. The size of 77 shows that the break at 76 and the closing newline are one character
// and not two.
TEST(HubCipher, Base64LinesBreakAfterSeventySixCharacters) {
    const std::string text = Base64Encode(std::string(57, 'x'));  // exactly 76 characters
    EXPECT_EQ(text.size(), 77u);
    EXPECT_EQ(text.back(), '\n');
    // 60 bytes give 80 characters: 76, a break at index 76, then the last four and their own
    // newline.
    const std::string longer = Base64Encode(std::string(60, 'x'));
    EXPECT_EQ(longer.find('\n'), 76u);
    EXPECT_EQ(longer.back(), '\n');
}

TEST(HubCipher, DecipherRefusesWhatIsNotAnEncipheredLine) {
    // The blank and the exclamation mark are outside the Base64 alphabet, so this line is refused
    // before there is any block to decipher.
    EXPECT_FALSE(DecipherLine("not base64 !", kTestKey).has_value());
    EXPECT_FALSE(DecipherLine("qSP9ZhC0", kTestKey).has_value());  // six bytes: no whole block
    // A block whose length byte points past the block.
    std::string block(8, '\0');
    // A block of eight bytes cannot hold nine characters of text. The block is enciphered properly
    // below, so the length byte is the only thing wrong with it.
    block[7] = 9;
    // The cipher works in place and the last argument picks the direction: true enciphers. The
    // size handed over has to be whole blocks of eight.
    TripleDesEcb(reinterpret_cast<std::uint8_t*>(block.data()), 8, kTestKey, true);
    EXPECT_FALSE(DecipherLine(Base64Encode(block), kTestKey).has_value());
}

// Drives the hub parser without a network: bytes go straight into the connection's buffer, and
// results are read from the connection's state, the notification queue and the lobby tables.
class HubProtocol : public ::testing::Test {
protected:
    // The reset comes first, so that the flag, the connection and the hub handle set here are not
    // wiped again. The connection is registered and its handle stored as the hub's, because code
    // that knows only the handle has to find this connection. The tests never delete the
    // connection or the protocol themselves; they leave that state to the reset.
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        NetManager::gNetworkAvailable = true;
        connection = new Wocket(Net::kStream, true);
        protocol = new ArenaClientHubProtocol(NetManager::kHubProtocolName);
        connection->protocol = protocol;
        connection->kind = Wocket::kHub;
        AddWocket(connection);
        NetManager::gHubSocket = connection->sock;
    }
    void TearDown() override { VykTest::Online::resetNetworkState(); }

    // Appends behind the bytes already waiting, as a socket read would, so a line cut off in one
    // call is completed by the next. Callers keep the text within the room left in the buffer.
    void receive(const std::string& bytes) {
        std::memcpy(connection->buffer + connection->bytesInBuffer, bytes.data(), bytes.size());
        connection->bytesInBuffer += static_cast<int>(bytes.size());
        protocol->Parser(connection);
    }
    // Empties the queue while reading it, so a second call returns only what was posted since the
    // first. Socket and error word are dropped; only the event code counts here.
    std::vector<unsigned> posted() {
        std::vector<unsigned> codes;
        VykPlatform::SocketNotification n;
        while (Net::AsyncSockets::instance().next(n))
            codes.push_back(n.event);
        return codes;
    }

    Wocket* connection = nullptr;
    ArenaClientHubProtocol* protocol = nullptr;
};

// The parser may act only on lines ended by a newline. The unfinished rest has to stay at the
// front of the buffer until the next read brings its end.
TEST_F(HubProtocol, AHubLineSplitAcrossTwoReadsIsKept) {
    connection->iProtState = ArenaClientHubProtocol::kConnected;
    // Sixteen characters without a newline: the state must not move and all sixteen must still be
    // there.
    receive("Connection Estab");
    EXPECT_EQ(connection->iProtState, ArenaClientHubProtocol::kConnected);
    EXPECT_EQ(connection->bytesInBuffer, 16);
    // This read ends the first line and begins another. The greeting takes effect at once, while
    // the arena line waits in the middle of a name.
    receive("lished - 1.5\nSESSION_ID:4 ARENA_NAME:Pi");
    EXPECT_EQ(connection->iProtState, ArenaClientHubProtocol::kVersionAccepted);
    receive("t Road\n");
    // The value found is "Pit Road", so the two halves were joined without loss and a blank inside
    // a value does not end it.
    LobbyRow* row = ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "4");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->getString("ARENA_NAME"), "Pit Road");
    EXPECT_EQ(connection->bytesInBuffer, 0);
}

// Each dialogue state's answers: the next state and what is posted (FD_WRITE 2, FD_CLOSE 32,
// status codes of the lobby client).
TEST_F(HubProtocol, EachStateAnswersItsLines) {
    using H = ArenaClientHubProtocol;
    // The codes in posts must be listed in ascending order, because the loop sorts what it
    // collected before comparing.
    struct Case {
        std::int32_t state;
        const char* line;
        std::int32_t next;
        std::vector<unsigned> posts;
    };
    // A row whose next state equals its state and whose posts are empty shows a line that is
    // ignored there, or one that has its effect outside state and queue, such as the
    // PLAYER_HOMECITY line.
    const Case cases[] = {
        {H::kCustomerIdSent, "Customer record found", H::kAccountVerified, {2}},
        {H::kCustomerIdSent, "No such customer", H::kCustomerIdSent, {32}},
        {H::kAccountVerified, "Passwords match!", H::kAuthenticated, {2}},
        {H::kAccountVerified, "Wrong Password", H::kVersionAccepted, {112}},
        {H::kAccountVerified, "Something else", H::kAccountVerified, {}},
        {H::kAuthenticated, "Credit Approval Complete", H::kCreditApproved, {2}},
        {H::kAuthenticated, "Billing Problem", H::kVersionAccepted, {32, 128}},
        {H::kAuthenticated, "Account Inuse", H::kVersionAccepted, {32, 144}},
        {H::kInLobby, "Player Data Follows", H::kPlayerData, {}},
        {H::kPlayerData, "PLAYER_HOMECITY=Springfield", H::kPlayerData, {}},
        {H::kPlayerData, "*END OF LIST*", H::kInLobby, {}},
        {H::kInLobby, "CHAT_RESERVATION_TO_FOLLOW", H::kChatReservation, {}},
        {H::kInLobby, "RESERVATION_HAS_BEEN_ACCEPTED", H::kInLobby, {145}},
        {H::kInLobby, "Event is Resetting", H::kInLobby, {146}},
        {H::kInLobby, "No Such Arena", H::kInLobby, {147}},
        {H::kInLobby, "Arena Is Full", H::kInLobby, {147}},
        {H::kInLobby, "Race Is In Progress", H::kInLobby, {148}},
        {H::kInLobby, "Qualification Is In Progress", H::kInLobby, {149}},
        {H::kInLobby, "RESERVATION_TO_FOLLOW", H::kArenaReservation, {}},
        {H::kArenaConnecting, "CLIENT_EXIT", H::kInLobby, {}},
        // Next Run in an event that goes on asks for the arena again from the event itself.
        {H::kArenaConnecting, "RESERVATION_HAS_BEEN_ACCEPTED", H::kArenaConnecting, {145}},
        {H::kArenaConnecting, "Race Is In Progress", H::kArenaConnecting, {148}},
        {H::kArenaConnecting, "RESERVATION_TO_FOLLOW", H::kArenaReservation, {}},
        {H::kArenaConnecting, "Customer record found", H::kArenaConnecting, {}},
        {H::kError, "EXIT_EVENT", H::kInLobby, {}},
        {H::kError, "Customer record found", H::kError, {}},
    };
    for (const Case& c : cases) {
        // The state is set by hand, so a row does not depend on the rows before it and need not be
        // reachable from them.
        connection->iProtState = c.state;
        receive(std::string(c.line) + "\n");
        // Draining the queue for every row, also for those that expect nothing, keeps one row's
        // notifications out of the next.
        std::vector<unsigned> posts = posted();
        // Sorting makes the order of posting irrelevant: a billing problem may post 32 and 128
        // either way round and still match {32, 128}.
        std::sort(posts.begin(), posts.end());
        EXPECT_EQ(connection->iProtState, c.next) << c.line;
        EXPECT_EQ(posts, c.posts) << c.line;
    }
}

// A refused version leaves the state at kConnected and only posts a close, so the state by itself
// does not tell a refusal from a skipped line. The posted events do.
TEST_F(HubProtocol, TheServerVersionMustBeOneFive) {
    struct Case {
        const char* line;
        std::int32_t state;
        std::vector<unsigned> posts;
    };
    const Case cases[] = {
        {"Connection Established - 1.5\n", ArenaClientHubProtocol::kVersionAccepted, {}},
        {"Connection Established - 1.4\n", ArenaClientHubProtocol::kConnected, {Net::FD_CLOSE}},
        {"x\n", ArenaClientHubProtocol::kConnected, {}},  // one character: skipped
    };
    for (const Case& c : cases) {
        connection->iProtState = ArenaClientHubProtocol::kConnected;
        receive(c.line);
        EXPECT_EQ(connection->iProtState, c.state) << c.line;
        EXPECT_EQ(posted(), c.posts) << c.line;
    }
}

TEST_F(HubProtocol, ReservationAnswersAreCheckedBeforeAnyConnection) {
    // Host and port are compared only for rows with ok set; in the others they are fillers.
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // Ports are accepted from 0 to 65535 as far as these rows go: 70000 and -1 fail. Port 0 passes
    // the parser on purpose, since the reservation state gives it a meaning of its own. Two blanks
    // in a row leave an empty host, which is refused like a host with a semicolon.
    const Case cases[] = {
        {"RESERVATION=7 arena.example 5012", true, "arena.example", 5012},
        {"RESERVATION=7 127.0.0.1 0", true, "127.0.0.1", 0},
        {"RESERVATION=7 arena.example 70000", false, "", 0},
        {"RESERVATION=7 arena.example -1", false, "", 0},
        {"RESERVATION=7 a;b 5012", false, "", 0},
        {"RESERVATION=7  5012", false, "", 0},
        {"RESERVATION=7", false, "", 0},
        {"RESERVED=7 arena.example 5012", false, "", 0},
    };
    for (const Case& c : cases) {
        // Fresh strings for each row, so a host parsed for an earlier row cannot satisfy a later
        // one.
        std::string session, host;
        int port = -1;
        EXPECT_EQ(ArenaClientHubProtocol::ParseReservation(c.text, true, session, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
    // The longest host accepted is 48 characters. 49 and 48 stand on either side of that limit,
    // with session and port the same in both calls.
    std::string session, host;
    int port = 0;
    EXPECT_FALSE(ArenaClientHubProtocol::ParseReservation("RESERVATION=7 " + std::string(49, 'h') + " 5012", true, session,
                                                          host, port));
    EXPECT_TRUE(ArenaClientHubProtocol::ParseReservation("RESERVATION=7 " + std::string(48, 'h') + " 5012", true, session,
                                                         host, port));
}

TEST_F(HubProtocol, AReservationWithABadHostIsRefusedWithoutExiting) {
    NetManager::gAccountKey = kTestKey;
    NetManager::gReservedSessionId = "7";
    connection->iProtState = ArenaClientHubProtocol::kArenaReservation;
    // The line is enciphered under the same key as gAccountKey and names the reserved session 7,
    // so the slash in the host is left as the only ground for refusal.
    receive(EncipherLine("RESERVATION=7 bad/host 5012", kTestKey));
    EXPECT_EQ(connection->iProtState, ArenaClientHubProtocol::kError);
    EXPECT_EQ(NetManager::gArenaTcpSocket, 0);
    EXPECT_EQ(FirstWocket(), connection);
    EXPECT_EQ(connection->next, nullptr);  // no arena connection was made
}

TEST_F(HubProtocol, AReservationForAnotherSessionClosesTheHub) {
    NetManager::gAccountKey = kTestKey;
    NetManager::gReservedSessionId = "7";
    connection->iProtState = ArenaClientHubProtocol::kArenaReservation;
    // Host and port are well formed and only the session differs, 8 against the reserved 7. The
    // close therefore comes from the session check.
    receive(EncipherLine("RESERVATION=8 127.0.0.1 5012", kTestKey));
    EXPECT_EQ(connection->iProtState, ArenaClientHubProtocol::kError);
    EXPECT_EQ(posted(), std::vector<unsigned>{Net::FD_CLOSE});
}

TEST_F(HubProtocol, AnArenaReservationWithPortZeroAsksForTheListAgain) {
    NetManager::gAccountKey = kTestKey;
    NetManager::gReservedSessionId = "7";
    connection->iProtState = ArenaClientHubProtocol::kArenaReservation;
    receive(EncipherLine("RESERVATION=7 127.0.0.1 0", kTestKey));
    EXPECT_EQ(connection->iProtState, ArenaClientHubProtocol::kCreditApproved);
    // This comparison is not sorted: the lobby code 147 must come before the write request. Back
    // in kCreditApproved, that write is what carries the dialogue on.
    EXPECT_EQ(posted(), (std::vector<unsigned>{147, Net::FD_WRITE}));
}

TEST_F(HubProtocol, LaneStatusLinesBecomeSpeedcastRecords) {
    struct Case {
        const char* line;
        const char* custId;
        const char* field;
        const char* value;
    };
    // The keyword's first letter names the lane and the customer id picks the record. Times and
    // speeds come back with three decimals, so 201.5 reads as "201.500", while the tree delay 800
    // stays an integer. The distance in a keyword is not always the column's name: R1260 fills
    // 1254FT and RET fills 1320FT.
    const Case cases[] = {
        {"R1260 9.876 6602", "6602", "1254FT", "9.876"},
        {"LS 5501 LEFT 6602 RIGHT", "5501", "OPPID", "6602"},
        {"LLS 5501", "5501", "STATUS", "Staged"},
        {"TS 800 5501", "5501", "TREEDELAY", "800"},
        {"LMPH 201.5 5501", "5501", "MPH", "201.500"},
        {"LLE 5501", "5501", "STATUS", "EnterTrack"},
        {"RLT 5501", "5501", "STATUS", "Tuning"},
        {"LLER 5501", "5501", "STATUS", "EngineRunning"},
        {"RLB 5501", "5501", "STATUS", "BurnoutComplete"},
        {"LLD 5501", "5501", "STATUS", "Disqualified"},
        {"RLP 5501", "5501", "STATUS", "PreStaged"},
        {"LLG 5501", "5501", "STATUS", "Green"},
        {"RLR 5501", "5501", "STATUS", "Red"},
        {"LRT 0.412 5501", "5501", "RT", "0.412"},
        {"R60 1.05 5501", "5501", "60FT", "1.050"},
        {"L330 2.9 5501", "5501", "330FT", "2.900"},
        {"R660 4.4 5501", "5501", "660FT", "4.400"},
        {"L1000 5.7 5501", "5501", "1000FT", "5.700"},
        {"RET 7.25 5501", "5501", "1320FT", "7.250"},
        {"LS 5501 1 6602 0", "5501", "OPPLANE", "0"},
    };
    for (const Case& c : cases) {
        // Most rows use customer 5501. Without the clear, a STATUS or time left by an earlier row
        // could stand in for one that was not written.
        SpeedcastListTable::getSingletonPtr()->clear();
        EXPECT_TRUE(protocol->ProcessHUDMessage(connection, c.line)) << c.line;
        LobbyRow* row = SpeedcastListTable::getSingletonPtr()->findRow("CUSTID", c.custId);
        // The assertions on row and text stop the test before a null pointer is read in the lines
        // that follow.
        ASSERT_NE(row, nullptr) << c.line;
        ASSERT_NE(row->getString(c.field), nullptr) << c.line;
        EXPECT_STREQ(row->getString(c.field), c.value) << c.line;
    }
    // A competitor leaving the event leaves the speedcast list.
    EXPECT_TRUE(protocol->ProcessHUDMessage(connection, "UI_EXIT 5501"));
    EXPECT_EQ(SpeedcastListTable::getSingletonPtr()->findRow("CUSTID", "5501"), nullptr);
    // Three letters of a status keyword without the blank are no lane status line.
    EXPECT_FALSE(protocol->ProcessHUDMessage(connection, "LLS"));
}

TEST_F(HubProtocol, RaceResultsGiveARecordForEachCompetitor) {
    SpeedcastListTable* table = SpeedcastListTable::getSingletonPtr();
    table->clear();
    // The fields are id, result, id, result, lowest time and the id that ran it. Each competitor
    // gets the other's id and result as its OPPID and OPPRESULT, and the lowest time belongs to
    // the race, so the loser's record carries 7.123 as well.
    EXPECT_TRUE(protocol->ProcessHUDMessage(connection, "RACE_RESULTS 5501,W,6602,L,7.123,5501"));
    ASSERT_EQ(table->count(), 2);
    LobbyRow* winner = table->findRow("CUSTID", "5501");
    LobbyRow* loser = table->findRow("CUSTID", "6602");
    ASSERT_TRUE(winner && loser);
    EXPECT_STREQ(winner->getString("CUSTRESULT"), "W");
    EXPECT_STREQ(winner->getString("OPPID"), "6602");
    EXPECT_STREQ(loser->getString("CUSTRESULT"), "L");
    EXPECT_STREQ(loser->getString("OPPRESULT"), "W");
    EXPECT_STREQ(loser->getString("LOWETCUSTID"), "5501");
    EXPECT_FLOAT_EQ(loser->getFloat("LOWET"), 7.123f);
}

} // namespace
