#pragma once
// Typed events: simulation happenings (a tire's state change, a beam crossing, a contact) passed
// from the objects that detect them to the objects that react, neither knowing the other.
//
// An event is an object of a class derived from Event, its type named by a string that is turned
// into a small id once (ids are dense, in the order names are first asked for, and valid for this
// process only). A receiver owns an EventMap<Owner> that maps type ids to its member functions
// and subscribes them with a multiplexer; broadcast() hands the event, synchronously, to every
// map subscribed under the root multiplexer. Handlers may subscribe and unsubscribe while an
// event is delivered: delivery walks the maps present when it began and skips those removed
// meanwhile. Nothing here throws. Main thread only.

#include <string>

namespace VykEvent {

class EventMapBase;

class Event {
public:
    explicit Event(const std::string& name);
    virtual ~Event() = default;

    // Delivers to every map under the root multiplexer; every handler has run on return.
    void broadcast();

    // The id of a type name, registered on first use.
    static int getTypeId(const std::string& name);

    const std::string& getName() const { return _name; }
    int getType() const { return _typeId; }
    EventMapBase* getSender() const { return _sender; }
    void setSender(EventMapBase* sender) { _sender = sender; }

private:
    std::string _name;
    int _typeId;
    EventMapBase* _sender = nullptr;  // not owned
};

} // namespace VykEvent
