#pragma once
// Input devices and mapping: physical devices feed named virtual input devices.
//
// Start from InputSubsystem (Win32InputSubsystem is the one the factory makes): it owns every
// physical InputDevice (Win32InputDevice over platform/dinput) and the two default virtual
// devices, the keyboard (KeyboardVirtualInputDevice) and the pointer
// (PointerVirtualInputDevice). Each tick update() polls every device, then runs every
// DeviceEventDemultiplexor of the program in creation order; game code then reads
// VirtualInputChannel values. VIDMapper applies a VIDMapping (the entries of a `.vmp` file) to a
// virtual device and reads one back.
//
// Ownership: a virtual device owns its demultiplexors, and each demultiplexor must be destroyed
// before its input device: destroy every virtual device of your own before the input subsystem.
// Pointers to devices, descriptors and channels stay valid for their owners' lives.
// Failures while setting up throw VykError::Error; polling never throws, and a lost device is
// acquired again on the next poll.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/subsystem.h"
#include "input/devices/input_device.h"
#include "input/devices/keyboard_virtual_input_device.h"
#include "input/devices/pointer_virtual_input_device.h"

namespace VykInput {

class InputSubsystem : public VykApplication::Subsystem {
public:
    ~InputSubsystem() override;

    // One tick: poll every device, then process every demultiplexor. repaintOnly is not used.
    void update(bool repaintOnly) override;
    // Sets the devices up and routes the default ones.
    virtual void initialize();
    virtual void mapDefaultDevices() = 0;
    virtual void mapDefaultPointer(InputDevice& mouse) = 0;
    virtual void mapDefaultKeyboard(InputDevice& keyboard) = 0;

    InputDevice* findDevice(int32_t id) const;
    const std::vector<std::unique_ptr<InputDevice>>& getDevices() const { return devices; }
    PointerVirtualInputDevice* getPointerDevice() const { return pointerDevice.get(); }
    KeyboardVirtualInputDevice* getKeyboardDevice() const { return keyboardDevice.get(); }

    // The one instance, or null before the factory created it.
    static InputSubsystem* getSingletonPtr() { return singleton; }

protected:
    InputSubsystem();

    std::vector<std::unique_ptr<InputDevice>> devices;  // in enumeration order
    std::unique_ptr<PointerVirtualInputDevice> pointerDevice;
    std::unique_ptr<KeyboardVirtualInputDevice> keyboardDevice;

    static InputSubsystem* singleton;
};

} // namespace VykInput
