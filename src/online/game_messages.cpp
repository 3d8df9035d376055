/*
 * Filters the client's posts before they reach the router. postGameMessage checks the free room
 * first, then compares a queued post with the keys already waiting, and passes on only what
 * survives both. The keys and the drop count live in one shared state, which endGameMessageTick
 * reports and clears.
 */
#include "online/game_messages.h"

#include "core/events/vornx_message_router.h"
#include "online/client_log.h"

#include <tuple>
#include <vector>

namespace VykOnline {

namespace {

using Key = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::int32_t>;

struct TickState {
    std::vector<Key> queued;  // what the client queued this tick: a few lanes and lines at most
    int dropped = 0;
};

TickState& tick() {
    static TickState state;
    return state;
}

// The message's values are not part of the key: a second post for the same lane with another value
// still counts as a repeat.
Key keyOf(const VykVORNX::VORNXMessage& message) {
    return {message.category, message.type, message.code, message.lane};
}

} // namespace

bool postGameMessage(const VykVORNX::VORNXMessage& message, int immediate) {
    VykVORNX::VORNXMessageRouter* router = VykVORNX::VORNXMessageRouter::getSingletonPtr();
    TickState& state = tick();
    // With 1,000 slots and 100 of them reserved, posts are dropped from 900 outstanding messages
    // on.
    if (router->getOutstanding() >= VykVORNX::VORNXMessageRouter::kMaxOutstanding - kRouterReserve) {
        ++state.dropped;
        return false;
    }
    if (immediate != 1) {
        // An empty queue was flushed: nothing the client queued waits any more.
        if (router->getOutstanding() == 0)
            state.queued.clear();
        const Key key = keyOf(message);
        for (const Key& queued : state.queued) {
            if (queued == key) {
                ++state.dropped;
                return false;
            }
        }
        state.queued.push_back(key);
    }
    router->postMessage(message, immediate);
    return true;
}

void endGameMessageTick() {
    TickState& state = tick();
    if (state.dropped > 0)
        LogStampedMessage(formatText("Game messages from the network: %d dropped in one tick (repeated or over the "
                                     "router's room)",
                                     state.dropped),
                          LogLevel::kError);
    state.dropped = 0;
    state.queued.clear();
}

int droppedGameMessages() { return tick().dropped; }

} // namespace VykOnline
