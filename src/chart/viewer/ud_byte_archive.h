#pragma once
// A byte archive in the class library's form: little-endian numbers, counted strings and
// element counts. A loading archive holds the whole input in memory, so every length and
// count is checked against the bytes left before anything is allocated; a storing archive
// writes through a 4096-byte buffer to a file. Short input and failed writes throw
// UDataArchiveIoError.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

class UDataArchiveIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UDataByteArchive {
public:
    static constexpr std::size_t kBufferBytes = 4096;

    // Loading from bytes in memory.
    explicit UDataByteArchive(std::vector<unsigned char> bytes);
    // Storing to an open file (not owned, not closed here).
    explicit UDataByteArchive(std::FILE* file);
    UDataByteArchive(const UDataByteArchive&) = delete;
    UDataByteArchive& operator=(const UDataByteArchive&) = delete;

    bool IsStoring() const { return _file != nullptr; }
    bool IsLoading() const { return _file == nullptr; }

    // Loading.
    std::uint32_t readU32();
    std::int32_t readI32() { return static_cast<std::int32_t>(readU32()); }
    std::uint16_t readU16();
    std::uint8_t readU8();
    double readF64();
    float readF32();
    std::string readString();
    std::uint32_t readCount();
    std::size_t bytesLeft() const { return _bytes.size() - _position; }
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
    // Empties the buffer into the file.
    void flush();

private:
    const unsigned char* take(std::size_t size);
    std::uint32_t readStringLength();

    std::vector<unsigned char> _bytes;  // loading: the whole input
    std::size_t _position = 0;
    std::FILE* _file = nullptr;         // storing
    std::vector<unsigned char> _buffer; // storing
};
