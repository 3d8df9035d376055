#include "graphics/dx8_graphics_subsystem.h"

#include "core/error.h"
#include "core/time/master_clock.h"
#include "core/win32_window.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_system_info.h"
#include "engine/render/qm_texture.h"
#include "platform/window/os_window.h"

namespace VykGraphics {

namespace {
constexpr std::uint32_t kBackBuffers = 1;

// The master clock when one exists and runs; null otherwise.
VykTime::MasterClock* runningMasterClock() {
    try {
        VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
        return clock->isRunning() ? clock : nullptr;
    } catch (const VykError::Error&) {
        return nullptr;  // no clock: nothing to keep the creation time out of
    }
}
} // namespace

DX8GraphicsSubsystem::DX8GraphicsSubsystem() {
    if (GraphicsSubsystem::getSingletonPtr() != this)
        throw VykError::Error("DX8GraphicsSubsystem singleton already exists", "DX8GraphicsSubsystem",
                              "createSingleton");
    _system.reset(QmDX8Renderer::CreateSystemDesc());
    enumerateDisplayDevices(_system.get(), devices);
    currentDevice = devices.empty() ? nullptr : devices.front();
    fullScreenMode = DisplayMode(640, 480, 16, true, currentDevice, true);
    windowedMode = DisplayMode(640, 480, 16, false, currentDevice, true);
}

DX8GraphicsSubsystem::~DX8GraphicsSubsystem() {
    renderer = nullptr;
    for (DX8DisplayDevice* device : devices)
        delete device;
}

QmDX8Renderer* DX8GraphicsSubsystem::getDX8Renderer() const { return static_cast<QmDX8Renderer*>(renderer.Get()); }

void DX8GraphicsSubsystem::setFramePixelsSkipped(bool skipped) {
    if (QmDX8Renderer* dx8 = getDX8Renderer())
        if (IDirect3DDevice8* device = dx8->GetDevice())
            device->SetPixelsSkipped(skipped);
}

bool DX8GraphicsSubsystem::setDisplayMode(const DisplayMode& mode) {
    return initialize(mode.width, mode.height, mode.bitDepth == 32, mode.fullScreen, mode.device);
}

bool DX8GraphicsSubsystem::makeRenderer(int width, int height, std::uint32_t flags) {
    // The window's system handle; without a window (tests on the recording device) any token
    // names the device window.
    void* handle = this;
    if (_window != nullptr && _window->getPlatformWindow().getNativeHandle() != nullptr)
        handle = _window->getPlatformWindow().getNativeHandle();
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    QmDX8Renderer* current = getDX8Renderer();
    if (current == nullptr || current->GetAdapter() != currentDevice->getAdapterNumber()) {
        renderer = nullptr;
        QmDX8Renderer* made = QmDX8Renderer::Create(w, h, flags, handle, handle, currentDevice->getAdapterNumber(), 0,
                                                    0, 0, 0, 0, 0, kBackBuffers, 0);
        renderer = made;
        return made != nullptr;
    }
    return current->Recreate(w, h, flags, handle, 0, 0, 0, 0, 0, kBackBuffers, 0);
}

bool DX8GraphicsSubsystem::initialize(int width, int height, bool thirtyTwoBit, bool fullScreen,
                                      DisplayDevice* device) {
    // Nothing to do for an empty size.
    if (width == 0 || height == 0)
        return true;
    // The device.
    if (auto* dx8 = dynamic_cast<DX8DisplayDevice*>(device))
        currentDevice = dx8;
    if (currentDevice == nullptr) {
        if (devices.empty())
            throw VykError::Error("No display devices were found!", "DX8GraphicsSubsystem", "initialize");
        currentDevice = devices.front();
    }
    // Creation can take long: keep that time out of the next simulation step.
    VykTime::MasterClock* stoppedClock = runningMasterClock();
    if (stoppedClock != nullptr)
        stoppedClock->stop();
    notifyResolutionChanging();
    const bool hadRenderer = hasRenderer();
    const DisplayMode previous = currentMode();
    if (!fullScreen && _window != nullptr)
        _window->resize(width, height, false);

    // The renderer.
    const std::uint32_t flags = (fullScreen ? QmDX8Renderer::USE_FULLSCREEN : 0u) |
                                (thirtyTwoBit ? 0u : QmDX8Renderer::USE_16BIT_BUFFERS);
    if (!makeRenderer(width, height, flags)) {
        // A switch from a working mode keeps it (the renderer restored its settings) and the
        // game goes on: the window, the subscribers and the clock are put back before the report.
        if (hadRenderer && hasRenderer()) {
            if (_window != nullptr)
                _window->resize(previous.width, previous.height, fullScreenFlag);
            giveCamerasRenderer(renderer);
            notifyResolutionChanged();
        }
        if (stoppedClock != nullptr)
            stoppedClock->start();
        throw VykError::Error("Renderer creation failed", "Win32VrkGraphicsSubsystem", "initialize");
    }

    // The mode now in effect.
    const int bitDepth = thirtyTwoBit ? 32 : 16;
    if (fullScreen) {
        if (_window != nullptr)
            _window->resize(width, height, true);
        fullScreenMode = DisplayMode(width, height, bitDepth, true, currentDevice, true);
    } else {
        windowedMode = DisplayMode(width, height, bitDepth, false, currentDevice, true);
    }
    fullScreenFlag = fullScreen;

    // What the renderer keeps across re-creation, and the cameras' renderer.
    renderer->SetClearColor(QmRGB(backgroundColour[0], backgroundColour[1], backgroundColour[2]));
    setMipMap(mipMap);
    setWBuffer(wBuffer);
    giveCamerasRenderer(renderer);
    notifyResolutionChanged();
    if (stoppedClock != nullptr)
        stoppedClock->start();
    return true;
}

void DX8GraphicsSubsystem::setMipMap(bool flag) {
    mipMap = flag;
    QmTexture::ms_bDefaultMipmaps = flag;
}

bool DX8GraphicsSubsystem::setWBuffer(bool flag) {
    wBuffer = flag;
    return renderer ? renderer->SetWBuffer(flag) : false;
}

void DX8GraphicsSubsystem::displayFrame() { renderer->PresentFrame(); }

} // namespace VykGraphics
