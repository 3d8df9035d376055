/*
 * Fills the channel array of a car's input device from one constant table, so a channel's name,
 * kind and range are set in a single place. The constructor first checks the requested size, lets
 * the base class set up the device, then writes each table row into the slot its id names. One
 * channel gets a special starting value afterwards.
 */
#include "dynamics/motion/car_virtual_input_device.h"

#include "core/error.h"
#include "dynamics/vehicle/car_channel_ids.h"

namespace VykDynamics {

namespace {

struct ChannelSpec {
    const char* name;
    std::int32_t id;
    std::int32_t kind;
    // Selects the constructor used for the row; when false, the zero minimum and maximum are
    // placeholders that are not passed on.
    bool ranged;
    float minimum;
    float maximum;
};

// In build order; "Clutch" is built before "Steering" but sits at position 3.
constexpr ChannelSpec kChannels[] = {
    {"Acceleration", CarChannel::kAcceleration, VykInput::kAnalog, true, 0.0f, 1.0f},
    {"Brake", CarChannel::kBrake, VykInput::kAnalog, true, 0.0f, 1.0f},
    {"Clutch", CarChannel::kClutch, VykInput::kAnalog, true, 0.0f, 1.0f},
    {"Steering", CarChannel::kSteering, VykInput::kAnalog, true, -1.0f, 1.0f},
    {"Reset", CarChannel::kReset, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Upshift", CarChannel::kUpshift, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Downshift", CarChannel::kDownshift, VykInput::kEdge, false, 0.0f, 0.0f},
    {"AutoShift Toggle", CarChannel::kAutoShiftToggle, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Traction Control", CarChannel::kTractionControl, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Antilock Braking", CarChannel::kAntilockBraking, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Hold XY", CarChannel::kHoldXY, VykInput::kSwitch, false, 0.0f, 0.0f},
    {"Simulation Detail", CarChannel::kSimulationDetail, VykInput::kAnalog, true, 0.0f, 1.0f},
    {"FuelFlowRate", CarChannel::kFuelFlowRate, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Ignition", CarChannel::kIgnition, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Parachute", CarChannel::kParachute, VykInput::kEdge, false, 0.0f, 0.0f},
    {"Line Loc", CarChannel::kLineLock, VykInput::kSwitch, false, 0.0f, 0.0f},
};

// Runs inside the base-class initializer, so a count that is too small throws before the base is
// constructed: 15 throws, 16 passes through unchanged.
std::int32_t checkedCount(std::int32_t channelCount) {
    if (channelCount < CarChannel::kCount)
        throw VykError::Error("Channel count below 16", "BaseCarVirtualInputDevice", "BaseCarVirtualInputDevice");
    return channelCount;
}

} // namespace

BaseCarVirtualInputDevice::BaseCarVirtualInputDevice(std::string name, std::int32_t channelCount)
    : VykInput::VirtualInputDevice(std::move(name), checkedCount(channelCount)) {
    for (const ChannelSpec& spec : kChannels) {
        const VykInput::VirtualInputChannel channel =
            spec.ranged ? VykInput::VirtualInputChannel(spec.name, spec.id, spec.kind, spec.minimum, spec.maximum)
                        : VykInput::VirtualInputChannel(spec.name, spec.id, spec.kind);
        // The id is the index, so reordering table rows moves no channel, while two rows sharing
        // an id would leave just the later one. Slots beyond the table's ids keep what the base
        // class gave them.
        channels[std::size_t(spec.id)] = channel;
    }
    // "Simulation Detail" starts at its mark for no value: a 0 there would read as the lowest
    // detail and hand the car to its simple motion on its first step.
    channels[std::size_t(CarChannel::kSimulationDetail)].floatValue = kNoSimulationDetail;
}

} // namespace VykDynamics
