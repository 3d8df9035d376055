/*
 * Reads DXT1, DXT3 and DXT5 files and copies their blocks into the image still compressed.
 * ReadInfo checks the header and settles the level count; ReadPixels calls it first, so the stream
 * must stand at the start of the file. It then adds up the block bytes of the levels, reads them
 * in one piece and deals them out level by level. Cube maps, images with a depth and other pixel
 * formats are refused.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/qm_image_reader_local.h"

namespace {
constexpr std::uint32_t DDS_HEADER_BYTES = 128;
constexpr std::uint32_t DDS_REQUIRED_FLAGS = 0x81007;  // caps, height, width, pixel format, linear size
constexpr std::uint32_t DDS_FLAG_DEPTH = 0x20;
constexpr std::uint32_t DDS_PF_FOURCC = 0x4;
constexpr std::uint32_t DDS_CAPS_COMPLEX = 0x8;
constexpr std::uint32_t DDS_CAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDS_CAPS_REFUSED = 0x2 | 0x100;
constexpr std::uint32_t DDS_CAPS2_CUBEMAP = 0x200;
}  // namespace

bool QmDdsFileReader::AcceptsExtension(const char* pcExtension) const {
    return QmImageRead::ExtensionIs(pcExtension, {".dds"});
}

bool QmDdsFileReader::ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight,
                               QmPixelFormat& kFormat, bool& bMipmapped) {
    std::uint8_t auc[DDS_HEADER_BYTES];
    if (!QmImageRead::Bytes(kStream, auc, DDS_HEADER_BYTES)) return false;
    if (auc[0] != 'D' || auc[1] != 'D' || auc[2] != 'S' || auc[3] != ' ') return false;
    const std::uint32_t uiFlags = QmImageRead::Le32(auc + 8);
    // All the required bits must be set: flags of 0x1007 lack 0x80000 and are refused.
    if ((uiFlags & DDS_REQUIRED_FLAGS) != DDS_REQUIRED_FLAGS) return false;
    m_uiHeight = QmImageRead::Le32(auc + 12);
    m_uiWidth = QmImageRead::Le32(auc + 16);
    // A depth flag with a depth of 0 still passes as a flat image.
    if ((uiFlags & DDS_FLAG_DEPTH) && QmImageRead::Le32(auc + 24) != 0) return false;
    const std::uint32_t uiMipCount = QmImageRead::Le32(auc + 28);
    if ((QmImageRead::Le32(auc + 80) & DDS_PF_FOURCC) == 0) return false;
    const std::uint8_t* pucCode = auc + 84;
    if (pucCode[0] != 'D' || pucCode[1] != 'X' || pucCode[2] != 'T') return false;
    switch (pucCode[3]) {
        case '1': m_kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT1); break;
        case '3': m_kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT3); break;
        case '5': m_kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT5); break;
        default: return false;
    }
    const std::uint32_t uiCaps1 = QmImageRead::Le32(auc + 108), uiCaps2 = QmImageRead::Le32(auc + 112);
    if ((uiCaps1 & DDS_CAPS_REFUSED) || (uiCaps2 & DDS_CAPS2_CUBEMAP)) return false;
    if (!QmImageRead::SideFits(m_uiWidth) || !QmImageRead::SideFits(m_uiHeight)) return false;
    // Both caps bits are needed for a chain; without them the count in the header is ignored and
    // one level is read.
    const bool bChain = (uiCaps1 & DDS_CAPS_COMPLEX) && (uiCaps1 & DDS_CAPS_MIPMAP) && uiMipCount != 1;
    const std::uint32_t uiFull = QmPixelData::FullChainLevels(m_uiWidth, m_uiHeight);
    // A count of 0 in a file marked as a chain stands for the full chain.
    m_uiLevels = bChain ? (uiMipCount ? uiMipCount : uiFull) : 1;
    // More levels than the image has would describe sizes below one pixel.
    if (m_uiLevels > 1 && m_uiLevels > uiFull) return false;
    uiWidth = m_uiWidth;
    uiHeight = m_uiHeight;
    kFormat = m_kFormat;
    bMipmapped = m_uiLevels > 1;
    return true;
}

QmPixelData* QmDdsFileReader::ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) {
    std::uint32_t uiWidth = 0, uiHeight = 0;
    QmPixelFormat kFormat;
    bool bMipmapped = false;
    if (!ReadInfo(kStream, uiWidth, uiHeight, kFormat, bMipmapped)) return nullptr;
    // Every level in 4x4 blocks of 8 (DXT1) or 16 bytes. A file too short to hold them all is
    // refused rather than zero-filled up to the size its header claims: the blocks are read
    // before the image is made, so a short file costs no more than its own size.
    const std::uint64_t uiBlockBytes = m_kFormat == QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT1) ? 8 : 16;
    std::uint64_t uiTotal = 0;
    for (std::uint32_t i = 0; i < m_uiLevels; ++i) {
        // The shorter side reaches 0 before the longer one does, so it is held at 1: 8x2 at level
        // 2 is 2x1, not 2x0.
        const std::uint64_t uiW = std::max<std::uint64_t>(1, uiWidth >> i);
        const std::uint64_t uiH = std::max<std::uint64_t>(1, uiHeight >> i);
        // Partial blocks count as whole ones. A DXT1 image of 8x8 with four levels takes 32 + 8 +
        // 8 + 8 = 56 bytes.
        uiTotal += ((uiW + 3) / 4) * ((uiH + 3) / 4) * uiBlockBytes;
    }
    std::vector<std::uint8_t> kBlocks;
    if (!QmImageRead::ReadAll(kStream, kBlocks, uiTotal)) return nullptr;
    QmPixelData* pkData = QmImageRead::MatchingOrNew(pkReusable, uiWidth, uiHeight, kFormat, m_uiLevels, true);
    // The file packs its levels back to back, while the image has its own offset for each, so
    // levels are copied one at a time.
    std::size_t uiAt = 0;
    for (std::uint32_t i = 0; i < pkData->GetNumMipmapLevels() && uiAt < kBlocks.size(); ++i) {
        // The smaller of the two sizes keeps the copy within the bytes that were read.
        const std::size_t uiBytes = std::min<std::size_t>(pkData->GetSizeInBytes(i), kBlocks.size() - uiAt);
        std::memcpy(pkData->GetPixels() + pkData->GetLevelOffset(i), kBlocks.data() + uiAt, uiBytes);
        uiAt += uiBytes;
    }
    return pkData;
}
