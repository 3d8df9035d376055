#include "platform/process/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <dlfcn.h>

namespace VykPlatform {

namespace {

using SimpleMessageBox = int (*)(Uint32 flags, const char* title, const char* message, SDL_Window* window);

// SDL's box, from the SDL library loaded when the first box is wanted rather than at the
// program's start: a program that never shows one (the chart viewer, whose windows are Qt's)
// starts without SDL and the thirty libraries of sound and display systems it brings. A program
// that has SDL loaded already gets the same library. Null when SDL cannot be loaded.
SimpleMessageBox sdlSimpleMessageBox() {
    static const SimpleMessageBox function = []() -> SimpleMessageBox {
        void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return nullptr;
        return reinterpret_cast<SimpleMessageBox>(::dlsym(library, "SDL_ShowSimpleMessageBox"));
    }();
    return function;
}

} // namespace

bool showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    Uint32 flags = SDL_MESSAGEBOX_ERROR;
    if (icon == MessageBoxIcon::Warning)
        flags = SDL_MESSAGEBOX_WARNING;
    else if (icon == MessageBoxIcon::Information)
        flags = SDL_MESSAGEBOX_INFORMATION;
    // SDL tries the video driver's box first and then its X11 box; without a display both fail.
    const SimpleMessageBox show = sdlSimpleMessageBox();
    if (show != nullptr && show(flags, caption.c_str(), text.c_str(), nullptr) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return false;
}

} // namespace VykPlatform
