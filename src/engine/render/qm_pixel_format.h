/*
 * A small value type whose masks and bit count describe a pixel in full, while two packed words
 * carry the same layout in a form that is quick to compare. The factories and constructors fill
 * both forms, and the channel getters decode the packed one. Copies are plain member copies, so
 * formats can be passed around and stored freely.
 */
#pragma once
// QmPixelFormat: how one pixel is laid out. Eight 32-bit words (kind, four channel masks, bit
// count, a packed descriptor and packed shifts); two formats are equal when their packed words
// are.

#include <cstdint>

class QmStream;

class QmPixelFormat {
public:
    // The values are written to streams and packed into five bits, so existing ones must not
    // change and new ones must stay below 32.
    enum Kind {
        KIND_RGB = 0,
        KIND_RGBA = 1,
        KIND_PALETTE = 2,
        KIND_PALETTE_ALPHA = 3,
        KIND_DXT1 = 4,
        KIND_DXT3 = 5,
        KIND_DXT5 = 6,
        KIND_RGB_PLANAR = 7,
        KIND_BUMP = 8,
        KIND_BUMP_LUMA = 9
    };

    // INDEXED_8.
    QmPixelFormat();
    // From colour masks: KIND_RGBA with an alpha mask, else KIND_RGB.
    QmPixelFormat(std::uint32_t uiRed, std::uint32_t uiGreen, std::uint32_t uiBlue, std::uint32_t uiAlpha,
                  std::uint32_t uiBits);
    // Masks that are 0 mean the channel is absent.
    static QmPixelFormat Bump(std::uint32_t uiDu, std::uint32_t uiDv, std::uint32_t uiLuma, std::uint32_t uiBits);
    static QmPixelFormat Palette(bool bAlpha);
    static QmPixelFormat FromKind(int iKind);

    bool operator==(const QmPixelFormat& k) const {
        return m_uiPackedInfo == k.m_uiPackedInfo && m_uiPackedShifts == k.m_uiPackedShifts;
    }
    bool operator!=(const QmPixelFormat& k) const { return !(*this == k); }

    int GetKind() const { return m_eKind; }
    std::uint32_t GetMask(int iChannel) const { return m_auiChannelMasks[iChannel]; }
    std::uint32_t GetBits() const { return m_uiBits; }
    std::uint32_t GetPackedInfo() const { return m_uiPackedInfo; }
    std::uint32_t GetPackedShifts() const { return m_uiPackedShifts; }
    // For COLOR_24 and channel 1 the info word moves right by 14, leaving 8. The channel must be 0
    // to 3.
    std::uint32_t ChannelBits(int iChannel) const { return (m_uiPackedInfo >> (8 + 6 * iChannel)) & 0x3F; }
    std::uint32_t ChannelShift(int iChannel) const { return (m_uiPackedShifts >> (5 * iChannel)) & 0x1F; }
    // Relies on the three DXT kinds being consecutive, 4 to 6.
    bool IsCompressed() const { return m_eKind >= KIND_DXT1 && m_eKind <= KIND_DXT5; }

    bool ReadWords(QmStream& kStream);
    bool WriteWords(QmStream& kStream) const;

    static const QmPixelFormat INDEXED_8;
    static const QmPixelFormat INDEXED_ALPHA_8;
    static const QmPixelFormat COLOR_24;
    static const QmPixelFormat COLOR_ALPHA_32;
    static const QmPixelFormat BUMP_16;
    static const QmPixelFormat BUMP_LUMA_32;

private:
    void Pack();

    // These defaults already describe INDEXED_8 except for the packed words, which the default
    // constructor fills through Pack.
    std::int32_t m_eKind = KIND_PALETTE;
    std::uint32_t m_auiChannelMasks[4] = {0, 0, 0, 0};
    std::uint32_t m_uiBits = 8;
    std::uint32_t m_uiPackedInfo = 0;
    std::uint32_t m_uiPackedShifts = 0;
};
