// The on-line client's cost in the main loop: the network pump with four idle connections
// against a pump with none, and the time from a local lane event (the 60-ft time) to the remote
// client's race message, through a loopback relay standing in for the arena.
#include "core/events/vornx_message_consumer.h"
#include "core/events/vornx_message_router.h"
#include "online/arena_client_protocol.h"
#include "online/arena_client_vorn_protocol.h"
#include "online/arena_packet.h"
#include "online/lobby_client.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/wocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace VykOnline;
namespace Net = VykPlatform::Net;

// The far end of the benchmarks' connections, on the loopback address. The address is zeroed, so
// it asks for port 0 and the kernel picks a free port. The destructor closes the accepted sockets
// as well as the listening one.
struct Listener {
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 8);
        socklen_t size = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        // Read back after the bind, since only then is the chosen port known; clients are given
        // this number in host byte order.
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        for (int p : peers)
            ::close(p);
        ::close(fd);
    }
    // count is the total wanted in peers, not a number to add: with 4 already there, acceptAll(4)
    // returns at once. Each missing connection is waited for up to 1000 ms, and a timeout returns
    // quietly with fewer peers.
    void acceptAll(std::size_t count) {
        while (peers.size() < count) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return;
            peers.push_back(::accept(fd, nullptr, nullptr));
        }
    }
    int fd;
    int port;
    std::vector<int> peers;
};

// Gives the sockets and the pump fifty alternating turns, so that what opening the connections
// sets off is dealt with before the timing starts.
void settle() {
    for (int i = 0; i < 50; ++i) {
        Net::AsyncSockets::instance().poll(1);
        pumpNetworkMessages();
    }
}

std::vector<Wocket*> openIdle(const Listener& listener, int count) {
    std::vector<Wocket*> links;
    for (int i = 0; i < count; ++i) {
        auto* w = new Wocket(Net::kStream, "127.0.0.1", listener.port, true);
        w->protocol = new ArenaClientProtocol("idle");
        w->kind = Wocket::kListener;  // no record of the manager's changes for it
        links.push_back(w);
    }
    return links;
}

// Takes the head of the list afresh each turn, because the one before has just been deleted. The
// protocol is deleted first and its pointer cleared, so DeleteWocket never sees a stale one.
void closeAll() {
    while (Wocket* first = FirstWocket()) {
        DeleteProtSvc(first->protocol);
        first->protocol = nullptr;
        DeleteWocket(first);
    }
}

void BM_NetworkPumpNoSockets(benchmark::State& state) {
    NetManager::gNetworkAvailable = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(pumpNetworkMessages());
}
BENCHMARK(BM_NetworkPumpNoSockets);

void BM_NetworkPumpFourIdleSockets(benchmark::State& state) {
    NetManager::gNetworkAvailable = true;
    Listener listener;
    // The returned pointers are not needed here: closeAll() finds the links through FirstWocket().
    // Connecting before accepting works because the listener's backlog of 8 holds all four.
    openIdle(listener, 4);
    listener.acceptAll(4);
    settle();
    for (auto _ : state)
        benchmark::DoNotOptimize(pumpNetworkMessages());
    closeAll();
}
BENCHMARK(BM_NetworkPumpFourIdleSockets);

struct Counter : VykVORNX::VORNXMessageConsumer {
    void handleMessage(const VykVORNX::VORNXMessage&) override { ++count; }
    int count = 0;
};

// Slot 1 maps to lane 1 and every other slot to -1, which is why the relay below writes slot 1
// into the packet.
struct OpponentInLaneOne : NetworkRaceGame {
    int laneOfSlot(std::int16_t slot) override { return slot == 1 ? 1 : -1; }
};

// Local 60-ft time -> arena relay (the packet comes back as the opponent's, slot 1) -> the race
// message of the remote lane on the router.
void BM_LaneEventToRemoteRaceMessage(benchmark::State& state) {
    SeedNetClockFromSteadyClock();
    NetManager::gNetworkAvailable = true;
    Listener relay;
    auto* arena = new Wocket(Net::kStream, "127.0.0.1", relay.port, true);
    arena->protocol = new ArenaClientVORNProtocol(NetManager::kArenaTcpProtocolName);
    arena->kind = Wocket::kArenaTcp;
    relay.acceptAll(1);
    settle();
    // The relay plays no login, so the protocol is put into the arena state by hand.
    arena->iProtState = ArenaClientProtocol::IN_ARENA;
    NetManager::gArenaTcpSocket = arena->sock;
    OpponentInLaneOne game;
    NetworkRace& race = NetworkRace::instance();
    race.setGame(&game);
    Counter counter;
    VykVORNX::VORNXMessageRouter* router = VykVORNX::VORNXMessageRouter::getSingletonPtr();
    router->subscribe(&counter, VykVORNX::VORNXMessage::kRace, 0xFFFF);
    const int peer = relay.peers.at(0);
    std::uint8_t packet[28];
    for (auto _ : state) {
        // Taken before the send, so the wait at the end of the iteration sees any message that
        // arrives after it.
        const int before = counter.count;
        race.Send60ft(1.25f, 0.0f, 0.0f);
        // The relay: read the packet, make it the opponent's, send it back.
        std::size_t got = 0;
        // TCP may deliver the 28 bytes in pieces, so reads add up until the packet is whole: 12
        // bytes first leaves 16 to ask for.
        while (got < sizeof packet) {
            pollfd p{peer, POLLIN, 0};
            ::poll(&p, 1, 1000);
            const ssize_t n = ::recv(peer, packet + got, sizeof packet - got, 0);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ArenaPacket::putU16(packet, 20, 1);
        ::send(peer, packet, sizeof packet, 0);
        // One turn carries the reply through its stages in order: socket, network messages,
        // router. The iteration ends when the counter's handler has run, so the time covers the
        // whole round trip.
        while (counter.count == before) {
            Net::AsyncSockets::instance().poll(1);
            pumpNetworkMessages();
            router->flush();
        }
    }
    // The router and the race outlive this function while counter and game are its locals, so both
    // are detached before it returns.
    router->unsubscribe(&counter);
    race.setGame(nullptr);
    NetManager::gArenaTcpSocket = 0;
    closeAll();
}
BENCHMARK(BM_LaneEventToRemoteRaceMessage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
