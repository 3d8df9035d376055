/*
 * Converts pixel data between formats, unpacks DXT blocks, and builds mip chains and bump maps.
 * ConvertLevels checks sizes and formats first, then lets Choose pick one routine for the format
 * pair and runs it on each requested level. Masked formats are handled through a ChannelDesc,
 * which Pack and Unpack use to move 8-bit channels in and out of a pixel. DecodeDxt, BuildMipChain
 * and DeriveBumpMap return null on failure, and they check level sizes because the level layout
 * may come from a file.
 */
#include "engine/render/qm_pixel_conversion.h"

// Sections: channel descriptions and packing; the level routines and the pair table;
// ConvertLevels; DXT decompression; mip-map chains; bump maps.

#include <bit>
#include <cstring>

namespace QmPixelConversion {
namespace {

// Two 16-bit end colours and sixteen 2-bit indices: 2 + 2 + 4 bytes.
constexpr std::uint32_t DXT1_BLOCK_BYTES = 8;
constexpr std::uint32_t DXT35_BLOCK_BYTES = 16;  // 8 alpha bytes, then the colour part

// ---- Channel descriptions and packing ----

// Per channel: mask, lowest bit of the mask, and how far an 8-bit value moves to fit the
// channel's width (loss when narrower, gain when wider).
struct ChannelDesc {
    // A zero mask means the format lacks the channel: Pack then adds no bits for it and Unpack
    // returns 0.
    std::uint32_t m_auiMask[4];
    std::uint8_t m_aucShift[4];
    std::uint8_t m_aucLoss[4];
    std::uint8_t m_aucGain[4];
    std::uint32_t m_uiBytes;
};

// For a red mask of 0xF800 this gives shift 11, five bits, loss 3 and gain 0; a ten-bit mask gives
// loss 0 and gain 2.
ChannelDesc Describe(const QmPixelFormat& kFormat) {
    ChannelDesc k{};
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t uiMask = kFormat.GetMask(i);
        const int iBits = std::popcount(uiMask);
        k.m_auiMask[i] = uiMask;
        // countr_zero returns 32 for a zero mask, and shifting a 32-bit value that far is
        // undefined, so an absent channel gets 0.
        k.m_aucShift[i] = static_cast<std::uint8_t>(uiMask ? std::countr_zero(uiMask) : 0);
        k.m_aucLoss[i] = static_cast<std::uint8_t>(iBits < 8 ? 8 - iBits : 0);
        k.m_aucGain[i] = static_cast<std::uint8_t>(iBits > 8 ? iBits - 8 : 0);
    }
    k.m_uiBytes = kFormat.GetBits() / 8;
    return k;
}

// Takes 8-bit channel values. With the mask 0xF800, a red of 200 becomes 200 >> 3 = 25, then 25 <<
// 11 = 0xC800.
std::uint32_t Pack(const ChannelDesc& kDesc, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    const std::uint32_t auiC[4] = {c0, c1, c2, c3};
    std::uint32_t uiPixel = 0;
    for (int i = 0; i < 4; ++i)
        uiPixel |= (((auiC[i] >> kDesc.m_aucLoss[i]) << kDesc.m_aucGain[i]) << kDesc.m_aucShift[i]) & kDesc.m_auiMask[i];
    return uiPixel;
}

// Undoes the steps of Pack in reverse order. Bits lost in narrowing come back as zeros, so a full
// five-bit channel gives 31 << 3 = 248 and not 255.
std::uint8_t Unpack(const ChannelDesc& kDesc, std::uint32_t uiPixel, int i) {
    return static_cast<std::uint8_t>((((uiPixel & kDesc.m_auiMask[i]) >> kDesc.m_aucShift[i]) >> kDesc.m_aucGain[i])
                                     << kDesc.m_aucLoss[i]);
}

// Writes the lowest byte first by shifting, so the layout doesn't depend on the host's byte order
// or on the alignment of the destination. Load is its exact counterpart.
void Store(std::uint8_t* puc, std::uint32_t uiPixel, std::uint32_t uiBytes) {
    for (std::uint32_t b = 0; b < uiBytes; ++b) puc[b] = static_cast<std::uint8_t>(uiPixel >> (8 * b));
}

std::uint32_t Load(const std::uint8_t* puc, std::uint32_t uiBytes) {
    std::uint32_t uiPixel = 0;
    for (std::uint32_t b = 0; b < uiBytes; ++b) uiPixel |= std::uint32_t(puc[b]) << (8 * b);
    return uiPixel;
}

// 24-bit byte orders: red in byte 0 or red in byte 2; anything else has no order.
enum class Order24 { RED_LOW, RED_HIGH, OTHER };
Order24 OrderOf(const ChannelDesc& kDesc) {
    if (kDesc.m_auiMask[1] != 0xFF00) return Order24::OTHER;
    if (kDesc.m_auiMask[0] == 0xFF) return Order24::RED_LOW;
    if (kDesc.m_auiMask[0] == 0xFF0000) return Order24::RED_HIGH;
    return Order24::OTHER;
}

// Callers pass RED_LOW or RED_HIGH; Choose turns away 24-bit destinations of any other order
// before a routine can run.
void Put24(std::uint8_t* puc, Order24 eOrder, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    puc[0] = eOrder == Order24::RED_HIGH ? b : r;
    puc[1] = g;
    puc[2] = eOrder == Order24::RED_HIGH ? r : b;
}

// ---- The level routines ----

using Routine = void (*)(std::uint32_t uiPixels, std::uint8_t* pucDst, const QmPalette* pkPalette,
                         const ChannelDesc& kDst, const std::uint8_t* pucSrc, const ChannelDesc& kSrc);

// Palette sources map every index through one table built from the entries.
template <bool bEntryAlpha>
void PaletteToPacked(std::uint32_t n, std::uint8_t* d, const QmPalette* pkPalette, const ChannelDesc& kDst,
                     const std::uint8_t* s, const ChannelDesc&) {
    // Packing happens once per entry instead of once per pixel. With 256 slots, every possible
    // index byte has a value, so the pixel loop needs no range check.
    std::uint32_t auiTable[256];
    const QmPalette::Entry* pkE = pkPalette->GetEntries();
    for (int i = 0; i < 256; ++i)
        auiTable[i] = Pack(kDst, pkE[i].m_ucRed, pkE[i].m_ucGreen, pkE[i].m_ucBlue, bEntryAlpha ? pkE[i].m_ucAlpha : 255);
    for (std::uint32_t i = 0; i < n; ++i, d += kDst.m_uiBytes) Store(d, auiTable[s[i]], kDst.m_uiBytes);
}

void PaletteTo24(std::uint32_t n, std::uint8_t* d, const QmPalette* pkPalette, const ChannelDesc& kDst,
                 const std::uint8_t* s, const ChannelDesc&) {
    std::uint8_t aucTable[256][3];
    const QmPalette::Entry* pkE = pkPalette->GetEntries();
    const Order24 eOrder = OrderOf(kDst);
    for (int i = 0; i < 256; ++i) Put24(aucTable[i], eOrder, pkE[i].m_ucRed, pkE[i].m_ucGreen, pkE[i].m_ucBlue);
    for (std::uint32_t i = 0; i < n; ++i, d += 3) std::memcpy(d, aucTable[s[i]], 3);
}

// Moves the indices alone; ConvertLevels has already given the destination its palette.
void CopyIndices(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc&, const std::uint8_t* s,
                 const ChannelDesc&) {
    std::memcpy(d, s, n);
}

void Color24ToPacked(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc& kDst,
                     const std::uint8_t* s, const ChannelDesc&) {
    for (std::uint32_t i = 0; i < n; ++i, s += 3, d += kDst.m_uiBytes)
        Store(d, Pack(kDst, s[0], s[1], s[2], 255), kDst.m_uiBytes);
}

void Color24To24(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc& kDst, const std::uint8_t* s,
                 const ChannelDesc&) {
    // COLOR_24 keeps red in byte 0, so a red-low destination has identical bytes and the loop
    // below is left with the red-high case.
    if (OrderOf(kDst) == Order24::RED_LOW) {
        std::memcpy(d, s, std::size_t(n) * 3);
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i, s += 3, d += 3) Put24(d, Order24::RED_HIGH, s[0], s[1], s[2]);
}

void Color32ToPacked(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc& kDst,
                     const std::uint8_t* s, const ChannelDesc&) {
    for (std::uint32_t i = 0; i < n; ++i, s += 4, d += kDst.m_uiBytes)
        Store(d, Pack(kDst, s[0], s[1], s[2], s[3]), kDst.m_uiBytes);
}

void Color32To24(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc& kDst, const std::uint8_t* s,
                 const ChannelDesc&) {
    const Order24 eOrder = OrderOf(kDst);
    for (std::uint32_t i = 0; i < n; ++i, s += 4, d += 3) Put24(d, eOrder, s[0], s[1], s[2]);
}

// A bump source without luminance fills the luminance channel.
void Bump16ToBump(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc& kDst, const std::uint8_t* s,
                  const ChannelDesc&) {
    for (std::uint32_t i = 0; i < n; ++i, s += 2, d += kDst.m_uiBytes)
        Store(d, Pack(kDst, s[0], s[1], 0, 0xFF), kDst.m_uiBytes);
}

void BumpLuma32ToBump(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc& kDst,
                      const std::uint8_t* s, const ChannelDesc&) {
    // Byte 2 of the source is the luminance and goes to channel 3, where Bump16ToBump puts its
    // constant. Byte 3 of the source is not read.
    for (std::uint32_t i = 0; i < n; ++i, s += 4, d += kDst.m_uiBytes)
        Store(d, Pack(kDst, s[0], s[1], 0, s[2]), kDst.m_uiBytes);
}

// Unpacking of any masked colour source into COLOR_24 (red-low bytes).
void PackedTo24(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc&, const std::uint8_t* s,
                const ChannelDesc& kSrc) {
    if (kSrc.m_uiBytes == 3) {
        // A 24-bit source in another byte order leaves the level as it is.
        const Order24 eOrder = OrderOf(kSrc);
        if (eOrder == Order24::RED_LOW) std::memcpy(d, s, std::size_t(n) * 3);
        // Put24 with RED_HIGH swaps bytes 0 and 2, which works in both directions: 10, 20, 30
        // becomes 30, 20, 10.
        if (eOrder == Order24::RED_HIGH)
            for (std::uint32_t i = 0; i < n; ++i, s += 3, d += 3) Put24(d, Order24::RED_HIGH, s[0], s[1], s[2]);
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i, s += kSrc.m_uiBytes, d += 3) {
        const std::uint32_t v = Load(s, kSrc.m_uiBytes);
        d[0] = Unpack(kSrc, v, 0), d[1] = Unpack(kSrc, v, 1), d[2] = Unpack(kSrc, v, 2);
    }
}

void PackedTo32(std::uint32_t n, std::uint8_t* d, const QmPalette*, const ChannelDesc&, const std::uint8_t* s,
                const ChannelDesc& kSrc) {
    if (kSrc.m_uiBytes == 3) {
        const bool bSwap = OrderOf(kSrc) == Order24::RED_HIGH;
        for (std::uint32_t i = 0; i < n; ++i, s += 3, d += 4) {
            d[0] = bSwap ? s[2] : s[0], d[1] = s[1], d[2] = bSwap ? s[0] : s[2], d[3] = 255;
        }
        return;
    }
    // Without an alpha mask Unpack would give 0, a fully transparent pixel, so such sources are
    // written as opaque.
    const bool bAlpha = kSrc.m_auiMask[3] != 0;
    for (std::uint32_t i = 0; i < n; ++i, s += kSrc.m_uiBytes, d += 4) {
        const std::uint32_t v = Load(s, kSrc.m_uiBytes);
        d[0] = Unpack(kSrc, v, 0), d[1] = Unpack(kSrc, v, 1), d[2] = Unpack(kSrc, v, 2);
        d[3] = bAlpha ? Unpack(kSrc, v, 3) : 255;
    }
}

bool IsColorKind(const QmPixelFormat& k) {
    return k.GetKind() == QmPixelFormat::KIND_RGB || k.GetKind() == QmPixelFormat::KIND_RGBA;
}
bool IsBumpKind(const QmPixelFormat& k) {
    return k.GetKind() == QmPixelFormat::KIND_BUMP || k.GetKind() == QmPixelFormat::KIND_BUMP_LUMA;
}
bool IsPaletteKind(const QmPixelFormat& k) {
    return k.GetKind() == QmPixelFormat::KIND_PALETTE || k.GetKind() == QmPixelFormat::KIND_PALETTE_ALPHA;
}
// These widths go through Pack with Store, or Load with Unpack; 24-bit colour is tested separately
// because it is handled by byte order.
bool Packed(const QmPixelFormat& k) { return k.GetBits() == 16 || k.GetBits() == 32; }

// The pair table: sources by exact format, destinations by kind and bit count.
Routine Choose(const QmPixelFormat& kSrc, const QmPixelFormat& kDst) {
    if (kDst.IsCompressed()) return nullptr;
    const bool bColor = IsColorKind(kDst);
    // Applies to every source, which is why the 24-bit routines don't have to handle an unknown
    // order.
    if (bColor && kDst.GetBits() == 24 && OrderOf(Describe(kDst)) == Order24::OTHER) return nullptr;
    if (kSrc == QmPixelFormat::INDEXED_8 || kSrc == QmPixelFormat::INDEXED_ALPHA_8) {
        const bool bAlpha = kSrc == QmPixelFormat::INDEXED_ALPHA_8;
        if (bColor && Packed(kDst)) return bAlpha ? &PaletteToPacked<true> : &PaletteToPacked<false>;
        if (bColor && kDst.GetBits() == 24) return &PaletteTo24;
        // Accepts just the other indexed format; a pair of equal formats is dealt with by the
        // callers before they get here.
        if (kDst == (bAlpha ? QmPixelFormat::INDEXED_8 : QmPixelFormat::INDEXED_ALPHA_8)) return &CopyIndices;
        return nullptr;
    }
    if (kSrc == QmPixelFormat::COLOR_24 || kSrc == QmPixelFormat::COLOR_ALPHA_32) {
        const bool bAlpha = kSrc == QmPixelFormat::COLOR_ALPHA_32;
        if (bColor && Packed(kDst)) return bAlpha ? &Color32ToPacked : &Color24ToPacked;
        if (bColor && kDst.GetBits() == 24) return bAlpha ? &Color32To24 : &Color24To24;
        return nullptr;
    }
    if (kSrc == QmPixelFormat::BUMP_16 || kSrc == QmPixelFormat::BUMP_LUMA_32) {
        if (IsBumpKind(kDst) && Packed(kDst)) return kSrc == QmPixelFormat::BUMP_16 ? &Bump16ToBump : &BumpLuma32ToBump;
        return nullptr;
    }
    // Other masked layouts can be unpacked into COLOR_24 or COLOR_ALPHA_32 and nothing else. Going
    // from one such layout to another therefore takes two conversions, with one of those formats
    // in between.
    if (IsColorKind(kSrc) && (Packed(kSrc) || kSrc.GetBits() == 24)) {
        if (kDst == QmPixelFormat::COLOR_24) return &PackedTo24;
        if (kDst == QmPixelFormat::COLOR_ALPHA_32) return &PackedTo32;
    }
    return nullptr;
}

// Bytes a level needs in its format.
std::uint64_t NeededBytes(const QmPixelFormat& kFormat, std::uint64_t w, std::uint64_t h) {
    if (kFormat.IsCompressed())
        return ((w + 3) / 4) * ((h + 3) / 4) *
               (kFormat.GetKind() == QmPixelFormat::KIND_DXT1 ? DXT1_BLOCK_BYTES : DXT35_BLOCK_BYTES);
    if (kFormat.GetKind() == QmPixelFormat::KIND_RGB_PLANAR) return w * h * 3;
    return w * h * (kFormat.GetBits() / 8);
}

// Pixel data read from files carries its own level layout: a level is only touched when its
// recorded byte size holds its pixels in the format.
bool LevelFits(const QmPixelData& kData, std::uint32_t uiLevel) {
    // The level number is tested first, so the size queries after it are never made for a level
    // that doesn't exist.
    return uiLevel < kData.GetNumMipmapLevels() &&
           kData.GetSizeInBytes(uiLevel) >=
               NeededBytes(kData.GetPixelFormat(), kData.GetWidth(uiLevel), kData.GetHeight(uiLevel));
}

bool SameLevelShape(const QmPixelData& a, const QmPixelData& b, std::uint32_t uiLevel) {
    return a.GetWidth(uiLevel) == b.GetWidth(uiLevel) && a.GetHeight(uiLevel) == b.GetHeight(uiLevel) &&
           LevelFits(a, uiLevel) && LevelFits(b, uiLevel);
}

// An existing destination palette is overwritten in place, so the object that others may point to
// stays the same. The assignment resets its revision to 1, and MarkAsChanged then moves it on.
void CopyPaletteInto(QmPixelData& kDest, const QmPalette& kPalette) {
    if (kDest.GetPalette()) {
        *kDest.GetPalette() = kPalette;
        kDest.GetPalette()->MarkAsChanged();
    } else {
        kDest.SetPalette(new QmPalette(kPalette));
    }
}

}  // namespace

// Answers for the format pair alone. ConvertLevels can still refuse the same pair because of
// differing sizes, missing levels or a source without its palette.
bool HasRoutine(const QmPixelFormat& kSource, const QmPixelFormat& kDest) {
    return kSource == kDest || Choose(kSource, kDest) != nullptr;
}

// ---- ConvertLevels ----

bool ConvertLevels(QmPixelData& kDest, const QmPixelData& kSource, std::uint32_t uiLevel) {
    // Every check that can return false comes before the first write, so a refused conversion
    // leaves the destination's pixels and palette untouched. Keep new checks ahead of the copying.
    if (kDest.GetWidth() != kSource.GetWidth() || kDest.GetHeight() != kSource.GetHeight()) return false;
    const bool bAll = uiLevel == ALL_LEVELS;
    // For all levels the destination sets the count and may have fewer than the source: a
    // one-level destination takes level 0 of a five-level source. A single level must exist on
    // both sides.
    if (bAll ? kDest.GetNumMipmapLevels() > kSource.GetNumMipmapLevels()
             : uiLevel >= kDest.GetNumMipmapLevels() || uiLevel >= kSource.GetNumMipmapLevels())
        return false;
    const std::uint32_t uiFirst = bAll ? 0 : uiLevel;
    const std::uint32_t uiEnd = bAll ? kDest.GetNumMipmapLevels() : uiLevel + 1;
    for (std::uint32_t i = uiFirst; i < uiEnd; ++i)
        if (!SameLevelShape(kDest, kSource, i)) return false;

    const QmPixelFormat& kSrcFormat = kSource.GetPixelFormat();
    const QmPixelFormat& kDstFormat = kDest.GetPixelFormat();
    // Has to precede the lookup, since Choose rejects compressed destinations and has no entry
    // from an indexed format to itself. The byte count is what the pixels need and not the
    // recorded level size, which may be larger.
    if (kSrcFormat == kDstFormat) {
        for (std::uint32_t i = uiFirst; i < uiEnd; ++i)
            std::memcpy(kDest.GetPixels() + kDest.GetLevelOffset(i), kSource.GetPixels() + kSource.GetLevelOffset(i),
                        NeededBytes(kSrcFormat, kSource.GetWidth(i), kSource.GetHeight(i)));
        if (kSource.GetPalette()) CopyPaletteInto(kDest, *kSource.GetPalette());
        return true;
    }
    const Routine pfnRoutine = Choose(kSrcFormat, kDstFormat);
    if (!pfnRoutine) return false;
    const QmPalette* pkPalette = kSource.GetPalette();
    // The palette routines read the entries without a null test and rely on this line.
    if (IsPaletteKind(kSrcFormat) && !pkPalette) return false;

    // Palette to palette: the indices are copied and the palette follows with its alpha settled.
    if (IsPaletteKind(kDstFormat)) {
        // The entries of an INDEXED_8 source are treated as opaque, as in PaletteToPacked<false>.
        // The alpha bytes must be set after the copy, which would otherwise overwrite them.
        if (kDstFormat == QmPixelFormat::INDEXED_ALPHA_8) {
            CopyPaletteInto(kDest, *pkPalette);
            for (std::uint32_t e = 0; e < QmPalette::ENTRY_COUNT; ++e) kDest.GetPalette()->GetEntries()[e].m_ucAlpha = 255;
            kDest.GetPalette()->SetAlpha(true);
        } else {
            // Working on a new palette means that clearing the flag changes neither the source's
            // palette nor the one the destination held before.
            QmPalette* pkNew = new QmPalette(*pkPalette);
            pkNew->SetAlpha(false);
            kDest.SetPalette(pkNew);
        }
    }
    const ChannelDesc kSrc = Describe(kSrcFormat);
    const ChannelDesc kDst = Describe(kDstFormat);
    // Each level is passed as a single run of width times height pixels, so rows are taken to
    // follow one another without padding.
    for (std::uint32_t i = uiFirst; i < uiEnd; ++i)
        pfnRoutine(kSource.GetWidth(i) * kSource.GetHeight(i), kDest.GetPixels() + kDest.GetLevelOffset(i), pkPalette,
                   kDst, kSource.GetPixels() + kSource.GetLevelOffset(i), kSrc);
    return true;
}

// ---- DXT decompression ----

const NibbleAlpha& NibbleAlphaTable() {
    static const NibbleAlpha kTable = [] {
        NibbleAlpha k{};
        for (int v = 0; v < 256; ++v) {
            k.m_aucLow[v] = static_cast<std::uint8_t>(float(v & 15) * (1.0f / 15.0f) * 255.0f);
            k.m_aucHigh[v] = static_cast<std::uint8_t>(float(v >> 4) * (1.0f / 15.0f) * 255.0f);
        }
        return k;
    }();
    return kTable;
}

namespace {

struct Rgb {
    std::uint32_t r, g, b;
};
// The low bits are left at zero, so a white of 0xFFFF expands to 248, 252, 248.
Rgb Expand565(std::uint16_t us) { return {std::uint32_t(us >> 11) << 3, std::uint32_t((us >> 5) & 0x3F) << 2, std::uint32_t(us & 0x1F) << 3}; }

// The colour part of a block (8 bytes) into 16 texels of red, green, blue, alpha. DXT1 blocks
// whose c0 is not above c1 use the mean for colours 2 and 3, colour 3 transparent.
void DecodeColor(const std::uint8_t* p, bool bDxt1, std::uint8_t aucTexels[16][4]) {
    const std::uint16_t us0 = std::uint16_t(p[0] | p[1] << 8);
    const std::uint16_t us1 = std::uint16_t(p[2] | p[3] << 8);
    const Rgb c0 = Expand565(us0), c1 = Expand565(us1);
    std::uint32_t auiColor[4][4] = {{c0.r, c0.g, c0.b, 255}, {c1.r, c1.g, c1.b, 255}, {}, {}};
    // The order of the raw 16-bit values selects the mode for DXT1. The other kinds always use
    // four colours, whatever the order.
    if (!bDxt1 || us0 > us1) {
        // Colours 2 and 3 lie one third and two thirds of the way from c0 to c1, rounded down: end
        // values 248 and 0 give 165 and 82.
        auiColor[2][0] = (2 * c0.r + c1.r) / 3, auiColor[2][1] = (2 * c0.g + c1.g) / 3, auiColor[2][2] = (2 * c0.b + c1.b) / 3;
        auiColor[3][0] = (c0.r + 2 * c1.r) / 3, auiColor[3][1] = (c0.g + 2 * c1.g) / 3, auiColor[3][2] = (c0.b + 2 * c1.b) / 3;
        auiColor[2][3] = auiColor[3][3] = 255;
    } else {
        auiColor[2][0] = auiColor[3][0] = (c0.r + c1.r) >> 1;
        auiColor[2][1] = auiColor[3][1] = (c0.g + c1.g) >> 1;
        auiColor[2][2] = auiColor[3][2] = (c0.b + c1.b) >> 1;
        auiColor[2][3] = 255;
        auiColor[3][3] = 0;
    }
    // DXT3 and DXT5 take only the colour; their alpha comes from the alpha part.
    const int iChannels = bDxt1 ? 4 : 3;
    for (int t = 0; t < 16; ++t) {
        // One byte holds a row of four texels, with the leftmost in the lowest bits. Texel 6 is
        // row 1, column 2, so its index is in p[5], bits 4 and 5.
        const std::uint32_t uiIndex = (p[4 + t / 4] >> (2 * (t % 4))) & 3;
        for (int c = 0; c < iChannels; ++c) aucTexels[t][c] = static_cast<std::uint8_t>(auiColor[uiIndex][c]);
    }
}

// Each of the eight bytes covers two neighbouring texels, the left one in the low nibble. Red,
// green and blue are left for DecodeColor.
void DecodeAlpha3(const std::uint8_t* p, std::uint8_t aucTexels[16][4]) {
    const NibbleAlpha& kTable = NibbleAlphaTable();
    for (int i = 0; i < 8; ++i) {
        aucTexels[2 * i][3] = kTable.m_aucLow[p[i]];
        aucTexels[2 * i + 1][3] = kTable.m_aucHigh[p[i]];
    }
}

void DecodeAlpha5(const std::uint8_t* p, std::uint8_t aucTexels[16][4]) {
    const std::uint32_t a0 = p[0], a1 = p[1];
    std::uint32_t auiA[8] = {a0, a1};
    // With a0 above a1, six values are spread between them: 70 and 0 give 60, 50, 40, 30, 20 and
    // 10. Otherwise there are four, and the last two slots are fixed at 0 and 255: 0 and 50 give
    // 10, 20, 30 and 40.
    if (a1 < a0) {
        for (std::uint32_t i = 1; i <= 6; ++i) auiA[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (std::uint32_t i = 1; i <= 4; ++i) auiA[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        auiA[6] = 0;
        auiA[7] = 255;
    }
    // Sixteen 3-bit indices fill the six bytes and some cross a byte boundary, as texel 2 does
    // with bits 6 to 8. Joining the bytes into one number lets a plain shift reach each index.
    std::uint64_t uiBits = 0;
    for (int i = 0; i < 6; ++i) uiBits |= std::uint64_t(p[2 + i]) << (8 * i);
    for (int t = 0; t < 16; ++t) aucTexels[t][3] = static_cast<std::uint8_t>(auiA[(uiBits >> (3 * t)) & 7]);
}

}  // namespace

QmPixelData* DecodeDxt(const QmPixelData& kSource) {
    const int iKind = kSource.GetPixelFormat().GetKind();
    if (!kSource.GetPixelFormat().IsCompressed()) return nullptr;
    const std::uint32_t uiLevels = kSource.GetNumMipmapLevels();
    // All levels are checked before anything is allocated, and the block loop below depends on it,
    // as it reads without bounds checks.
    for (std::uint32_t i = 0; i < uiLevels; ++i)
        if (!LevelFits(kSource, i)) return nullptr;
    QmPixelData* pkResult = new QmPixelData(kSource.GetWidth(), kSource.GetHeight(), QmPixelFormat::COLOR_ALPHA_32, uiLevels);
    for (std::uint32_t i = 0; i < uiLevels; ++i) {
        // The result works out its own level sizes, while the source's may come from a file.
        // Writing uses the source's width and height, so a difference could run past the end of a
        // result level.
        if (pkResult->GetWidth(i) != kSource.GetWidth(i) || pkResult->GetHeight(i) != kSource.GetHeight(i)) {
            delete pkResult;
            return nullptr;
        }
    }
    const bool bDxt1 = iKind == QmPixelFormat::KIND_DXT1;
    const std::uint32_t uiBlockBytes = bDxt1 ? DXT1_BLOCK_BYTES : DXT35_BLOCK_BYTES;
    for (std::uint32_t uiLevel = 0; uiLevel < uiLevels; ++uiLevel) {
        const std::uint32_t w = kSource.GetWidth(uiLevel), h = kSource.GetHeight(uiLevel);
        const std::uint32_t uiPitch = w * 4;
        const std::uint8_t* pucBlock = kSource.GetPixels() + kSource.GetLevelOffset(uiLevel);
        std::uint8_t* pucOut = pkResult->GetPixels() + pkResult->GetLevelOffset(uiLevel);
        for (std::uint32_t by = 0; by < h; by += 4) {
            // Blocks are stored row by row without gaps, so the block pointer simply moves on. A 6
            // by 6 level has four blocks, and those in the right column supply two texels per row.
            for (std::uint32_t bx = 0; bx < w; bx += 4, pucBlock += uiBlockBytes) {
                // The calls below fill this buffer completely: DecodeColor writes all four
                // channels for DXT1, and three for DXT3 and DXT5, whose fourth comes from the
                // alpha decoder.
                std::uint8_t aucTexels[16][4];
                if (iKind == QmPixelFormat::KIND_DXT3) DecodeAlpha3(pucBlock, aucTexels);
                if (iKind == QmPixelFormat::KIND_DXT5) DecodeAlpha5(pucBlock, aucTexels);
                // In DXT3 and DXT5 blocks the first 8 bytes are alpha, so the colour part starts
                // after them.
                DecodeColor(bDxt1 ? pucBlock : pucBlock + 8, bDxt1, aucTexels);
                // The last block column and row give only the texels inside the image.
                const std::uint32_t uiCols = w - bx < 4 ? w - bx : 4;
                const std::uint32_t uiRows = h - by < 4 ? h - by : 4;
                for (std::uint32_t r = 0; r < uiRows; ++r)
                    std::memcpy(pucOut + std::size_t(by + r) * uiPitch + std::size_t(bx) * 4, aucTexels[r * 4], uiCols * 4);
            }
        }
    }
    return pkResult;
}

// ---- Mip-map chains ----

namespace {
// Level i from level i - 1 by a box filter of every byte channel.
bool FilterLevel(QmPixelData& kChain, std::uint32_t i, std::uint32_t uiStride) {
    const std::uint32_t pw = kChain.GetWidth(i - 1), ph = kChain.GetHeight(i - 1);
    const std::uint32_t w = kChain.GetWidth(i), h = kChain.GetHeight(i);
    const std::uint8_t* s = kChain.GetPixels() + kChain.GetLevelOffset(i - 1);
    std::uint8_t* d = kChain.GetPixels() + kChain.GetLevelOffset(i);
    if (pw == 1 || ph == 1) {
        // A one-pixel-wide or -high level halves along its length: pairs of neighbours.
        const std::uint64_t n = std::uint64_t(w) * h;
        // Ensures that pixel 2 * p + 1 exists for every output pixel. Going from 5 by 1 to 2 by 1
        // passes with 4 <= 5, and the fifth pixel is not used.
        if (2 * n > std::uint64_t(pw) * ph) return false;
        for (std::uint64_t k = 0; k < n * uiStride; ++k) {
            const std::uint64_t p = k / uiStride, c = k % uiStride;
            d[k] = static_cast<std::uint8_t>((s[2 * p * uiStride + c] + s[(2 * p + 1) * uiStride + c]) >> 1);
        }
        return true;
    }
    // Each output pixel takes a 2 by 2 square, so the previous level must be at least twice as
    // large both ways; an odd last column or row is left out.
    if (2 * std::uint64_t(w) > pw || 2 * std::uint64_t(h) > ph) return false;
    const std::size_t uiRow = std::size_t(pw) * uiStride;
    for (std::uint32_t y = 0; y < h; ++y) {
        // Computed anew from y for every row, so an unused odd column doesn't shift the rows that
        // follow.
        const std::uint8_t* s0 = s + std::size_t(2 * y) * uiRow;
        const std::uint8_t* s1 = s0 + uiRow;
        for (std::uint32_t x = 0; x < w; ++x, s0 += 2 * uiStride, s1 += 2 * uiStride)
            for (std::uint32_t c = 0; c < uiStride; ++c, ++d)
                *d = static_cast<std::uint8_t>((s0[c] + s0[uiStride + c] + s1[c] + s1[uiStride + c]) >> 2);
    }
    return true;
}
}  // namespace

QmPixelData* BuildMipChain(QmPixelData& kSource, QmPixelData* pkReusable) {
    const QmPixelFormat& kFormat = kSource.GetPixelFormat();
    QmPixelFormat kMid;
    // Indexed images are expanded to colour first, because averaging two indices would give the
    // number of an unrelated entry.
    if (kFormat == QmPixelFormat::INDEXED_8 || kFormat == QmPixelFormat::COLOR_24) {
        kMid = QmPixelFormat::COLOR_24;
    } else if (kFormat == QmPixelFormat::INDEXED_ALPHA_8 || kFormat == QmPixelFormat::COLOR_ALPHA_32) {
        kMid = QmPixelFormat::COLOR_ALPHA_32;
    } else {
        return nullptr;
    }
    // A reusable object of another format or with a single level is ignored and left unchanged,
    // and a new chain is allocated instead.
    const bool bReuse = pkReusable && pkReusable->GetPixelFormat() == kMid && pkReusable->GetNumMipmapLevels() >= 2;
    QmPixelData* pkChain = bReuse ? pkReusable : new QmPixelData(kSource.GetWidth(), kSource.GetHeight(), kMid);
    // The source may itself be passed as the reusable chain; level 0 is then already in place and
    // copying it would make memcpy overlap.
    bool bGood = pkChain == &kSource || ConvertLevels(*pkChain, kSource, 0);
    for (std::uint32_t i = 1; bGood && i < pkChain->GetNumMipmapLevels(); ++i)
        bGood = LevelFits(*pkChain, i) && FilterLevel(*pkChain, i, kMid.GetBits() / 8);
    if (!bGood) {
        // Only a chain allocated here is deleted. A reusable one stays with the caller, though
        // some of its levels may already have been rewritten.
        if (!bReuse) delete pkChain;
        return nullptr;
    }
    // Done once, after the last level, since ConvertLevels and FilterLevel don't mark the pixel
    // data themselves.
    pkChain->MarkAsChanged();
    return pkChain;
}

// ---- Bump maps ----

QmPixelData* DeriveBumpMap(const QmPixelData& kSource) {
    const QmPixelFormat& kFormat = kSource.GetPixelFormat();
    if (kFormat != QmPixelFormat::COLOR_24 && kFormat != QmPixelFormat::COLOR_ALPHA_32) return nullptr;
    const bool bLuma = kFormat == QmPixelFormat::COLOR_ALPHA_32;
    const std::uint32_t uiLevels = kSource.GetNumMipmapLevels();
    QmPixelData* pkBump = new QmPixelData(kSource.GetWidth(), kSource.GetHeight(),
                                          bLuma ? QmPixelFormat::BUMP_LUMA_32 : QmPixelFormat::BUMP_16, uiLevels);
    // The luminance format has four bytes per pixel but the loop writes three, so the last one
    // keeps this zero.
    std::memset(pkBump->GetPixels(), 0, pkBump->GetTotalSizeInBytes());
    const std::uint32_t uiIn = bLuma ? 4 : 3, uiOut = bLuma ? 4 : 2;
    for (std::uint32_t uiLevel = 0; uiLevel < uiLevels; ++uiLevel) {
        if (!SameLevelShape(*pkBump, kSource, uiLevel)) {
            delete pkBump;
            return nullptr;
        }
        const std::uint32_t w = kSource.GetWidth(uiLevel), h = kSource.GetHeight(uiLevel);
        const std::uint8_t* s = kSource.GetPixels() + kSource.GetLevelOffset(uiLevel);
        std::uint8_t* d = pkBump->GetPixels() + pkBump->GetLevelOffset(uiLevel);
        // Returns int so that the differences below can be negative.
        auto Height = [&](std::uint32_t x, std::uint32_t y) { return int(s[(std::size_t(y) * w + x) * uiIn]); };
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x, d += uiOut) {
                int iDu = 0, iDv = 0;
                // Uses the next pixel, or the previous one in the last column: heights 10, 14, 11
                // give 4, -3, -3. A one-pixel-wide level keeps 0, as it has no neighbour and x - 1
                // would wrap around.
                if (w > 1) iDu = x + 1 < w ? Height(x + 1, y) - Height(x, y) : Height(x, y) - Height(x - 1, y);
                if (h > 1) iDv = y + 1 < h ? Height(x, y + 1) - Height(x, y) : Height(x, y) - Height(x, y - 1);
                // The cast stores a negative slope in two's complement, so -3 becomes 253.
                d[0] = static_cast<std::uint8_t>(iDu);
                d[1] = static_cast<std::uint8_t>(iDv);
                // Byte 2 is where BumpLuma32ToBump reads the luminance, so the two must agree.
                if (bLuma) d[2] = s[(std::size_t(y) * w + x) * 4 + 3];
            }
        }
    }
    return pkBump;
}

}  // namespace QmPixelConversion
