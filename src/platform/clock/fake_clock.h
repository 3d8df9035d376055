#pragma once
// A time source that only moves when a test moves it.
//
// Both the counter and the tick count follow one time in nanoseconds, so they agree the way
// the real sources do. The counter can be withdrawn (as on a machine without one) and the tick
// count can start anywhere, to reach its 32-bit wrap.

#include "platform/clock/time_source.h"

namespace VykPlatform {

class FakeClock final : public TimeSource {
public:
    bool queryPerformanceFrequency(std::int64_t& countsPerSecond) const override;
    std::int64_t queryPerformanceCounter() const override;
    std::uint32_t getTickCount() const override;

    void advanceMicroseconds(std::int64_t microseconds);
    void advanceMilliseconds(std::int64_t milliseconds) { advanceMicroseconds(milliseconds * 1000); }

    // Counts per second the counter reports (default one per nanosecond); must be positive.
    void setCounterFrequency(std::int64_t countsPerSecond);
    void setCounterAvailable(bool available) { _counterAvailable = available; }
    // The tick count's value at time 0.
    void setTickOrigin(std::uint32_t milliseconds) { _tickOrigin = milliseconds; }

private:
    std::int64_t _nanoseconds = 0;  // time since the fake's start
    std::int64_t _countsPerSecond = 1'000'000'000;
    bool _counterAvailable = true;
    std::uint32_t _tickOrigin = 0;  // ms
};

} // namespace VykPlatform
