#pragma once
// The game's message router: a producer with a queue of 1,000 messages, flushed once per tick.

#include "core/events/vornx_message_producer.h"

#include <array>

namespace VykVORNX {

class VORNXMessageRouter : public VORNXMessageProducer {
public:
    static constexpr int kMaxOutstanding = 1000;  // messages the queue holds

    // Throws when a router exists already.
    VORNXMessageRouter();
    ~VORNXMessageRouter() override;

    // The router; makes one when there is none (the game's own is made at start-up).
    static VORNXMessageRouter* getSingletonPtr();

    // Delivers now when immediate is exactly 1, otherwise queues a copy. With 1,000 messages
    // queued every post throws "Outstanding message buffer overflow" and nothing happens.
    void postMessage(const VORNXMessage& message, int immediate);

    // Delivers the queue in order, including messages posted while it runs. When a consumer
    // throws, the messages delivered so far (and the one being delivered) leave the queue and
    // the rest wait for the next flush.
    void flush();

    int getOutstanding() const { return _outstanding; }

private:
    int _outstanding = 0;
    std::array<VORNXMessage, kMaxOutstanding> _slots{};
};

} // namespace VykVORNX
