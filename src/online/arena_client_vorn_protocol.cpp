/*
 * Turns received arena packets into calls on NetworkRace, and builds and sends the race packets
 * that the client issues. ProcessPacket hands packets to the opening dialogue until the state is
 * IN_ARENA, then to ProcessGamePacket, which offers each one to the clock, sorts it by kind, class
 * and type, and checks its length before reading body fields. Outgoing traffic is split in two: a
 * Build function lays out the bytes without touching a connection, and its Issue or Send
 * counterpart passes them to the file-local issue(), which looks up the current arena socket at
 * every call. Receiving can therefore trigger sending, as the ignition message does.
 */
#include "online/arena_client_vorn_protocol.h"

#include "online/arena_packet.h"
#include "online/client_log.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/wocket.h"

#include <cstring>

namespace VykOnline {

namespace P = ArenaPacket;

namespace {

// The buffer is zero-filled before the header is written, so body bytes a builder leaves alone go
// out as 0. The length is the whole packet, header included; bodies here start at byte 20.
Packet header(int length, std::uint8_t kind, std::uint8_t packetClass, std::uint16_t type) {
    Packet packet(static_cast<std::size_t>(length), 0);
    P::writeHeader(packet.data(), length, kind, packetClass, type);
    return packet;
}

// Bytes 20 and 21 hold the slot. A client packet carries 0xFFFF there, which the signed 16-bit
// read in ProcessGamePacket would give back as -1. The length must be at least 22.
Packet withSlot(int length, std::uint8_t packetClass, std::uint16_t type) {
    Packet packet = header(length, P::kGame, packetClass, type);
    P::putU16(packet.data(), 20, 0xFFFF);
    return packet;
}

// Sets the caller's pointer even when it returns null: a null connection means that the socket was
// not found, a non-null one that its protocol is of another type. issue() relies on this
// difference to choose its log text.
ArenaClientVORNProtocol* arenaProtocol(Wocket*& connection) {
    connection = FindWocket(NetManager::gArenaTcpSocket);
    return connection ? dynamic_cast<ArenaClientVORNProtocol*>(connection->protocol) : nullptr;
}

// Sends through the arena protocol's Write (or its plain Send); false without a connection.
bool issue(const Packet& packet, const char* missingText, bool plainSend) {
    // The lookup is repeated for each packet rather than kept, so a socket that was replaced or
    // closed since the last send is noticed here.
    Wocket* connection = nullptr;
    ArenaClientVORNProtocol* protocol = arenaProtocol(connection);
    if (!protocol) {
        // With a text of its own the caller gets that text for either failure. Without one, only a
        // missing connection is logged, and a protocol of another type gives false silently.
        if (missingText)
            LogStampedMessage(missingText, LogLevel::kError);
        else if (!connection)
            LogStampedMessage("NULL Connection in ArenaClientProtocol::Write()", LogLevel::kError);
        return false;
    }
    // The plain path bypasses Write, and with it the enciphering of the body; the new player and
    // watchdog packets take it.
    if (plainSend)
        protocol->Send(connection, packet.data(), static_cast<int>(packet.size()));
    else
        protocol->Write(connection, packet.data(), static_cast<int>(packet.size()));
    // True means that the packet was handed to the protocol. The result of Send or Write is not
    // passed on.
    return true;
}

// The fields each received type reads reach this far into the packet.
int neededLength(std::uint8_t packetClass, std::uint16_t type) {
    // A minimum, not an exact size: longer packets pass. For example, class 3 type 1 needs 44
    // because the last logged float starts at byte 40 and takes 4 bytes. When a handler starts
    // reading further into a packet, its number here must grow with it.
    switch (packetClass) {
    case 2:
        if (type == 1)
            return 60;
        if (type == 4)
            return 32;
        return 24;
    case 3:
        if (type == 1)
            return 44;
        if (type == 11)
            return 144;
        return 20;
    case 4:
        // Types 7 to 21 need 28 bytes, enough for a 32-bit value at byte 24; the others need just
        // the slot. So type 6 passes with 22 bytes, while type 7 with 22 is dropped.
        return type == 11 || (type >= 7 && type <= 21) ? 28 : 22;
    default:
        return 20;
    }
}

} // namespace

// Takes the base constructor for a full arena protocol; the one that also takes a service id is
// for protocols that share only the framing.
ArenaClientVORNProtocol::ArenaClientVORNProtocol(std::string name) : ArenaClientProtocol(std::move(name)) {}

void ArenaClientVORNProtocol::ProcessPacket(Wocket* connection, std::uint8_t* packet, int length) {
    if (connection->iProtState == IN_ARENA)
        ProcessGamePacket(connection, packet, length);
    else {
        // Counted in this branch only, because ProcessGamePacket counts its own packets; moving it
        // above the test would count arena packets twice.
        ++rxFrames;
        if (!ProcessDialoguePacket(connection, packet, length))
            LogStampedMessage("ProcessPacket - protocol in unknown state", LogLevel::kTraffic);
    }
    // Must stay last: it overwrites the length field in the receive buffer, after the handlers
    // have read the packet in place.
    P::putU16(packet, 0, 0);
}

// The messages are kept in a ring: the index names the slot to fill next and wraps at
// kHostMessages, so once the ring is full each new text replaces the oldest.
void ArenaClientVORNProtocol::HandleHostMessage(const std::uint8_t* packet, int length) {
    const std::string text = P::textAt(packet, length, 24, 259);
    LogStampedMessage(formatText("ACVORNP::Got a Host Message packet:(%s)", text.c_str()), LogLevel::kTraffic);
    hostMessages[static_cast<std::size_t>(hostMessageIndex)] = text;
    hostMessageIndex = (hostMessageIndex + 1) % kHostMessages;
}

// Converts the server's time until the start, counted from when it sent the packet, into one
// counted from now, by taking off the transit time and the time the packet waited locally. With
// 3000 in the field, received at 1000, a latency of 40 and now at 1010, the result is 3000 + 1000
// - 40 - 1010 = 2950.
void ArenaClientVORNProtocol::HandleStartTree(Wocket* connection, const std::uint8_t* packet) {
    const std::uint32_t received = static_cast<std::uint32_t>(netBaseMilliseconds()) + connection->lastReceiveTime;
    const std::uint32_t now = static_cast<std::uint32_t>(NetTime(1000));
    // The sum is unsigned so that a wrap of the millisecond counters cancels out; the cast then
    // gives a signed result, negative if the start has already passed. A field of 30 in the
    // example above gives -20.
    const std::int32_t startOffset = static_cast<std::int32_t>(P::getU32(packet, 20) + received -
                                                               static_cast<std::uint32_t>(NetManager::gTransportLatency) - now);
    NetworkRace::instance().ProcessStartTree(startOffset, P::getI32(packet, 24));
    LogStampedMessage(formatText("ProcessStartTree timeDelta: %d startTimeOffset: %d PTS:(%s) RT:",
                                 static_cast<std::int32_t>(now - received), startOffset,
                                 NetTimeTextOf(1000, static_cast<std::int64_t>(startOffset) + NetManager::gClockOffset + now)),
                      LogLevel::kDiagnostic);
}

void ArenaClientVORNProtocol::ProcessGamePacket(Wocket* connection, std::uint8_t* packet, int length) {
    ++rxFrames;
    // Runs before any filtering, so host messages, unknown types and packets dropped as short also
    // offer their stamp to the clock, and the handlers below see the updated offset.
    MaintainClockSynchronization(connection, packet, length);
    const std::uint8_t kind = packet[4];
    // Host messages leave before the length table is consulted, since it covers game packets only;
    // the text reader is given the packet length instead.
    if (kind == P::kHost) {
        HandleHostMessage(packet, length);
        return;
    }
    if (kind != P::kGame)
        return;
    const std::uint8_t packetClass = packet[5];
    const std::uint16_t type = P::getU16(packet, 6);
    // The handlers below depend on this check for the fixed offsets they read. A dropped packet
    // costs only itself, as the parser has already framed it.
    if (length < neededLength(packetClass, type)) {
        LogStampedMessage(formatText("ACVORNP::Short packet dropped: class %u type %u length %d", packetClass, type, length),
                          LogLevel::kError);
        return;
    }
    NetworkRace& race = NetworkRace::instance();
    const auto log = [](const char* text) { LogStampedMessage(text, LogLevel::kTraffic); };
    // Used for log texts only. The guard is needed because some game packets are accepted at 20
    // bytes, which end before the slot; those show slot 0.
    const int slot = length >= 22 ? P::getI16(packet, 20) : 0;
    switch (packetClass) {
    case 1:
        if (type == 1)
            log("ACVORNP::Got a HandleTimeLimiterMessage packet");
        else if (type == 2)
            log("ACVORNP::Got a HandleJumpToMessage packet");
        else if (type == 4)
            race.SendTimerInfo();
        return;
    case 2:
        switch (type) {
        case 1: race.ProcessNewPlayer(packet, length);
            LogStampedMessage(formatText("ACVORNP::HandleNewPlayerMessage() Received for slot %d", slot), LogLevel::kTraffic);
            return;
        case 2: LogStampedMessage(formatText("ACVORNP::HandlePlayerExitMessage() Received for slot %d", slot), LogLevel::kTraffic); return;
        case 3: race.ProcessMode(packet, length); log("ACVORNP::HandleModeMessage() Received"); return;
        case 4: race.ProcessRaceSettings(packet, length); log("ACVORNP::HandleRaceSettingsMessage() Received"); return;
        case 5: race.ProcessMaintBudget(); log("ACVORNP::HandleMaintBudgetMessage() Received"); return;
        case 6: race.ProcessLaneInfo(packet, length); log("ACVORNP::HandleLaneInfoMessage() Received"); return;
        case 8: race.ProcessLaneForce(packet, length); log("ACVORNP::HandleLaneForceMessage() Received"); return;
        case 9: race.ProcessRaceResults(packet, length); log("ACVORNP::HandleRaceResultsMessage() Received"); return;
        case 10: race.ProcessNextRace(); log("ACVORNP::HandleNextRaceMessage() Received"); return;
        case 11: race.ProcessExitTrack(packet, length); log("ACVORNP::HandleExitTrackMessage() Received"); return;
        case 12: race.ProcessEnterTrack(packet, length); log("ACVORNP::HandleEnterTrackMessage() Received"); return;
        case 13: race.ProcessWeather(); log("ACVORNP::HandleWeatherMessage() Received"); return;
        default: return;
        }
    case 3:
        switch (type) {
        case 1:
        case 11:
            LogStampedMessage(formatText("HIRES_UPDATE TCP Received for slot %d = (%5.3f, %5.3f, %5.3f)", slot,
                                         static_cast<double>(P::getF32(packet, 32)), static_cast<double>(P::getF32(packet, 36)),
                                         static_cast<double>(P::getF32(packet, 40))),
                              LogLevel::kTraffic);
            // Both types are logged, but only type 11 changes the race. Type 1 is accepted at 44
            // bytes, too short for the 144 that type 11 is required to have.
            if (type == 11)
                race.ProcessVORNXUpdatePacket(packet, length);
            return;
        case 6: log("ACVORNP::HandleAppearancePacket() Received"); return;
        case 7: log("ACVORNP::HandleLaneFrictionPacket() Received"); return;
        case 8: log("ACVORNP::HandleSetTunesPacket() Received"); return;
        case 9: race.ProcessGetTunes(); log("ACVORNP::HandleGetTunesPacket() Received"); return;
        case 10: log("ACVORNP::HandleAIParamsPacket() Received"); return;
        default: return;
        }
    case 4: {
        // Indexed by message type, so the order is the protocol's numbering. A null entry marks a
        // type that is not passed to ProcessRaceProgress: 0, 11 (handled on its own below) and 22.
        // A new type needs its text at its own index and the bound of 23 raised.
        static const char* const kLogs[] = {
            nullptr, "ACVORNP::Got a HandleWaitingForCompetitorMessage packet", "ACVORNP::Got a HandleIgnitionMessage packet",
            "ACVORNP::Got a HandleEngineRunningMessage packet", "ACVORNP::Got a HandleBurnoutMessage packet",
            "ACVORNP::Got a HandleBurnoutCompletedMessage packet", "ACVORNP::Got a HandlePrestageMessage packet",
            "ACVORNP::Got a HandlePrestagedMessage packet", "ACVORNP::Got a HandleStageMessage packet",
            "ACVORNP::Got a HandleStagedMessage packet", "ACVORNP::Got a HandleTreeLightsMessage packet", nullptr,
            "ACVORNP::Got a HandleStartLineMessage packet", "ACVORNP::Got a Handle60FTMessage packet",
            "ACVORNP::Got a Handle330FTMessage packet", "ACVORNP::Got a Handle660FTMessage packet",
            "ACVORNP::Got a Handle1000FTMessage packet", "ACVORNP::Got a Handle1260FTMessage packet",
            "ACVORNP::Got a Handle1320FTMessage packet", "ACVORNP::Got a HandleMPHMessage packet",
            "ACVORNP::Got a HandleFoulStartMessage packet", "ACVORNP::Got a HandleDisqualificationMessage packet", nullptr,
            "ACVORNP::Got a HandleDeployChutePacket packet"};
        if (type == 11) {
            HandleStartTree(connection, packet);
            return;
        }
        if (type == 0 || type > 23 || !kLogs[type])
            return;
        race.ProcessRaceProgress(type, packet, length);
        // The ignition message is answered at once with engine running, after the race has
        // processed it. The reply goes out on the current arena socket, not necessarily through
        // the connection parameter.
        if (type == 2)
            IssueEngineRunningMessage();
        log(kLogs[type]);
        return;
    }
    default:
        return;
    }
}

Packet ArenaClientVORNProtocol::BuildNewPlayerMessage(const std::array<std::uint8_t, 16>& vehicle, const std::string& customerId) {
    Packet packet = withSlot(60, 2, 1);
    std::memcpy(packet.data() + 28, vehicle.data(), vehicle.size());
    // At most 14 bytes fit from byte 46 to the end of the 60-byte packet. A longer id is cut and
    // has no terminating zero; a shorter one is followed by the zeros of the buffer.
    std::memcpy(packet.data() + 46, customerId.data(), std::min<std::size_t>(customerId.size(), 14));
    return packet;
}
Packet ArenaClientVORNProtocol::BuildPlayerExitMessage() { return withSlot(24, 2, 2); }
Packet ArenaClientVORNProtocol::BuildMaintBudgetMessage() { return header(20, P::kGame, 2, 5); }
Packet ArenaClientVORNProtocol::BuildLaneMessage(std::uint16_t type, int lane) {
    Packet packet = withSlot(24, 2, type);
    // The lane is a single byte at the end of the packet, after the slot at 20; only the low 8
    // bits of the argument survive.
    packet[23] = static_cast<std::uint8_t>(lane);
    return packet;
}
Packet ArenaClientVORNProtocol::BuildAppearancePacket(const std::array<std::uint8_t, 24>& body) {
    // 44 is the 20 bytes before the body plus its 24; the tunes packet is sized the same way, 20 +
    // 36 = 56. A change of either array size must change the length too.
    Packet packet = header(44, P::kGame, 3, 6);
    std::memcpy(packet.data() + 20, body.data(), body.size());
    return packet;
}
Packet ArenaClientVORNProtocol::BuildTunesMessage(const std::array<std::uint8_t, 36>& body) {
    Packet packet = header(56, P::kGame, 3, 9);
    std::memcpy(packet.data() + 20, body.data(), body.size());
    return packet;
}
Packet ArenaClientVORNProtocol::BuildEngineRunningMessage() { return header(20, P::kGame, 4, 3); }
Packet ArenaClientVORNProtocol::BuildDisqualificationMessage() { return header(20, P::kGame, 4, 21); }
Packet ArenaClientVORNProtocol::BuildRaceControlTimerPacket(std::uint16_t type, std::int32_t value) {
    Packet packet = withSlot(28, 4, type);
    // A negative value keeps its bit pattern through the cast, so a signed read at the other end
    // restores it.
    P::putU32(packet.data(), 24, static_cast<std::uint32_t>(value));
    return packet;
}
Packet ArenaClientVORNProtocol::BuildTimerInfoMessage(std::int32_t value, bool flagB, bool flagA) {
    Packet packet = header(28, P::kGame, 1, 4);
    // Bit 0 is flagA and bit 1 is flagB, the reverse of the parameter order: flagB alone gives 2,
    // both give 3.
    P::putU16(packet.data(), 20, (flagA ? 1u : 0u) | ((flagB ? 1u : 0u) << 1));
    P::putU32(packet.data(), 24, static_cast<std::uint32_t>(value));
    return packet;
}
Packet ArenaClientVORNProtocol::BuildWatchdogPacket(std::uint8_t value) {
    Packet packet = header(24, P::kWatchdog, 4, 0);
    packet[20] = value;
    return packet;
}

bool ArenaClientVORNProtocol::IssueNewPlayerMessage(const std::array<std::uint8_t, 16>& vehicle) {
    const Packet packet = BuildNewPlayerMessage(vehicle, NetManager::gCustomerId);
    if (!issue(packet, "ERROR NULL Connection in SendNewPlayerPacket()", true))
        return false;
    // The stamp is read back from byte 8 of the packet just sent, so the log shows that packet's
    // own time, moved to arena time by the clock offset, and not the time of logging.
    LogStampedMessage(formatText("ACVORNP::IssueNewPlayerMessage() executed: ClockOffset: %d PST:(%s) RT:",
                                 NetManager::gClockOffset,
                                 NetTimeTextOf(1000, P::getI64(packet.data(), 8) + NetManager::gClockOffset)),
                      LogLevel::kTraffic);
    return true;
}
bool ArenaClientVORNProtocol::IssuePlayerExitMessage() {
    return issue(BuildPlayerExitMessage(), "ERROR NULL Connection in IssuePlayerExitMessage()", false);
}
bool ArenaClientVORNProtocol::IssueMaintBudgetMessage() { return issue(BuildMaintBudgetMessage(), nullptr, false); }
// Lane selection, exit and enter share one layout and differ only in the type number, here 7, 11
// and 12.
bool ArenaClientVORNProtocol::IssueLaneSelectionMessage(int lane) { return issue(BuildLaneMessage(7, lane), nullptr, false); }
bool ArenaClientVORNProtocol::IssueExitTrackMessage(int lane) { return issue(BuildLaneMessage(11, lane), nullptr, false); }
bool ArenaClientVORNProtocol::IssueEnterTrackMessage(int lane) { return issue(BuildLaneMessage(12, lane), nullptr, false); }
// A null body gives false without a log entry and without looking for a connection;
// IssueTunesMessage does the same.
bool ArenaClientVORNProtocol::IssueAppearancePacket(const std::array<std::uint8_t, 24>* body) {
    return body && issue(BuildAppearancePacket(*body), nullptr, false);
}
bool ArenaClientVORNProtocol::IssueTunesMessage(const std::array<std::uint8_t, 36>* body) {
    return body && issue(BuildTunesMessage(*body), "ERROR NULL Connection in IssueTunesMessage()", false);
}
bool ArenaClientVORNProtocol::IssueEngineRunningMessage() { return issue(BuildEngineRunningMessage(), nullptr, false); }
bool ArenaClientVORNProtocol::IssueDisqualificationMessage() { return issue(BuildDisqualificationMessage(), nullptr, false); }
bool ArenaClientVORNProtocol::IssueRaceControlTimerPacket(std::uint16_t type, std::int32_t value) {
    return issue(BuildRaceControlTimerPacket(type, value), "ERROR NULL Connection in IssueRaceControlTimerPacket()", false);
}
bool ArenaClientVORNProtocol::IssueTimerInfoMessage(std::int32_t value, bool flagB, bool flagA) {
    Wocket* connection = nullptr;
    // Looked up here first so that a missing connection returns false quietly; issue() alone would
    // log an error for it.
    if (!arenaProtocol(connection))
        return false;
    return issue(BuildTimerInfoMessage(value, flagB, flagA), nullptr, false);
}
bool ArenaClientVORNProtocol::SendWatchdogPacket(std::uint8_t value) {
    if (!issue(BuildWatchdogPacket(value), "ERROR NIL Connection in SendWatchdogPacket()", true))
        return false;
    LogStampedMessage("ACP::Sending Watchdog packet", LogLevel::kTraffic);
    return true;
}

} // namespace VykOnline
