/*
 * Gives the car device its fixed channels by writing a constant table over whatever the base
 * constructor set up, then puts a no-value mark into one channel. The row order fixes the channel
 * ids, which the default mappings also use as plain numbers when they look up names.
 */
#include "input/player/car_virtual_input_device.h"

#include "input/player/virtual_channel_table.h"

namespace VykVORNX {

namespace {

using VykInput::kAnalog;
using VykInput::kEdge;
using VykInput::kSwitch;

constexpr ChannelRow kCarChannels[CarVirtualInputDevice::kChannelCount] = {
    {"Acceleration", kAnalog, 0.0f, 1.0f},
    {"Brake", kAnalog, 0.0f, 1.0f},
    {"Steering", kAnalog, -1.0f, 1.0f},
    {"Clutch", kAnalog, 0.0f, 1.0f},
    {"Simulation Detail", kAnalog, 0.0f, 1.0f},
    {"Hold XY", kSwitch, 0.0f, 0.0f},
    {"Upshift", kEdge, 0.0f, 0.0f},
    {"Downshift", kEdge, 0.0f, 0.0f},
    {"Reset", kEdge, 0.0f, 0.0f},
    {"AutoShift Toggle", kEdge, 0.0f, 0.0f},
    {"Traction Control", kEdge, 0.0f, 0.0f},
    {"Antilock Braking", kEdge, 0.0f, 0.0f},
    {"FuelFlowRate", kEdge, 0.0f, 0.0f},
    {"Ignition", kEdge, 0.0f, 0.0f},
    {"Parachute", kEdge, 0.0f, 0.0f},
    {"Line Loc", kSwitch, 0.0f, 0.0f},
};

constexpr int kSimulationDetail = 4;

} // namespace

CarVirtualInputDevice::CarVirtualInputDevice() : BaseCarVirtualInputDevice(kName, kChannelCount)
{
    writeChannelTable(*this, kCarChannels);
    // Has to follow the table write, which leaves 0 in the channel, and 0 would read as a real
    // detail value.
    channels[kSimulationDetail].floatValue = kNoSimulationDetail;
}

CarVirtualInputDevice::~CarVirtualInputDevice() = default;

} // namespace VykVORNX
