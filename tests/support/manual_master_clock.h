// A master clock whose time a test or bench moves by hand: each advance adds the time (in whole
// milliseconds) and ticks the clock, so the timers on it run on that time alone. It starts at 0
// and is not started: call clock.start() first.
#pragma once

#include "core/time/master_clock.h"
#include "core/time/master_clock_implementation.h"

#include <cmath>
#include <cstdint>

namespace VykTest {

class ManualMasterClock {
public:
    void advance(float seconds) { advanceMilliseconds(std::llround(double(seconds) * 1000.0)); }
    void advanceMilliseconds(std::int64_t ms) {
        _time.ms += ms;
        clock.tick();
    }

private:
    struct Time : VykTime::MasterClockImplementation {
        std::int64_t ms = 0;
        std::int64_t getElapsedMilliseconds() const override { return ms; }
        std::int64_t getMilliseconds() const override { return ms; }
        std::int64_t getMicroseconds() const override { return ms * 1000; }
    };
    Time _time;

public:
    VykTime::MasterClock clock{_time};
};

} // namespace VykTest
