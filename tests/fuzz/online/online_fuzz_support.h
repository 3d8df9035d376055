#pragma once
// A connection of the given protocol (a stream, or datagrams), made once per fuzz process, whose buffer a fuzz input
// fills before the protocol's parser runs; the notifications and messages it posts are dropped.
#include "core/events/vornx_message_router.h"
#include "online/net_manager.h"
#include "online/prot_svc.h"
#include "online/wocket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

template <typename Protocol>
VykOnline::Wocket* fuzzConnection(const char* name, int socketType = VykPlatform::Net::kStream) {
    static VykOnline::Wocket* connection = [name, socketType] {
        VykOnline::NetManager::gNetworkAvailable = true;
        auto* w = new VykOnline::Wocket(socketType, true);
        w->protocol = new Protocol(name);
        VykOnline::AddWocket(w);
        return w;
    }();
    return connection;
}

// Feeds the input in reads of the sizes its bytes choose, as a socket would deliver it.
inline void feed(VykOnline::Wocket* connection, const std::uint8_t* data, std::size_t size) {
    connection->bytesInBuffer = 0;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t room = static_cast<std::size_t>(VykOnline::Wocket::kBufferSize - connection->bytesInBuffer);
        const std::size_t piece = std::min<std::size_t>({size - at, room, std::size_t{1} + data[at] * 16u});
        if (piece == 0)
            break;
        std::memcpy(connection->buffer + connection->bytesInBuffer, data + at, piece);
        connection->bytesInBuffer += static_cast<int>(piece);
        connection->protocol->Parser(connection);
        at += piece;
    }
    VykPlatform::Net::AsyncSockets::instance().clearQueue();
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->flush();
}
