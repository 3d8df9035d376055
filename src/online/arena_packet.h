#pragma once
// The arena packet header, shared by the arena TCP, arena UDP and chat connections (all fields
// little-endian; the length counts the whole packet):
//
//   0  u16 length        2  u16 marker 0xBEEF      4  u8 kind   5  u8 class   6  u16 type
//   8  i64 time stamp (the sender's NetTime(1000))  16  i32 the sender's clock offset, negated
//   20 ... kind- and type-specific fields (game packets: i16 slot, -1 from the client)

#include <cstdint>
#include <cstring>
#include <string>

namespace VykOnline::ArenaPacket {

constexpr std::uint16_t kMarker = 0xBEEF;
constexpr int kHeaderSize = 20;

// Kinds.
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kSync = 2;
constexpr std::uint8_t kGame = 3;
constexpr std::uint8_t kHost = 4;
constexpr std::uint8_t kWatchdog = 5;

constexpr int kVersionSize = 124;
constexpr int kSyncSize = 28;

inline std::uint16_t getU16(const std::uint8_t* p, int at) {
    return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}
inline std::int16_t getI16(const std::uint8_t* p, int at) { return static_cast<std::int16_t>(getU16(p, at)); }
inline std::uint32_t getU32(const std::uint8_t* p, int at) {
    return static_cast<std::uint32_t>(p[at]) | (static_cast<std::uint32_t>(p[at + 1]) << 8) |
           (static_cast<std::uint32_t>(p[at + 2]) << 16) | (static_cast<std::uint32_t>(p[at + 3]) << 24);
}
inline std::int32_t getI32(const std::uint8_t* p, int at) { return static_cast<std::int32_t>(getU32(p, at)); }
inline std::int64_t getI64(const std::uint8_t* p, int at) {
    return static_cast<std::int64_t>(getU32(p, at) | (static_cast<std::uint64_t>(getU32(p, at + 4)) << 32));
}
inline float getF32(const std::uint8_t* p, int at) {
    const std::uint32_t bits = getU32(p, at);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline void putU16(std::uint8_t* p, int at, std::uint32_t v) {
    p[at] = static_cast<std::uint8_t>(v);
    p[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putU32(std::uint8_t* p, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putI64(std::uint8_t* p, int at, std::int64_t v) {
    const auto bits = static_cast<std::uint64_t>(v);
    putU32(p, at, static_cast<std::uint32_t>(bits));
    putU32(p, at + 4, static_cast<std::uint32_t>(bits >> 32));
}
inline void putF32(std::uint8_t* p, int at, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putU32(p, at, bits);
}

// Writes length, marker, kind, class, type, NetTime(1000) and the negated clock offset.
void writeHeader(std::uint8_t* packet, int length, std::uint8_t kind, std::uint8_t packetClass, std::uint16_t type);

// The text at `at` up to the packet's end or a zero byte, at most `limit` characters; never
// reads past `length`.
std::string textAt(const std::uint8_t* packet, int length, int at, std::size_t limit);

} // namespace VykOnline::ArenaPacket
