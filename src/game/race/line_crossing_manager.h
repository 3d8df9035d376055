#pragma once
// LineCrossingManager: turns the dynamics' beam-crossing events into LINE_CROSSING race
// messages. Several tires tripping one beam give one message for the broken edge (the first
// tire in) and one for the connected edge (the last tire out): a counter per lane and line
// counts the tires inside. Crossings that do not count are dropped: a lane's own line crossed
// by the other lane's car, the body at the starting beams, a beam type past the centre lines.
// Every posted message goes to the beam-crossing log first, then to the router at once. The
// race view owns the manager; the race resets it when a race begins.
//
// Beam type to line and lane (even types are the left lane's):
//   0,1 pre-stage (4)  2,3 stage (5)  4,5 guard (6)  6,7 60 ft (7)  8,9 330 ft (8)
//   10,11 660 ft (10)  12,13 1000 ft (11)  14,15 1254 ft (12)  16,17 1320 ft (13)  18,19 centre (14)
// Crossings of a car that no competitor in lane 0 or 1 owns (a tow vehicle) are dropped.

#include "core/events/event_map.h"
#include "core/events/vornx_message.h"

#include <array>
#include <cstdint>

namespace VykDynamics {
class BeamCrossingMessage;
}

namespace VykLineCrossing {

class LineCrossingManager {
public:
    static constexpr int kLanes = 3;  // left, right, spare
    static constexpr int kCodes = 18;

    LineCrossingManager();
    virtual ~LineCrossingManager();
    LineCrossingManager(const LineCrossingManager&) = delete;
    LineCrossingManager& operator=(const LineCrossingManager&) = delete;

    // Zeroes every counter; returns 0.
    int reset();
    // The event handler; also callable with a crossing directly.
    void handleBeamCrossing(VykEvent::Event* event);
    void handleCrossing(const VykDynamics::BeamCrossingMessage& crossing);

    std::int32_t getCount(int lane, int code) const { return _blockCounts[std::size_t(lane)][std::size_t(code)]; }

private:
    VykEvent::EventMap<LineCrossingManager> _eventMap;
    std::array<std::array<std::int32_t, kCodes>, kLanes> _blockCounts{};
    VykVORNX::VORNXMessage _message;  // filled and posted for every crossing
};

} // namespace VykLineCrossing
