#include "game/app/placeholders/graphics.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "core/error.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "engine/render/qm_dx8_renderer.h"

namespace VykVORNX::Placeholder {

namespace {
constexpr int kFallbackModes[][3] = {{800, 600, 16}, {640, 480, 16}, {800, 600, 32}, {640, 480, 32}};

// Renderer use flags of the display mode: a 16-bit frame buffer, full screen.
std::uint32_t useFlagsOf(const DisplayMode& mode) {
    return (mode.bitDepth == 16 ? QmDX8Renderer::USE_16BIT_BUFFERS : 0u) |
           (mode.fullScreen ? QmDX8Renderer::USE_FULLSCREEN : 0u);
}

void putLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One pixel of a 32-bit ARGB or 16-bit R5G6B5 image as blue, green, red bytes.
void pixelBgr(const std::uint8_t* pixel, std::uint32_t stride, std::uint8_t bgr[3]) {
    if (stride == 4) {
        bgr[0] = pixel[0];
        bgr[1] = pixel[1];
        bgr[2] = pixel[2];
        return;
    }
    const unsigned value = pixel[0] | unsigned(pixel[1]) << 8;
    const unsigned r = value >> 11, g = (value >> 5) & 0x3F, b = value & 0x1F;
    bgr[0] = static_cast<std::uint8_t>(b << 3 | b >> 2);
    bgr[1] = static_cast<std::uint8_t>(g << 2 | g >> 4);
    bgr[2] = static_cast<std::uint8_t>(r << 3 | r >> 2);
}

// A 24-bit bottom-up BMP of 32-bit ARGB or 16-bit R5G6B5 pixels.
bool writeBmp(const std::string& path, const std::uint8_t* pixels, std::uint32_t stride, std::uint32_t width,
              std::uint32_t height) {
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    std::vector<char> out;
    out.push_back('B');
    out.push_back('M');
    putLittleEndian(out, 54 + rowBytes * height, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, width, 4);
    putLittleEndian(out, height, 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    for (int i = 0; i < 6; ++i)
        putLittleEndian(out, 0, 4);
    for (std::uint32_t y = height; y-- > 0;) {
        const std::uint8_t* row = pixels + std::size_t(y) * width * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t bgr[3];
            pixelBgr(row + std::size_t(x) * stride, stride, bgr);
            out.insert(out.end(), bgr, bgr + 3);
        }
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
} // namespace

Renderer::~Renderer() { setDevice(nullptr); }

void Renderer::setDevice(QmDX8Renderer* device) {
    if (device == _device)
        return;
    if (device != nullptr)
        device->IncRefCount();
    if (_device != nullptr)
        _device->ReleaseReference();
    _device = device;
    if (_device != nullptr)
        _device->SetClearColor(QmRGB(background[0], background[1], background[2]));
}

void Renderer::preRender(int argument) {
    ++preRenders;
    if (_device != nullptr)
        _device->OpenFrame(nullptr);
    (void)argument;
}

void Renderer::postRender() {
    ++postRenders;
    if (_device != nullptr)
        _device->CloseFrame();
}

void Renderer::present() {
    ++presents;
    if (_device != nullptr)
        _device->PresentFrame();
}

bool Renderer::screenshot(const std::string& path) {
    if (_device == nullptr)
        return false;
    QmRef<QmPixelData> shot = _device->CaptureTarget(nullptr);
    if (shot == nullptr || (shot->GetPixelStride() != 4 && shot->GetPixelStride() != 2))
        return false;
    return writeBmp(path, shot->GetPixels(), shot->GetPixelStride(), shot->GetWidth(), shot->GetHeight());
}

DisplayMode::DisplayMode(int width_, int height_, int bitDepth_, bool fullScreen_, DisplayDevice* device_, bool valid_)
    : height(height_), width(width_), bitDepth(bitDepth_), valid(valid_), fullScreen(fullScreen_), device(device_) {
    updateName();
}

void DisplayMode::updateName() {
    name = std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(bitDepth);
}

bool DisplayDevice::supports(int width, int height, int bitDepth, bool fullScreen) const {
    if (!fullScreen && canRenderWindowed)
        return true;
    for (const DisplayMode& mode : modes) {
        if (mode.valid && mode.width == width && mode.height == height && mode.bitDepth == bitDepth &&
            mode.fullScreen == fullScreen)
            return true;
    }
    return false;
}

void Renderer::prepareFrame(const void* rectangle, int mode) {
    (void)rectangle;
    ++frames;
    lastFrameMode = mode;
    if (_device != nullptr)
        _device->ClearTarget(nullptr, static_cast<unsigned int>(mode));
}

void Renderer::setBackgroundColour(float red, float green, float blue) {
    background[0] = red;
    background[1] = green;
    background[2] = blue;
    if (_device != nullptr)
        _device->SetClearColor(QmRGB(red, green, blue));
}

DX8GraphicsSubsystem::DX8GraphicsSubsystem() {
    if (s_instance != nullptr)
        throw VykError::Error("DX8GraphicsSubsystem singleton already exists", "DX8GraphicsSubsystem", "createSingleton");
    for (const auto& mode : kFallbackModes)
        _device.modes.emplace_back(mode[0], mode[1], mode[2], true, &_device, true);
    _fullScreenMode = DisplayMode(640, 480, 16, true, &_device, true);
    _windowedMode = DisplayMode(640, 480, 16, false, &_device, true);
    s_instance = this;
}

DX8GraphicsSubsystem::~DX8GraphicsSubsystem() {
    if (_screenshotHooked)
        if (auto* application = VykApplication::Win32ApplicationImplementation::getSingletonPtr())
            application->getMessagePump().setScreenshotHandler(nullptr);
    _renderer.setDevice(nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

void DX8GraphicsSubsystem::makeDevice(const DisplayMode& mode) {
    SDL_Window* native = _window->getPlatformWindow().getNativeHandle();
    if (native == nullptr)
        return;
    const auto width = static_cast<std::uint32_t>(mode.width), height = static_cast<std::uint32_t>(mode.height);
    bool made = false;
    if (_renderer.getDevice() != nullptr && _deviceWindow == native) {
        made = _renderer.getDevice()->Recreate(width, height, useFlagsOf(mode), nullptr, 0, 0, 1, 0, 0, 1, 0);
    } else {
        _renderer.setDevice(nullptr);
        QmDX8Renderer* device =
            QmDX8Renderer::Create(width, height, useFlagsOf(mode), native, native, 0, 0, 0, 0, 0, 0, 0, 1, 0);
        _renderer.setDevice(device);
        _deviceWindow = native;
        made = device != nullptr;
    }
    if (!made)
        throw VykError::Error("Renderer creation failed", "DX8GraphicsSubsystem", "setDisplayMode");
    if (!_screenshotHooked)
        if (auto* application = VykApplication::Win32ApplicationImplementation::getSingletonPtr()) {
            application->getMessagePump().setScreenshotHandler(
                [this](const std::string& path) { _renderer.screenshot(path); });
            _screenshotHooked = true;
        }
}

void DX8GraphicsSubsystem::setDisplayMode(const DisplayMode& mode) {
    if (mode.device == nullptr && _device.modes.empty())
        throw VykError::Error("No display devices were found!", "DX8GraphicsSubsystem", "initialize");
    _hasRenderer = true;
    _renderer.setBackgroundColour(_colour[0], _colour[1], _colour[2]);
    _current = mode;
    (mode.fullScreen ? _fullScreenMode : _windowedMode) = mode;
    if (_window != nullptr) {
        _window->resize(mode.width, mode.height, mode.fullScreen);
        makeDevice(mode);
    }
}

void DX8GraphicsSubsystem::toggleFullScreen() {
    if (!_hasRenderer)
        return;
    setDisplayMode(_current.fullScreen ? _windowedMode : _fullScreenMode);
}

void DX8GraphicsSubsystem::setRendererColour(float red, float green, float blue) {
    _colour[0] = red;
    _colour[1] = green;
    _colour[2] = blue;
    if (_hasRenderer)
        _renderer.setBackgroundColour(red, green, blue);
}

void DX8GraphicsSubsystem::preRenderStep() {
    if (_hasRenderer)
        _renderer.preRender(0);
}

void DX8GraphicsSubsystem::postRenderStep() {
    if (_hasRenderer)
        _renderer.postRender();
}

void DX8GraphicsSubsystem::present() {
    if (_hasRenderer)
        _renderer.present();
}

void DX8GraphicsSubsystem::update(bool repaintOnly) {
    // No views yet: nothing to advance or draw.
    ++(repaintOnly ? repaints : updates);
}

void FontServer::createInstance() {
    if (s_instance != nullptr)
        throw VykError::Error("Instance of font server already exists", "FontServer", "createInstance");
    s_instance = new FontServer();
}

void FontServer::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void ParticleSubsystem::setSingletonPtr() {
    if (s_instance != nullptr)
        throw VykError::Error("Attempting to set _instancePtr a second time", "ParticleSubsystem", "setSingletonPtr");
    s_instance = new ParticleSubsystem();
}

ParticleSubsystem* ParticleSubsystem::getSingletonPtr() {
    if (s_instance == nullptr)
        throw VykError::Error("Attempting to get NULL _instancePtr", "ParticleSubsystem", "getSingletonPtr");
    return s_instance;
}

void ParticleSubsystem::deleteSingleton() {
    delete s_instance;
    s_instance = nullptr;
}

EngineSettings& getEngineSettings() {
    static EngineSettings settings;
    return settings;
}

} // namespace VykVORNX::Placeholder
