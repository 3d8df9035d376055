/*
 * Decodes TGA images, plain or run-length packed, into 24-bit or 32-bit rows with the top row
 * first. ReadPixels drives the work: it parses the header through ReadInfo, passes the id field,
 * loads or skips the colour map, then pulls rows one at a time through ReadRow, which hands its
 * pixels to ConvertPixel. ReadInfo leaves the header fields and a cleared packet state in members
 * that the later steps rely on, so it must run first, and one reader object decodes one image at a
 * time.
 */
#include <cstring>
#include <vector>

#include "engine/render/qm_image_reader_local.h"

namespace {
constexpr std::uint32_t TGA_HEADER_BYTES = 18;

// Types 9 to 11 are the run-length packed forms of 1 to 3, so each of these tests accepts two
// values that differ by 8.
bool IsColorMappedType(std::uint8_t ucType) { return ucType == 1 || ucType == 9; }
bool IsTrueColorType(std::uint8_t ucType) { return ucType == 2 || ucType == 10; }
bool IsGreyType(std::uint8_t ucType) { return ucType == 3 || ucType == 11; }

// A 16-bit x1r5g5b5 value as red, green, blue (bit 15 is ignored).
void Expand555(std::uint16_t usValue, std::uint8_t* pucOut) {
    // Each 5-bit channel moves to the top of its byte and the low three bits stay zero, so 31
    // becomes 248: 0x7C00 gives 248, 0, 0.
    pucOut[0] = std::uint8_t(((usValue >> 10) & 0x1F) << 3);
    pucOut[1] = std::uint8_t(((usValue >> 5) & 0x1F) << 3);
    pucOut[2] = std::uint8_t((usValue & 0x1F) << 3);
}
}  // namespace

bool QmTgaFileReader::AcceptsExtension(const char* pcExtension) const {
    return QmImageRead::ExtensionIs(pcExtension, {".tga", ".targa"});
}

bool QmTgaFileReader::ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight,
                               QmPixelFormat& kFormat, bool& bMipmapped) {
    std::uint8_t auc[TGA_HEADER_BYTES];
    if (!QmImageRead::Bytes(kStream, auc, TGA_HEADER_BYTES)) return false;
    m_ucIdLength = auc[0];
    m_ucColorMapType = auc[1];
    m_ucImageType = auc[2];
    // The 16-bit fields are assembled from the byte array because some sit at odd offsets, where a
    // plain struct would insert padding.
    m_usFirstEntry = QmImageRead::Le16(auc + 3);
    m_usMapLength = QmImageRead::Le16(auc + 5);
    m_ucMapEntryBits = auc[7];
    m_usWidth = QmImageRead::Le16(auc + 12);
    m_usHeight = QmImageRead::Le16(auc + 14);
    m_ucPixelBits = auc[16];
    m_ucDescriptor = auc[17];

    m_bColorMapped = IsColorMappedType(m_ucImageType);
    // An unknown type such as 32 also sets this flag, but no branch below supports it, so the
    // image is still refused.
    m_bRunLength = m_ucImageType >= 9;
    // With bit 5 clear, the first row in the file is the bottom row of the picture.
    m_bBottomUp = (m_ucDescriptor & 0x20) == 0;
    // Only combinations with a defined conversion are read: colour-mapped images index their map
    // with 8- or 16-bit values, true colour is 15, 16, 24 or 32 bits, grey 8 bits.
    const std::uint8_t ucBits = m_ucPixelBits;
    bool bSupported = false;
    if (m_bColorMapped) {
        const std::uint8_t e = m_ucMapEntryBits;
        bSupported = (ucBits == 8 || ucBits == 15 || ucBits == 16) &&
                     (e == 8 || e == 15 || e == 16 || e == 24 || e == 32);
    } else if (IsTrueColorType(m_ucImageType)) {
        bSupported = ucBits == 15 || ucBits == 16 || ucBits == 24 || ucBits == 32;
    } else if (IsGreyType(m_ucImageType)) {
        bSupported = ucBits == 8;
    }
    if (!bSupported || !QmImageRead::SideFits(m_usWidth) || !QmImageRead::SideFits(m_usHeight)) return false;
    // Rounds up to whole bytes, so 15-bit pixels take (15 + 7) / 8 = 2.
    m_uiFileBytesPerPixel = (ucBits + 7u) / 8u;
    // What counts is the depth of the final colour: 8-bit indices into a map of 32-bit entries
    // still give four output bytes per pixel.
    m_bAlpha = (m_bColorMapped ? m_ucMapEntryBits : ucBits) == 32;
    m_kFormat = m_bAlpha ? QmPixelFormat::COLOR_ALPHA_32 : QmPixelFormat::COLOR_24;
    // ReadRow carries packets from row to row, so a count left over from an earlier image would
    // corrupt the start of this one.
    m_uiPacketLeft = 0;
    m_bPacketIsRun = false;
    uiWidth = m_usWidth;
    uiHeight = m_usHeight;
    kFormat = m_kFormat;
    bMipmapped = false;
    return true;
}

bool QmTgaFileReader::ReadColorMap(QmBinaryStream& kStream) {
    // ReadInfo checks the entry size only for colour-mapped images. For the others it serves just
    // to work out the distance to skip, and no entry is stored.
    const std::uint32_t uiEntryBytes = (m_ucMapEntryBits + 7u) / 8u;
    if (!m_bColorMapped) {
        // A map the pixels do not use is passed over.
        return QmImageRead::Skip(kStream, std::uint64_t(m_usMapLength) * uiEntryBytes);
    }
    if (std::uint32_t(m_usFirstEntry) + m_usMapLength > MAX_COLOR_MAP) return false;
    // The buffer only grows and may keep old entries past m_usMapLength; the range check in
    // ConvertPixel keeps them out of use. Slot 0 holds the entry for index m_usFirstEntry.
    if (m_kColorMap.size() < std::size_t(m_usMapLength) * 4) m_kColorMap.resize(std::size_t(m_usMapLength) * 4);
    std::uint8_t auc[4];
    for (std::uint32_t i = 0; i < m_usMapLength; ++i) {
        if (!QmImageRead::Bytes(kStream, auc, uiEntryBytes)) return false;
        std::uint8_t* pucEntry = &m_kColorMap[std::size_t(i) * 4];
        pucEntry[3] = 255;
        switch (m_ucMapEntryBits) {
            case 8: pucEntry[0] = pucEntry[1] = pucEntry[2] = auc[0]; break;
            case 15:
            case 16: Expand555(QmImageRead::Le16(auc), pucEntry); break;
            default:
                // The file stores blue, green, red; the output is red, green, blue.
                pucEntry[0] = auc[2];
                pucEntry[1] = auc[1];
                pucEntry[2] = auc[0];
                if (m_ucMapEntryBits == 32) pucEntry[3] = auc[3];
                break;
        }
    }
    return true;
}

bool QmTgaFileReader::ConvertPixel(const std::uint8_t* pucIn, std::uint8_t* pucOut) const {
    if (m_bColorMapped) {
        // With a first entry of 10 and a length of 4, indices 10 to 13 are valid and 13 reads slot
        // 3. The lower bound is tested first because the unsigned subtraction would wrap for
        // smaller indices.
        const std::uint32_t uiIndex = m_uiFileBytesPerPixel == 1 ? pucIn[0] : QmImageRead::Le16(pucIn);
        // Indices outside the map are refused rather than read past it.
        if (uiIndex < m_usFirstEntry || uiIndex - m_usFirstEntry >= m_usMapLength) return false;
        std::memcpy(pucOut, &m_kColorMap[std::size_t(uiIndex - m_usFirstEntry) * 4], m_bAlpha ? 4 : 3);
        return true;
    }
    switch (m_uiFileBytesPerPixel) {
        case 1: pucOut[0] = pucOut[1] = pucOut[2] = pucIn[0]; break;
        case 2: Expand555(QmImageRead::Le16(pucIn), pucOut); break;
        default:
            pucOut[0] = pucIn[2];
            pucOut[1] = pucIn[1];
            pucOut[2] = pucIn[0];
            if (m_bAlpha) pucOut[3] = pucIn[3];
            break;
    }
    return true;
}

bool QmTgaFileReader::ReadRow(QmBinaryStream& kStream, std::uint8_t* pucOut) {
    const std::uint32_t uiIn = m_uiFileBytesPerPixel, uiOut = m_bAlpha ? 4 : 3;
    if (!m_bRunLength) {
        // m_kLine must already hold a full row of file pixels; ReadPixels sizes it before the
        // first call.
        if (!QmImageRead::Bytes(kStream, m_kLine.data(), m_usWidth * uiIn)) return false;
        for (std::uint32_t x = 0; x < m_usWidth; ++x)
            if (!ConvertPixel(&m_kLine[std::size_t(x) * uiIn], pucOut + std::size_t(x) * uiOut)) return false;
        return true;
    }
    for (std::uint32_t x = 0; x < m_usWidth; ++x) {
        if (m_uiPacketLeft == 0) {
            std::uint8_t ucHeader = 0;
            if (!QmImageRead::Bytes(kStream, &ucHeader, 1)) return false;
            m_bPacketIsRun = (ucHeader & 0x80) != 0;
            // The count is stored minus one, so a packet is never empty: 0x83 starts a run of 4
            // pixels and 0x03 announces 4 literal ones.
            m_uiPacketLeft = (ucHeader & 0x7Fu) + 1;
            // The run's pixel is kept in a member, not a local, because the run may continue in
            // the next call.
            if (m_bPacketIsRun && !QmImageRead::Bytes(kStream, m_aucRunValue, uiIn)) return false;
        }
        std::uint8_t aucLiteral[4];
        const std::uint8_t* pucPixel = m_aucRunValue;
        if (!m_bPacketIsRun) {
            if (!QmImageRead::Bytes(kStream, aucLiteral, uiIn)) return false;
            pucPixel = aucLiteral;
        }
        --m_uiPacketLeft;  // a packet longer than the row goes on in the next row
        if (!ConvertPixel(pucPixel, pucOut + std::size_t(x) * uiOut)) return false;
    }
    return true;
}

QmPixelData* QmTgaFileReader::ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) {
    std::uint32_t uiWidth = 0, uiHeight = 0;
    QmPixelFormat kFormat;
    bool bMipmapped = false;
    if (!ReadInfo(kStream, uiWidth, uiHeight, kFormat, bMipmapped)) return nullptr;
    if (!QmImageRead::Skip(kStream, m_ucIdLength)) return nullptr;
    // Mapped pixels cannot be converted without a map. A map in an unmapped image must still be
    // passed over, or its bytes would be read as pixels.
    if (m_ucColorMapType == 0 && m_bColorMapped) return nullptr;
    if (m_ucColorMapType != 0 && !ReadColorMap(kStream)) return nullptr;
    if (m_kLine.size() < std::size_t(uiWidth) * m_uiFileBytesPerPixel)
        m_kLine.resize(std::size_t(uiWidth) * m_uiFileBytesPerPixel);
    // A file too short to hold the rows its header claims is refused rather than zero-filled up
    // to that size. The rows are decoded into a buffer that grows as they arrive, and the image
    // is made only when all of them were read, so a short file costs little.
    const std::size_t uiRowBytes = std::size_t(uiWidth) * (m_bAlpha ? 4 : 3);
    std::vector<std::uint8_t> kRows;
    for (std::uint32_t uiRow = 0; uiRow < uiHeight; ++uiRow) {
        kRows.resize(kRows.size() + uiRowBytes);
        if (!ReadRow(kStream, kRows.data() + kRows.size() - uiRowBytes)) return nullptr;
    }
    // pkReusable is not touched before this point, so a failed read leaves it as it was.
    QmPixelData* pkData = QmImageRead::MatchingOrNew(pkReusable, uiWidth, uiHeight, kFormat, 1, false);
    for (std::uint32_t uiRow = 0; uiRow < uiHeight; ++uiRow) {
        // For a bottom-up image of height 4, file row 0 lands in row 3 and file row 3 in row 0.
        const std::uint32_t uiY = m_bBottomUp ? uiHeight - 1 - uiRow : uiRow;
        std::memcpy(pkData->GetPixels() + std::size_t(uiY) * uiRowBytes, &kRows[std::size_t(uiRow) * uiRowBytes],
                    uiRowBytes);
    }
    return pkData;
}
