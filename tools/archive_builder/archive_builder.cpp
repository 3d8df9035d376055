// Writes a ZIP archive of stored (uncompressed) members, the form the game's data archive reader
// serves: local headers with the sizes in them (no data descriptors), then the central directory
// and its end record, so that other ZIP tools read the archive too.
// Usage: archive_builder <archive> <folder> <member>...
// Each member is a path relative to the folder, stored under that name with '/' separators.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// CRC-32 of the ZIP format (reflected polynomial 0xEDB88320), one bit at a time: the archive is
// small, and this is built once per build.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

struct Member {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: archive_builder <archive> <folder> <member>...\n");
        return 1;
    }
    const std::string folder = argv[2];
    std::string archive;
    std::vector<Member> members;
    for (int i = 3; i < argc; ++i) {
        Member member;
        member.name = argv[i];
        std::ifstream in(folder + "/" + member.name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "archive_builder: cannot read %s/%s\n", folder.c_str(), member.name.c_str());
            return 1;
        }
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (member.name.size() > 255 || data.size() > 0x7FFFFFFFu) {
            std::fprintf(stderr, "archive_builder: %s is too long a name or too large\n", member.name.c_str());
            return 1;
        }
        member.crc = crc32(data);
        member.size = static_cast<std::uint32_t>(data.size());
        member.offset = static_cast<std::uint32_t>(archive.size());
        // Local header: signature, version 1.0, flags, method 0 (stored), time, date, CRC, sizes,
        // name length, extra length, name.
        put32(archive, 0x04034B50u);
        put16(archive, 10), put16(archive, 0), put16(archive, 0), put16(archive, 0), put16(archive, 0x21);
        put32(archive, member.crc), put32(archive, member.size), put32(archive, member.size);
        put16(archive, static_cast<unsigned>(member.name.size())), put16(archive, 0);
        archive += member.name;
        archive += data;
        members.push_back(member);
    }
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    for (const Member& member : members) {
        put32(archive, 0x02014B50u);
        put16(archive, 10), put16(archive, 10), put16(archive, 0), put16(archive, 0), put16(archive, 0);
        put16(archive, 0x21);
        put32(archive, member.crc), put32(archive, member.size), put32(archive, member.size);
        put16(archive, static_cast<unsigned>(member.name.size()));
        put16(archive, 0), put16(archive, 0), put16(archive, 0), put16(archive, 0);
        put32(archive, 0), put32(archive, member.offset);
        archive += member.name;
    }
    const std::uint32_t directorySize = static_cast<std::uint32_t>(archive.size()) - directoryOffset;
    put32(archive, 0x06054B50u);
    put16(archive, 0), put16(archive, 0);
    put16(archive, static_cast<unsigned>(members.size())), put16(archive, static_cast<unsigned>(members.size()));
    put32(archive, directorySize), put32(archive, directoryOffset);
    put16(archive, 0);

    const std::string temporary = std::string(argv[1]) + ".~tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "archive_builder: cannot write %s\n", argv[1]);
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
