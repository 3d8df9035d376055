#pragma once
// A named, fixed set of virtual channels that game code reads instead of physical devices (the
// car controls, the camera commands, the UI, the default keyboard and pointer). Its
// demultiplexors, at most one per input device, feed the channels as the mappings say.
//
// Owns its demultiplexors; must be destroyed before the input subsystem, because each
// demultiplexor unregisters from its input device when destroyed. Channel addresses stay valid
// for the device's life (the channel array never changes size).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/devices/virtual_input_channel.h"

namespace VykInput {

class DeviceEventDemultiplexor;

class VirtualInputDevice {
public:
    // channelCount copies of the default channel; subclasses assign their channels by index.
    VirtualInputDevice(std::string name, int32_t channelCount);
    virtual ~VirtualInputDevice();
    VirtualInputDevice(const VirtualInputDevice&) = delete;
    VirtualInputDevice& operator=(const VirtualInputDevice&) = delete;

    // Blanks the routing of every demultiplexor: no input reaches a channel until a mapping is
    // applied again. The demultiplexors stay attached.
    void resetMappings();
    DeviceEventDemultiplexor* findDemultiplexor(int32_t inputDeviceId) const;
    void addDemultiplexor(std::unique_ptr<DeviceEventDemultiplexor> demultiplexor);
    // Every channel at rest: switch, edge and relative channels their integer 0, analog
    // channels setRawValue(0).
    void clearValues();

    // The integer value of a switch, edge or relative channel.
    int32_t getChannelValue(int32_t index) const;

    const std::string& getName() const { return name; }
    int32_t getChannelCount() const { return int32_t(channels.size()); }
    VirtualInputChannel& getChannel(int32_t index);
    const VirtualInputChannel& getChannel(int32_t index) const;
    std::vector<VirtualInputChannel>& getChannels() { return channels; }
    const std::vector<VirtualInputChannel>& getChannels() const { return channels; }
    const std::vector<std::unique_ptr<DeviceEventDemultiplexor>>& getDemultiplexors() const { return demultiplexors; }

protected:
    std::vector<VirtualInputChannel> channels;  // channel i at position i
    std::string name;
    std::vector<std::unique_ptr<DeviceEventDemultiplexor>> demultiplexors;
};

} // namespace VykInput
