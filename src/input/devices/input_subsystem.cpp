#include "input/devices/input_subsystem.h"

#include "input/devices/device_event_demultiplexor.h"

namespace VykInput {

InputSubsystem* InputSubsystem::singleton = nullptr;

InputSubsystem::InputSubsystem()
    : pointerDevice(std::make_unique<PointerVirtualInputDevice>()),
      keyboardDevice(std::make_unique<KeyboardVirtualInputDevice>())
{}

InputSubsystem::~InputSubsystem()
{
    // The default devices' demultiplexors unregister from the input devices, so they go first.
    pointerDevice.reset();
    keyboardDevice.reset();
    devices.clear();
}

void InputSubsystem::initialize() { mapDefaultDevices(); }

void InputSubsystem::update(bool)
{
    for (const auto& device : devices) device->poll();
    // Every device has been polled, so each demultiplexor sees all of its device's events.
    const auto& all = DeviceEventDemultiplexor::getAllDemultiplexors();
    for (size_t i = 0; i < all.size(); ++i) all[i]->process();
}

InputDevice* InputSubsystem::findDevice(int32_t id) const
{
    for (const auto& device : devices) {
        if (device->getId() == id) return device.get();
    }
    return nullptr;
}

} // namespace VykInput
