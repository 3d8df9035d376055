#pragma once
// What the video option screens ask of the graphics subsystem: its display devices, the one in
// use, the current full-screen and window modes, a mode switch and the full-screen
// anti-aliasing flag. The game's composition root reaches the graphics subsystem through them;
// tests give a scripted display.

#include "core/usecase/hook_table.h"
#include "graphics/display_device.h"

#include <functional>
#include <vector>

namespace VykVORNX {

struct VideoDisplay {
    std::function<std::vector<VykGraphics::DisplayDevice*>()> devices;
    std::function<VykGraphics::DisplayDevice*()> currentDevice;
    std::function<bool()> isWindowed;
    std::function<VykGraphics::DisplayMode()> fullScreenMode;
    std::function<VykGraphics::DisplayMode()> windowMode;
    // False, or an Error, when the mode could not be set.
    std::function<bool(const VykGraphics::DisplayMode&)> setDisplayMode;
    std::function<bool()> fullScreenAntiAliasing;
    std::function<void(bool)> setFullScreenAntiAliasing;

    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("devices", devices);
        visit("currentDevice", currentDevice);
        visit("isWindowed", isWindowed);
        visit("fullScreenMode", fullScreenMode);
        visit("windowMode", windowMode);
        visit("setDisplayMode", setDisplayMode);
        visit("fullScreenAntiAliasing", fullScreenAntiAliasing);
        visit("setFullScreenAntiAliasing", setFullScreenAntiAliasing);
    }
    static VideoDisplay& get();
};

} // namespace VykVORNX
