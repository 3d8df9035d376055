#include "support/online_peer/peer_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace VykTest::OnlinePeer {

PeerListener::PeerListener(bool udp) {
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listen, 8) != 0)
        throw std::runtime_error("peer: cannot listen");
    socklen_t size = sizeof address;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
    if (udp) {
        _udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::bind(_udp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("peer: cannot bind the datagram socket");
    }
}

PeerListener::~PeerListener() {
    closeAll();
    if (_listen >= 0)
        ::close(_listen);
    if (_udp >= 0)
        ::close(_udp);
}

void PeerListener::closeAll() {
    for (PeerConnection& c : _connections) {
        if (c.fd >= 0)
            ::close(c.fd);
        c.fd = -1;
        c.closed = true;
    }
}

int PeerListener::sendDue() {
    const auto now = std::chrono::steady_clock::now();
    while (!_late.empty() && _late.front().due <= now) {
        for (PeerConnection& c : _connections)
            if (c.fd == _late.front().fd)
                sendNow(c, _late.front().bytes);
        _late.pop_front();
    }
    if (_late.empty())
        return -1;
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(_late.front().due - now).count()) + 1;
}

bool PeerListener::poll(int milliseconds) {
    if (const int next = sendDue(); next >= 0 && next < milliseconds)
        milliseconds = next;
    std::vector<pollfd> fds{{_listen, POLLIN, 0}};
    if (_udp >= 0)
        fds.push_back({_udp, POLLIN, 0});
    for (const PeerConnection& c : _connections)
        if (c.fd >= 0)
            fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), milliseconds) <= 0)
        return false;
    bool happened = false;
    if (fds[0].revents & POLLIN) {
        while (true) {
            const int fd = ::accept4(_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                break;
            _connections.push_back({fd, {}, false});
            happened = true;
        }
    }
    if (_udp >= 0) {
        char buffer[65536];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        ssize_t got;
        while ((got = ::recvfrom(_udp, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size)) >= 0) {
            _datagrams.emplace_back(buffer, static_cast<std::size_t>(got));
            _udpPeerAddress = from.sin_addr.s_addr;
            _udpPeerPort = from.sin_port;
            happened = true;
            size = sizeof from;
        }
    }
    for (PeerConnection& c : _connections) {
        if (c.fd < 0)
            continue;
        char buffer[65536];
        while (true) {
            const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                c.received.append(buffer, static_cast<std::size_t>(got));
                happened = true;
                continue;
            }
            if (got == 0) {
                ::close(c.fd);
                c.fd = -1;
                c.closed = true;
                happened = true;
            }
            break;
        }
    }
    return happened;
}

bool PeerListener::send(PeerConnection& connection, const std::string& bytes) {
    if (lagMs > 0) {
        _late.push_back({connection.fd, bytes, std::chrono::steady_clock::now() + std::chrono::milliseconds(lagMs)});
        return connection.fd >= 0;
    }
    return sendNow(connection, bytes);
}

bool PeerListener::sendNow(PeerConnection& connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (connection.fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(connection.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            pollfd fd{connection.fd, POLLOUT, 0};
            if (::poll(&fd, 1, 1000) <= 0)
                return false;
            continue;
        }
        sent += static_cast<std::size_t>(n);
    }
    return sent == bytes.size();
}

bool PeerListener::sendDatagram(const std::string& bytes) {
    if (_udp < 0 || _udpPeerPort == 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = _udpPeerAddress;
    to.sin_port = _udpPeerPort;
    return ::sendto(_udp, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(bytes.size());
}

} // namespace VykTest::OnlinePeer
