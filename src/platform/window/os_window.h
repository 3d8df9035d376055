#pragma once
// The game's one top-level operating-system window over SDL2 (the toolkit's widget window is
// VykUi::Window).
//
// [x] video start-up on construction (SDL's screen-saver choice left to us: the system's
//     setting stays until the shell switches it off), the desktop's size and bits per pixel
// [x] create with a title and client size, windowed (centred by the caller) or full screen at
//     the requested mode; placement, size and full-screen switch afterwards
// [x] icon from an image file SDL can read (BMP); none when it cannot be read
// [x] a fully transparent cursor over the window (the system arrow when it cannot be made),
//     and hiding the cursor altogether
// [x] show, raise and focus; minimise and restore; minimised, hidden and focus state (scripted
//     minimise/restore included)
// [x] screen saver query and switch
// [ ] window styles, frames and captions (the desktop's window manager owns them), owner
//     windows, menus; ICO and CUR files
//
// Failures answer false; lastError() tells why (SDL's text).

#include <string>

struct SDL_Window;
struct SDL_Cursor;

namespace VykPlatform {

// The first display's desktop size and bits per pixel; false (all 0) while video is not started.
bool queryDesktopMode(int& width, int& height, int& bitsPerPixel);

class OsWindow {
public:
    OsWindow();
    ~OsWindow();
    OsWindow(const OsWindow&) = delete;
    OsWindow& operator=(const OsWindow&) = delete;

    bool isVideoAvailable() const { return _videoStarted; }
    int getScreenWidth() const;        // px, the desktop's current mode
    int getScreenHeight() const;       // px
    int getScreenBitsPerPixel() const; // 0 when unknown

    bool create(const std::string& title, int left, int top, int width, int height, bool fullScreen);
    void destroy();
    bool exists() const { return _window != nullptr; }

    // Moves and sizes the window's client area; full screen switches to the closest display
    // mode of width x height.
    bool place(int left, int top, int width, int height, bool fullScreen);
    void show();
    void focus();
    // Iconify the window, and bring it back (restore also ends a scripted minimise).
    void minimise();
    void restore();

    bool setIconFromFile(const std::string& path);
    bool useTransparentCursor();
    void setCursorShown(bool shown);

    bool isMinimised() const;
    bool isHidden() const;  // not shown (hidden, or not yet shown); a minimised window is not hidden
    bool hasFocus() const;
    void setScriptedMinimised(bool minimised) { _scriptedMinimised = minimised; }

    unsigned getId() const;
    SDL_Window* getNativeHandle() const { return _window; }

    static bool isScreenSaverEnabled();
    static void setScreenSaverEnabled(bool enabled);
    static std::string lastError();

private:
    bool _videoStarted = false;
    SDL_Window* _window = nullptr;
    SDL_Cursor* _cursor = nullptr;
    bool _scriptedMinimised = false;
};

// Keeps the OpenGL libraries and driver that an OpenGL window loaded resident for the rest of
// the process. Drivers leave allocations behind when video shutdown unloads them, which the leak
// checker reports; kept loaded, that memory stays reachable (and the next window starts faster).
void keepGraphicsDriversLoaded();

} // namespace VykPlatform
