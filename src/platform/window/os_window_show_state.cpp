// Minimising and restoring the game window (the game steps aside while a tool runs).
#include "platform/window/os_window.h"

#include <SDL.h>

#include <cstring>

namespace VykPlatform {

namespace {

// The offscreen and dummy drivers have no window manager: SDL ignores minimise and restore
// there, and no window event follows.
bool driverWithoutWindowManager() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The window event a window manager would send, queued for the message pump.
void queueWindowEvent(SDL_Window* window, Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = kind;
    SDL_PushEvent(&event);
}

} // namespace

// Without a window manager the window keeps the state itself and the pump hears the event a
// desktop sends, so a headless game steps aside for a tool as it does on a desktop (the game
// goes inactive and watches the tool until it is restored).
void OsWindow::minimise() {
    if (_window == nullptr)
        return;
    SDL_MinimizeWindow(_window);
    if (driverWithoutWindowManager() && !_scriptedMinimised) {
        _scriptedMinimised = true;
        queueWindowEvent(_window, SDL_WINDOWEVENT_MINIMIZED);
    }
}

void OsWindow::restore() {
    const bool wasMinimised = _scriptedMinimised;
    _scriptedMinimised = false;
    if (_window == nullptr)
        return;
    SDL_RestoreWindow(_window);
    if (driverWithoutWindowManager() && wasMinimised)
        queueWindowEvent(_window, SDL_WINDOWEVENT_RESTORED);
}

} // namespace VykPlatform
