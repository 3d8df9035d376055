#pragma once
// GameClockSwap: for its lifetime a forced-rate clock of its own, a child of the master clock,
// is the game clock. A running previous game clock is stopped and, when the swap ends, made the
// game clock again and restarted; a previous clock that was not running is put back as it was.
// The swap ends on every way out of its scope, an error included, so a harness never leaves the
// game on a stopped clock or on its own deleted one.

#include "core/time/clock.h"

namespace VykVORNX {

class GameClockSwap {
public:
    // Throws the clock factory's Error when there is no master clock.
    explicit GameClockSwap(float maximumStep);
    ~GameClockSwap();
    GameClockSwap(const GameClockSwap&) = delete;
    GameClockSwap& operator=(const GameClockSwap&) = delete;

    VykTime::ForcedRateClock* get() const { return _test; }
    VykTime::Clock* getPrevious() const { return _previous; }

private:
    VykTime::ForcedRateClock* _test = nullptr;
    VykTime::Clock* _previous = nullptr;  // the game clock before the swap
    bool _previousRan = false;
};

} // namespace VykVORNX
