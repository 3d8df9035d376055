#pragma once
// Colour packing shared by the Direct3D 8 renderer's files (not for use outside src/engine/render).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/qm_rgb.h"
#include "engine/scene/qm_rgba.h"

// A colour channel 0..1 as a byte, truncated. Out-of-range channels saturate: a channel above 1
// would otherwise spill into the next channel of the packed word.
inline std::uint32_t QmDX8ChannelByte(float fValue) {
    return static_cast<std::uint32_t>(std::clamp(fValue, 0.0f, 1.0f) * 255.0f);
}

// The same, rounded to the nearest integer (halves to even), for vertex colours.
inline std::uint32_t QmDX8ChannelByteRounded(float fValue) {
    return static_cast<std::uint32_t>(std::nearbyint(std::clamp(fValue, 0.0f, 1.0f) * 255.0f));
}

// Opaque 0xFFRRGGBB from a colour, truncated channels.
inline std::uint32_t QmDX8OpaqueWord(const QmRGB& k) {
    return 0xFF000000u | QmDX8ChannelByte(k.r) << 16 | QmDX8ChannelByte(k.g) << 8 | QmDX8ChannelByte(k.b);
}

// 0xAARRGGBB from a vertex colour, rounded channels.
inline std::uint32_t QmDX8VertexColorWord(const QmRGBA& k) {
    return QmDX8ChannelByteRounded(k.a) << 24 | QmDX8ChannelByteRounded(k.r) << 16 |
           QmDX8ChannelByteRounded(k.g) << 8 | QmDX8ChannelByteRounded(k.b);
}
