/*
 * Exchanges the game clock in the constructor and restores it in the destructor, so nested swaps
 * must end in reverse order.
 */
#include "devtools/game_clock_swap.h"

#include "core/time/game_clock.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"

namespace VykVORNX {

GameClockSwap::GameClockSwap(float maximumStep) {
    _test = VykTime::TimerFactory::createClock<VykTime::ForcedRateClock>(VykTime::MasterClock::getSingletonPtr());
    _test->maximumStep = maximumStep;
    _previous = VykTime::GameClock::get();
    _previousRan = _previous != nullptr && _previous->isRunning();
    if (_previousRan)
        _previous->stop();
    VykTime::GameClock::set(_test);
    _test->start();
}

GameClockSwap::~GameClockSwap() {
    _test->stop();
    VykTime::GameClock::set(_previous);
    if (_previousRan)
        _previous->start();
    // Destroyed last, when the game clock no longer points at it.
    VykTime::TimerFactory::destroyClock(_test);
}

} // namespace VykVORNX
