#pragma once
// The root of the timer tree and the game's only source of real time.
//
// The main loop calls tick() on every idle pass; once at least 1/60 s of real time has passed
// since the last tick, the whole tree advances by the real elapsed time (a minimum period, not a
// fixed step), the timers queued for deletion are deleted, and tick() answers true so that the
// loop runs one application update. One instance at a time; the application's platform shell
// creates and deletes it. Its real time comes from a MasterClockImplementation that the subsystem
// factory makes for it (or that a test hands it).
//
// Tick by tick (minimum period 1/60 s; real time in ms read by tick()):
//
//   row  action      real ms  tick()  dt passed down  last tick
//   1    -           0        false   -               0
//   2    start       100      false   -               100
//   3    -           116      false   -               100   (0.016 s < 1/60 s)
//   4    -           117      true    0.017           117
//   5    -           2117     true    2.0             2117  (a stall is one long step)
//   6    stop        2200     false   -               2117

#include "core/time/clock.h"

#include <cstdint>

namespace VykTime {

class MasterClockImplementation;

class MasterClock : public Clock {
public:
    // Has the subsystem factory make the implementation. Throws "Master clock singleton already
    // exist" while another master clock exists.
    MasterClock();
    // Runs on the given implementation, which the caller keeps and deletes after this clock.
    explicit MasterClock(MasterClockImplementation& implementation);
    ~MasterClock() override;

    // Throws "Master clock singleton does not exist" when there is none.
    static MasterClock* getSingletonPtr();

    // The main loop's tick test; true when the tree advanced.
    bool tick();

    void start() override;  // counts the first tick from now
    void reset() override;  // throws "Timer can only be reset when stopped" while running

    float getSystemTime() const;          // s since the implementation was made
    std::int64_t getMilliseconds() const;  // ms on the implementation's base
    std::int64_t getMicroseconds() const;  // us on the implementation's base
    double getSeconds() const;            // s on the implementation's base
    // Microseconds until tick() will advance the tree: the whole milliseconds of a minimum
    // period after the last tick (17 at 60 a second), less the time since; 0 once due.
    std::int64_t microsecondsToNextTick() const;

    float getMinimumTickPeriod() const { return _minimumTickPeriod; }  // s
    // 0 lets every tick() advance the tree (a fixed-step run that need not keep pace with real
    // time); the default is 1/60 s.
    void setMinimumTickPeriod(float seconds) { _minimumTickPeriod = seconds > 0.0f ? seconds : 0.0f; }

    // A step above 0 makes every tick advance the tree by exactly that step, however much real
    // time the loop took: a scripted run then goes through the same game time, tick by tick, on
    // a loaded machine as on an idle one. 0 (the default) passes the real elapsed time down.
    void setFixedStep(float seconds) { _fixedStep = seconds > 0.0f ? seconds : 0.0f; }
    float getFixedStep() const { return _fixedStep; }

private:
    void registerInstance();

    MasterClockImplementation* _implementation = nullptr;  // not owned
    bool _implementationFromFactory = false;
    std::int64_t _lastTick = 0;                  // ms, at the last tick or start
    float _minimumTickPeriod = 1.0f / 60.0f;     // s
    float _fixedStep = 0.0f;                     // s; 0: the real elapsed time
};

} // namespace VykTime
