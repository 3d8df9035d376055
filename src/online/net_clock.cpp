/*
 * Derives all its times from one global state: a base calendar second plus the counts elapsed
 * since a reference, divided by the counter's frequency. Seeding has to come first; until then the
 * frequency is 0 and the functions fall back to the base or to 0. The numeric functions split the
 * elapsed counts into whole seconds and a remainder, and the text functions pass such a pair to
 * formatTime, which writes local time into a shared buffer.
 */
#include "online/net_clock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace VykOnline {

namespace {

NetClockState gClock;
char gText[64];  // the shared result of the text functions

// Gives 0 when there is no counter or frequency. Callers still test the frequency themselves,
// because they divide by it.
std::int64_t elapsedCounts() {
    if (!gClock.counter || gClock.ticksPerSecond <= 0)
        return 0;
    const std::int64_t now = gClock.counter();
    // A counter below the reference counts as its distance from it.
    return now >= gClock.referenceCount ? now - gClock.referenceCount : gClock.referenceCount - now;
}

// ctime's first 19 characters of a calendar second, a colon and the fraction.
const char* formatTime(std::int64_t seconds, std::int64_t fraction) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!localtime_r(&t, &parts))
        return nullptr;
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S", &parts) == 0)
        return nullptr;
    std::snprintf(gText, sizeof gText, "%.19s:%lld", stamp, static_cast<long long>(fraction));
    return gText;
}

} // namespace

void SeedNetClock(std::function<std::int64_t()> counter, std::int64_t ticksPerSecond, std::int64_t baseSeconds,
                  std::int64_t referenceCount) {
    gClock.counter = std::move(counter);
    gClock.ticksPerSecond = ticksPerSecond;
    gClock.baseSeconds = baseSeconds;
    // Multiplied in 64 bits and then cut to the low 32. A base of 5,000,000 seconds gives
    // 5,000,000,000, which is kept as 705,032,704.
    gClock.baseMilliseconds = static_cast<std::int32_t>(static_cast<std::uint32_t>(baseSeconds * 1000));
    gClock.referenceCount = referenceCount;
    gClock.useQpc = true;
    gClock.useTsc = false;
}

void SeedNetClockFromSteadyClock() {
    using namespace std::chrono;
    // Counts nanoseconds, which must agree with the frequency of 1000000000 passed below.
    const auto steady = [] { return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count(); };
    const std::int64_t counts = steady();
    const std::int64_t calendarMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The reference is the steady count at the start of the current calendar second.
    SeedNetClock(steady, 1000000000, calendarMs / 1000, counts - (calendarMs % 1000) * 1000000);
}

const NetClockState& GetNetClockState() { return gClock; }
std::int32_t netBaseMilliseconds() { return gClock.baseMilliseconds; }

std::uint32_t NetMilliseconds() {
    const std::int64_t elapsed = elapsedCounts();
    if (gClock.ticksPerSecond <= 0)
        return 0;
    // Whole seconds and remainder are scaled apart, because elapsed * 1000 in nanoseconds would
    // overflow 64 bits after about 106 days. At that frequency 2,500,000,000 counts give 2000 +
    // 500. The 32-bit result wraps after about 49.7 days.
    const std::int64_t ms = elapsed / gClock.ticksPerSecond * 1000 + (elapsed % gClock.ticksPerSecond) * 1000 / gClock.ticksPerSecond;
    return static_cast<std::uint32_t>(ms);
}

std::int64_t NetTime(std::int64_t units) {
    if (gClock.ticksPerSecond <= 0)
        return gClock.baseSeconds * units;
    // With base 100, 2.5 seconds elapsed and 1000 units, this gives 102 * 1000 + 500 = 102,500.
    const std::int64_t elapsed = elapsedCounts();
    return (elapsed / gClock.ticksPerSecond + gClock.baseSeconds) * units +
           (elapsed % gClock.ticksPerSecond) * units / gClock.ticksPerSecond;
}

std::int64_t NetBaseTime(std::int64_t units) { return gClock.baseSeconds * units; }

// Either pointer may be null when the caller does not want that answer.
std::int64_t GetNetClockInfo(bool* usingPerformanceCounter, bool* usingTimeStampCounter) {
    if (usingPerformanceCounter)
        *usingPerformanceCounter = gClock.useQpc;
    if (usingTimeStampCounter)
        *usingTimeStampCounter = gClock.useTsc;
    return gClock.ticksPerSecond;
}

const char* NetTimeText(std::int64_t units) {
    const std::int64_t elapsed = elapsedCounts();
    if (gClock.ticksPerSecond <= 0)
        return formatTime(gClock.baseSeconds, 0);
    return formatTime(gClock.baseSeconds + elapsed / gClock.ticksPerSecond,
                      (elapsed % gClock.ticksPerSecond) * units / gClock.ticksPerSecond);
}

const char* NetTimeTextOf(std::int64_t units, std::int64_t time) {
    if (units <= 0)
        return nullptr;
    // Only the low 32 bits of the time are used, relative to the base.
    const std::int32_t relative = static_cast<std::int32_t>(static_cast<std::uint32_t>(time) -
                                                            static_cast<std::uint32_t>(gClock.baseSeconds * units));
    std::int64_t seconds = relative / units;
    std::int64_t fraction = relative % units;
    // Division rounds toward zero, so a time before the base needs a borrow. For -1500 at 1000
    // units, -1 and -500 become -2 seconds and a fraction of 500.
    if (fraction < 0) {
        fraction += units;
        seconds -= 1;
    }
    return formatTime(gClock.baseSeconds + seconds, fraction);
}

// Takes milliseconds since the base, unsigned, so the full 32-bit range lies after it.
const char* NetMillisecondsText(std::uint32_t milliseconds) {
    return formatTime(milliseconds / 1000 + gClock.baseSeconds, milliseconds % 1000);
}

const char* NetBaseMillisecondsText(std::uint32_t milliseconds) {
    // The wrapped base added here cancels out in NetTimeTextOf. Unlike in NetMillisecondsText,
    // values from 2^31 up count as before the base: 4294967295 is one millisecond earlier.
    return NetTimeTextOf(1000, static_cast<std::int64_t>(milliseconds) + gClock.baseMilliseconds);
}

std::string NetClockText() {
    const std::time_t t = static_cast<std::time_t>(NetTime(1));
    std::tm parts{};
    char text[16] = "";
    if (localtime_r(&t, &parts))
        std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

std::string NetDateText() {
    const std::time_t t = static_cast<std::time_t>(NetTime(1));
    std::tm parts{};
    char text[48] = "";
    // tm counts months from 0 and years from 1900. The day is padded with a space, as in "03/
    // 5/2024", and a failed conversion leaves the text empty.
    if (localtime_r(&t, &parts))
        std::snprintf(text, sizeof text, "%02d/%2d/%04d", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
    return text;
}

} // namespace VykOnline
