#pragma once
// ArenaClientProtocol: the length-framed binary packet protocol of the arena servers (and, with
// the same framing, of the chat server). It frames packets in the connection's 32 KB buffer,
// runs the opening dialogue (version exchange, two latency measurements, the server-driven clock
// synchronisation) and keeps NetManager::gClockOffset, the arena time minus the local network
// time, current from the game packets afterwards. The offset is bounded by its own history: it
// is the median of the recent stamps that were taken, a stamp far off the current offset and off
// the synchronised one is not taken, and the offset never leaves kMaxClockStepMs of the
// synchronised offset. So stale packets or a sender whose stamps walk away cannot carry the
// game time with them, and correctly stamped packets are taken again as soon as they return.
//
// Every packet of a batch is checked: a wrong marker, a length under the 8-byte header or over
// the buffer, or a version packet under 124 bytes discards what is buffered, so a bad length can
// never stall the parser. Fields are read only where the packet holds them.

#include "online/prot_svc.h"

#include <cstdint>

namespace VykOnline {

class ArenaClientProtocol : public ProtSvc {
public:
    enum ProtocolState : std::int32_t {
        CONNECTION_ESTABLISHED = 0,
        SYNCHRONIZING = 2,
        CALC_SERVER_LATENCY = 4,
        CALC_CLIENT_LATENCY = 8,
        IN_ARENA = 16,
        PROTOCOL_ERROR = 1638,
    };

    // The most an in-arena packet's stamp may differ from the clock offset, and the offset from
    // the synchronised one (ms): more than any plausible change of transit time, far less than
    // the delay of a stale packet.
    static constexpr std::int32_t kMaxClockStepMs = 1000;
    // Stamps taken whose median is the offset: a few odd stamps in a row never move it.
    static constexpr int kClockWindow = 9;

    explicit ArenaClientProtocol(std::string name);

    int Reader(Wocket* connection) override;
    void Writer(Wocket* connection) override;
    void Parser(Wocket* connection) override;
    // Handles one complete packet in place (its length field is set to 0 afterwards).
    virtual void ProcessPacket(Wocket* connection, std::uint8_t* packet, int length);

    // Sends a packet, its body enciphered when the arena cipher is on and the dialogue has begun.
    int Write(Wocket* connection, const std::uint8_t* packet, int length);
    // Updates the arena clock estimate from an in-arena packet; a stamp further than
    // kMaxClockStepMs from both the current and the synchronised offset leaves it as it is
    // (counted in refusedClockStamps).
    void MaintainClockSynchronization(Wocket* connection, const std::uint8_t* packet, int length);

    std::int32_t parseOffset = 0;
    std::int32_t syncClockOffset = 0;
    std::int32_t latency = 0;
    std::uint32_t syncTime = 0;
    std::int32_t oneWayLatency = 0;
    std::uint32_t rxFrames = 0;
    std::uint32_t refusedClockStamps = 0;

protected:
    // A protocol that shares the framing only (the chat protocol): the arena clock is not reset.
    ArenaClientProtocol(std::string name, std::int32_t serviceId);
    virtual bool usesBodyCipher() const { return true; }
    // The opening dialogue's states; false when the state is none of them.
    bool ProcessDialoguePacket(Wocket* connection, std::uint8_t* packet, int length);
    // Log texts of the framing (the chat protocol has its own).
    virtual const char* corruptedText() const { return "ACP::Corrupted Packet! %s"; }
    virtual const char* partialText() const {
        return "ACP::Parser partial packet, waiting for balance of packet data - offset: %d recCnt: %d plen: %d ";
    }
    virtual bool logsPacketCount() const { return true; }
    // Called for each complete packet by the parser.
    virtual void HandleParsedPacket(Wocket* connection, std::uint8_t* packet, int length) {
        ProcessPacket(connection, packet, length);
    }

private:
    void ProcessVersionPacket(Wocket* connection, std::uint8_t* packet, int length);
    void ProcessClockSyncPacket(Wocket* connection, std::uint8_t* packet, int length);
};

} // namespace VykOnline
