#pragma once
// Win32GraphicsSubsystem: what the graphics subsystem keeps of the window: the game window, the
// full-screen, windowed and desktop modes, the full-screen switch, and background images.

#include "graphics/graphics_subsystem.h"

namespace VykApplication {
class Win32Window;
}

class QmPixelData;

namespace VykGraphics {

class Win32GraphicsSubsystem : public GraphicsSubsystem {
public:
    ~Win32GraphicsSubsystem() override = default;

    void setWindow(VykApplication::Win32Window* window) { _window = window; }
    VykApplication::Win32Window* getWindow() const { return _window; }

    bool isFullScreen() const override { return hasRenderer() && fullScreenFlag; }
    bool isWindowed() const override { return hasRenderer() && !fullScreenFlag; }
    bool getFullScreenFlag() const override { return fullScreenFlag; }
    bool getWindowedFlag() const override { return !fullScreenFlag; }
    bool toggleFullScreen() override;
    int getWidth() const override { return currentMode().width; }
    int getHeight() const override { return currentMode().height; }
    int getBitDepth() const override { return currentMode().bitDepth; }
    // "images\" + name, then name, through the file layer, read as a bitmap and scaled to the
    // current mode's size; null when neither exists (or the name would leave the data roots).
    // Throws "GetObject failed" for a file that is no readable bitmap.
    QmBltSource* createBackgroundImage(const std::string& name) override;
    const DisplayMode& getFullScreenMode() const override { return fullScreenMode; }
    const DisplayMode& getWindowedMode() const override { return windowedMode; }
    bool setFullScreenMode(const DisplayMode& mode) override;
    bool setWindowedMode(const DisplayMode& mode) override;
    const DisplayMode& getDesktopMode() const override { return desktopMode; }

protected:
    Win32GraphicsSubsystem();
    const DisplayMode& currentMode() const { return isFullScreen() ? fullScreenMode : windowedMode; }

    bool fullScreenFlag = true;
    DisplayMode fullScreenMode{640, 480, 16, true, nullptr, true};
    DisplayMode windowedMode{640, 480, 16, false, nullptr, true};
    DisplayMode desktopMode;
    VykApplication::Win32Window* _window = nullptr;  // not owned
};

// A bottom-up bitmap's pixels as top-down 24-bit red-green-blue pixel data. Rows are stride
// bytes apart (padded to four bytes in a bitmap file); 16-, 24- and 32-bit blue-green-red pixels
// are read. Null for a size, depth or stride the buffer cannot hold.
QmPixelData* convertBitmapPixels(const unsigned char* bits, std::size_t size, int width, int height,
                                 int bitsPerPixel, std::size_t stride);

// The image's first level scaled to width x height: each pixel takes the source pixel under its
// centre. Null for an empty size or image.
QmPixelData* scaleImagePixels(const QmPixelData& image, int width, int height);

} // namespace VykGraphics
