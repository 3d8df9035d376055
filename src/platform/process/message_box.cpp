#include "platform/process/message_box.h"

#include <SDL.h>

#include <cstdio>

namespace VykPlatform {

bool showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    Uint32 flags = SDL_MESSAGEBOX_ERROR;
    if (icon == MessageBoxIcon::Warning)
        flags = SDL_MESSAGEBOX_WARNING;
    else if (icon == MessageBoxIcon::Information)
        flags = SDL_MESSAGEBOX_INFORMATION;
    // SDL tries the video driver's box first and then its X11 box; without a display both fail.
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return false;
}

} // namespace VykPlatform
