#pragma once
// The default keyboard device, "Default Keyboard VID": one edge channel per key of a standard
// PC keyboard (111), so each tick a channel reads 1 when its key went down, -1 when it came up,
// and 0 otherwise. The input subsystem routes the first keyboard it finds to it; the UI reads
// every channel each tick.

#include <cstdint>

#include "input/devices/virtual_input_device.h"

namespace VykInput {

class InputDevice;

class KeyboardVirtualInputDevice : public VirtualInputDevice {
public:
    static constexpr int32_t kChannelCount = 111;

    KeyboardVirtualInputDevice();

    // Routes the keyboard's keys to the channels by their input identifiers.
    void mapDefaultKeyboard(InputDevice& keyboard);

    // The input identifier (55..165) of a DirectInput key code, or -1 for other codes.
    static int32_t inputIdOfKeyCode(uint32_t keyCode);
    // The channel index fed by an input identifier, or -1.
    static int32_t channelOfInputId(int32_t inputId);
};

} // namespace VykInput
