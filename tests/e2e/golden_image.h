#pragma once
// Golden images of whole-program screen shots: a 24-bit BMP reduced to the means of square
// blocks of pixels, kept as text in tests/fixtures/e2e/<name>.blocks, and compared block by block
// within a tolerance per channel, so rasteriser rounding on another machine does not fail a run
// while a missing texture, letter or object does.

#include <functional>
#include <string>
#include <vector>

namespace VykTest {

// The pixels of a 24-bit bottom-up BMP, top row first; empty when the file is not one.
struct BmpPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // red, green, blue per pixel
    const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }
};
BmpPixels readBmp(const std::string& bmp);
// The 24-bit bottom-up BMP of pixels.
std::string writeBmp(const BmpPixels& pixels);
// The pixels of the box [x0, x1) x [y0, y1) of a shot, in pixels from the top left: a part of a
// screen whose surroundings move, to compare with a golden image of its own.
BmpPixels boxOf(const BmpPixels& pixels, int x0, int y0, int x1, int y1);

using PixelTest = std::function<bool(const unsigned char*)>;  // red, green, blue of one pixel
// The pixels of a box that pass the test, in pixels from the top left (left and top included,
// right and bottom not).
int countPixels(const BmpPixels& pixels, int left, int top, int right, int bottom, const PixelTest& test);
// The same for a box in window units, y measured up from the bottom as the layouts place widgets.
int countPixelsInWindowUnits(const BmpPixels& pixels, float left, float top, float right, float bottom,
                             const PixelTest& test);

// Pixels of two shots of the same size that differ by more than 24 in some channel, over the
// whole shot or within the window-pixel box [x0, x1) x [y0, y1); shots of other sizes differ
// everywhere.
int differingPixels(const BmpPixels& a, const BmpPixels& b, int x0 = 0, int y0 = 0, int x1 = 1 << 30, int y1 = 1 << 30);

constexpr int kGoldenBlock = 8;  // pixels a side of a block
struct Blocks {
    int columns = 0;
    int rows = 0;
    std::vector<int> rgb;  // 0..255 per channel, top row first
};

// Blocks of kGoldenBlock x kGoldenBlock pixels, each the mean of its pixels.
Blocks reduce(const std::string& bmp);
std::string blocksText(const Blocks& blocks);
Blocks parseBlocks(const std::string& text);

// The path of the golden blocks of a name: tests/fixtures/e2e/<name>.blocks.
std::string goldenPath(const std::string& name);
// A BMP drawing each block as a square of kGoldenBlock pixels of its colour, to look at.
std::string blocksBmp(const Blocks& blocks);

// Compares a screen shot (BMP bytes) with the golden blocks of tests/fixtures/e2e/<name>.blocks:
// the same size, and no more than one block channel in 200 off by more than `tolerance`. The
// empty string on a match, else what differs. A test never writes a golden: when the golden is
// missing or differs, the shot is kept as e2e_shots/<name>.bmp in the working folder, and the
// answer says so; after looking at it, `golden_writer` (tests/e2e) makes it the golden.
std::string compareWithGolden(const std::string& bmp, const std::string& name, int tolerance);

} // namespace VykTest
