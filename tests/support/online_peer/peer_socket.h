#pragma once
// Loopback servers for the on-line client's tests: a listening TCP socket (and, for the arena, a
// UDP socket on the same port) on 127.0.0.1, its accepted connections and what each received.
// Plain blocking-free POSIX sockets of their own, apart from the client's socket layer, polled by
// the test's loop with bounded waits.

#include <cstdint>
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

private:
    int _listen = -1;
    int _udp = -1;
    int _port = 0;
    std::vector<PeerConnection> _connections;
    std::vector<std::string> _datagrams;
    std::uint32_t _udpPeerAddress = 0;
    std::uint16_t _udpPeerPort = 0;
};

} // namespace VykTest::OnlinePeer
