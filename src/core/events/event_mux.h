#pragma once
// An event multiplexer: subscriptions by type id, and child multiplexers that see every event
// after its own maps. The game uses one, the root.

#include <cstddef>
#include <vector>

namespace VykEvent {

class Event;
class EventMapBase;

class EventMux {
public:
    // Attaches itself as the parent's last child when a parent is given.
    explicit EventMux(EventMux* parent = nullptr);
    // Leaves its parent, hands its children over to it (or leaves them without a parent), and
    // tells the maps still subscribed that it is gone.
    virtual ~EventMux();
    EventMux(const EventMux&) = delete;
    EventMux& operator=(const EventMux&) = delete;

    // Adds an entry (duplicates allowed; a map subscribed twice is called twice).
    void subscribe(int typeId, EventMapBase* map);
    // Removes the first entry of that id and map; nothing when there is none.
    void unsubscribe(int typeId, EventMapBase* map);
    // To this multiplexer's maps of the event's type, in subscription order, then to each child's
    // subtree in attach order.
    void deliver(Event* event);

    EventMux* getParent() const { return _parent; }

private:
    friend class EventMapBase;

    void removeMap(EventMapBase* map);  // every entry of the map
    void attachChild(EventMux* child);
    void detachChild(EventMux* child);
    void endDelivery();

    EventMux* _parent;                                      // not owned
    std::vector<EventMux*> _children;                       // not owned, in attach order
    std::vector<std::vector<EventMapBase*>> _subscriptions;  // by type id, in subscription order
    int _deliveryDepth = 0;  // deliveries under way (they nest)
    bool _hasRemoved = false;  // null entries wait to be erased
};

// The process's root multiplexer, made on first use (so also during static initialisation).
EventMux& rootEventMux();

} // namespace VykEvent
