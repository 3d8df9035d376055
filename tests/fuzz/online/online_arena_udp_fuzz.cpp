// The arena's UDP datagrams on any bytes, in every protocol state: the framing, and in the
// arena the clock kept from each datagram's stamps, never read past a datagram or stall.
#include "online_fuzz_support.h"

#include "online/arena_client_vorn_udp_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 1u << 17) return 0;
    VykOnline::Wocket* connection =
        fuzzConnection<VykOnline::ArenaClientVORNUDPProtocol>("arena udp", VykPlatform::Net::kDatagram);
    static const std::int32_t kStates[] = {0, 2, 4, 8, 16, 1638};
    connection->iProtState = kStates[data[0] % 6];
    VykOnline::NetManager::gArenaCipherMode = (data[0] & 0x80) ? 4 : 0;
    feed(connection, data + 1, size - 1);
    if (connection->bytesInBuffer < 0 || connection->bytesInBuffer > VykOnline::Wocket::kBufferSize) __builtin_trap();
    return 0;
}
