#pragma once
// A keyboard, mouse or joystick read through DirectInput. Construction sets the device up
// (data format, channels, cooperative level, a 100-item buffer) and acquires it; it throws
// VykError::Error on any DirectInput failure. poll() never throws: a lost device is acquired
// again on the next poll, and the data of a tick in which that fails is lost.
//
// A device that cannot buffer runs in polled mode: its DIJOYSTATE2 is compared with the last
// snapshot and only changed fields (axes, sliders, hats, buttons 0 to 31) become events.
// A mouse in a window (not full screen) reports the system cursor's movement instead of
// DirectInput's counts, and only in ticks in which DirectInput reported movement on that axis.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/devices/input_device.h"
#include "platform/dinput/dinput.h"

namespace VykInput {

class Win32InputDevice : public InputDevice {
public:
    Win32InputDevice(const std::string& name, const VykDInput::InputGuid& instanceGuid,
                     std::unique_ptr<VykDInput::DirectInputDevice> deviceInterface,
                     VykDInput::WindowHandle windowHandle);
    ~Win32InputDevice() override;

    void poll() override;
    void acquire();    // does not check the result
    void unacquire();

    bool isAcquired() const { return acquired; }
    bool isPolledMode() const { return polledMode; }
    const VykDInput::InputGuid& getInstanceGuid() const { return instanceGuid; }
    // The DirectInput device, for force feedback (joystick subtype, haptic handle).
    VykDInput::DirectInputDevice* getDeviceInterface() const { return deviceInterface.get(); }
    VykDInput::WindowHandle getWindowHandle() const { return windowHandle; }

    // Whether the game window is full screen; asked in every poll of a mouse. By default the
    // platform is asked about the window handle.
    void setFullScreenQuery(std::function<bool()> query) { fullScreenQuery = std::move(query); }

    static constexpr uint32_t kBufferItems = 100;

private:
    void _setTypes(uint32_t deviceType);
    void enumerateChannels();
    void pollPolled();
    void pollBuffered();
    bool isFullScreen() const;

    VykDInput::InputGuid instanceGuid;
    std::unique_ptr<VykDInput::DirectInputDevice> deviceInterface;
    VykDInput::WindowHandle windowHandle;
    uint32_t itemCount = 0;
    std::map<uint32_t, int32_t> offsetToChannel;  // data offset -> channel id
    bool polledMode = false;
    std::vector<VykDInput::DIDEVICEOBJECTDATA> buffer;
    VykDInput::DIJOYSTATE2 snapshot{};  // polled mode: the last state seen
    bool cursorTracking = false;
    int32_t lastCursorX = 0, lastCursorY = 0;  // px, window
    POINT cursor;                              // px, window
    int32_t cursorMoveX = 0, cursorMoveY = 0;  // px since the last poll
    bool acquired = false;
    std::function<bool()> fullScreenQuery;
};

// The numbers a descriptor gets from DirectInput's descriptions of an object.
int32_t objectKindFromGuid(const VykDInput::InputGuid& guid);
int32_t channelTypeFromObjectType(uint32_t objectType);
int32_t inputIdFromOffset(int32_t deviceKind, uint32_t offset);

} // namespace VykInput
