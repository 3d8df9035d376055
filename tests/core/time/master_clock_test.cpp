/*
 * Moves a fake time source by hand and checks what the master clock and its Linux implementation
 * make of it. The implementation turns the source into milliseconds and microseconds counted from
 * its own construction, and the master clock turns the passing time into ticks, steps and elapsed
 * time. Both can be reached through singleton pointers, so the tests that need none, or an
 * implementation on another source, stand outside the fixture. The last test reads the default
 * source, so it checks order and not exact times.
 */
#include "core/error.h"
#include "support/error_text.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "platform/clock/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using VykTime::LinuxMasterClockImplementation;
using VykTime::MasterClock;
using VykTime::MasterClockImplementation;

namespace {


class MasterClockTest : public ::testing::Test {
protected:
    // Each member below is built from the one above it. Members are destroyed from the bottom up,
    // so this order keeps the time source alive as long as its users.
    VykPlatform::FakeClock fakeClock;
    LinuxMasterClockImplementation implementation{fakeClock};
    MasterClock master{implementation};
};

} // namespace

// The rows of the table atop master_clock.h.
TEST_F(MasterClockTest, TicksAsTheTickTableSays) {
    // A row holds an absolute time, an action done before tick(), and what tick() must then give.
    // Started at 100 ms, the clock gives no tick at 116 ms, 16 ms later, but one at 117 ms, with a
    // step of 0.017 s.
    struct Row { const char* action; std::int64_t realMs; bool ticks; float dt; std::int64_t lastTick; };
    const Row rows[] = {
        {"",      0,    false, 0.0f,   0},
        {"start", 100,  false, 0.0f,   100},
        {"",      116,  false, 0.0f,   100},
        {"",      117,  true,  0.017f, 117},
        {"",      2117, true,  2.0f,   2117},
        {"stop",  2200, false, 0.0f,   2117},
    };
    std::int64_t now = 0;
    float elapsed = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.realMs << " ms");
        // The fake clock takes a distance, so the time of the row before is subtracted. From 117
        // to 2117 ms it moves 2000 ms, which arrives whole as one step of 2.0 s.
        fakeClock.advanceMilliseconds(row.realMs - now);
        now = row.realMs;
        const std::string action = row.action;
        if (action == "start") master.start();
        if (action == "stop") master.stop();
        EXPECT_EQ(master.tick(), row.ticks);
        if (row.ticks) {
            elapsed += row.dt;
            EXPECT_FLOAT_EQ(master.getStep(), row.dt);
        }
        // Checked on rows without a tick as well: a refused tick() must add nothing, so the 2.017
        // s of the two ticks still stand after the stop.
        EXPECT_NEAR(master.getElapsed(), elapsed, 1e-5f);
    }
}

// A fixed-step run without a minimum period (an unpaced script) advances by its step on every
// tick(), with no real time passing at all, and never waits for a tick.
TEST_F(MasterClockTest, WithoutAMinimumPeriodEveryTickAdvancesByTheFixedStep) {
    master.setFixedStep(0.017f);
    master.setMinimumTickPeriod(0.0f);
    master.start();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(master.microsecondsToNextTick(), 0);
        EXPECT_TRUE(master.tick()) << "tick " << i;
        EXPECT_NEAR(master.getElapsed(), 0.017f * float(i), 1e-5f);
    }
    master.stop();
    EXPECT_FALSE(master.tick()) << "a stopped clock still gives no ticks";
}

// destroyTimer() queues the timer, and the deletion comes with a tick() that returns true. After
// that the timer pointer must not be used.
TEST_F(MasterClockTest, TickDeletesTheQueuedTimers) {
    VykTime::Timer* timer = VykTime::TimerFactory::createTimer(&master);
    master.start();
    VykTime::TimerFactory::destroyTimer(timer);
    EXPECT_FALSE(master.tick());
    EXPECT_EQ(master.getChildren().size(), 1u);  // no tick, no deletion
    fakeClock.advanceMilliseconds(20);
    EXPECT_TRUE(master.tick());
    EXPECT_TRUE(master.getChildren().empty());
}

// The start at 50 ms keeps the tick base away from zero. A refused reset() leaves the clock
// running, so it has to be stopped before the second try.
TEST_F(MasterClockTest, ResetClearsTheTickBaseOnlyWhenStopped) {
    fakeClock.advanceMilliseconds(50);
    master.start();
    fakeClock.advanceMilliseconds(20);
    ASSERT_TRUE(master.tick());
    try {
        master.reset();
        FAIL() << "reset while running";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Timer::reset: Timer can only be reset when stopped");
    }
    master.stop();
    master.reset();
    EXPECT_EQ(master.getElapsed(), 0.0f);
    EXPECT_EQ(master.getStep(), 0.0f);
}

TEST_F(MasterClockTest, OneMasterClockAtATime) {
    EXPECT_EQ(MasterClock::getSingletonPtr(), &master);
    try {
        MasterClock second(implementation);
        FAIL() << "a second master clock";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "MasterClock::MasterClock: Master clock singleton already exist");
    }
    EXPECT_EQ(MasterClock::getSingletonPtr(), &master);  // the first stays registered
}

// No fixture here, so neither singleton exists. Run after the fixture's tests in one process, this
// also needs the destructors to have withdrawn their pointers.
TEST(MasterClockSingleton, MissingSingletonsThrow) {
    try {
        MasterClock::getSingletonPtr();
        FAIL() << "no master clock";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "MasterClock::getSingletonPtr: Master clock singleton does not exist");
    }
    try {
        MasterClockImplementation::getSingletonPtr();
        FAIL() << "no implementation";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "MasterClockImplementation::getSingletonPtr: "
                                "Master clock impelmentation singleton does not exist");
    }
}

// Seconds are made from whole milliseconds: 1,234,567 microseconds read as 1234 ms and 1.234 s,
// not 1.234567 s.
TEST_F(MasterClockTest, TimeQueriesReadTheImplementation) {
    fakeClock.advanceMicroseconds(1'234'567);
    EXPECT_EQ(master.getMilliseconds(), 1234);
    EXPECT_DOUBLE_EQ(master.getSeconds(), 1.234);
    EXPECT_FLOAT_EQ(master.getSystemTime(), 1.234f);
    EXPECT_EQ(implementation.getMicroseconds(), 1'234'567);
    EXPECT_EQ(MasterClockImplementation::getSingletonPtr(), &implementation);
}

// At three counts to a microsecond, 2,500,333 microseconds are 7,500,999 counts. They must divide
// back exactly, and the milliseconds round down from 2500.333 to 2500.
TEST(LinuxMasterClockImplementation, TakesTheCounterWhenThereIsOne) {
    VykPlatform::FakeClock fake;
    fake.advanceMilliseconds(5000);  // the base is the construction, not the source's origin
    fake.setCounterFrequency(3'000'000);
    LinuxMasterClockImplementation implementation(fake);
    EXPECT_EQ(implementation.getSource(), LinuxMasterClockImplementation::Source::PerformanceCounter);
    fake.advanceMicroseconds(2'500'333);
    EXPECT_EQ(implementation.getMilliseconds(), 2500);
    EXPECT_EQ(implementation.getMicroseconds(), 2'500'333);
    EXPECT_EQ(implementation.getElapsedMilliseconds(), implementation.getMilliseconds());
}

TEST(LinuxMasterClockImplementation, FallsBackToTheTickCountWhichWraps) {
    VykPlatform::FakeClock fake;
    fake.setCounterAvailable(false);
    fake.setTickOrigin(0xFFFFFF00u);  // 256 ms before the count wraps
    LinuxMasterClockImplementation implementation(fake);
    EXPECT_EQ(implementation.getSource(), LinuxMasterClockImplementation::Source::TickCount);
    // The count passes zero after 256 ms and stands at 744 after 1000 ms. Unsigned 32-bit
    // subtraction of the origin still gives 1000; the odd 900 microseconds are lost, as this
    // source counts in milliseconds.
    fake.advanceMicroseconds(1'000'900);  // across the wrap; whole milliseconds only
    EXPECT_EQ(implementation.getMilliseconds(), 1000);
    EXPECT_EQ(implementation.getMicroseconds(), 1'000'000);
    EXPECT_EQ(implementation.getElapsedMilliseconds(), 1000);
}

TEST(LinuxMasterClockImplementation, SteadyClockIsTheDefaultSourceAndMovesForward) {
    LinuxMasterClockImplementation implementation;
    EXPECT_EQ(implementation.getSource(), LinuxMasterClockImplementation::Source::PerformanceCounter);
    const std::int64_t first = implementation.getMicroseconds();
    EXPECT_GE(first, 0);
    // Two reads may fall in the same microsecond, so equal values must pass.
    EXPECT_GE(implementation.getMicroseconds(), first);
}
