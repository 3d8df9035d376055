#pragma once
// Scripted devices for tests. While a ScriptedInputSystem exists, DirectInputCreateEx hands out
// a DirectInput that enumerates the devices described here (in the order added) instead of the
// machine's. A test describes the devices, lets the code under test create them, then drives
// them through device(...) and the report* operations of DirectInputDevice.
//
//   VykDInput::ScriptedInputSystem input;
//   InputGuid pad = input.addJoystick("Pad", DIDEVTYPEJOYSTICK_GAMEPAD, 2, 4, 0);
//   ... the input subsystem initialises ...
//   input.device(pad)->reportButton(48, true);

#include <memory>
#include <string>
#include <vector>

#include "platform/dinput/dinput_local.h"

namespace VykDInput {

class ScriptedInputSystem {
public:
    ScriptedInputSystem();
    ~ScriptedInputSystem();
    ScriptedInputSystem(const ScriptedInputSystem&) = delete;
    ScriptedInputSystem& operator=(const ScriptedInputSystem&) = delete;

    // Describes a device; the instance GUID and the product name are filled in when empty.
    InputGuid addDevice(DeviceDesc desc);
    InputGuid addKeyboard(const std::string& name = "Keyboard", bool mediaKeys = true);
    InputGuid addMouse(const std::string& name = "Mouse", int buttons = 5);
    // Axes 0..7 (X, Y, Z, Rx, Ry, Rz, sliders) with the native range -32768..32767.
    InputGuid addJoystick(const std::string& name, uint32_t subtype, int axes, int buttons, int hats,
                     bool buffered = true, bool polledDataFormat = false);

    // Gives a described device force feedback played by a recorder, which the test reads; null
    // for an unknown device. Devices made afterwards report DIDC_FORCEFEEDBACK.
    std::shared_ptr<RecordingForceFeedback> addForceFeedback(const InputGuid& instance);

    // The live device made from a description, or null while none exists.
    DirectInputDevice* device(const InputGuid& instance) const;
    DeviceDesc* description(const InputGuid& instance);

    void setFocus(bool focused) { _hub->setFocus(focused); }
    void setCursor(int32_t x, int32_t y) { setCursorPos(x, y); }

    bool failCreate = false;        // DirectInputCreateEx fails
    bool failEnumeration = false;   // EnumDevices fails
    bool failCreateDevice = false;  // CreateDeviceEx fails

    const std::vector<DeviceDesc>& descriptions() const { return _descs; }
    const std::shared_ptr<InputHub>& hub() const { return _hub; }

private:
    std::shared_ptr<InputHub> _hub;
    std::vector<DeviceDesc> _descs;
};

} // namespace VykDInput
