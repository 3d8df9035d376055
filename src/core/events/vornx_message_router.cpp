#include "core/events/vornx_message_router.h"

#include "core/error.h"

#include <algorithm>

namespace VykVORNX {

namespace {
VORNXMessageRouter* g_router = nullptr;
bool g_initialised = false;
}

VORNXMessageRouter::VORNXMessageRouter() {
    if (g_initialised)
        throw VykError::Error("Game message system already initialized", "VORNXMessageRouter",
                              "VORNXMessageRouter");
    if (g_router != nullptr)
        throw VykError::Error("Only one Game message system allowed", "VORNXMessageRouter",
                              "VORNXMessageRouter");
    g_router = this;
    g_initialised = true;
}

VORNXMessageRouter::~VORNXMessageRouter() {
    g_initialised = false;
    g_router = nullptr;
}

VORNXMessageRouter* VORNXMessageRouter::getSingletonPtr() {
    if (g_router == nullptr)
        new VORNXMessageRouter();  // registers itself; lives to the end of the process
    return g_router;
}

void VORNXMessageRouter::postMessage(const VORNXMessage& message, int immediate) {
    if (_outstanding >= kMaxOutstanding)
        throw VykError::Error("Outstanding message buffer overflow", "VORNXMessageRouter", "postMessage");
    if (immediate == 1) {
        dispatch(message);
        return;
    }
    _slots[static_cast<std::size_t>(_outstanding)] = message;
    ++_outstanding;
}

void VORNXMessageRouter::flush() {
    int i = 0;
    try {
        // outstanding is read again on every pass: posts from consumers join this flush.
        for (; i < _outstanding; ++i)
            dispatch(_slots[static_cast<std::size_t>(i)]);
    } catch (...) {
        // Keep only what nobody has seen yet; the rest must not be delivered twice.
        const int delivered = std::min(i + 1, _outstanding);
        std::copy(_slots.begin() + delivered, _slots.begin() + _outstanding, _slots.begin());
        _outstanding -= delivered;
        throw;
    }
    _outstanding = 0;
}

} // namespace VykVORNX
