#pragma once
// DirectInput 7 stand-in: the device interface the input subsystem was written against, over
// SDL2 (keyboard, mouse, joysticks, game controllers) or over scripted devices for tests.
//
// [x] DirectInputCreateEx, EnumDevices (attached devices; type and subtype bytes), CreateDeviceEx
// [x] GetCapabilities (device type word, DIDC_POLLEDDATAFORMAT), SetDataFormat (the three
//     predefined formats), SetCooperativeLevel (flags checked and kept)
// [x] GetObjectInfo by data offset: object name, DIDFT_* type word, object type GUID
// [x] SetProperty: buffer size (DI_POLLEDDEVICE for devices that cannot buffer), absolute-axis
//     range by offset (default 0..65535; values scaled into the range set)
// [x] Acquire/Unacquire/Poll, GetDeviceState (DIMOUSESTATE2, 256-byte keyboard, DIJOYSTATE2),
//     GetDeviceData with DI_BUFFEROVERFLOW, DIERR_INPUTLOST and DIERR_NOTACQUIRED
// [x] Foreground devices lose their data when the window loses focus and cannot be acquired
//     again until it has it back
// [x] GetCursorPos (window coordinates of the last pointer motion), GetSystemMetrics(SM_SWAPBUTTON)
// [x] Per device: the joystick subtype and a haptic handle for force feedback
// [ ] Exclusive access is recorded, not enforced; no other process competes for a device
// [ ] No action mapping, effects, escape commands, device images or property reads
// [ ] Mouse subtypes other than "traditional"; keyboard subtypes other than the enhanced PC keyboard
//
// Device names (mapping files match them exactly):
//   "Keyboard", "Mouse"; a game controller or joystick by the name SDL gives it.
// Object names by data offset:
//   keyboard: the key names of dinput_key_table.h ("Escape", "A", "Left Shift", "Left", ...);
//   mouse:    0 "X Axis", 4 "Y Axis", 8 "Wheel", 12..16 "Button 0".."Button 4"
//             (0 left, 1 right, 2 middle, 3 and 4 the side buttons);
//   joystick: 0 "X Axis", 4 "Y Axis", 8 "Z Axis", 12 "X Rotation", 16 "Y Rotation",
//             20 "Z Rotation", 24 "Slider 0", 28 "Slider 1", 32..44 "Hat 0".."Hat 3",
//             48+n "Button n" (n below 128).
//   A game controller known to SDL has a fixed layout: left stick X/Y Axis, right stick
//   X/Y Rotation, left trigger Z Axis, right trigger Z Rotation, the d-pad "Hat 0", and buttons
//   0 A, 1 B, 2 X, 3 Y, 4 Back, 5 Guide, 6 Start, 7 left stick, 8 right stick, 9 left shoulder,
//   10 right shoulder, 11 misc, 12..15 paddles, 16 touchpad (those the controller has).
//
// Everything runs on the thread that pumps SDL events. Results are HRESULT-like codes: 0 and
// above succeed, negative values fail; nothing here throws.

#include <memory>

#include "platform/dinput/dinput_types.h"
#include "platform/window/point.h"
#include "platform/dinput/direct_input_device.h"

namespace VykDInput {

// IDirectInput7 stand-in. Owned by its creator; devices it made may outlive it.
class DirectInput {
public:
    using EnumCallback = int (*)(const DIDEVICEINSTANCE* instance, void* context);

    virtual ~DirectInput() = default;
    // Calls back for every attached device of the class (0 = all); the callback returns
    // DIENUM_CONTINUE or DIENUM_STOP. Exceptions from the callback pass through.
    virtual HRESULT EnumDevices(uint32_t devClass, EnumCallback callback, void* context,
                                uint32_t flags) = 0;
    virtual HRESULT CreateDeviceEx(const InputGuid& instance, std::unique_ptr<DirectInputDevice>* out) = 0;
};

// Makes the SDL-backed DirectInput, or the scripted one while a ScriptedInputSystem exists.
HRESULT DirectInputCreateEx(InstanceHandle instance, uint32_t version, std::unique_ptr<DirectInput>* out);

// The system cursor in window pixels, as the last pointer motion left it.
bool GetCursorPos(POINT* point);

constexpr int SM_SWAPBUTTON = 23;
// SM_SWAPBUTTON: non-zero when the primary and secondary buttons are swapped. SDL already
// reports logical buttons, so this is 0 unless a test or scripted system sets it.
int GetSystemMetrics(int index);
void setSwapButtons(bool swapped);

// True when the window is full screen; false for a null window.
bool isFullScreenWindow(WindowHandle window);

// The debugger output stand-in: written to stderr when VYK_DEBUG_OUTPUT is set, else dropped.
void OutputDebugStringA(const std::string& text);

} // namespace VykDInput
