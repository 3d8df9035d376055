/*
 * Stores the display modes, passing a change on to setDisplayMode() only when it concerns the kind
 * of mode in use, and turns bitmap files into background images. createBackgroundImage() checks
 * the name, opens and decodes the file, converts it to 24 bits and scales it to the mode current
 * at that moment. The two free functions work on plain pixel buffers and need neither window nor
 * renderer.
 */
#include "graphics/win32_graphics_subsystem.h"

#include <cstring>

#include "core/error.h"
#include "engine/render/qm_blt_source.h"
#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_image_readers.h"
#include "engine/render/qm_pixel_data.h"
#include "files/file.h"
#include "files/file_subsystem.h"
#include "graphics/content_name.h"
#include "graphics/qm_game_file.h"
#include "platform/window/os_window.h"

namespace VykGraphics {

Win32GraphicsSubsystem::Win32GraphicsSubsystem() {
    int width = 0, height = 0, bits = 0;
    VykPlatform::queryDesktopMode(width, height, bits);
    desktopMode = DisplayMode(width, height, bits, true, nullptr, true);
}

bool Win32GraphicsSubsystem::toggleFullScreen() {
    if (!hasRenderer())
        return false;
    return setDisplayMode(isFullScreen() ? windowedMode : fullScreenMode);
}

// The flag is forced so that the stored mode cannot contradict the place it is kept in. False can
// also mean that the mode was stored but not applied, because the game is windowed or has no
// renderer yet.
bool Win32GraphicsSubsystem::setFullScreenMode(const DisplayMode& mode) {
    fullScreenMode = mode;
    fullScreenMode.fullScreen = true;
    return isFullScreen() ? setDisplayMode(fullScreenMode) : false;
}

bool Win32GraphicsSubsystem::setWindowedMode(const DisplayMode& mode) {
    windowedMode = mode;
    windowedMode.fullScreen = false;
    return isWindowed() ? setDisplayMode(windowedMode) : false;
}

QmBltSource* Win32GraphicsSubsystem::createBackgroundImage(const std::string& name) {
    // The name comes from screen content: it stays under the data roots.
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (files == nullptr || name.empty() || !VykQm::isContentNameSafe(name))
        return nullptr;
    VykFile::File* file = files->openFile("images\\" + name, false);
    if (file == nullptr)
        file = files->openFile(name, false);
    if (file == nullptr)
        return nullptr;
    // Read through the file layer (so archived images load too) by the engine's bitmap reader.
    QmRef<QmPixelData> bitmap;
    {
        // The inner block ends the stream before the result is tested, so it is gone by the time
        // an error is thrown.
        VykQm::QmFile stream(file);
        QmBmpFileReader reader;
        if (stream.IsGood())
            bitmap = reader.ReadPixels(stream, nullptr);
    }
    if (!bitmap)
        throw VykError::Error("GetObject failed", "DX7GraphicsSubsystem", "createBackgroundImage");
    QmRef<QmDevImageConverter> converter = new QmDevImageConverter;
    QmRef<QmPixelData> rgb = converter->Convert(bitmap, QmPixelFormat::COLOR_24, nullptr, false);
    // A failed conversion passes on as null and ends in the same error as a failed scaling.
    QmRef<QmPixelData> scaled = rgb ? scaleImagePixels(*rgb, getWidth(), getHeight()) : nullptr;
    if (!scaled)
        throw VykError::Error("GetObject failed", "DX7GraphicsSubsystem", "createBackgroundImage");
    return QmBltSource::Create(scaled);
}

// Returns new pixel data in the image's own format; the caller holds it, as
// createBackgroundImage() does with a QmRef.
QmPixelData* scaleImagePixels(const QmPixelData& image, int width, int height) {
    const std::uint32_t bytes = image.GetPixelStride();
    const std::uint32_t sourceWidth = image.GetWidth(0), sourceHeight = image.GetHeight(0);
    if (width <= 0 || height <= 0 || bytes == 0 || sourceWidth == 0 || sourceHeight == 0)
        return nullptr;
    // The products below run in 64 bits, because twice a coordinate times a source size can pass
    // 32 bits.
    const auto w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
    auto* scaled = new QmPixelData(std::uint32_t(width), std::uint32_t(height), image.GetPixelFormat(), 1);
    unsigned char* out = scaled->GetPixels();
    const unsigned char* in = image.GetPixels();
    for (std::uint64_t y = 0; y < h; ++y) {
        // The source pixel under the destination pixel's centre.
        const std::uint64_t sy = (2 * y + 1) * sourceHeight / (2 * h);
        for (std::uint64_t x = 0; x < w; ++x, out += bytes) {
            // Scaling 4 pixels to 2 takes source pixels 1 and 3; scaling 2 to 4 takes 0, 0, 1, 1.
            // As 2x + 1 is less than 2w, the index stays below the source width.
            const std::uint64_t sx = (2 * x + 1) * sourceWidth / (2 * w);
            std::memcpy(out, in + (sy * sourceWidth + sx) * bytes, bytes);
        }
    }
    return scaled;
}

QmPixelData* convertBitmapPixels(const unsigned char* bits, std::size_t size, int width, int height,
                                 int bitsPerPixel, std::size_t stride) {
    // Whole bytes only: a depth of 15 comes out as 1 and is refused.
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bitsPerPixel) / 8;
    if (bits == nullptr || width <= 0 || height <= 0 || (bytesPerPixel != 2 && bytesPerPixel != 3 && bytesPerPixel != 4))
        return nullptr;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Dividing the size avoids the overflow that h * stride could have, and the first test rules
    // out a zero stride. 100 bytes at a stride of 32 hold 3 rows, so a height of 4 is refused.
    if (stride < w * bytesPerPixel || size / stride < h)
        return nullptr;
    QmPixelData* pixels = new QmPixelData(std::uint32_t(width), std::uint32_t(height), QmPixelFormat::COLOR_24, 1);
    unsigned char* out = pixels->GetPixels();
    for (std::size_t y = 0; y < h; ++y) {
        // Bitmaps are stored bottom-up.
        const unsigned char* row = bits + (h - 1 - y) * stride;
        for (std::size_t x = 0; x < w; ++x, out += 3) {
            const unsigned char* p = row + x * bytesPerPixel;
            if (bytesPerPixel == 2) {
                // 5-5-5 blue-green-red, the bitmap's 16-bit form.
                const unsigned v = p[0] | unsigned(p[1]) << 8;
                const unsigned r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
                // Repeating the top bits in the low ones stretches 5 bits over the full byte: 31
                // becomes 255, 16 becomes 132 and 0 stays 0.
                out[0] = static_cast<unsigned char>(r << 3 | r >> 2);
                out[1] = static_cast<unsigned char>(g << 3 | g >> 2);
                out[2] = static_cast<unsigned char>(b << 3 | b >> 2);
            } else {
                // Swaps blue-green-red to red-green-blue; the fourth byte of a 32-bit pixel is
                // dropped.
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        }
    }
    return pixels;
}

} // namespace VykGraphics
