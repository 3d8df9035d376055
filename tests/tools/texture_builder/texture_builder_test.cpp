#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/qm_dev_image_converter.h"
#include "support/sound_files.h"
#include "texture_builder/texture_writers.h"

namespace {

using namespace VykTextureBuilder;

std::string SourceText() {
    std::ifstream kIn(VykTest::fixturesDir() + "/../../data/sources/textures/SampleTextures.txt", std::ios::binary);
    std::stringstream k;
    k << kIn.rdbuf();
    return k.str();
}

// Every shipped texture, written by the builder and read back through the engine's converter,
// comes back at its size with the pixels drawn: exact for the lossless forms, near for DXT and
// 16-bit TGA; grey forms compare their alpha only.
TEST(TextureBuilder, EverySampleTextureReadsBackThroughTheEngine) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource(SourceText(), kLines, kError)) << kError;
    std::set<std::string> kCovered;
    VykTest::TempFolder kDir;
    QmDevImageConverter kConverter;
    for (const TextureLine& kLine : kLines) {
        std::vector<std::uint8_t> kFile;
        ASSERT_TRUE(Encode(kLine.m_kImage, kLine.m_kEncoding, kFile, kError)) << kLine.m_kFileName << ": " << kError;
        VykTest::writeBytes(kDir.file(kLine.m_kFileName), kFile);
        QmRef<QmPixelData> spRead = kConverter.LoadImage(kDir.file(kLine.m_kFileName).c_str(), nullptr);
        ASSERT_NE(spRead, nullptr) << kLine.m_kFileName;
        QmRef<QmPixelData> spRgba = kConverter.Convert(spRead, QmPixelFormat::COLOR_ALPHA_32, nullptr, false);
        ASSERT_NE(spRgba, nullptr) << kLine.m_kFileName;
        const Image& k = kLine.m_kImage;
        ASSERT_EQ(spRgba->GetWidth(), k.m_uiWidth) << kLine.m_kFileName;
        ASSERT_EQ(spRgba->GetHeight(), k.m_uiHeight) << kLine.m_kFileName;
        const bool bGrey = kLine.m_kEncoding.find("grey") != std::string::npos;
        const bool bLossy = kLine.m_kEncoding.rfind("dds", 0) == 0 || kLine.m_kEncoding == "tga-rgb16";
        const int iKind = spRead->GetPixelFormat().GetKind();
        const bool bAlpha = iKind == QmPixelFormat::KIND_RGBA || iKind == QmPixelFormat::KIND_PALETTE_ALPHA ||
                            spRead->GetPixelFormat().IsCompressed();
        int iWorst = 0;
        for (std::size_t i = 0; i < k.m_kRgba.size(); ++i) {
            const std::size_t c = i % 4;
            if ((bGrey && c < 3) || (c == 3 && !bAlpha)) continue;
            iWorst = std::max(iWorst, std::abs(int(spRgba->GetPixels()[i]) - int(k.m_kRgba[i])));
        }
        EXPECT_LE(iWorst, bLossy ? 24 : 0) << kLine.m_kFileName;
        kCovered.insert(kLine.m_kEncoding);
    }
    for (const std::string& kEncoding : Encodings()) EXPECT_TRUE(kCovered.count(kEncoding)) << kEncoding << " has no sample";
}

// The renderer draws only textures whose sides are powers of two and shows a white stand-in for
// any other: every sample but one is such a size, and the one odd sample is the wall kept odd on
// purpose to show the stand-in (three samples used to show it by mistake).
TEST(TextureBuilder, SamplesArePowersOfTwoButTheOneKeptOddOnPurpose) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource(SourceText(), kLines, kError)) << kError;
    const auto PowerOfTwo = [](std::uint32_t u) { return u != 0 && (u & (u - 1)) == 0; };
    std::vector<std::string> kOdd;
    for (const TextureLine& kLine : kLines)
        if (!PowerOfTwo(kLine.m_kImage.m_uiWidth) || !PowerOfTwo(kLine.m_kImage.m_uiHeight)) kOdd.push_back(kLine.m_kFileName);
    EXPECT_EQ(kOdd, std::vector<std::string>{"wall_24bit.bmp"});
}

// The radial spot: colour A at the centre, B at and beyond the inscribed circle's edge, linear in
// the distance from the centre between (an 8 x 8 image: pixel centres 0.5 from the middle).
TEST(TextureBuilder, RadialSpotFadesFromTheCentreToTheEdge) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("s.tga tga-rgba32 8 8 radial 200,100,0,255 0,100,200,0\n", kLines, kError)) << kError;
    const Image& kImage = kLines[0].m_kImage;
    auto Pixel = [&kImage](std::uint32_t x, std::uint32_t y) { return &kImage.m_kRgba[(y * 8 + x) * 4]; };
    const struct {
        std::uint32_t x, y;
    } akPixels[] = {{3, 3}, {4, 4}, {0, 4}, {0, 0}, {7, 7}, {3, 1}};
    for (const auto& k : akPixels) {
        const double dx = k.x + 0.5 - 4.0, dy = k.y + 0.5 - 4.0;
        const double t = std::min(1.0, std::sqrt(dx * dx + dy * dy) / 4.0);
        const double adA[4] = {200, 100, 0, 255}, adB[4] = {0, 100, 200, 0};
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(Pixel(k.x, k.y)[c], adA[c] * (1 - t) + adB[c] * t, 0.5) << k.x << "," << k.y << " channel " << c;
    }
    EXPECT_EQ(Pixel(0, 0)[3], 0) << "corners lie outside the circle";
    EXPECT_GT(Pixel(3, 3)[3], 200) << "the middle is nearly A";
}

// A race number: paint A round a disc of B, the digits in A on the disc. "number1" on 16 x 16:
// the disc (radius 6.4) holds one digit of 3 x 5 one-pixel cells, from (7, 6) to (9, 10).
TEST(TextureBuilder, NumberPanelPaintsTheDigitsOnADisc) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("n.tga tga-rgb24 16 16 number1 200,0,0,255 255,255,255,255\n", kLines, kError)) << kError;
    const Image& kImage = kLines[0].m_kImage;
    auto Red = [&kImage](std::uint32_t x, std::uint32_t y) { return kImage.m_kRgba[(y * 16 + x) * 4 + 1] == 0; };
    EXPECT_TRUE(Red(0, 0)) << "paint outside the disc";
    EXPECT_TRUE(Red(15, 8));
    EXPECT_FALSE(Red(4, 8)) << "the disc left of the digit";
    // The "1": the top of its stem, its serif, the stem and its full foot, with the disc
    // showing beside them.
    const struct {
        std::uint32_t x, y;
        bool bInk;
    } akCells[] = {{8, 6, true},  {7, 6, false}, {7, 7, true},  {9, 7, false}, {8, 9, true},
                   {7, 9, false}, {7, 10, true}, {9, 10, true}, {8, 11, false}};
    for (const auto& k : akCells) EXPECT_EQ(Red(k.x, k.y), k.bInk) << k.x << "," << k.y;
    for (const char* pcBad : {"number", "numberX", "number1234", "number-1"}) {
        const std::string kLine = std::string("n.tga tga-rgb24 16 16 ") + pcBad + " 1,2,3,4 1,2,3,4\n";
        EXPECT_FALSE(ParseSource(kLine, kLines, kError)) << pcBad;
    }
}

// The drag strip's paving across its 160 ft: on a 160-pixel image each column is one foot, so
// the painted lines lie at the columns of their feet from the left edge (80 the centre line, 50
// and 110 the lanes' outer lines, 2 and 158 the edge lines), the tire rubber darkens each
// lane 3 ft either side of its middle (65 and 95), and the start and finish patterns paint only
// across the two lanes (30 ft either side of the centre).
TEST(TextureBuilder, StripPavingPaintsItsLinesAndRubberWhereTheLanesLie) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("l.tga tga-rgb24 160 8 lanes 80,80,80,255 250,250,250,255\n"
                            "s.tga tga-rgb24 160 8 startline 80,80,80,255 250,250,250,255\n"
                            "f.tga tga-rgb24 160 8 finishline 80,80,80,255 250,250,250,255\n",
                            kLines, kError))
        << kError;
    auto Red = [&kLines](int iLine, std::uint32_t x, std::uint32_t y) { return int(kLines[std::size_t(iLine)].m_kImage.m_kRgba[(y * 160 + x) * 4]); };
    for (const std::uint32_t x : {79u, 80u, 49u, 110u, 2u, 157u}) EXPECT_GT(Red(0, x, 3), 215) << "a painted line at column " << x;
    // Bare paving between the lines: the lanes' middles, outside the lanes.
    for (const std::uint32_t x : {64u, 95u, 40u, 120u, 30u, 140u}) {
        EXPECT_GT(Red(0, x, 3), 40) << x;
        EXPECT_LT(Red(0, x, 3), 110) << x;
    }
    // The rubber: the tire tracks darker than the lane's middle between them.
    auto Column = [&Red](std::uint32_t x) {
        int iSum = 0;
        for (std::uint32_t y = 0; y < 8; ++y) iSum += Red(0, x, y);
        return iSum / 8;
    };
    EXPECT_LT(Column(62) + 10, Column(65));
    EXPECT_LT(Column(98) + 10, Column(95));
    // The starting line: paint right across both lanes, none beyond them.
    for (const std::uint32_t x : {52u, 65u, 80u, 95u, 108u}) EXPECT_EQ(Red(1, x, 0), 250) << x;
    for (const std::uint32_t x : {30u, 130u}) EXPECT_LT(Red(1, x, 0), 110) << x;
    // The finish band: two rows of 5 ft squares, light and dark alternating both ways.
    EXPECT_EQ(Red(2, 52, 1), 250);
    EXPECT_LT(Red(2, 57, 1), 30);
    EXPECT_LT(Red(2, 52, 6), 30);
    EXPECT_EQ(Red(2, 57, 6), 250);
    EXPECT_LT(Red(2, 30, 1), 110) << "no squares beyond the lanes";
}

// A sky-box side: the top row nearly colour A, deepening to exactly the haze B at the middle row
// (the horizon) and B all the way below it, so every side and the floor meet in B; lighter
// toward the horizon all the way down.
TEST(TextureBuilder, SkySideDeepensFromTheHazeAtTheHorizonToTheTop) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("k.bmp bmp-24 4 32 sky 40,90,200,255 200,210,230,255\n", kLines, kError)) << kError;
    const Image& kImage = kLines[0].m_kImage;
    auto Channel = [&kImage](std::uint32_t y, int c) { return int(kImage.m_kRgba[(y * 4 + 1) * 4 + std::size_t(c)]); };
    EXPECT_NEAR(Channel(0, 0), 40, 12);
    EXPECT_NEAR(Channel(0, 2), 200, 2);
    for (std::uint32_t y = 16; y < 32; ++y) EXPECT_EQ(Channel(y, 0), 200) << y;
    EXPECT_NEAR(Channel(15, 0), 200, 12) << "the haze reaches the horizon without a step";
    for (std::uint32_t y = 1; y < 32; ++y) EXPECT_GE(Channel(y, 0), Channel(y - 1, 0)) << y;
}

// A distance board: its border and the digits in B on the panel A. "board1320" on 64 x 32 has
// four digits of 3 x 5 cells, 3 pixels each (15 cells across fit in 0.8 of 64, 3 pixels the
// largest that do), from (10, 9): the "1" stem in columns 13-15 with its full foot in rows
// 21-23, the space after it (columns 19-21), the "3" from column 22 with its top bar and its
// open left side below the bar. More than four digits, or none, is no board.
TEST(TextureBuilder, DistanceBoardShowsItsDigitsInsideABorder) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("b.tga tga-rgb24 64 32 board1320 250,250,250,255 20,40,120,255\n", kLines, kError)) << kError;
    const Image& kImage = kLines[0].m_kImage;
    auto Ink = [&kImage](std::uint32_t x, std::uint32_t y) { return kImage.m_kRgba[(y * 64 + x) * 4] == 20; };
    EXPECT_TRUE(Ink(0, 0));
    EXPECT_TRUE(Ink(63, 16));
    EXPECT_TRUE(Ink(30, 31));
    EXPECT_FALSE(Ink(4, 4)) << "the panel inside the border";
    EXPECT_TRUE(Ink(14, 10)) << "the top of the 1's stem";
    EXPECT_FALSE(Ink(11, 10)) << "beside the top of the stem";
    EXPECT_TRUE(Ink(11, 22)) << "the foot of the 1";
    EXPECT_FALSE(Ink(20, 12)) << "the space after the 1";
    EXPECT_TRUE(Ink(23, 10)) << "the 3's top bar";
    EXPECT_FALSE(Ink(23, 13)) << "the 3's open left side";
    for (const char* pcBad : {"board", "board12345", "boardX"}) {
        const std::string kLine = std::string("b.tga tga-rgb24 64 32 ") + pcBad + " 1,2,3,4 1,2,3,4\n";
        EXPECT_FALSE(ParseSource(kLine, kLines, kError)) << pcBad;
    }
}

// Paving slabs: the joints in B along the top row and the left column, so that the image tiled
// once a slab draws the slabs' grid, and concrete near A everywhere else (its grain, blotches
// and stains never bring it down to a joint's darkness in the slab's middle).
TEST(TextureBuilder, SlabsDrawTheirJointsAlongTheTopAndLeftEdges) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("p.tga tga-rgb24 32 32 slabs 150,150,146,255 60,60,60,255\n", kLines, kError)) << kError;
    const Image& kImage = kLines[0].m_kImage;
    auto Red = [&kImage](std::uint32_t x, std::uint32_t y) { return int(kImage.m_kRgba[(y * 32 + x) * 4]); };
    for (std::uint32_t i = 0; i < 32; ++i) {
        EXPECT_NEAR(Red(i, 0), 60, 4) << "top row, column " << i;
        EXPECT_NEAR(Red(0, i), 60, 4) << "left column, row " << i;
    }
    int iSum = 0;
    for (std::uint32_t y = 1; y < 32; ++y)
        for (std::uint32_t x = 1; x < 32; ++x) iSum += Red(x, y);
    EXPECT_NEAR(iSum / (31 * 31), 150, 15) << "the slab's concrete";
    for (std::uint32_t y = 12; y < 20; ++y)
        for (std::uint32_t x = 12; x < 20; ++x) EXPECT_GT(Red(x, y), 90) << x << ", " << y;
}

// A driver's portrait: the team colour A on the helmet's crown and the suit's shoulders, B on
// the helmet's stripe, a face in the middle that is neither, and a bare-headed chief whose crown
// is the team's cap. A portrait pattern without its one variant digit is refused.
TEST(TextureBuilder, PortraitWearsTheTeamColoursRoundAFace) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("p.tga tga-rgb24 64 64 portrait3 20,140,60,255 250,210,0,255\n"
                            "c.tga tga-rgb24 64 64 chief3 20,140,60,255 250,210,0,255\n",
                            kLines, kError))
        << kError;
    auto At = [](const Image& k, double u, double v) {
        const std::uint8_t* p = &k.m_kRgba[(std::size_t(v * 64) * 64 + std::size_t(u * 64)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto Green = [](const std::array<int, 3>& c) { return c[1] > 80 && c[1] > 2 * c[0] && c[1] > 2 * c[2]; };
    auto Yellow = [](const std::array<int, 3>& c) { return c[0] > 150 && c[1] > 120 && c[2] < 60; };
    auto Skin = [](const std::array<int, 3>& c) { return c[0] > c[1] && c[1] > c[2] && c[0] > 60; };
    const Image& kDriver = kLines[0].m_kImage;
    EXPECT_TRUE(Green(At(kDriver, 0.36, 0.30))) << "the helmet's crown";
    EXPECT_TRUE(Yellow(At(kDriver, 0.50, 0.20))) << "the helmet's stripe";
    EXPECT_TRUE(Skin(At(kDriver, 0.44, 0.56))) << "the cheek";
    EXPECT_TRUE(Green(At(kDriver, 0.25, 0.95))) << "the suit's shoulder";
    const Image& kChief = kLines[1].m_kImage;
    EXPECT_TRUE(Green(At(kChief, 0.50, 0.22))) << "the cap";
    EXPECT_TRUE(Skin(At(kChief, 0.44, 0.56))) << "the chief's cheek";
    for (const char* pcBad : {"portrait", "portraitX", "portrait12", "chief"}) {
        const std::string kLine = std::string("p.tga tga-rgb24 16 16 ") + pcBad + " 1,2,3,4 1,2,3,4\n";
        EXPECT_FALSE(ParseSource(kLine, kLines, kError)) << pcBad;
    }
}

// A track's badge on 100 x 50: colour B (clear) in the corners outside the oval, a light rim
// just inside its edge, the track's colour A filling it, and a flag of light and dark squares
// on a light pole in the middle (the pole at columns 32-35, the cloth from column 35 to 68).
TEST(TextureBuilder, EmblemIsAnOvalBadgeWithAChequeredFlag) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("e.tga tga-rgba32 100 50 emblem 30,70,150,255 0,0,0,0\n", kLines, kError)) << kError;
    const Image& kImage = kLines[0].m_kImage;
    auto At = [&kImage](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &kImage.m_kRgba[(y * 100 + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<int, 4> kClear{0, 0, 0, 0}, kTrack{30, 70, 150, 255}, kLight{238, 238, 238, 255};
    for (const auto& [x, y] : {std::pair{0u, 0u}, {99u, 0u}, {0u, 49u}, {99u, 49u}, {5u, 5u}})
        EXPECT_EQ(At(x, y), kClear) << "outside the oval at " << x << "," << y;
    EXPECT_EQ(At(4, 25), kLight) << "the rim at the left end";
    EXPECT_EQ(At(50, 3), kLight) << "the rim at the top";
    EXPECT_EQ(At(15, 25), kTrack) << "the badge left of the flag";
    EXPECT_EQ(At(80, 25), kTrack) << "the badge right of the flag";
    EXPECT_EQ(At(33, 35), kLight) << "the pole below the cloth";
    // The cloth: both colours of squares, nothing of the badge's colour between them.
    int iLight = 0, iDark = 0;
    for (std::uint32_t x = 38; x < 66; ++x)
        for (std::uint32_t y = 16; y < 26; ++y) {
            const std::array<int, 4> k = At(x, y);
            iLight += k == kLight;
            iDark += k == std::array<int, 4>{18, 18, 18, 255};
        }
    EXPECT_GT(iLight, 60);
    EXPECT_GT(iDark, 60);
    EXPECT_EQ(iLight + iDark, 28 * 10) << "only the flag's two colours in the cloth's middle";
}

// The HUD's chute lamp on 32 x 32 (row 0 the top): a domed canopy in colour A over the top half,
// five thin shroud lines from its rim gathered to the riser at the bottom middle, and colour B
// (clear) around it and between the lines, so the lamp reads as a parachute, not a disc.
TEST(TextureBuilder, ParachuteIsACanopyOverShroudLinesGatheredToTheRiser) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("c.tga tga-rgba32 32 32 parachute 60,220,80,255 0,0,0,0\n", kLines, kError)) << kError;
    const Image& kImage = kLines[0].m_kImage;
    auto Inked = [&kImage](std::uint32_t x, std::uint32_t y) { return kImage.m_kRgba[(y * 32 + x) * 4 + 3] == 255; };
    for (const auto& [x, y] : {std::pair{16u, 4u}, {3u, 14u}, {28u, 14u}, {16u, 12u}})
        EXPECT_TRUE(Inked(x, y)) << "the canopy at " << x << "," << y;
    // Halfway down the lines (row 20), the outer, inner and middle lines cross near columns 8, 12,
    // 16, 19 and 23; the gaps between them and the sides are clear.
    for (std::uint32_t x : {8u, 12u, 16u, 19u, 23u})
        EXPECT_TRUE(Inked(x, 20)) << "a shroud line at column " << x;
    for (std::uint32_t x : {2u, 10u, 14u, 21u, 29u})
        EXPECT_FALSE(Inked(x, 20)) << "clear at column " << x;
    EXPECT_TRUE(Inked(16, 29)) << "the riser";
    for (const auto& [x, y] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}, {4u, 28u}})
        EXPECT_FALSE(Inked(x, y)) << "clear at " << x << "," << y;
}

// A rev counter's face for a needle that turns counter-clockwise from straight down, half a
// turn every 8,000 rpm, drawn on 200 x 200 (centre 100, 100; row 0 the top): the 0 rpm tick
// straight below the centre, 4,000 to the right, 8,000 straight above, the red line at 10,000
// (upper left), the dark face between the ticks, clear outside the rim;
// and the needle, drawn in its lower half only, so that turned about its centre it points
// from there.
TEST(TextureBuilder, DialTicksFollowTheNeedlesSweepAndTheNeedlePointsFromItsCentre) {
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("d.tga tga-rgba32 200 200 dial 18,18,24,225 0,0,0,0\n"
                            "n.tga tga-rgba32 4 32 needle 250,60,30,255 0,0,0,0\n",
                            kLines, kError))
        << kError;
    const Image& kDial = kLines[0].m_kImage;
    auto At = [&kDial](int x, int y) {
        const std::uint8_t* p = &kDial.m_kRgba[(std::size_t(y) * 200 + std::size_t(x)) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<int, 4> kLight{235, 235, 235, 255}, kFace{18, 18, 24, 225}, kRed{230, 40, 30, 255};
    // Ticks at 0.40 of the width from the centre: below, right and above.
    EXPECT_EQ(At(100, 180), kLight) << "0 rpm";
    EXPECT_EQ(At(180, 100), kLight) << "4,000 rpm";
    EXPECT_EQ(At(100, 20), kLight) << "8,000 rpm";
    // The same radius between two ticks (750 rpm, an eighth of the way from 0 to 4,000 less a
    // little) is the face; nothing is drawn past 11,000 (the left, 12,000 rpm).
    const double dAt750 = 750.0 / 8000.0 * 3.14159265358979;
    EXPECT_EQ(At(int(100 + 80 * std::sin(dAt750)), int(100 + 80 * std::cos(dAt750))), kFace) << "between ticks";
    EXPECT_EQ(At(20, 100), kFace) << "no tick beyond the scale's end";
    // The red line at 10,250 rpm (between two ticks), 230 degrees round from straight down.
    const double dAt10k = 10250.0 / 8000.0 * 3.14159265358979;
    EXPECT_EQ(At(int(std::lround(100 + 90.5 * std::sin(dAt10k))), int(std::lround(100 + 90.5 * std::cos(dAt10k)))), kRed);
    EXPECT_EQ(At(2, 2), (std::array<int, 4>{0, 0, 0, 0})) << "outside the rim";
    EXPECT_EQ(At(100, 2), kLight) << "the rim";
    const Image& kNeedle = kLines[1].m_kImage;
    EXPECT_EQ(kNeedle.m_kRgba[(15 * 4 + 1) * 4 + 3], 0) << "the upper half is clear";
    EXPECT_EQ(kNeedle.m_kRgba[(16 * 4 + 1) * 4 + 0], 250) << "the lower half is the needle";
    EXPECT_EQ(kNeedle.m_kRgba[(31 * 4 + 2) * 4 + 3], 255);
}

TEST(TextureBuilder, BadLinesNameTheirLine) {
    const struct {
        const char* m_pcText;
        const char* m_pcMessage;
    } akCases[] = {
        {"a.tga tga-rgb24 16 16 checker 1,2,3,4\n", "line 1: expected"},
        {"\n# c\na.tga tga-rgb24 0 16 flat 1,2,3,4 1,2,3,4\n", "line 3: sides"},
        {"a.tga tga-rgb24 4 4 flat 1,2,300,4 1,2,3,4\n", "colours"},
        {"a.tga tga-rgb24 4 4 spiral 1,2,3,4 1,2,3,4\n", "unknown pattern"},
        {"../a.tga tga-rgb24 4 4 flat 1,2,3,4 1,2,3,4\n", "inside the output folder"},
    };
    for (const auto& k : akCases) {
        std::vector<TextureLine> kLines;
        std::string kError;
        EXPECT_FALSE(ParseSource(k.m_pcText, kLines, kError)) << k.m_pcText;
        EXPECT_NE(kError.find(k.m_pcMessage), std::string::npos) << kError;
    }
    std::vector<TextureLine> kLines;
    std::string kError;
    ASSERT_TRUE(ParseSource("a.dds dds-dxt1 12 8 flat 1,2,3,255 1,2,3,255\n"
                            "b.bmp bmp-4 32 32 gradient 0,0,0,255 255,255,255,255\n",
                            kLines, kError));
    std::vector<std::uint8_t> kFile;
    EXPECT_FALSE(Encode(kLines[0].m_kImage, "dds-dxt1", kFile, kError)) << "sides not powers of two";
    EXPECT_FALSE(Encode(kLines[1].m_kImage, "bmp-4", kFile, kError)) << "more than 16 colours";
    EXPECT_FALSE(Encode(kLines[1].m_kImage, "png", kFile, kError));
}

}  // namespace
