/*
 * Moves replay fields between memory and file one value at a time, low byte first, so the format
 * depends on neither the host's byte order nor struct padding. The typed functions convert to or
 * from plain bits and leave the transfer to putBytes and takeBytes. Readers assign the caller's
 * variable only once the whole value has arrived and passed its checks, so a failed field keeps
 * its old value.
 */
#include "files/replay_packet.h"

#include "files/file.h"

#include <cmath>
#include <cstring>

namespace VykReplay {

namespace {

template <int N>
bool putBytes(VykFile::File& file, std::uint64_t bits) {
    std::uint8_t bytes[N];
    // Shifting picks the bytes by value: 0x12345678 with N = 4 is stored as 78 56 34 12.
    for (int i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return file.write(bytes, N) == N;
}

template <int N>
bool takeBytes(VykFile::File& file, std::uint64_t& bits) {
    std::uint8_t bytes[N];
    if (file.read(bytes, N) != N) return false;
    bits = 0;
    // Widened before the shift, because a byte promotes only to int, which cannot hold shifts of
    // up to 56 bits.
    for (int i = 0; i < N; ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return true;
}

} // namespace

bool writeU32(VykFile::File& file, std::uint32_t value) { return putBytes<4>(file, value); }
bool writeU16(VykFile::File& file, std::uint16_t value) { return putBytes<2>(file, value); }
bool writeU8(VykFile::File& file, std::uint8_t value) { return putBytes<1>(file, value); }
bool writeI32(VykFile::File& file, std::int32_t value) { return putBytes<4>(file, static_cast<std::uint32_t>(value)); }

bool writeF32(VykFile::File& file, float value) {
    std::uint32_t bits = 0;
    // Copies the bit pattern; a cast would convert the number, and reading it through an integer
    // pointer would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return putBytes<4>(file, bits);
}

bool writeF64(VykFile::File& file, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return putBytes<8>(file, bits);
}

bool readU32(VykFile::File& file, std::uint32_t& value) {
    std::uint64_t bits = 0;
    if (!takeBytes<4>(file, bits)) return false;
    value = static_cast<std::uint32_t>(bits);
    return true;
}

bool readU16(VykFile::File& file, std::uint16_t& value) {
    std::uint64_t bits = 0;
    if (!takeBytes<2>(file, bits)) return false;
    value = static_cast<std::uint16_t>(bits);
    return true;
}

bool readU8(VykFile::File& file, std::uint8_t& value) {
    std::uint64_t bits = 0;
    if (!takeBytes<1>(file, bits)) return false;
    value = static_cast<std::uint8_t>(bits);
    return true;
}

bool readI32(VykFile::File& file, std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!readU32(file, bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool readF32(VykFile::File& file, float& value) {
    std::uint32_t bits = 0;
    if (!readU32(file, bits)) return false;
    float read = 0.0f;
    std::memcpy(&read, &bits, sizeof read);
    // Checked before the assignment, so a refused NaN or infinity never reaches the caller's
    // variable.
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

bool readF64(VykFile::File& file, double& value) {
    std::uint64_t bits = 0;
    if (!takeBytes<8>(file, bits)) return false;
    double read = 0.0;
    std::memcpy(&read, &bits, sizeof read);
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

bool ReplayPacket::write(VykFile::File& file) {
    // The && chain fixes the field order on file (4 + 2 + 4 + 4 = 14 bytes) and stops at the first
    // failure, which can leave part of a header written.
    return writeU32(file, time) && writeU16(file, type) && writeI32(file, source) && writeI32(file, size);
}

// Must take the fields in write()'s order. A failure part way leaves the earlier fields already
// replaced, so a packet whose read failed is not to be used.
bool ReplayPacket::read(VykFile::File& file) {
    return readU32(file, time) && readU16(file, type) && readI32(file, source) && readI32(file, size);
}

} // namespace VykReplay
