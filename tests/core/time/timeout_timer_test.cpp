/*
 * Checks when one-shot and periodic timers call their owner, what they pass, and which set-ups
 * they refuse. Time goes from the master clock down to its child timers: most tests call advance()
 * with a chosen step, while the deletion test goes through tick(), which also deletes queued
 * timers. A timer calls a method on a plain owner pointer, so the owner must live through the last
 * advance that reaches the timer. The owners here are locals, gone before TearDown(), which
 * deletes the timers without advancing them.
 */
#include "core/error.h"
#include "support/error_text.h"
#include "core/time/timeout_timer_factory.h"
#include "timer_tree_fixture.h"

#include <string>
#include <vector>

using VykTime::OneShotTimer;
using VykTime::PeriodicTimer;
using VykTime::TimeoutTimerFactory;
using VykTime::Timer;
using VykTime::TimerFactory;

namespace {

// Records each call instead of counting, so a test can check the number of calls as well as the
// elapsed time and value that came with them.
struct Owner {
    struct Call { float elapsed; std::uint32_t value; };
    std::vector<Call> calls;
    void onTimeout(float elapsed, std::uint32_t value) { calls.push_back({elapsed, value}); }
};


} // namespace

class TimeoutTimerTest : public TimerTreeTest {
protected:
    void SetUp() override {
        // The base creates the master clock, so it has to run before start(). With the master
        // stopped no timer below it would run.
        TimerTreeTest::SetUp();
        master->start();
    }
};

// The rows of the table atop timeout_timer.h, one-shot and periodic side by side.
TEST_F(TimeoutTimerTest, TimersFireAsTheTickTableSays) {
    Owner oneShotOwner, periodicOwner;
    auto* oneShot = TimeoutTimerFactory::createOneShotTimer(&Owner::onTimeout, master.get(), &oneShotOwner);
    auto* periodic = TimeoutTimerFactory::createPeriodicTimer(&Owner::onTimeout, master.get(), &periodicOwner);
    // Both periods are 0.05 s and each row advances 0.02 s, so the third advance reaches 0.06 s
    // and fires. The one-shot timer keeps counting from there to 0.08 without a second call; the
    // periodic one goes back to zero, not to the 0.01 s left over.
    oneShot->setTimeout(0.05f);
    periodic->setTimeout(0.05f);

    struct Row { const char* action; float oneShotAccumulated; std::size_t oneShotCalls;
                 float periodicAccumulated; std::size_t periodicCalls; };
    const Row rows[] = {
        {"start",              0.02f, 0, 0.02f, 0},
        {"",                   0.04f, 0, 0.04f, 0},
        {"",                   0.06f, 1, 0.00f, 1},
        {"",                   0.08f, 1, 0.02f, 1},
        {"stop, reset, start", 0.02f, 1, 0.02f, 1},
        {"",                   0.04f, 1, 0.04f, 1},
        {"",                   0.06f, 2, 0.00f, 2},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << ++number);
        const std::string action = row.action;
        // The casts give both pointers one type, which the braced list needs for its element type
        // to be deduced.
        for (Timer* t : {static_cast<Timer*>(oneShot), static_cast<Timer*>(periodic)}) {
            if (action == "start") t->start();
            // The stop must come first, since reset() throws on a running timer. The reset is what
            // lets the one-shot timer fire again, three advances later.
            if (action == "stop, reset, start") { t->stop(); t->reset(); t->start(); }
        }
        master->advance(0.02f);
        EXPECT_NEAR(oneShot->getAccumulated(), row.oneShotAccumulated, 1e-6f);
        EXPECT_EQ(oneShotOwner.calls.size(), row.oneShotCalls);
        EXPECT_NEAR(periodic->getAccumulated(), row.periodicAccumulated, 1e-6f);
        EXPECT_EQ(periodicOwner.calls.size(), row.periodicCalls);
    }
    // The owner hears the timer's elapsed time after the advance, and the value.
    EXPECT_NEAR(oneShotOwner.calls[0].elapsed, 0.06f, 1e-6f);
    // Without the reset the second call would bring 0.14 s: the 0.08 s reached before it and three
    // more steps of 0.02 s.
    EXPECT_NEAR(oneShotOwner.calls[1].elapsed, 0.06f, 1e-6f);  // reset cleared elapsed too
    EXPECT_EQ(oneShotOwner.calls[0].value, 0u);
}

// With a period of zero any advance is long enough: of three advances the one-shot timer uses the
// first, while the periodic timer calls on all three.
TEST_F(TimeoutTimerTest, ZeroTimeoutFiresOnTheNextAdvance) {
    Owner oneShotOwner, periodicOwner;
    auto* oneShot = TimeoutTimerFactory::createOneShotTimer(&Owner::onTimeout, master.get(), &oneShotOwner, 7u);
    auto* periodic = TimeoutTimerFactory::createPeriodicTimer(&Owner::onTimeout, master.get(), &periodicOwner);
    oneShot->setTimeout(0.0f, 7u);
    periodic->setTimeout(0.0f);
    oneShot->start();
    periodic->start();
    for (int i = 0; i < 3; ++i)
        master->advance(0.01f);
    ASSERT_EQ(oneShotOwner.calls.size(), 1u);  // then never again until reset
    EXPECT_EQ(oneShotOwner.calls[0].value, 7u);
    EXPECT_TRUE(oneShot->hasFired());
    EXPECT_EQ(periodicOwner.calls.size(), 3u);
}

TEST_F(TimeoutTimerTest, PeriodicTimerCallsOncePerAdvanceAndDropsTheExcess) {
    Owner owner;
    auto* periodic = TimeoutTimerFactory::createPeriodicTimer(&Owner::onTimeout, master.get(), &owner);
    periodic->setTimeout(1.0f, 3u);
    periodic->start();
    master->advance(2.5f);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].value, 3u);
    EXPECT_EQ(periodic->getAccumulated(), 0.0f);
    // Had the excess of the 2.5 s advance been kept, even 0.5 s of it would make 1.4 s here and
    // cause a second call. From zero, 0.9 s stays below the period.
    master->advance(0.9f);
    EXPECT_EQ(owner.calls.size(), 1u);
}

TEST_F(TimeoutTimerTest, SetTimeoutRefusesARunningTimerAndNegativePeriods) {
    Owner owner;
    auto* oneShot = TimeoutTimerFactory::createOneShotTimer(&Owner::onTimeout, master.get(), &owner);
    // The first case has a valid period, so the running timer is the sole reason for its refusal;
    // the others run on a stopped timer. NaN compares false with every number, so a plain test for
    // "less than zero" would let it through.
    struct Case { float period; bool running; const char* text; };
    const Case cases[] = {
        {1.0f, true, "PeriodicTimer::setTimeout: Timer must be stopped to set timeout"},
        {-0.1f, false, "PeriodicTimer::setTimeout: Timer timeout period must be greater than or equal to zero"},
        {std::nanf(""), false, "PeriodicTimer::setTimeout: Timer timeout period must be greater than or equal to zero"},
    };
    // Gives the timer known settings while it is stopped. The cases pass other ones, so a setting
    // stored before the checks would show.
    oneShot->setTimeout(0.5f, 9u);
    for (const Case& c : cases) {
        c.running ? oneShot->start() : oneShot->stop();
        try {
            oneShot->setTimeout(c.period, 1u);
            ADD_FAILURE() << "no error for " << c.period;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), c.text);
        }
        EXPECT_EQ(oneShot->getTimeout(), 0.5f);  // unchanged by the failing call
        EXPECT_EQ(oneShot->getValue(), 9u);
    }
}

TEST_F(TimeoutTimerTest, FactoryChecksMethodThenParentThenOwner) {
    Owner owner;
    using Method = VykTime::TimeoutTimer<Owner>::Method;
    // Each row supplies one argument more than the row before. The first lacks all three and must
    // still report the method, which fixes the order of the checks and not just their presence.
    struct Case { Method method; bool parent; Owner* owner; const char* oneShot; const char* periodic; };
    const Case cases[] = {
        {nullptr, false, nullptr,
         "TimeoutTimerFactory::createOneShotTimer: One shot timer requires a method on the client class to be called at timeout",
         "TimeoutTimerFactory::createPeriodicTimer: Periodic timer requires a method on the client class to be called at timeout"},
        {&Owner::onTimeout, false, nullptr,
         "TimeoutTimerFactory::createOneShotTimer: One shot timer requires a parent clock or timer",
         "TimeoutTimerFactory::createPeriodicTimer: Periodic timer requires a parent clock or timer"},
        {&Owner::onTimeout, true, nullptr,
         "TimeoutTimerFactory::createOneShotTimer: One shot timer requires a client pointer",
         "TimeoutTimerFactory::createPeriodicTimer: Periodic timer requires a client pointer"},
    };
    for (const Case& c : cases) {
        Timer* parent = c.parent ? master.get() : nullptr;
        try {
            TimeoutTimerFactory::createOneShotTimer(c.method, parent, c.owner);
            ADD_FAILURE() << "no error";
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), c.oneShot);
        }
        try {
            TimeoutTimerFactory::createPeriodicTimer(c.method, parent, c.owner);
            ADD_FAILURE() << "no error";
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), c.periodic);
        }
    }
    // Six refused calls, two of them with a valid parent, must leave no half-made timer attached
    // to it.
    EXPECT_TRUE(master->getChildren().empty());
}

// Queuing a timer does not silence it: the tick that deletes it advances it first, and with no
// timeout set that one advance makes the call. An owner therefore has to outlive the deletion
// pass, not just the destroyTimer() call.
TEST_F(TimeoutTimerTest, TimerDestroyedWhileRunningStillCallsUntilTheDeletionPass) {
    Owner owner;
    auto* periodic = TimeoutTimerFactory::createPeriodicTimer(&Owner::onTimeout, master.get(), &owner);
    periodic->start();
    TimerFactory::destroyTimer(periodic);
    fakeClock.advanceMilliseconds(20);
    EXPECT_TRUE(master->tick());  // advances, then deletes
    EXPECT_EQ(owner.calls.size(), 1u);
    EXPECT_TRUE(master->getChildren().empty());
}

namespace {

// Creates a sibling under the same parent from inside its call-back.
struct Spawner {
    Timer* parent = nullptr;
    Timer* spawned = nullptr;
    void onTimeout(float, std::uint32_t) {
        // Spawns once, however often it is called, so the test can follow a single new timer.
        if (spawned == nullptr) {
            spawned = TimerFactory::createTimer(parent);
            spawned->start();
        }
    }
};

} // namespace

// The call-back adds a child to the master while the master is advancing its children. The new
// timer is already started, yet the first advance must pass it by; the second brings it 0.1 s, not
// 0.2 s.
TEST_F(TimeoutTimerTest, TimerCreatedDuringAnAdvanceWaitsForTheNextOne) {
    Spawner spawner;
    spawner.parent = master.get();
    auto* oneShot = TimeoutTimerFactory::createOneShotTimer(&Spawner::onTimeout, master.get(), &spawner);
    oneShot->start();
    master->advance(0.1f);
    ASSERT_NE(spawner.spawned, nullptr);
    EXPECT_EQ(spawner.spawned->getElapsed(), 0.0f);
    master->advance(0.1f);
    EXPECT_FLOAT_EQ(spawner.spawned->getElapsed(), 0.1f);
}
