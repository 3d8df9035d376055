#include "core/events/event.h"

#include "core/events/event_mux.h"

#include <map>

namespace VykEvent {

namespace {

// Built on first use, so events and receivers made during static initialisation find it.
std::map<std::string, int>& typeIds() {
    static std::map<std::string, int> ids;
    return ids;
}

} // namespace

Event::Event(const std::string& name) : _name(name), _typeId(getTypeId(name)) {}

int Event::getTypeId(const std::string& name) {
    std::map<std::string, int>& ids = typeIds();
    const auto [it, added] = ids.try_emplace(name, static_cast<int>(ids.size()));
    return it->second;
}

void Event::broadcast() {
    _sender = nullptr;
    rootEventMux().deliver(this);
}

} // namespace VykEvent
