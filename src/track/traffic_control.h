#pragma once
// TrafficControl: the authority-to-proceed points of the strip's pit and staging lanes, fixed
// drive-line points of fixed drive paths grouped in numbered zones, and the placement of a car
// behind another on such a point. The track owns it; zones resolve lazily from the track's
// paths on first use (so the paths must exist by then) and are dropped when the paths are
// rebuilt.
//
// Zones (entry index: point k of path p):
//   1  entries 1..32: path 3 + (e-1) mod 4, point 10 - (e-1) div 4
//   2  100..103: point 11 of paths 3..6      3  100..103: point 12 of paths 3..6
//   4  0, 1: point 4 of paths 7, 8           5  any: point 27 of path 0
//   6  any: point 30 of path 0               7  0, 1: point 1 of paths 9, 10
//   8  0, 1: point 2 of path 10 (both)       9  0, 1: point 4 of paths 2, 1
//   10 any: point 2 of path 0                0: the class-wide all-closed switch
//
// Placement walks along the drive lines; a walk that meets a broken link, or a zone point that is
// missing, answers null / false instead of following a null pointer.

#include "engine/scene/qm_point3.h"

#include <cstdint>
#include <vector>

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykTrack {
class DriveLinePoint;
}

namespace VykVORNX {

class TrafficControl {
public:
    using Car = VykDynamics::BaseCarInterface;
    using Point = VykTrack::DriveLinePoint;

    enum Action { kClose = 0, kOpen = 1, kIsClosed = 2, kIsOut = 3 };

    TrafficControl() = default;
    virtual ~TrafficControl() = default;

    // Throws "Bad action value" for an action the zone does not know.
    bool accessATP(std::int32_t zone, std::int32_t index, std::int32_t action);
    bool openZones();
    bool closeZones();
    // The start area starts over: every token released (openZones), then the race-start set
    // closed again (closeZones), so only the staging approach stays open.
    void restartStartArea();
    bool checkZones();
    // Zones 1, 2, 4, 7, 8, 9 only; null otherwise or before the zones are resolved.
    Point* getZonePoint(std::int32_t zone, std::int32_t index) const;
    static Point* getPathPoint(std::int32_t path, std::int32_t k);

    Point* findZonePointAhead(const Car* car, const Car* other, std::int32_t zone, std::int32_t index,
                              float& distance);
    bool getStagingTarget(const Car* carAhead, const Car* car, std::int32_t zone, std::int32_t index,
                          QmPoint3& position, float& heading);
    // The point whose arriving spline holds the spot a signed distance (ft) from the end of the
    // spline arriving at point; distance becomes the position along that spline, in both
    // directions. Null at a broken link.
    static Point* walkAlongPath(Point* point, float& distance, bool mainSplineOnly);
    // False (nothing written) when a sample cannot be placed.
    static bool placeAlongPath(const Car* lead, const Car* car, Point* point, bool mainSplineOnly, float distance,
                               QmPoint3& position, float& heading);

    // Forgets the resolved zones (the paths they point into are going away).
    void reset();
    bool isInitialized() const { return _initialized; }

    // One move of a zone's token: accessATP(zone, index, action).
    struct TokenStep {
        std::int32_t zone;
        std::int32_t index;
        std::int32_t action;
    };

private:
    template <std::size_t N>
    bool runTokenSequence(const TokenStep (&steps)[N]);
    void _init();
    void ensureInit() {
        if (!_initialized)
            _init();
    }
    Point* entry(std::int32_t zone, std::int32_t index) const;

    std::vector<Point*> _zone1, _zone2, _zone3, _zone4, _zone7, _zone8, _zone9;
    Point* _zone5 = nullptr;
    Point* _zone6 = nullptr;
    Point* _zone10 = nullptr;
    bool _initialized = false;
};

} // namespace VykVORNX
