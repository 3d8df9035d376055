#pragma once
// ArenaClientChatProtocol: the chat server's connection. It shares the arena packet framing,
// answers the server's version packet, hands each received chat line to the chat manager through
// the message router and sends the player's lines. Received texts are copied out of the packet
// (never read past its end) into a ring of ten lines; a router message points at its ring slot,
// valid until ten more lines arrived.

#include "online/arena_client_protocol.h"
#include "online/arena_client_vorn_protocol.h"

#include <array>
#include <string>

namespace VykOnline {

class ArenaClientChatProtocol : public ArenaClientProtocol {
public:
    static constexpr int kLines = 10;
    static constexpr std::size_t kLineLength = 299;     // characters a received text keeps
    static constexpr std::size_t kChannelLineLimit = 960;  // a channel line this long is refused
    static constexpr std::size_t kCommandLimit = 99;

    explicit ArenaClientChatProtocol(std::string name);

    int Reader(Wocket* connection) override;
    void Writer(Wocket* connection) override;
    void ProcessPacket(Wocket* connection, std::uint8_t* packet, int length) override;

    // Packets the client sends.
    static Packet BuildChannelChatLine(std::int32_t channelValue, const std::string& name, const std::string& text);
    static Packet BuildChatCommand(std::uint16_t type, std::int32_t value, const std::string& text);
    static Packet BuildChatPacket(const std::string& name, const std::string& text);
    static Packet BuildChatJoin();
    static Packet BuildChatText(std::uint16_t type, const std::string& text);

    // Senders on the chat connection (FindWocket(gChatSocket)); nothing without one.
    static bool SendChannelChatLine(std::int32_t channelValue, const std::string& name, const std::string& text);
    static bool SendChatCommand(const std::string& text);
    static bool SendChatPacket(const std::string& name, const std::string& text);
    static bool SendChatJoin();
    static bool SendChatText2(const std::string& text);
    static bool SendChatText3(const std::string& text);
    static bool SendChatText6(std::int32_t value, const std::string& text);

    std::array<std::string, kLines> chatLines;
    int chatLineIndex = 0;

protected:
    bool usesBodyCipher() const override { return false; }
    const char* corruptedText() const override { return "ACCP::Parser - Corrupted Packet!%.0s"; }
    const char* partialText() const override {
        return "ACCP::Parser - partial packet, waiting for balance of packet data - offset: %d recCnt: %d plen: %d ";
    }
    bool logsPacketCount() const override { return false; }
    void HandleParsedPacket(Wocket* connection, std::uint8_t* packet, int length) override;

private:
    void ChatLine(const std::string& text, std::uint16_t channelCode, std::int32_t slot, std::int32_t value);
};

} // namespace VykOnline
