// The shadow picture's darkened part: the rectangle the car's ground piece is cut to.
#include "game/car/shadow_picture.h"

#include "engine/render/qm_palette.h"
#include "engine/render/qm_pixel_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

using VykVORNX::ShadowPictureBox;
using VykVORNX::shadowPictureBox;

namespace {

struct Texel {
    int x, y;
};

// A white COLOR_24 picture with the given texels dark grey.
QmRef<QmPixelData> picture(int width, int height, const std::vector<Texel>& dark) {
    QmRef<QmPixelData> image = new QmPixelData(width, height, QmPixelFormat::COLOR_24, 1);
    for (int i = 0; i < width * height * 3; ++i)
        image->GetPixels()[i] = 0xFF;
    for (const Texel t : dark)
        for (int c = 0; c < 3; ++c)
            image->GetPixels()[(t.y * width + t.x) * 3 + c] = 0x40;
    return image;
}

// Whether a bilinear sample of the picture at (u, v), clamped at its edges as the shadow's texture
// is, mixes in any dark texel: a texel counts when its weight is not zero.
bool darkAt(const std::vector<Texel>& dark, int width, int height, float u, float v) {
    const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    for (const Texel t : dark)
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy) {
                const float wx = dx == 0 ? 1.0f - (x - float(x0)) : x - float(x0);
                const float wy = dy == 0 ? 1.0f - (y - float(y0)) : y - float(y0);
                const int sx = std::clamp(x0 + dx, 0, width - 1), sy = std::clamp(y0 + dy, 0, height - 1);
                if (wx > 0.0f && wy > 0.0f && sx == t.x && sy == t.y)
                    return true;
            }
    return false;
}

} // namespace

TEST(ShadowPicture, TheBoxHoldsEveryDarkenedSampleAndLittleMore) {
    struct Case {
        const char* what;
        std::vector<Texel> dark;
        ShadowPictureBox box;  // in texels: u * 8, v * 4
    };
    const Case cases[] = {
        {"one texel inside", {{3, 1}}, {2, 0, 5, 3}},
        {"a body down the middle", {{3, 0}, {4, 0}, {3, 3}, {4, 2}}, {2, 0, 6, 4}},
        {"clamped at the corners", {{0, 0}, {7, 3}}, {0, 0, 8, 4}},
        {"a column at the right", {{7, 1}, {7, 2}}, {6, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShadowPictureBox box = shadowPictureBox(*picture(8, 4, c.dark));
        EXPECT_FLOAT_EQ(box.u0 * 8.0f, c.box.u0);
        EXPECT_FLOAT_EQ(box.v0 * 4.0f, c.box.v0);
        EXPECT_FLOAT_EQ(box.u1 * 8.0f, c.box.u1);
        EXPECT_FLOAT_EQ(box.v1 * 4.0f, c.box.v1);
        // Outside the box a bilinear sample mixes no dark texel, on a grid finer than the texels.
        for (int i = 0; i <= 256; ++i)
            for (int j = 0; j <= 128; ++j) {
                const float u = float(i) / 256.0f, v = float(j) / 128.0f;
                if (u < box.u0 || u > box.u1 || v < box.v0 || v > box.v1)
                    EXPECT_FALSE(darkAt(c.dark, 8, 4, u, v)) << u << ", " << v;
            }
    }
}

TEST(ShadowPicture, WhiteIsJudgedByColourAloneInEveryReadableFormat) {
    // All white: nothing to cover.
    const ShadowPictureBox none = shadowPictureBox(*picture(8, 4, {}));
    EXPECT_EQ(none.u0, none.u1);
    EXPECT_EQ(none.v0, none.v1);

    // One step off white darkens; a transparent white does not.
    QmRef<QmPixelData> rgba = new QmPixelData(4, 4, QmPixelFormat::COLOR_ALPHA_32, 1);
    for (int i = 0; i < 4 * 4 * 4; ++i)
        rgba->GetPixels()[i] = (i % 4 == 3) ? 0x00 : 0xFF;
    rgba->GetPixels()[(2 * 4 + 1) * 4 + 1] = 0xFE;  // green of (1, 2)
    const ShadowPictureBox alpha = shadowPictureBox(*rgba);
    EXPECT_FLOAT_EQ(alpha.u0 * 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(alpha.u1 * 4.0f, 3.0f);
    EXPECT_FLOAT_EQ(alpha.v0 * 4.0f, 1.0f);
    EXPECT_FLOAT_EQ(alpha.v1 * 4.0f, 4.0f);

    // An indexed picture is read through its palette.
    QmPalette::Entry entries[QmPalette::ENTRY_COUNT];
    for (QmPalette::Entry& e : entries)
        e = {0xFF, 0xFF, 0xFF, 0xFF};
    entries[7] = {0x20, 0x20, 0x20, 0xFF};
    QmRef<QmPixelData> indexed = new QmPixelData(8, 8, QmPixelFormat::INDEXED_8, 1);
    indexed->SetPalette(new QmPalette(entries, false));
    for (int i = 0; i < 64; ++i)
        indexed->GetPixels()[i] = 3;
    indexed->GetPixels()[5 * 8 + 6] = 7;
    const ShadowPictureBox paletted = shadowPictureBox(*indexed);
    EXPECT_FLOAT_EQ(paletted.u0 * 8.0f, 5.0f);
    EXPECT_FLOAT_EQ(paletted.u1 * 8.0f, 8.0f);
    EXPECT_FLOAT_EQ(paletted.v0 * 8.0f, 4.0f);
    EXPECT_FLOAT_EQ(paletted.v1 * 8.0f, 7.0f);

    // What cannot be read keeps the whole square: an indexed picture without a palette, a bump map.
    QmRef<QmPixelData> noPalette = new QmPixelData(8, 8, QmPixelFormat::INDEXED_8, 1);
    QmRef<QmPixelData> bump = new QmPixelData(8, 8, QmPixelFormat::BUMP_16, 1);
    for (QmPixelData* unreadable : {noPalette.Get(), bump.Get()}) {
        const ShadowPictureBox whole = shadowPictureBox(*unreadable);
        EXPECT_EQ(whole.u0, 0.0f);
        EXPECT_EQ(whole.v0, 0.0f);
        EXPECT_EQ(whole.u1, 1.0f);
        EXPECT_EQ(whole.v1, 1.0f);
    }
}
