#include "platform/window/os_window.h"

#include <SDL.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace VykPlatform {

namespace {
constexpr int kCursorSize = 32;  // px; the transparent cursor's width and height
}

OsWindow::OsWindow() {
    // SDL switches the screen saver off on start-up unless told otherwise; the shell decides.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    _videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

OsWindow::~OsWindow() {
    destroy();
    if (_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int OsWindow::getScreenWidth() const {
    SDL_DisplayMode mode;
    return _videoStarted && SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : 0;
}

int OsWindow::getScreenHeight() const {
    SDL_DisplayMode mode;
    return _videoStarted && SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : 0;
}

int OsWindow::getScreenBitsPerPixel() const {
    int width = 0, height = 0, bits = 0;
    return _videoStarted && queryDesktopMode(width, height, bits) ? bits : 0;
}

bool queryDesktopMode(int& width, int& height, int& bitsPerPixel) {
    width = height = bitsPerPixel = 0;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    // XRGB8888 names 24 bits per pixel; it is a 32-bit format to the game.
    const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    bitsPerPixel = bits == 24 && SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : bits;
    return true;
}

bool OsWindow::create(const std::string& title, int left, int top, int width, int height, bool fullScreen) {
    if (!_videoStarted)
        return false;
    destroy();
    // OpenGL: the Direct3D 8 stand-in draws into this window.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    _window = SDL_CreateWindow(title.c_str(), left, top, width, height, flags);
    if (_window == nullptr)
        return false;
    keepGraphicsDriversLoaded();
    if (_cursor != nullptr)
        SDL_SetCursor(_cursor);
    return true;
}

void OsWindow::destroy() {
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_cursor != nullptr) {
        SDL_FreeCursor(_cursor);
        _cursor = nullptr;
    }
}

bool OsWindow::place(int left, int top, int width, int height, bool fullScreen) {
    if (_window == nullptr)
        return false;
    if (fullScreen) {
        SDL_DisplayMode wanted{};
        wanted.w = width;
        wanted.h = height;
        SDL_DisplayMode closest;
        if (SDL_GetClosestDisplayMode(0, &wanted, &closest) != nullptr)
            SDL_SetWindowDisplayMode(_window, &closest);
        SDL_SetWindowSize(_window, width, height);
        return SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN) == 0;
    }
    if (SDL_SetWindowFullscreen(_window, 0) != 0)
        return false;
    SDL_SetWindowSize(_window, width, height);
    SDL_SetWindowPosition(_window, left, top);
    return true;
}

void OsWindow::show() {
    if (_window != nullptr)
        SDL_ShowWindow(_window);
}

void OsWindow::focus() {
    if (_window != nullptr) {
        SDL_RaiseWindow(_window);
        SDL_SetWindowInputFocus(_window);
    }
}

bool OsWindow::setIconFromFile(const std::string& path) {
    if (_window == nullptr)
        return false;
    SDL_Surface* icon = SDL_LoadBMP(path.c_str());
    if (icon == nullptr)
        return false;
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
    return true;
}

bool OsWindow::useTransparentCursor() {
    if (!_videoStarted)
        return false;
    // AND mask all ones, XOR mask all zeros: every pixel shows what lies beneath.
    Uint8 data[kCursorSize * kCursorSize / 8];
    Uint8 mask[kCursorSize * kCursorSize / 8];
    std::memset(data, 0, sizeof data);
    std::memset(mask, 0, sizeof mask);
    SDL_Cursor* cursor = SDL_CreateCursor(data, mask, kCursorSize, kCursorSize, 0, 0);
    if (cursor == nullptr)
        return false;
    if (_cursor != nullptr)
        SDL_FreeCursor(_cursor);
    _cursor = cursor;
    SDL_SetCursor(_cursor);
    return true;
}

void OsWindow::setCursorShown(bool shown) {
    if (_videoStarted)
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool OsWindow::isMinimised() const {
    if (_scriptedMinimised)
        return true;
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool OsWindow::isHidden() const {
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_HIDDEN) != 0;
}

bool OsWindow::hasFocus() const {
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

unsigned OsWindow::getId() const { return _window != nullptr ? SDL_GetWindowID(_window) : 0; }

bool OsWindow::isScreenSaverEnabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void OsWindow::setScreenSaverEnabled(bool enabled) {
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

std::string OsWindow::lastError() { return SDL_GetError(); }

void keepGraphicsDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name != nullptr && (std::strstr(name, "dri") != nullptr || std::strstr(name, "gallium") != nullptr ||
                                    std::strstr(name, "mesa") != nullptr || std::strstr(name, "libGL") != nullptr ||
                                    std::strstr(name, "libEGL") != nullptr || std::strstr(name, "LLVM") != nullptr))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace VykPlatform

// The leak checker's default suppressions for programs with windows: Mesa's EGL front end keeps
// one display record for the life of the process and never frees it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libEGL_mesa.so\n"; }

// The address sanitizer's default options for programs with windows. The GL driver loads a
// library with thread-local storage, and the sanitizer records each thread's block of it to scan
// for the leak check; when a block starts 16 bytes into a page it takes the 16 bytes in front for
// the block's bounds, which here are the allocator's own chunk header, and the leak check at exit
// then reads from a small address and dies after every test has passed. Those blocks are heap
// allocations of the dynamic linker, which the leak check scans anyway, so nothing is lost by not
// recording them.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
