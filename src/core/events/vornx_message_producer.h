#pragma once
// A consumer that keeps subscribers and passes every message it receives on to them.

#include "core/events/vornx_message_consumer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VykVORNX {

class VORNXMessageProducer : public VORNXMessageConsumer {
public:
    VORNXMessageProducer() = default;
    // Detaches every consumer still attached to it, so that none unsubscribes from it later.
    ~VORNXMessageProducer() override;

    // Passes the message on to the subscribers (dispatch).
    void handleMessage(const VORNXMessage& message) override;

    // Appends an entry (a consumer may hold several) and calls attached(true, this).
    void subscribe(VORNXMessageConsumer* consumer, std::uint16_t categoryMask, std::uint16_t typeMask);
    // Removes the consumer's first entry; attached(false, this) when it was its last. A consumer
    // that is not listed is ignored.
    void unsubscribe(VORNXMessageConsumer* consumer);
    // Delivers now to every subscriber whose masks share a bit with both the category and the type.
    void dispatch(const VORNXMessage& message);

    std::size_t getSubscriberCount() const { return _count; }

private:
    friend class VORNXMessageConsumer;

    struct Subscription {
        VORNXMessageConsumer* consumer;  // null: removed during a dispatch, erased after it
        std::uint16_t categoryMask;
        std::uint16_t typeMask;
    };

    // Every entry of the consumer, for its destructor.
    void removeConsumer(VORNXMessageConsumer* consumer);
    void removeEntry(std::size_t index);
    void endDispatch();

    std::vector<Subscription> _subscriptions;  // in subscription order
    std::size_t _count = 0;                    // live entries
    int _dispatchDepth = 0;                    // dispatches under way (they nest)
    bool _hasRemoved = false;                  // entries wait to be erased
};

} // namespace VykVORNX
