#pragma once
// The part of a receiver's event map that the multiplexer sees.

namespace VykEvent {

class Event;
class EventMux;

class EventMapBase {
public:
    explicit EventMapBase(EventMux* mux) : _mux(mux) {}
    // Leaves every subscription it holds with its multiplexer.
    virtual ~EventMapBase();
    EventMapBase(const EventMapBase&) = delete;
    EventMapBase& operator=(const EventMapBase&) = delete;

    virtual void handleEvent(Event* event) = 0;
    // Marks the event as sent by this map and delivers it through its multiplexer, if any.
    virtual void sendEvent(Event* event);

    EventMux* getMux() const { return _mux; }

protected:
    EventMux* _mux;  // not owned; null once the multiplexer is gone

private:
    friend class EventMux;
};

} // namespace VykEvent
