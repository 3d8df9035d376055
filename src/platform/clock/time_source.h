#pragma once
// Real time in the roles the game's master clock expects of the machine.
//
// [x] a high-resolution counter and its frequency (SteadyClock: std::chrono::steady_clock,
//     counts of nanoseconds, read without a system call through the vDSO)
// [x] a millisecond tick count from an arbitrary origin, wrapping at 2^32 like the system's
// [x] a fake source for tests (FakeClock): time moved by hand, the counter can be withdrawn
// [ ] the processor's time-stamp counter and its calibration: the steady clock already reads it
//     where it is reliable, so the master clock never needs it (see the master clock source)
// [ ] wall-clock time, time zones, sleeping, timers with call-backs
//
// Which source the master clock takes, and how it turns counts into milliseconds, is decided
// above this layer (core/time); the layer only answers the three questions below.

#include <cstdint>

namespace VykPlatform {

class TimeSource {
public:
    virtual ~TimeSource() = default;

    // Counts per second of the high-resolution counter; false when the machine has none.
    virtual bool queryPerformanceFrequency(std::int64_t& countsPerSecond) const = 0;
    // The high-resolution counter now, in counts from an arbitrary origin.
    virtual std::int64_t queryPerformanceCounter() const = 0;
    // Milliseconds from an arbitrary origin; wraps after about 49.7 days.
    virtual std::uint32_t getTickCount() const = 0;
};

} // namespace VykPlatform
