/*
 * Checks how time runs down a tree of clocks and timers, and how nodes are created, reset and
 * deleted. An advance on the master reaches a node if that node and everything above it runs, and
 * a clock may shorten the step it hands on. Destroying takes two stages: destroyTimer() or
 * destroyClock() queues the node, which goes on working, and deleteQueuedTimers() deletes it.
 * Pointers stay valid up to that pass, so the tests read a doomed node before it and the remaining
 * tree after it.
 */
#include "core/error.h"
#include "support/error_text.h"
#include "core/time/game_clock.h"
#include "timer_tree_fixture.h"

#include <cmath>
#include <string>

using VykTime::Clock;
using VykTime::ForcedRateClock;
using VykTime::Timer;
using VykTime::TimerFactory;


// The rows of the table atop timer.h.
TEST_F(TimerTreeTest, TreeAdvancesAsTheTickTableSays) {
    Clock* clock = TimerFactory::createClock(master.get());
    Timer* timer = TimerFactory::createTimer(clock);
    // Caps the step the clock takes and hands to its children. The third row offers 0.08 s: clock
    // and timer both go from 0.07 to 0.12 s, the other 0.03 s is dropped, and the overrun flag
    // reports it.
    clock->maximumStep = 0.05f;
    master->start();

    struct Row { const char* action; float dt; float step; bool overrun; float clockElapsed; float timerElapsed; };
    const Row rows[] = {
        {"start C and T", 0.02f, 0.02f, false, 0.02f, 0.02f},
        {"",              0.05f, 0.05f, false, 0.07f, 0.07f},
        {"",              0.08f, 0.05f, true,  0.12f, 0.12f},
        {"stop C",        0.02f, 0.05f, true,  0.12f, 0.12f},
        {"start C",       0.03f, 0.03f, false, 0.15f, 0.15f},
        {"stop T",        0.02f, 0.02f, false, 0.17f, 0.15f},
    };
    for (const Row& row : rows) {
        const std::string action = row.action;
        if (action == "start C and T") { clock->start(); timer->start(); }
        if (action == "stop C") clock->stop();
        if (action == "start C") clock->start();
        if (action == "stop T") timer->stop();
        master->advance(row.dt);
        SCOPED_TRACE(testing::Message() << "row with dt " << row.dt << " " << action);
        // A stopped clock keeps the step and overrun flag of its last advance, so the "stop C" row
        // still shows 0.05 and true. They change with the next advance it takes part in, where
        // 0.03 s is under the cap.
        EXPECT_FLOAT_EQ(clock->getStep(), row.step);
        EXPECT_EQ(clock->getOverrun(), row.overrun);
        EXPECT_NEAR(clock->getElapsed(), row.clockElapsed, 1e-6f);
        EXPECT_NEAR(timer->getElapsed(), row.timerElapsed, 1e-6f);
    }
}

// isRunning() asks the whole chain up to the master, while getRunningFlag() gives the timer's own
// flag. A timer can thus be started before its ancestors and begins to run when the last of them
// does.
TEST_F(TimerTreeTest, RunningNeedsEveryAncestorRunning) {
    Clock* clock = TimerFactory::createClock(master.get());
    Timer* timer = TimerFactory::createTimer(clock);
    timer->start();
    EXPECT_FALSE(timer->isRunning());
    clock->start();
    EXPECT_FALSE(timer->isRunning());  // master still stopped
    master->start();
    EXPECT_TRUE(timer->isRunning());
    EXPECT_TRUE(timer->getRunningFlag());
}

TEST_F(TimerTreeTest, RateEstimateFollowsTheStepAndIgnoresZeroSteps) {
    Clock* clock = TimerFactory::createClock(master.get());
    clock->rateEstimate = true;
    master->start();
    clock->start();

    master->advance(0.02f);
    EXPECT_FLOAT_EQ(clock->getRate(), 50.0f);
    // The weight that the old filtered value keeps over a step of 0.02 s, about 0.9937. The filter
    // starts from zero, so after one step it holds only the remaining share of the rate of 50,
    // about 0.313.
    const float a = std::exp(-2.0f * 3.14159265f * 0.05f * 0.02f);
    EXPECT_NEAR(clock->getFilteredRate(), 50.0f * (1.0f - a), 1e-3f);

    const float filtered = clock->getFilteredRate();
    // The rate is one over the step, so a zero step would make it infinite, and the filter would
    // carry that on. Both values must stay as they were.
    master->advance(0.0f);
    EXPECT_FLOAT_EQ(clock->getRate(), 50.0f);
    EXPECT_FLOAT_EQ(clock->getFilteredRate(), filtered);

    Clock* quiet = TimerFactory::createClock(master.get());  // estimate off by default
    quiet->start();
    master->advance(0.02f);
    EXPECT_EQ(quiet->getRate(), 0.0f);
    EXPECT_EQ(quiet->getFilteredRate(), 0.0f);
}

// A refused reset() is not without effect: the step is already cleared when it throws, while the
// elapsed time survives. Whether a reset is allowed depends on isRunning(), so stopping a parent
// is enough to make its child resettable.
TEST_F(TimerTreeTest, ResetOnlyWhenStoppedAndReachesChildren) {
    Clock* clock = TimerFactory::createClock(master.get());
    Timer* timer = TimerFactory::createTimer(clock);
    master->start();
    clock->start();
    timer->start();
    master->advance(0.5f);

    try {
        clock->reset();
        FAIL() << "reset of a running clock";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Timer::reset: Timer can only be reset when stopped");
    }
    EXPECT_EQ(clock->getStep(), 0.0f);  // cleared before the test
    EXPECT_FLOAT_EQ(clock->getElapsed(), 0.5f);

    // The timer's own flag is set, but its parent is stopped: it can be reset.
    clock->stop();
    timer->reset();
    EXPECT_EQ(timer->getElapsed(), 0.0f);
    master->advance(0.5f);
    clock->reset();
    EXPECT_EQ(clock->getElapsed(), 0.0f);
}

TEST_F(TimerTreeTest, FactoryRefusesMissingParentsAndWrongKinds) {
    // The calls are plain function pointers, which lambdas convert to if they capture nothing. The
    // master is therefore passed as an argument.
    struct Case { const char* name; void (*call)(Timer* master); const char* text; };
    const Case cases[] = {
        {"timer without parent", [](Timer*) { TimerFactory::createTimer(nullptr); },
         "TimerFactory::createTimer: Timer must have timer or clock parent"},
        {"clock without parent", [](Timer*) { TimerFactory::createClock(nullptr); },
         "TimerFactory::createClock: Clock must have parent clock"},
        {"forced-rate clock without parent", [](Timer*) { TimerFactory::createClock<ForcedRateClock>(nullptr); },
         "TimerFactory::createClock: Clock must have parent clock"},
        {"destroyTimer of a clock", [](Timer* m) { TimerFactory::destroyTimer(TimerFactory::createClock(m)); },
         "TimerFactory::destroyTimer: Destroy timer only works on pure timers"},
        {"destroyTimer of null", [](Timer*) { TimerFactory::destroyTimer(nullptr); },
         "TimerFactory::destroyTimer: Destroy timer only works on pure timers"},
        {"destroyClock of null", [](Timer*) { TimerFactory::destroyClock(nullptr); },
         "TimerFactory::destroyClock: Destroy clock only works on pure clocks"},
        {"destroyClock of the master clock", [](Timer* m) { TimerFactory::destroyClock(static_cast<Clock*>(m)); },
         "TimerFactory::destroyClock: Destroy clock only works on pure clocks"},
    };
    // The clock made for the refused destroyTimer() call stays under the master, and TearDown()
    // deletes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call(master.get());
            ADD_FAILURE() << "no error";
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), c.text);
        }
    }
}

// The factory can create a derived clock, but its kind is still kClock. That kind is what lets
// destroyClock() accept it, and what the fixture's clean-up goes by.
TEST_F(TimerTreeTest, ForcedRateClockIsAClockThatCanBeDestroyedAsOne) {
    ForcedRateClock* clock = TimerFactory::createClock<ForcedRateClock>(master.get());
    EXPECT_EQ(clock->getKind(), Timer::kClock);
    EXPECT_EQ(clock->getParent(), master.get());
    TimerFactory::destroyClock(clock);
    TimerFactory::deleteQueuedTimers();
    EXPECT_TRUE(master->getChildren().empty());
}

// The doomed timer stands between two others, so the final comparison also shows that its removal
// keeps their order. Its elapsed time has to be read before the deletion pass, which ends its
// life.
TEST_F(TimerTreeTest, QueuedTimerKeepsAdvancingUntilTheDeletionPass) {
    Timer* first = TimerFactory::createTimer(master.get());
    Timer* doomed = TimerFactory::createTimer(master.get());
    Timer* last = TimerFactory::createTimer(master.get());
    master->start();
    doomed->start();
    TimerFactory::destroyTimer(doomed);
    master->advance(0.1f);
    EXPECT_FLOAT_EQ(doomed->getElapsed(), 0.1f);
    TimerFactory::deleteQueuedTimers();
    EXPECT_EQ(master->getChildren(), (std::vector<Timer*>{first, last}));
}

TEST_F(TimerTreeTest, TimerQueuedTwiceIsDeletedOnce) {
    Timer* timer = TimerFactory::createTimer(master.get());
    TimerFactory::destroyTimer(timer);
    TimerFactory::destroyTimer(timer);
    TimerFactory::deleteQueuedTimers();  // ASan reports a second delete
    EXPECT_TRUE(master->getChildren().empty());
}

// A child is not deleted along with its parent; it lives on with a null parent. Its own running
// flag was set, but without a master above it isRunning() is false.
TEST_F(TimerTreeTest, ParentDeletedBeforeItsChildrenDetachesThem) {
    Clock* parent = TimerFactory::createClock(master.get());
    Timer* child = TimerFactory::createTimer(parent);
    master->start();
    parent->start();
    child->start();
    TimerFactory::destroyClock(parent);
    TimerFactory::deleteQueuedTimers();

    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning());  // no time reaches it any more
    child->reset();                    // no throw: it does not run
    // The detached child can no longer be reached from the master, so TearDown() would not find
    // it. The test has to destroy it itself.
    TimerFactory::destroyTimer(child);
    TimerFactory::deleteQueuedTimers();
    EXPECT_TRUE(master->getChildren().empty());
}

// With the parent first, the child must be detached before its own turn; with the child first, it
// must leave the parent's list. Either way the pass may not touch a node it has already deleted.
TEST_F(TimerTreeTest, ParentAndChildQueuedInEitherOrder) {
    for (bool parentFirst : {true, false}) {
        SCOPED_TRACE(parentFirst ? "parent first" : "child first");
        Clock* parent = TimerFactory::createClock(master.get());
        Timer* child = TimerFactory::createTimer(parent);
        if (parentFirst) {
            TimerFactory::destroyClock(parent);
            TimerFactory::destroyTimer(child);
        } else {
            TimerFactory::destroyTimer(child);
            TimerFactory::destroyClock(parent);
        }
        TimerFactory::deleteQueuedTimers();
        EXPECT_TRUE(master->getChildren().empty());
    }
}

// The game clock is kept outside the tree as a pointer to one of its nodes. Deleting that node
// must clear it, or get() would hand out a dangling pointer, to later tests too.
TEST_F(TimerTreeTest, DeletedGameClockIsNoLongerTheGameClock) {
    Clock* clock = TimerFactory::createClock(master.get());
    VykTime::GameClock::set(clock);
    EXPECT_EQ(VykTime::GameClock::get(), clock);
    TimerFactory::destroyClock(clock);
    TimerFactory::deleteQueuedTimers();
    EXPECT_EQ(VykTime::GameClock::get(), nullptr);
}
