/*
 * Numbers devices in construction order, keeps the list of listening queues without owning them,
 * and finds channel descriptors by id.
 */
#include "input/devices/input_device.h"

namespace VykInput {

int32_t InputDevice::nextId = 0;

InputDevice::InputDevice(std::string name_) : name(std::move(name_)), id(nextId++) {}

InputDevice::~InputDevice() = default;

void InputDevice::addEventQueue(DeviceEventQueue* queue) { eventQueues.push_back(queue); }

void InputDevice::removeEventQueue(DeviceEventQueue* queue) { eventQueues.remove(queue); }

const InputChannelDescriptor* InputDevice::findChannel(int32_t channelId) const
{
    // Compares ids rather than indexing, so an unknown or negative id gives null.
    for (const auto& channel : channels) {
        if (channel->id == channelId) return channel.get();
    }
    return nullptr;
}

} // namespace VykInput
