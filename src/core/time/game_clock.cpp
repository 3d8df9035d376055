/*
 * Holds one unowned pointer; replacing it does not delete the previous clock.
 */
#include "core/time/game_clock.h"

namespace VykTime {

namespace {
Clock* g_gameClock = nullptr;
}

Clock* GameClock::get() {
    return g_gameClock;
}

void GameClock::set(Clock* clock) {
    g_gameClock = clock;
}

} // namespace VykTime
