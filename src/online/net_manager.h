#pragma once
// NetManager: the client's network session. Its state is static (the connection records, the
// log-in, the configuration from "Client.ini" and the root web reply, the client log's state
// and the arena clock); the lobby client makes one instance to start the session and deletes
// it to end it. The handlers turn each socket notification of a connection into calls of the
// connection's protocol; connections are opened here and taken down only by CloseHandler, which
// deletes the protocol object and the Wocket together. Main thread only.

#include "online/hub_cipher.h"
#include "online/wocket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VykOnline {

// Forgets which hub parameters the root replies gave (the manager's construction does this).
void resetHubParameterFlags();

class NetManager {
public:
    static constexpr const char* kHubProtocolName = "168-bit DES_EDE ArenaClientHub Authentication Protocol - Version 1.0b1";
    static constexpr const char* kArenaTcpProtocolName = "Orrin's Whiz-Bang Top Secret VORN Client Protocol - Version 1.0b1";
    static constexpr const char* kArenaUdpProtocolName = "Orrin's Whiz-Bang Top Secret Client Protocol - Version 1.0b1";
    static constexpr const char* kChatProtocolName = "VORN Chat Protocol - Version 1.0b1";
    static constexpr const char* kDefaultHubCookie = "VORNXClient1.5";  // a word and the hub version 1.5

    // Loads the properties and, with fetchRoot, fetches the root parameters at once (blocking);
    // without, the caller fetches them (lobby client's start in steps).
    explicit NetManager(const std::string& propertyFileName, bool fetchRoot = true);
    ~NetManager();
    NetManager(const NetManager&) = delete;
    NetManager& operator=(const NetManager&) = delete;

    // Notification handlers.
    static void ReadHandler(Wocket* connection);
    static void WriteHandler(Wocket* connection);
    static void ConnectHandler(Wocket* connection);
    static void CloseHandler(Wocket* connection);

    static void ConnectToHubServer();
    static void DisconnectFromHubServer();
    static void ConnectToArena(const std::string& host, int port);
    static void DisconnectFromArena();
    static void ConnectToChatServer(const std::string& host, int port);
    static void DisconnectFromChatServer();
    // Posts FD_WRITE for the arena UDP socket while the arena TCP connection is in the arena.
    static void UpdateTimerProc();
    static std::int32_t GetAbsoluteLatency();

    // Properties and hub parameters.
    static void LoadProperties(const std::string& fileName);
    static bool SetProperties(const char* customerId, const char* password, const char* keyText, bool remember);
    // "" once saved; otherwise the cause, which the caller tells (the file stays as it was).
    static std::string SaveProperties(const std::string& fileName);
    // Fetches the root addresses in turn until one names the hub (blocking).
    static void FetchRootParameters();
    // The root addresses in the order they are tried.
    static std::vector<std::string> RootUrls();
    // Takes the hub parameters of one root address's reply; true once the hub is known.
    static bool ApplyRootReply(const std::string& url, const std::string& reply);
    static void ApplyHubParameter(const std::string& name, const std::string& value);

    // Connection records (0: none).
    static bool gNetworkAvailable;
    static SocketHandle gHubSocket;
    static SocketHandle gArenaTcpSocket;
    static SocketHandle gArenaUdpSocket;
    static SocketHandle gChatSocket;
    static SocketHandle gSpeedcastSocket;
    static SocketHandle gPendingChatSocket;  // a chat connect started and not completed
    static int gUpdateTimerId;
    static std::string gReservedSessionId;   // at most 64 characters
    static std::int32_t gArenaCipherMode;    // 4: arena bodies enciphered with the account key
    static std::int64_t gNextUpdateTime;     // network ms

    // Log-in.
    static std::string gCustomerId;   // at most 12 characters taken
    static std::string gPassword;     // at most 12 characters taken; never logged, never stored unless remembered
    static bool gRememberPassword;
    static AccountKey gAccountKey;
    static bool gAccountKeyValid;

    // Configuration and hub parameters.
    static std::string gApplicationName;
    static std::string gRootUrl;
    static std::string gRoot2Url;
    static std::string gBuiltInRootUrl;  // tried last
    static std::string gActiveRootUrl;
    static std::string gHubAddress;
    static std::int32_t gHubPort;
    static bool gHubKnown;
    static std::string gNewAccountUrl;
    static std::string gEventCreationUrl;
    static std::string gAuthenticateUrl;
    static std::string gTosUrl;
    static std::int32_t gNetworkUpdateRate;  // ms
    static bool gRenameLog;
    static std::string gHubCookie;           // first line of the password block

    // Client log.
    static std::uint32_t gLoggingLevelFlags;
    static std::string gLogFileName;
    static std::string gLogLine;

    // Arena clock.
    static std::int32_t gClockOffset;    // ms: arena time minus local network time
    static std::int32_t gNetTimeOffset;  // ms: follows gClockOffset by 1 ms a packet
    static std::int32_t gTransportLatency;
    static std::int32_t gArenaLatency;   // the arena protocol's last measured latency

private:
    static bool available(const char* operation);
};

} // namespace VykOnline
