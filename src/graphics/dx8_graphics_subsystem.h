#pragma once
// DX8GraphicsSubsystem: the program's graphics subsystem on the engine's Direct3D 8 renderer.
// It lists the display devices once at construction (the first hardware device becomes
// current), creates the renderer for a display mode or re-creates it in place, and keeps three
// renderer options (mipmapping default, W-buffer, full-screen anti-aliasing) across renderer
// re-creation.
//
// Faults: "No display devices were found!" when a mode is set without a device; "Renderer
// creation failed" (class "Win32VrkGraphicsSubsystem") when the renderer cannot be made. A failed
// switch from a working mode keeps the previous mode, restarts the master clock and tells the
// subscribers the mode in effect before it throws, so a screen can report it and go on.

#include <memory>

#include "graphics/win32_graphics_subsystem.h"

class QmDX8Renderer;

namespace VykGraphics {

class DX8GraphicsSubsystem : public Win32GraphicsSubsystem {
public:
    // Throws "DX8GraphicsSubsystem singleton already exists" while another graphics subsystem exists.
    DX8GraphicsSubsystem();
    ~DX8GraphicsSubsystem() override;

    static DX8GraphicsSubsystem* getSingletonPtr() {
        return static_cast<DX8GraphicsSubsystem*>(GraphicsSubsystem::getSingletonPtr());
    }

    bool setDisplayMode(const DisplayMode& mode) override;
    bool initialize(int width, int height, bool thirtyTwoBit, bool fullScreen, DisplayDevice* device) override;
    void releaseCameraRenderers() override { giveCamerasRenderer(nullptr); }
    void setMipMap(bool flag) override;
    bool getMipMap() const override { return mipMap; }
    void setFullScreenAA(bool flag) override { fullScreenAA = flag; }
    bool getFullScreenAA() const override { return fullScreenAA; }
    bool setWBuffer(bool flag) override;
    bool getWBuffer() const override { return wBuffer; }
    void setSpareFlag(bool flag) override { spareFlag = flag; }
    bool getSpareFlag() const override { return spareFlag; }
    const std::vector<DX8DisplayDevice*>& getDisplayDevices() const override { return devices; }
    DisplayDevice* getCurrentDisplayDevice() const override { return currentDevice; }
    void displayFrame() override;

    QmDX8Renderer* getDX8Renderer() const;
    // Whether the frame about to be drawn makes its pixels: a scripted run skips those of the
    // frames no screen shot reads. Only the rasterising is skipped; the frame's drawing code,
    // and so everything the game does, runs the same either way.
    void setFramePixelsSkipped(bool skipped);

    bool developerDisplay = false;  // set at start-up when the developer mode is on

private:
    // Creates the renderer, or re-creates it for the new mode on the same adapter; false when
    // that fails.
    bool makeRenderer(int width, int height, std::uint32_t flags);

    std::unique_ptr<QmDX8SystemInfo> _system;  // what the devices describe; lives with them
    DX8DisplayDevice* currentDevice = nullptr;  // not owned
    std::vector<DX8DisplayDevice*> devices;     // owned
    bool fullScreenAA = false;
    bool wBuffer = false;
    bool mipMap = false;
    bool spareFlag = true;
};

} // namespace VykGraphics
