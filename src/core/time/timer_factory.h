#pragma once
// Creation, attachment and deferred deletion of plain timers and clocks.

#include "core/time/clock.h"

#include <type_traits>

namespace VykTime {

class TimerFactory {
public:
    // A stopped timer under the parent; a null parent throws.
    static Timer* createTimer(Timer* parent);

    // A stopped Clock or ForcedRateClock under the parent (any timer); a null parent throws.
    template <class ClockType = Clock>
    static ClockType* createClock(Timer* parent);

    // Queue a plain or owner-calling timer (destroyTimer) or a clock (destroyClock) for the next
    // deletion pass; the wrong kind, the master clock or null throws. Queueing twice is ignored.
    static void destroyTimer(Timer* timer);
    static void destroyClock(Clock* clock);

    // Sets the parent link and appends the timer to the parent's children.
    static void attachTimer(Timer* timer, Timer* parent);

    // Deletes every queued timer in queue order, taking each out of its parent's children.
    static void deleteQueuedTimers();

private:
    static void throwNoClockParent();
};

template <class ClockType>
ClockType* TimerFactory::createClock(Timer* parent) {
    static_assert(std::is_same_v<ClockType, Clock> || std::is_same_v<ClockType, ForcedRateClock>,
                  "createClock makes a Clock or a ForcedRateClock");
    if (parent == nullptr)
        throwNoClockParent();
    ClockType* clock = new ClockType();
    attachTimer(clock, parent);
    return clock;
}

} // namespace VykTime
