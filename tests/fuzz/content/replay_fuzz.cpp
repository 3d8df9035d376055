// Replay runs as they come from disk: the packet run read into a buffer (known kinds built,
// unknown ones stepped over by their size), walked with cursors and written out again.
#include "content/game_file_store.h"
#include "files/file.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("vyk_replay_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        return root;
    }();
    // The store registers the packet kinds the game knows.
    static const VykVORNX::GameFileStore store((folder / "Userdata").string());
    const std::string runPath = (folder / "run.rpl").string();
    // New files rather than truncated ones: the file system flushes a truncated file on close.
    std::error_code ignored;
    std::filesystem::remove(runPath, ignored);
    std::filesystem::remove(folder / "copy.rpl", ignored);
    std::FILE* stream = std::fopen(runPath.c_str(), "wb");
    if (stream == nullptr) return 0;
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);

    VykFile::File run(runPath);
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

    VykFile::File copy((folder / "copy.rpl").string());
    if (copy.open(VykFile::File::kReadWriteBinary)) {
        buffer.write(copy);
        copy.close();
    }
    return 0;
}
