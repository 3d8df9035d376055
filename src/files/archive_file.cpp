#include "files/archive_file.h"

#include <algorithm>

namespace VykFile {

ArchiveFile::ArchiveFile(const std::string& name, File* archiveFile, long dataOffset, long size)
    : File(name), _size(size), _archiveFile(archiveFile) {
    _position = dataOffset;  // the inherited position holds the member's data offset
}

bool ArchiveFile::open(int mode) {
    _mode = mode;
    return true;
}

long ArchiveFile::read(void* buffer, long count) {
    // Never past the member: the bytes behind it belong to the next header.
    const long left = _size - _memberPosition;
    count = std::min(count, left);
    if (count <= 0) {
        return 0;
    }
    const long target = _position + _memberPosition;
    if (_archiveFile->tell() != target && !_archiveFile->seek(target, 0)) {
        return 0;
    }
    const long got = _archiveFile->read(buffer, count);
    _memberPosition += got;
    return got;
}

long ArchiveFile::write(const void* /*buffer*/, long /*count*/) {
    return 0;
}

bool ArchiveFile::seek(long offset, const int& origin) {
    long base = 0;
    if (origin == 1) {
        base = _memberPosition;
    } else if (origin == 2) {
        base = _size;
    }
    long target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        return false;
    }
    _memberPosition = target;
    return true;
}

} // namespace VykFile
