#pragma once
// Timers that call a member function of their owner when their period has elapsed.
//
// The owner's method gets (this timer's elapsed time in s, the value given at creation or by
// setTimeout). A OneShotTimer calls once, at the first advance that brings its accumulated time
// to the timeout, and again only after reset. A PeriodicTimer calls at most once per advance and
// then restarts its accumulation at 0, dropping whatever exceeded the period. A timeout of 0
// fires on the next advance. Owners stop a timer before they destroy it: a destroyed timer that
// still runs is advanced, and may still call, until the deletion pass.
//
// Tick by tick (timeout 0.05 s, the parent advanced by 0.02 s each row; "-" = no change):
//
//   row  action before the advance   one-shot: accumulated  calls   periodic: accumulated  calls
//   1    start                       0.02                   0       0.02                   0
//   2    -                           0.04                   0       0.04                   0
//   3    -                           0.06                   1       0 (0.06 reached)       1
//   4    -                           0.08                   1       0.02                   1
//   5    stop, reset, start          0.02                   1       0.02                   1
//   6    -                           0.04                   1       0.04                   1
//   7    -                           0.06                   2       0 (0.06 reached)       2

#include "core/error.h"
#include "core/time/timer.h"

#include <cstdint>

namespace VykTime {

class TimeoutTimerFactory;

template <class Owner>
class TimeoutTimer : public Timer {
public:
    using Method = void (Owner::*)(float elapsed, std::uint32_t value);

    // accumulated = 0 first, even when the reset then throws.
    void reset() override {
        _accumulated = 0.0f;
        Timer::reset();
    }

    // Only while stopped; period in s, 0 or more. Clears the accumulated time.
    virtual void setTimeout(float period, std::uint32_t value = 0) {
        // Every owner-calling timer reports as "PeriodicTimer".
        if (isRunning())
            throw VykError::Error("Timer must be stopped to set timeout", "PeriodicTimer", "setTimeout");
        if (!(period >= 0.0f))
            throw VykError::Error("Timer timeout period must be greater than or equal to zero",
                                  "PeriodicTimer", "setTimeout");
        _value = value;
        _timeout = period;
        _accumulated = 0.0f;
    }

    float getTimeout() const { return _timeout; }          // s
    float getAccumulated() const { return _accumulated; }  // s since the last call or reset
    std::uint32_t getValue() const { return _value; }

protected:
    TimeoutTimer(Method method, Owner* owner, std::uint32_t value)
        : Timer(kTimeoutTimer), _method(method), _owner(owner), _value(value) {}
    ~TimeoutTimer() override = default;

    // The timer runs (tested by the caller): advance the subtree, then count dt towards the timeout.
    void accumulate(float dt) {
        advanceRunning(dt);
        _accumulated += dt;
    }
    bool timeoutReached() const { return _accumulated >= _timeout; }
    void clearAccumulated() { _accumulated = 0.0f; }
    void callOwner() { (_owner->*_method)(getElapsed(), _value); }

private:
    Method _method;
    Owner* _owner;  // not owned
    std::uint32_t _value;
    float _timeout = 0.0f;      // s
    float _accumulated = 0.0f;  // s
};

template <class Owner>
class OneShotTimer : public TimeoutTimer<Owner> {
public:
    void reset() override {
        _fired = false;
        TimeoutTimer<Owner>::reset();
    }

    void advance(float dt) override {
        if (!this->isRunning())
            return;
        this->accumulate(dt);
        if (!_fired && this->timeoutReached()) {
            _fired = true;
            this->callOwner();
        }
    }

    bool hasFired() const { return _fired; }

protected:
    ~OneShotTimer() override = default;

private:
    friend class TimeoutTimerFactory;
    OneShotTimer(typename TimeoutTimer<Owner>::Method method, Owner* owner, std::uint32_t value)
        : TimeoutTimer<Owner>(method, owner, value) {}

    bool _fired = false;
};

template <class Owner>
class PeriodicTimer : public TimeoutTimer<Owner> {
public:
    void advance(float dt) override {
        if (!this->isRunning())
            return;
        this->accumulate(dt);
        if (this->timeoutReached()) {
            this->clearAccumulated();
            this->callOwner();
        }
    }

protected:
    ~PeriodicTimer() override = default;

private:
    friend class TimeoutTimerFactory;
    PeriodicTimer(typename TimeoutTimer<Owner>::Method method, Owner* owner, std::uint32_t value)
        : TimeoutTimer<Owner>(method, owner, value) {}
};

} // namespace VykTime
