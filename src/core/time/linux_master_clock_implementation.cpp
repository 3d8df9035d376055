#include "core/time/linux_master_clock_implementation.h"

namespace VykTime {

namespace {
// The machine's clock is stateless and outlives every implementation made on it.
const VykPlatform::SteadyClock& machineClock() {
    static const VykPlatform::SteadyClock clock;
    return clock;
}
} // namespace

LinuxMasterClockImplementation::LinuxMasterClockImplementation()
    : LinuxMasterClockImplementation(machineClock()) {}

LinuxMasterClockImplementation::LinuxMasterClockImplementation(const VykPlatform::TimeSource& source)
    : _source(source) {
    // The source is chosen once; a machine without a usable counter keeps the tick count.
    std::int64_t frequency = 0;
    if (_source.queryPerformanceFrequency(frequency) && frequency > 0) {
        _useCounter = true;
        _counterFrequency = frequency;
        _counterStart = _source.queryPerformanceCounter();
    } else {
        _tickStart = _source.getTickCount();
    }
}

std::int64_t LinuxMasterClockImplementation::counterTime(std::int64_t unitsPerSecond) const {
    // Whole seconds and the remainder apart: exact, and no overflow for centuries of counts.
    const std::int64_t counts = _source.queryPerformanceCounter() - _counterStart;
    return counts / _counterFrequency * unitsPerSecond
         + counts % _counterFrequency * unitsPerSecond / _counterFrequency;
}

std::int64_t LinuxMasterClockImplementation::getMilliseconds() const {
    if (_useCounter)
        return counterTime(1000);
    // An unsigned 32-bit difference: wraps after about 49.7 days, like the count itself.
    return static_cast<std::uint32_t>(_source.getTickCount() - _tickStart);
}

std::int64_t LinuxMasterClockImplementation::getMicroseconds() const {
    if (_useCounter)
        return counterTime(1'000'000);
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(_source.getTickCount() - _tickStart)) * 1000;
}

std::int64_t LinuxMasterClockImplementation::getElapsedMilliseconds() const {
    // Both sources count from this object's construction already.
    return getMilliseconds();
}

} // namespace VykTime
