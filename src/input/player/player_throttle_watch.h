#pragma once
// The player's throttle while a computer driver drives the player's car (a novice's run): a car
// input device of its own, bound to the player's car mapping, so the player's controls reach it
// and not the car. Race control asks it whether the player presses the throttle, which takes the
// car over.

#include "input/player/car_virtual_input_device.h"

namespace VykVORNX {

class PlayerThrottleWatch {
public:
    // Binds the player's car mapping (the built-in default without a player).
    PlayerThrottleWatch();

    // The player's throttle control is down.
    bool isThrottlePressed() const;

private:
    CarVirtualInputDevice _device;
};

} // namespace VykVORNX
