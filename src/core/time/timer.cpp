#include "core/time/timer.h"

#include "core/error.h"

#include <algorithm>

namespace VykTime {

Timer::~Timer() {
    // A parent deleted before its children must not leave them pointing at freed memory.
    for (Timer* child : _children) {
        child->_parent = nullptr;
        child->_detached = true;
    }
    if (_parent != nullptr) {
        std::vector<Timer*>& siblings = _parent->_children;
        const auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end())
            siblings.erase(it);
    }
}

bool Timer::isRunning() const {
    for (const Timer* t = this;; t = t->_parent) {
        if (!t->_running)
            return false;
        if (t->_parent == nullptr)
            return !t->_detached;
    }
}

void Timer::reset() {
    if (isRunning())
        throw VykError::Error("Timer can only be reset when stopped", "Timer", "reset");
    _elapsed = 0.0f;
    for (Timer* child : _children)
        child->reset();
}

void Timer::start() {
    _running = true;
}

void Timer::stop() {
    _running = false;
}

void Timer::advance(float dt) {
    if (!isRunning())
        return;
    advanceRunning(dt);
}

void Timer::advanceRunning(float dt) {
    _elapsed += dt;
    // Timers created during the pass are appended and wait for the next one; removal only
    // happens in the deletion pass after the advance. So walking the first n entries by index
    // is the same as walking a copy, without copying every tick.
    const std::size_t count = _children.size();
    for (std::size_t i = 0; i < count && i < _children.size(); ++i)
        _children[i]->advance(dt);
}

} // namespace VykTime
