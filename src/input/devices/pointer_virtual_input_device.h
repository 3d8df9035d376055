#pragma once
// The default pointer device, "Default Pointer VID": the tick's mouse movement on three
// relative channels and the edges of the three main buttons. The input subsystem routes the
// first mouse it finds to it; the UI reads its channels each tick.
//
//   index  name             kind
//   0      "X Axis"         relative (full screen: DirectInput counts; windowed: cursor pixels)
//   1      "Y Axis"         relative
//   2      "Z Axis"         relative (wheel)
//   3      "Right Button"   edge
//   4      "Middle Button"  edge
//   5      "Left Button"    edge

#include <cstdint>

#include "input/devices/virtual_input_device.h"

namespace VykInput {

class InputDevice;

class PointerVirtualInputDevice : public VirtualInputDevice {
public:
    static constexpr int32_t kChannelCount = 6;
    enum Channel : int32_t { kXAxis = 0, kYAxis = 1, kZAxis = 2, kRightButton = 3, kMiddleButton = 4, kLeftButton = 5 };

    PointerVirtualInputDevice();

    // Routes the mouse's X, Y and Z axes and its buttons 0 to 2 (swapped as the system says).
    void mapDefaultPointer(InputDevice& mouse);
};

} // namespace VykInput
