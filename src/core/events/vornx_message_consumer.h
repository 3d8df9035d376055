#pragma once
// Game message bus: consumers, producers and the router.
//
// Start from VORNXMessageRouter: one per game, posts are queued (at most 1,000) and delivered by
// flush() once per tick, or at once on request. A VORNXMessageConsumer receives the messages
// whose category and type match its masks; it may post, subscribe or unsubscribe (itself or
// others) from inside handleMessage: delivery walks the subscribers present when it began and
// skips those removed meanwhile. A consumer unsubscribes itself when destroyed; a producer that
// goes first detaches its consumers, so neither side is left with a dangling pointer.
// Errors throw VykError::Error. Main thread only; posting allocates nothing.

#include "core/events/vornx_message.h"

namespace VykVORNX {

class VORNXMessageProducer;

class VORNXMessageConsumer {
public:
    VORNXMessageConsumer() = default;
    VORNXMessageConsumer(const VORNXMessageConsumer&) = delete;
    VORNXMessageConsumer& operator=(const VORNXMessageConsumer&) = delete;

    // A delivered message; the base does nothing.
    virtual void handleMessage(const VORNXMessage& message);
    // Called by subscribe (on) and by unsubscribe of the consumer's last entry (off).
    virtual void attached(bool on, VORNXMessageProducer* router);
    // Unsubscribes from its router when attached.
    virtual ~VORNXMessageConsumer();

    bool isAttached() const { return _attached; }
    VORNXMessageProducer* getRouter() const { return _router; }

private:
    bool _attached = false;
    VORNXMessageProducer* _router = nullptr;  // not owned
};

} // namespace VykVORNX
