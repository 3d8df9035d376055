/*
 * Turns POSIX socket calls and poll() into Winsock-style notifications held in one queue. A socket
 * enters the table when it is opened or accepted, gets an event mask from asyncSelect, and is then
 * watched by poll, which passes ready descriptors to report. The entry's flags make
 * level-triggered readiness look like one-shot events: posting FD_READ or FD_WRITE clears a flag,
 * and recv or a send that would block sets it again. The queue is emptied through next or collect,
 * and failing calls leave a Winsock code in the shared last error.
 */
#include "platform/net/async_sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace VykPlatform::Net {

namespace {

sockaddr_in makeAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

} // namespace

// Several errno values share one code, so the mapping cannot be reversed; EMFILE and ENFILE, for
// example, both give 10024.
int wsaErrorOf(int posixError) {
    switch (posixError) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    // Compiled only where the two names differ in value, since a duplicate case label would not
    // build.
    case EAGAIN:
#endif
    // A pending connect (EINPROGRESS) becomes WSAEWOULDBLOCK rather than WSAEINPROGRESS, the code
    // that connect also sets for it.
    case EWOULDBLOCK: case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAENETDOWN;
    }
}

AsyncSockets& AsyncSockets::instance() {
    static AsyncSockets sockets;
    return sockets;
}

// The pointer survives insertions and removals of other sockets, because std::map nodes do not
// move, but it dangles once close erases this socket.
AsyncSockets::Entry* AsyncSockets::find(SocketHandle socket) {
    auto found = _sockets.find(socket);
    return found == _sockets.end() ? nullptr : &found->second;
}

// Returns -1 so that int calls can end with it directly; calls that return a handle ignore the
// result and return kInvalidSocket.
int AsyncSockets::fail(int posixError) {
    _lastError = wsaErrorOf(posixError);
    return -1;
}

// Counts entries by their mask, so a socket whose peer has closed still counts until it is closed
// here or its mask is set to 0.
std::size_t AsyncSockets::registeredCount() const {
    std::size_t count = 0;
    for (const auto& [socket, entry] : _sockets)
        count += entry.mask != 0 ? 1 : 0;
    return count;
}

SocketHandle AsyncSockets::open(int type) {
    const int kind = type == kStream ? SOCK_STREAM : type == kDatagram ? SOCK_DGRAM : -1;
    if (kind < 0) {
        _lastError = WSAEINVAL;
        return kInvalidSocket;
    }
    int fd = ::socket(AF_INET, kind | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail(errno);
        return kInvalidSocket;
    }
    if (fd == 0) {  // 0 stands for "no socket" in the program
        // Asks for the lowest free descriptor from 1 upward; the original 0 is released
        // afterwards, whether or not the copy succeeded.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        if (moved < 0) {
            fail(errno);
            return kInvalidSocket;
        }
        fd = moved;
    }
    // The mask starts at 0, so poll passes over the socket until asyncSelect gives it one.
    Entry entry;
    entry.type = type;
    _sockets[fd] = entry;
    return fd;
}

bool AsyncSockets::asyncSelect(SocketHandle socket, unsigned mask) {
    Entry* entry = find(socket);
    if (!entry) {
        _lastError = WSAENOTSOCK;
        return false;
    }
    // The current flags are read first so that adding O_NONBLOCK keeps the others. This also
    // happens for mask 0, which therefore does not make the socket blocking again.
    const int flags = ::fcntl(static_cast<int>(socket), F_GETFL);
    if (flags < 0 || ::fcntl(static_cast<int>(socket), F_SETFL, flags | O_NONBLOCK) < 0) {
        fail(errno);
        return false;
    }
    // The mask is replaced, not merged: FD_READ followed by a call with FD_WRITE leaves FD_WRITE
    // alone.
    entry->mask = mask;
    // A datagram socket can write at once; Winsock reports that with one FD_WRITE.
    if (entry->type == kDatagram && (mask & FD_WRITE))
        entry->writeArmed = true;
    return true;
}

int AsyncSockets::connect(SocketHandle socket, std::uint32_t address, std::uint16_t port) {
    Entry* entry = find(socket);
    if (!entry) {
        _lastError = WSAENOTSOCK;
        return -1;
    }
    const sockaddr_in target = makeAddress(address, port);
    const int result = ::connect(static_cast<int>(socket), reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // EINPROGRESS means the handshake goes on in the background; other errors end the attempt here
    // and no FD_CONNECT follows.
    if (result < 0 && errno != EINPROGRESS)
        return fail(errno);
    // Connecting a datagram socket only fixes its peer. There is no handshake to wait for, so no
    // FD_CONNECT is posted, and the flag lets poll watch for input.
    if (entry->type == kDatagram) {
        entry->connected = true;
        return 0;
    }
    // Completed at once or pending, the completion is reported the same way: one FD_CONNECT
    // and then one FD_WRITE, from the next poll.
    entry->connecting = true;
    if (result < 0) {
        _lastError = WSAEWOULDBLOCK;
        return -1;
    }
    return 0;
}

int AsyncSockets::bind(SocketHandle socket, std::uint32_t address, std::uint16_t port) {
    // Lets a local port be bound again while old connections on it linger in TIME_WAIT. The result
    // is not checked; the bind below reports its own error.
    const int on = 1;
    ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in local = makeAddress(address, port);
    if (::bind(static_cast<int>(socket), reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0)
        return fail(errno);
    return 0;
}

int AsyncSockets::listen(SocketHandle socket, int backlog) {
    if (::listen(static_cast<int>(socket), backlog) < 0)
        return fail(errno);
    return 0;
}

SocketHandle AsyncSockets::accept(SocketHandle socket, std::uint32_t* address, std::uint16_t* port) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int fd = ::accept4(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return kInvalidSocket;
    }
    if (address)
        *address = ntohl(peer.sin_addr.s_addr);
    if (port)
        *port = ntohs(peer.sin_port);
    // The connection already exists, so no FD_CONNECT is due. The write flag stays clear, so the
    // first FD_WRITE comes only after a send that would have blocked.
    Entry entry;
    entry.connected = true;
    _sockets[fd] = entry;
    return fd;
}

int AsyncSockets::send(SocketHandle socket, const void* data, int length) {
    Entry* entry = find(socket);
    if (length < 0) {
        _lastError = WSAEINVAL;
        return -1;
    }
    // MSG_NOSIGNAL turns a write to a broken connection into EPIPE instead of a SIGPIPE that could
    // end the process. MSG_DONTWAIT keeps the call from blocking even before asyncSelect. A stream
    // may take only part: if 600 of 1000 bytes fit, 600 is returned, nothing is armed, and the
    // caller has to send the rest.
    const ssize_t sent = ::send(static_cast<int>(socket), data, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        const int error = errno;
        if (entry && (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS))
            entry->writeArmed = true;
        // wsaErrorOf would give WSAENOBUFS here. Full buffers are reported as would-block instead,
        // matching the FD_WRITE just armed, so the caller waits and tries again.
        if (error == ENOBUFS)
            _lastError = WSAEWOULDBLOCK;
        else
            fail(error);
        return -1;
    }
    return static_cast<int>(sent);
}

int AsyncSockets::sendTo(SocketHandle socket, const void* data, int length, std::uint32_t address, std::uint16_t port) {
    Entry* entry = find(socket);
    const sockaddr_in target = makeAddress(address, port);
    const ssize_t sent = ::sendto(static_cast<int>(socket), data, static_cast<std::size_t>(length < 0 ? 0 : length),
                                  MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (sent < 0) {
        if (entry && (errno == EAGAIN || errno == EWOULDBLOCK))
            entry->writeArmed = true;
        return fail(errno);
    }
    return static_cast<int>(sent);
}

int AsyncSockets::recv(SocketHandle socket, void* buffer, int size) {
    Entry* entry = find(socket);
    // Re-arming comes before the read and whatever its outcome. If a stream read leaves bytes
    // behind, the next poll finds them still waiting and posts FD_READ again.
    if (entry)
        entry->readArmed = true;
    if (size <= 0) {
        _lastError = WSAEINVAL;
        return -1;
    }
    const ssize_t got = ::recv(static_cast<int>(socket), buffer, static_cast<std::size_t>(size), MSG_DONTWAIT);
    if (got < 0)
        return fail(errno);
    return static_cast<int>(got);
}

// Ends only the sending direction: the peer sees the end of the data, while recv here can still
// read what the peer sends.
int AsyncSockets::shutdownSend(SocketHandle socket) {
    if (::shutdown(static_cast<int>(socket), SHUT_WR) < 0)
        return fail(errno);
    return 0;
}

// The entry and its queued events go first, so they are gone even when the system call fails.
int AsyncSockets::close(SocketHandle socket) {
    _sockets.erase(socket);
    // Notifications of a closed socket would reach whatever socket reuses its number.
    std::erase_if(_queue, [socket](const SocketNotification& n) {
        // Event bits run from 1 to 32. Entries with event 0 or a value above 32 stay queued even
        // if their socket word equals this handle.
        return static_cast<SocketHandle>(n.socket) == socket && n.event <= FD_CLOSE && n.event != 0;
    });
    if (::close(static_cast<int>(socket)) < 0)
        return fail(errno);
    return 0;
}

int AsyncSockets::setBufferSize(SocketHandle socket, bool receive, int bytes) {
    if (::setsockopt(static_cast<int>(socket), SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, &bytes, sizeof bytes) < 0)
        return fail(errno);
    return 0;
}

// The result can differ from what setBufferSize was given: Linux doubles the request for its own
// bookkeeping, so 8192 normally reads back as 16384.
int AsyncSockets::getBufferSize(SocketHandle socket, bool receive, int& bytes) {
    socklen_t size = sizeof bytes;
    if (::getsockopt(static_cast<int>(socket), SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, &bytes, &size) < 0)
        return fail(errno);
    return 0;
}

// Turning this on disables Nagle's algorithm, so small writes leave at once instead of being
// gathered. It is a TCP option and fails on a datagram socket.
int AsyncSockets::setNoDelay(SocketHandle socket, bool on) {
    const int value = on ? 1 : 0;
    if (::setsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) < 0)
        return fail(errno);
    return 0;
}

// A socket bound to no particular address also gives 0, yet its port is filled in; on failure the
// port is left untouched.
std::uint32_t AsyncSockets::localAddress(SocketHandle socket, std::uint16_t* port) {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&local), &size) < 0) {
        fail(errno);
        return 0;
    }
    if (port)
        *port = ntohs(local.sin_port);
    return ntohl(local.sin_addr.s_addr);
}

void AsyncSockets::post(SocketHandle socket, unsigned event, unsigned error) {
    _queue.push_back({static_cast<std::uintptr_t>(socket), event, error});
}

// Translates one descriptor's poll result into notifications. The order of the steps fixes the
// order in the queue: connect, then write, then read or close.
void AsyncSockets::report(SocketHandle socket, Entry& entry, short revents) {
    const int fd = static_cast<int>(socket);
    if (entry.connecting) {
        if (!(revents & (POLLOUT | POLLERR | POLLHUP)))
            return;
        // Writability only says that the connect has ended; SO_ERROR says how. A refused connect
        // yields ECONNREFUSED, so FD_CONNECT carries 10061 and the entry is marked closed.
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        entry.connecting = false;
        if (entry.mask & FD_CONNECT)
            post(socket, FD_CONNECT, static_cast<unsigned>(wsaErrorOf(error)));
        if (error != 0) {
            entry.closed = true;  // a failed connect reports nothing further
            return;
        }
        entry.connected = true;
        entry.writeArmed = true;  // the one FD_WRITE after the connect
    }
    // Runs in the same pass as a completed connect, so FD_WRITE is queued right behind FD_CONNECT.
    // Clearing the flag first stops a socket that stays writable from posting again on each poll.
    if (entry.writeArmed && (revents & POLLOUT) && (entry.mask & FD_WRITE)) {
        entry.writeArmed = false;
        post(socket, FD_WRITE);
    }
    if (!(revents & (POLLIN | POLLHUP | POLLERR)))
        return;
    // Datagram sockets have no end of connection, so the peek below, where 0 means the peer
    // closed, must not be applied to them.
    if (entry.type == kDatagram) {
        if (entry.readArmed && (revents & POLLIN) && (entry.mask & FD_READ)) {
            entry.readArmed = false;
            post(socket, FD_READ);
        }
        return;
    }
    // A stream: data waiting, or the end of the connection once everything was read.
    char probe = 0;
    // MSG_PEEK leaves the byte in place for the caller's recv. While unread data remains the
    // result is positive, so FD_CLOSE cannot overtake it.
    const ssize_t peeked = ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked > 0) {
        if (entry.readArmed && (entry.mask & FD_READ)) {
            entry.readArmed = false;
            post(socket, FD_READ);
        }
        return;
    }
    if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // Set even when FD_CLOSE is not in the mask, because poll would otherwise keep waking for a
    // finished connection.
    entry.closed = true;
    if (entry.mask & FD_CLOSE)
        post(socket, FD_CLOSE, peeked == 0 ? 0u : static_cast<unsigned>(wsaErrorOf(errno)));
}

// Builds a fresh descriptor list on each call, so changes to masks and flags take effect at the
// next poll.
bool AsyncSockets::poll(int milliseconds) {
    std::vector<pollfd> fds;
    std::vector<SocketHandle> handles;
    for (auto& [socket, entry] : _sockets) {
        if (entry.mask == 0 || entry.closed)
            continue;
        short events = 0;
        if (entry.connecting || entry.writeArmed)
            events |= POLLOUT;
        // Streams are watched for input even while FD_READ is unarmed, since that is also how the
        // peer's close is noticed.
        if (entry.connected && (entry.readArmed || entry.type == kStream))
            events |= POLLIN;
        if (events == 0)
            continue;
        // The two vectors grow together, so index i names the same socket in both.
        fds.push_back({static_cast<int>(socket), events, 0});
        handles.push_back(socket);
    }
    // Something queued already: look without waiting.
    const int wait = _queue.empty() ? milliseconds : 0;
    if (!fds.empty()) {
        const int ready = ::poll(fds.data(), fds.size(), wait);
        // A timeout or an error from the system call adds nothing; the return value then depends
        // on what was queued before.
        if (ready > 0) {
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                if (Entry* entry = find(handles[i]))
                    report(handles[i], *entry, fds[i].revents);
            }
        }
    } else if (wait > 0) {
        ::poll(nullptr, 0, wait);
    }
    return !_queue.empty();
}

// Takes only what is already queued; it does not look at the sockets, so poll or post has to run
// first.
bool AsyncSockets::next(SocketNotification& notification) {
    if (_queue.empty())
        return false;
    notification = _queue.front();
    _queue.pop_front();
    return true;
}

// Appends to the caller's vector without clearing it, keeping queue order.
void AsyncSockets::collect(std::vector<SocketNotification>& notifications) {
    poll(0);
    while (!_queue.empty()) {
        notifications.push_back(_queue.front());
        _queue.pop_front();
    }
}

bool parseDotted(const std::string& text, std::uint32_t& address) {
    in_addr parsed{};
    // inet_pton accepts just the full four-part decimal form, so "127.1" is refused. The output is
    // untouched on failure.
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

// A dotted text returns before the resolver is called. Otherwise getaddrinfo can block for as long
// as the lookup takes.
std::uint32_t lookupHost(const std::string& name) {
    std::uint32_t address = 0;
    if (parseDotted(name, address))
        return address;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    const int status = ::getaddrinfo(name.c_str(), nullptr, &hints, &results);
    if (status != 0 || !results) {
        // A temporary resolver failure keeps its own code, WSATRY_AGAIN, so a caller can tell it
        // from an unknown name.
        AsyncSockets::instance().setLastError(status == EAI_AGAIN ? WSATRY_AGAIN : WSAHOST_NOT_FOUND);
        return 0;
    }
    // The address is copied out before the list that holds it is freed. The cast holds because the
    // hints ask for AF_INET alone.
    address = ntohl(reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(results);
    return address;
}

} // namespace VykPlatform::Net
