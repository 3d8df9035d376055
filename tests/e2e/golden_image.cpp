#include "golden_image.h"

#include <cstdlib>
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

std::string compareWithGolden(const std::string& bmp, const std::string& name, int tolerance) {
    const Blocks shot = reduce(bmp);
    if (shot.columns == 0)
        return "no screen shot";
    const std::string path = std::string(VYK_FIXTURES_DIR) + "/e2e/" + name + ".blocks";
    std::ifstream in(path);
    const Blocks golden = parseBlocks(std::string(std::istreambuf_iterator<char>(in), {}));
    if (golden.columns == 0 && std::getenv("VYK_WRITE_GOLDEN") != nullptr) {
        std::ofstream(path) << blocksText(shot);
        return "written";
    }
    if (shot.columns != golden.columns || shot.rows != golden.rows || shot.rgb.size() != golden.rgb.size())
        return "the shot has " + std::to_string(shot.columns) + " x " + std::to_string(shot.rows) +
               " blocks, the golden image " + std::to_string(golden.columns) + " x " + std::to_string(golden.rows);
    int off = 0;
    for (std::size_t i = 0; i < shot.rgb.size(); ++i)
        if (std::abs(shot.rgb[i] - golden.rgb[i]) > tolerance)
            ++off;
    if (off > int(shot.rgb.size() / 200))
        return std::to_string(off) + " block channels differ by more than " + std::to_string(tolerance);
    return std::string();
}

} // namespace VykTest
