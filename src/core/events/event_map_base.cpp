#include "core/events/event_map_base.h"

#include "core/events/event.h"
#include "core/events/event_mux.h"

namespace VykEvent {

EventMapBase::~EventMapBase() {
    // Every entry, also a type subscribed twice: a map left behind would be called after it died.
    if (_mux != nullptr)
        _mux->removeMap(this);
    _mux = nullptr;
}

void EventMapBase::sendEvent(Event* event) {
    event->setSender(this);
    if (_mux != nullptr)
        _mux->deliver(event);
}

} // namespace VykEvent
