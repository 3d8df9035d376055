#pragma once
// The class library's archive form, byte for byte: little-endian numbers, counted strings and
// element counts, with the object schema a loading document reads its layout by.
//
// [x] loading from bytes in memory: every length and count is checked against the bytes left
//     before anything is allocated, so a corrupt file can ask for no more than it holds
// [x] loading from an open file of known size through a small window, with the same checks:
//     a document's samples go from the file straight into their arrays, never through a copy
//     of the whole file
// [x] storing to an open file through a 4096-byte buffer, or into memory (bytes())
// [x] strings: a length byte below 255; 0xFF and a 16-bit length; 0xFF 0xFFFF and a 32-bit
//     length; the 16-bit character form (0xFF 0xFFFE) when loading
// [x] counts: a 16-bit count below 0xFFFF, else 0xFFFF and a 32-bit count
// [x] the object schema (set by the caller before a document loads)
// [ ] class records, object references and maps: no file of the chart suite uses them
//
// Short input and failed writes throw CArchiveIoError.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

class CArchiveIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CMfcArchive {
public:
    static constexpr std::size_t kBufferBytes = 4096;
    static constexpr std::size_t kReadWindowBytes = 65536;

    // Loading from bytes in memory.
    explicit CMfcArchive(std::vector<unsigned char> bytes);
    // Loading from an open file (not owned, not closed here) from its current position, which
    // has fileBytes bytes left: read through a window, a few kilobytes at a time.
    CMfcArchive(std::FILE* file, std::uint64_t fileBytes);
    // Storing to an open file (not owned, not closed here).
    explicit CMfcArchive(std::FILE* file);
    // Storing into memory; bytes() gives what was written.
    CMfcArchive();
    CMfcArchive(const CMfcArchive&) = delete;
    CMfcArchive& operator=(const CMfcArchive&) = delete;

    bool IsStoring() const { return _storing; }
    bool IsLoading() const { return !_storing; }
    int GetObjectSchema() const { return _schema; }
    void SetObjectSchema(int schema) { _schema = schema; }

    // Loading.
    std::uint32_t readU32();
    std::int32_t readI32() { return static_cast<std::int32_t>(readU32()); }
    std::uint16_t readU16();
    std::uint8_t readU8();
    double readF64();
    float readF32();
    std::string readString();
    std::uint32_t readCount();
    // n 32-bit floats, little-endian in the archive.
    void readF32s(float* out, std::size_t n);
    std::uint64_t bytesLeft() const { return _bytes.size() - _position + _fileLeft; }
    // Back to the first byte the archive was made over.
    void rewind();
    // Every byte not yet read; the archive is at its end afterwards.
    std::vector<unsigned char> readRemaining();
    // n values of `size` bytes each must still be there.
    void require(std::uint64_t n, std::uint64_t size) const;

    // Storing.
    void writeU32(std::uint32_t value);
    void writeI32(std::int32_t value) { writeU32(static_cast<std::uint32_t>(value)); }
    void writeU16(std::uint16_t value);
    void writeU8(std::uint8_t value);
    void writeF64(double value);
    void writeF32(float value);
    void writeString(const std::string& text);
    void writeCount(std::uint64_t count);
    void writeBytes(const void* data, std::size_t size);
    // n 32-bit floats, little-endian in the archive.
    void writeF32s(const float* values, std::size_t n);
    // Empties the buffer into the file.
    void flush();
    // Storing into memory: everything written so far.
    const std::vector<unsigned char>& bytes() const { return _bytes; }

private:
    const unsigned char* take(std::size_t size);
    // Loading from a file: reads until the window holds at least size unread bytes.
    void fill(std::size_t size);
    std::uint32_t readStringLength();

    std::vector<unsigned char> _bytes;  // loading: the input (from a file: its window);
                                        // storing to memory: the output
    std::size_t _position = 0;
    std::FILE* _file = nullptr;         // storing to a file, or loading from one
    long _fileStart = 0;                // loading from a file: where the archive starts
    std::uint64_t _fileBytes = 0;       // loading from a file: its bytes from the start
    std::uint64_t _fileLeft = 0;        // loading from a file: bytes not yet in the window
    bool _storing = false;
    int _schema = -1;                   // the object schema, -1 until set
    std::vector<unsigned char> _buffer; // storing to a file
};
