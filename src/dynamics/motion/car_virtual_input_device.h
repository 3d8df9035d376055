#pragma once
// The virtual input device through which every driver works a car: sixteen channels at fixed
// ids (dynamics/vehicle/car_channel_ids.h). The human driver's mappings and the computer
// drivers write them; the car's motions read them each step. The game's car device derives
// from it.

#include "input/devices/virtual_input_device.h"

namespace VykDynamics {

class BaseCarVirtualInputDevice : public VykInput::VirtualInputDevice {
public:
    // The "Simulation Detail" channel's mark for no value, which the motions ignore.
    static constexpr float kNoSimulationDetail = 0.12345f;

    // channelCount must be at least 16; fewer throws, since the channels below would not fit.
    BaseCarVirtualInputDevice(std::string name, std::int32_t channelCount);
    ~BaseCarVirtualInputDevice() override = default;
};

} // namespace VykDynamics
