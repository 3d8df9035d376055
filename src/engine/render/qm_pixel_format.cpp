/*
 * Builds pixel formats and reduces each to two packed words, which are what equality compares. The
 * mask constructor, Bump and Palette set the kind, masks and bit count and then call Pack;
 * FromKind returns one of the constants or, for the DXT and planar kinds, writes the packed words
 * itself. Code that changes a kind, mask or bit count must refresh the packed words too, or
 * comparisons go by the old layout.
 */
#include "engine/render/qm_pixel_format.h"

#include <bit>

#include "engine/scene/qm_stream.h"

// These are set up during static initialisation, so an initialiser in another source file must not
// count on them being ready.
const QmPixelFormat QmPixelFormat::INDEXED_8 = QmPixelFormat::Palette(false);
const QmPixelFormat QmPixelFormat::INDEXED_ALPHA_8 = QmPixelFormat::Palette(true);
const QmPixelFormat QmPixelFormat::COLOR_24(0x000000FF, 0x0000FF00, 0x00FF0000, 0, 24);
const QmPixelFormat QmPixelFormat::COLOR_ALPHA_32(0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 32);
const QmPixelFormat QmPixelFormat::BUMP_16 = QmPixelFormat::Bump(0x00FF, 0xFF00, 0, 16);
const QmPixelFormat QmPixelFormat::BUMP_LUMA_32 = QmPixelFormat::Bump(0x000000FF, 0x0000FF00, 0x00FF0000, 32);

QmPixelFormat::QmPixelFormat() { Pack(); }

QmPixelFormat::QmPixelFormat(std::uint32_t uiRed, std::uint32_t uiGreen, std::uint32_t uiBlue, std::uint32_t uiAlpha,
                             std::uint32_t uiBits)
    : m_eKind(uiAlpha ? KIND_RGBA : KIND_RGB), m_auiChannelMasks{uiRed, uiGreen, uiBlue, uiAlpha}, m_uiBits(uiBits) {
    Pack();
}

// Luminance goes into the fourth slot, where colour formats keep alpha, and the third stays empty;
// ChannelBits(3) therefore answers the luminance bits. A luminance mask of 0 selects KIND_BUMP.
QmPixelFormat QmPixelFormat::Bump(std::uint32_t uiDu, std::uint32_t uiDv, std::uint32_t uiLuma, std::uint32_t uiBits) {
    QmPixelFormat kFormat;
    kFormat.m_eKind = uiLuma ? KIND_BUMP_LUMA : KIND_BUMP;
    kFormat.m_auiChannelMasks[0] = uiDu;
    kFormat.m_auiChannelMasks[1] = uiDv;
    kFormat.m_auiChannelMasks[2] = 0;
    kFormat.m_auiChannelMasks[3] = uiLuma;
    kFormat.m_uiBits = uiBits;
    kFormat.Pack();
    return kFormat;
}

QmPixelFormat QmPixelFormat::Palette(bool bAlpha) {
    QmPixelFormat kFormat;
    kFormat.m_eKind = bAlpha ? KIND_PALETTE_ALPHA : KIND_PALETTE;
    kFormat.m_uiBits = 8;
    kFormat.Pack();
    return kFormat;
}

QmPixelFormat QmPixelFormat::FromKind(int iKind) {
    switch (iKind) {
        case KIND_RGB: return COLOR_24;
        case KIND_RGBA: return COLOR_ALPHA_32;
        case KIND_PALETTE: return INDEXED_8;
        case KIND_PALETTE_ALPHA: return INDEXED_ALPHA_8;
        case KIND_BUMP: return BUMP_16;
        case KIND_BUMP_LUMA: return BUMP_LUMA_32;
        case KIND_DXT1:
        case KIND_DXT3:
        case KIND_DXT5: {
            QmPixelFormat kFormat;
            kFormat.m_eKind = iKind;
            kFormat.m_uiBits = 0;
            // With no masks and no byte code, the kind in the low five bits is all that tells the
            // DXT formats apart.
            kFormat.m_uiPackedInfo = static_cast<std::uint32_t>(iKind) & 0x1F;
            kFormat.m_uiPackedShifts = 0;
            return kFormat;
        }
        case KIND_RGB_PLANAR: {
            QmPixelFormat kFormat;
            kFormat.m_eKind = KIND_RGB_PLANAR;
            kFormat.m_uiBits = 24;
            // The 3 is the byte code Pack uses for 24 bits; the channel counts stay 0 because
            // there are no masks.
            kFormat.m_uiPackedInfo = (static_cast<std::uint32_t>(KIND_RGB_PLANAR) & 0x1F) | (3u << 5);
            kFormat.m_uiPackedShifts = 0;
            return kFormat;
        }
        default: return INDEXED_8;
    }
}

// Layout of the info word: kind in bits 0-4, byte code from bit 5, then four 6-bit channel widths
// from bit 8, which fill it exactly. COLOR_24 has kind 0, code 3 and three widths of 8, giving
// 0x00820860; its shifts 0, 8 and 16 pack to 0x4100.
void QmPixelFormat::Pack() {
    std::uint32_t uiBytesCode = 0;
    if (m_eKind == KIND_PALETTE || m_eKind == KIND_PALETTE_ALPHA) {
        uiBytesCode = 1;
    } else if (m_uiBits == 16) {
        uiBytesCode = 2;
    } else if (m_uiBits == 24) {
        uiBytesCode = 3;
    } else if (m_uiBits == 32) {
        uiBytesCode = 4;
    }
    m_uiPackedInfo = (static_cast<std::uint32_t>(m_eKind) & 0x1F) | (uiBytesCode << 5);
    m_uiPackedShifts = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t uiMask = m_auiChannelMasks[i];
        const std::uint32_t uiCount = static_cast<std::uint32_t>(std::popcount(uiMask));
        // countr_zero answers 32 for an empty mask, so such a channel gets 0 explicitly.
        const std::uint32_t uiShift = uiMask ? static_cast<std::uint32_t>(std::countr_zero(uiMask)) : 0;
        m_uiPackedInfo |= (uiCount & 0x3F) << (8 + 6 * i);
        m_uiPackedShifts |= (uiShift & 0x1F) << (5 * i);
    }
}

// The packed words are taken as stored, not derived again with Pack. The word order must stay that
// of WriteWords.
bool QmPixelFormat::ReadWords(QmStream& kStream) {
    kStream.Read(m_eKind);
    for (std::uint32_t& uiMask : m_auiChannelMasks) kStream.Read(uiMask);
    kStream.Read(m_uiBits);
    kStream.Read(m_uiPackedInfo);
    return kStream.Read(m_uiPackedShifts);
}

bool QmPixelFormat::WriteWords(QmStream& kStream) const {
    kStream.Write(m_eKind);
    for (std::uint32_t uiMask : m_auiChannelMasks) kStream.Write(uiMask);
    kStream.Write(m_uiBits);
    kStream.Write(m_uiPackedInfo);
    return kStream.Write(m_uiPackedShifts);
}
