#include "input/player/player_throttle_watch.h"

#include "input/devices/vid_mapper.h"
#include "input/player/player.h"

namespace VykVORNX {

namespace {
constexpr int kThrottle = 0;   // the car device's "Acceleration" channel
constexpr int kLineLock = 15;  // its "Line Loc" switch
}

PlayerThrottleWatch::PlayerThrottleWatch() {
    Player* player = Player::getSingletonPtr();
    VykInput::VIDMapper().createMapping(_device, player != nullptr ? player->getCarVIDMapping() : Player::getDefaultCarVIDMapping());
}

bool PlayerThrottleWatch::isThrottlePressed() const {
    const VykInput::VirtualInputChannel& throttle = _device.getChannel(kThrottle);
    // A key's value ramps back down over a good half second after it is let go, so a key counts
    // while it is down; a pedal or stick counts while it is pushed.
    return throttle.pressed || (!throttle.held && throttle.rawValue > 0.0f);
}

bool PlayerThrottleWatch::isLineLockHeld() const { return _device.getChannel(kLineLock).intValue == 1; }

} // namespace VykVORNX
