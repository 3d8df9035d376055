#pragma once
// One raw reading of an input device, queued for the demultiplexors registered on it.

#include <cstdint>
#include <list>

namespace VykInput {

class DeviceEvent {
public:
    // Bit of a button reading that says the button is down.
    static constexpr int32_t PRESSED_BIT = 0x80;

    DeviceEvent(int32_t deviceId_, int32_t channelId_, int32_t value_)
        : deviceId(deviceId_), channelId(channelId_), value(value_) {}
    DeviceEvent(const DeviceEvent&) = default;
    DeviceEvent& operator=(const DeviceEvent&) = default;
    virtual ~DeviceEvent() = default;

    int32_t deviceId;   // the InputDevice's id
    int32_t channelId;  // the channel descriptor's id within its device
    int32_t value;      // axis position or movement; button byte (bit 7 = pressed); hat angle
};

// A demultiplexor owns its queue; a device holds only pointers to the queues registered on it.
using DeviceEventQueue = std::list<DeviceEvent>;

} // namespace VykInput
