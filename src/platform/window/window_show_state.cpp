// Minimising and restoring the game window (the game steps aside while a tool runs).
#include "platform/window/window.h"

#include <SDL.h>

namespace VykPlatform {

void Window::minimise() {
    if (_window != nullptr)
        SDL_MinimizeWindow(_window);
}

void Window::restore() {
    _scriptedMinimised = false;
    if (_window != nullptr)
        SDL_RestoreWindow(_window);
}

} // namespace VykPlatform
