#include "game/car/shadow_picture.h"

#include "engine/render/qm_palette.h"
#include "engine/render/qm_pixel_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace VykVORNX {

namespace {

// Whether the pixel at the bytes is pure white, by the format's colour masks or its palette;
// the alpha does not matter to a multiplying blend.
class WhiteTest {
public:
    explicit WhiteTest(const QmPixelData& picture)
        : _format(picture.GetPixelFormat()), _palette(picture.GetPalette()),
          _indexed(_format.GetKind() == QmPixelFormat::KIND_PALETTE || _format.GetKind() == QmPixelFormat::KIND_PALETTE_ALPHA) {}
    bool readable(std::uint32_t stride) const {
        if (_indexed)
            return stride == 1 && _palette != nullptr;
        const int kind = _format.GetKind();
        return (kind == QmPixelFormat::KIND_RGB || kind == QmPixelFormat::KIND_RGBA) && stride >= 1 && stride <= 4 &&
               colourMask() != 0;
    }
    bool white(const std::uint8_t* pixel, std::uint32_t stride) const {
        if (_indexed) {
            const QmPalette::Entry& entry = _palette->GetEntries()[pixel[0]];
            return entry.m_ucRed == 0xFF && entry.m_ucGreen == 0xFF && entry.m_ucBlue == 0xFF;
        }
        std::uint32_t value = 0;
        for (std::uint32_t b = 0; b < stride; ++b)
            value |= std::uint32_t(pixel[b]) << (8 * b);
        return (value & colourMask()) == colourMask();
    }

private:
    std::uint32_t colourMask() const { return _format.GetMask(0) | _format.GetMask(1) | _format.GetMask(2); }
    const QmPixelFormat& _format;
    const QmPalette* _palette;
    bool _indexed;
};

} // namespace

ShadowPictureBox shadowPictureBox(const QmPixelData& picture) {
    const std::uint32_t width = picture.GetWidth(0), height = picture.GetHeight(0);
    const std::uint32_t stride = picture.GetPixelStride();
    const WhiteTest test(picture);
    if (width == 0 || height == 0 || picture.GetPixels() == nullptr || !test.readable(stride) ||
        std::uint64_t(width) * height * stride > picture.GetSizeInBytes(0))
        return ShadowPictureBox{};
    const std::uint8_t* pixels = picture.GetPixels() + picture.GetLevelOffset(0);
    std::uint32_t left = width, right = 0, top = height, bottom = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + std::size_t(y) * width * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            if (test.white(row + std::size_t(x) * stride, stride))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left > right)
        return ShadowPictureBox{0.5f, 0.5f, 0.5f, 0.5f};
    // A sample at u mixes the texels whose centres lie within one texel of u * width, so texel x
    // reaches u in ((x - 0.5) / width, (x + 1.5) / width); a texel more stands for rounding.
    const auto low = [](std::uint32_t first, std::uint32_t size) { return std::max(0.0f, (float(first) - 1.0f) / float(size)); };
    const auto high = [](std::uint32_t last, std::uint32_t size) { return std::min(1.0f, (float(last) + 2.0f) / float(size)); };
    return ShadowPictureBox{low(left, width), low(top, height), high(right, width), high(bottom, height)};
}

} // namespace VykVORNX
