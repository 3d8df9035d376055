#pragma once
// A timer that limits each step to its own maximum and can estimate its step rate.

#include "core/math/multirate_low_pass_filter.h"
#include "core/time/timer.h"

#include <limits>

namespace VykTime {

class Clock : public Timer {
public:
    void reset() override;  // step = 0 first, even when the reset then throws
    void start() override;  // step = 0
    // Clamps dt to maximumStep, records the rate when estimating, and advances by the clamped step.
    void advance(float dt) override;

    float getStep() const { return _step; }               // s, the last advance after clamping
    bool getOverrun() const { return _overrun; }          // the last advance was clamped
    float getRate() const { return _rate; }               // 1/s, 1/step of the last advance
    float getFilteredRate() const { return rateFilter.getValue(); }  // 1/s, smoothed

    // Set directly by owners.
    float maximumStep = std::numeric_limits<float>::max();  // s; a step equal to it is no overrun
    bool rateEstimate = false;  // the game switches it on for the master clock only
    VykMath::MultirateLowPassFilter<float> rateFilter{0.05f, 0.0f};  // cutoff Hz, state 1/s

protected:
    friend class TimerFactory;
    explicit Clock(Kind kind = kClock) : Timer(kind) {}
    ~Clock() override;

    void setStep(float step) { _step = step; }

private:
    float _step = 0.0f;  // s
    bool _overrun = false;
    float _rate = 0.0f;  // 1/s
};

// A clock the test harnesses run the game on with a maximum step of 0.066 s; no behaviour of its
// own, a type of its own so that it is made by its own createClock form.
class ForcedRateClock : public Clock {
protected:
    friend class TimerFactory;
    ForcedRateClock() = default;
    ~ForcedRateClock() override = default;
};

} // namespace VykTime
