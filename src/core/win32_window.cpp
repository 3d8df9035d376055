/*
 * Keeps the window's size, position and mode, and hands them to the platform window, which does
 * the creating and placing. Both show() and resize() take their position from outerRectangle(), so
 * the two agree on where a window of a given size belongs. show() calls the window procedure
 * directly, so the create and paint messages are handled before it returns.
 */
#include "core/win32_window.h"

#include "core/error.h"

#include <cstdio>
#include <utility>

namespace VykApplication {

namespace {
constexpr int kMinimumWindowedBitsPerPixel = 16;
}

Win32Window::Win32Window(WindowProcedure windowProcedure, std::string title, std::string iconFile)
    : _windowProcedure(std::move(windowProcedure)), _title(std::move(title)), _iconFile(std::move(iconFile)) {
    if (!_window.isVideoAvailable()) {
        std::fprintf(stderr, "Video: %s\n", VykPlatform::OsWindow::lastError().c_str());
        throw VykError::WindowsError("Window registration failed", "Win32Window", "Win32Window");
    }
    // Both sizes must be positive to be taken; otherwise the 640 x 480 defaults stay and centring
    // still has a screen to work with.
    if (_window.getScreenWidth() > 0 && _window.getScreenHeight() > 0) {
        _screenWidth = _window.getScreenWidth();
        _screenHeight = _window.getScreenHeight();
    }
    // The cursor over the game is transparent (the UI draws its own pointer); where that cannot
    // be made the system arrow shows.
    _window.useTransparentCursor();
}

Win32Window::~Win32Window() { _window.destroy(); }

// Full screen starts at the corner; windowed, the default 600 x 450 on 640 x 480 gives left 320 -
// 300 = 20 and top 240 - 225 = 15.
Win32Window::Rectangle Win32Window::outerRectangle() const {
    if (_fullScreen)
        return {0, 0, _width, _height};
    // SDL sizes the client area; the window manager adds the frame outside it.
    return {_screenWidth / 2 - _width / 2, _screenHeight / 2 - _height / 2, _width, _height};
}

void Win32Window::show() {
    const Rectangle outer = outerRectangle();
    if (!_window.create(_title, outer.left, outer.top, outer.width, outer.height, _fullScreen)) {
        std::fprintf(stderr, "Video: %s\n", VykPlatform::OsWindow::lastError().c_str());
        throw VykError::WindowsError("Win32 window creation failed", "Win32Window", "show");
    }
    _left = outer.left;
    _top = outer.top;
    if (!_iconFile.empty())
        _window.setIconFromFile(_iconFile);
    // Create goes out before the window is shown, so the procedure's set-up is done when the first
    // paint arrives.
    _windowProcedure({VykPlatform::WindowMessageId::Create, 0, 0});
    _window.show();
    _window.focus();
    _windowProcedure({VykPlatform::WindowMessageId::Paint, 0, 0});
}

void Win32Window::resize(int width, int height, bool fullScreen) {
    _width = width;
    _height = height;
    _fullScreen = fullScreen;
    // Full screen skips this test; windowed, 16 bits passes.
    if (!fullScreen && _window.getScreenBitsPerPixel() < kMinimumWindowedBitsPerPixel)
        throw VykError::Error("You must set the display to at least High Color (16 bit) to play this game in a window",
                              "Win32Window", "resize");
    const Rectangle outer = outerRectangle();
    _left = outer.left;
    _top = outer.top;
    _window.place(outer.left, outer.top, outer.width, outer.height, fullScreen);
}

} // namespace VykApplication
