/*
 * Holds the one shared network state and stamps its game time in whole milliseconds, rounded down:
 * 1.2345 s gives 1234.
 */
#include "game/app/placeholders/online.h"

#include "core/time/master_clock.h"

#include <cmath>

namespace VykVORNX::Placeholder {

NetworkState& getNetworkState() {
    static NetworkState state;
    return state;
}

void updateGameTime() {
    const float seconds = VykTime::MasterClock::getSingletonPtr()->getElapsed();
    getNetworkState().gameTime = static_cast<std::int64_t>(std::floor(seconds * 1000.0f));
}

} // namespace VykVORNX::Placeholder
