#pragma once
// Creation of the owner-calling timers. They are destroyed through TimerFactory::destroyTimer.

#include "core/time/timeout_timer.h"
#include "core/time/timer_factory.h"

namespace VykTime {

class TimeoutTimerFactory {
public:
    // A stopped one-shot timer with timeout 0 under the parent. Checks, in this order: method,
    // parent, owner.
    template <class Owner>
    static OneShotTimer<Owner>* createOneShotTimer(typename TimeoutTimer<Owner>::Method method,
                                                   Timer* parent, Owner* owner,
                                                   std::uint32_t value = 0) {
        check(method != nullptr, parent != nullptr, owner != nullptr, kOneShotTexts);
        auto* timer = new OneShotTimer<Owner>(method, owner, value);
        TimerFactory::attachTimer(timer, parent);
        return timer;
    }

    // The same for a periodic timer.
    template <class Owner>
    static PeriodicTimer<Owner>* createPeriodicTimer(typename TimeoutTimer<Owner>::Method method,
                                                     Timer* parent, Owner* owner,
                                                     std::uint32_t value = 0) {
        check(method != nullptr, parent != nullptr, owner != nullptr, kPeriodicTexts);
        auto* timer = new PeriodicTimer<Owner>(method, owner, value);
        TimerFactory::attachTimer(timer, parent);
        return timer;
    }

private:
    struct Texts {
        const char* noMethod;
        const char* noParent;
        const char* noOwner;
        const char* methodName;
    };
    static const Texts kOneShotTexts;
    static const Texts kPeriodicTexts;

    static void check(bool hasMethod, bool hasParent, bool hasOwner, const Texts& texts);
};

} // namespace VykTime
