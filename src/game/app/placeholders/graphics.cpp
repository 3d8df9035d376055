#include "game/app/placeholders/graphics.h"

#include "core/error.h"
#include "core/win32_window.h"

namespace VykVORNX::Placeholder {

namespace {
constexpr int kFallbackModes[][3] = {{800, 600, 16}, {640, 480, 16}, {800, 600, 32}, {640, 480, 32}};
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
}

void Renderer::setBackgroundColour(float red, float green, float blue) {
    background[0] = red;
    background[1] = green;
    background[2] = blue;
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
    if (s_instance == this)
        s_instance = nullptr;
}

void DX8GraphicsSubsystem::setDisplayMode(const DisplayMode& mode) {
    if (mode.device == nullptr && _device.modes.empty())
        throw VykError::Error("No display devices were found!", "DX8GraphicsSubsystem", "initialize");
    _hasRenderer = true;
    _renderer.setBackgroundColour(_colour[0], _colour[1], _colour[2]);
    _current = mode;
    (mode.fullScreen ? _fullScreenMode : _windowedMode) = mode;
    if (_window != nullptr)
        _window->resize(mode.width, mode.height, mode.fullScreen);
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
