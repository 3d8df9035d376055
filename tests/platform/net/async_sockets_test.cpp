// The Winsock-shaped notifications of the socket layer against loopback sockets of the test's
// own. A notification that must come is waited for until it comes (the bound only ends a hung
// test), and one that must not come is looked for over a number of poll passes, each of which
// sees a ready socket at once: nothing here judges how fast a busy machine runs.
#include "platform/net/async_sockets.h"
#include "platform/net/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace VykPlatform::Net;

// Only a hang takes this long: a wait that succeeds returns as soon as its notification arrives.
constexpr int kHangMilliseconds = 120000;
// Poll passes that show a notification does not come: loopback data is on the other socket when
// send returns, so a pass sees a socket ready the moment it is.
constexpr int kQuietPasses = 5;

class Listener {
public:
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t size = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (peer >= 0)
            ::close(peer);
        ::close(fd);
    }
    int acceptOne() {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kHangMilliseconds) > 0)
            peer = ::accept(fd, nullptr, nullptr);
        return peer;
    }
    int fd = -1;
    int peer = -1;
    std::uint16_t port = 0;
};

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr unsigned kAll = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;

class AsyncSocketsTest : public ::testing::Test {
protected:
    AsyncSockets& sockets = AsyncSockets::instance();
    void SetUp() override { sockets.clearQueue(); }
    void TearDown() override {
        for (SocketHandle s : opened)
            sockets.close(s);
        sockets.clearQueue();
    }
    SocketHandle openRegistered(int type = kStream) {
        const SocketHandle s = sockets.open(type);
        EXPECT_NE(s, kInvalidSocket);
        EXPECT_TRUE(sockets.asyncSelect(s, kAll));
        opened.push_back(s);
        return s;
    }
    // The notifications that arrive, until `count` of them (or a hang).
    std::vector<std::pair<unsigned, unsigned>> events(std::size_t count) {
        std::vector<std::pair<unsigned, unsigned>> got;
        const auto hung = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
        while (got.size() < count && std::chrono::steady_clock::now() < hung)
            take(100, got);
        return got;
    }
    // The notifications of a few poll passes: none when none is due.
    std::vector<std::pair<unsigned, unsigned>> quiet() {
        std::vector<std::pair<unsigned, unsigned>> got;
        for (int pass = 0; pass < kQuietPasses; ++pass)
            take(10, got);
        return got;
    }
    void take(int milliseconds, std::vector<std::pair<unsigned, unsigned>>& got) {
        sockets.poll(milliseconds);
        VykPlatform::SocketNotification n;
        while (sockets.next(n))
            got.emplace_back(n.event, n.error);
    }
    std::vector<SocketHandle> opened;
};

TEST_F(AsyncSocketsTest, ConnectReportsConnectThenOneWrite) {
    Listener listener;
    const SocketHandle s = openRegistered();
    const int result = sockets.connect(s, kLoopback, listener.port);
    EXPECT_TRUE(result == 0 || sockets.lastError() == WSAEWOULDBLOCK);
    ASSERT_GE(listener.acceptOne(), 0);
    EXPECT_EQ(events(2), (std::vector<std::pair<unsigned, unsigned>>{{FD_CONNECT, 0}, {FD_WRITE, 0}}));
    // Sending without blocking arms no further write notification.
    EXPECT_EQ(sockets.send(s, "abc", 3), 3);
    EXPECT_TRUE(quiet().empty());
}

TEST_F(AsyncSocketsTest, ReadIsReportedAgainOnlyAfterRecv) {
    Listener listener;
    const SocketHandle s = openRegistered();
    sockets.connect(s, kLoopback, listener.port);
    ASSERT_GE(listener.acceptOne(), 0);
    events(2);
    ASSERT_EQ(::send(listener.peer, "hello", 5, 0), 5);
    EXPECT_EQ(events(1), (std::vector<std::pair<unsigned, unsigned>>{{FD_READ, 0}}));
    ASSERT_EQ(::send(listener.peer, "again", 5, 0), 5);
    EXPECT_TRUE(quiet().empty());  // nothing until the program reads
    char buffer[4];
    EXPECT_EQ(sockets.recv(s, buffer, 4), 4);
    EXPECT_EQ(events(1), (std::vector<std::pair<unsigned, unsigned>>{{FD_READ, 0}}));
}

TEST_F(AsyncSocketsTest, PeerCloseIsReportedOnceAfterTheData) {
    Listener listener;
    const SocketHandle s = openRegistered();
    sockets.connect(s, kLoopback, listener.port);
    ASSERT_GE(listener.acceptOne(), 0);
    events(2);
    ::send(listener.peer, "bye", 3, 0);
    ::close(listener.peer);
    listener.peer = -1;
    EXPECT_EQ(events(1), (std::vector<std::pair<unsigned, unsigned>>{{FD_READ, 0}}));
    char buffer[16];
    EXPECT_EQ(sockets.recv(s, buffer, sizeof buffer), 3);
    EXPECT_EQ(events(1), (std::vector<std::pair<unsigned, unsigned>>{{FD_CLOSE, 0}}));
    EXPECT_TRUE(quiet().empty());
}

TEST_F(AsyncSocketsTest, WriteIsReportedAfterABlockedSendDrains) {
    Listener listener;
    const SocketHandle s = openRegistered();
    sockets.setBufferSize(s, false, 4096);
    sockets.connect(s, kLoopback, listener.port);
    ASSERT_GE(listener.acceptOne(), 0);
    events(2);
    const std::string chunk(65536, 'x');
    int blocked = 0;
    for (int i = 0; i < 1000 && !blocked; ++i)
        if (sockets.send(s, chunk.data(), static_cast<int>(chunk.size())) < 0)
            blocked = sockets.lastError();
    ASSERT_EQ(blocked, WSAEWOULDBLOCK);
    // The peer drains everything; the socket can take more and says so once.
    char buffer[65536];
    const auto hung = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
    std::vector<std::pair<unsigned, unsigned>> got;
    while (got.empty() && std::chrono::steady_clock::now() < hung) {
        while (::recv(listener.peer, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        take(10, got);
    }
    EXPECT_EQ(got, (std::vector<std::pair<unsigned, unsigned>>{{FD_WRITE, 0}}));
    // Once: more room without another blocked send says nothing.
    while (::recv(listener.peer, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    EXPECT_TRUE(quiet().empty());
}

TEST_F(AsyncSocketsTest, ARefusedConnectReportsItsErrorWithTheConnect) {
    std::uint16_t unused;
    {
        Listener closed;  // a port nobody listens on once it is gone
        unused = closed.port;
    }
    const SocketHandle s = openRegistered();
    sockets.connect(s, kLoopback, unused);
    const auto got = events(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::pair<unsigned, unsigned>{FD_CONNECT, static_cast<unsigned>(WSAECONNREFUSED)}));
    EXPECT_TRUE(quiet().empty());
}

TEST_F(AsyncSocketsTest, PostedStatusesShareTheQueueInOrder) {
    sockets.post(0, 176);
    sockets.post(5, FD_CLOSE);
    sockets.post(0, 96);
    std::vector<VykPlatform::SocketNotification> collected;
    sockets.collect(collected);
    ASSERT_EQ(collected.size(), 3u);
    EXPECT_EQ(collected[0].event, 176u);
    EXPECT_EQ(collected[1].socket, 5u);
    EXPECT_EQ(collected[2].event, 96u);
    EXPECT_EQ(sockets.pending(), 0u);
}

TEST(SocketErrors, ErrnoMapsToWinsockCodes) {
    const std::pair<int, int> cases[] = {{EWOULDBLOCK, 10035}, {EINPROGRESS, 10035}, {ECONNREFUSED, 10061},
                                         {ECONNRESET, 10054}, {EPIPE, 10054},       {EADDRINUSE, 10048},
                                         {ENOTCONN, 10057},    {EINVAL, 10022},      {ENOPROTOOPT, 10042},
                                         {EACCES, 10013},      {ENOBUFS, 10055},     {0, 0}};
    for (const auto& [posix, wsa] : cases)
        EXPECT_EQ(wsaErrorOf(posix), wsa) << posix;
}

TEST(SocketAddresses, DottedAddressWithAPartOver255IsNotAnAddress) {
    std::uint32_t address = 0;
    EXPECT_TRUE(parseDotted("10.0.2.1", address));
    EXPECT_EQ(address, 0x0A000201u);
    // Read as 16-bit parts these would wrap into another address; they are no address at all.
    for (const char* text : {"256.0.0.1", "10.0.0.513", "1.2.3", "1.2.3.4.5", "a.b.c.d"})
        EXPECT_FALSE(parseDotted(text, address)) << text;
    EXPECT_EQ(lookupHost("127.0.0.1"), 0x7F000001u);
}

TEST(HttpClient, PlainHttpIsRefusedBeforeAnyConnection) {
    const HttpResult result = httpGet("http://127.0.0.1:1/user/root", HttpOptions{}, 100);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "only https addresses are used");
    EXPECT_TRUE(isHttpsUrl("HTTPS://host/x"));
    EXPECT_FALSE(isHttpsUrl("ftp://host/x"));
}

} // namespace
