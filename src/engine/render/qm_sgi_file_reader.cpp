#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/qm_image_reader_local.h"

namespace {
constexpr std::uint32_t SGI_HEADER_BYTES = 512;
constexpr std::uint16_t SGI_MAGIC = 474;

// Writes up to uiWidth values of one run-length row, reading only inside [pucIn, pucEnd).
void DecodeRleRow(const std::uint8_t* pucIn, const std::uint8_t* pucEnd, std::uint32_t uiBytesPerChannel,
                  std::uint32_t uiWidth, std::uint8_t* pucOut, std::uint32_t uiOutStride) {
    auto Element = [&](std::uint32_t& uiValue) {
        if (pucEnd - pucIn < std::ptrdiff_t(uiBytesPerChannel)) return false;
        // Two-byte elements keep their high (first) byte as the value's byte.
        uiValue = uiBytesPerChannel == 2 ? QmImageRead::Be16(pucIn) : pucIn[0];
        pucIn += uiBytesPerChannel;
        return true;
    };
    std::uint32_t x = 0;
    std::uint32_t uiCount = 0;
    while (x < uiWidth && Element(uiCount)) {
        const std::uint32_t n = uiCount & 0x7F;
        if (n == 0) break;
        std::uint32_t uiValue = 0;
        if (uiCount & 0x80) {
            for (std::uint32_t i = 0; i < n && x < uiWidth && Element(uiValue); ++i, ++x)
                pucOut[std::size_t(x) * uiOutStride] = std::uint8_t(uiBytesPerChannel == 2 ? uiValue >> 8 : uiValue);
        } else {
            if (!Element(uiValue)) break;
            for (std::uint32_t i = 0; i < n && x < uiWidth; ++i, ++x)
                pucOut[std::size_t(x) * uiOutStride] = std::uint8_t(uiBytesPerChannel == 2 ? uiValue >> 8 : uiValue);
        }
    }
}
}  // namespace

bool QmSgiFileReader::AcceptsExtension(const char* pcExtension) const {
    return QmImageRead::ExtensionIs(pcExtension, {".sgi", ".rgb", ".rgba", ".int", ".inta"});
}

bool QmSgiFileReader::ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight,
                               QmPixelFormat& kFormat, bool& bMipmapped) {
    std::uint8_t auc[SGI_HEADER_BYTES];
    if (!QmImageRead::Bytes(kStream, auc, SGI_HEADER_BYTES)) return false;
    if (QmImageRead::Be16(auc) != SGI_MAGIC || auc[2] > 1 || (auc[3] != 1 && auc[3] != 2)) return false;
    m_bRunLength = auc[2] == 1;
    m_uiBytesPerChannel = auc[3];
    m_uiWidth = QmImageRead::Be16(auc + 6);
    m_uiHeight = QmImageRead::Be16(auc + 8);
    m_uiChannels = QmImageRead::Be16(auc + 10);
    if (m_uiChannels < 1 || m_uiChannels > 4 || !QmImageRead::SideFits(m_uiWidth) ||
        !QmImageRead::SideFits(m_uiHeight))
        return false;
    m_kFormat = (m_uiChannels == 2 || m_uiChannels == 4) ? QmPixelFormat::COLOR_ALPHA_32 : QmPixelFormat::COLOR_24;
    uiWidth = m_uiWidth;
    uiHeight = m_uiHeight;
    kFormat = m_kFormat;
    bMipmapped = false;
    return true;
}

QmPixelData* QmSgiFileReader::ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) {
    std::uint32_t uiWidth = 0, uiHeight = 0;
    QmPixelFormat kFormat;
    bool bMipmapped = false;
    if (!ReadInfo(kStream, uiWidth, uiHeight, kFormat, bMipmapped)) return nullptr;
    const std::uint32_t uiRows = uiHeight * m_uiChannels;
    const std::uint32_t uiBpc = m_uiBytesPerChannel;
    std::vector<std::uint32_t> kStarts, kLengths;
    std::vector<std::uint8_t> kData;
    // A file too short to hold what its header claims is refused rather than zero-filled up to
    // that size; the data is read before the image is made and only as far as the file goes, so
    // claimed row lengths cost no more memory than the file itself.
    if (m_bRunLength) {
        std::vector<std::uint8_t> kTables;
        if (!QmImageRead::ReadAll(kStream, kTables, std::uint64_t(uiRows) * 8)) return nullptr;
        kStarts.resize(uiRows);
        kLengths.resize(uiRows);
        std::uint64_t uiEnd = 0;
        // The longest sensible row: every value a literal packet of one, plus the end mark.
        const std::uint64_t uiMaxRow = (2ull * uiWidth + 1) * uiBpc;
        for (std::uint32_t i = 0; i < uiRows; ++i) {
            kStarts[i] = QmImageRead::Be32(&kTables[std::size_t(i) * 4]);
            kLengths[i] = QmImageRead::Be32(&kTables[(std::size_t(uiRows) + i) * 4]);
            if (kLengths[i] > uiMaxRow) return nullptr;
            uiEnd = std::max<std::uint64_t>(uiEnd, std::uint64_t(kStarts[i]) + kLengths[i]);
        }
        // Rows may share their data: the file must reach the furthest row's end, and is read that
        // far and no further.
        const std::uint64_t uiTablesEnd = SGI_HEADER_BYTES + 8ull * uiRows;
        const bool bWhole = uiEnd <= uiTablesEnd || QmImageRead::ReadAll(kStream, kData, uiEnd - uiTablesEnd);
        if (!bWhole) return nullptr;
    } else {
        if (!QmImageRead::ReadAll(kStream, kData, std::uint64_t(uiBpc) * uiWidth * uiRows)) return nullptr;
    }
    QmPixelData* pkData = QmImageRead::MatchingOrNew(pkReusable, uiWidth, uiHeight, kFormat, 1, false);
    const std::uint32_t uiStride = pkData->GetPixelStride();
    const std::uint64_t uiTablesEnd = SGI_HEADER_BYTES + 8ull * uiRows;
    for (std::uint32_t c = 0; c < m_uiChannels; ++c) {
        for (std::uint32_t r = 0; r < uiHeight; ++r) {
            std::uint8_t* pucOut = pkData->PixelAddress(0, uiHeight - 1 - r, 0) + c;
            if (!m_bRunLength) {
                const std::uint8_t* pucIn = &kData[(std::size_t(c) * uiHeight + r) * uiWidth * uiBpc];
                for (std::uint32_t x = 0; x < uiWidth; ++x) pucOut[std::size_t(x) * uiStride] = pucIn[x * uiBpc];
                continue;
            }
            // Offsets count from the file's start; a row that starts inside the tables is left
            // empty.
            const std::uint32_t uiRow = r + uiHeight * c;
            const std::uint64_t uiStart = kStarts[uiRow], uiLength = kLengths[uiRow];
            if (uiStart < uiTablesEnd || uiStart - uiTablesEnd + uiLength > kData.size()) continue;
            const std::uint8_t* pucIn = kData.data() + (uiStart - uiTablesEnd);
            DecodeRleRow(pucIn, pucIn + uiLength, uiBpc, uiWidth, pucOut, uiStride);
        }
    }
    // Grey to red, green and blue; a second channel is alpha.
    if (m_uiChannels <= 2) {
        for (std::uint32_t y = 0; y < uiHeight; ++y) {
            std::uint8_t* pucPixel = pkData->PixelAddress(0, y, 0);
            for (std::uint32_t x = 0; x < uiWidth; ++x, pucPixel += uiStride) {
                if (m_uiChannels == 2) pucPixel[3] = pucPixel[1];
                pucPixel[1] = pucPixel[2] = pucPixel[0];
            }
        }
    }
    return pkData;
}
