/*
 * Carries the client's connections over non-blocking sockets and keeps them in one linked list
 * searched by socket handle. Connect, Bind and Accept list a Wocket once they succeed;
 * DeleteWocket unlinks and frees it. SendData passes bytes on in pieces and queues what the socket
 * refuses, and FlushSendQueue later sends that queue from the front, so byte order holds. Hard
 * failures in SendData, FlushSendQueue and RecvData post FD_CLOSE rather than closing on the spot,
 * so the Wocket still exists when the call returns. Neither the list nor the queues have a lock,
 * so they must be used from one thread.
 */
#include "online/wocket.h"

#include "online/net_clock.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace VykOnline {

namespace Net = VykPlatform::Net;

namespace {

Wocket* gWocketList = nullptr;

constexpr unsigned kStreamEvents = Net::FD_READ | Net::FD_WRITE | Net::FD_ACCEPT | Net::FD_CONNECT | Net::FD_CLOSE;
// A datagram socket has no connection to accept or complete, so those two events are left out.
constexpr unsigned kDatagramEvents = Net::FD_READ | Net::FD_WRITE | Net::FD_CLOSE;

} // namespace

void PostNetworkMessage(SocketHandle socket, unsigned code) {
    Net::AsyncSockets::instance().post(socket, code);
}

Wocket::Wocket(int type, bool notify) { Create(type, notify); }

Wocket::Wocket(int type, const std::string& host, int port, bool notify) {
    if (!Create(type, notify))
        return;
    if (Connect(host, port) == -1) {
        // Replaces only the text: errorCode keeps the code Connect recorded. Other immediate
        // failures are marked failed by Connect itself and keep their own text.
        SetErrorText("Unable to Connect");
        state = kFailed;
    }
}

Wocket::Wocket(int type, int& port, int backlog, bool retryNextPort, bool notify) {
    if (!Create(type, notify))
        return;
    // Bind records the reason in errorCode, which decides whether another port is tried. With port
    // 5000 in use and 5001 free, the first pass closes the socket and raises port to 5001, the
    // second binds, and the caller's variable reads 5001. The 65535 check stops the count before
    // it leaves the port range.
    while (Bind(type, port, backlog) != 0) {
        if (!retryNextPort || errorCode != Net::WSAEADDRINUSE || port >= 65535)
            return;  // failed (255), reported by the error code
        // A socket that failed to bind is made afresh for the next port.
        Net::AsyncSockets::instance().close(sock);
        sock = Net::kInvalidSocket;
        // The failed Bind left the state at kFailed, which would otherwise make isValid() refuse
        // the new socket.
        state = kCreated;
        ++port;
        if (!Create(type, notify))
            return;
    }
}

Wocket::Wocket(SocketHandle accepted, std::uint32_t peer) : sock(accepted), peerAddress(peer) {
    state = accepted == Net::kInvalidSocket ? kFailed : kConnected;
}

// Closes the socket but does not unlink the object, so a listed Wocket must be destroyed through
// DeleteWocket or the list keeps a dangling pointer.
Wocket::~Wocket() {
    if (sock != Net::kInvalidSocket) {
        const SocketHandle open = sock;
        sock = Net::kInvalidSocket;
        state = kClosed;
        Net::AsyncSockets::instance().close(open);
    }
}

bool Wocket::Create(int type, bool notify) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    sock = sockets.open(type);
    if (sock == Net::kInvalidSocket) {
        SetError(sockets.lastError());
        state = kFailed;
        return false;
    }
    if (notify) {
        const unsigned mask = type == Net::kStream ? kStreamEvents : type == Net::kDatagram ? kDatagramEvents : 0;
        // When registration fails the socket stays open in sock, and the destructor closes it.
        if (!sockets.asyncSelect(sock, mask)) {
            SetError(sockets.lastError());
            state = kFailed;
            return false;
        }
    }
    return true;
}

int Wocket::Connect(const std::string& host, int port) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    if (port < 1 || port > 65535) {
        SetError(Net::WSAEINVAL);
        return Net::WSAEINVAL;
    }
    std::uint32_t address = 0;
    // Dotted text is used as it is; only other names go through the host lookup, whose result 0
    // means not found.
    if (!Net::parseDotted(host, address)) {
        address = Net::lookupHost(host);
        if (address == 0) {
            SetError(sockets.lastError());
            return -1;
        }
    }
    const int result = sockets.connect(sock, address, static_cast<std::uint16_t>(port));
    connectTime = NetMilliseconds();
    // WSAEWOULDBLOCK is the normal answer of a non-blocking connect still under way, so it is not
    // treated as a failure. It leads to kConnecting and stays in errorCode, while this function
    // returns 0.
    if (result != 0 && sockets.lastError() != Net::WSAEWOULDBLOCK) {
        const int error = sockets.lastError();
        SetError(error);
        state = kFailed;
        return error == Net::WSAEALREADY ? 0 : error;
    }
    state = result == 0 ? kConnected : kConnecting;
    SetError(result == 0 ? 0 : Net::WSAEWOULDBLOCK);
    applyBufferRule(true);
    sockets.setNoDelay(sock, true);
    applyBufferRule(false);
    sockets.setNoDelay(sock, true);
    // Listed only now, so a connect that failed above is never found by FindWocket.
    AddWocket(this);
    return 0;
}

int Wocket::Bind(int type, int port, int backlog) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    // The order matters: listen runs only after a successful bind, and only for streams. Either
    // failure takes the same path, with the code of the call that failed.
    if (sockets.bind(sock, 0, static_cast<std::uint16_t>(port)) != 0 ||
        (type == Net::kStream && sockets.listen(sock, backlog) != 0)) {
        SetError(sockets.lastError());
        state = kFailed;
        return -1;
    }
    if (type == Net::kDatagram) {
        applyBufferRule(true);
        applyBufferRule(false);
    }
    state = kReady;
    kind = kListener;
    AddWocket(this);
    return 0;
}

Wocket* Wocket::Accept(bool notify) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    std::uint32_t peer = 0;
    const SocketHandle accepted = sockets.accept(sock, &peer, nullptr);
    if (accepted == Net::kInvalidSocket) {
        SetError(sockets.lastError());
        return nullptr;
    }
    // The new object goes onto the list and is also returned; DeleteWocket is what releases it.
    // The protocol pointer is copied, so both Wockets use the same object.
    auto* connection = new Wocket(accepted, peer);
    connection->connectTime = NetMilliseconds();
    connection->protocol = protocol;
    // Accepted sockets get notifications only with the process-wide accept switch, which
    // nothing turns on.
    (void)notify;
    connection->applyBufferRule(true);
    connection->applyBufferRule(false);
    AddWocket(connection);
    state = kConnected;
    return connection;
}

namespace {

// Asks for buffers from `start` down, halving, until the system takes one or says it never will.
void bufferRule(SocketHandle socket, int start, bool receive) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    // From 32768 the sizes asked for are 32768, 16384, 8192, 4096 and 2048; 1024 is below one
    // piece, so the loop ends and the system's own size stays.
    for (int size = start; size > Wocket::kPiece; size /= 2) {
        if (sockets.setBufferSize(socket, receive, size) == 0)
            return;
        if (sockets.lastError() == Net::WSAENOPROTOOPT || sockets.lastError() == Net::WSAEINVAL)
            return;
    }
}

} // namespace

void Wocket::applyBufferRule(bool receive) { bufferRule(sock, 32768, receive); }

int Wocket::SetBufferSize(SocketHandle socket, int size, bool receive) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    // At or below one piece no buffer is asked for, so such a call just sets no-delay and reports
    // the present size.
    if (size > kPiece)
        bufferRule(socket, size, receive);
    sockets.setNoDelay(socket, true);
    int effective = 0;
    sockets.getBufferSize(socket, receive, effective);
    return effective;
}

bool Wocket::queueRest(const std::uint8_t* data, int length) {
    // A total of exactly the limit still fits: with 262000 bytes waiting, 144 more are taken and
    // 145 are refused. A refusal appends nothing and leaves the earlier bytes queued.
    if (_sendQueue.size() + static_cast<std::size_t>(length) > kSendQueueLimit) {
        // The peer takes nothing: rather than grow without bound, the link is closed.
        SetErrorText("Send queue full");
        closeBecause("the server took none of what the game sent");
        return false;
    }
    _sendQueue.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return true;
}

int Wocket::SendData(const void* data, int length) {
    if (length <= 0 || sock == Net::kInvalidSocket)
        return 0;
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    // Bytes already waiting go first: the new ones wait behind them.
    if (!_sendQueue.empty())
        return queueRest(bytes, length) ? length : 0;
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    int sent = 0;
    while (sent < length) {
        // For 4000 bytes the pieces are 1460, 1460 and 1080. If the second would block, the
        // remaining 2540 bytes are queued and the result is still 4000, so the caller must not
        // send them again.
        const int piece = std::min(kPiece, length - sent);
        const int result = sockets.send(sock, bytes + sent, piece);
        if (result < 0) {
            const int error = sockets.lastError();
            SetError(error);
            if (error == Net::WSAEWOULDBLOCK)
                return queueRest(bytes + sent, length - sent) ? length : sent;
            // The unsent rest is dropped here, not queued, and the short count tells the caller
            // so.
            PostNetworkMessage(sock, Net::FD_CLOSE);
            return sent;
        }
        sent += result;
    }
    return sent;
}

// Later calls cannot overwrite the reason, so the first cause survives when one failure sets off
// others. The socket itself stays open until the posted message is handled.
void Wocket::closeBecause(const std::string& reason) {
    if (closeReason.empty())
        closeReason = reason;
    PostNetworkMessage(sock, Net::FD_CLOSE);
}

void Wocket::notePartialFrame(bool pending) {
    if (!pending)
        partialFrame = false;
    else if (!partialFrame) {
        // Only the change from none to pending takes the time. If a frame begins at 1000 and
        // further reads at 1500 and 3000 still leave it incomplete, its age at 3000 is 2000.
        partialFrame = true;
        partialFrameSince = NetMilliseconds();
    }
}

void Wocket::FlushSendQueue() {
    if (_sendQueue.empty() || sock == Net::kInvalidSocket)
        return;
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    std::size_t sent = 0;
    while (sent < _sendQueue.size()) {
        const int piece = static_cast<int>(std::min<std::size_t>(kPiece, _sendQueue.size() - sent));
        const int result = sockets.send(sock, _sendQueue.data() + sent, piece);
        if (result < 0) {
            const int error = sockets.lastError();
            SetError(error);
            if (error != Net::WSAEWOULDBLOCK)
                PostNetworkMessage(sock, Net::FD_CLOSE);
            break;
        }
        sent += static_cast<std::size_t>(result);
    }
    // Removes just what the socket took, in one step after the loop. From 3000 queued bytes, if
    // the third piece would block, 2920 go and 80 wait for the next call.
    _sendQueue.erase(0, sent);
}

int Wocket::SendDataTo(const void* data, int length, std::uint32_t address, std::uint16_t port) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    const int result = sockets.sendTo(sock, data, length, address, port);
    if (result < 0) {
        SetError(sockets.lastError());
        // A datagram that would block is dropped, not queued, and the link stays up; the caller
        // sees 0.
        if (errorCode != Net::WSAEWOULDBLOCK)
            PostNetworkMessage(sock, Net::FD_CLOSE);
        return 0;
    }
    return result;
}

// Reads until the buffer is full or the socket has no more to give. A failure after some bytes
// still returns those bytes, with FD_CLOSE posted. Would-block just ends the loop and leaves
// errorCode alone.
int Wocket::RecvData(void* buffer, int size) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    int got = 0;
    while (got < size) {
        const int result = sockets.recv(sock, out + got, size - got);
        if (result == 0)
            break;
        if (result < 0) {
            const int error = sockets.lastError();
            if (error != Net::WSAEWOULDBLOCK) {
                SetError(error);
                PostNetworkMessage(sock, Net::FD_CLOSE);
            }
            break;
        }
        got += result;
    }
    return got;
}

// Bypasses the send queue, so using it while SendData has bytes waiting would put these ahead of
// them. For text, the terminating zero is not sent.
int Wocket::Send(const void* data, int length) {
    if (length == 0 && data)
        length = static_cast<int>(std::strlen(static_cast<const char*>(data)));
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    const int result = sockets.send(sock, data, length);
    if (result < 0)
        SetError(sockets.lastError());
    return result;
}

int Wocket::Recv(void* buffer, int size) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    const int result = sockets.recv(sock, buffer, size);
    if (result < 0)
        SetError(sockets.lastError());
    return result;
}

// Takes a bare handle so that a Wocket can give up its own first. Notifications stop before the
// reads, and the handle is closed on return. Bytes that went to the scratch area are not counted
// in the result.
int Wocket::ShutdownAndDrain(SocketHandle socket, void* buffer, int size, bool cancelNotification) {
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    if (cancelNotification)
        sockets.asyncSelect(socket, 0);
    sockets.shutdownSend(socket);
    // What has arrived is read into the caller's buffer while it has room, the rest into a
    // scratch area that is thrown away.
    std::uint8_t scratch[4096];
    int got = 0;
    for (;;) {
        const bool intoBuffer = buffer && got < size;
        std::uint8_t* at = intoBuffer ? static_cast<std::uint8_t*>(buffer) + got : scratch;
        const int room = intoBuffer ? size - got : static_cast<int>(sizeof scratch);
        const int result = sockets.recv(socket, at, room);
        if (result <= 0)
            break;
        if (intoBuffer)
            got += result;
    }
    sockets.close(socket);
    return got;
}

void Wocket::CloseGracefully(bool drain) {
    if (sock == Net::kInvalidSocket)
        return;
    const SocketHandle open = sock;
    // Cleared before the close so that FindWocket no longer matches this object and a second call
    // returns at once. Bytes still in the send queue are not sent.
    sock = Net::kInvalidSocket;
    state = kClosed;
    if (drain)
        ShutdownAndDrain(open, nullptr, 0, true);
    else
        Net::AsyncSockets::instance().close(open);
}

const char* Wocket::ErrorText(int code) {
    switch (code) {
    case 10004: return "A blocking call was interrupted!";
    case 10013: return "Permission denied";
    case 10022: return "The socket has not been bound with bind.";
    case 10035: return "A socket is non-blocking and this operation would block.";
    case 10040: return "A datagram was too large to fit into the specified buffer and was truncated.";
    case 10048: return "The specified port is already in use.";
    case 10050: return "The network subsystem has failed.";
    case 10053: return "The connection was aborted due to timeout or other failure.";
    case 10054: return "The connection was reset by the remote side.";
    case 10055: return "No Buffers Available for socket.";
    case 10057: return "The wocket is not connected.";
    case 10061: return "The connection was refused!";
    case 10093: return "WinSock has not been initialized!";
    case 11001: return "Authoritative Answer - Host not found.";
    case 11002: return "Non-Authoritative Answer - Host not found. Try again later.";
    // Code 0 also lands here, so success must be read from errorCode and not from the text.
    default: return "An unknown Wocket error has occured!!";
    }
}

void Wocket::SetError(int code) {
    errorCode = code;
    errorText = ErrorText(code);
}

void AddWocket(Wocket* wocket) {
    if (!wocket)
        return;
    wocket->next = nullptr;
    // Walks the links themselves rather than the objects, so an empty list and a filled one are
    // appended to in the same way.
    Wocket** tail = &gWocketList;
    while (*tail) {
        if (*tail == wocket)
            return;  // already listed
        tail = &(*tail)->next;
    }
    *tail = wocket;
}

Wocket* FindWocket(SocketHandle socket) {
    // Closed Wockets can remain listed with an invalid handle; without this check a search for
    // that value would return one of them.
    if (socket == Net::kInvalidSocket)
        return nullptr;
    for (Wocket* w = gWocketList; w; w = w->next)
        if (w->sock == socket)
            return w;
    return nullptr;
}

// The Wocket must come from new, and one that was never listed is freed as well. Code walking the
// list has to read next before calling this.
void DeleteWocket(Wocket* wocket) {
    if (!wocket)
        return;
    for (Wocket** link = &gWocketList; *link; link = &(*link)->next) {
        if (*link == wocket) {
            *link = wocket->next;
            break;
        }
    }
    delete wocket;
}

Wocket* FirstWocket() { return gWocketList; }

std::uint32_t ResolveAddress(const std::string& name) {
    if (name.empty())
        return 0;
    if (name == "255.255.255.255")
        return 0xFFFFFFFFu;
    return Net::lookupHost(name);
}

std::uint32_t GetLocalAddress() {
    char name[129] = {};
    // The array has one byte more than the call may fill, so the name ends in a zero even when it
    // is cut short.
    if (::gethostname(name, 128) == 0) {
        if (const std::uint32_t address = Net::lookupHost(name))
            return address;
    }
    // A datagram socket "connected" outward tells which local address would be used.
    Net::AsyncSockets& sockets = Net::AsyncSockets::instance();
    const SocketHandle probe = sockets.open(Net::kDatagram);
    if (probe == Net::kInvalidSocket)
        return 0;
    std::uint32_t address = 0;
    // Connecting a datagram socket sends no packet; it makes the system choose a route, and with
    // it the local address. If that fails, the result stays 0.
    if (sockets.connect(probe, 0xC0000201u /* 192.0.2.1, a documentation address */, 7) == 0)
        address = sockets.localAddress(probe);
    sockets.close(probe);
    return address;
}

} // namespace VykOnline
