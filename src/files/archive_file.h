#pragma once
// A member of the data archive, read through the archive's one shared stream.
//
// Built by Archive::openMember; used like a File opened for reading. Reads are clipped to the
// member and seeks may not go before its start. The archive's file is shared by every member
// object and must outlive them: release members before the file subsystem is destroyed.

#include "files/file.h"

namespace VykFile {

class ArchiveFile : public File {
public:
    ArchiveFile(const std::string& name, File* archiveFile, long dataOffset, long size);

    bool isOpen() const override { return true; }
    bool isReadable() const override { return true; }
    bool isAppending() const override { return false; }
    bool exists() const override { return true; }
    long getSize() const override { return _size; }
    bool open(int mode) override;
    void close() override {}
    // Reads at most the bytes left in the member.
    long read(void* buffer, long count) override;
    // Members cannot be written: always 0.
    long write(const void* buffer, long count) override;
    // False, leaving the position, when the result would lie before the member's start.
    bool seek(long offset, const int& origin) override;
    long tell() const override { return _memberPosition; }

    long getDataOffset() const { return _position; }

private:
    long _memberPosition = 0;  // read position inside the member
    long _size = 0;            // bytes
    File* _archiveFile;        // shared with the archive, not owned
};

} // namespace VykFile
