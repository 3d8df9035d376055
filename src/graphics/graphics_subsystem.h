#pragma once
// The graphics front end: the game's single owner of the engine renderer.
//
// Start from GraphicsSubsystem::getSingletonPtr(); the one instance is a DX8GraphicsSubsystem
// (dx8_graphics_subsystem.h) made by the subsystem factory. It creates and destroys the game's
// cameras (createCamera, destroyCamera) and draws the cameras of activeCameras every tick
// (update); it brackets each frame for the main loop (beginFrame, endFrame, displayFrame), keeps
// the background colour across renderer re-creation and tells resolution subscribers before
// and after a display mode is applied.
//
// Ownership: cameras made by createCamera belong to the subsystem until destroyCamera; the
// owners of views insert their camera into activeCameras and erase it themselves. Subscribers
// are not owned. The renderer exists from the first successful initialize; the frame
// operations need it. Faults are thrown as VykError::Error.

#include <list>

#include "core/subsystem.h"
#include "engine/scene/qm_renderer.h"
#include "graphics/display_device.h"

class QmAVObject;
class QmBltSource;
class QmObject;

namespace VykGraphics {

class Camera;

// Told about display-mode changes.
class ResolutionSubscriber {
public:
    virtual ~ResolutionSubscriber() = default;
    virtual void resolutionChanging() = 0;
    virtual void resolutionChanged(int width, int height, int bitDepth) = 0;
};

template <typename T>
class ResolutionSubscriberAdapter : public ResolutionSubscriber {
public:
    using Changing = void (T::*)();
    using Changed = void (T::*)(int, int, int);
    ResolutionSubscriberAdapter(T* owner, Changing changing, Changed changed)
        : _owner(owner), _changing(changing), _changed(changed) {}
    void resolutionChanging() override { (_owner->*_changing)(); }
    void resolutionChanged(int width, int height, int bitDepth) override { (_owner->*_changed)(width, height, bitDepth); }

private:
    T* _owner;
    Changing _changing;
    Changed _changed;
};

class GraphicsSubsystem : public VykApplication::Subsystem {
public:
    // Camera kinds of createCamera.
    enum CameraKind { kCamera = 0, kSpringCamera = 1, kInputCamera = 2, kOrbitalCamera = 3 };

    GraphicsSubsystem(const GraphicsSubsystem&) = delete;
    GraphicsSubsystem& operator=(const GraphicsSubsystem&) = delete;
    ~GraphicsSubsystem() override;

    // The instance, or null (no check).
    static GraphicsSubsystem* getSingletonPtr() { return s_instance; }

    // Draws the active cameras front to back; a repaint draws them without moving them.
    void update(bool repaintOnly) override;

    virtual bool setDisplayMode(const DisplayMode& mode) = 0;
    virtual bool initialize(int width, int height, bool thirtyTwoBit, bool fullScreen, DisplayDevice* device) = 0;
    virtual void releaseCameraRenderers() = 0;
    virtual bool hasRenderer() const { return renderer != nullptr; }
    virtual bool isFullScreen() const = 0;
    virtual bool isWindowed() const = 0;
    virtual bool getFullScreenFlag() const = 0;
    virtual bool getWindowedFlag() const = 0;
    virtual bool toggleFullScreen() = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getBitDepth() const = 0;
    virtual QmBltSource* createBackgroundImage(const std::string& name) = 0;
    virtual void drawBackgroundImage(QmBltSource* image);
    virtual void setMipMap(bool flag) = 0;
    virtual bool getMipMap() const = 0;
    virtual void setFullScreenAA(bool flag) = 0;
    virtual bool getFullScreenAA() const = 0;
    virtual bool setWBuffer(bool flag) = 0;
    virtual bool getWBuffer() const = 0;
    virtual void setSpareFlag(bool flag) = 0;
    virtual bool getSpareFlag() const = 0;
    virtual const std::vector<DX8DisplayDevice*>& getDisplayDevices() const = 0;
    virtual DisplayDevice* getCurrentDisplayDevice() const = 0;
    virtual const DisplayMode& getFullScreenMode() const = 0;
    virtual const DisplayMode& getWindowedMode() const = 0;
    virtual bool setFullScreenMode(const DisplayMode& mode) = 0;
    virtual bool setWindowedMode(const DisplayMode& mode) = 0;
    virtual void displayFrame() = 0;
    virtual const DisplayMode& getDesktopMode() const = 0;

    // Kinds 0 to 3; another kind creates nothing and answers null.
    Camera* createCamera(int kind);
    void destroyCamera(Camera* camera);
    void setBackgroundColour(const float rgb[3]);
    const float* getBackgroundColour() const { return backgroundColour; }
    void beginFrame();
    void endFrame();
    void purgeTextureData();
    // Sets the filter mode (0 to 5) of every textured object's maps.
    void applyTextureFilter(QmAVObject* root, int filterMode);
    // Warms the renderer's texture cache with the base-map texture of every textured object.
    void precacheTextures(QmObject* object, bool flagA, bool flagB);
    void notifyResolutionChanging();
    void notifyResolutionChanged();

    QmRenderer* getRenderer() const { return renderer; }
    // Frames drawn by ticks and by repaints (the frame-rate figures).
    int getTickFrames() const { return _tickFrames; }
    int getRepaintFrames() const { return _repaintFrames; }
    const std::list<Camera*>& getCameras() const { return cameras; }

    std::list<Camera*> activeCameras;                     // drawn front to back; not owned
    std::list<ResolutionSubscriber*> resolutionSubscribers;  // not owned

protected:
    GraphicsSubsystem();
    // Hands every camera made here a counted reference to the renderer (null takes it away).
    void giveCamerasRenderer(QmRenderer* newRenderer);

    QmRef<QmRenderer> renderer;
    std::list<Camera*> cameras;  // owned until destroyCamera
    float backgroundColour[3] = {0.0f, 0.0f, 0.0f};

private:
    inline static GraphicsSubsystem* s_instance = nullptr;
    int _tickFrames = 0;
    int _repaintFrames = 0;
};

inline GraphicsSubsystem* getGraphicsSubsystem() { return GraphicsSubsystem::getSingletonPtr(); }

} // namespace VykGraphics
