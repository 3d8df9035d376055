#pragma once
// Loopback servers for the on-line client's tests: a listening TCP socket (and, for the arena, a
// UDP socket on the same port) on 127.0.0.1, its accepted connections and what each received.
// Plain blocking-free POSIX sockets of their own, apart from the client's socket layer, polled by
// the test's loop with bounded waits.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace VykTest::OnlinePeer {

struct PeerConnection {
    int fd = -1;
    std::string received;  // bytes not yet consumed by the server's logic
    bool closed = false;
};

class PeerListener {
public:
    // Listens on an ephemeral loopback port; with `udp` also binds a datagram socket to it.
    explicit PeerListener(bool udp = false);
    ~PeerListener();
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;

    int port() const { return _port; }
    // Accepts waiting connections and reads what arrived, waiting at most `milliseconds`;
    // true when anything happened.
    bool poll(int milliseconds);
    std::vector<PeerConnection>& connections() { return _connections; }
    bool send(PeerConnection& connection, const std::string& bytes);
    void closeAll();
    // Datagrams received on the UDP side, and where the last came from.
    std::vector<std::string>& datagrams() { return _datagrams; }
    bool sendDatagram(const std::string& bytes);
    // A slow link: everything sent over TCP arrives this many milliseconds of the peer's clock
    // later, in order (0: at once).
    int lagMs = 0;

private:
    bool sendNow(PeerConnection& connection, const std::string& bytes);
    // Sends what the lag held back and is now due; the milliseconds until the next is due, or -1.
    int sendDue();
    struct Late {
        int fd;
        std::string bytes;
        std::chrono::steady_clock::time_point due;
    };
    std::deque<Late> _late;

    int _listen = -1;
    int _udp = -1;
    int _port = 0;
    std::vector<PeerConnection> _connections;
    std::vector<std::string> _datagrams;
    std::uint32_t _udpPeerAddress = 0;
    std::uint16_t _udpPeerPort = 0;
};

} // namespace VykTest::OnlinePeer
