#include "input/player/player_throttle_watch.h"

#include "input/devices/vid_mapper.h"
#include "input/player/player.h"

namespace VykVORNX {

namespace {
constexpr int kThrottle = 0;  // the car device's "Acceleration" channel
}

PlayerThrottleWatch::PlayerThrottleWatch() {
    Player* player = Player::getSingletonPtr();
    VykInput::VIDMapper().createMapping(_device, player != nullptr ? player->getCarVIDMapping() : Player::getDefaultCarVIDMapping());
}

bool PlayerThrottleWatch::isThrottlePressed() const {
    const VykInput::VirtualInputChannel& throttle = _device.getChannel(kThrottle);
    return throttle.pressed || throttle.rawValue > 0.0f;
}

} // namespace VykVORNX
