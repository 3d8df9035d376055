/*
 * Checks pixel conversion byte by byte on images small enough to work out by hand, from single
 * texels up to 64 x 64. Each test builds its sources from literal bytes, runs one conversion or
 * decoding step, and compares a copy of one level's bytes with expected values. The low-level
 * routines for masks, palettes, compressed blocks, mip chains and bump maps are tried alone first,
 * then through the converters that combine them. Refused input is tested beside accepted input,
 * and shows as false or a null image. Expected values rely on integer division dropping the
 * remainder and on 16- and 32-bit texels being stored low byte first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_pixel_conversion.h"
#include "support/sound_files.h"

namespace {

using F = QmPixelFormat;
using Conv = QmDevImageConverter;

// A one-level image of the given bytes.
QmPixelData* Image(std::uint32_t w, std::uint32_t h, const QmPixelFormat& kFormat, std::vector<std::uint8_t> kBytes,
                   std::uint32_t uiLevels = 1) {
    // The caller gets a raw pointer to a new image and must put it in a QmRef. The refusal test
    // passes 0 for uiLevels to get a chain whose level count differs from that of a one-level
    // image.
    QmPixelData* pk = new QmPixelData(w, h, kFormat, uiLevels);
    // The whole buffer is zeroed, so a byte that a conversion leaves untouched reads as 0. The
    // XRGB8888 case below depends on this for its fourth byte.
    std::memset(pk->GetPixels(), 0, pk->GetTotalSizeInBytes());
    // The copy stops at the shorter of the two sizes: missing bytes stay zero and surplus bytes
    // are ignored.
    if (!kBytes.empty())
        std::memcpy(pk->GetPixels(), kBytes.data(), std::min<std::size_t>(kBytes.size(), pk->GetTotalSizeInBytes()));
    return pk;
}

// Answers a copy of one level, so the bytes remain valid after the image is replaced or released.
std::vector<std::uint8_t> Level(const QmPixelData& k, std::uint32_t uiLevel) {
    const std::uint8_t* p = k.GetPixels() + k.GetLevelOffset(uiLevel);
    return {p, p + k.GetSizeInBytes(uiLevel)};
}

// Joins n bytes, lowest first, so a texel can be compared as one number: {0x10, 0x84} with n = 2
// gives 0x8410. n may be at most 4, as the result has 32 bits.
std::uint32_t Le(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint32_t(p[i]) << (8 * i);
    return v;
}

TEST(DevImageConverter, CanConvertFollowsTheSourceAndDestinationKinds) {
    Conv kConv;
    // The masks describe the texel as a number, so red in the highest byte means that blue comes
    // first in memory.
    const QmPixelFormat kRedHigh24(0xFF0000, 0xFF00, 0xFF, 0, 24);
    // Red sits in the middle byte here, which is neither the order of COLOR_24 nor its reverse.
    // Being 24 bits wide is therefore not enough for a pair to be accepted.
    const QmPixelFormat kOdd24(0xFF00, 0xFF, 0xFF0000, 0, 24);
    const struct {
        const char* m_pcName;
        QmPixelFormat m_kSrc, m_kDst;
        bool m_bResult;
    } akCases[] = {
        {"INDEXED_8 to RGB565", F::INDEXED_8, Conv::RGB565, true},
        {"INDEXED_8 to BUMP_16", F::INDEXED_8, F::BUMP_16, false},
        {"INDEXED_8 to INDEXED_ALPHA_8", F::INDEXED_8, F::INDEXED_ALPHA_8, true},
        {"COLOR_24 to BUMP_LUMA_32", F::COLOR_24, F::BUMP_LUMA_32, true},
        {"BUMP_16 to COLOR_ALPHA_32", F::BUMP_16, F::COLOR_ALPHA_32, false},
        {"COLOR_24 to DXT1", F::COLOR_24, F::FromKind(F::KIND_DXT1), false},
        {"DXT1 to DXT1", F::FromKind(F::KIND_DXT1), F::FromKind(F::KIND_DXT1), true},
        {"DXT5 to ARGB4444", F::FromKind(F::KIND_DXT5), Conv::ARGB4444, true},
        {"COLOR_24 to red-high 24", F::COLOR_24, kRedHigh24, true},
        {"COLOR_24 to odd 24", F::COLOR_24, kOdd24, false},
        {"RGB565 to COLOR_24", Conv::RGB565, F::COLOR_24, false},
        {"BUMP_16 to BUMP_LUMA_32", F::BUMP_16, F::BUMP_LUMA_32, true},
    };
    // The relation is not symmetric: COLOR_24 to RGB565 is used further down, while the table
    // expects RGB565 to COLOR_24 to be refused. The name is printed because the formats alone
    // would not identify a failing row.
    for (const auto& k : akCases) EXPECT_EQ(kConv.CanConvert(k.m_kSrc, k.m_kDst), k.m_bResult) << k.m_pcName;
    // The minimal converter takes equal formats only.
    QmImageConverter kBase;
    EXPECT_TRUE(kBase.CanConvert(F::COLOR_24, F::COLOR_24));
    EXPECT_FALSE(kBase.CanConvert(F::INDEXED_8, Conv::RGB565));
}

// Worked case: {0xFF, 0x80, 0x10} to RGB565 keeps 31, 32 and 2, which pack to 0xF800 + 0x0400 +
// 0x0002 = 0xFC02, stored as 0x02, 0xFC. In the other direction 0xFFFF gives 31 << 3 = 0xF8 and 63
// << 2 = 0xFC, not 255. A single alpha bit likewise becomes 0x80, but a source without alpha gives
// 255.
TEST(PixelConversion, PacksAndUnpacksChannelsByTheirMasks) {
    // Packing keeps the high bits of each channel; unpacking does not fill the low bits.
    const struct {
        const char* m_pcName;
        QmPixelFormat m_kSrc;
        std::vector<std::uint8_t> m_kIn;
        QmPixelFormat m_kDst;
        std::vector<std::uint8_t> m_kOut;
    } akCases[] = {
        {"COLOR_24 to RGB565", F::COLOR_24, {0xFF, 0x80, 0x10}, Conv::RGB565, {0x02, 0xFC}},
        {"COLOR_24 to XBGR1555", F::COLOR_24, {0xFF, 0x80, 0x10}, Conv::XBGR1555, {0x1F, 0x0A}},
        {"COLOR_ALPHA_32 to ARGB4444", F::COLOR_ALPHA_32, {0x10, 0x20, 0x30, 0xF0}, Conv::ARGB4444, {0x23, 0xF1}},
        {"COLOR_ALPHA_32 to ARGB8888", F::COLOR_ALPHA_32, {1, 2, 3, 4}, Conv::ARGB8888, {3, 2, 1, 4}},
        {"COLOR_24 to XRGB8888 writes no alpha", F::COLOR_24, {1, 2, 3}, Conv::XRGB8888, {3, 2, 1, 0}},
        {"COLOR_24 to red-high 24 swaps", F::COLOR_24, {1, 2, 3}, QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0, 24), {3, 2, 1}},
        {"COLOR_ALPHA_32 to COLOR_24 drops alpha", F::COLOR_ALPHA_32, {1, 2, 3, 4}, F::COLOR_24, {1, 2, 3}},
        {"RGB565 to COLOR_24", Conv::RGB565, {0xFF, 0xFF}, F::COLOR_24, {0xF8, 0xFC, 0xF8}},
        {"ARGB1555 to COLOR_ALPHA_32", Conv::ARGB1555, {0x1F, 0x80}, F::COLOR_ALPHA_32, {0, 0, 0xF8, 0x80}},
        {"RGB565 to COLOR_ALPHA_32 has full alpha", Conv::RGB565, {0x00, 0xF8}, F::COLOR_ALPHA_32, {0xF8, 0, 0, 255}},
        {"red-high 24 to COLOR_ALPHA_32", QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0, 24), {1, 2, 3}, F::COLOR_ALPHA_32, {3, 2, 1, 255}},
        {"BUMP_16 gets full luminance", F::BUMP_16, {0x12, 0x34}, F::BUMP_LUMA_32, {0x12, 0x34, 0xFF, 0}},
        {"BUMP_LUMA_32 to BUMP_16", F::BUMP_LUMA_32, {0x12, 0x34, 0x56, 0}, F::BUMP_16, {0x12, 0x34}},
    };
    for (const auto& k : akCases) {
        QmRef<QmPixelData> spSrc = Image(1, 1, k.m_kSrc, k.m_kIn);
        QmRef<QmPixelData> spDst = Image(1, 1, k.m_kDst, {});
        // This level of the code accepts RGB565 to COLOR_24, a pair that CanConvert refuses above,
        // so the two sets of accepted pairs must not be taken as equal.
        ASSERT_TRUE(QmPixelConversion::ConvertLevels(*spDst, *spSrc, 0)) << k.m_pcName;
        EXPECT_EQ(Level(*spDst, 0), k.m_kOut) << k.m_pcName;
    }
}

TEST(PixelConversion, PaletteSourcesMapThroughTheirEntries) {
    QmRef<QmPixelData> spSrc = Image(3, 1, F::INDEXED_ALPHA_8, {0, 1, 2});
    // Entries 1 and 2 get different colours and alphas so that a swapped channel or index would
    // show. Entry 0 is left unset, and no assertion looks at the colour of texel 0.
    QmPalette* pkPalette = new QmPalette(true);
    pkPalette->GetEntries()[1] = {0xFF, 0x00, 0x00, 0x80};
    pkPalette->GetEntries()[2] = {0x00, 0x00, 0xFF, 0xFF};
    spSrc->SetPalette(pkPalette);

    QmRef<QmPixelData> sp32 = Image(3, 1, Conv::ARGB8888, {});
    ASSERT_TRUE(QmPixelConversion::ConvertLevels(*sp32, *spSrc, 0));
    const std::vector<std::uint8_t> k32 = Level(*sp32, 0);
    // Texel 1 starts at byte 4. Entry 1 is red with alpha 0x80, so as a number it must read
    // 0x80FF0000.
    EXPECT_EQ(Le(&k32[4], 4), 0x80FF0000u);
    EXPECT_EQ(Le(&k32[8], 4), 0xFF0000FFu);

    QmRef<QmPixelData> spIndexed = Image(3, 1, F::INDEXED_8, {});
    ASSERT_TRUE(QmPixelConversion::ConvertLevels(*spIndexed, *spSrc, 0));
    // Between two palette formats the indices pass through unchanged; only the palette is treated
    // differently.
    EXPECT_EQ(Level(*spIndexed, 0), (std::vector<std::uint8_t>{0, 1, 2}));
    ASSERT_NE(spIndexed->GetPalette(), nullptr);
    // The destination must have a palette object of its own, so that editing one image's palette
    // cannot alter the other.
    EXPECT_NE(spIndexed->GetPalette(), pkPalette);
    // The palette's alpha flag is cleared while the entry's alpha byte keeps its 0x80. Code that
    // reads the palette has to consult the flag, not the byte.
    EXPECT_FALSE(spIndexed->GetPalette()->GetAlpha());
    EXPECT_EQ(spIndexed->GetPalette()->GetEntries()[1].m_ucAlpha, 0x80);

    // Back to INDEXED_ALPHA_8: every entry's alpha becomes opaque.
    QmRef<QmPixelData> spAlpha = Image(3, 1, F::INDEXED_ALPHA_8, {});
    ASSERT_TRUE(QmPixelConversion::ConvertLevels(*spAlpha, *spIndexed, 0));
    EXPECT_EQ(spAlpha->GetPalette()->GetEntries()[1].m_ucAlpha, 255);

    // A palette image without its palette cannot be converted.
    QmRef<QmPixelData> spBare = Image(3, 1, F::INDEXED_8, {0, 1, 2});
    // The destination has already served a successful conversion, so the absent palette is what
    // causes the refusal.
    EXPECT_FALSE(QmPixelConversion::ConvertLevels(*sp32, *spBare, 0));
}

TEST(PixelConversion, ConvertLevelsRefusesMismatchedShapes) {
    QmRef<QmPixelData> spSrc = Image(4, 4, F::COLOR_24, {}, 1);
    QmRef<QmPixelData> spWide = Image(8, 4, Conv::RGB565, {}, 1);
    QmRef<QmPixelData> spChain = Image(4, 4, Conv::RGB565, {}, 0);
    // The widths differ, 8 against 4; the levels are never scaled to fit.
    EXPECT_FALSE(QmPixelConversion::ConvertLevels(*spWide, *spSrc, QmPixelConversion::ALL_LEVELS));
    // Both images are 4 x 4, but ALL_LEVELS needs equal level counts and the source has just one.
    EXPECT_FALSE(QmPixelConversion::ConvertLevels(*spChain, *spSrc, QmPixelConversion::ALL_LEVELS));
    // Level 1 exists in the chain but not in the source. Level 0 exists in both at the same size,
    // so the next call succeeds even though the counts differ.
    EXPECT_FALSE(QmPixelConversion::ConvertLevels(*spChain, *spSrc, 1));
    EXPECT_TRUE(QmPixelConversion::ConvertLevels(*spChain, *spSrc, 0));
    // No routine for compressed destinations.
    QmRef<QmPixelData> spDxt = Image(4, 4, F::FromKind(F::KIND_DXT1), {}, 1);
    EXPECT_FALSE(QmPixelConversion::ConvertLevels(*spDxt, *spSrc, 0));
}

// A DXT1 block: two 5:6:5 colours, then four rows of 2-bit indices.
std::vector<std::uint8_t> Dxt1Block(std::uint16_t c0, std::uint16_t c1, std::uint32_t uiIndices) {
    // The lowest two bits of uiIndices belong to the top-left texel. 0xE4 is 11 10 01 00 in
    // binary, so the first row reads 0, 1, 2, 3 and the other rows are all 0.
    return {std::uint8_t(c0), std::uint8_t(c0 >> 8), std::uint8_t(c1), std::uint8_t(c1 >> 8),
            std::uint8_t(uiIndices), std::uint8_t(uiIndices >> 8), std::uint8_t(uiIndices >> 16), std::uint8_t(uiIndices >> 24)};
}

TEST(DxtDecode, Dxt1ColoursFollowTheOrderOfTheEndpoints) {
    // c0 = pure red (0xF800) above c1 = pure blue (0x001F): four opaque colours.
    // Texel indices along the first row: 0, 1, 2, 3.
    QmRef<QmPixelData> spFour = Image(4, 4, F::FromKind(F::KIND_DXT1), Dxt1Block(0xF800, 0x001F, 0xE4));
    QmRef<QmPixelData> spOut = QmPixelConversion::DecodeDxt(*spFour);
    ASSERT_NE(spOut, nullptr);
    EXPECT_EQ(spOut->GetPixelFormat(), F::COLOR_ALPHA_32);
    std::vector<std::uint8_t> k = Level(*spOut, 0);
    // The first 16 bytes are the first row. Index 2 is two thirds red and one third blue: (2 *
    // 248) / 3 = 165 and 248 / 3 = 82. Index 3 swaps the weights.
    EXPECT_EQ(std::vector<std::uint8_t>(k.begin(), k.begin() + 16),
              (std::vector<std::uint8_t>{248, 0, 0, 255, 0, 0, 248, 255, 165, 0, 82, 255, 82, 0, 165, 255}));
    // Equal endpoints: colour 3 is their mean, transparent.
    QmRef<QmPixelData> spEqual = Image(4, 4, F::FromKind(F::KIND_DXT1), Dxt1Block(0x07E0, 0x07E0, 0xE4));
    spOut = QmPixelConversion::DecodeDxt(*spEqual);
    k = Level(*spOut, 0);
    // Bytes 8 to 15 are texels 2 and 3. Both are green, 63 << 2 = 252, and only the alpha tells
    // them apart.
    EXPECT_EQ(std::vector<std::uint8_t>(k.begin() + 8, k.begin() + 16), (std::vector<std::uint8_t>{0, 252, 0, 255, 0, 252, 0, 0}));
}

TEST(DxtDecode, Dxt5AlphaTablesAndDxt3Nibbles) {
    // DXT5, a0 = 10 < a1 = 200: six interpolated values, then 0 and 255. Indices 0..7 in the first
    // eight texels (3 bits each, least significant first).
    std::uint64_t uiIdx = 0;
    // Texel t takes bits 3t to 3t + 2, so an index can straddle two bytes, as texel 2 does with
    // bits 6 to 8. The upper 24 of the 48 bits stay zero, which gives texels 8 to 15 index 0.
    for (std::uint64_t t = 0; t < 8; ++t) uiIdx |= t << (3 * t);
    std::vector<std::uint8_t> kBlock = {10, 200};
    for (int i = 0; i < 6; ++i) kBlock.push_back(std::uint8_t(uiIdx >> (8 * i)));
    const std::vector<std::uint8_t> kColor = Dxt1Block(0xFFFF, 0xFFFF, 0);
    // The eight alpha bytes come first and the colour block follows them; the decoder finds each
    // half by its position.
    kBlock.insert(kBlock.end(), kColor.begin(), kColor.end());
    // The temporary QmRef holds the source image until the decoder has returned.
    QmRef<QmPixelData> spOut = QmPixelConversion::DecodeDxt(*QmRef<QmPixelData>(Image(4, 4, F::FromKind(F::KIND_DXT5), kBlock)));
    ASSERT_NE(spOut, nullptr);
    // Listed by index: 0 and 1 are the endpoints themselves, 2 to 5 are 48, 86, 124 and 162, and
    // the last two are the fixed extremes. Sums are formed before dividing, so the fraction is
    // dropped just once.
    const std::uint8_t aucFive[8] = {10, 200, (4 * 10 + 200) / 5, (3 * 10 + 400) / 5, (20 + 600) / 5, (10 + 800) / 5, 0, 255};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(Level(*spOut, 0)[std::size_t(t) * 4 + 3], aucFive[t]) << t;
    EXPECT_EQ(Level(*spOut, 0)[0], 248);  // colour white without filled low bits

    // a0 = 200 > a1 = 10: eight values with sevenths.
    kBlock[0] = 200, kBlock[1] = 10;
    spOut = QmPixelConversion::DecodeDxt(*QmRef<QmPixelData>(Image(4, 4, F::FromKind(F::KIND_DXT5), kBlock)));
    // Index 2 is the step nearest a0, 1210 / 7 = 172; index 7 is the one nearest a1, 260 / 7 = 37.
    // With this endpoint order, index 7 no longer means 255.
    EXPECT_EQ(Level(*spOut, 0)[2 * 4 + 3], (6 * 200 + 10) / 7);
    EXPECT_EQ(Level(*spOut, 0)[7 * 4 + 3], (200 + 6 * 10) / 7);

    // DXT3: two texels a byte, low nibble first; 15 gives 255 and 1 gives 17.
    std::vector<std::uint8_t> kDxt3 = {0xF1, 0x00, 0, 0, 0, 0, 0, 0};
    kDxt3.insert(kDxt3.end(), kColor.begin(), kColor.end());
    spOut = QmPixelConversion::DecodeDxt(*QmRef<QmPixelData>(Image(4, 4, F::FromKind(F::KIND_DXT3), kDxt3)));
    // In 0xF1 the low nibble 1 belongs to texel 0 and the high nibble 15 to texel 1. Multiplying
    // by 17 spreads 0 to 15 over 0 to 255.
    EXPECT_EQ(Level(*spOut, 0)[3], 17);
    EXPECT_EQ(Level(*spOut, 0)[7], 255);
    EXPECT_EQ(Level(*spOut, 0)[11], 0);
}

TEST(DxtDecode, SmallLevelsTakeOnlyTheTexelsInsideTheImage) {
    // A 2 x 2 image: one block whose top-left 2 x 2 texels are indices 1 (blue), the rest 0 (red).
    QmRef<QmPixelData> spSrc = Image(2, 2, F::FromKind(F::KIND_DXT1), Dxt1Block(0xF800, 0x001F, 0x0505), 1);
    // 0x0505 holds the index row 1, 1, 0, 0 twice. A decoder that read the block's 16 texels in
    // sequence would take the third and fourth from the red part of row 0.
    QmRef<QmPixelData> spOut = QmPixelConversion::DecodeDxt(*spSrc);
    ASSERT_NE(spOut, nullptr);
    // 2 x 2 texels of 4 bytes: the output has the size of the image, not of the whole block.
    ASSERT_EQ(spOut->GetSizeInBytes(0), 16u);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Level(*spOut, 0)[std::size_t(t) * 4 + 2], 248) << t;
    // A source that is not compressed, or whose levels are short of their blocks, is refused.
    EXPECT_EQ(QmPixelConversion::DecodeDxt(*spOut), nullptr);
}

TEST(MipChain, BoxFilterHalvesEachLevel) {
    // 4 x 1: pairs of neighbours.
    QmRef<QmPixelData> spLine = Image(4, 1, F::COLOR_24, {10, 0, 0, 20, 0, 0, 30, 0, 0, 41, 0, 0});
    QmRef<QmPixelData> spChain = QmPixelConversion::BuildMipChain(*spLine, nullptr);
    ASSERT_NE(spChain, nullptr);
    // The lengths are 4, 2 and 1, and the chain includes the source level itself.
    ASSERT_EQ(spChain->GetNumMipmapLevels(), 3u);
    // (10 + 20) / 2 = 15, and (30 + 41) / 2 = 35 with the half dropped. With a height of 1 there
    // is no second row, so two texels are averaged instead of four.
    EXPECT_EQ(Level(*spChain, 1), (std::vector<std::uint8_t>{15, 0, 0, 35, 0, 0}));
    EXPECT_EQ(Level(*spChain, 2), (std::vector<std::uint8_t>{25, 0, 0}));

    // 2 x 2 with alpha: the sum of four shifted right by 2, alpha filtered too.
    QmRef<QmPixelData> spSquare = Image(2, 2, F::COLOR_ALPHA_32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17});
    spChain = QmPixelConversion::BuildMipChain(*spSquare, nullptr);
    // Red is (1 + 5 + 9 + 13) >> 2 = 7. Alpha is (4 + 8 + 12 + 17) >> 2 = 41 >> 2 = 10, where the
    // odd 17 shows that the sum is rounded down.
    EXPECT_EQ(Level(*spChain, 1), (std::vector<std::uint8_t>{7, 8, 9, 10}));

    // Bump sources have no chain.
    QmRef<QmPixelData> spBump = Image(2, 2, F::BUMP_16, {});
    EXPECT_EQ(QmPixelConversion::BuildMipChain(*spBump, nullptr), nullptr);
}

TEST(BumpMap, ForwardDifferencesOfTheRedChannel) {
    // 3 x 2 heights; the last column and row use the backward difference.
    QmRef<QmPixelData> spHeights = Image(3, 2, F::COLOR_24, {10, 0, 0, 30, 0, 0, 25, 0, 0, 12, 0, 0, 30, 0, 0, 0, 0, 0});
    QmRef<QmPixelData> spBump = QmPixelConversion::DeriveBumpMap(*spHeights);
    ASSERT_NE(spBump, nullptr);
    EXPECT_EQ(spBump->GetPixelFormat(), F::BUMP_16);
    // Each texel holds a horizontal and then a vertical difference, as signed bytes. Texel 0 is 30
    // - 10 = 20 and 12 - 10 = 2. The top right texel has no right neighbour, so it uses 25 - 30 =
    // -5, and downwards 0 - 25 = -25.
    const std::vector<std::uint8_t> kExpected = {20, 2, std::uint8_t(-5), 0, std::uint8_t(-5), std::uint8_t(-25),
                                                 18, 2, std::uint8_t(-30), 0, std::uint8_t(-30), std::uint8_t(-25)};
    EXPECT_EQ(Level(*spBump, 0), kExpected);
    // A uniform image is flat; alpha becomes luminance.
    QmRef<QmPixelData> spFlat = Image(2, 2, F::COLOR_ALPHA_32, {7, 1, 1, 99, 7, 2, 2, 98, 7, 3, 3, 97, 7, 4, 4, 96});
    spBump = QmPixelConversion::DeriveBumpMap(*spFlat);
    // Green and blue vary from texel to texel while red stays 7, so the zero slopes also show that
    // only red counts as height. Each texel has four bytes here, with the source alpha in the
    // third.
    EXPECT_EQ(Level(*spBump, 0), (std::vector<std::uint8_t>{0, 0, 99, 0, 0, 0, 98, 0, 0, 0, 97, 0, 0, 0, 96, 0}));
}

TEST(DevImageConverter, ConvertBuildsTheChainAndReusesWhatFits) {
    Conv kConv;
    std::vector<std::uint8_t> kBytes(64 * 64 * 3, 0x80);
    QmRef<QmPixelData> spSrc = Image(64, 64, F::COLOR_24, kBytes);
    QmRef<QmPixelData> spOut = kConv.Convert(spSrc, Conv::RGB565, nullptr, true);
    ASSERT_NE(spOut, nullptr);
    // The side halves from 64 to 1, which makes seven levels.
    EXPECT_EQ(spOut->GetNumMipmapLevels(), 7u);
    // Averaging a uniform image changes nothing, so even the 1 x 1 level holds 0x80 in each
    // channel: 16 << 11, 32 << 5 and 16 make 0x8410. The vector from Level lives until the end of
    // this statement, so the pointer into it is valid for Le.
    EXPECT_EQ(Le(&Level(*spOut, 6)[0], 2), 0x8410u);
    // Without mip-maps the level count stays.
    EXPECT_EQ(QmRef<QmPixelData>(kConv.Convert(spSrc, Conv::RGB565, nullptr, false))->GetNumMipmapLevels(), 1u);
    // The offered destination is filled and answered.
    QmRef<QmPixelData> spAgain = kConv.Convert(spSrc, Conv::RGB565, spOut, true);
    // Comparing pointers shows that no new image was made: size, format and level count already
    // fit.
    EXPECT_EQ(spAgain.Get(), spOut.Get());
    // Bump destinations derive the bump map first; a refused pair is null.
    QmRef<QmPixelData> spBump = kConv.Convert(spSrc, F::BUMP_LUMA_32, nullptr, false);
    ASSERT_NE(spBump, nullptr);
    // The source has no alpha to use as luminance, so the third byte is full.
    EXPECT_EQ(Level(*spBump, 0)[2], 0xFF);
    EXPECT_EQ(kConv.Convert(spSrc, F::FromKind(F::KIND_DXT1), nullptr, false), nullptr);
    // A DXT source converts through its decoded image.
    QmRef<QmPixelData> spDxt = Image(4, 4, F::FromKind(F::KIND_DXT1), Dxt1Block(0xF800, 0xF800, 0));
    QmRef<QmPixelData> spFromDxt = kConv.Convert(spDxt, F::COLOR_24, nullptr, false);
    ASSERT_NE(spFromDxt, nullptr);
    // The 16-bit red 0xF800 decodes to 31 << 3 = 248, and the second step to COLOR_24 drops the
    // decoded alpha.
    EXPECT_EQ(Level(*spFromDxt, 0)[0], 248);
}

TEST(ImageConverter, BaseCopiesEqualFormatsOnly) {
    QmImageConverter kBase;
    QmRef<QmPixelData> spSrc = Image(2, 1, F::COLOR_24, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(kBase.Convert(spSrc, Conv::RGB565, nullptr, false), nullptr);
    // Offering the source as its own destination is allowed and gives back the same object.
    EXPECT_EQ(kBase.Convert(spSrc, F::COLOR_24, spSrc, false), spSrc.Get());
    QmRef<QmPixelData> spInto = Image(2, 1, F::COLOR_24, {});
    EXPECT_EQ(kBase.Convert(spSrc, F::COLOR_24, spInto, false), spInto.Get());
    EXPECT_EQ(Level(*spInto, 0), Level(*spSrc, 0));
    QmRef<QmPixelData> spCopy = kBase.Convert(spSrc, F::COLOR_24, nullptr, false);
    // With no destination offered, the result is a separate image even though nothing needs
    // converting, so a caller may change it without touching the source.
    EXPECT_NE(spCopy.Get(), spSrc.Get());
    EXPECT_EQ(Level(*spCopy, 0), Level(*spSrc, 0));
}

// A 2 x 2 grey TGA (type 3, top-down) of one value.
std::vector<std::uint8_t> GreyTga(std::uint16_t w, std::uint16_t h, std::uint8_t ucValue) {
    // Width and height are stored low byte first, and the pixel bytes follow this header directly.
    std::vector<std::uint8_t> k = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(w), std::uint8_t(w >> 8),
                                   std::uint8_t(h), std::uint8_t(h >> 8), 8, 0x20};
    // One byte per pixel. The cast makes the product a std::size_t, so large dimensions are not
    // multiplied as int.
    k.insert(k.end(), std::size_t(w) * h, ucValue);
    return k;
}

TEST(DevImageConverter, ReadsThroughTheReaderThatTakesTheExtension) {
    VykTest::TempFolder kDir;
    VykTest::writeBytes(kDir.file("a.tga"), GreyTga(2, 2, 40));
    VykTest::writeBytes(kDir.file("b.tga"), GreyTga(1, 1, 90));
    // The bytes equal those of a.tga, so a refusal of this file can only come from its extension.
    VykTest::writeBytes(kDir.file("c.xyz"), GreyTga(2, 2, 40));
    VykTest::writeBytes(kDir.file("d.TGA"), GreyTga(2, 2, 40));
    Conv kConv;
    QmRef<QmPixelData> sp = kConv.LoadImage(kDir.file("a.tga").c_str(), nullptr);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->GetWidth(), 2u);
    EXPECT_EQ(kConv.LoadImage(kDir.file("c.xyz").c_str(), nullptr), nullptr);
    EXPECT_EQ(kConv.LoadImage(kDir.file("missing.tga").c_str(), nullptr), nullptr);
    QmPixelFormat kFormat;
    // The outputs start at values the query must change, true for the mip flag and 0 for the
    // sizes, so the checks below prove that they were written.
    bool bMip = true;
    std::uint32_t w = 0, h = 0;
    // The upper-case extension must find the same reader as the lower-case one.
    ASSERT_TRUE(kConv.QueryImage(kDir.file("d.TGA").c_str(), kFormat, bMip, w, h));
    EXPECT_EQ(w, 2u);
    EXPECT_FALSE(bMip);
    // The minimal converter reads .qmf pixel data only.
    QmImageConverter kBase;
    EXPECT_EQ(kBase.LoadImage(kDir.file("a.tga").c_str(), nullptr), nullptr);

    // Mip-map files: level i from file i, each the size of its level.
    const std::string kA = kDir.file("a.tga"), kB = kDir.file("b.tga");
    // The strings kA and kB keep the characters alive for these pointers; c_str() on a temporary
    // would dangle after its statement. A null pointer ends each list.
    const char* apcNames[] = {kA.c_str(), kB.c_str(), nullptr};
    QmRef<QmPixelData> spLevels = kConv.AssembleLevelsFromFiles(apcNames, 2);
    ASSERT_NE(spLevels, nullptr);
    // The grey value 90 is repeated in three channels, so the 1 x 1 level has three bytes.
    EXPECT_EQ(Level(*spLevels, 1), (std::vector<std::uint8_t>(3, 90)));
    const char* apcWrongSize[] = {kA.c_str(), kA.c_str(), nullptr};
    // Level 1 of a 2 x 2 image must be 1 x 1, but the second file is 2 x 2 again. It is refused,
    // not scaled.
    EXPECT_EQ(kConv.AssembleLevelsFromFiles(apcWrongSize, 2), nullptr);
    const char* apcShort[] = {kA.c_str(), nullptr};
    // The list ends after one name although two levels were asked for, and no partial chain is
    // returned.
    EXPECT_EQ(kConv.AssembleLevelsFromFiles(apcShort, 2), nullptr);
}

TEST(DevImageConverter, DestinationChoicesAndAlphaScaling) {
    Conv kConv;
    QmTexture::FormatPrefs kPrefs;
    kPrefs.m_eLayout = QmTexture::LAYOUT_COLOR16;
    kPrefs.m_eAlphaMode = QmTexture::ALPHA_FORMAT_1BIT;
    // The choice is compared by address: the functions answer pointers to the shared format
    // constants, so the caller must not free them. The same preferences lead each of the three
    // functions to a different constant.
    EXPECT_EQ(kConv.FindDestinationFormatA(kPrefs, true), &Conv::ABGR1555);
    EXPECT_EQ(kConv.FindDestinationFormatB(kPrefs, true), &Conv::ARGB1555);
    EXPECT_EQ(kConv.FindDestinationFormatC(kPrefs, true), &Conv::ARGB4444_B);
    kPrefs.m_eAlphaMode = QmTexture::ALPHA_FORMAT_NONE;
    EXPECT_EQ(kConv.FindDestinationFormatA(kPrefs, true), &Conv::XBGR1555);
    EXPECT_EQ(kConv.FindDestinationFormatB(kPrefs, false), &Conv::RGB565);
    kPrefs.m_eLayout = QmTexture::LAYOUT_BUMP;
    // There may be no suitable format at all, so callers have to check for null.
    EXPECT_EQ(kConv.FindDestinationFormatA(kPrefs, false), nullptr);
    EXPECT_EQ(kConv.FindDestinationFormatB(kPrefs, true), &Conv::ARGB8888);

    QmRef<QmPixelData> spAlpha = Image(1, 1, F::COLOR_ALPHA_32, {1, 2, 3, 200});
    EXPECT_TRUE(kConv.MultiplyAlpha(*spAlpha, 128));
    // 200 * 128 / 255 is about 100.4, which the cast cuts to 100. The expected value repeats the
    // float expression so that both sides round alike.
    EXPECT_EQ(Level(*spAlpha, 0)[3], std::uint8_t(200.0f * (128.0f / 255.0f)));
    QmRef<QmPixelData> spColor = Image(1, 1, F::COLOR_24, {1, 2, 3});
    // COLOR_24 has no alpha channel to scale, and the false result reports that.
    EXPECT_FALSE(kConv.MultiplyAlpha(*spColor, 128));

    QmRef<QmPixelData> spRgba = Image(2, 1, F::COLOR_ALPHA_32, {255, 0, 10, 1, 0, 255, 20, 1});
    QmRef<QmPixelData> spPlanes = kConv.SplitColorPlanes(spRgba, 255.0f);
    ASSERT_NE(spPlanes, nullptr);
    // The interleaved texels (255, 0, 10) and (0, 255, 20) become three runs of two bytes: the
    // reds 255, 0, then the greens 0, 255, then the blues 10, 20. The alpha is left out.
    EXPECT_EQ(Level(*spPlanes, 0), (std::vector<std::uint8_t>{255, 0, 0, 255, 10, 20}));
}

}  // namespace
