#pragma once
// The player's throttle and line lock while a computer driver drives the player's car (a novice's
// run): a car input device of its own, bound to the player's car mapping, so the player's controls
// reach it and not the car. Race control asks it whether the player presses the throttle, which
// takes the car over, and whether the player holds the line lock as the car is taken over.

#include "input/player/car_virtual_input_device.h"

namespace VykVORNX {

class PlayerThrottleWatch {
public:
    // Binds the player's car mapping (the built-in default without a player).
    PlayerThrottleWatch();

    // The player's throttle control is down.
    bool isThrottlePressed() const;
    // The player's line-lock control is held down.
    bool isLineLockHeld() const;

private:
    CarVirtualInputDevice _device;
};

} // namespace VykVORNX
