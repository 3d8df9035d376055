/*
 * Floats travel through the integer functions as their 32-bit pattern, so a single pair of shift
 * rules fixes the byte order whatever the host uses.
 */
#pragma once
// Little-endian 32-bit fields of the telemetry file, read and written byte by byte.

#include <bit>
#include <cstdint>
#include <vector>

namespace VykTelemetry::TmBytes {

inline void putI32(std::vector<unsigned char>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}
inline void putF32(std::vector<unsigned char>& out, float value) {
    putI32(out, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}
inline std::uint32_t getU32(const unsigned char* in) {
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
    // overflow a signed int.
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}
inline std::int32_t getI32(const unsigned char* in) { return static_cast<std::int32_t>(getU32(in)); }
inline float getF32(const unsigned char* in) { return std::bit_cast<float>(getU32(in)); }

} // namespace VykTelemetry::TmBytes
