// The hub's lines in every dialogue state: lobby updates, lane status lines, enciphered
// reservation answers (whose hosts must be refused without a connection).
#include "online_fuzz_support.h"

#include "online/arena_client_hub_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 1u << 17) return 0;
    VykOnline::Wocket* connection = fuzzConnection<VykOnline::ArenaClientHubProtocol>("hub");
    static const std::int32_t kStates[] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 1638, 4096};
    connection->iProtState = kStates[data[0] % 12];
    VykOnline::NetManager::gReservedSessionId = "7";
    // No reservation may reach a connection attempt outside the loopback sandbox of the fuzzer.
    VykOnline::NetManager::gNetworkAvailable = false;
    feed(connection, data + 1, size - 1);
    return 0;
}
