/*
 * Flies a camera from virtual input channels. render() takes the running clock's step and passes
 * it to move(), then draws through Camera::render(). move() handles the lock button first, then
 * the zoom button, then runs either fly() when unlocked or zoom() when locked at a step above 0,
 * and last updates the attach node's branch. toggleLock() saves the field of view, depth range and
 * detail scale; zoom() computes from those saved values and restoreSavedView() puts them back.
 */
#include "graphics/input_camera.h"
#include "core/usecase/hook_table_registry.h"

#include <cmath>
#include <sstream>

#include "graphics/camera_local.h"
#include "graphics/debug_text.h"

namespace VykGraphics {

namespace {
constexpr int kLargestZoomStep = 5;
// Step 3 stands for a lock distance of 30 ft: the target fills the view about as it would from
// there.
constexpr float kZoomFeetPerStep = 10.0f;  // ft of lock distance per zoom step
constexpr float kDebugTextX = 0.6f;
constexpr float kDebugTextY = 0.9f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
constexpr int kAxisKind = 3;
constexpr int kSwitchKind = 1;
constexpr int kButtonKind = 0;
} // namespace

// The function-local static is built on first call, so the hook exists whichever static
// initialiser asks for it first.
DebugTextHook& debugTextHook() {
    static DebugTextHook hook;
    return hook;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredVykGraphicsdebugTextHook{"VykGraphics.debugTextHook", &debugTextHook};

void drawDebugText(float x, float y, const std::string& text) {
    debugTextHook()(x, y, text);
}

InputCameraVirtualInputDevice::InputCameraVirtualInputDevice() : VirtualInputDevice("Helicopter VID", 8) {
    using VykInput::VirtualInputChannel;
    getChannel(kForward) = VirtualInputChannel("Forward", kForward, kAxisKind, -1.0f, 1.0f);
    getChannel(kLateral) = VirtualInputChannel("Lateral", kLateral, kAxisKind, -1.0f, 1.0f);
    getChannel(kAltitude) = VirtualInputChannel("Altitude", kAltitude, kAxisKind, -1.0f, 1.0f);
    getChannel(kRotation) = VirtualInputChannel("Rotation", kRotation, kAxisKind, -1.0f, 1.0f);
    getChannel(kAfterburner) = VirtualInputChannel("Afterburner", kAfterburner, kSwitchKind);
    getChannel(kSidestep) = VirtualInputChannel("Sidestep", kSidestep, kButtonKind);
    getChannel(kLock) = VirtualInputChannel("Lock", kLock, kSwitchKind);
    getChannel(kZoom) = VirtualInputChannel("UNUSED", kZoom, kSwitchKind);
}

// move() and fly() use the attach node without a null check, so the camera gets one of its own
// from the start.
InputCamera::InputCamera() {
    QmRef<QmNode> attachNode = new QmNode();
    attachNode->AssignName("InputCamera::_attachNodeSPtr");
    attach(attachNode, -1);
}

// Without a device each channel reads 0, which means centred axes and released buttons.
float InputCamera::channel(int index) const { return _inputDevice ? _inputDevice->getChannel(index).getValue() : 0.0f; }

void InputCamera::render() {
    const float dt = runningClockStep();
    // A step of exactly 0 still goes through move(), so buttons are read and the text is drawn; a
    // negative step skips both.
    if (_qmCameraSPtr && dt >= 0.0f)
        move(dt);
    Camera::render();
}

void InputCamera::move(float dt) {
    std::ostringstream position;
    const QmPoint3& p = _attachNodeSPtr->GetWorldTranslate();
    position << "Pos: " << "[" << p.x << "," << p.y << "," << p.z << "]";
    drawDebugText(kDebugTextX, kDebugTextY, position.str());

    // A held lock button toggles once, when it goes down.
    const bool lockDown = channel(InputCameraVirtualInputDevice::kLock) != 0.0f;
    // A press without a target is ignored, yet _lockHeld is still set below, so a target that
    // appears while the button is down needs a new press.
    if (lockDown && !_lockHeld && _lockTarget != nullptr)
        toggleLock();
    _lockHeld = lockDown;

    // Each update that reads the channel non-zero advances one step: 0, 1, 2, 3, 4, 5, then 0
    // again. Steps also count while unlocked, and a later lock starts at the step reached.
    if (channel(InputCameraVirtualInputDevice::kZoom) != 0.0f) {
        if (++_zoomStep > kLargestZoomStep)
            _zoomStep = 0;
        // zoom() is not run at step 0, so the unzoomed view has to be put back here.
        if (_zoomStep == 0)
            restoreSavedView();
    }
    if (!_locked)
        fly(dt);
    else if (_zoomStep > 0)
        zoom();
    _attachNodeSPtr->UpdateBranch(0.0f, true);
}

void InputCamera::toggleLock() {
    _locked = !_locked;
    if (_locked) {
        // Unlocking restores these values, so the next lock saves an unzoomed view again.
        _target = _lockTarget;
        _savedFieldOfView = getFieldOfView();
        _savedNear = _near;
        _savedFar = _far;
        _savedDetailScale = _qmCameraSPtr->GetLODAdjust();
        _viewSaved = true;
    } else {
        _target = nullptr;
        // fly() turns only the attach node, so the camera's own rotation must return to its
        // default here.
        _qmCameraSPtr->SetRotate(defaultOrientation());
        restoreSavedView();
    }
}

void InputCamera::restoreSavedView() {
    // Before any lock nothing was saved: putting back zeros would leave a camera without depth.
    if (!_viewSaved)
        return;
    setFieldOfView(_savedFieldOfView);
    setNearFar(_savedNear, _savedFar);
    _qmCameraSPtr->SetLODAdjust(_savedDetailScale);
}

// Subtracts the dead zone so the response starts from 0 at its edge: with a dead zone of 0.2, an
// input of 0.5 feeds 0.3 to the filter and -0.5 feeds -0.3.
float InputCamera::filterInput(VykMath::MultirateLowPassFilter<float>& filter, float input, float deadZone, float dt) {
    if (input > deadZone) {
        // On a reversal the old direction's stored value is dropped, so motion does not first run
        // on the wrong way.
        if (filter.getValue() < 0.0f)
            filter.setValue(0.0f);
        return filter.update(input - deadZone, dt);
    }
    if (input < -deadZone) {
        if (filter.getValue() > 0.0f)
            filter.setValue(0.0f);
        return filter.update(input + deadZone, dt);
    }
    // Inside the dead zone the filter is emptied, so motion stops at once instead of fading out.
    filter.setValue(0.0f);
    return 0.0f;
}

void InputCamera::fly(float dt) {
    const Speeds& speeds = _fast ? _fastSpeeds : _slow;
    // The view direction and the sideways axis.
    QmPoint3 v = _qmCameraSPtr->GetWorldDirection() * -1.0f;
    // Picks the world axis along which v is smallest, which keeps the cross product of a unit v
    // far from zero length. For v = (0.6, 0.8, 0) that is z: the product is (0.8, -0.6, 0), and
    // the minus sign below makes it (-0.8, 0.6, 0).
    const float m = std::fabs(v.x) < std::fabs(v.y) ? v.x : v.y;
    const QmPoint3 mAxis = std::fabs(v.x) < std::fabs(v.y) ? QmPoint3(1, 0, 0) : QmPoint3(0, 1, 0);
    const QmPoint3 axis = std::fabs(v.z) < std::fabs(m) ? QmPoint3(0, 0, 1) : mAxis;
    QmPoint3 l = v.Cross(axis);
    const float lLength = l.Length();
    l = lLength > kTinyLength ? l * (-1.0f / lLength) : QmPoint3(0, 0, 0);
    QmPoint3 p = _attachNodeSPtr->GetTranslate();

    // Inputs; the side-step button turns forward into climb and turn into strafe.
    float vertical = channel(InputCameraVirtualInputDevice::kAltitude);
    float forward = channel(InputCameraVirtualInputDevice::kForward);
    float turn = channel(InputCameraVirtualInputDevice::kRotation);
    float strafe = 0.0f;
    // While side-step is held the altitude channel has no effect, and the zeroed forward and turn
    // inputs empty their filters below.
    if (channel(InputCameraVirtualInputDevice::kSidestep) != 0.0f) {
        vertical = forward;
        strafe = turn;
        forward = turn = 0.0f;
    }
    if (channel(InputCameraVirtualInputDevice::kAfterburner) != 0.0f)
        _fast = !_fast;  // from the next update
    vertical = filterInput(_verticalFilter, vertical, _deadZones.vertical, dt);
    forward = filterInput(_forwardFilter, forward, _deadZones.horizontal, dt);
    strafe = filterInput(_strafeFilter, strafe, _deadZones.horizontal, dt);
    turn = filterInput(_turnFilter, turn, _deadZones.turn, dt);

    // Move.
    QmMatrix3x3 spin;
    spin.MakeZRotation(turn * dt * speeds.turn);
    // Forward motion follows the new heading. l needs no such turn, because turn and strafe are
    // never both non-zero in one update.
    v = spin * v;
    _attachNodeSPtr->SetRotate(spin * _attachNodeSPtr->GetRotate());
    // Positive input lowers the camera: 0.5 after filtering at 200 ft/s over 0.02 s takes 2 ft off
    // z.
    p.z -= vertical * dt * speeds.vertical;
    p = p + l * (strafe * dt * speeds.horizontal);
    p = p + v * (forward * dt * speeds.horizontal);
    _attachNodeSPtr->SetTranslate(p);
}

void InputCamera::zoom() {
    QmPoint3 target;
    // _lockTarget is read without a check, so the owner must keep it set for as long as the camera
    // is locked.
    const float d = (_lockTarget->getPosition(target) - _qmCameraSPtr->GetWorldLocation()).Length();
    if (d <= kTinyLength)
        return;  // the target at the eye: keep the view as it is
    const float z = static_cast<float>(_zoomStep) * kZoomFeetPerStep;
    // With a saved 60 degrees, step 2 (z = 20 ft) and a target at 100 ft, the field of view
    // becomes 12 degrees. A target nearer than z would widen the view, so the saved angle is the
    // limit.
    const float fov = std::min(_savedFieldOfView, _savedFieldOfView * z / d);
    setFieldOfView(fov);
    const float nearDistance = _savedNear * d / z;
    // Near and far grow by the same factor, keeping their ratio: 1 and 1000 ft become 5 and 5000
    // ft in the example above. A saved near of 0 cannot be divided by, so far then stays as saved.
    setNearFar(nearDistance, _savedNear > 0.0f ? _savedFar / _savedNear * nearDistance : _savedFar);
    _qmCameraSPtr->SetLODAdjust(std::tan(fov * kDegreesToRadians / 2.0f) /
                                std::tan(_savedFieldOfView * kDegreesToRadians / 2.0f) * _savedDetailScale);
}

} // namespace VykGraphics
