/*
 * Turns a BMP of 4, 8, 24 or 32 bits per pixel into an image with one level. ReadInfo checks the
 * 54 header bytes and leaves the layout in members; ReadPixels calls it itself, so the stream must
 * stand at the start of the file. The colour table and rows follow in file order, and the image is
 * filled only after both are in memory. Rows come out top first and colours red first, whatever
 * way round the file stores its rows.
 */
#include <cstdlib>
#include <vector>

#include "engine/render/qm_image_reader_local.h"

namespace {
// The 14-byte file header and the 40-byte info header, read together.
constexpr std::uint32_t BMP_HEADER_BYTES = 54;
constexpr std::uint32_t BMP_INFO_BYTES = 40;
}  // namespace

bool QmBmpFileReader::AcceptsExtension(const char* pcExtension) const {
    return QmImageRead::ExtensionIs(pcExtension, {".bmp"});
}

bool QmBmpFileReader::ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight,
                               QmPixelFormat& kFormat, bool& bMipmapped) {
    std::uint8_t auc[BMP_HEADER_BYTES];
    if (!QmImageRead::Bytes(kStream, auc, BMP_HEADER_BYTES)) return false;
    if (auc[0] != 'B' || auc[1] != 'M') return false;
    // Counted from the start of the file, which is why ReadPixels compares it with all bytes
    // consumed, headers included.
    m_uiBitsOffset = QmImageRead::Le32(auc + 10);
    const std::uint32_t uiInfoSize = QmImageRead::Le32(auc + 14);
    const std::int32_t iWidth = std::int32_t(QmImageRead::Le32(auc + 18));
    const std::int32_t iHeight = std::int32_t(QmImageRead::Le32(auc + 22));
    m_uiBitCount = QmImageRead::Le16(auc + 28);
    const std::uint32_t uiCompression = QmImageRead::Le32(auc + 30);
    m_uiColorsUsed = QmImageRead::Le32(auc + 46);
    // The smaller core header has another layout; longer info headers (later versions) begin with
    // the same 40 bytes and are passed over.
    if (uiInfoSize < BMP_INFO_BYTES || uiInfoSize > 4096) return false;
    m_uiExtraInfoBytes = uiInfoSize - BMP_INFO_BYTES;
    // Both codes are run-length encodings, whose rows have no fixed length to read by.
    if (uiCompression == 1 || uiCompression == 2) return false;
    switch (m_uiBitCount) {
        case 4:
        case 8: m_kFormat = QmPixelFormat::INDEXED_8; break;
        case 24: m_kFormat = QmPixelFormat::COLOR_24; break;
        case 32: m_kFormat = QmPixelFormat::COLOR_ALPHA_32; break;
        default: return false;
    }
    // Zero stands for a full table: 16 entries at 4 bits, 256 at 8. Above 8 bits the count is
    // cleared, and a table in the file is then passed over as part of the gap before the rows.
    if (m_uiColorsUsed == 0 && m_uiBitCount <= 8) m_uiColorsUsed = m_uiBitCount == 4 ? 16 : 256;
    if (m_uiBitCount > 8) m_uiColorsUsed = 0;
    // The palette has 256 entries: a larger table would be written past it.
    if (m_uiColorsUsed > MAX_COLORS) return false;
    // A negative height marks rows stored top first: -480 gives 480 rows with m_bBottomUp false.
    // INT32_MIN has no positive counterpart, so abs could not represent it.
    if (iWidth <= 0 || iHeight == 0 || iHeight == INT32_MIN) return false;
    m_uiWidth = std::uint32_t(iWidth);
    m_uiHeight = std::uint32_t(std::abs(iHeight));
    m_bBottomUp = iHeight > 0;
    if (!QmImageRead::SideFits(m_uiWidth) || !QmImageRead::SideFits(m_uiHeight)) return false;
    uiWidth = m_uiWidth;
    uiHeight = m_uiHeight;
    kFormat = m_kFormat;
    bMipmapped = false;
    return true;
}

QmPixelData* QmBmpFileReader::ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) {
    std::uint32_t uiWidth = 0, uiHeight = 0;
    QmPixelFormat kFormat;
    bool bMipmapped = false;
    if (!ReadInfo(kStream, uiWidth, uiHeight, kFormat, bMipmapped)) return nullptr;
    // A file too short to hold the colour table and rows its header claims is refused rather than
    // zero-filled up to that size; everything is read before the image is made, so a short file
    // costs no more than its own size.
    if (!QmImageRead::Skip(kStream, m_uiExtraInfoBytes)) return nullptr;
    // Colour table.
    std::uint64_t uiConsumed = BMP_HEADER_BYTES + m_uiExtraInfoBytes;
    std::vector<std::uint8_t> kTable;
    if (!QmImageRead::ReadAll(kStream, kTable, 4ull * m_uiColorsUsed)) return nullptr;
    uiConsumed += kTable.size();
    // With a 40-byte info header and 256 colours, 54 + 1024 = 1078 bytes are consumed. An offset
    // of 1078 skips nothing and one of 1100 skips 22.
    if (m_uiBitsOffset > uiConsumed && !QmImageRead::Skip(kStream, m_uiBitsOffset - uiConsumed)) return nullptr;
    // Rows, each padded to 4 bytes in the file.
    const std::uint32_t uiDataBytes = m_uiBitCount == 4 ? (uiWidth + 1) / 2 : uiWidth * (m_uiBitCount / 8);
    // Rounds up to a multiple of 4: 5 pixels of 24 bits are 15 bytes of data in a 16-byte row, and
    // 5 pixels of 4 bits are 3 bytes in a 4-byte row.
    const std::uint32_t uiFileRow = (uiDataBytes + 3) & ~3u;
    std::vector<std::uint8_t> kRows;
    if (!QmImageRead::ReadAll(kStream, kRows, std::uint64_t(uiFileRow) * uiHeight)) return nullptr;

    QmPixelData* pkData = QmImageRead::MatchingOrNew(pkReusable, uiWidth, uiHeight, kFormat, 1, false);
    if (m_uiColorsUsed) {
        QmPalette* pkPalette = new QmPalette(false);
        QmPalette::Entry* pkEntries = pkPalette->GetEntries();
        for (std::uint32_t i = 0; i < m_uiColorsUsed; ++i) {
            // Entries are stored blue, green, red; the fourth byte is ignored and alpha is set
            // opaque.
            const std::uint8_t* auc = &kTable[std::size_t(i) * 4];
            pkEntries[i] = {auc[2], auc[1], auc[0], 255};
        }
        pkData->SetPalette(pkPalette);
    }
    const std::uint32_t uiStride = pkData->GetPixelStride();
    for (std::uint32_t uiRow = 0; uiRow < uiHeight; ++uiRow) {
        const std::uint8_t* pucRow = &kRows[std::size_t(uiRow) * uiFileRow];
        // In a bottom-up file of height 4, file row 0 lands in image row 3.
        const std::uint32_t uiY = m_bBottomUp ? uiHeight - 1 - uiRow : uiRow;
        std::uint8_t* pucOut = pkData->PixelAddress(0, uiY, 0);
        if (m_uiBitCount == 4) {
            // The high half of a byte is the left pixel: 0x5A gives index 5, then 10. Each index
            // gets a whole byte in the image.
            for (std::uint32_t x = 0; x < uiWidth; ++x)
                pucOut[x] = std::uint8_t(x % 2 == 0 ? pucRow[x / 2] >> 4 : pucRow[x / 2] & 0x0F);
        } else if (m_uiBitCount == 8) {
            for (std::uint32_t x = 0; x < uiWidth; ++x) pucOut[x] = pucRow[x];
        } else {
            const std::uint32_t uiIn = m_uiBitCount / 8;
            for (std::uint32_t x = 0; x < uiWidth; ++x) {
                const std::uint8_t* pucIn = &pucRow[std::size_t(x) * uiIn];
                // Input and output step separately, the output by the image's own stride. Red and
                // blue change places on the way.
                std::uint8_t* pucPixel = pucOut + std::size_t(x) * uiStride;
                pucPixel[0] = pucIn[2];
                pucPixel[1] = pucIn[1];
                pucPixel[2] = pucIn[0];
                if (uiIn == 4) pucPixel[3] = pucIn[3];
            }
        }
    }
    return pkData;
}
