// Background images: bitmaps found through the file layer under "images\" or by their own name,
// turned into red-green-blue pixels scaled to the screen, and blitted onto the back buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/qm_blt_source.h"
#include "engine/render/gl_test_renderer.h"
#include "graphics/dx8_graphics_subsystem.h"
#include "graphics/graphics_test_data.h"
#include "support/error_text.h"

namespace {

using VykGraphics::DisplayMode;

struct Rgb {
    int r, g, b;
};

// Pixel (x, y) of the test bitmaps, top row y = 0.
Rgb BitmapPixel(int x, int y) { return {30 + 70 * x, 20 + 90 * y, 250 - 60 * x - 20 * y}; }

void Le16(std::string& s, unsigned v) { s += {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
void Le32(std::string& s, unsigned v) {
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
}

// A 24-bit uncompressed bitmap file laid out field by field: the 14-byte file header ("BM",
// file size, two reserved words, offset of the bits 54), the 40-byte info header (size 40,
// width, height positive for bottom-up rows, 1 plane, 24 bits, no compression, bits size,
// resolutions, no colour table), then the rows bottom row first, blue-green-red, each padded
// to a multiple of four bytes.
std::string Bitmap(int width, int height) {
    const unsigned stride = (unsigned(width) * 3 + 3) & ~3u;
    const unsigned bits = stride * unsigned(height);
    std::string s = "BM";
    Le32(s, 54 + bits);
    Le32(s, 0);
    Le32(s, 54);
    Le32(s, 40);
    Le32(s, unsigned(width));
    Le32(s, unsigned(height));
    Le16(s, 1);
    Le16(s, 24);
    Le32(s, 0);
    Le32(s, bits);
    Le32(s, 2835);
    Le32(s, 2835);
    Le32(s, 0);
    Le32(s, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const Rgb p = BitmapPixel(x, y);
            row += {char(p.b), char(p.g), char(p.r)};
        }
        row.resize(stride, char(0xEE));  // padding never shows
        s += row;
    }
    return s;
}

// The source pixel a screen pixel shows when a side of n pixels is scaled to m: the one under
// the screen pixel's centre.
int SourceOf(int i, int n, int m) { return int(std::floor((i + 0.5) * n / m)); }

class BackgroundImages : public VykTest::DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        graphics = std::make_unique<VykGraphics::DX8GraphicsSubsystem>();
    }
    void TearDown() override {
        graphics.reset();
        DataFolder::TearDown();
    }
    // The screen size the images are scaled to (the windowed mode while no renderer exists).
    void Screen(int width, int height) { graphics->setWindowedMode(DisplayMode(width, height, 32, false, nullptr, true)); }

    std::unique_ptr<VykGraphics::DX8GraphicsSubsystem> graphics;
};

TEST_F(BackgroundImages, FoundUnderImagesThenByNameScaledToTheScreen) {
    write("Data/images/back.bmp", Bitmap(3, 2));
    write("Data/menus/own.bmp", Bitmap(3, 2));
    write("Data/back2.bmp", Bitmap(2, 2));
    write("Data/images/back2.bmp", Bitmap(3, 2));  // wins over the name itself
    Screen(8, 6);
    for (const char* name : {"back.bmp", "menus\\own.bmp", "BACK2.BMP"}) {
        SCOPED_TRACE(name);
        QmRef<QmBltSource> image = graphics->createBackgroundImage(name);
        ASSERT_NE(image, nullptr);
        QmPixelData* pixels = image->GetPixelData();
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(pixels->GetWidth(0), 8u);
        ASSERT_EQ(pixels->GetHeight(0), 6u);
        ASSERT_EQ(pixels->GetPixelStride(), 3u) << "24-bit, red first";
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const Rgb want = BitmapPixel(SourceOf(x, 3, 8), SourceOf(y, 2, 6));
                const unsigned char* got = pixels->GetPixels() + (y * 8 + x) * 3;
                EXPECT_EQ(got[0], want.r) << x << "," << y;
                EXPECT_EQ(got[1], want.g) << x << "," << y;
                EXPECT_EQ(got[2], want.b) << x << "," << y;
            }
    }
}

TEST_F(BackgroundImages, MissingOrEscapingNamesGiveNull) {
    write("outside.bmp", Bitmap(2, 2));  // in the start folder, above Data
    write("Data/images/in.bmp", Bitmap(2, 2));
    for (const std::string& name : {std::string("nothing.bmp"), std::string(""), std::string("..\\..\\outside.bmp"),
                                    std::string("images\\..\\..\\outside.bmp"), (folder / "outside.bmp").string(),
                                    std::string("c:\\outside.bmp")})
        EXPECT_EQ(graphics->createBackgroundImage(name), nullptr) << name;
}

TEST_F(BackgroundImages, AFileThatIsNoBitmapThrowsTheBitmapError) {
    std::string truncated = Bitmap(4, 4);
    truncated.resize(30);
    write("Data/images/tga.bmp", VykTest::tga(2, 2, 0x40));
    write("Data/images/short.bmp", truncated);
    for (const char* name : {"tga.bmp", "short.bmp"}) {
        try {
            graphics->createBackgroundImage(name);
            ADD_FAILURE() << name << " was read";
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), "DX7GraphicsSubsystem::createBackgroundImage: GetObject failed");
        }
    }
}

// On the OpenGL device: the background drawn through the subsystem fills the back buffer with
// the bitmap scaled to it, every pixel matching the reference mapping.
TEST_F(BackgroundImages, DrawnOverTheWholeBackBufferOnOpenGL) {
    GLTestRenderer renderer(20, 12);
    ASSERT_TRUE(renderer);
    write("Data/images/title.bmp", Bitmap(3, 2));
    Screen(20, 12);
    QmRef<QmBltSource> image = graphics->createBackgroundImage("title.bmp");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetRendererData(), nullptr) << "prepared by the live renderer";
    ASSERT_TRUE(renderer->OpenFrame(nullptr));
    renderer->BlitToTarget(image, nullptr, 0, 0);
    renderer->CloseFrame();
    const std::vector<std::uint32_t> screen = renderer.Capture();
    ASSERT_EQ(screen.size(), 20u * 12u);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const Rgb want = BitmapPixel(SourceOf(x, 3, 20), SourceOf(y, 2, 12));
            EXPECT_EQ(screen[std::size_t(y) * 20 + std::size_t(x)], unsigned(want.r << 16 | want.g << 8 | want.b))
                << x << "," << y;
        }
}

} // namespace
