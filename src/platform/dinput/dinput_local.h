#pragma once
// Internals of the DirectInput stand-in shared by its backends. Not for use outside
// src/platform/dinput (tests may include it).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dinput/dinput.h"

namespace VykDInput {

// State one backend shares with its devices: the window focus, the live devices, the item
// sequence. Devices hold it, so it outlives the DirectInput object that made it.
class InputHub {
public:
    virtual ~InputHub() = default;

    void add(DirectInputDevice* device) { _devices.push_back(device); }
    void remove(DirectInputDevice* device);
    const std::vector<DirectInputDevice*>& devices() const { return _devices; }

    bool focused() const { return _focused; }
    // Losing focus takes acquisition away from every acquired foreground device.
    void setFocus(bool focused);

    uint32_t nextSequence() { return ++_sequence; }
    uint32_t timeMs() const;

private:
    std::vector<DirectInputDevice*> _devices;
    bool _focused = true;   // a window that never reported focus is taken as focused
    uint32_t _sequence = 0;
};

// The process's cursor, kept by the backends from pointer motion.
void setCursorPos(int32_t x, int32_t y);

// The scripted system in charge of DirectInputCreateEx while it exists, or null.
class ScriptedInputSystem;
ScriptedInputSystem* activeScriptedSystem();
HRESULT createScriptedDirectInput(ScriptedInputSystem& system, std::unique_ptr<DirectInput>* out);

// The SDL backend.
HRESULT createSdlDirectInput(std::unique_ptr<DirectInput>* out);

// Standard object lists of the data formats.
std::vector<DeviceObjectDesc> keyboardObjects(bool withMediaKeys);
std::vector<DeviceObjectDesc> mouseObjects(int buttons);
DeviceObjectDesc joystickAxisObject(int axis, int32_t nativeMin, int32_t nativeMax); // axis 0..7
DeviceObjectDesc joystickHatObject(int hat);       // 0..3
DeviceObjectDesc joystickButtonObject(int button); // 0..127

} // namespace VykDInput
