#pragma once
// A receiver's table from event types to its own member functions.

#include "core/events/event.h"
#include "core/events/event_map_base.h"
#include "core/events/event_mux.h"

#include <map>
#include <string>

namespace VykEvent {

template <class Owner>
class EventMap : public EventMapBase {
public:
    using Handler = void (Owner::*)(Event* event);

    EventMap(EventMux* mux, Owner* owner) : EventMapBase(mux), _owner(owner) {}

    // Sets the handler of the type (replacing one already there) and subscribes the type.
    void addHandler(const std::string& typeName, Handler method) {
        const int id = Event::getTypeId(typeName);
        _handlers[id] = method;
        if (_mux != nullptr)
            _mux->subscribe(id, this);
    }

    // Calls the owner's handler for the event's type; other types are ignored.
    void handleEvent(Event* event) override {
        const auto it = _handlers.find(event->getType());
        if (it != _handlers.end())
            (_owner->*(it->second))(event);
    }

private:
    Owner* _owner;  // not owned
    std::map<int, Handler> _handlers;
};

} // namespace VykEvent
