// Feeds arbitrary bytes to the data archive as a ZIP file, then reads and seeks every member.
#include "files/archive.h"
#include "files/archive_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::string& archivePath() {
    static const std::string path = "/tmp/vyk_zip_fuzz_" + std::to_string(::getpid()) + ".zip";
    return path;
}

void readArchive() {
    VykFile::Archive archive(archivePath());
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* stream = std::fopen(archivePath().c_str(), "wb");
    if (stream == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);

    readArchive();
    std::remove(archivePath().c_str());
    return 0;
}
