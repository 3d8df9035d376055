#pragma once
// A point of the path a car follows, as the car sees it: its links to the next and previous
// points of the main path and of the alternate one. The track's drive-line points are the
// points; a car moves along these links without knowing the track.

namespace VykDynamics {

class CarPathPoint {
public:
    CarPathPoint() = default;
    virtual ~CarPathPoint() = default;
    CarPathPoint(const CarPathPoint&) = delete;
    CarPathPoint& operator=(const CarPathPoint&) = delete;

    CarPathPoint* getNext() const { return _next; }
    CarPathPoint* getPrevious() const { return _previous; }
    CarPathPoint* getAlternateNext() const { return _alternateNext; }
    CarPathPoint* getAlternatePrevious() const { return _alternatePrevious; }

protected:
    CarPathPoint* _next = nullptr;
    CarPathPoint* _alternateNext = nullptr;
    CarPathPoint* _previous = nullptr;
    CarPathPoint* _alternatePrevious = nullptr;
};

} // namespace VykDynamics
