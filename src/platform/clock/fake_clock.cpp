/*
 * Derives a performance counter and a 32-bit tick count from a single nanosecond total that only
 * the advance calls change, so both readings stay in step.
 */
#include "platform/clock/fake_clock.h"

#include <cassert>

namespace VykPlatform {

namespace {
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
}

bool FakeClock::queryPerformanceFrequency(std::int64_t& countsPerSecond) const {
    if (!_counterAvailable)
        return false;
    countsPerSecond = _countsPerSecond;
    return true;
}

std::int64_t FakeClock::queryPerformanceCounter() const {
    // Whole seconds and the rest apart, so the product cannot overflow.
    const std::int64_t seconds = _nanoseconds / kNanosecondsPerSecond;
    // At 1000 counts per second, 2.5 s gives 2 * 1000 + 500000000 * 1000 / 1000000000 = 2500.
    const std::int64_t rest = _nanoseconds % kNanosecondsPerSecond;
    return seconds * _countsPerSecond + rest * _countsPerSecond / kNanosecondsPerSecond;
}

std::uint32_t FakeClock::getTickCount() const {
    // The sum is 64 bits wide and the cast keeps the low 32: origin 0xFFFFFFFF plus 1 ms reads 0.
    return static_cast<std::uint32_t>(_tickOrigin + static_cast<std::uint64_t>(_nanoseconds / 1'000'000));
}

void FakeClock::advanceMicroseconds(std::int64_t microseconds) {
    assert(microseconds >= 0 && "FakeClock: time only moves forward");
    _nanoseconds += microseconds * 1000;
}

void FakeClock::setCounterFrequency(std::int64_t countsPerSecond) {
    assert(countsPerSecond > 0 && "FakeClock: the counter frequency must be positive");
    _countsPerSecond = countsPerSecond;
}

} // namespace VykPlatform
