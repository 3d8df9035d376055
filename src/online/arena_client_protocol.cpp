/*
 * Frames, enciphers and interprets arena packets and keeps the client's clock in step with the
 * server's. Parser cuts whole packets from the receive buffer, deciphers their bodies once
 * iProtState is past 0 and hands each to HandleParsedPacket. ProcessDialoguePacket runs the
 * opening dialogue in a fixed order: version packet, the server's latency packet, the client's
 * own, then clock packets until one ends the exchange and the state becomes IN_ARENA.
 * MaintainClockSynchronization refines the resulting offset from packet stamps.
 * NetManager::gClockOffset and gClockHistory belong to the process and not to one connection.
 */
#include "online/arena_client_protocol.h"

#include "online/arena_packet.h"
#include "online/client_log.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/wocket.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace VykOnline {

namespace P = ArenaPacket;

namespace {

// The clock words the server sends are 32-bit millisecond counts that wrap; sums and differences
// of them wrap the same way rather than overflow.
std::int32_t wrapped(std::int64_t value) {
    // Keeps the low 32 bits of the value: 2147483647 + 1 comes back as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// The arena clock's history, shared by the arena's TCP and UDP links: the offset the opening
// dialogue synchronised (the anchor) and the offsets of the stamps taken since.
struct ClockHistory {
    bool anchored = false;
    std::int32_t anchor = 0;
    std::int32_t taken[ArenaClientProtocol::kClockWindow] = {};
    int count = 0;  // stamps in the window
    int next = 0;   // where the next one goes

    void reset() { *this = ClockHistory(); }
    // The old window is thrown away and the anchor becomes its first stamp, so median has a value
    // from the start.
    void anchorAt(std::int32_t offset) {
        reset();
        anchored = true;
        anchor = offset;
        add(offset);
    }
    void add(std::int32_t offset) {
        taken[next] = offset;
        next = (next + 1) % ArenaClientProtocol::kClockWindow;
        count = std::min(count + 1, ArenaClientProtocol::kClockWindow);
    }
    // Needs at least one stamp, which anchorAt sees to. Sorting a copy keeps the ring order that
    // add relies on. With an even count the upper middle value is taken: 100, 104, 102, 180 sorts
    // to 100, 102, 104, 180 and index 2 gives 104.
    std::int32_t median() const {
        std::int32_t sorted[ArenaClientProtocol::kClockWindow];
        std::copy(taken, taken + count, sorted);
        std::sort(sorted, sorted + count);
        return sorted[count / 2];
    }
};

ClockHistory gClockHistory;

// The parameters are 64-bit so that the difference of two 32-bit offsets cannot overflow. A
// distance of exactly kMaxClockStepMs still counts as near.
bool near(std::int64_t a, std::int64_t b) {
    return a - b <= ArenaClientProtocol::kMaxClockStepMs && b - a <= ArenaClientProtocol::kMaxClockStepMs;
}

} // namespace

namespace ArenaPacket {

// Writes bytes 0 to 19, so the caller's buffer must hold at least those, whatever length says. The
// offset is widened before it is negated, because the lowest 32-bit value has no positive
// counterpart in 32 bits.
void writeHeader(std::uint8_t* packet, int length, std::uint8_t kind, std::uint8_t packetClass, std::uint16_t type) {
    putU16(packet, 0, static_cast<std::uint32_t>(length));
    putU16(packet, 2, kMarker);
    packet[4] = kind;
    packet[5] = packetClass;
    putU16(packet, 6, type);
    putI64(packet, 8, NetTime(1000));
    putU32(packet, 16, static_cast<std::uint32_t>(wrapped(-std::int64_t{NetManager::gClockOffset})));
}

std::string textAt(const std::uint8_t* packet, int length, int at, std::size_t limit) {
    std::string text;
    for (int i = at; i < length && text.size() < limit && packet[i] != 0; ++i)
        text += static_cast<char>(packet[i]);
    return text;
}

} // namespace ArenaPacket

namespace {

// The body (from byte 20) in whole 8-byte blocks, under the account key.
void applyBodyCipher(std::uint8_t* packet, int length, bool encipher) {
    // Any mode but 4 leaves the packet as it is. The header stays in clear, which lets Parser read
    // marker and length before deciphering; a packet of 20 bytes or fewer has no body to work on.
    if (NetManager::gArenaCipherMode != 4 || length <= P::kHeaderSize)
        return;
    TripleDesEcb(packet + P::kHeaderSize, static_cast<std::size_t>(length - P::kHeaderSize), NetManager::gAccountKey,
                 encipher);
}

} // namespace

ArenaClientProtocol::ArenaClientProtocol(std::string name) : ProtSvc(std::move(name)) {
    id = 8;
    // A link made with this constructor starts the clock over. Offset 0 also tells
    // ProcessClockSyncPacket that its first packet is due. The constructor below leaves both
    // alone, so a link made with it does not upset a clock already set.
    NetManager::gClockOffset = 0;
    gClockHistory.reset();
}

ArenaClientProtocol::ArenaClientProtocol(std::string name, std::int32_t serviceId) : ProtSvc(std::move(name)) {
    id = serviceId;
}

int ArenaClientProtocol::Reader(Wocket* connection) {
    const int count = ProtSvc::Reader(connection);
    if (connection)
        LogMessage(formatText("ACP::Reader received: %d bytes (%u total) on socket: (%d) (%s)", count,
                              connection->bytesReceived, static_cast<int>(connection->sock),
                              NetMillisecondsText(connection->lastReceiveTime)),
                   LogLevel::kBytes);
    return count;
}

void ArenaClientProtocol::Writer(Wocket* connection) {
    // Write events in any other state send nothing. The dialogue posts one after entering
    // CALC_CLIENT_LATENCY, and the time stamped here is what the latency is measured from.
    if (!connection || connection->iProtState != CALC_CLIENT_LATENCY)
        return;
    std::uint8_t packet[P::kSyncSize] = {};
    P::putU16(packet, 0, P::kSyncSize);
    P::putU16(packet, 2, P::kMarker);
    P::putU32(packet, 4, P::kSync);
    P::putI64(packet, 8, NetTime(1000));
    P::putU32(packet, 20, static_cast<std::uint32_t>(NetManager::gNetworkUpdateRate));
    Write(connection, packet, P::kSyncSize);
    LogStampedMessage("ACP::Writer State:CALC_CLIENT_LATENCY - sent SYNC_PACKET", LogLevel::kSync);
}

int ArenaClientProtocol::Write(Wocket* connection, const std::uint8_t* packet, int length) {
    if (!connection) {
        LogStampedMessage("NULL Connection in ArenaClientProtocol::Write()", LogLevel::kError);
        return 0;
    }
    // In state 0 packets go out in clear, whatever the cipher mode.
    if (connection->iProtState != 0 && NetManager::gArenaCipherMode == 4) {
        // A copy is enciphered because callers go on using their packet: ProcessClockSyncPacket
        // reads its stamp for the log after Write returns.
        std::vector<std::uint8_t> copy(packet, packet + length);
        applyBodyCipher(copy.data(), length, true);
        return Send(connection, copy.data(), length);
    }
    return Send(connection, packet, length);
}

void ArenaClientProtocol::Parser(Wocket* connection) {
    if (!connection)
        return;
    std::uint8_t* buffer = connection->buffer;
    const int available = connection->bytesInBuffer;
    // Count the complete packets for the log.
    if (logsPacketCount()) {
        int count = 0;
        for (int at = connection->packetStartIndex; at + 4 <= available;) {
            const int length = P::getU16(buffer, at);
            if (length <= 0 || at + length > available)
                break;
            ++count;
            at += length;
        }
        LogStampedMessage(formatText("ACP::Parser: Processing: %d packets.", count), LogLevel::kTraffic);
    }
    parseOffset = 0;
    while (parseOffset < connection->bytesInBuffer) {
        const int start = parseOffset;
        const int remaining = connection->bytesInBuffer - start;
        std::uint8_t* packet = buffer + start;
        if (remaining < 8) {
            // Too little to see the header: wait for the rest.
            if (start > 0)
                std::memmove(buffer, packet, static_cast<std::size_t>(remaining));
            // With 30 bytes buffered and a first packet of 24, the last 6 move to the front and
            // wait, as the header check needs 8.
            connection->bytesInBuffer = remaining;
            parseOffset = 0;
            connection->notePartialFrame(true);
            return;
        }
        const int length = P::getU16(packet, 0);
        // ProcessVersionPacket and the chat link's ProcessPacket copy kVersionSize bytes without a
        // length test of their own, so a shorter version packet has to be refused here.
        const bool badVersion = P::getU32(packet, 4) == P::kVersion && length < P::kVersionSize;
        if (P::getU16(packet, 2) != P::kMarker || length < 8 || length > Wocket::kBufferSize || badVersion) {
            // A broken frame: nothing after it can be trusted, the buffer is dropped.
            const std::string shown = P::textAt(packet, remaining, 0, 4000);
            // corruptedText is a format taking one string; the chat link's "%.0s" accepts the text
            // and prints none of it.
            LogMessage(formatText(corruptedText(), shown.c_str()), LogLevel::kError);
            connection->bytesInBuffer = 0;
            parseOffset = 0;
            connection->notePartialFrame(false);
            return;
        }
        if (length > remaining) {
            LogStampedMessage(formatText(partialText(), start, remaining, length), LogLevel::kDiagnostic);
            if (start > 0)
                std::memmove(buffer, packet, static_cast<std::size_t>(remaining));
            connection->bytesInBuffer = remaining;
            parseOffset = 0;
            connection->notePartialFrame(true);
            return;
        }
        // Moved on before the handler runs. ProcessPacket clears the packet's length word, which
        // does not disturb this walk, as length was read above.
        parseOffset = start + length;
        connection->notePartialFrame(false);
        // Looked at anew for each packet, since the one before may have changed the state: after a
        // version packet, the next in the same buffer is already treated as enciphered.
        if (connection->iProtState != 0 && usesBodyCipher())
            applyBodyCipher(packet, length, false);
        HandleParsedPacket(connection, packet, length);
    }
    connection->bytesInBuffer = 0;
    parseOffset = 0;
    connection->notePartialFrame(false);
}

void ArenaClientProtocol::ProcessPacket(Wocket* connection, std::uint8_t* packet, int length) {
    ++rxFrames;
    if (!ProcessDialoguePacket(connection, packet, length))
        LogStampedMessage("ProcessPacket - protocol in unknown state", LogLevel::kTraffic);
    P::putU16(packet, 0, 0);
}

// False means the state is not one of the dialogue's. A packet refused in a dialogue state returns
// true as well, as setting PROTOCOL_ERROR has dealt with it.
bool ArenaClientProtocol::ProcessDialoguePacket(Wocket* connection, std::uint8_t* packet, int length) {
    const std::uint32_t kindWord = P::getU32(packet, 4);
    switch (connection->iProtState) {
    case CONNECTION_ESTABLISHED:
        if (kindWord != P::kVersion) {
            LogMessage(formatText("ACP::ProcessPacket expected VERS_PACKET, got: (%u)", kindWord), LogLevel::kError);
            connection->iProtState = PROTOCOL_ERROR;
            return true;
        }
        ProcessVersionPacket(connection, packet, length);
        return true;
    case CALC_SERVER_LATENCY:
        if (kindWord != P::kSync || length < P::kSyncSize) {
            LogMessage(formatText("ACP::ProcessPacket CALC_SERVER_LATENCY expected SYNC_PACKET, got: (%u)", kindWord),
                       LogLevel::kError);
            connection->iProtState = PROTOCOL_ERROR;
            return true;
        }
        // The state changes before FD_WRITE is posted, as Writer sends its own sync packet in this
        // state alone.
        connection->iProtState = CALC_CLIENT_LATENCY;
        Send(connection, packet, length);
        LogStampedMessage("ACP::ProcessServerLatencyPacket", LogLevel::kSync);
        PostNetworkMessage(NetManager::gArenaTcpSocket != 0 ? NetManager::gArenaTcpSocket : connection->sock,
                           VykPlatform::Net::FD_WRITE);
        return true;
    case CALC_CLIENT_LATENCY:
        if (kindWord != P::kSync || length < P::kSyncSize) {
            LogMessage(formatText("ACP::ProcessPacket CALC_CLIENT_LATENCY expected SYNC_PACKET, got: P (%hx) Maj (%hx) Min (%hx)",
                                  static_cast<unsigned short>(packet[4]), static_cast<unsigned short>(packet[5]),
                                  static_cast<unsigned short>(P::getU16(packet, 6))),
                       LogLevel::kError);
            connection->iProtState = PROTOCOL_ERROR;
            return true;
        }
        NetManager::gClockOffset = 0;
        oneWayLatency = 0;
        // Unsigned arithmetic carries the difference across a wrap of the clock. If the server
        // returned Writer's stamp of 5000 and the answer came at 5120, latency is 120, a full
        // round trip.
        latency = static_cast<std::int32_t>(static_cast<std::uint32_t>(netBaseMilliseconds()) + connection->lastReceiveTime -
                                            P::getU32(packet, 8));
        NetManager::gArenaLatency = latency;
        LogMessage(formatText("ACP::ProcessPacket State:CALC_CLIENT_LATENCY, Initial latency: (%d)", latency),
                   LogLevel::kTraffic);
        connection->iProtState = SYNCHRONIZING;
        return true;
    case SYNCHRONIZING:
        ProcessClockSyncPacket(connection, packet, length);
        return true;
    default:
        return false;
    }
}

void ArenaClientProtocol::ProcessVersionPacket(Wocket* connection, std::uint8_t* packet, int) {
    // The answer is the first 124 bytes of the server's packet with the client's fields.
    std::uint8_t answer[P::kVersionSize];
    std::memcpy(answer, packet, sizeof answer);
    P::putU16(answer, 0, P::kVersionSize);
    // 13 bytes are cleared and at most 12 filled, so a zero follows the id whatever its length.
    std::memset(answer + 20, 0, 13);
    const std::string& id = NetManager::gCustomerId;
    std::memcpy(answer + 20, id.data(), std::min<std::size_t>(id.size(), 12));
    answer[120] = P::getU32(packet, 112) == 1 && P::getU32(packet, 116) == 6 ? 1 : 0;
    Send(connection, answer, P::kVersionSize);
    connection->iProtState = CALC_SERVER_LATENCY;
    LogStampedMessage("ACP::ProcessVersionPacket", LogLevel::kSync);
}

void ArenaClientProtocol::ProcessClockSyncPacket(Wocket* connection, std::uint8_t* packet, int length) {
    if (length < P::kSyncSize) {
        LogMessage("ACP::ProcessPacket SYNCHRONIZING short packet dropped", LogLevel::kError);
        return;
    }
    const std::int32_t delta = P::getI32(packet, 8);
    // The first packet gives the whole offset, later ones corrections to offset and latency. While
    // byte 24 is not 1, a latency of 120 and a first delta of 5000 set the offset to 5000 and the
    // one-way latency to 60; a second delta of -10 makes the offset 4990 and the latency 110.
    if (NetManager::gClockOffset == 0) {
        NetManager::gClockOffset = delta;
        oneWayLatency = latency / 2;
    } else {
        NetManager::gClockOffset = wrapped(std::int64_t{NetManager::gClockOffset} + delta);
        latency = wrapped(std::int64_t{latency} + delta);
    }
    P::putU32(packet, 20, static_cast<std::uint32_t>(latency));
    P::putI64(packet, 8, NetTime(1000) + NetManager::gClockOffset);
    // A 1 in byte 24 ends the exchange: the reply carries the plain time with the negated offset
    // at 16, as writeHeader lays them out, and the state becomes IN_ARENA.
    if (packet[24] == 1) {
        NetManager::gClockOffset = wrapped(std::int64_t{NetManager::gClockOffset} + delta);
        P::putI64(packet, 8, NetTime(1000));
        P::putU32(packet, 16, static_cast<std::uint32_t>(wrapped(-std::int64_t{NetManager::gClockOffset})));
        oneWayLatency = 0;
        syncClockOffset = NetManager::gClockOffset;
        gClockHistory.anchorAt(syncClockOffset);
        syncTime = connection->lastReceiveTime + static_cast<std::uint32_t>(netBaseMilliseconds());
        connection->iProtState = IN_ARENA;
        NetManager::gNextUpdateTime = NetTime(1000) + NetManager::gNetworkUpdateRate;
        LogMessage(formatText("ACP::ProcessPacket, Delta: (%d) Final Client Clock Offset: (%d) Average Latency: (%d) ArenaTime: (%s)",
                              delta, NetManager::gClockOffset, latency, NetTimeTextOf(1000, P::getI64(packet, 8))),
                   LogLevel::kTraffic);
    }
    NetManager::gArenaLatency = latency;
    Write(connection, packet, length);
    LogStampedMessage(formatText("ACP::ProcessClockSyncPacket Latency (%d) Delta: (%d) NetManager::gClockOffset: (%d)  ArenaTime: (%s)",
                                 latency, delta, NetManager::gClockOffset, NetTimeTextOf(1000, P::getI64(packet, 8))),
                      LogLevel::kTraffic);
}

void ArenaClientProtocol::MaintainClockSynchronization(Wocket* connection, const std::uint8_t* packet, int length) {
    if (!connection || length < P::kHeaderSize)
        return;
    const std::uint32_t received = connection->lastReceiveTime + static_cast<std::uint32_t>(netBaseMilliseconds());
    const std::int32_t sentOffset = P::getI32(packet, 16);
    // Worked out with the offset as it stood before this packet, and kept even when the stamp is
    // refused below.
    NetManager::gTransportLatency = wrapped(std::int64_t{sentOffset} - NetManager::gClockOffset);
    // A packet's stamp gives the offset less its own transit time. A packet that waited (held
    // back by the network, or stamped by a lagging sender) would move the arena time by its
    // whole delay, and a run of them, each a little further off, would walk it anywhere; so a
    // stamp far from both the current and the synchronised offset is not taken, the offset is
    // the median of the stamps taken lately, and it stays within reach of the synchronised one.
    if (!gClockHistory.anchored)
        gClockHistory.anchorAt(NetManager::gClockOffset);
    // The subtraction is unsigned so that it survives a wrap: a stamp of 8000 received at 3000
    // gives 5000, and a stamp of 10 received at 4294967290 gives 16.
    const std::int32_t offset = static_cast<std::int32_t>(P::getU32(packet, 8) - received);
    // Being close to either one is enough, so an offset that has drifted to one side can still be
    // drawn back by stamps near the anchor. A refused stamp changes neither gClockOffset nor
    // gNetTimeOffset.
    if (!near(offset, NetManager::gClockOffset) && !near(offset, gClockHistory.anchor)) {
        ++refusedClockStamps;
        LogStampedMessage(formatText("ACP::MaintainClockSynchronization: PacketType: (%u %u) Socket:(%d) stamp offset %d "
                                     "is %lld ms from gClockOffset %d, not taken",
                                     packet[5], P::getU16(packet, 6), static_cast<int>(connection->sock), offset,
                                     static_cast<long long>(std::int64_t{offset} - NetManager::gClockOffset),
                                     NetManager::gClockOffset),
                          LogLevel::kDiagnostic);
        return;
    }
    gClockHistory.add(offset);
    const std::int64_t anchor = gClockHistory.anchor;
    NetManager::gClockOffset = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(gClockHistory.median(), anchor - kMaxClockStepMs, anchor + kMaxClockStepMs));
    // gNetTimeOffset jumps to the first offset and then follows it by 1 per accepted stamp, so
    // from 5000 it needs three packets to reach 5003. Zero stands for not yet set.
    if (NetManager::gNetTimeOffset == 0)
        NetManager::gNetTimeOffset = NetManager::gClockOffset;
    else if (NetManager::gNetTimeOffset > NetManager::gClockOffset)
        --NetManager::gNetTimeOffset;
    else if (NetManager::gNetTimeOffset < NetManager::gClockOffset)
        ++NetManager::gNetTimeOffset;
    LogStampedMessage(formatText("ACP::MaintainClockSynchronization: PacketType: (%u %u) Socket:(%d) RXFrame: %#010x  (%d)(%d) TransportLatency: %d gClockOffset: %d gNetTimeOffset: %d PTS:(%s) RT:",
                                 packet[5], P::getU16(packet, 6), static_cast<int>(connection->sock), rxFrames,
                                 NetManager::gTransportLatency, wrapped(std::int64_t{sentOffset} - NetManager::gClockOffset),
                                 NetManager::gTransportLatency, NetManager::gClockOffset, NetManager::gNetTimeOffset,
                                 NetTimeTextOf(1000, P::getI64(packet, 8))),
                      LogLevel::kDiagnostic);
}

} // namespace VykOnline
