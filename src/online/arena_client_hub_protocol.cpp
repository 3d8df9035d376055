/*
 * Runs the login and lobby dialogue with the hub as a state machine held in
 * connection->iProtState. Parser cuts the receive buffer into lines and gives each to
 * ProcessCommand, which first tries the lines valid in every state and leaves the rest to
 * ProcessByState. A login step has two halves: a received line moves the state and posts FD_WRITE,
 * and Writer sends the request belonging to the new state. Reservations take two lines, an
 * announcement that changes the state and an enciphered line opened with the account key. Outcomes
 * are posted as numbered messages on the hub socket.
 */
#include "online/arena_client_hub_protocol.h"

#include "online/client_log.h"
#include "online/hub_cipher.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "online/wocket.h"

#include <cstdlib>
#include <cstring>

namespace VykOnline {

namespace Net = VykPlatform::Net;

namespace {

bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

void postHub(unsigned code) { PostNetworkMessage(NetManager::gHubSocket, code); }

bool validHost(const std::string& host) {
    if (host.empty() || host.size() > ArenaClientHubProtocol::kMaxHostLength)
        return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Five digits at most keep atoi far from overflow: 99999 is the largest value it sees, and 65536
// to 99999 are refused after port has been written. Port 0 passes here; the chat and arena
// reservation handlers each decide what it means.
bool readPort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    port = std::atoi(text.c_str());
    return port <= 65535;
}

} // namespace

ArenaClientHubProtocol::ArenaClientHubProtocol(std::string name) : ProtSvc(std::move(name)) { id = 2; }

void ArenaClientHubProtocol::SendText(Wocket* connection, const std::string& text) {
    Send(connection, text.data(), static_cast<int>(text.size()));
}

void ArenaClientHubProtocol::Writer(Wocket* connection) {
    if (!connection)
        return;
    switch (connection->iProtState) {
    case kVersionAccepted:
        SendText(connection, NetManager::gCustomerId);
        SendText(connection, "\n");
        // The state moves on at once, so another write event does not send the id twice; the other
        // requests leave the state to the hub's answer.
        connection->iProtState = kCustomerIdSent;
        break;
    case kAccountVerified: {
        // Cookie and password are enciphered as one block, newlines included; the newline that
        // ends the line on the wire is sent in clear after it.
        const std::string block = NetManager::gHubCookie + "\n" + NetManager::gPassword + "\n";
        SendText(connection, EncipherLine(block, NetManager::gAccountKey));
        SendText(connection, "\n");
        PlayerListTable::getSingletonPtr()->clear();
        break;
    }
    case kAuthenticated:
        SendText(connection, "Check Credit Record\n");
        break;
    case kCreditApproved:
        SendText(connection, formatText("Request Arena List:%d,Novice,Arcade,Pro,TimeTrials,FunnyCar,TopFuel\n", 2));
        break;
    case kConnected:
        // A write event that comes before the greeting has nothing to send yet. It is remembered
        // so that ProcessByState posts another once the version is accepted; without that the
        // customer id would wait for a further event. If none has come by then, the first one
        // finds the new state by itself.
        hubWriteSeen = true;
        break;
    default:
        break;
    }
    if (connection->bufferFull)
        PostNetworkMessage(NetManager::gHubSocket, Net::FD_READ);
}

void ArenaClientHubProtocol::Parser(Wocket* connection) {
    if (!connection)
        return;
    const int sock = static_cast<int>(connection->sock);
    int lineStart = 0;
    for (int i = 0; i < connection->bytesInBuffer; ++i) {
        if (connection->buffer[i] != '\n')
            continue;
        const int length = i - lineStart;
        connection->notePartialFrame(false);
        // Empty lines and one-character lines, such as a lone carriage return, are skipped. Longer
        // lines keep a trailing carriage return, which the prefix comparisons do not notice.
        if (length > 1) {
            const std::string line(reinterpret_cast<const char*>(connection->buffer + lineStart), static_cast<std::size_t>(length));
            ProcessCommand(connection, line.c_str());
            // A line may end the connection (a posted close runs later, so the buffer stays).
            if (!FindWocket(static_cast<SocketHandle>(sock)))
                return;
        }
        lineStart = i + 1;
    }
    // The unterminated tail waits for the rest of its line; one that fills the whole buffer can
    // never end and is dropped.
    const int tail = connection->bytesInBuffer - lineStart;
    // With "OK", a newline and "CHA" in the buffer, the loop handles "OK", lineStart is 3 and the
    // 3 bytes "CHA" move to the front; the next call scans them again from byte 0.
    if (tail > 0 && tail < Wocket::kBufferSize) {
        std::memmove(connection->buffer, connection->buffer + lineStart, static_cast<std::size_t>(tail));
        connection->bytesInBuffer = tail;
    } else {
        connection->bytesInBuffer = 0;
    }
    connection->notePartialFrame(connection->bytesInBuffer > 0);
}

// The result is false in every case, and Parser does not use it. The order matters: list updates,
// exit lines, lane status lines and OK are taken whatever the state, and ProcessByState sees what
// is left.
bool ArenaClientHubProtocol::ProcessCommand(Wocket* connection, const char* text) {
    if (!connection || !text || !*text)
        return false;
    const std::string line = text;
    if (ProcessListUpdate(connection, line))
        return false;
    if (startsWith(line, "CLIENT_EXIT") || startsWith(line, "EXIT_EVENT")) {
        connection->iProtState = kInLobby;
        return false;
    }
    if (ProcessHUDMessage(connection, line))
        return false;
    if (startsWith(line, "OK")) {
        SendText(connection, "OK\n");
        return false;
    }
    ProcessByState(connection, line);
    return false;
}

void ArenaClientHubProtocol::ProcessByState(Wocket* connection, const std::string& line) {
    switch (connection->iProtState) {
    case kConnected:
        if (!startsWith(line, "Connection Established"))
            return;
        // The two numbers are read at fixed places, 25 and 27, and the size test makes sure both
        // exist. "Connection Established - 1.5" has 28 characters and yields 1 and 5; with "1.50"
        // there the second number is 50 and the greeting is refused.
        if (line.size() > 27 && std::atoi(line.c_str() + 25) == 1 && std::atoi(line.c_str() + 27) == 5) {
            connection->iProtState = kVersionAccepted;
            LogStampedMessage("Client Hub Connection Established", LogLevel::kHubEstablished);
            if (hubWriteSeen)
                PostNetworkMessage(NetManager::gHubSocket, Net::FD_WRITE);
        } else {
            LogStampedMessage("Incorrect Client Software Version", LogLevel::kError);
            connection->closeBecause("the server runs another version of the service");
        }
        return;
    case kCustomerIdSent:
        if (startsWith(line, "Customer record found")) {
            connection->iProtState = kAccountVerified;
            PostNetworkMessage(NetManager::gHubSocket, Net::FD_WRITE);
            LogStampedMessage("Client Account Existance Verified", LogLevel::kAccountVerified);
        } else {
            LogStampedMessage("Incorrect Client Authentication Software Version", LogLevel::kError);
            connection->closeBecause("the server runs another version of the service");
        }
        return;
    case kAccountVerified:
        if (startsWith(line, "Passwords match!")) {
            connection->iProtState = kAuthenticated;
            PostNetworkMessage(NetManager::gHubSocket, Net::FD_WRITE);
            LogStampedMessage("Client Authentication Complete", LogLevel::kAuthenticated);
        } else if (startsWith(line, "Wrong Password")) {
            // Back to the state that sends the customer id, with the connection left open: the
            // next write event repeats the login from there. The two credit refusals below go back
            // in the same way but also post FD_CLOSE, after their code.
            connection->iProtState = kVersionAccepted;
            postHub(112);
            LogStampedMessage("Client Authentication Failed - Incorrect Password", LogLevel::kAuthenticationFailed);
        }
        return;
    case kAuthenticated:
        if (startsWith(line, "Credit Approval Complete")) {
            connection->iProtState = kCreditApproved;
            PostNetworkMessage(NetManager::gHubSocket, Net::FD_WRITE);
            LogStampedMessage("Client Credit Approved", LogLevel::kCreditApproved);
        } else if (startsWith(line, "Billing Problem")) {
            connection->iProtState = kVersionAccepted;
            postHub(128);
            LogStampedMessage("Client Credit Denied", LogLevel::kCreditDenied);
            PostNetworkMessage(connection->sock, Net::FD_CLOSE);
        } else if (startsWith(line, "Account Inuse")) {
            connection->iProtState = kVersionAccepted;
            postHub(144);
            LogStampedMessage("Client Account Inuse", LogLevel::kAccountInUse);
            PostNetworkMessage(connection->sock, Net::FD_CLOSE);
        }
        return;
    case kCreditApproved:
        if (startsWith(line, "Arena List Follows")) {
            connection->iProtState = kInLobby;
            PostNetworkMessage(0, 96);
            SendText(connection, "Ready For Arena List\n");
            ArenaListTable::getSingletonPtr()->clear();
            LogStampedMessage("Client Receiving Arenas List", LogLevel::kArenaList);
        }
        return;
    case kInLobby:
        ProcessLobbyLine(connection, line);
        return;
    case kPlayerData:
        if (startsWith(line, "*END OF LIST*"))
            connection->iProtState = kInLobby;
        return;  // the player data lines are accepted and not kept
    case kChatReservation:
        ProcessChatReservation(connection, line);
        return;
    case kArenaReservation:
        ProcessArenaReservation(connection, line);
        return;
    case kArenaConnecting:
        // In the event, the player's Next Run asks for the arena again (RESERVE_ARENA): the hub's
        // answer is that reservation's, as in the lobby. Dropped here, the lobby client never
        // heard its reservation accepted and left the event as though the hub had not answered.
        if (!ProcessReservationAnswer(connection, line))
            LogStampedMessage(formatText("Got Hub Command while in unknown state <%s>", line.c_str()), LogLevel::kError);
        return;
    default:
        LogStampedMessage(formatText("Got Hub Command while in unknown state <%s>", line.c_str()), LogLevel::kError);
        return;
    }
}

void ArenaClientHubProtocol::ProcessLobbyLine(Wocket* connection, const std::string& line) {
    if (startsWith(line, "Player Data Follows")) {
        connection->iProtState = kPlayerData;
        return;
    }
    if (startsWith(line, "*END OF LIST*")) {
        LogStampedMessage("Client Received Arena Player List", LogLevel::kPlayerList);
        // The chat place is asked for when a player list ends and there is no chat socket, so a
        // later list asks again if the earlier request came to nothing.
        if (NetManager::gChatSocket == 0)
            SendText(connection, "Request Chat Reservation\n");
        return;
    }
    if (startsWith(line, "CHAT_RESERVATION_TO_FOLLOW")) {
        connection->iProtState = kChatReservation;
        LogStampedMessage("Client Attempting to Reserve Slot in ChatServer", LogLevel::kReservation);
        return;
    }
    ProcessReservationAnswer(connection, line);
}

// The answers in the table post their code and leave the state alone; a missing and a full arena
// share 147. RESERVATION_TO_FOLLOW posts nothing but changes the state, so the next line to reach
// ProcessByState is taken as the reservation itself.
bool ArenaClientHubProtocol::ProcessReservationAnswer(Wocket* connection, const std::string& line) {
    static const struct {
        const char* text;
        unsigned code;
    } kAnswers[] = {{"RESERVATION_HAS_BEEN_ACCEPTED", 145}, {"Event is Resetting", 146}, {"No Such Arena", 147},
                    {"Arena Is Full", 147}, {"Race Is In Progress", 148}, {"Qualification Is In Progress", 149}};
    for (const auto& answer : kAnswers) {
        if (startsWith(line, answer.text)) {
            postHub(answer.code);
            return true;
        }
    }
    if (startsWith(line, "RESERVATION_TO_FOLLOW")) {
        connection->iProtState = kArenaReservation;
        LogStampedMessage("Client Attempting to Reserve Slot in Arena", LogLevel::kReservation);
        return true;
    }
    return false;
}

// From "RESERVATION=12 a.host 5000" come session "12", host "a.host" and port 5000. The session is
// stored before host and port are checked, and ProcessArenaReservation reads it after a false
// result too.
bool ArenaClientHubProtocol::ParseReservation(const std::string& text, bool hostEndsAtLastBlank, std::string& session,
                                              std::string& host, int& port) {
    static const std::string kPrefix = "RESERVATION=";
    if (!startsWith(text, kPrefix.c_str()))
        return false;
    const std::size_t first = text.find(' ', kPrefix.size());
    if (first == std::string::npos)
        return false;
    session = text.substr(kPrefix.size(), first - kPrefix.size());
    // The two forms differ when more words follow. Cutting "a.host 5000 x" at the next blank gives
    // port 5000; cutting at the last one makes the host "a.host 5000", whose blank validHost
    // refuses.
    const std::size_t hostEnd = hostEndsAtLastBlank ? text.rfind(' ') : text.find(' ', first + 1);
    if (hostEnd == std::string::npos || hostEnd <= first)
        return false;
    host = text.substr(first + 1, hostEnd - first - 1);
    std::string portText = text.substr(hostEnd + 1);
    if (!hostEndsAtLastBlank) {
        const std::size_t end = portText.find(' ');
        if (end != std::string::npos)
            portText.resize(end);
    }
    return validHost(host) && readPort(portText, port);
}

void ArenaClientHubProtocol::ProcessChatReservation(Wocket* connection, const std::string& line) {
    // Set before anything can fail, so a malformed answer also leaves the client in the lobby.
    connection->iProtState = kInLobby;
    const std::optional<std::string> text = DecipherLine(line, NetManager::gAccountKey);
    std::string session, host;
    int port = 0;
    // The left to right order keeps *text from being read when deciphering failed. The session is
    // not compared here, and port 0 is refused.
    if (!text || !ParseReservation(*text, false, session, host, port) || port == 0) {
        LogStampedMessage("Chat reservation malformed", LogLevel::kError);
        return;
    }
    NetManager::ConnectToChatServer(host, port);
}

void ArenaClientHubProtocol::ProcessArenaReservation(Wocket* connection, const std::string& line) {
    const std::optional<std::string> text = DecipherLine(line, NetManager::gAccountKey);
    if (text)
        LogStampedMessage(*text, LogLevel::kDiagnostic);
    std::string session, host;
    int port = 0;
    if (!text || !startsWith(*text, "RESERVATION=")) {
        connection->iProtState = kError;
        return;
    }
    const bool parsed = ParseReservation(*text, true, session, host, port);
    // Compared as numbers, so "07" matches "7". The empty test is needed because atoi gives 0 for
    // no text, which would match a reserved 0. This comes before the parse result is looked at, so
    // a wrong session closes the connection even when host or port is malformed too.
    if (std::atoi(session.c_str()) != std::atoi(NetManager::gReservedSessionId.c_str()) || session.empty()) {
        LogStampedMessage("RECEIVE_ARENA_RESERVATION Error: Got back incorrect arena!", LogLevel::kError);
        connection->closeBecause("the server reserved another event than the one asked for");
        connection->iProtState = kError;
        return;
    }
    if (!parsed) {
        LogStampedMessage("Arena reservation malformed", LogLevel::kError);
        connection->iProtState = kError;
        return;
    }
    if (port != 0) {
        connection->iProtState = kArenaConnecting;
        NetManager::ConnectToArena(host, port);
        return;
    }
    LogStampedMessage(host, LogLevel::kDiagnostic);
    // Port 0 is handled as a refusal: it is reported with the same code as a missing or full
    // arena, and kCreditApproved with a posted FD_WRITE makes Writer ask for the arena list again.
    postHub(147);
    connection->iProtState = kCreditApproved;
    PostNetworkMessage(NetManager::gHubSocket, Net::FD_WRITE);
}

} // namespace VykOnline
