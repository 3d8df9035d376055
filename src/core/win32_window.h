#pragma once
// The game's one top-level window (over platform/window).
//
// The constructor starts video and prepares the fully transparent cursor; show() creates the
// window, sends it the create message and an immediate paint through the window procedure;
// resize() is called by the graphics subsystem when it sets a display mode. Client size
// 600 x 450 until then; a windowed window is centred on the screen size read at construction.

#include "platform/window/os_window.h"
#include "platform/window/window_message.h"

#include <cstdint>
#include <functional>
#include <string>

namespace VykApplication {

class Win32Window {
public:
    using WindowProcedure = std::function<std::intptr_t(const VykPlatform::WindowMessage&)>;

    // Throws WindowsError("Window registration failed", "Win32Window", "Win32Window") when there
    // is no video to make a window with.
    Win32Window(WindowProcedure windowProcedure, std::string title, std::string iconFile);
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Throws WindowsError("Win32 window creation failed", "Win32Window", "show").
    void show();
    // Full screen, or windowed (throws Error "You must set the display to at least High Color
    // (16 bit) to play this game in a window" below 16 bits per pixel).
    void resize(int width, int height, bool fullScreen);

    bool isFullScreen() const { return _fullScreen; }
    bool isMinimised() const { return _window.isMinimised(); }
    int getLeft() const { return _left; }
    int getTop() const { return _top; }
    int getWidth() const { return _width; }    // px, client area
    int getHeight() const { return _height; }  // px, client area
    int getScreenWidth() const { return _screenWidth; }
    int getScreenHeight() const { return _screenHeight; }
    const std::string& getTitle() const { return _title; }

    // Removes (false) or restores (true) the cursor over the window.
    void setCursorShown(bool shown) { _window.setCursorShown(shown); }

    VykPlatform::OsWindow& getPlatformWindow() { return _window; }

private:
    struct Rectangle {
        int left, top, width, height;
    };
    Rectangle outerRectangle() const;

    WindowProcedure _windowProcedure;
    std::string _title;
    std::string _iconFile;
    bool _fullScreen = false;
    int _left = 0;
    int _top = 0;
    int _width = 600;          // px
    int _height = 450;         // px
    int _screenWidth = 640;    // px, read at construction
    int _screenHeight = 480;   // px
    VykPlatform::OsWindow _window;
};

} // namespace VykApplication
