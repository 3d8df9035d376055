/*
 * Runs the client's end of the chat connection over the arena packet framing. The inherited Parser
 * cuts packets and passes each to HandleParsedPacket, which lets ProcessPacket answer the version
 * packet while iProtState is 0 and afterwards turns chat packets into ring lines and router
 * messages. On the way out, the Build functions lay out a packet and the static Send functions
 * pass it to sendChat, which finds the connection through NetManager::gChatSocket. Packets leave
 * through Send and not the base class's Write, so no body cipher is applied to them.
 */
#include "online/arena_client_chat_protocol.h"

#include "core/events/vornx_message.h"
#include "online/arena_packet.h"
#include "online/client_log.h"
#include "online/game_messages.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/wocket.h"

#include <cstring>

namespace VykOnline {

namespace P = ArenaPacket;

namespace {

// The zero fill matters: builders that ask for one byte more than their text get its terminating
// zero from it, and unstamped packets carry zeros in bytes 8 to 15. A stamped packet needs a
// length of at least 16.
Packet chatHeader(int length, std::uint8_t packetClass, std::uint16_t type, bool stamped) {
    Packet packet(static_cast<std::size_t>(length), 0);
    P::putU16(packet.data(), 0, static_cast<std::uint32_t>(length));
    P::putU16(packet.data(), 2, P::kMarker);
    packet[4] = P::kHost;
    packet[5] = packetClass;
    P::putU16(packet.data(), 6, type);
    if (stamped)
        P::putI64(packet.data(), 8, NetTime(1000));
    return packet;
}

// True means the packet was handed to the protocol's Send, whose own result is not looked at.
bool sendChat(const Packet& packet) {
    Wocket* connection = FindWocket(NetManager::gChatSocket);
    if (!connection || NetManager::gChatSocket == 0 || !connection->protocol)
        return false;
    connection->protocol->Send(connection, packet.data(), static_cast<int>(packet.size()));
    return true;
}

} // namespace

// The two-argument base constructor leaves the arena clock offset and its history alone; the
// one-argument form would reset both, even under a running arena link.
ArenaClientChatProtocol::ArenaClientChatProtocol(std::string name) : ArenaClientProtocol(std::move(name), 16) {}

int ArenaClientChatProtocol::Reader(Wocket* connection) {
    const int count = ProtSvc::Reader(connection);
    if (connection)
        LogMessage(formatText("ACCP::Reader received: (%d) bytes (%u total) on socket: %d (%s)", count, connection->bytesReceived,
                              static_cast<int>(connection->sock), NetMillisecondsText(connection->lastReceiveTime)),
                   LogLevel::kChatBytes);
    return count;
}

void ArenaClientChatProtocol::Writer(Wocket* connection) {
    if (!connection)
        return;
    LogStampedMessage(connection->iProtState == 0 ? "ACCP::Writer - Connection Established with Chat Server"
                                                  : "ACCP::Writer - Connection->iProtState default case",
                      LogLevel::kChatWriter);
}

void ArenaClientChatProtocol::ProcessPacket(Wocket* connection, std::uint8_t* packet, int) {
    const std::uint32_t kindWord = P::getU32(packet, 4);
    if (kindWord != P::kVersion) {
        LogMessage(formatText("ACCP::ProcessPacket expected VERS_PACKET, got: (%u)", kindWord), LogLevel::kError);
        connection->iProtState = PROTOCOL_ERROR;
        return;
    }
    std::uint8_t answer[P::kVersionSize];
    // Parser has refused any version packet shorter than kVersionSize, so this copy stays inside
    // the received packet.
    std::memcpy(answer, packet, sizeof answer);
    P::putU16(answer, 0, P::kVersionSize);
    // The flag is 1 when the server's words at 112 and 116 are 1 and 1, where the arena link asks
    // for 1 and 6. A mismatch is reported as 0 and the dialogue goes on.
    answer[120] = P::getU32(packet, 112) == 1 && P::getU32(packet, 116) == 1 ? 1 : 0;
    std::memset(answer + 20, 0, 12);
    const std::string& id = NetManager::gCustomerId;
    std::memcpy(answer + 20, id.data(), std::min<std::size_t>(id.size(), 12));
    Send(connection, answer, P::kVersionSize);
    connection->iProtState = 4;
    LogStampedMessage("ACCP::ProcessPacket - State:CONNECTION_ESTABLISHED - got VERS_PACKET", LogLevel::kTraffic);
}

void ArenaClientChatProtocol::HandleParsedPacket(Wocket* connection, std::uint8_t* packet, int length) {
    if (connection->iProtState == 0) {
        ProcessPacket(connection, packet, length);
        PostNetworkMessage(0, 160);
    } else {
        const std::uint8_t packetClass = packet[5];
        const std::uint16_t type = P::getU16(packet, 6);
        // The length tests come before the field reads: class 4 is read up to byte 27, so it needs
        // 28 bytes, and a packet of just that size gives an empty line.
        if (packetClass == 1 && length >= 24) {
            const std::string text = P::textAt(packet, length, 24, kLineLength);
            LogStampedMessage(formatText("ACCP::Got Chat packet: (%s)", text.c_str()), LogLevel::kTraffic);
            ChatLine(text, 0, -1, 5);
        } else if (packetClass == 4 && (type == 1 || type == 5) && length >= 28) {
            ChatLine(P::textAt(packet, length, 28, kLineLength), type == 1 ? 0 : 2, P::getI16(packet, 20),
                     P::getI32(packet, 24));
        }
    }
    P::putU16(packet, 0, 0);
}

void ArenaClientChatProtocol::ChatLine(const std::string& text, std::uint16_t channelCode, std::int32_t slot, std::int32_t value) {
    std::string& line = chatLines[static_cast<std::size_t>(chatLineIndex)];
    // The reference stays on the filled slot while the index moves on, from 9 back to 0, so the
    // message below points at this text.
    line = text;
    chatLineIndex = (chatLineIndex + 1) % kLines;
    VykVORNX::VORNXMessage message;
    message.category = VykVORNX::VORNXMessage::kApplication;
    message.type = 2;
    message.code = channelCode;
    message.lane = slot;
    message.value0 = value;
    message.value0Object = &line;  // the text (a std::string) in the ring
    postGameMessage(message, 1);
}

Packet ArenaClientChatProtocol::BuildChannelChatLine(std::int32_t channelValue, const std::string& name, const std::string& text) {
    const std::string line = name.empty() ? text : name + ": " + text;
    // With "Al" and "hi" the line is "Al: hi", 6 characters: 28 bytes of fields, the text and one
    // zero make 35.
    Packet packet = chatHeader(static_cast<int>(29 + line.size()), 4, 1, true);
    P::putU32(packet.data(), 20, static_cast<std::uint32_t>(channelValue));
    P::putU32(packet.data(), 24, 54);
    std::memcpy(packet.data() + 28, line.data(), line.size());
    return packet;
}

Packet ArenaClientChatProtocol::BuildChatCommand(std::uint16_t type, std::int32_t value, const std::string& text) {
    // The cut bounds the packet at 29 + 99 = 128 bytes.
    const std::string cut = text.substr(0, kCommandLimit);
    Packet packet = chatHeader(static_cast<int>(29 + cut.size()), 4, type, false);
    P::putU32(packet.data(), 20, static_cast<std::uint32_t>(value));
    P::putU32(packet.data(), 24, 54);
    std::memcpy(packet.data() + 28, cut.data(), cut.size());
    return packet;
}

Packet ArenaClientChatProtocol::BuildChatPacket(const std::string& name, const std::string& text) {
    const std::string line = name + ": " + text;
    // Here the text runs to the last byte with no zero after it, so the length word marks its end:
    // "Al: hi" gives 30 bytes.
    Packet packet = chatHeader(static_cast<int>(24 + line.size()), 1, 1, true);
    P::putU32(packet.data(), 16, static_cast<std::uint32_t>(-NetManager::gClockOffset));
    P::putU16(packet.data(), 20, 0xFFFF);
    std::memcpy(packet.data() + 24, line.data(), line.size());
    return packet;
}

Packet ArenaClientChatProtocol::BuildChatJoin() { return chatHeader(20, 2, 1, false); }

Packet ArenaClientChatProtocol::BuildChatText(std::uint16_t type, const std::string& text) {
    Packet packet = chatHeader(static_cast<int>(21 + text.size()), 2, type, false);
    std::memcpy(packet.data() + 20, text.data(), text.size());
    return packet;
}

bool ArenaClientChatProtocol::SendChannelChatLine(std::int32_t channelValue, const std::string& name, const std::string& text) {
    // The limit looks at the text alone; the name and ": " are added after it.
    if (text.empty() || text.size() >= kChannelLineLimit)
        return false;
    return sendChat(BuildChannelChatLine(channelValue, name, text));
}

bool ArenaClientChatProtocol::SendChatCommand(const std::string& text) { return sendChat(BuildChatCommand(4, 32, text)); }

bool ArenaClientChatProtocol::SendChatPacket(const std::string& name, const std::string& text) {
    const Packet packet = BuildChatPacket(name, text);
    if (!sendChat(packet))
        return false;
    LogStampedMessage(formatText("ACCP::SendChatPacket(): %s   PST:(%s) RT:", text.c_str(),
                                 NetTimeTextOf(1000, P::getI64(packet.data(), 8) + NetManager::gClockOffset)),
                      LogLevel::kTraffic);
    return true;
}

bool ArenaClientChatProtocol::SendChatJoin() { return sendChat(BuildChatJoin()); }
bool ArenaClientChatProtocol::SendChatText2(const std::string& text) { return sendChat(BuildChatText(2, text)); }
bool ArenaClientChatProtocol::SendChatText3(const std::string& text) { return sendChat(BuildChatText(3, text)); }
// Goes out as class 4 through BuildChatCommand, so its text is cut at kCommandLimit; types 2 and 3
// above are class 2 and keep their whole text.
bool ArenaClientChatProtocol::SendChatText6(std::int32_t value, const std::string& text) {
    return sendChat(BuildChatCommand(6, value, text));
}

} // namespace VykOnline
