#include "files/archive.h"

#include "files/archive_file.h"
#include "files/file.h"

#include <cstdint>

namespace VykFile {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr long kLocalHeaderSize = 30;  // bytes before the name
constexpr std::uint16_t kStored = 0;   // compression method of a stored member
constexpr std::uint16_t kSizesInDescriptor = 0x0008;  // general-purpose flag: sizes follow the data

std::uint16_t word(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t dword(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Lower case over A..Z only, '/' read as '\'; the name ends at a NUL as in a C buffer.
std::string memberKey(const std::string& raw) {
    std::string name = raw.substr(0, raw.find('\0'));
    for (char& c : name) {
        if (c == '/') {
            c = '\\';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

std::string lowerCased(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

} // namespace

Archive::Archive(const std::string& path) : Archive(std::make_unique<File>(path)) {}

Archive::Archive(std::unique_ptr<File> file) : _archiveFile(std::move(file)) {
    if (!_archiveFile->open(File::kReadBinary)) {
        noteError("Archive " + _archiveFile->getName() + " cannot be opened");
        return;
    }
    scan();
    _archiveFile->seek(0, 0);
}

Archive::~Archive() = default;

void Archive::noteError(const std::string& message) {
    if (_error.empty()) {
        _error = message;
    }
}

// One forward pass over the local headers. Every size is checked against the file before it
// is used, so a damaged archive ends the scan with a note instead of reading past its end.
void Archive::scan() {
    const long fileSize = _archiveFile->getSize();
    long headerOffset = 0;
    for (;;) {
        unsigned char header[kLocalHeaderSize];
        const long got = _archiveFile->read(header, kLocalHeaderSize);
        if (got < 4 || dword(header) != kLocalHeaderSignature) {
            if (got > 0 && got < 4) {
                noteError("Archive truncated at offset " + std::to_string(headerOffset));
            }
            return;  // the central directory, or the end of the file
        }
        if (got < kLocalHeaderSize) {
            noteError("Archive truncated in the local header at offset " + std::to_string(headerOffset));
            return;
        }
        const std::uint16_t flags = word(header + 6);
        const std::uint16_t method = word(header + 8);
        const long compressedSize = static_cast<long>(dword(header + 18));
        const long uncompressedSize = static_cast<long>(dword(header + 22));
        const long nameLength = word(header + 26);
        const long extraLength = word(header + 28);
        const long dataOffset = headerOffset + kLocalHeaderSize + nameLength + extraLength;
        const long nextOffset = dataOffset + compressedSize;
        if (nextOffset > fileSize) {
            noteError("Archive truncated: the member at offset " + std::to_string(headerOffset) +
                      " runs past the end of the file");
            return;
        }
        std::string rawName(static_cast<std::size_t>(nameLength), '\0');
        if (_archiveFile->read(rawName.data(), nameLength) != nameLength) {
            noteError("Archive truncated in a member name at offset " + std::to_string(headerOffset));
            return;
        }
        if ((flags & kSizesInDescriptor) != 0) {
            // The local header holds no sizes, so neither this member's data nor the next
            // header can be found by the forward scan: stop here, as for a truncated archive.
            noteError("Archive member " + memberKey(rawName) +
                      " keeps its sizes in a data descriptor; it and the members after it are not read");
            return;
        }
        if (nameLength > kMaxNameLength) {
            noteError("Archive member name of " + std::to_string(nameLength) + " bytes at offset " +
                      std::to_string(headerOffset) + " is longer than 255 bytes; member skipped");
        } else if (method != kStored) {
            noteError("Archive member " + memberKey(rawName) +
                      " is compressed; only stored members are read");
        } else {
            const std::string name = memberKey(rawName);
            // A stored member's data are its compressed bytes; never hand out more than those.
            const long size = uncompressedSize < compressedSize ? uncompressedSize : compressedSize;
            _directory.emplace(name, Entry{dataOffset, size});
            _memberList.push_back(name);
        }
        if (!_archiveFile->seek(nextOffset, 0)) {
            noteError("Archive cannot be read past offset " + std::to_string(nextOffset));
            return;
        }
        headerOffset = nextOffset;
    }
}

bool Archive::contains(const std::string& name) const {
    auto found = _directory.find(lowerCased(name));
    return found != _directory.end() && found->second.dataOffset != -1;
}

ArchiveFile* Archive::openMember(const std::string& name) const {
    const std::string key = lowerCased(name);
    auto found = _directory.find(key);
    if (found == _directory.end() || found->second.dataOffset == -1) {
        return nullptr;
    }
    return new ArchiveFile(key, _archiveFile.get(), found->second.dataOffset, found->second.size);
}

std::string Archive::memberName(int index) const {
    if (index < 0 || index >= memberCount()) {
        return "";
    }
    return _memberList[static_cast<std::size_t>(index)];
}

void Archive::removeMember(const std::string& name) {
    _directory.erase(lowerCased(name));
}

} // namespace VykFile
