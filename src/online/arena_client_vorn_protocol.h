#pragma once
// ArenaClientVORNProtocol: the arena TCP connection during an event. It runs the arena packet
// protocol's opening dialogue and, once IN_ARENA, hands every game message to the networked race
// (session messages, race progress, car states); its builders carry the client's own race
// messages to the arena. Each received message is read only as far as the packet holds it: a
// packet shorter than its type's fields is dropped.

#include "online/arena_client_protocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace VykOnline {

using Packet = std::vector<std::uint8_t>;

class ArenaClientVORNProtocol : public ArenaClientProtocol {
public:
    static constexpr int kHostMessages = 10;
    static constexpr int kHostMessageLength = 300;

    explicit ArenaClientVORNProtocol(std::string name);
    void ProcessPacket(Wocket* connection, std::uint8_t* packet, int length) override;
    void ProcessGamePacket(Wocket* connection, std::uint8_t* packet, int length);

    std::array<std::string, kHostMessages> hostMessages;
    int hostMessageIndex = 0;

    // Packets the client sends, built with the header of now (the time stamp and the negated
    // clock offset); slot -1 where the packet has one.
    static Packet BuildNewPlayerMessage(const std::array<std::uint8_t, 16>& vehicle, const std::string& customerId);
    static Packet BuildPlayerExitMessage();
    static Packet BuildMaintBudgetMessage();
    static Packet BuildLaneMessage(std::uint16_t type, int lane);  // lane selection 7, exit 11, enter 12
    static Packet BuildAppearancePacket(const std::array<std::uint8_t, 24>& body);
    static Packet BuildTunesMessage(const std::array<std::uint8_t, 36>& body);
    static Packet BuildEngineRunningMessage();
    static Packet BuildDisqualificationMessage();
    static Packet BuildRaceControlTimerPacket(std::uint16_t type, std::int32_t value);
    static Packet BuildTimerInfoMessage(std::int32_t value, bool flagB, bool flagA);
    static Packet BuildWatchdogPacket(std::uint8_t value);

    // Builders that send on the arena TCP connection (FindWocket(gArenaTcpSocket)).
    static bool IssueNewPlayerMessage(const std::array<std::uint8_t, 16>& vehicle);
    static bool IssuePlayerExitMessage();
    static bool IssueMaintBudgetMessage();
    static bool IssueLaneSelectionMessage(int lane);
    static bool IssueExitTrackMessage(int lane);
    static bool IssueEnterTrackMessage(int lane);
    static bool IssueAppearancePacket(const std::array<std::uint8_t, 24>* body);
    static bool IssueTunesMessage(const std::array<std::uint8_t, 36>* body);
    static bool IssueEngineRunningMessage();
    static bool IssueDisqualificationMessage();
    static bool IssueRaceControlTimerPacket(std::uint16_t type, std::int32_t value);
    static bool IssueTimerInfoMessage(std::int32_t value, bool flagB, bool flagA);
    static bool SendWatchdogPacket(std::uint8_t value);

private:
    void HandleHostMessage(const std::uint8_t* packet, int length);
    void HandleStartTree(Wocket* connection, const std::uint8_t* packet);
};

} // namespace VykOnline
