// Replay runs as they come from disk, read in memory: the packet run read into a buffer (known
// kinds built, unknown ones stepped over by their size), walked with cursors and written out
// again.
#include "content/game_file_store.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "../support/memory_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The store registers the packet kinds the game knows; it touches no file here.
    static const VykVORNX::GameFileStore store("Userdata");

    VykFuzz::MemoryFile run(std::string(reinterpret_cast<const char*>(data), size));
    if (!run.open(VykFile::File::kReadBinary)) return 0;
    VykReplay::ReplayBuffer buffer(size > 0 ? data[0] : 0);  // a small capacity now and then
    const int count = buffer.read(run);
    run.close();
    if (count < 0 || static_cast<std::size_t>(count) != buffer.getPackets().size()) __builtin_trap();

    for (std::uint16_t type : {VykReplay::ReplayCursor::anyType, store.timeOffsetPacketKind}) {
        VykReplay::ReplayCursor cursor(buffer, type, buffer.minTime, buffer.maxTime);
        while (cursor.next()) {
        }
        while (cursor.previous()) {
        }
        const std::uint32_t middle = buffer.minTime + (buffer.maxTime - buffer.minTime) / 2;
        cursor.seekExact(middle);
        cursor.seekBefore(middle);
        cursor.seekAfter(middle);
        cursor.seekNearest(middle);
    }

    VykFuzz::MemoryFile copy;
    if (copy.open(VykFile::File::kReadWriteBinary)) {
        buffer.write(copy);
        copy.close();
    }
    return 0;
}
