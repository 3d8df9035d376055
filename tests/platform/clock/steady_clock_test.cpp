/*
 * Checks that the real clock counts forward in nanoseconds, and that the fake clock derives its
 * counter and its wrapping millisecond ticks from one simulated time.
 */
#include "platform/clock/fake_clock.h"
#include "platform/clock/steady_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using VykPlatform::FakeClock;
using VykPlatform::SteadyClock;

TEST(SteadyClock, CountsNanosecondsForward) {
    SteadyClock clock;
    std::int64_t frequency = 0;
    ASSERT_TRUE(clock.queryPerformanceFrequency(frequency));
    EXPECT_EQ(frequency, 1'000'000'000);
    const std::int64_t before = clock.queryPerformanceCounter();
    const std::uint32_t ticksBefore = clock.getTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(clock.queryPerformanceCounter() - before, 5'000'000);
    // Whole ticks can show one less than the 5 ms slept, hence 4; the unsigned cast keeps the
    // difference right if the count wraps meanwhile.
    EXPECT_GE(static_cast<std::uint32_t>(clock.getTickCount() - ticksBefore), 4u);
}

TEST(FakeClock, CounterAndTickCountFollowOneTime) {
    FakeClock clock;
    clock.setCounterFrequency(10'000'000);  // 100 ns counts
    clock.setTickOrigin(0xFFFFFFFFu);
    // At 10 counts per microsecond this makes 25,000,010 counts. Its 2500 whole milliseconds carry
    // the tick count from 0xFFFFFFFF to 2499.
    clock.advanceMicroseconds(2'500'001);
    EXPECT_EQ(clock.queryPerformanceCounter(), 25'000'010);
    EXPECT_EQ(clock.getTickCount(), 2499u);  // wrapped past 0
    clock.setCounterAvailable(false);
    std::int64_t frequency = 0;
    EXPECT_FALSE(clock.queryPerformanceFrequency(frequency));
}
