#include "golden_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace VykTest {

BmpPixels readBmp(const std::string& bmp) {
    BmpPixels pixels;
    if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0)
        return pixels;
    auto word = [&bmp](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bmp[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bmp[at + 1])) << 8;
    };
    const int width = int(word(18)), height = int(word(22));
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    if (word(28) != 24 || bmp.size() < 54 + stride * std::size_t(height))
        return pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = 54 + std::size_t(height - 1 - y) * stride;  // bottom-up rows
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                pixels.rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3 + std::size_t(channel)] =
                    static_cast<unsigned char>(bmp[row + std::size_t(x) * 3 + std::size_t(2 - channel)]);
    }
    return pixels;
}

Blocks reduce(const std::string& bmp) {
    const BmpPixels pixels = readBmp(bmp);
    Blocks blocks;
    blocks.columns = pixels.width / kGoldenBlock;
    blocks.rows = pixels.height / kGoldenBlock;
    blocks.rgb.assign(std::size_t(blocks.columns * blocks.rows * 3), 0);
    for (int by = 0; by < blocks.rows; ++by)
        for (int bx = 0; bx < blocks.columns; ++bx)
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int y = by * kGoldenBlock; y < (by + 1) * kGoldenBlock; ++y)
                    for (int x = bx * kGoldenBlock; x < (bx + 1) * kGoldenBlock; ++x)
                        sum += pixels.at(x, y)[channel];
                blocks.rgb[std::size_t((by * blocks.columns + bx) * 3 + channel)] = sum / (kGoldenBlock * kGoldenBlock);
            }
    return blocks;
}

std::string blocksText(const Blocks& blocks) {
    std::string text = std::to_string(blocks.columns) + " " + std::to_string(blocks.rows) + "\n";
    for (std::size_t i = 0; i < blocks.rgb.size(); ++i)
        text += std::to_string(blocks.rgb[i]) + ((i + 1) % 3 == 0 ? "\n" : " ");
    return text;
}

Blocks parseBlocks(const std::string& text) {
    Blocks blocks;
    std::istringstream in(text);
    in >> blocks.columns >> blocks.rows;
    int value = 0;
    while (in >> value)
        blocks.rgb.push_back(value);
    return blocks;
}

std::string goldenPath(const std::string& name) { return std::string(VYK_FIXTURES_DIR) + "/e2e/" + name + ".blocks"; }

std::string writeBmp(const BmpPixels& pixels) {
    const std::size_t stride = (std::size_t(pixels.width) * 3 + 3) / 4 * 4;
    std::string bmp(54 + stride * std::size_t(pixels.height), '\0');
    auto put = [&bmp](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
    };
    put(0, 'B' | 'M' << 8, 2);
    put(2, std::uint32_t(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(pixels.width), 4);
    put(22, std::uint32_t(pixels.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const std::size_t at = 54 + std::size_t(pixels.height - 1 - y) * stride + std::size_t(x) * 3;
            for (int channel = 0; channel < 3; ++channel)
                bmp[at + std::size_t(2 - channel)] = char(pixels.at(x, y)[channel]);
        }
    return bmp;
}

BmpPixels boxOf(const BmpPixels& pixels, int x0, int y0, int x1, int y1) {
    BmpPixels box;
    x0 = std::clamp(x0, 0, pixels.width);
    x1 = std::clamp(x1, x0, pixels.width);
    y0 = std::clamp(y0, 0, pixels.height);
    y1 = std::clamp(y1, y0, pixels.height);
    box.width = x1 - x0;
    box.height = y1 - y0;
    box.rgb.reserve(std::size_t(box.width) * std::size_t(box.height) * 3);
    for (int y = y0; y < y1; ++y)
        box.rgb.insert(box.rgb.end(), pixels.at(x0, y), pixels.at(x0, y) + std::size_t(box.width) * 3);
    return box;
}

std::string blocksBmp(const Blocks& blocks) {
    BmpPixels pixels;
    pixels.width = blocks.columns * kGoldenBlock;
    pixels.height = blocks.rows * kGoldenBlock;
    pixels.rgb.assign(std::size_t(pixels.width) * std::size_t(pixels.height) * 3, 0);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const std::size_t block = std::size_t((y / kGoldenBlock) * blocks.columns + x / kGoldenBlock) * 3;
            for (int channel = 0; channel < 3; ++channel)
                pixels.rgb[(std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)) * 3 + std::size_t(channel)] =
                    static_cast<unsigned char>(block + 2 < blocks.rgb.size() ? blocks.rgb[block + std::size_t(channel)] : 0);
        }
    return writeBmp(pixels);
}

namespace {

// Keeps a shot that has no golden, or differs from it, where a developer can look at it.
std::string keepShot(const std::string& bmp, const std::string& name) {
    std::filesystem::create_directories("e2e_shots");
    const std::string path = "e2e_shots/" + name + ".bmp";
    std::ofstream(path, std::ios::binary) << bmp;
    return std::filesystem::absolute(path).string();
}

} // namespace

std::string compareWithGolden(const std::string& bmp, const std::string& name, int tolerance) {
    const Blocks shot = reduce(bmp);
    if (shot.columns == 0)
        return "no screen shot";
    std::ifstream in(goldenPath(name));
    const Blocks golden = parseBlocks(std::string(std::istreambuf_iterator<char>(in), {}));
    std::string verdict;
    if (golden.columns == 0)
        verdict = "no golden image " + goldenPath(name);
    else if (shot.columns != golden.columns || shot.rows != golden.rows || shot.rgb.size() != golden.rgb.size())
        verdict = "the shot has " + std::to_string(shot.columns) + " x " + std::to_string(shot.rows) +
                  " blocks, the golden image " + std::to_string(golden.columns) + " x " + std::to_string(golden.rows);
    else {
        int off = 0;
        for (std::size_t i = 0; i < shot.rgb.size(); ++i)
            if (std::abs(shot.rgb[i] - golden.rgb[i]) > tolerance)
                ++off;
        if (off > int(shot.rgb.size() / 200))
            verdict = std::to_string(off) + " block channels differ by more than " + std::to_string(tolerance);
    }
    if (verdict.empty())
        return verdict;
    const std::string kept = keepShot(bmp, name);
    return verdict + "; the shot is " + kept + ": look at it, and when it is right make it the golden with " +
           "golden_writer " + kept + " " + name;
}

int countPixels(const BmpPixels& pixels, int left, int top, int right, int bottom, const PixelTest& test) {
    int count = 0;
    for (int y = top; y < bottom && y < pixels.height; ++y)
        for (int x = left; x < right && x < pixels.width; ++x)
            count += test(pixels.at(x, y)) ? 1 : 0;
    return count;
}

int countPixelsInWindowUnits(const BmpPixels& pixels, float left, float top, float right, float bottom,
                             const PixelTest& test) {
    return countPixels(pixels, int(left * float(pixels.width)), int((1.0f - top) * float(pixels.height)),
                       int(right * float(pixels.width)), int((1.0f - bottom) * float(pixels.height)), test);
}

int differingPixels(const BmpPixels& a, const BmpPixels& b, int x0, int y0, int x1, int y1) {
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height + 1;
    int count = 0;
    for (int y = y0; y < std::min(y1, a.height); ++y)
        for (int x = x0; x < std::min(x1, a.width); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])) > 24) {
                    ++count;
                    break;
                }
    return count;
}


} // namespace VykTest
