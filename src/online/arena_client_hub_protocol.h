#pragma once
// ArenaClientHubProtocol: the hub's line protocol. The client proves its version, names its
// account, authenticates with its password, has its credit checked and receives the event list;
// then it reserves places on the chat server and in events and follows the hub's lobby lines and
// lane status lines for as long as it stays connected.
//
// A line is kept until its newline arrives, however the reads split it; only the unterminated
// tail waits in the buffer (a line that would fill the whole buffer is dropped). Reservation
// answers name a host (letters, digits, '.', '-', at most 48 characters) and a port (1 to 65535);
// an answer that is anything else is refused without a connection attempt.

#include "online/prot_svc.h"

#include <cstdint>
#include <string>

namespace VykOnline {

class ArenaClientHubProtocol : public ProtSvc {
public:
    static constexpr std::size_t kMaxHostLength = 48;
    // Dialogue states.
    enum : std::int32_t {
        kVersionAccepted = 0, kAccountVerified = 1, kAuthenticated = 2, kCreditApproved = 4, kInLobby = 8,
        kArenaReservation = 16, kArenaConnecting = 32, kCustomerIdSent = 64, kPlayerData = 128,
        kChatReservation = 256, kError = 1638, kConnected = 4096
    };

    explicit ArenaClientHubProtocol(std::string name);

    void Writer(Wocket* connection) override;
    void Parser(Wocket* connection) override;
    bool ProcessCommand(Wocket* connection, const char* line) override;

    // The lobby updates and lane status lines, handled in every state; true when the line was one.
    bool ProcessListUpdate(Wocket* connection, const std::string& line);
    bool ProcessHUDMessage(Wocket* connection, const std::string& line);

    // A reservation answer "RESERVATION=<session> <host> <port>" taken apart; false when malformed.
    static bool ParseReservation(const std::string& text, bool hostEndsAtLastBlank, std::string& session,
                                 std::string& host, int& port);

    bool hubWriteSeen = false;

private:
    void SendText(Wocket* connection, const std::string& text);
    void ProcessByState(Wocket* connection, const std::string& line);
    void ProcessLobbyLine(Wocket* connection, const std::string& line);
    // The hub's answer to an arena reservation (accepted, refused, or the reservation itself to
    // follow); false for any other line.
    bool ProcessReservationAnswer(Wocket* connection, const std::string& line);
    void ProcessArenaReservation(Wocket* connection, const std::string& line);
    void ProcessChatReservation(Wocket* connection, const std::string& line);
};

} // namespace VykOnline
