#include "screens/frontend/video_display.h"
#include "core/usecase/hook_table_registry.h"

#include "graphics/graphics_subsystem.h"

namespace VykVORNX {

namespace {

VykGraphics::GraphicsSubsystem* graphics() { return VykGraphics::GraphicsSubsystem::getSingletonPtr(); }

VideoDisplay graphicsDisplay() {
    VideoDisplay display;
    display.devices = [] {
        std::vector<VykGraphics::DisplayDevice*> list;
        if (graphics() != nullptr)
            for (VykGraphics::DisplayDevice* device : graphics()->getDisplayDevices())
                list.push_back(device);
        return list;
    };
    display.currentDevice = [] { return graphics() ? graphics()->getCurrentDisplayDevice() : nullptr; };
    display.isWindowed = [] { return graphics() ? graphics()->isWindowed() : true; };
    display.fullScreenMode = [] { return graphics() ? graphics()->getFullScreenMode() : VykGraphics::DisplayMode(); };
    display.windowMode = [] { return graphics() ? graphics()->getWindowedMode() : VykGraphics::DisplayMode(); };
    display.setDisplayMode = [](const VykGraphics::DisplayMode& mode) {
        return graphics() != nullptr && graphics()->setDisplayMode(mode);
    };
    display.fullScreenAntiAliasing = [] { return graphics() != nullptr && graphics()->getFullScreenAA(); };
    display.setFullScreenAntiAliasing = [](bool on) {
        if (graphics() != nullptr)
            graphics()->setFullScreenAA(on);
    };
    return display;
}

} // namespace

VideoDisplay& VideoDisplay::get() {
    static VideoDisplay display = graphicsDisplay();
    return display;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredVideoDisplay{"VideoDisplay", &VideoDisplay::get};

void VideoDisplay::reset() {
    get() = graphicsDisplay();
}

} // namespace VykVORNX
