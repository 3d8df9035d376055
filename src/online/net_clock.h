#pragma once
// The network clock: calendar milliseconds for packet time stamps, milliseconds since the
// clock's reference for receive times, and the readable stamps of the client log.
//
// The clock counts from a source counter (the steady clock, nanoseconds) anchored to a calendar
// second; it is seeded once when the on-line client starts, without waiting for a second to turn
// or changing any priority. Tests seed it with a counter of their own. Main thread only; the text
// functions share one buffer, so a caller copies a text before asking for the next.

#include <cstdint>
#include <functional>
#include <string>

namespace VykOnline {

struct NetClockState {
    std::int64_t baseSeconds = 0;        // calendar second at the reference count
    std::int32_t baseMilliseconds = 0;   // baseSeconds * 1000, kept in 32 bits (wraps)
    std::int64_t ticksPerSecond = 0;
    std::int64_t referenceCount = 0;
    bool useQpc = false;                 // a high-resolution counter drives the clock
    bool useTsc = false;                 // the processor's time-stamp counter drives it
    std::function<std::int64_t()> counter;
};

// Seeds the clock from a counter with its frequency, the calendar second it stands at
// `referenceCount`. The counter is reported as the performance counter.
void SeedNetClock(std::function<std::int64_t()> counter, std::int64_t ticksPerSecond, std::int64_t baseSeconds,
                  std::int64_t referenceCount);
// Seeds the clock from the steady clock and the system's calendar time, at once.
void SeedNetClockFromSteadyClock();
const NetClockState& GetNetClockState();
std::int32_t netBaseMilliseconds();

// Milliseconds since the reference (32 bits).
std::uint32_t NetMilliseconds();
// The calendar time in 1/units seconds since 1970.
std::int64_t NetTime(std::int64_t units);
std::int64_t NetBaseTime(std::int64_t units);
// The counter's frequency; whether the performance counter and the time-stamp counter drive it.
std::int64_t GetNetClockInfo(bool* usingPerformanceCounter, bool* usingTimeStampCounter);

// "Www Mmm dd hh:mm:ss:f" with the fraction of the second in the units, unpadded.
const char* NetTimeText(std::int64_t units);
// The same for a time in 1/units seconds since 1970 (its low 32 bits, relative to the base).
const char* NetTimeTextOf(std::int64_t units, std::int64_t time);
const char* NetMillisecondsText(std::uint32_t milliseconds);
const char* NetBaseMillisecondsText(std::uint32_t milliseconds);
// "hh:mm:ss" and "MM/DD/YYYY" of now.
std::string NetClockText();
std::string NetDateText();

} // namespace VykOnline
