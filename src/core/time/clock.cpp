#include "core/time/clock.h"

#include "core/time/game_clock.h"

namespace VykTime {

Clock::~Clock() {
    // Readers of the game clock must never see a deleted clock.
    if (GameClock::get() == this)
        GameClock::set(nullptr);
}

void Clock::reset() {
    _step = 0.0f;
    Timer::reset();
}

void Clock::start() {
    Timer::start();
    _step = 0.0f;
}

void Clock::advance(float dt) {
    if (!isRunning())
        return;  // step and overrun keep their values
    if (dt > maximumStep) {
        _step = maximumStep;
        _overrun = true;
    } else {
        _step = dt;
        _overrun = false;
    }
    if (rateEstimate && _step > 0.0f) {
        _rate = 1.0f / _step;
        rateFilter.update(_rate, _step);
    }
    advanceRunning(_step);
}

} // namespace VykTime
