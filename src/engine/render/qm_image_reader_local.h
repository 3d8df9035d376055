#pragma once
// Helpers shared by the image readers. Not for use outside src/engine/render.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/render/qm_image_readers.h"

namespace QmImageRead {

// Reads exactly n bytes; false on a short read (the rest of the buffer is zeroed).
bool Bytes(QmBinaryStream& kStream, void* pBuffer, std::uint32_t uiBytes);
// Reads exactly n bytes into kOut, growing it only as bytes arrive, so a header that claims more
// than the file holds costs no more memory than the file; false on a short read.
bool ReadAll(QmBinaryStream& kStream, std::vector<std::uint8_t>& kOut, std::uint64_t uiBytes);
// Reads and drops n bytes; false on a short read.
bool Skip(QmBinaryStream& kStream, std::uint64_t uiBytes);

inline std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline std::uint16_t Be16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
inline std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// True for a side of 1 to MAX_IMAGE_SIDE pixels.
inline bool SideFits(std::uint64_t uiSide) { return uiSide >= 1 && uiSide <= QmImageFileReader::MAX_IMAGE_SIDE; }

// The offered pixel data when it matches (size, format, and the level count when uiLevels is not
// 0), else a new one (levels: 0 the full chain) with its pixels zeroed.
QmPixelData* MatchingOrNew(QmPixelData* pkReusable, std::uint32_t uiWidth, std::uint32_t uiHeight,
                           const QmPixelFormat& kFormat, std::uint32_t uiLevels, bool bCheckLevels);
// Deletes pixel data that nobody holds (a new one that turned out bad); offered data is kept.
void DropIfNew(QmPixelData* pkData, QmPixelData* pkReusable);

// The extension equals one of the names, any letter case.
bool ExtensionIs(const char* pcExtension, std::initializer_list<const char*> kNames);

}  // namespace QmImageRead
