#pragma once
// A physical input device as the input subsystem sees it: named, typed, with one descriptor per
// object and the event queues of the demultiplexors that listen to it. poll() reads what the
// device delivered since the last tick and appends one DeviceEvent per reading to every queue.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "input/devices/device_event.h"
#include "input/devices/input_channel_descriptor.h"

namespace VykInput {

// kind
enum DeviceKind : int32_t { kDeviceKeyboard = 0, kDeviceMouse = 1, kDeviceJoystick = 2, kDeviceOther = 3 };

class InputDevice {
public:
    explicit InputDevice(std::string name);
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    virtual void poll() = 0;

    // Queues are not owned; a demultiplexor registers its queue on construction and removes it
    // on destruction, so every demultiplexor must go before its device.
    void addEventQueue(DeviceEventQueue* queue);
    void removeEventQueue(DeviceEventQueue* queue);

    const InputChannelDescriptor* findChannel(int32_t id) const;
    const std::vector<std::unique_ptr<InputChannelDescriptor>>& getChannels() const { return channels; }
    const std::string& getName() const { return name; }
    int32_t getKind() const { return kind; }
    int32_t getSubtype() const { return subtype; }  // 0..12 keyboard, 13..17 mouse, 18..24 joystick
    bool getNeedsPoll() const { return needsPoll; }
    int32_t getId() const { return id; }

protected:
    std::list<DeviceEventQueue*> eventQueues;
    std::vector<std::unique_ptr<InputChannelDescriptor>> channels;  // in id order
    std::string name;
    int32_t kind = 0;
    int32_t subtype = 0;
    bool needsPoll = false;
    int32_t id;

private:
    static int32_t nextId;  // program-wide; each device takes the next number
};

} // namespace VykInput
