/*
 * Keeps a file's whole content in one string and moves a single position through it, so reader
 * code can run against bytes in memory. Opening chooses the mode and the starting position, and
 * reading, writing and seeking do nothing until then. The buffer outlives a close, so written
 * bytes can be reopened and read back.
 */
#pragma once
// A File over bytes in memory, for fuzz targets that hand a reader a File: the same operations
// on a buffer, so a run makes no system call per input.

#include "files/file.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace VykFuzz {

class MemoryFile : public VykFile::File {
public:
    explicit MemoryFile(std::string bytes = std::string()) : _bytes(std::move(bytes)) {}

    const std::string& bytes() const { return _bytes; }

    bool isOpen() const override { return _open; }
    bool exists() const override { return true; }
    long getSize() const override { return static_cast<long>(_bytes.size()); }
    bool open(int mode) override {
        if (mode < kReadBinary || mode > kAppendText) return false;
        _mode = mode;
        if (mode == kReadWriteBinary || mode == kReadWriteText) _bytes.clear();
        // Append modes start at the end, the others at 0: with 10 bytes held, an append opens at
        // 10.
        _position = mode == kAppendBinary || mode == kAppendText ? static_cast<long>(_bytes.size()) : 0;
        _open = true;
        return true;
    }
    void close() override {
        _open = false;
        _position = -1;
    }
    long read(void* buffer, long count) override {
        if (!_open || count <= 0 || _position < 0) return 0;
        // A seek may leave the position past the end; clamping at 0 makes such a read return 0
        // bytes.
        const long available = std::max(0L, static_cast<long>(_bytes.size()) - _position);
        const long n = std::min(count, available);
        if (n > 0) std::memcpy(buffer, _bytes.data() + _position, static_cast<std::size_t>(n));
        _position += n;
        return n;
    }
    long write(const void* buffer, long count) override {
        if (!_open || count <= 0 || isReadable()) return 0;
        const std::size_t end = static_cast<std::size_t>(_position) + static_cast<std::size_t>(count);
        // Writing past the end grows the buffer, and any gap left by a seek fills with zero bytes.
        if (_bytes.size() < end) _bytes.resize(end);
        std::memcpy(_bytes.data() + _position, buffer, static_cast<std::size_t>(count));
        _position += count;
        return count;
    }
    bool seek(long offset, const int& origin) override {
        if (!_open) return false;
        const long base = origin == 1 ? _position : origin == 2 ? static_cast<long>(_bytes.size()) : 0;
        // Refuses a target before the start and leaves the position alone: from 3, an offset of -4
        // fails and -3 lands on 0.
        if (offset < 0 && base < -offset) return false;
        _position = base + offset;
        return true;
    }

private:
    std::string _bytes;
    bool _open = false;
};

} // namespace VykFuzz
