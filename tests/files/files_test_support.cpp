/*
 * Gives tests a scratch directory, whole-file byte access and hand-built ZIP bytes. TempFolder
 * changes the current directory of the whole process, so relative names given to writeBytes and
 * readBytes land in it while it lives. buildZip assembles its archive in memory through put16 and
 * put32.
 */
#include "files/files_test_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace VykFilesTest {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // A writable array is needed because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vyk_files_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    _folder = pattern;
    // Must be read before the change below, or the destructor would return to the folder it is
    // about to delete.
    _previous = fs::current_path();
    fs::current_path(_folder);
}

TempFolder::~TempFolder() {
    // The error_code overloads report failures without throwing, which matters in a destructor.
    std::error_code ignored;
    fs::current_path(_previous, ignored);
    fs::remove_all(_folder, ignored);
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // A bare file name has an empty parent, for which there is no directory to create.
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    std::ofstream stream(path, std::ios::binary);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

namespace {

// Low byte first, as ZIP stores its numbers: 10 becomes the bytes 0A 00.
void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

std::string buildZip(const std::vector<ZipMember>& members) {
    std::string zip;
    for (const ZipMember& member : members) {
        put32(zip, 0x04034B50);
        put16(zip, 10);              // version needed
        put16(zip, 0);               // flags
        put16(zip, member.method);
        put16(zip, 0);               // time
        put16(zip, 0);               // date
        put32(zip, 0);               // CRC-32, not checked by the reader
        // Compressed and uncompressed size both take the length of data, which fits a stored
        // member.
        put32(zip, static_cast<std::uint32_t>(member.data.size()));
        put32(zip, static_cast<std::uint32_t>(member.data.size()));
        put16(zip, static_cast<std::uint32_t>(member.name.size()));
        put16(zip, static_cast<std::uint32_t>(member.extra.size()));
        zip += member.name;
        zip += member.extra;
        zip += member.data;
    }
    put32(zip, 0x02014B50);  // central directory: the scan stops here
    return zip;
}

} // namespace VykFilesTest
