#pragma once
// Base of every subsystem (graphics, input, sound, UI, resources, dynamics, collision, ...).
//
// A subsystem is a singleton made and destroyed by the subsystem factory. The game application
// calls timedUpdate once per tick; it times update() against the master clock and keeps a
// low-pass filtered estimate of the time a tick takes.

#include "core/math/multirate_low_pass_filter.h"

namespace VykApplication {

class Subsystem {
public:
    Subsystem() = default;
    virtual ~Subsystem() = default;

    virtual float getUpdateTime() const { return _updateTime; }
    virtual float getFilteredTime() const { return _filteredTime; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isEnabled() const { return _enabled; }

    // One tick's work; repaintOnly is true when the window is repainted between ticks.
    virtual void update(bool repaintOnly) = 0;

    // Calls update() unless disabled, and records how long it took.
    void timedUpdate(bool repaintOnly);

private:
    bool _enabled = true;
    float _updateTime = 0.0f;    // s, the last update's duration in whole milliseconds
    float _filteredTime = 0.0f;  // s, low-pass estimate of the tick step
    VykMath::MultirateLowPassFilter<float> _filter{0.05f, 0.0f};  // cutoff Hz, initial state
};

} // namespace VykApplication
