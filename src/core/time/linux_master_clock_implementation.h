#pragma once
// The master clock's real time on Linux: the high-resolution counter when the machine offers
// one (the steady clock always does), else the millisecond tick count.
//
// The processor's time-stamp counter is never calibrated or read directly: on Linux the steady
// clock already reads it through the vDSO wherever the kernel trusts it, without a system call,
// and falls back to a safe source where it does not. Calibrating it ourselves would cost seconds
// at start-up (each run waits for a wall-clock second) at raised scheduling priority, for nothing
// the steady clock does not give. So the source is chosen in the order counter, tick count, and
// getElapsedMilliseconds() equals getMilliseconds() in both, as it does for those sources.

#include "core/time/master_clock_implementation.h"
#include "platform/clock/steady_clock.h"

namespace VykTime {

class LinuxMasterClockImplementation : public MasterClockImplementation {
public:
    enum class Source { PerformanceCounter, TickCount };

    // Reads the machine's steady clock.
    LinuxMasterClockImplementation();
    // Reads the given source, which must outlive this object (tests pass a fake clock).
    explicit LinuxMasterClockImplementation(const VykPlatform::TimeSource& source);

    std::int64_t getElapsedMilliseconds() const override;
    std::int64_t getMilliseconds() const override;
    std::int64_t getMicroseconds() const override;

    Source getSource() const { return _useCounter ? Source::PerformanceCounter : Source::TickCount; }

private:
    // Counter counts since construction scaled to the unit, truncated toward zero.
    std::int64_t counterTime(std::int64_t unitsPerSecond) const;

    const VykPlatform::TimeSource& _source;
    bool _useCounter = false;
    std::int64_t _counterFrequency = 0;  // counts/s
    std::int64_t _counterStart = 0;      // counts at construction
    std::uint32_t _tickStart = 0;        // ms at construction
};

} // namespace VykTime
