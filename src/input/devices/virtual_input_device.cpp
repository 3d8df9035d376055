/*
 * Keeps the channel array and the demultiplexors that feed it. The mapper looks up or adds a
 * demultiplexor per input device; resetMappings blanks their records but leaves the channels'
 * values and curves alone, which is why clearValues is a separate step. Access to a channel by
 * index passes through one range-checked getter.
 */
#include "input/devices/virtual_input_device.h"

#include "core/error.h"

#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_device.h"

namespace VykInput {

VirtualInputDevice::VirtualInputDevice(std::string name_, int32_t channelCount)
    : channels(size_t(channelCount > 0 ? channelCount : 0)), name(std::move(name_))
{}

VirtualInputDevice::~VirtualInputDevice()
{
    demultiplexors.clear();  // they unregister from their devices while the channels still exist
}

void VirtualInputDevice::resetMappings()
{
    for (auto& demultiplexor : demultiplexors) demultiplexor->resetRecords();
}

DeviceEventDemultiplexor* VirtualInputDevice::findDemultiplexor(int32_t inputDeviceId) const
{
    for (const auto& demultiplexor : demultiplexors) {
        if (demultiplexor->getDevice()->getId() == inputDeviceId) return demultiplexor.get();
    }
    return nullptr;
}

// Takes ownership and does not look for a duplicate; call findDemultiplexor first to keep one per
// input device.
void VirtualInputDevice::addDemultiplexor(std::unique_ptr<DeviceEventDemultiplexor> demultiplexor)
{
    demultiplexors.push_back(std::move(demultiplexor));
}

void VirtualInputDevice::clearValues()
{
    // An integer kind's value is its stored integer; zeroing only the raw value would leave a
    // held switch reading 1.
    for (VirtualInputChannel& channel : channels) {
        // Also drops a press() that no reader has taken yet.
        channel.pressPending = false;
        if (channel.isIntegerKind()) channel.intValue = 0;
        else channel.setRawValue(0.0f);
    }
}

// Reads intValue whatever the kind, so an analog channel's floatValue does not show here.
int32_t VirtualInputDevice::getChannelValue(int32_t index) const { return getChannel(index).intValue; }

VirtualInputChannel& VirtualInputDevice::getChannel(int32_t index)
{
    // Shares the range check of the const overload; casting const away is valid because this
    // object is not const.
    return const_cast<VirtualInputChannel&>(static_cast<const VirtualInputDevice*>(this)->getChannel(index));
}

const VirtualInputChannel& VirtualInputDevice::getChannel(int32_t index) const
{
    if (index < 0 || index >= getChannelCount()) {
        throw VykError::Error("Virtual channel index out of range", "VirtualInputDevice", "getChannel");
    }
    return channels[size_t(index)];
}

} // namespace VykInput
