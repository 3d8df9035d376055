#pragma once
// The machine's monotonic clock as the high-resolution counter: one count per nanosecond.
//
// Header-only and stateless: it is polled on every idle pass of the main loop, so the reads
// inline to a vDSO call, and the application core can own one without linking this folder.

#include "platform/clock/time_source.h"

#include <chrono>

namespace VykPlatform {

class SteadyClock final : public TimeSource {
public:
    static constexpr std::int64_t kCountsPerSecond = 1'000'000'000;  // nanoseconds

    bool queryPerformanceFrequency(std::int64_t& countsPerSecond) const override {
        countsPerSecond = kCountsPerSecond;
        return true;
    }

    std::int64_t queryPerformanceCounter() const override {
        using namespace std::chrono;
        return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    }

    std::uint32_t getTickCount() const override {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
        return static_cast<std::uint32_t>(ms.count());  // wraps like the system's count
    }
};

} // namespace VykPlatform
