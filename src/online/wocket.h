#pragma once
// Wocket: one connection of the on-line client (hub, arena TCP, arena UDP, chat) over an
// asynchronous socket whose events arrive as message 1025 notifications.
//
// Every live Wocket is linked into one process-wide list and found by its socket with
// FindWocket. A Wocket never blocks. What the socket cannot take at once is kept in the Wocket's
// send queue and sent when the next FD_WRITE arrives (FlushSendQueue); a queue that grows past
// kSendQueueLimit asks for the connection to be closed. Failures return an error and leave the
// Wocket in the failed state (255); nothing ends the process.

#include "platform/net/async_sockets.h"

#include <cstdint>
#include <string>

namespace VykOnline {

class ProtSvc;
using VykPlatform::Net::SocketHandle;

// Posts a message 1025 notification (a socket event or a status code) to the network window.
void PostNetworkMessage(SocketHandle socket, unsigned code);

class Wocket {
public:
    static constexpr int kBufferSize = 32768;
    static constexpr int kPiece = 1460;                  // bytes a send piece holds (one TCP segment)
    static constexpr std::size_t kSendQueueLimit = 262144;  // bytes waiting before the link is closed

    enum State : std::int16_t {
        kCreated = 0, kBound = 2, kReady = 4, kConnecting = 16, kConnected = 32, kClosed = 64, kFailed = 255
    };
    enum Kind : std::int32_t {
        kListener = 1, kHub = 2, kArenaUdp = 4, kArenaTcp = 8, kChat = 16, kSpeedcast = 128
    };

    // A socket of the type, registered for notification when `notify` is set.
    Wocket(int type, bool notify);
    // The same, then Connect(host, port); a host that cannot be resolved leaves the Wocket
    // failed ("Unable to Connect").
    Wocket(int type, const std::string& host, int port, bool notify);
    // A listening (stream) or bound (datagram) socket on `port`; with retryNextPort a port in use
    // moves the port up by one until one is free, and the port taken is written back.
    Wocket(int type, int& port, int backlog, bool retryNextPort, bool notify);
    // Wraps an accepted socket.
    Wocket(SocketHandle accepted, std::uint32_t peer);
    ~Wocket();
    Wocket(const Wocket&) = delete;
    Wocket& operator=(const Wocket&) = delete;

    bool Create(int type, bool notify);
    // 0 when started or completed, -1 when the host could not be resolved (error recorded), or
    // the Winsock error of a connect that failed at once.
    int Connect(const std::string& host, int port);
    int Bind(int type, int port, int backlog);
    // Accepts one waiting connection into a new Wocket (listed, protocol shared); null when none.
    Wocket* Accept(bool notify);
    // Bytes taken: sent, or queued behind a socket that would block. Fewer only on a failure,
    // after which FD_CLOSE is posted for the socket.
    int SendData(const void* data, int length);
    int SendDataTo(const void* data, int length, std::uint32_t address, std::uint16_t port);
    // Bytes read into the buffer until `size`, the peer's close or a failure.
    int RecvData(void* buffer, int size);
    // One send or one receive call, nothing queued: the call's result (-1 on a failure, whose
    // code is recorded). A length of 0 sends the zero-terminated text at `data`.
    int Send(const void* data, int length);
    int Recv(void* buffer, int size);
    // Sends what waits in the send queue; called on FD_WRITE before the protocol's Writer.
    void FlushSendQueue();
    std::size_t queuedBytes() const { return _sendQueue.size(); }
    void CloseGracefully(bool drain);
    // Stops the socket's notifications (with `cancelNotification`), shuts its sending side, reads
    // what has arrived into `buffer` (or a scratch area when none) and closes it; the bytes read.
    static int ShutdownAndDrain(SocketHandle socket, void* buffer, int size, bool cancelNotification);
    // Asks for a send (receive: false) or receive buffer of `size` bytes, halving the request
    // until the system takes one, when `size` is over one segment; then turns TCP_NODELAY on.
    // The size the system reports afterwards.
    static int SetBufferSize(SocketHandle socket, int size, bool receive);

    void SetError(int code);
    void SetErrorText(const std::string& text) { errorText = text; }
    static const char* ErrorText(int code);

    bool isValid() const { return sock != VykPlatform::Net::kInvalidSocket && state != kFailed; }

    // The protocols' parsers say after each read whether the buffer ends in a frame (a packet
    // or a line) that has begun and not completed; a pending frame keeps the time it began (or
    // the time the last complete one ended), so a peer that never completes it can be told
    // apart from a quiet one.
    void notePartialFrame(bool pending);
    // Milliseconds a begun frame has waited for its balance at network time `now`; 0 with none.
    std::uint32_t partialFrameAge(std::uint32_t now) const { return partialFrame ? now - partialFrameSince : 0; }

    SocketHandle sock = VykPlatform::Net::kInvalidSocket;
    std::int32_t filterMode = 0;
    std::int32_t kind = 0;
    std::uint32_t peerAddress = 0;
    std::int16_t state = kCreated;
    ProtSvc* protocol = nullptr;
    std::int32_t iProtState = 0;
    std::int32_t bytesInBuffer = 0;
    std::uint32_t bytesSent = 0;
    std::uint32_t bytesReceived = 0;
    std::uint32_t lastReceiveTime = 0;
    std::uint32_t connectTime = 0;
    std::int32_t packetStartIndex = 0;
    bool bufferFull = false;
    std::uint8_t buffer[kBufferSize + 2] = {};
    Wocket* next = nullptr;
    std::string errorText;
    std::int32_t errorCode = 0;
    bool partialFrame = false;
    std::uint32_t partialFrameSince = 0;  // network ms
    // The client itself asked for the close (a disconnect); any other close is a dropped link.
    bool closeRequested = false;
    // Why the game itself ended a link the player did not leave (a frame that never completed, a
    // reply it cannot take); empty when the server closed it or the network failed.
    std::string closeReason;
    // Posts the close of a link the game gives up on, keeping the first reason.
    void closeBecause(const std::string& reason);

private:
    void applyBufferRule(bool receive);
    bool queueRest(const std::uint8_t* data, int length);

    std::string _sendQueue;
};

// The Wocket list.
void AddWocket(Wocket* wocket);
Wocket* FindWocket(SocketHandle socket);
void DeleteWocket(Wocket* wocket);
Wocket* FirstWocket();

// This machine's IPv4 address (host order), or 0.
std::uint32_t GetLocalAddress();
// An IPv4 address (host order) for a name or dotted text; 0 for an empty or unknown name.
std::uint32_t ResolveAddress(const std::string& name);

} // namespace VykOnline
