#pragma once
// Game time: one tree of timers under the master clock.
//
// Start from MasterClock (the root, advanced by the main loop with the real elapsed time),
// TimerFactory (plain timers and clocks under any parent, deferred deletion) and
// TimeoutTimerFactory (timers that call a member function of their owner). A timer adds the
// step it receives while it and all its ancestors run; a Clock first clamps the step to its
// own maximum and hands the clamped step down. There is no time scale: a child gets exactly its
// parent's step, and stopping a timer pauses its whole subtree.
//
// Ownership: the creator owns a timer and gives it back through TimerFactory::destroyTimer or
// destroyClock; it is deleted after the master clock's next advance and stays in the tree (and
// keeps advancing if it runs) until then. Parents never own children. A parent deleted before
// its children leaves them detached: parentless, never running, safe to destroy later.
// Failures throw VykError::Error. Main thread only. Advancing allocates nothing.
//
// Tick by tick (master clock M running, clock C under M with maximum step 0.05 s, timer T
// under C); each row is one advance of M by dt:
//
//   row  action before the advance   dt     C step  C overrun  C elapsed  T elapsed
//   1    start C and T               0.02   0.02    no         0.02       0.02
//   2    -                           0.05   0.05    no         0.07       0.07
//   3    -                           0.08   0.05    yes        0.12       0.12
//   4    stop C                      0.02   0.05    yes        0.12       0.12
//   5    start C                     0.03   0.03    no         0.15       0.15
//   6    stop T                      0.02   0.02    no         0.17       0.15

#include <cstdint>
#include <vector>

namespace VykTime {

class TimerFactory;

class Timer {
public:
    // Fixed at construction; only the destroy operations look at it.
    enum Kind : std::int32_t {
        kPlainTimer = 0,
        kClock = 1,  // Clock and ForcedRateClock
        kMasterClock = 2,
        kTimeoutTimer = 3  // the owner-calling timers
    };

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Clears elapsed here and below; throws "Timer can only be reset when stopped" while running.
    virtual void reset();
    virtual void start();
    virtual void stop();

    // Adds dt (s) to elapsed and passes it to the children, when this timer runs.
    virtual void advance(float dt);

    // Runs when its own flag is set and its parent runs (recursively up to the root).
    bool isRunning() const;

    float getElapsed() const { return _elapsed; }  // s
    bool getRunningFlag() const { return _running; }
    Timer* getParent() const { return _parent; }
    const std::vector<Timer*>& getChildren() const { return _children; }
    Kind getKind() const { return _kind; }

protected:
    explicit Timer(Kind kind) : _kind(kind) {}
    virtual ~Timer();

    // The running test has passed: add dt and advance the children that were attached when the
    // pass began.
    void advanceRunning(float dt);
    void setRunningFlag(bool running) { _running = running; }

private:
    friend class TimerFactory;

    Kind _kind;
    float _elapsed = 0.0f;  // s
    bool _running = false;
    Timer* _parent = nullptr;        // null for the master clock and detached timers
    std::vector<Timer*> _children;   // not owned, in attach order
    bool _queued = false;            // in the deletion queue already
    bool _detached = false;          // its parent was deleted first
};

} // namespace VykTime
