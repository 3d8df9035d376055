// What a hostile arena or hub may send: bursts of every arena message, a stale clock stamp, a
// frame whose length lies, floods of event lines; and the lost links the player must hear of.
#include "online/online_test_support.h"
#include "support/online_peer/fake_servers.h"

#include "online/arena_client_hub_protocol.h"
#include "online/arena_client_protocol.h"
#include "online/arena_client_vorn_protocol.h"
#include "online/arena_client_vorn_udp_protocol.h"
#include "online/arena_packet.h"
#include "online/client_log.h"
#include "online/game_messages.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/wocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace VykOnline;
namespace Net = VykPlatform::Net;
namespace P = ArenaPacket;
using VykTest::OnlinePeer::framePacket;
using VykVORNX::VORNXMessageRouter;

constexpr std::int64_t kNow = 1000000000LL * 1000;  // calendar ms the network clock stands at

// The opponent races in lane 1 from slot 1; the local player is slot 0.
class OpponentInLaneOne : public NetworkRaceGame {
public:
    int laneOfSlot(std::int16_t slot) override { return slot == 1 ? 1 : slot == 0 ? 0 : -1; }
    bool isLocalSlot(std::int16_t slot) override { return slot == 0; }
    unsigned laneLamps(int) override { return lamps; }
    bool raceClock(double& seconds) override {
        seconds = 20.0;
        return true;
    }
    unsigned lamps = 0;  // the lamp bits of both lanes here
};

constexpr std::int32_t kAllLampsLit = static_cast<std::int32_t>(0x80438043u);  // both lanes' lamps

// Hands the queued notifications to the dispatcher without polling the sockets.
int dispatchQueued() {
    int handled = 0;
    VykPlatform::SocketNotification notification;
    while (VykPlatform::Net::AsyncSockets::instance().next(notification)) {
        dispatchSocketMessage(static_cast<SocketHandle>(notification.socket), notification.event, notification.error);
        ++handled;
    }
    return handled;
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class HostileArena : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        VykTest::Online::seedFixedClock(kNow);
        NetManager::gNetworkAvailable = true;
        NetManager::gLoggingLevelFlags = LogLevel::kError;
        connection = new Wocket(Net::kStream, true);
        arena = new ArenaClientVORNProtocol(NetManager::kArenaTcpProtocolName);
        connection->protocol = arena;
        connection->kind = Wocket::kArenaTcp;
        AddWocket(connection);
        connection->iProtState = ArenaClientProtocol::IN_ARENA;
        connection->lastReceiveTime = NetMilliseconds();
        NetManager::gArenaTcpSocket = connection->sock;
        race.setGame(&players);
        race.state.mode = 1;
        race.state.entrant[1].slot = 1;  // the opponent
    }
    void TearDown() override {
        VORNXMessageRouter::getSingletonPtr()->flush();
        VykTest::Online::resetNetworkState();
    }

    // A game packet of the arena for slot 1, its time stamped with the arena's time now.
    static std::string fromArena(int length, std::uint8_t kind, std::uint8_t c, std::uint16_t t, std::int32_t value = 0) {
        std::string p = framePacket(length, kind, c, t, NetTime(1000) + NetManager::gClockOffset, 0);
        auto* bytes = reinterpret_cast<std::uint8_t*>(p.data());
        if (length >= 22)
            P::putU16(bytes, 20, 1);
        if (length >= 28)
            P::putU32(bytes, 24, static_cast<std::uint32_t>(value));
        return p;
    }
    // The bytes as reads of at most what the receive buffer holds, each parsed.
    void feed(const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t room = static_cast<std::size_t>(Wocket::kBufferSize - connection->bytesInBuffer);
            const std::size_t piece = std::min(room, bytes.size() - at);
            std::memcpy(connection->buffer + connection->bytesInBuffer, bytes.data() + at, piece);
            connection->bytesInBuffer += static_cast<int>(piece);
            at += piece;
            arena->Parser(connection);
        }
    }

    VykTest::Online::WorkFolder work;
    Wocket* connection = nullptr;
    ArenaClientVORNProtocol* arena = nullptr;
    OpponentInLaneOne players;
    NetworkRace& race = NetworkRace::instance();
};

// About 1,000 race-progress packets in one read once threw out of the socket dispatch ("Outstanding
// message buffer overflow"): 10,000 of each kind the arena sends now leave the router room, and
// the drops are one log line.
TEST_F(HostileArena, ABurstOfTenThousandOfAnyArenaMessageLeavesTheRouterRoom) {
    struct Case {
        const char* name;
        int length;
        std::uint8_t kind, c;
        std::uint16_t t;
        std::int32_t value;
    };
    const Case cases[] = {
        {"60 ft", 28, P::kGame, 4, 13, 900000},        {"1320 ft", 28, P::kGame, 4, 18, 7000000},
        {"speed", 28, P::kGame, 4, 19, 190000},        {"foul start", 28, P::kGame, 4, 20, 100},
        {"tree lamps", 28, P::kGame, 4, 10, kAllLampsLit},   {"start tree", 28, P::kGame, 4, 11, 3000},
        {"new player", 60, P::kGame, 2, 1, 0},         {"mode", 24, P::kGame, 2, 3, 0},
        {"car state", 144, P::kGame, 3, 11, 0},        {"host message", 40, P::kHost, 1, 0, 0x41414141},
        {"ignition", 24, P::kGame, 4, 2, 0},
    };
    VORNXMessageRouter* router = VORNXMessageRouter::getSingletonPtr();
    for (const Case& c : cases) {
        std::string burst;
        for (int i = 0; i < 10000; ++i) {
            // Lamp words alternate lit and dark: the lit ones are shown at once, the dark ones queued.
            const std::int32_t value = c.t == 10 && c.c == 4 && i % 2 ? 0 : c.value;
            burst += fromArena(c.length, c.kind, c.c, c.t, value);
        }
        EXPECT_NO_THROW(feed(burst)) << c.name;
        EXPECT_LE(router->getOutstanding(), VORNXMessageRouter::kMaxOutstanding - kRouterReserve) << c.name;
        EXPECT_NO_THROW(router->flush()) << c.name;
        endGameMessageTick();
        VykPlatform::Net::AsyncSockets::instance().clearQueue();
    }
    // The repeats of one lamp in one tick are one message; the drops one line of the log. The
    // opponent's pre-stage and stage lamps are lit here, and every word of the burst has them dark.
    players.lamps = 0x03;
    VykTest::Online::MessageRecorder lamps(VykVORNX::VORNXMessage::kRace, 2);
    std::size_t logged = work.read("ClientLog.txt").size();
    std::string words;
    for (int i = 0; i < 10000; ++i)
        words += fromArena(28, P::kGame, 4, 10, static_cast<std::int32_t>(0x80000000u));
    feed(words);
    EXPECT_EQ(droppedGameMessages(), 2 * 10000 - 2);
    endGameMessageTick();
    router->flush();
    EXPECT_EQ(lamps.messages.size(), 2u);
    EXPECT_EQ(countOf(work.read("ClientLog.txt").substr(logged), "Game messages from the network:"), 1);
    EXPECT_EQ(countOf(work.read("ClientLog.txt").substr(logged), ": 19998 dropped"), 1);
    // A timing line comes once a run: its repeats never reach the router, and are told once. (The
    // bursts above ended the session with their Mode 0: a new one races slot 1 again.)
    race.reset();
    race.state.mode = 1;
    race.state.entrant[1].slot = 1;
    VykTest::Online::MessageRecorder recorder(VykVORNX::VORNXMessage::kRace, 8);
    logged = work.read("ClientLog.txt").size();
    std::string lines = fromArena(28, P::kGame, 4, 12, 450000);  // the start line the 60 ft counts from
    for (int i = 0; i < 10000; ++i)
        lines += fromArena(28, P::kGame, 4, 13, 900000 + i);
    feed(lines);
    EXPECT_EQ(droppedGameMessages(), 0);
    endGameMessageTick();
    router->flush();
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].code, 7);
    EXPECT_FLOAT_EQ(VykVORNX::VORNXMessage::wordToFloat(recorder.messages[1].value0), 0.9f);
    EXPECT_EQ(recorder.messages[1].lane, 1);
    EXPECT_EQ(countOf(work.read("ClientLog.txt").substr(logged), "sent twice"), 1);
}

// The game's own messages of the tick keep their room: a network message finds the router nearly
// full and is dropped rather than thrown.
TEST_F(HostileArena, ANearlyFullRouterDropsNetworkMessagesInsteadOfThrowing) {
    VORNXMessageRouter* router = VORNXMessageRouter::getSingletonPtr();
    VykVORNX::VORNXMessage own;
    own.category = VykVORNX::VORNXMessage::kRace;
    own.type = 1;
    for (int i = router->getOutstanding(); i < VORNXMessageRouter::kMaxOutstanding - kRouterReserve; ++i)
        router->postMessage(own, 0);
    EXPECT_NO_THROW(feed(fromArena(28, P::kGame, 4, 12, 450000)));
    EXPECT_NO_THROW(feed(fromArena(28, P::kGame, 4, 10, kAllLampsLit)));  // three lamps lit, delivered at once
    EXPECT_EQ(droppedGameMessages(), 4);
    EXPECT_EQ(router->getOutstanding(), VORNXMessageRouter::kMaxOutstanding - kRouterReserve);
    router->flush();
}

// One stale stamp once moved the game time by -9.9 s, and forty stamps each 0.5 s later than the
// last walked the offset to -20 s, after which every correctly stamped packet was refused for
// good. The offset follows the median of the stamps taken, stays within a second of the
// synchronised offset, and comes back as soon as true stamps do.
TEST_F(HostileArena, StaleOrWalkingStampsCannotCarryTheArenaClockAway) {
    NetManager::gClockOffset = 39;  // synchronised: 39 ms
    const auto stamped = [](std::int64_t arenaTime) {
        return framePacket(24, P::kGame, 4, 3, arenaTime, 0);  // engine running: no other effect
    };
    const std::int64_t now = NetTime(1000);
    struct Step {
        const char* what;
        std::int64_t offset;  // of the stamp (arena time less local time)
        int repeats;
        std::int32_t lowest, highest;  // where the clock offset may stand afterwards
    };
    const Step steps[] = {
        {"transit 10 ms shorter", 29, 5, 29, 29},
        {"a packet 9.9 s old", 29 - 9900, 1, 29, 29},
        {"a stamp from the future", 29 + 5000, 1, 29, 29},
        {"true stamps again", 39, 9, 39, 39},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.repeats; ++i)
            feed(stamped(now + step.offset));
        EXPECT_GE(NetManager::gClockOffset, step.lowest) << step.what;
        EXPECT_LE(NetManager::gClockOffset, step.highest) << step.what;
    }
    EXPECT_EQ(arena->refusedClockStamps, 2u);

    // The walk: each stamp 0.5 s later than the one before.
    std::int32_t furthest = NetManager::gClockOffset;
    for (int i = 1; i <= 40; ++i) {
        feed(stamped(now + 39 - 500 * i));
        furthest = std::min(furthest, NetManager::gClockOffset);
    }
    EXPECT_GE(furthest, 39 - ArenaClientProtocol::kMaxClockStepMs);
    EXPECT_GE(arena->refusedClockStamps, 30u);
    // True stamps return: taken again, and the offset is back where it was.
    const std::uint32_t refused = arena->refusedClockStamps;
    for (int i = 0; i < ArenaClientProtocol::kClockWindow; ++i)
        feed(stamped(now + 39));
    EXPECT_EQ(arena->refusedClockStamps, refused);
    EXPECT_EQ(NetManager::gClockOffset, 39);
    EXPECT_EQ(race.UpdateGameTime(), now + 39);
}

// A slow walk, each stamp 100 ms later, is taken stamp by stamp but never carries the offset
// further than a second from the synchronised one.
TEST_F(HostileArena, ASlowWalkStopsASecondFromTheSynchronisedOffset) {
    NetManager::gClockOffset = -250;
    const std::int64_t now = NetTime(1000);
    for (int i = 1; i <= 100; ++i) {
        feed(framePacket(24, P::kGame, 4, 3, now - 250 + 100 * i, 0));
        EXPECT_LE(NetManager::gClockOffset, -250 + ArenaClientProtocol::kMaxClockStepMs) << i;
    }
    for (int i = 0; i < ArenaClientProtocol::kClockWindow; ++i)
        feed(framePacket(24, P::kGame, 4, 3, now - 250, 0));
    EXPECT_EQ(NetManager::gClockOffset, -250);
}

// Several datagrams waiting at once were read into one stream, so a broken or cut datagram
// spoiled the one after it. Each is parsed by itself: only the bad one is lost.
TEST_F(HostileArena, EachDatagramIsParsedByItselfSoABadOneSpoilsNoOther) {
    int port = 0;
    auto* udp = new Wocket(Net::kDatagram, port, 0, false, false);
    ASSERT_TRUE(udp->isValid());
    auto* protocol = new ArenaClientVORNUDPProtocol(NetManager::kArenaUdpProtocolName);
    udp->protocol = protocol;
    udp->kind = Wocket::kArenaUdp;
    udp->iProtState = ArenaClientProtocol::IN_ARENA;
    sockaddr_in bound{};
    socklen_t boundSize = sizeof bound;
    ASSERT_EQ(::getsockname(static_cast<int>(udp->sock), reinterpret_cast<sockaddr*>(&bound), &boundSize), 0);
    port = ntohs(bound.sin_port);
    NetManager::gClockOffset = 100;
    const std::int64_t now = NetTime(1000);
    const std::string good = framePacket(24, P::kGame, 4, 3, now + 100, 0);
    std::string broken = good;
    broken[2] = 0;  // no marker
    std::string claimsMore = good;
    P::putU16(reinterpret_cast<std::uint8_t*>(claimsMore.data()), 0, 60);
    const std::string twoFrames = good + good;
    struct Case {
        const char* what;
        std::vector<std::string> datagrams;
        std::uint32_t framesTaken;
    };
    const Case cases[] = {
        {"a broken datagram, then a good one", {broken, good}, 1},
        {"a datagram cut in its frame, then a good one", {good.substr(0, 12), good}, 1},
        {"a frame claiming more than its datagram, then a good one",
         {claimsMore, good}, 1},
        {"two frames in one datagram, then a good one", {twoFrames, good}, 3},
    };
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sender, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const Case& c : cases) {
        const std::uint32_t before = protocol->rxFrames;
        for (const std::string& datagram : c.datagrams)
            ASSERT_EQ(::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                      static_cast<ssize_t>(datagram.size()));
        protocol->Reader(udp);
        EXPECT_EQ(protocol->rxFrames - before, c.framesTaken) << c.what;
        EXPECT_EQ(udp->bytesInBuffer, 0) << c.what;
        EXPECT_FALSE(udp->partialFrame) << c.what;
    }
    ::close(sender);
    EXPECT_EQ(NetManager::gClockOffset, 100);
    DeleteProtSvc(protocol);
    udp->protocol = nullptr;
    DeleteWocket(udp);
}

// A legal length of 0x8000 with the rest never sent held the arena link for good: after the
// time-out it is closed like a dropped link and the player hears of it, once.
TEST_F(HostileArena, AFrameThatNeverCompletesClosesTheLinkAndThePlayerIsTold) {
    std::vector<int> told;
    std::string why;
    setConnectionLostHandler([&](int kind, const std::string& reason) {
        told.push_back(kind);
        why = reason;
    });
    std::string lying = fromArena(28, P::kGame, 4, 3);
    P::putU16(reinterpret_cast<std::uint8_t*>(lying.data()), 0, 0x8000);
    feed(lying);
    ASSERT_TRUE(connection->partialFrame);
    const std::uint32_t start = NetMilliseconds();
    EXPECT_EQ(closeStalledConnections(start + kFrameTimeoutMs - 1), 0);
    EXPECT_EQ(closeStalledConnections(start + kFrameTimeoutMs), 1);
    EXPECT_EQ(closeStalledConnections(start + kFrameTimeoutMs + 1), 0);  // asked once
    const SocketHandle socket = connection->sock;
    EXPECT_EQ(dispatchQueued(), 1);
    EXPECT_EQ(FindWocket(socket), nullptr);
    EXPECT_EQ(NetManager::gArenaTcpSocket, 0);
    EXPECT_EQ(told, std::vector<int>{Wocket::kArenaTcp});
    // The game closed it, and the player is told so rather than that the server did.
    EXPECT_EQ(connectionLostText(why), "The game closed the connection: the server sent no complete message in 30 s");
    EXPECT_NE(work.read("ClientLog.txt").find("sent no complete frame in 30 s: closed"), std::string::npos);
}

TEST_F(HostileArena, AQuietLinkOrOneWhoseFramesCompleteIsNeverTimedOut) {
    const std::uint32_t start = NetMilliseconds();
    EXPECT_EQ(closeStalledConnections(start + 10 * kFrameTimeoutMs), 0);  // nothing begun
    const std::string whole = fromArena(28, P::kGame, 4, 3);
    feed(whole.substr(0, 10));
    EXPECT_TRUE(connection->partialFrame);
    feed(whole.substr(10));
    EXPECT_FALSE(connection->partialFrame);
    EXPECT_EQ(closeStalledConnections(start + 10 * kFrameTimeoutMs), 0);
}

// A peer that trickles a byte now and then never completes a frame either: the time-out counts
// from the frame's first byte, not from the last read, so the link is closed 30 s after the frame
// began however often more of it arrives.
TEST_F(HostileArena, APeerTricklingAFrameIsClosedThirtySecondsAfterItBegan) {
    std::int64_t counter = 0;  // ms since the clock's reference
    SeedNetClock([&counter] { return counter; }, 1000, kNow / 1000, 0);
    auto* hub = new Wocket(Net::kStream, true);
    auto* hubProtocol = new ArenaClientHubProtocol(NetManager::kHubProtocolName);
    hub->protocol = hubProtocol;
    hub->kind = Wocket::kHub;
    AddWocket(hub);
    std::string lying = fromArena(28, P::kGame, 4, 3);
    P::putU16(reinterpret_cast<std::uint8_t*>(lying.data()), 0, 0x8000);
    lying.resize(200, 'x');
    struct Link {
        const char* name;
        std::function<void(char)> feedByte;
        Wocket* wocket;
    };
    const Link links[] = {
        {"arena frame", [&](char byte) { feed(std::string(1, byte)); }, connection},
        {"hub line",
         [&](char) {
             hub->buffer[hub->bytesInBuffer++] = 'x';
             hubProtocol->Parser(hub);
         },
         hub},
    };
    for (const Link& link : links) {
        const std::uint32_t began = NetMilliseconds();
        int closed = 0;
        std::uint32_t closedAt = 0;
        // A byte every 0.5 s for a minute.
        for (std::size_t i = 0; i < 120 && closed == 0; ++i) {
            link.feedByte(lying[i % lying.size()]);
            counter += 500;
            closed = closeStalledConnections(NetMilliseconds());
            closedAt = NetMilliseconds();
        }
        EXPECT_EQ(closed, 1) << link.name;
        EXPECT_EQ(closedAt - began, kFrameTimeoutMs) << link.name;
        EXPECT_FALSE(link.wocket->partialFrame) << link.name;
    }
    VykPlatform::Net::AsyncSockets::instance().clearQueue();
}

// The session's end that the arena asks for is no lost link: nobody is told.
TEST_F(HostileArena, AClosedAskedForByTheClientIsNotALostLink) {
    std::vector<int> told;
    setConnectionLostHandler([&told](int kind, const std::string&) { told.push_back(kind); });
    NetManager::DisconnectFromArena();
    dispatchQueued();
    EXPECT_EQ(NetManager::gArenaTcpSocket, 0);
    EXPECT_TRUE(told.empty());
}

// Told at once while the player's car ran, a lost link's message took the driving keys. Lost
// while held, it is told by the first update of the client after the hold ends, once.
TEST_F(HostileArena, ALinkLostWhileHeldIsToldOnceTheHoldEnds) {
    std::vector<int> told;
    bool held = true;
    setConnectionLostHandler([&told](int kind, const std::string&) { told.push_back(kind); });
    setConnectionLostHold([&held] { return held; });
    dispatchSocketMessage(connection->sock, Net::FD_CLOSE, 0);
    updateOnlineClient();
    EXPECT_TRUE(told.empty());
    held = false;
    updateOnlineClient();
    updateOnlineClient();
    EXPECT_EQ(told, std::vector<int>{Wocket::kArenaTcp});
    setConnectionLostHold(nullptr);
}

// A hub line that never ends stalls the hub link like a lying frame; a hub that closes the link
// is a lost link the player hears of.
TEST_F(HostileArena, AnEndlessHubLineTimesOutAndAClosedHubIsTold) {
    std::vector<std::pair<int, std::string>> told;
    setConnectionLostHandler([&told](int kind, const std::string& reason) { told.emplace_back(kind, reason); });
    auto* hub = new Wocket(Net::kStream, true);
    auto* protocol = new ArenaClientHubProtocol(NetManager::kHubProtocolName);
    hub->protocol = protocol;
    hub->kind = Wocket::kHub;
    AddWocket(hub);
    NetManager::gHubSocket = hub->sock;
    const std::string text = "SESSION_ID:7 ARENA_NAME:never ends";
    std::memcpy(hub->buffer, text.data(), text.size());
    hub->bytesInBuffer = static_cast<int>(text.size());
    protocol->Parser(hub);
    ASSERT_TRUE(hub->partialFrame);
    EXPECT_EQ(closeStalledConnections(NetMilliseconds() + kFrameTimeoutMs), 1);
    dispatchQueued();
    EXPECT_EQ(NetManager::gHubSocket, 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, Wocket::kHub);
    EXPECT_NE(told[0].second, "");
    // The arena closes its link: the server closed it, no reason of the game's.
    dispatchSocketMessage(connection->sock, Net::FD_CLOSE, 0);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], std::make_pair(int(Wocket::kArenaTcp), std::string()));
    EXPECT_EQ(connectionLostText(told[1].second), "The connection was closed by the server");
}

// Ten thousand new events from the hub: the table keeps what the event table can list and the
// rest is refused with one log line.
TEST_F(HostileArena, AFloodOfEventLinesKeepsTheTableAtWhatTheScreenLists) {
    auto* hub = new Wocket(Net::kStream, true);
    auto* protocol = new ArenaClientHubProtocol(NetManager::kHubProtocolName);
    hub->protocol = protocol;
    hub->kind = Wocket::kHub;
    AddWocket(hub);
    NetManager::gHubSocket = hub->sock;
    std::string lines;
    for (int i = 1; i <= 10000; ++i)
        lines += "SESSION_ID:" + std::to_string(i) + " ARENA_NAME:Event " + std::to_string(i) + "\n";
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t piece = std::min<std::size_t>(Wocket::kBufferSize - hub->bytesInBuffer, lines.size() - at);
        std::memcpy(hub->buffer + hub->bytesInBuffer, lines.data() + at, piece);
        hub->bytesInBuffer += static_cast<int>(piece);
        at += piece;
        protocol->Parser(hub);
    }
    ArenaListTable* events = ArenaListTable::getSingletonPtr();
    EXPECT_EQ(events->count(), ArenaListTable::kMaxEvents);
    EXPECT_NE(events->findRow("SESSION_ID", "100"), nullptr);
    EXPECT_EQ(events->findRow("SESSION_ID", "101"), nullptr);
    // Known events are still updated and removed; a removal makes room for the next new one.
    EXPECT_TRUE(events->update("SESSION_ID:5 OCCUPANCY:3"));
    EXPECT_EQ(events->findRow("SESSION_ID", "5")->getInt("OCCUPANCY"), 3);
    EXPECT_TRUE(events->update("SESSION_ID:5 COMMAND:REMOVE"));
    EXPECT_TRUE(events->update("SESSION_ID:20000 ARENA_NAME:Late"));
    EXPECT_EQ(events->count(), ArenaListTable::kMaxEvents);
    EXPECT_EQ(countOf(work.read("ClientLog.txt"), "Lobby table full"), 1);
}

} // namespace
