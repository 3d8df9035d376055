#include "core/time/timer_factory.h"

#include "core/error.h"

#include <cassert>
#include <vector>

namespace VykTime {

namespace {

// Timers waiting for the pass after the master clock's next advance, first in first out.
std::vector<Timer*>& deletionQueue() {
    static std::vector<Timer*> queue;
    return queue;
}

void enqueue(Timer* timer, bool& queued) {
    if (queued)
        return;
    queued = true;
    deletionQueue().push_back(timer);
}

} // namespace

Timer* TimerFactory::createTimer(Timer* parent) {
    if (parent == nullptr)
        throw VykError::Error("Timer must have timer or clock parent", "TimerFactory", "createTimer");
    Timer* timer = new Timer(Timer::kPlainTimer);
    attachTimer(timer, parent);
    return timer;
}

void TimerFactory::throwNoClockParent() {
    throw VykError::Error("Clock must have parent clock", "TimerFactory", "createClock");
}

void TimerFactory::destroyTimer(Timer* timer) {
    if (timer == nullptr || (timer->_kind != Timer::kPlainTimer && timer->_kind != Timer::kTimeoutTimer))
        throw VykError::Error("Destroy timer only works on pure timers", "TimerFactory", "destroyTimer");
    enqueue(timer, timer->_queued);
}

void TimerFactory::destroyClock(Clock* clock) {
    if (clock == nullptr || clock->_kind != Timer::kClock)
        throw VykError::Error("Destroy clock only works on pure clocks", "TimerFactory", "destroyClock");
    enqueue(clock, clock->_queued);
}

void TimerFactory::attachTimer(Timer* timer, Timer* parent) {
    assert(timer != nullptr && parent != nullptr && "attachTimer needs a timer and a parent");
    timer->_parent = parent;
    timer->_detached = false;
    parent->_children.push_back(timer);
}

void TimerFactory::deleteQueuedTimers() {
    std::vector<Timer*>& queue = deletionQueue();
    // The destructor takes each timer out of its parent's children and detaches its own.
    for (std::size_t i = 0; i < queue.size(); ++i)
        delete queue[i];
    queue.clear();
}

} // namespace VykTime
