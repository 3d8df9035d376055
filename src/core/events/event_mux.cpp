/*
 * Delivers an event to the maps listed under its type id, then to each child in turn, so one call
 * covers the whole subtree. Handlers may change the lists meanwhile: _deliveryDepth counts this
 * multiplexer's nested walks, a removal during one only nulls its slot, and the outermost walk
 * erases the nulls as it ends.
 */
#include "core/events/event_mux.h"

#include "core/events/event.h"
#include "core/events/event_map_base.h"

#include <algorithm>

namespace VykEvent {

EventMux::EventMux(EventMux* parent) : _parent(parent) {
    if (_parent != nullptr)
        _parent->attachChild(this);
}

EventMux::~EventMux() {
    if (_parent != nullptr)
        _parent->detachChild(this);
    for (EventMux* child : _children) {
        // A null slot is a child that left while a delivery was under way.
        if (child == nullptr)
            continue;
        // The child's destructor later detaches through _parent, so that must not keep pointing at
        // this object. Without a grandparent the child becomes a root itself.
        child->_parent = _parent;
        if (_parent != nullptr)
            _parent->attachChild(child);
    }
    // Maps outliving their multiplexer must not unsubscribe from freed memory.
    for (const std::vector<EventMapBase*>& maps : _subscriptions)
        for (EventMapBase* map : maps)
            if (map != nullptr && map->_mux == this)
                map->_mux = nullptr;
}

void EventMux::subscribe(int typeId, EventMapBase* map) {
    if (typeId < 0 || map == nullptr)
        return;
    const std::size_t id = static_cast<std::size_t>(typeId);
    // Ids index the table directly: id 5 on an empty table makes six lists, 0 to 4 staying empty.
    if (id >= _subscriptions.size())
        _subscriptions.resize(id + 1);
    _subscriptions[id].push_back(map);
}

void EventMux::unsubscribe(int typeId, EventMapBase* map) {
    if (typeId < 0 || map == nullptr || static_cast<std::size_t>(typeId) >= _subscriptions.size())
        return;
    std::vector<EventMapBase*>& maps = _subscriptions[static_cast<std::size_t>(typeId)];
    const auto it = std::find(maps.begin(), maps.end(), map);
    if (it == maps.end())
        return;
    if (_deliveryDepth > 0) {
        *it = nullptr;  // a delivery is walking the list; erased when it ends
        _hasRemoved = true;
    } else {
        maps.erase(it);
    }
}

void EventMux::removeMap(EventMapBase* map) {
    for (std::size_t id = 0; id < _subscriptions.size(); ++id)
        while (std::find(_subscriptions[id].begin(), _subscriptions[id].end(), map) != _subscriptions[id].end())
            unsubscribe(static_cast<int>(id), map);
}

void EventMux::attachChild(EventMux* child) {
    _children.push_back(child);
}

void EventMux::detachChild(EventMux* child) {
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end())
        return;
    if (_deliveryDepth > 0) {
        *it = nullptr;
        _hasRemoved = true;
    } else {
        _children.erase(it);
    }
}

void EventMux::deliver(Event* event) {
    struct Walk {
        EventMux& mux;
        // Runs also when a handler throws, so the depth cannot stay raised.
        ~Walk() { mux.endDelivery(); }
    } walk{*this};
    ++_deliveryDepth;

    // Entries are read by index every time: a handler may subscribe and grow the tables. Those
    // added during the walk wait for the next event; those removed are skipped.
    const int typeId = event->getType();
    if (typeId >= 0 && static_cast<std::size_t>(typeId) < _subscriptions.size()) {
        const std::size_t id = static_cast<std::size_t>(typeId);
        const std::size_t count = _subscriptions[id].size();
        for (std::size_t i = 0; i < count; ++i)
            if (EventMapBase* map = _subscriptions[id][i])
                map->handleEvent(event);
    }
    // Read only now, so a child attached by a handler called above still gets this event; one
    // attached during the loop below waits.
    const std::size_t childCount = _children.size();
    for (std::size_t i = 0; i < childCount; ++i)
        if (EventMux* child = _children[i])
            child->deliver(event);
}

void EventMux::endDelivery() {
    // A handler that broadcasts again takes the depth from 1 to 2. The inner end returns at 1,
    // since erasing there would shift entries under the outer walk's index.
    if (--_deliveryDepth > 0 || !_hasRemoved)
        return;
    for (std::vector<EventMapBase*>& maps : _subscriptions)
        std::erase(maps, nullptr);
    std::erase(_children, nullptr);
    _hasRemoved = false;
}

EventMux& rootEventMux() {
    static EventMux root;
    return root;
}

} // namespace VykEvent
