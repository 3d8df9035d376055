// Feeds arbitrary bytes, in memory, to the data archive as a ZIP file, then reads and seeks every
// member.
#include "files/archive.h"
#include "files/archive_file.h"
#include "../support/memory_file.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VykFile::Archive archive(std::make_unique<VykFuzz::MemoryFile>(std::string(reinterpret_cast<const char*>(data), size)));
    char buffer[512];
    for (int i = 0; i < archive.memberCount(); ++i) {
        VykFile::ArchiveFile* member = archive.openMember(archive.memberName(i));
        if (member == nullptr) {
            continue;
        }
        while (member->read(buffer, sizeof buffer) > 0) {
        }
        member->seek(-3, 2);
        member->read(buffer, 7);
        member->seek(-100, 1);
        member->read(buffer, 1);
        member->release();
    }
    archive.memberName(-1);
    archive.memberName(archive.memberCount());
    return 0;
}
