/*
 * Captures the renderer's current image and writes it as an uncompressed 24-bit BMP. The file is
 * built whole in memory, headers first and then converted rows, and handed over in a single write
 * whose result is returned.
 */
#include "graphics/screenshot.h"

#include "platform/fs/regular_file.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_renderer.h"

namespace VykGraphics {

namespace {
void putLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One pixel of a 32-bit ARGB or 16-bit R5G6B5 image as blue, green, red bytes.
void pixelBgr(const std::uint8_t* pixel, std::uint32_t stride, std::uint8_t bgr[3]) {
    // The four bytes already lie in blue, green, red, alpha order, so alpha is simply dropped.
    if (stride == 4) {
        bgr[0] = pixel[0];
        bgr[1] = pixel[1];
        bgr[2] = pixel[2];
        return;
    }
    const unsigned value = pixel[0] | unsigned(pixel[1]) << 8;
    const unsigned r = value >> 11, g = (value >> 5) & 0x3F, b = value & 0x1F;
    // Repeating the high bits in the low ones stretches each channel to the full range: 31 becomes
    // 248 | 7 = 255, and 0 stays 0.
    bgr[0] = static_cast<std::uint8_t>(b << 3 | b >> 2);
    bgr[1] = static_cast<std::uint8_t>(g << 2 | g >> 4);
    bgr[2] = static_cast<std::uint8_t>(r << 3 | r >> 2);
}

// A 24-bit bottom-up BMP of 32-bit ARGB or 16-bit R5G6B5 pixels.
bool writeBmp(const std::string& path, const std::uint8_t* pixels, std::uint32_t stride, std::uint32_t width,
              std::uint32_t height) {
    // BMP rows end on a multiple of four bytes: a width of 5 needs 15 and takes 16.
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    std::vector<char> out;
    out.push_back('B');
    out.push_back('M');
    // The two headers take 54 bytes, so a 5 by 2 image gives 54 + 16 * 2 = 86.
    putLittleEndian(out, 54 + rowBytes * height, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, width, 4);
    putLittleEndian(out, height, 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    for (int i = 0; i < 6; ++i)
        putLittleEndian(out, 0, 4);
    // The last source row goes first. Testing before the decrement lets the unsigned counter reach
    // row 0 and stop, and a height of 0 writes no rows.
    for (std::uint32_t y = height; y-- > 0;) {
        // Source rows are taken as tightly packed, with no padding between them.
        const std::uint8_t* row = pixels + std::size_t(y) * width * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t bgr[3];
            pixelBgr(row + std::size_t(x) * stride, stride, bgr);
            out.insert(out.end(), bgr, bgr + 3);
        }
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return VykPlatform::writeWholeFile(path, std::string(out.begin(), out.end()));
}
} // namespace

bool writeScreenshot(QmRenderer* renderer, const std::string& path) {
    if (renderer == nullptr)
        return false;
    QmRef<QmPixelData> shot = renderer->CaptureTarget(nullptr);
    // Other pixel sizes are refused here because pixelBgr reads everything but 4 bytes as R5G6B5.
    if (shot == nullptr || (shot->GetPixelStride() != 4 && shot->GetPixelStride() != 2))
        return false;
    return writeBmp(path, shot->GetPixels(), shot->GetPixelStride(), shot->GetWidth(), shot->GetHeight());
}

} // namespace VykGraphics
