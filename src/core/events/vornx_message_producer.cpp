/*
 * Keeps a list of consumers with their masks and relays each message to those that match; being a
 * consumer itself, a producer can subscribe to another and pass its messages on. An entry removed
 * during a dispatch is nulled and erased when the outermost dispatch ends, so the indexes of
 * running walks stay valid.
 */
#include "core/events/vornx_message_producer.h"

#include <algorithm>
#include <cassert>

namespace VykVORNX {

VORNXMessageProducer::~VORNXMessageProducer() {
    // The base attached() clears the consumer's router, so further entries of the same consumer
    // fail the getRouter() test and it is told once.
    for (const Subscription& entry : _subscriptions)
        if (entry.consumer != nullptr && entry.consumer->getRouter() == this)
            entry.consumer->attached(false, this);
}

void VORNXMessageProducer::handleMessage(const VORNXMessage& message) {
    dispatch(message);
}

void VORNXMessageProducer::subscribe(VORNXMessageConsumer* consumer, std::uint16_t categoryMask,
                                     std::uint16_t typeMask) {
    assert(consumer != nullptr && "subscribe needs a consumer");
    if (consumer == nullptr)
        return;
    _subscriptions.push_back({consumer, categoryMask, typeMask});
    ++_count;
    consumer->attached(true, this);
}

void VORNXMessageProducer::unsubscribe(VORNXMessageConsumer* consumer) {
    const auto isConsumer = [consumer](const Subscription& s) { return s.consumer == consumer; };
    const auto first = std::find_if(_subscriptions.begin(), _subscriptions.end(), isConsumer);
    // Null is refused because it would match entries already nulled and lower _count for them
    // again.
    if (consumer == nullptr || first == _subscriptions.end())
        return;
    // Kept as an index: attached() is virtual and may subscribe, which can reallocate the list and
    // invalidate first.
    const std::size_t index = static_cast<std::size_t>(first - _subscriptions.begin());
    // Its last entry going: a consumer still listed must stay attached, or its destructor would
    // leave the remaining entry pointing at freed memory.
    if (std::find_if(first + 1, _subscriptions.end(), isConsumer) == _subscriptions.end())
        consumer->attached(false, this);
    removeEntry(index);
}

void VORNXMessageProducer::removeConsumer(VORNXMessageConsumer* consumer) {
    // The i-- makes the loop look at the same index again: after an erase the next entry has moved
    // there, after a nulling it no longer matches.
    for (std::size_t i = 0; i < _subscriptions.size(); ++i)
        if (_subscriptions[i].consumer == consumer)
            removeEntry(i--);
}

void VORNXMessageProducer::removeEntry(std::size_t index) {
    --_count;
    if (_dispatchDepth > 0) {
        // A dispatch is walking the list: mark the entry; it is erased when the walk ends.
        _subscriptions[index].consumer = nullptr;
        _hasRemoved = true;
        return;
    }
    _subscriptions.erase(_subscriptions.begin() + static_cast<std::ptrdiff_t>(index));
}

void VORNXMessageProducer::dispatch(const VORNXMessage& message) {
    struct Walk {
        VORNXMessageProducer& producer;
        ~Walk() { producer.endDispatch(); }
    } walk{*this};
    ++_dispatchDepth;
    // Consumers subscribed during the walk are appended and wait for the next message.
    const std::size_t count = _subscriptions.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, because the handler may subscribe and move the list's storage.
        const Subscription entry = _subscriptions[i];
        // A categoryMask of 18 takes categories 2 and 16; a mask of 0 receives nothing.
        if (entry.consumer != nullptr && (entry.categoryMask & message.category) != 0
            && (entry.typeMask & message.type) != 0)
            entry.consumer->handleMessage(message);
    }
}

void VORNXMessageProducer::endDispatch() {
    if (--_dispatchDepth > 0 || !_hasRemoved)
        return;
    std::erase_if(_subscriptions, [](const Subscription& s) { return s.consumer == nullptr; });
    _hasRemoved = false;
}

} // namespace VykVORNX
