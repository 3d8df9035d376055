#pragma once
// Stand-in for the network layer until it is built: the game-time stamp (a clock's elapsed
// time, since no network manager connects), the window for socket notifications and the
// socket-event dispatcher, which only records. Replace with the real header.

#include <cstdint>
#include <vector>

namespace VykApplication {
class Win32Window;
}

namespace VykVORNX::Placeholder {

struct NetworkState {
    std::int64_t gameTime = 0;  // ms
    VykApplication::Win32Window* window = nullptr;
    struct SocketEvent {
        std::uintptr_t socket;
        unsigned event;
        unsigned error;
    };
    std::vector<SocketEvent> dispatched;
};
NetworkState& getNetworkState();

// Stamps the game time from the master clock's elapsed time.
void updateGameTime();
inline void setNetworkWindow(VykApplication::Win32Window* window) { getNetworkState().window = window; }
inline void dispatchSocketEvent(std::uintptr_t socket, unsigned event, unsigned error) {
    getNetworkState().dispatched.push_back({socket, event, error});
}

} // namespace VykVORNX::Placeholder
