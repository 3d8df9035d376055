/*
 * Builds the time source, implementation and master clock in that order for each test, and takes
 * them down in reverse once the timers are gone. Derived fixtures must call this SetUp() before
 * they use the master.
 */
#pragma once
// A master clock on a fake time source, and clean-up of every timer a test leaves under it.

#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "platform/clock/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>

class TimerTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        implementation = std::make_unique<VykTime::LinuxMasterClockImplementation>(fakeClock);
        master = std::make_unique<VykTime::MasterClock>(*implementation);
    }

    void TearDown() override {
        destroyBelow(master.get());
        VykTime::TimerFactory::deleteQueuedTimers();
        master.reset();
        implementation.reset();
    }

    static void destroyBelow(VykTime::Timer* timer) {
        for (VykTime::Timer* child : timer->getChildren()) {
            // Children are queued before their parent. Destroying here only queues, so the list
            // being walked does not change.
            destroyBelow(child);
            if (child->getKind() == VykTime::Timer::kClock)
                VykTime::TimerFactory::destroyClock(static_cast<VykTime::Clock*>(child));
            else
                VykTime::TimerFactory::destroyTimer(child);
        }
    }

    VykPlatform::FakeClock fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> implementation;
    std::unique_ptr<VykTime::MasterClock> master;
};
