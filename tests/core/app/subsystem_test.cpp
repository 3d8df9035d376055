#include "core/subsystem.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "platform/clock/fake_clock.h"

#include <gtest/gtest.h>

namespace {

// A subsystem whose update takes the time the test names, on the fake clock.
class TimedWork : public VykApplication::Subsystem {
public:
    explicit TimedWork(VykPlatform::FakeClock& clock) : _clock(clock) {}
    void update(bool repaintOnly) override {
        ++calls;
        lastRepaintOnly = repaintOnly;
        _clock.advanceMicroseconds(workMicroseconds);
    }
    int calls = 0;
    bool lastRepaintOnly = false;
    long workMicroseconds = 0;

private:
    VykPlatform::FakeClock& _clock;
};

class SubsystemTiming : public ::testing::Test {
protected:
    SubsystemTiming() : implementation(time), clock(implementation) {}

    // One master-clock tick of `milliseconds`.
    void tick(long milliseconds) {
        time.advanceMilliseconds(milliseconds);
        ASSERT_TRUE(clock.tick());
    }

    VykPlatform::FakeClock time;
    VykTime::LinuxMasterClockImplementation implementation;
    VykTime::MasterClock clock;
    TimedWork work{time};
};

} // namespace

TEST_F(SubsystemTiming, UpdateTimeIsWholeMilliseconds) {
    clock.start();
    struct Case { long micro; float seconds; };
    for (const Case& c : {Case{5000, 0.005f}, Case{900, 0.0f}, Case{2000, 0.002f}}) {
        work.workMicroseconds = c.micro;
        work.timedUpdate(true);
        EXPECT_FLOAT_EQ(work.getUpdateTime(), c.seconds) << c.micro;
        time.advanceMicroseconds((1000 - c.micro % 1000) % 1000);  // back to a whole millisecond
    }
    EXPECT_TRUE(work.lastRepaintOnly);
}

TEST_F(SubsystemTiming, DisabledSubsystemIsNotUpdatedAndReportsZero) {
    clock.start();
    work.workMicroseconds = 5000;
    work.timedUpdate(false);
    EXPECT_GT(work.getUpdateTime(), 0.0f);
    work.setEnabled(false);
    work.timedUpdate(false);
    EXPECT_EQ(work.calls, 1);
    EXPECT_EQ(work.getUpdateTime(), 0.0f);
}

TEST_F(SubsystemTiming, FilteredUpdateTimeSampleAndStepNotSwapped) {
    // Long ticks make the 0.05 Hz filter settle in a few samples: it must settle on the update
    // time (5 ms), not on the clock's step (about 10 s).
    clock.start();
    work.workMicroseconds = 5000;
    for (int i = 0; i < 6; ++i) {
        tick(10000);
        work.timedUpdate(false);
    }
    EXPECT_NEAR(work.getFilteredTime(), 0.005f, 0.0005f);
}

TEST_F(SubsystemTiming, FilteredTimeHoldsWhileTheClockIsStopped) {
    clock.start();
    work.workMicroseconds = 5000;
    tick(10000);
    work.timedUpdate(false);
    const float filtered = work.getFilteredTime();
    EXPECT_GT(filtered, 0.0f);
    clock.stop();
    work.workMicroseconds = 9000;
    work.timedUpdate(false);
    EXPECT_FLOAT_EQ(work.getUpdateTime(), 0.009f);
    EXPECT_EQ(work.getFilteredTime(), filtered);
}
