#pragma once
// Pixel-level routines behind QmDevImageConverter: the per-format-pair level converters, the
// DXT1/3/5 decompressor, the box filter that builds mip-map chains and the derivation of bump
// maps from height images. They work on whole levels and never allocate per pixel.
//
// Pixel data answered by these routines is new (count 0) unless it is the reusable one offered;
// every failure is a null or false result.

#include <cstdint>

#include "engine/render/qm_pixel_data.h"

namespace QmPixelConversion {

// Converts one level (uiLevel) or all levels (uiLevel == ALL_LEVELS) of the source into the
// destination. The level-0 sizes must be equal; for all levels the destination must not have
// more levels than the source, for one level both must have it. Equal formats copy the bytes
// and the palette; other pairs use the routine that the pair's table row names, and pairs
// without one fail. The destination's level layout must match the source's level sizes.
constexpr std::uint32_t ALL_LEVELS = 0xFFFFFFFFu;
bool ConvertLevels(QmPixelData& kDest, const QmPixelData& kSource, std::uint32_t uiLevel);

// True when ConvertLevels has a routine for the pair (or the formats are equal).
bool HasRoutine(const QmPixelFormat& kSource, const QmPixelFormat& kDest);

// A new COLOR_ALPHA_32 image of a DXT1, DXT3 or DXT5 source, every level; null for other kinds.
QmPixelData* DecodeDxt(const QmPixelData& kSource);

// The full mip-map chain of a INDEXED_8/COLOR_24 (into COLOR_24) or INDEXED_ALPHA_8/
// COLOR_ALPHA_32 (into COLOR_ALPHA_32) source; the reusable one is filled when it is in that
// format with at least 2 levels. Null for other sources or a failed level-0 conversion.
QmPixelData* BuildMipChain(QmPixelData& kSource, QmPixelData* pkReusable);

// A BUMP_LUMA_32 (from COLOR_ALPHA_32, alpha as luminance) or BUMP_16 (from COLOR_24) image of
// the height differences of the red channel; null for other sources.
QmPixelData* DeriveBumpMap(const QmPixelData& kSource);

// The 4-bit alpha expansion of DXT3: entry v holds the 8-bit alphas of its low and high nibble.
struct NibbleAlpha {
    std::uint8_t m_aucLow[256];
    std::uint8_t m_aucHigh[256];
};
const NibbleAlpha& NibbleAlphaTable();

}  // namespace QmPixelConversion
