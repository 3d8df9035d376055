#pragma once
// Stand-in for the graphics front end and the engine renderer until they are built: a graphics
// subsystem whose one display device offers the four fallback modes (and drawing into a window)
// and whose renderer draws nothing, the font server, the particle subsystem and the engine's
// process-wide settings the application sets. Replace with the real subsystem's header.

#include "core/subsystem.h"

#include <string>
#include <vector>

class QmDX8Renderer;

namespace VykApplication {
class Win32Window;
}

namespace VykVORNX::Placeholder {

class DisplayDevice;

struct DisplayMode {
    DisplayMode() = default;
    DisplayMode(int width, int height, int bitDepth, bool fullScreen, DisplayDevice* device, bool valid);
    void updateName();  // "<width> x <height> x <bits>"

    std::string name;
    int height = 0;    // px
    int width = 0;     // px
    int bitDepth = 0;  // bits per pixel
    bool valid = false;
    bool fullScreen = false;
    DisplayDevice* device = nullptr;  // not owned
};

class DisplayDevice {
public:
    // True when the mode list holds a usable entry with these four values, and for any windowed
    // request when the device can draw into a window.
    bool supports(int width, int height, int bitDepth, bool fullScreen) const;

    std::vector<DisplayMode> modes;
    bool canRenderWindowed = true;
};

// The engine renderer's frame operations, counted, and passed to the engine's DX8 renderer once
// the window has one (clear, open, close, present; no scene is drawn yet).
class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void prepareFrame(const void* rectangle, int mode);
    void preRender(int argument);
    void postRender();
    void present();
    void setBackgroundColour(float red, float green, float blue);
    // Writes the back buffer as a 24-bit BMP file; false without a device or when the file
    // cannot be written.
    bool screenshot(const std::string& path);
    // Holds the engine renderer (counted); null lets it go.
    void setDevice(QmDX8Renderer* device);
    QmDX8Renderer* getDevice() const { return _device; }

    int frames = 0;
    int lastFrameMode = 0;
    int preRenders = 0;
    int postRenders = 0;
    int presents = 0;
    float background[3] = {0.0f, 0.0f, 0.0f};

private:
    QmDX8Renderer* _device = nullptr;
};

class DX8GraphicsSubsystem : public VykApplication::Subsystem {
public:
    // Throws "DX8GraphicsSubsystem singleton already exists" while another exists.
    DX8GraphicsSubsystem();
    ~DX8GraphicsSubsystem() override;
    static DX8GraphicsSubsystem* getSingletonPtr() { return s_instance; }  // no check

    void setWindow(VykApplication::Win32Window* window) { _window = window; }
    DisplayDevice* getDisplayDevice() { return &_device; }
    // Makes the renderer and resizes the window; throws "No display devices were found!" without
    // a device and "Renderer creation failed" when a window has no renderer.
    void setDisplayMode(const DisplayMode& mode);
    const DisplayMode& getCurrentMode() const { return _current; }
    void toggleFullScreen();
    void setRendererColour(float red, float green, float blue);
    void preRenderStep();
    void postRenderStep();
    void present();
    void releaseViewScenes() { ++_sceneReleases; }
    Renderer* getRenderer() { return _hasRenderer ? &_renderer : nullptr; }
    void update(bool repaintOnly) override;

    bool developerDisplay = false;
    int updates = 0;
    int repaints = 0;

private:
    inline static DX8GraphicsSubsystem* s_instance = nullptr;
    VykApplication::Win32Window* _window = nullptr;
    DisplayDevice _device;
    Renderer _renderer;
    bool _hasRenderer = false;
    DisplayMode _current;
    DisplayMode _fullScreenMode;
    DisplayMode _windowedMode;
    float _colour[3] = {0.0f, 0.0f, 0.0f};
    int _sceneReleases = 0;
    void* _deviceWindow = nullptr;  // the window the renderer was made for
    bool _screenshotHooked = false;

    // Creates the renderer for the window, or recreates it for a new mode of the same window.
    void makeDevice(const DisplayMode& mode);
};

class FontServer {
public:
    // Throws "Instance of font server already exists" while another exists.
    static void createInstance();
    static void destroyInstance();
    static FontServer* getInstance() { return s_instance; }

private:
    inline static FontServer* s_instance = nullptr;
};

class ParticleSubsystem : public VykApplication::Subsystem {
public:
    // Throws "Attempting to set _instancePtr a second time" while one exists.
    static void setSingletonPtr();
    // Throws "Attempting to get NULL _instancePtr" when none exists.
    static ParticleSubsystem* getSingletonPtr();
    static void deleteSingleton();
    void update(bool repaintOnly) override { (void)repaintOnly; }

private:
    inline static ParticleSubsystem* s_instance = nullptr;
};

// The engine's process-wide settings.
struct EngineSettings {
    int cloneNamingMode = 0;            // 1: a clone carries its original's name
    bool imageConverterInstalled = false;
    std::vector<std::string> textureFolders;
    std::string commonFolder;
    int textureFolderIndex = 0;
    int staticHolderReleases = 0;
};
EngineSettings& getEngineSettings();

} // namespace VykVORNX::Placeholder
