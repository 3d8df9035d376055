/*
 * Opens, serves and closes the client's hub, arena and chat connections, sharing static state
 * among all its functions. A connect function builds a Wocket, gives it a protocol and a kind, and
 * lets started() check it; ConnectHandler later records the socket once the link is up. Read and
 * write notifications then go to the protocol object, and CloseHandler clears the record and
 * deletes both objects. An instance must exist first, because the constructor sets the flag that
 * available() tests. Some closes are made directly and others are posted as FD_CLOSE messages, so
 * a socket record can outlast the request to close it.
 */
#include "online/net_manager.h"

#include "online/arena_client_chat_protocol.h"
#include "online/arena_client_hub_protocol.h"
#include "online/arena_client_vorn_protocol.h"
#include "online/arena_client_vorn_udp_protocol.h"
#include "online/client_log.h"
#include "online/net_clock.h"

#include <cstdlib>

namespace VykOnline {

namespace Net = VykPlatform::Net;

// True only between the construction and the destruction of a NetManager. The handlers and connect
// functions do nothing while it is false.
bool NetManager::gNetworkAvailable = false;
SocketHandle NetManager::gHubSocket = 0;
SocketHandle NetManager::gArenaTcpSocket = 0;
SocketHandle NetManager::gArenaUdpSocket = 0;
SocketHandle NetManager::gChatSocket = 0;
SocketHandle NetManager::gSpeedcastSocket = 0;
SocketHandle NetManager::gPendingChatSocket = 0;
int NetManager::gUpdateTimerId = 0;
std::string NetManager::gReservedSessionId;
std::int32_t NetManager::gArenaCipherMode = 0;
std::int64_t NetManager::gNextUpdateTime = 0;
std::string NetManager::gCustomerId;
std::string NetManager::gPassword;
bool NetManager::gRememberPassword = false;
AccountKey NetManager::gAccountKey{};
bool NetManager::gAccountKeyValid = false;
std::string NetManager::gApplicationName;
std::string NetManager::gRootUrl;
std::string NetManager::gRoot2Url;
std::string NetManager::gBuiltInRootUrl = "https://hub.velthar.example:8080/user/root";
std::string NetManager::gActiveRootUrl;
std::string NetManager::gHubAddress;
std::int32_t NetManager::gHubPort = 0;
bool NetManager::gHubKnown = false;
std::string NetManager::gNewAccountUrl;
std::string NetManager::gEventCreationUrl;
std::string NetManager::gAuthenticateUrl;
std::string NetManager::gTosUrl;
std::int32_t NetManager::gNetworkUpdateRate = 0;
bool NetManager::gRenameLog = false;
std::string NetManager::gHubCookie = NetManager::kDefaultHubCookie;
std::uint32_t NetManager::gLoggingLevelFlags = 0;
std::string NetManager::gLogFileName = "ClientLog.txt";
std::string NetManager::gLogLine;
std::int32_t NetManager::gClockOffset = 0;
std::int32_t NetManager::gNetTimeOffset = 0;
std::int32_t NetManager::gTransportLatency = 0;
std::int32_t NetManager::gArenaLatency = 0;

// Gate for the handlers and the connect, disconnect and timer functions. The operation name goes
// into the log, so a call made outside a session can be traced to its function.
bool NetManager::available(const char* operation) {
    if (gNetworkAvailable)
        return true;
    LogStampedMessage(std::string("NetManager::") + operation + ", Network not available", LogLevel::kError);
    return false;
}

NetManager::NetManager(const std::string& propertyFileName, bool fetchRoot) {
    // Zero means no connection. The records are only reset here and nothing is closed, so an
    // earlier session must have been ended by its destructor.
    gHubSocket = gArenaTcpSocket = gArenaUdpSocket = gChatSocket = gSpeedcastSocket = gPendingChatSocket = 0;
    gUpdateTimerId = 0;
    gArenaCipherMode = 0;
    gNextUpdateTime = 0;
    gArenaLatency = 0;
    gClockOffset = gNetTimeOffset = gTransportLatency = 0;
    gCustomerId.clear();
    gPassword.clear();
    gReservedSessionId.clear();
    gLogLine.clear();
    gRememberPassword = false;
    // The key bytes stay as they were; this flag alone tells whether they count.
    gAccountKeyValid = false;
    gHubKnown = false;
    gHubAddress.clear();
    gHubPort = 0;
    gActiveRootUrl.clear();
    resetHubParameterFlags();
    gNetworkAvailable = true;
    // Sets the low 31 bits. These defaults come before LoadProperties, so whatever it assigns to
    // them stands.
    gLoggingLevelFlags = 2147483647u;
    LoadProperties(propertyFileName);
    if (fetchRoot)
        FetchRootParameters();
}

// Closes what is still open before the session is marked as ended. The loop asks for the first
// Wocket afresh each time, because closing the hub can delete the chat connection too and a stored
// iterator or next pointer could go stale.
NetManager::~NetManager() {
    while (Wocket* first = FirstWocket())
        CloseHandler(first);
    gLogFileName = "ClientLog.txt";
    gUpdateTimerId = 0;
    // Has to follow the loop: with the flag already false, CloseHandler would return without
    // deleting anything and the loop would never end.
    gNetworkAvailable = false;
}

void NetManager::ReadHandler(Wocket* connection) {
    if (!available("ReadHandler"))
        return;
    if (!connection || !connection->protocol) {
        LogStampedMessage("NetManager::ReadHandler, FD_READ NULL connection", LogLevel::kDiagnostic);
        return;
    }
    // Both calls go through the connection, so Reader must leave it and its protocol alive for
    // Parser.
    connection->protocol->Reader(connection);
    connection->protocol->Parser(connection);
}

void NetManager::WriteHandler(Wocket* connection) {
    if (!available("WriteHandler"))
        return;
    if (!connection || !connection->protocol) {
        LogStampedMessage("NetManager::WriteHandler, FD_WRITE NULL connection", LogLevel::kDiagnostic);
        return;
    }
    // What the socket could not take before goes first.
    connection->FlushSendQueue();
    connection->protocol->Writer(connection);
}

// Completes a connect by filing the socket under its kind, which is how other functions find the
// connection later. Kinds without a case are marked as connected but neither recorded nor logged;
// the arena UDP socket is one of these, and ConnectToArena records it instead.
void NetManager::ConnectHandler(Wocket* connection) {
    if (!available("ConnectHandler") || !connection)
        return;
    connection->state = Wocket::kConnected;
    const char* text = nullptr;
    switch (connection->kind) {
    case Wocket::kHub:
        connection->iProtState = 4096;
        gHubSocket = connection->sock;
        PostNetworkMessage(connection->sock, 177);
        text = "Client connected to Authentication Server:";
        break;
    case Wocket::kArenaTcp:
        gArenaTcpSocket = connection->sock;
        text = "Client connected to Arena Server TCP:";
        break;
    case Wocket::kChat:
        connection->iProtState = 0;
        gChatSocket = connection->sock;
        // The socket moves from pending to connected, so at least one of the two records stays set
        // and ConnectToChatServer cannot start a second link in between.
        if (gPendingChatSocket == connection->sock)
            gPendingChatSocket = 0;
        text = "Client connected to Chat Server:";
        break;
    case Wocket::kSpeedcast:
        connection->iProtState = 0;
        gSpeedcastSocket = connection->sock;
        text = "Client connected to Speedcast Server:";
        break;
    default:
        return;
    }
    gLogLine = text;
    LogStampedMessage(gLogLine, LogLevel::kConnected);
}

// Clears the socket record, closes or notifies dependent connections, and then deletes the
// protocol and the Wocket. The caller's pointer is dead afterwards. A connection without a
// protocol is accepted and logged with an empty name.
void NetManager::CloseHandler(Wocket* connection) {
    if (!available("CloseHandler"))
        return;
    if (!connection) {
        gLogLine = "Error CloseHandler executed with a NULL Connection";
        LogStampedMessage(gLogLine, LogLevel::kClose);
        return;
    }
    const char* description = "UNDEFINED_CONNECTION";
    switch (connection->kind) {
    case Wocket::kListener:
        description = "TCP_LISTENER";
        break;
    case Wocket::kHub:
        gHubSocket = 0;
        // Chat does not outlive the hub. The pending socket is looked up when no chat is
        // connected, so a connect still under way is ended too. The nested call goes one level
        // deep, since the chat case closes nothing further.
        if (Wocket* chat = FindWocket(gChatSocket != 0 ? gChatSocket : gPendingChatSocket)) {
            CloseHandler(chat);
            LogStampedMessage("Client Disconnecting from ChatServer", LogLevel::kServerDisconnect);
        }
        gChatSocket = 0;
        description = "Client Hub Connection";
        break;
    case Wocket::kArenaUdp:
        gArenaUdpSocket = 0;
        description = "Client Arena Server UDP Connection";
        break;
    case Wocket::kArenaTcp:
        gArenaTcpSocket = 0;
        // The UDP side follows the TCP side through a posted message and gets its own CloseHandler
        // call later. Closing UDP does not close TCP in return.
        if (gArenaUdpSocket != 0)
            PostNetworkMessage(gArenaUdpSocket, Net::FD_CLOSE);
        description = "Client Arena Server TCP Connection";
        break;
    case Wocket::kChat:
        // The socket being closed may be the connected or the pending one, so each record is
        // cleared only if it matches.
        if (gChatSocket == connection->sock)
            gChatSocket = 0;
        if (gPendingChatSocket == connection->sock)
            gPendingChatSocket = 0;
        description = "Client Chat Connection";
        break;
    case Wocket::kSpeedcast:
        gSpeedcastSocket = 0;
        description = "Client Speedcast Connection";
        break;
    default:
        break;
    }
    LogStampedMessage(formatText("CloseHandler Completed - %s", description), LogLevel::kClose);
    // The name has to be read here, before the protocol is deleted.
    LogStampedMessage(formatText("Deleting protocol: %s", connection->protocol ? connection->protocol->name().c_str() : ""),
                      LogLevel::kClose);
    DeleteProtSvc(connection->protocol);
    // Cleared so that deleting the Wocket cannot reach the protocol that is already gone.
    connection->protocol = nullptr;
    DeleteWocket(connection);
}

namespace {

// A connection that could not be started is taken down at once; false then.
bool started(Wocket* connection) {
    if (connection->isValid() && FindWocket(connection->sock) == connection)
        return true;
    LogStampedMessage(formatText("Unable to Connect: %s", connection->errorText.c_str()), LogLevel::kError);
    DeleteProtSvc(connection->protocol);
    connection->protocol = nullptr;
    DeleteWocket(connection);
    return false;
}

} // namespace

void NetManager::ConnectToHubServer() {
    if (!available("ConnectToHubServer"))
        return;
    Wocket* connection = new Wocket(Net::kStream, gHubAddress, gHubPort, true);
    connection->protocol = new ArenaClientHubProtocol(kHubProtocolName);
    // Set before the connect can complete, because ConnectHandler and CloseHandler choose their
    // case by it. gHubSocket stays 0 until ConnectHandler runs.
    connection->kind = Wocket::kHub;
    LogStampedMessage(formatText("Client attempting to connect to Authentication Server: (%s) Port %d  - Protocol: %s",
                                 gHubAddress.c_str(), gHubPort, kHubProtocolName),
                      LogLevel::kHubAttempt);
    if (!started(connection))
        PostNetworkMessage(0, Net::FD_CLOSE);  // the screens hear "Connection Closed"
}

void NetManager::DisconnectFromHubServer() {
    if (!available("DisconnectFromHubServer"))
        return;
    if (Wocket* hub = FindWocket(gHubSocket)) {
        // Takes the chat connection down as well, through the hub case of CloseHandler.
        CloseHandler(hub);
        LogStampedMessage("Client Disconnected from Client Hub", LogLevel::kHubDisconnect);
    }
}

// Opens a TCP and a UDP connection to the same host and port, and needs both. TCP goes first, so
// if it fails no UDP socket is made. Each failure posts 179 with socket 0, as the failed Wocket no
// longer exists.
void NetManager::ConnectToArena(const std::string& host, int port) {
    if (!available("ConnectToArena"))
        return;
    Wocket* tcp = new Wocket(Net::kStream, host, port, true);
    tcp->protocol = new ArenaClientVORNProtocol(kArenaTcpProtocolName);
    tcp->kind = Wocket::kArenaTcp;
    LogMessage(formatText("Client attempting to connect to Arena: (%s) Port %d  - Protocol: %s", host.c_str(), port,
                          kArenaTcpProtocolName),
               LogLevel::kServerAttempt);
    if (!started(tcp)) {
        PostNetworkMessage(0, 179);  // "Connection Arena Failed"
        return;
    }
    Wocket* udp = new Wocket(Net::kDatagram, host, port, true);
    udp->protocol = new ArenaClientVORNUDPProtocol(kArenaUdpProtocolName);
    udp->kind = Wocket::kArenaUdp;
    udp->iProtState = 16;
    if (!started(udp)) {
        // TCP is already running at this point, so it is closed by message through its own handler
        // and not deleted on the spot.
        PostNetworkMessage(tcp->sock, Net::FD_CLOSE);
        PostNetworkMessage(0, 179);
        return;
    }
    // Recorded at once, since ConnectHandler has no case for UDP. The TCP record waits for the
    // completed connect.
    gArenaUdpSocket = udp->sock;
}

// Asks for both arena connections to close and returns before they have. The records keep their
// values until CloseHandler runs for each socket.
void NetManager::DisconnectFromArena() {
    if (!available("DisconnectFromArena"))
        return;
    // Both connections are flagged before either close is posted, so the mark is already there
    // when the first message is handled.
    const SocketHandle tcp = gArenaTcpSocket;
    const SocketHandle udp = gArenaUdpSocket;
    // Asked for: the end of the session, not a lost link.
    for (const SocketHandle socket : {tcp, udp})
        if (Wocket* connection = socket != 0 ? FindWocket(socket) : nullptr)
            connection->closeRequested = true;
    if (tcp != 0) {
        PostNetworkMessage(tcp, Net::FD_CLOSE);
        LogStampedMessage("Client Disconnecting from Arena TCP", LogLevel::kServerDisconnect);
    }
    if (udp != 0) {
        PostNetworkMessage(udp, Net::FD_CLOSE);
        LogStampedMessage("Client Disconnecting from Arena UDP", LogLevel::kServerDisconnect);
    }
}

// Starts a chat link unless one exists. The socket counts as pending until ConnectHandler moves it
// to gChatSocket. A failed start leaves both records at 0, so a later call can try again, and it
// is only logged: no message is posted as for the hub and the arena.
void NetManager::ConnectToChatServer(const std::string& host, int port) {
    if (!available("ConnectToChatServer"))
        return;
    // A connect already under way counts as the connection: a second one would duplicate it.
    if (gChatSocket != 0 || gPendingChatSocket != 0)
        return;
    Wocket* chat = new Wocket(Net::kStream, host, port, true);
    chat->protocol = new ArenaClientChatProtocol(kChatProtocolName);
    chat->kind = Wocket::kChat;
    LogMessage(formatText("Client attempting to connect to ChatServer: (%s) Port %d  - Protocol: %s", host.c_str(), port,
                          kChatProtocolName),
               LogLevel::kServerAttempt);
    if (started(chat))
        gPendingChatSocket = chat->sock;
}

void NetManager::DisconnectFromChatServer() {
    if (!available("DisconnectFromChatServer"))
        return;
    // Finds a completed link or one still connecting, and closes it directly and not by message.
    if (Wocket* chat = FindWocket(gChatSocket != 0 ? gChatSocket : gPendingChatSocket)) {
        CloseHandler(chat);
        LogStampedMessage("Client Disconnecting from ChatServer", LogLevel::kServerDisconnect);
    }
    gChatSocket = 0;
}

// Starts a UDP send only while both arena connections exist and the TCP one is in state 16.
// Posting FD_WRITE takes the send through WriteHandler, where data left in the queue goes out
// before the protocol writes more.
void NetManager::UpdateTimerProc() {
    if (!available("UpdateTimerProc"))
        return;
    Wocket* udp = FindWocket(gArenaUdpSocket);
    Wocket* tcp = FindWocket(gArenaTcpSocket);
    if (udp && tcp && tcp->iProtState == 16)
        PostNetworkMessage(udp->sock, Net::FD_WRITE);
}

// The stored latency is signed; a value of -35 is returned as 35.
std::int32_t NetManager::GetAbsoluteLatency() {
    return gArenaLatency < 0 ? -gArenaLatency : gArenaLatency;
}

} // namespace VykOnline
