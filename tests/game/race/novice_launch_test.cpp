// The launch of a novice's taken-over car, tick by tick: held until its lane's green, then gone
// on the player's throttle in every class. A pro stock car's clutch takes up drive only as its
// line lock is let go with the engine pulling, so the lock is let go only with the throttle down
// and the engine run up on it, and a release the clutch did not take up goes back on the lock.
// (Let go on the green after a tap, the lock left the clutch out: the car crawled at 1-3 mph with
// the throttle held, 60 ft in 12.5 s, and its lane was disqualified.)
#include "game/race/novice_launch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using VykVORNX::NoviceLaunch::Controls;
using VykVORNX::NoviceLaunch::Inputs;
using VykVORNX::NoviceLaunch::step;

constexpr float kLimiter = 6250.0f;  // rpm, a pro stock's staging limiter

Inputs proStock(bool green, bool throttle) {
    Inputs in;
    in.green = green;
    in.throttle = throttle;
    in.revLimitRpm = kLimiter;
    in.engineRpm = 1800.0f;
    in.clutchEngagement = 0.015f;  // out, as the automatic clutch stands staged
    return in;
}

TEST(NoviceLaunch, EachTickHoldsOrLetsGoAsTheCarAndThePlayerStand) {
    struct Case {
        const char* what;
        Inputs in;
        bool launched;
        float brake;
        bool lineLock;
        bool fullThrottle;
    };
    auto with = [](Inputs in, auto change) {
        change(in);
        return in;
    };
    auto runUp = [](Inputs in) {
        in.lockEngaged = true;
        in.engineRpm = 6200.0f;
        return in;
    };
    const Case cases[] = {
        // A pro stock car stands on its lock at full throttle, as the computer stages it, until
        // the green, whatever the player does.
        {"pro stock before the green", proStock(false, false), false, 1.0f, true, true},
        {"pro stock before the green, run up", runUp(proStock(false, true)), false, 1.0f, true, true},
        // After the green: the tap's throttle is long let go, and the car stands on its lock.
        {"green, throttle up", runUp(proStock(true, false)), false, 1.0f, true, false},
        // Up again: the engine runs up on the lock first, then both the lock and brake let go.
        {"green, throttle down, engine at idle", with(proStock(true, true), [](auto& i) { i.lockEngaged = true; }), false,
         1.0f, true, false},
        {"green, throttle down, just short of the limiter",
         with(runUp(proStock(true, true)), [](auto& i) { i.engineRpm = 0.94f * kLimiter; }), false, 1.0f, true, false},
        {"green, throttle down, run up", runUp(proStock(true, true)), false, 0.0f, false, false},
        // The lock not yet on (the release the clutch did not take up): back on it.
        {"green, throttle down, lock off, clutch out", with(proStock(true, true), [](auto& i) { i.engineRpm = 6200.0f; }),
         false, 1.0f, true, false},
        // The clutch took up drive: the car is the player's.
        {"green, clutch in", with(proStock(true, true), [](auto& i) { i.clutchEngagement = 1.0f; }), true, 0.0f, false, false},
        {"green, clutch in, off the throttle", with(proStock(true, false), [](auto& i) { i.clutchEngagement = 1.0f; }), true,
         0.0f, false, false},
        // A player who holds the lock himself keeps it and launches by letting go of it.
        {"green, the player's lock", with(runUp(proStock(true, true)), [](auto& i) { i.lineLockHeld = true; }), false, 0.0f,
         true, false},
        // A top-fuel car stands on its brake until the green finds the throttle down.
        {"nitro before the green", with(proStock(false, true), [](auto& i) { i.nitroCar = true; }), false, 1.0f, false, false},
        {"nitro on the green, throttle up", with(proStock(true, false), [](auto& i) { i.nitroCar = true; }), false, 1.0f, false,
         false},
        {"nitro on the green, throttle down", with(proStock(true, true), [](auto& i) { i.nitroCar = true; }), true, 0.0f, false,
         true},
    };
    for (const Case& c : cases) {
        const Controls out = step(c.in);
        EXPECT_EQ(out.launched, c.launched) << c.what;
        EXPECT_EQ(out.brake, c.brake) << c.what;
        EXPECT_EQ(out.lineLock, c.lineLock) << c.what;
        EXPECT_EQ(out.fullThrottle, c.fullThrottle) << c.what;
    }
}

// A tap, then Up held after the green, as the README tells a novice: ticks of a pro stock car
// whose engine revs on the throttle and whose clutch takes up drive when the lock is let go with
// the engine on its limiter, and misses the first release. The car leaves on the throttle.
TEST(NoviceLaunch, ATapThenUpLaunchesAProStockCarAfterItsGreen) {
    Inputs car = proStock(true, false);
    bool lock = true;
    bool launched = false;
    bool missedOnce = false;
    int tick = 0;
    for (; tick < 60 && !launched; ++tick) {
        car.throttle = tick >= 10;  // Up pressed again ten ticks after the green
        car.engineRpm = car.throttle ? std::min(car.engineRpm + 1500.0f, 6200.0f) : 1800.0f;
        const bool wasLocked = car.lockEngaged;
        car.lockEngaged = lock;
        // The clutch: the lock let go this step with the engine pulling takes up drive, once the
        // first try has missed (the limiter's cut fell on that step).
        if (wasLocked && !lock && car.engineRpm >= 6000.0f) {
            if (missedOnce)
                car.clutchEngagement = 1.0f;
            missedOnce = true;
        }
        const Controls out = step(car);
        EXPECT_TRUE(out.lineLock || car.throttle) << "tick " << tick << ": let go only on the throttle";
        lock = out.lineLock;
        launched = out.launched;
    }
    EXPECT_TRUE(launched) << "the car never left";
    EXPECT_GT(tick, 10) << "it left before the throttle";
}

} // namespace
