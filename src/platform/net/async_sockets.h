#pragma once
// Asynchronous sockets in the Winsock 1.1 shape, over POSIX non-blocking sockets.
//
// [x] stream and datagram IPv4 sockets, non-blocking from registration on (asyncSelect)
// [x] notifications with the Winsock event bits, collected by polling the registered sockets:
//     FD_CONNECT once when a connect completes (its error word set when it failed), then one
//     FD_WRITE; later FD_WRITE only after a send that would have blocked, once the socket
//     drains; FD_READ when data waits, again only after the next recv; FD_CLOSE once when the
//     peer closes or resets the connection (error word set for a reset)
// [x] one queue for the notifications and the statuses the program posts itself (post), in
//     posting order; the main loop's message pump drains it before each tick (collect)
// [x] errno mapped to the Winsock error codes our callers compare (wsaErrorOf)
// [x] bind, listen, accept, buffer sizes, TCP_NODELAY, host-name lookup, dotted addresses
//     read with inet_pton
// [ ] out-of-band data, FD_OOB, FD_ACCEPT on listening sockets, IPv6, blocking sockets
//
// Handles are the POSIX descriptors; 0 never names a socket (the program uses 0 for "none"),
// so a descriptor 0 is moved to another number when a socket gets it. Single-threaded.

#include "platform/window/message_pump.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace VykPlatform::Net {

using SocketHandle = std::intptr_t;
constexpr SocketHandle kInvalidSocket = -1;

// Socket types.
constexpr int kStream = 1;
constexpr int kDatagram = 2;

// Event bits of the notification word.
constexpr unsigned FD_READ = 1;
constexpr unsigned FD_WRITE = 2;
constexpr unsigned FD_OOB = 4;
constexpr unsigned FD_ACCEPT = 8;
constexpr unsigned FD_CONNECT = 16;
constexpr unsigned FD_CLOSE = 32;

// Winsock error codes.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;

// The Winsock code of a POSIX errno value; a value without a counterpart gives 10050
// (WSAENETDOWN: the network layer failed).
int wsaErrorOf(int posixError);

class AsyncSockets : public SocketNotificationSource {
public:
    // The process's socket layer.
    static AsyncSockets& instance();

    // A new socket of the type (kStream, kDatagram), blocking until registered; kInvalidSocket
    // on failure (lastError says why).
    SocketHandle open(int type);
    // Registers the socket for the events of `mask` (0 cancels) and makes it non-blocking.
    bool asyncSelect(SocketHandle socket, unsigned mask);
    // Starts a connect to an IPv4 address and port (host order). 0 when it completed at once,
    // -1 with lastError() WSAEWOULDBLOCK while it is pending, -1 with another code on failure.
    int connect(SocketHandle socket, std::uint32_t address, std::uint16_t port);
    int bind(SocketHandle socket, std::uint32_t address, std::uint16_t port);
    int listen(SocketHandle socket, int backlog);
    // The accepted socket (not registered), or kInvalidSocket; `address`/`port` of the peer.
    SocketHandle accept(SocketHandle socket, std::uint32_t* address, std::uint16_t* port);
    // Bytes sent, or -1 (lastError); a send that would block arms the next FD_WRITE.
    int send(SocketHandle socket, const void* data, int length);
    int sendTo(SocketHandle socket, const void* data, int length, std::uint32_t address, std::uint16_t port);
    // Bytes read, 0 when the peer closed, or -1 (lastError; WSAEWOULDBLOCK with nothing to
    // read). Re-arms FD_READ.
    int recv(SocketHandle socket, void* buffer, int size);
    int shutdownSend(SocketHandle socket);
    int close(SocketHandle socket);
    // Socket options: SO_RCVBUF (receive true) or SO_SNDBUF; the effective size read back.
    int setBufferSize(SocketHandle socket, bool receive, int bytes);
    int getBufferSize(SocketHandle socket, bool receive, int& bytes);
    int setNoDelay(SocketHandle socket, bool on);
    // The local address of a socket (host order), 0 when none.
    std::uint32_t localAddress(SocketHandle socket, std::uint16_t* port = nullptr);

    // The error of the last failed call.
    int lastError() const { return _lastError; }
    void setLastError(int code) { _lastError = code; }

    // Appends a notification (a socket event or a status code of the program) to the queue.
    void post(SocketHandle socket, unsigned event, unsigned error = 0);
    // Waits up to `milliseconds` (0: a look only) for a registered socket to have something to
    // report and appends what it has; returns whether the queue holds anything.
    bool poll(int milliseconds);
    // Removes the next notification; false when the queue is empty.
    bool next(SocketNotification& notification);
    std::size_t pending() const { return _queue.size(); }
    // Message-pump source: polls without waiting, then hands over the whole queue.
    void collect(std::vector<SocketNotification>& notifications) override;

    // Drops every queued notification (tests).
    void clearQueue() { _queue.clear(); }
    // Registered sockets (tests and the benchmark).
    std::size_t registeredCount() const;

private:
    struct Entry {
        int type = kStream;
        unsigned mask = 0;
        bool connecting = false;
        bool connected = false;
        bool readArmed = true;
        bool writeArmed = false;
        bool closed = false;  // FD_CLOSE posted: nothing more is reported
    };
    Entry* find(SocketHandle socket);
    int fail(int posixError);
    void report(SocketHandle socket, Entry& entry, short revents);

    std::map<SocketHandle, Entry> _sockets;
    std::deque<SocketNotification> _queue;
    int _lastError = 0;
};

// Name lookup (blocking): the first IPv4 address of the name in host order, 0 when none
// (lastError WSAHOST_NOT_FOUND). A dotted text is read with inet_pton.
std::uint32_t lookupHost(const std::string& name);
// A dotted IPv4 address ("127.0.0.1") in host order; false when the text is not one.
bool parseDotted(const std::string& text, std::uint32_t& address);

} // namespace VykPlatform::Net
