// A replay recording's packet run as the replay viewer reads it from a file: time-offset and
// positional packets (the car's and a remote car's) and unknown kinds, read into a buffer, then
// every positional packet found again by the cursor around its time and blended with the next.
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_positional.h"
#include "../support/memory_file.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        VykVORNX::ReplayPacketPositional::registerTypes();
        return true;
    }();
    (void)registered;
    VykFuzz::MemoryFile file(std::string(reinterpret_cast<const char*>(data), size));
    if (!file.open(VykFile::File::kReadBinary))
        return 0;
    VykReplay::ReplayBuffer buffer(108000);
    buffer.read(file);
    const std::uint16_t type = VykReplay::ReplayBuffer::typeIdOf(VykVORNX::ReplayPacketPositional::kTypeName);
    VykReplay::ReplayCursor cursor(buffer, type, 0, VykReplay::ReplayCursor::kDefaultWindowEnd);
    VykVORNX::ReplayPacketPositional blended;
    for (const auto& [time, packet] : buffer.getPackets()) {
        if (cursor.seekNearest(time) == 0)
            continue;
        const auto* a = dynamic_cast<const VykVORNX::ReplayPacketPositional*>(cursor.current);
        if (a == nullptr || !cursor.next())
            continue;
        const auto* b = dynamic_cast<const VykVORNX::ReplayPacketPositional*>(cursor.current);
        if (b == nullptr)
            continue;
        VykVORNX::ReplayPacketPositional::interpolate(*a, *b, 0.5f, blended);
        // Every value read is finite, so every blend is too.
        for (float v : blended.position)
            if (!std::isfinite(v))
                __builtin_trap();
    }
    return 0;
}
