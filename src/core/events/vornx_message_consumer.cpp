#include "core/events/vornx_message_consumer.h"

#include "core/events/vornx_message_producer.h"

#include <cassert>
#include <cstdio>

namespace VykVORNX {

void VORNXMessageConsumer::handleMessage(const VORNXMessage&) {}

void VORNXMessageConsumer::attached(bool on, VORNXMessageProducer* router) {
    _attached = on;
    _router = on ? router : nullptr;
}

VORNXMessageConsumer::~VORNXMessageConsumer() {
    if (_attached && _router != nullptr) {
        _router->removeConsumer(this);
        _attached = false;
        _router = nullptr;
    }
    // Attached without a router: a derived class marked itself by hand. Throwing from a
    // destructor would end the program, so this is reported and the consumer goes anyway.
    if (_attached) {
        std::fprintf(stderr, "VORNXMessageConsumer::~VORNXMessageConsumer: "
                             "Consumer is enabled upon destruction\n");
        assert(!"Consumer is enabled upon destruction");
    }
}

} // namespace VykVORNX
