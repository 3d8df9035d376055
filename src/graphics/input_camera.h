#pragma once
// InputCamera: a free-flying camera driven by its own virtual input device ("Helicopter VID"):
// it flies, climbs, turns and strafes at two speed settings, can lock its view onto a target and
// zoom onto it in five steps. It moves inside render(), so it also moves on a repaint. The
// owner sets _inputDevice, _lockTarget, the attach node's position and the engine camera's scene.

#include "core/math/multirate_low_pass_filter.h"
#include "graphics/camera.h"
#include "input/devices/virtual_input_device.h"

namespace VykGraphics {

// Channels: 0 "Forward", 1 "Lateral" (never read), 2 "Altitude", 3 "Rotation" (ranged axes),
// 4 "Afterburner" (speed set), 5 "Sidestep", 6 "Lock", 7 "UNUSED" (zoom step).
class InputCameraVirtualInputDevice : public VykInput::VirtualInputDevice {
public:
    enum Channel { kForward = 0, kLateral, kAltitude, kRotation, kAfterburner, kSidestep, kLock, kZoom };
    InputCameraVirtualInputDevice();
};

class InputCamera : public Camera {
public:
    struct Speeds {
        float turn;        // rad/s per unit of filtered input
        float vertical;    // ft/s
        float horizontal;  // ft/s
    };

    InputCamera();
    ~InputCamera() override = default;

    void render() override;
    // Steps 2 to 8 of a render for a step of dt seconds (render() runs it while the master clock
    // runs, with its step).
    void move(float dt);

    Target* _lockTarget = nullptr;  // not owned
    bool _fast = true;
    bool _locked = false;
    int _zoomStep = 0;  // 0 (no zoom) to 5
    Speeds _slow{2.0f, 20.0f, 50.0f};
    Speeds _fastSpeeds{10.0f, 200.0f, 600.0f};
    Speeds _deadZones{0.2f, 0.2f, 0.2f};
    float _savedDetailScale = 0.0f;
    float _savedFieldOfView = 0.0f;  // degrees
    float _savedNear = 0.0f;         // ft
    float _savedFar = 0.0f;          // ft
    VykInput::VirtualInputDevice* _inputDevice = nullptr;  // not owned
    VykMath::MultirateLowPassFilter<float> _verticalFilter{0.1f, 0.0f};
    VykMath::MultirateLowPassFilter<float> _forwardFilter{0.1f, 0.0f};
    VykMath::MultirateLowPassFilter<float> _strafeFilter{0.1f, 0.0f};
    VykMath::MultirateLowPassFilter<float> _turnFilter{0.1f, 0.0f};

private:
    float channel(int index) const;
    void toggleLock();
    // Puts back the view a lock saved; nothing when no lock saved one.
    void restoreSavedView();
    void fly(float dt);
    void zoom();
    static float filterInput(VykMath::MultirateLowPassFilter<float>& filter, float input, float deadZone, float dt);

    bool _lockHeld = false;  // the lock channel read non-zero last update
    bool _viewSaved = false; // a lock saved the view
};

} // namespace VykGraphics
