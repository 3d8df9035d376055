#pragma once
// The receiver of a screen's trigger events: its controller.

#include <string>

namespace VykUi {

class TriggerEvent;

class TriggerEventSubscriber {
public:
    virtual ~TriggerEventSubscriber() = default;

    // A trigger raised on one of the subscriber's screens.
    virtual void onTriggerEvent(TriggerEvent& event) = 0;
    // The ids registered for a trigger or domain-event name; 0 when none.
    virtual int getTriggerEventId(const std::string& name) = 0;
    virtual int getDomainEventId(const std::string& name) = 0;
};

} // namespace VykUi
