#pragma once
// The game car's virtual input device, "VORNX Car VID": the sixteen car channels at fixed ids,
// each set again from one table when the device is made, so the table below is what the car,
// the computer drivers and saved mappings (by channel name) can rely on, whatever the base
// left in them.
//
//   id  name                kind     range      id  name                kind     range
//   0   "Acceleration"      analog   0..1       8   "Reset"             edge
//   1   "Brake"             analog   0..1       9   "AutoShift Toggle"  edge
//   2   "Steering"          analog  -1..1       10  "Traction Control"  edge
//   3   "Clutch"            analog   0..1       11  "Antilock Braking"  edge
//   4   "Simulation Detail" analog   0..1       12  "FuelFlowRate"      edge
//   5   "Hold XY"           switch              13  "Ignition"          edge
//   6   "Upshift"           edge                14  "Parachute"         edge
//   7   "Downshift"         edge                15  "Line Loc"          switch
//
// Every channel: rise and fall rates 1.5 per second, enabled, raw value 0, dead zone 0,
// threshold 1, no response curve, no linked channel, value 0 -- except "Simulation Detail",
// which keeps the base's mark for no value, so a fresh car is not handed to its simple motion
// before the race's detail pass first writes the channel.

#include "dynamics/motion/car_virtual_input_device.h"

namespace VykVORNX {

class CarVirtualInputDevice : public VykDynamics::BaseCarVirtualInputDevice {
public:
    static constexpr const char* kName = "VORNX Car VID";
    static constexpr int kChannelCount = 16;

    CarVirtualInputDevice();
    ~CarVirtualInputDevice() override;
};

} // namespace VykVORNX
