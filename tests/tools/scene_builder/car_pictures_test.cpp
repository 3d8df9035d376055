// The content pictures' renderer and the cars' pictures drawn with it: what is nearer hides what
// is behind, the paint lies on its faces the way up it is drawn, a clear picture's alpha is the
// scene, every class's top view is drawn at one scale, a team's skin colours its thumbnail, and
// bad source lines or missing scenes are refused by name.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/scene/qm_geometry_classes.h"
#include "scene_builder/car_pictures.h"
#include "scene_builder/picture_render.h"

namespace {

using VykSceneBuilder::PictureTriangle;
using VykSceneBuilder::PictureView;
using VykTextureBuilder::Image;

// A flat square of side 2 * fHalf at height z facing up, its paint's top edge towards +y.
void Square(std::vector<PictureTriangle>& kTris, float fHalf, float z, const QmRGBA& kColour, bool bPainted = false) {
    const QmPoint3 p[4] = {{-fHalf, fHalf, z}, {-fHalf, -fHalf, z}, {fHalf, -fHalf, z}, {fHalf, fHalf, z}};
    const QmPoint2D t[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& k : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        PictureTriangle kTri;
        kTri.bPainted = bPainted;
        for (int i = 0; i < 3; ++i) kTri.akP[i] = p[k[i]], kTri.akN[i] = {0, 0, 1}, kTri.akC[i] = kColour, kTri.akT[i] = t[k[i]];
        kTris.push_back(kTri);
    }
}

std::array<int, 4> Pixel(const Image& k, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &k.m_kRgba[(std::size_t(y) * k.m_uiWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

PictureView TopView(std::uint32_t uiSide) {
    PictureView kView;
    kView.uiWidth = kView.uiHeight = uiSide;
    kView.kToCamera = {0, 0, 1};
    kView.kUp = {0, 1, 0};
    kView.bOrthographic = true;
    kView.eBackdrop = VykSceneBuilder::PictureBackdrop::Clear;
    return kView;
}

// The rows a clear picture's scene covers (alpha over half), first and last; -1 for none.
std::pair<int, int> CoveredRows(const Image& k) {
    int iFirst = -1, iLast = -1;
    for (std::uint32_t y = 0; y < k.m_uiHeight; ++y)
        for (std::uint32_t x = 0; x < k.m_uiWidth; ++x)
            if (Pixel(k, x, y)[3] > 127) {
                if (iFirst < 0) iFirst = int(y);
                iLast = int(y);
            }
    return {iFirst, iLast};
}

}  // namespace

// Seen from above, a small green square over a large red one: the green one, nearer, shows in
// the middle, the red round it, nothing (alpha 0) beyond the red square, which the framing fits
// inside the margin. The same squares painted from a 2 x 2 paint show its four colours in the
// quarters they are drawn in, its top row at the top of the picture.
TEST(PictureRender, NearerFacesHideFartherOnesAndPaintLiesTheWayItIsDrawn) {
    std::vector<PictureTriangle> kTris;
    Square(kTris, 0.5f, 1.0f, {0.1f, 0.9f, 0.1f, 1.0f});  // drawn first, so only depth keeps it
    Square(kTris, 2.0f, 0.0f, {0.9f, 0.1f, 0.1f, 1.0f});
    const Image kPicture = VykSceneBuilder::RenderPicture(kTris, Image(), TopView(64));
    const std::array<int, 4> kMiddle = Pixel(kPicture, 32, 32), kSide = Pixel(kPicture, 10, 32), kCorner = Pixel(kPicture, 0, 0);
    EXPECT_GT(kMiddle[1], 2 * kMiddle[0]) << "the nearer green square";
    EXPECT_GT(kSide[0], 2 * kSide[1]) << "the red square round it";
    EXPECT_EQ(kMiddle[3], 255);
    EXPECT_EQ(kCorner[3], 0) << "nothing beyond the scene";
    const auto [iFirst, iLast] = CoveredRows(kPicture);
    EXPECT_GE(iFirst, 1);
    EXPECT_LE(iLast, 62);
    EXPECT_GT(iLast - iFirst, 52) << "the scene fills the picture inside the margin";

    Image kPaint;
    kPaint.m_uiWidth = kPaint.m_uiHeight = 2;
    kPaint.m_kRgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};  // red green / blue white
    std::vector<PictureTriangle> kPainted;
    Square(kPainted, 2.0f, 0.0f, {1, 1, 1, 1}, true);
    const Image kShown = VykSceneBuilder::RenderPicture(kPainted, kPaint, TopView(64));
    const struct {
        std::uint32_t x, y;
        int iChannel;  // the one that leads
    } CASES[] = {{12, 12, 0}, {52, 12, 1}, {12, 52, 2}};
    for (const auto& k : CASES) {
        const std::array<int, 4> c = Pixel(kShown, k.x, k.y);
        for (int i = 0; i < 3; ++i)
            if (i != k.iChannel) EXPECT_GT(c[std::size_t(k.iChannel)], 2 * c[std::size_t(i)]) << k.x << "," << k.y;
    }
    const std::array<int, 4> kWhite = Pixel(kShown, 52, 52);
    EXPECT_GT(std::min({kWhite[0], kWhite[1], kWhite[2]}), 150);
}

// A studio picture has no hole: the backdrop fills what the scene leaves, opaque everywhere, and
// the floor under the scene is darker (its shadow) than the floor off to its side.
TEST(PictureRender, StudioBackdropIsOpaqueWithTheSceneShadowOnTheFloor) {
    std::vector<PictureTriangle> kTris;
    Square(kTris, 1.0f, 2.0f, {0.8f, 0.8f, 0.8f, 1.0f});
    Square(kTris, 0.05f, 0.0f, {0.5f, 0.5f, 0.5f, 1.0f});  // a speck on the floor: the floor's height
    PictureView kView;
    kView.uiWidth = 128, kView.uiHeight = 64;
    kView.kToCamera = {0.0f, -1.0f, 3.0f};
    kView.fMargin = 0.6f;
    const Image kPicture = VykSceneBuilder::RenderPicture(kTris, Image(), kView);
    for (std::uint32_t y = 0; y < 64; y += 7)
        for (std::uint32_t x = 0; x < 128; x += 7) ASSERT_EQ(Pixel(kPicture, x, y)[3], 255);
    // The floor's shadow of the raised square lies below it in the picture, inside its width.
    int iDarkest = 255, iSide = Pixel(kPicture, 5, 60)[0];
    for (std::uint32_t y = 32; y < 64; ++y) iDarkest = std::min(iDarkest, Pixel(kPicture, 64, y)[0]);
    EXPECT_LT(iDarkest + 20, iSide);
}

TEST(CarPictures, SourceLinesAreCheckedAndBadOnesNameTheirLine) {
    std::vector<VykSceneBuilder::CarPicture> kPictures;
    std::string kError;
    ASSERT_TRUE(VykSceneBuilder::ParseCarPictures("# a comment\n\n\"Drivers/Funny Car/A_thumb.tga\" side 128 64 FunnyCar "
                                                  "\"Drivers/Funny Car/A_body.tga\"  # the team's car\n",
                                                  kPictures, kError))
        << kError;
    ASSERT_EQ(kPictures.size(), 1u);
    EXPECT_EQ(kPictures[0].m_kPicture, "Drivers/Funny Car/A_thumb.tga");
    EXPECT_EQ(kPictures[0].m_kPaint, "Drivers/Funny Car/A_body.tga");
    EXPECT_EQ(kPictures[0].m_uiWidth, 128u);
    const struct {
        const char* pcText;
        const char* pcMessage;
    } CASES[] = {
        {"a.tga side 128 64 Dragster\n", "line 1: expected"},
        {"a.tga side 128 64 Dragster p.tga extra\n", "line 1: expected"},
        {"\na.tga front 128 64 Dragster p.tga\n", "line 2: unknown view"},
        {"a.tga side 0 64 Dragster p.tga\n", "sides"},
        {"a.tga side 128 4096 Dragster p.tga\n", "sides"},
        {"../a.tga side 128 64 Dragster p.tga\n", "inside the data folder"},
        {"/tmp/a.tga side 128 64 Dragster p.tga\n", "inside the data folder"},
        {"a.tga side 128 64 Dragster Screens\\p.tga\n", "inside the data folder"},
        {"a.tga side 128 64 ../Dragster p.tga\n", "plain name"},
    };
    for (const auto& k : CASES) {
        kPictures.clear();
        EXPECT_FALSE(VykSceneBuilder::ParseCarPictures(k.pcText, kPictures, kError)) << k.pcText;
        EXPECT_NE(kError.find(k.pcMessage), std::string::npos) << kError;
    }
}

// The shipped cars from above at one scale: the long dragster covers more of its picture than
// the pro stock car, and both lie wholly inside it. From the side, the Cobalt Comet dragster
// shows its red skin and the Ironwood Nitro one its blue.
TEST(CarPictures, ShippedCarsAreDrawnAtOneScaleInTheirTeamsSkins) {
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    const std::string kData = std::string(VYK_RUN_DIR) + "/Data";
    auto Draw = [&kData](const char* pcView, std::uint32_t w, std::uint32_t h, const char* pcModel, const char* pcPaint) {
        Image kImage;
        std::string kError;
        EXPECT_TRUE(VykSceneBuilder::DrawCarPicture({"x.tga", pcView, pcModel, pcPaint, w, h}, kData, kImage, kError)) << kError;
        return kImage;
    };
    const auto [iDragsterTop, iDragsterBottom] = CoveredRows(Draw("top", 64, 256, "Dragster", "cars/Dragster/body.tga"));
    const auto [iStockTop, iStockBottom] = CoveredRows(Draw("top", 64, 256, "ProStockCar", "cars/ProStockCar/body.tga"));
    EXPECT_GT(iDragsterTop, 0);
    EXPECT_LT(iDragsterBottom, 255);
    // 40 ft down the picture: a dragster of about 30 ft, a pro stock car of about 17.
    EXPECT_GT(iDragsterBottom - iDragsterTop, 170);
    EXPECT_LT(iStockBottom - iStockTop, 130);
    EXPECT_GT(iStockBottom - iStockTop, 80);

    auto Count = [](const Image& k, int iLead) {
        int n = 0;
        for (std::size_t i = 0; i < k.m_kRgba.size(); i += 4) {
            const int c[3] = {k.m_kRgba[i], k.m_kRgba[i + 1], k.m_kRgba[i + 2]};
            n += c[iLead] > 110 && c[iLead] > c[(iLead + 1) % 3] + 60 && c[iLead] > c[(iLead + 2) % 3] + 60;
        }
        return n;
    };
    const Image kCobalt = Draw("side", 128, 64, "Dragster", "Drivers/Rail/CobaltCometRacing_body.tga");
    const Image kIronwood = Draw("side", 128, 64, "Dragster", "Drivers/Rail/IronwoodNitro_body.tga");
    EXPECT_GT(Count(kCobalt, 0), 100);
    EXPECT_LT(Count(kCobalt, 2), 10);
    EXPECT_GT(Count(kIronwood, 2), 100);
    EXPECT_LT(Count(kIronwood, 0), 10);
}

// A car's ground shadow picture, as the race lays it: a square as wide as the body is long, nose
// up. Its outermost texels are white, for the race clamps the picture at its edges and any shade
// left there darkens the ground round the car. It has the car's outline, not a round blot: the
// pro stock car's middle row is dark under the 5.3 ft wide car and white a foot beyond its sides
// (a blot the picture's width darkened the whole row), and the dragster's nose is a thin rod
// while its rear wing and slicks throw a wide shadow.
TEST(CarPictures, AShadowIsTheCarsSoftOutlineFromAboveOnAWhiteEdge) {
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    const std::string kData = std::string(VYK_RUN_DIR) + "/Data";
    auto Draw = [&kData](const char* pcModel) {
        Image kImage;
        std::string kError;
        const std::string kPaint = std::string("cars/") + pcModel + "/body.tga";
        EXPECT_TRUE(VykSceneBuilder::DrawCarPicture({"shadow.bmp", "shadow", pcModel, kPaint, 128, 128}, kData, kImage, kError))
            << kError;
        return kImage;
    };
    // The dark texels (under 200) of a row, first and last; -1 for none.
    auto DarkRun = [](const Image& k, std::uint32_t y) {
        int iFirst = -1, iLast = -1;
        for (std::uint32_t x = 0; x < k.m_uiWidth; ++x)
            if (Pixel(k, x, y)[0] < 200) {
                if (iFirst < 0) iFirst = int(x);
                iLast = int(x);
            }
        return std::pair<int, int>{iFirst, iLast};
    };
    for (const char* pcModel : {"Dragster", "FunnyCar", "ProStockCar", "ProStockTruck", "TowTruck"}) {
        SCOPED_TRACE(pcModel);
        const Image k = Draw(pcModel);
        ASSERT_EQ(k.m_uiWidth, 128u);
        ASSERT_EQ(k.m_uiHeight, 128u);
        int iOffEdge = 0, iDark = 0;
        for (std::uint32_t y = 0; y < 128; ++y)
            for (std::uint32_t x = 0; x < 128; ++x) {
                const auto p = Pixel(k, x, y);
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255) << x << ", " << y;  // grey, opaque
                if (x == 0 || y == 0 || x == 127 || y == 127) iOffEdge += p[0] != 255;
                iDark += p[0] < 160;
            }
        EXPECT_EQ(iOffEdge, 0) << "edge texels that are not white";
        EXPECT_GT(iDark, 150) << "the car casts a shadow";
    }
    // The pro stock car, 5.3 ft wide in 16.94 ft: about 40 texels under it in the middle row.
    const Image kStock = Draw("ProStockCar");
    const auto [iLeft, iRight] = DarkRun(kStock, 64);
    EXPECT_GT(iLeft, 64 - 32);
    EXPECT_LT(iRight, 64 + 32);
    EXPECT_LT(Pixel(kStock, 64, 64)[0], 150);
    EXPECT_EQ(Pixel(kStock, 10, 64)[0], 255);
    EXPECT_EQ(Pixel(kStock, 117, 64)[0], 255);
    // The dragster, nose up: the rod near the top row, the wing and slicks near the bottom.
    const Image kDragster = Draw("Dragster");
    const auto [iNoseLeft, iNoseRight] = DarkRun(kDragster, 16);
    const auto [iTailLeft, iTailRight] = DarkRun(kDragster, 112);
    EXPECT_LT(iNoseRight - iNoseLeft, 10);
    EXPECT_GT(iTailRight - iTailLeft, 2 * (iNoseRight - iNoseLeft) + 8);
}

// A car whose tire scenes are missing, or a model with no scene, is refused naming the file.
TEST(CarPictures, AMissingSceneIsNamed) {
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    namespace fs = std::filesystem;
    const fs::path kData = fs::temp_directory_path() / ("car_pictures_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(kData / "cars" / "Dragster");
    for (const char* pcFile : {"Dragster.qmf", "Dragster.car"})
        fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "cars" / "Dragster" / pcFile, kData / "cars" / "Dragster" / pcFile);
    Image kImage;
    std::string kError;
    EXPECT_FALSE(VykSceneBuilder::DrawCarPicture({"x.tga", "side", "Dragster", "cars/Dragster/body.tga", 32, 16}, kData.string(),
                                                 kImage, kError));
    EXPECT_NE(kError.find("tires/DragsterFront.qmf"), std::string::npos) << kError;
    EXPECT_FALSE(VykSceneBuilder::DrawCarPicture({"x.tga", "side", "FunnyCar", "cars/Dragster/body.tga", 32, 16}, kData.string(),
                                                 kImage, kError));
    EXPECT_NE(kError.find("cars/FunnyCar/FunnyCar.qmf"), std::string::npos) << kError;
    fs::remove_all(kData);
}
