// The chat protocol on any byte stream: version stage and chat lines, texts copied from the
// packets only.
#include "online_fuzz_support.h"

#include "online/arena_client_chat_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 1u << 17) return 0;
    VykOnline::Wocket* connection = fuzzConnection<VykOnline::ArenaClientChatProtocol>("chat");
    connection->iProtState = (data[0] & 1) ? 4 : 0;
    feed(connection, data + 1, size - 1);
    return 0;
}
