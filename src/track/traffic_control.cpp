#include "track/traffic_control.h"

#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/core/base_car_interface.h"
#include "track/drive_line_point.h"
#include "track/path.h"
#include "track/track.h"

#include <algorithm>

namespace VykVORNX {

namespace {

constexpr int kMaxWalkSteps = 10;           // points stepped over at most by one walk
constexpr float kSampleGap = 0.1f;          // ft between the two samples of a heading
constexpr float kLongCarWheelbase = 24.0f;  // ft; longer cars keep the long gap
constexpr float kLongGap = 21.66f;          // ft
constexpr float kShortGap = 8.54f;          // ft
constexpr float kLeadClearance = 8.908f;    // ft behind the lead's middle, less its half wheelbase
constexpr float kSpacing = 4.0f;            // ft between the cars
constexpr float kMinimumSampleSpan = 1.0f;  // ft; a shorter front-rear span is widened
constexpr float kWidenedSpan = 8.0f;        // ft
constexpr float kZone4Clearance = 12.908f;  // ft
constexpr float kZone4LaneX = 15.0f;        // ft either side of the centre line
constexpr float kBurnoutBoxOffset = 22.9f + 1.0f + 2.0f;  // ft, zone 9 staging offset
// ft along the drive line, the furthest a pair put on its zone-9 point stands: short of the point,
// so the truck is still on the spline into it and the point's closed token holds it there.
constexpr float kZone9Furthest = -1.0f;

float wheelbaseOf(const TrafficControl::Car* car) { return car != nullptr ? car->getWheelbase() : 0.0f; }
float gapFor(float wheelbase) { return wheelbase > kLongCarWheelbase ? kLongGap : kShortGap; }

// Where a tow vehicle and the car it tows stand on their zone-9 point (the pits), ft along the
// drive line from the point. A long car's offset came out past the point: its truck then stood on
// the spline beyond it, asked for that next point's open token instead of the closed one, and
// pulled the car out of the pits while the player sat in the tuning hub.
float zone9Offset(const TrafficControl::Car* tow, const TrafficControl::Car* towed) {
    return std::min(wheelbaseOf(tow) + wheelbaseOf(towed) / 2.0f - kBurnoutBoxOffset, kZone9Furthest);
}

VykMath::Hermite3BSpline* arrivingSpline(const TrafficControl::Point* point, bool mainSplineOnly) {
    if (!mainSplineOnly && point->getAlternateSpline() != nullptr)
        return point->getAlternateSpline();
    return point->getMainSpline();
}

float lengthOf(const VykMath::Hermite3BSpline* spline) { return spline != nullptr ? spline->getLength() : 0.0f; }

// The spot at distance from point along the drive line; false when the walk breaks off.
bool sampleAt(TrafficControl::Point* point, bool mainSplineOnly, float distance, QmPoint3& sample) {
    TrafficControl::Point* reached = TrafficControl::walkAlongPath(point, distance, mainSplineOnly);
    if (reached == nullptr)
        return false;
    VykMath::Hermite3BSpline* spline = arrivingSpline(reached, reached != point || mainSplineOnly);
    if (spline == nullptr)
        return false;
    sample = spline->getPosition(spline->getParameterAtDistance(distance));
    return true;
}

bool placeBetween(TrafficControl::Point* point, bool mainSplineOnly, float front, float rear, QmPoint3& position,
                  float& heading) {
    QmPoint3 a;
    QmPoint3 b;
    if (!sampleAt(point, mainSplineOnly, front, a) || !sampleAt(point, mainSplineOnly, rear, b))
        return false;
    heading = VykMath::Operations::lineHeading(b, a);
    position = (a + b) * 0.5f;
    return true;
}

// The token moves that open the zones for the cars' way to the line, and that close them again:
// the pits' exits (zone 2), the burnout box (9), the return road (5, 6), the turn-off (7, 8) and
// the staging lanes (4). Zone 6 stays open either way.
constexpr TrafficControl::TokenStep kOpenZonesSequence[] = {
    {2, 100, TrafficControl::kOpen}, {2, 101, TrafficControl::kOpen}, {2, 102, TrafficControl::kOpen},
    {2, 103, TrafficControl::kOpen}, {9, 0, TrafficControl::kOpen},   {9, 1, TrafficControl::kOpen},
    {5, 0, TrafficControl::kClose},  {6, 0, TrafficControl::kOpen},   {7, 0, TrafficControl::kOpen},
    {7, 1, TrafficControl::kOpen},   {8, 0, TrafficControl::kOpen},   {8, 1, TrafficControl::kOpen},
    {4, 0, TrafficControl::kOpen},   {4, 1, TrafficControl::kOpen},
};
constexpr TrafficControl::TokenStep kCloseZonesSequence[] = {
    {2, 100, TrafficControl::kClose}, {2, 101, TrafficControl::kClose}, {2, 102, TrafficControl::kClose},
    {2, 103, TrafficControl::kClose}, {3, 100, TrafficControl::kClose}, {3, 101, TrafficControl::kClose},
    {3, 102, TrafficControl::kClose}, {3, 103, TrafficControl::kClose}, {9, 0, TrafficControl::kClose},
    {9, 1, TrafficControl::kClose},   {5, 0, TrafficControl::kClose},   {6, 0, TrafficControl::kOpen},
    {8, 0, TrafficControl::kClose},   {8, 1, TrafficControl::kClose},   {4, 0, TrafficControl::kClose},
    {4, 1, TrafficControl::kClose},   {10, 0, TrafficControl::kClose},
};

} // namespace

void TrafficControl::reset() {
    for (auto* zone : {&_zone1, &_zone2, &_zone3, &_zone4, &_zone7, &_zone8, &_zone9})
        zone->clear();
    _zone5 = _zone6 = _zone10 = nullptr;
    _initialized = false;
}

TrafficControl::Point* TrafficControl::getPathPoint(std::int32_t path, std::int32_t k) {
    const Track* track = Track::getInstancePtr();
    const VykTrack::Path* owner = track != nullptr && path >= 0 ? track->getPath(static_cast<std::size_t>(path)) : nullptr;
    if (owner == nullptr || k < 0 || static_cast<std::size_t>(k) >= owner->getPoints().size())
        return nullptr;
    return owner->getPoints()[static_cast<std::size_t>(k)];
}

void TrafficControl::_init() {
    if (_initialized)
        throw VykError::Error("Logic Error. already initialized", "TrafficControl", "_init");
    reset();
    for (std::int32_t k = 10; k >= 3; --k) {
        for (std::int32_t p = 3; p <= 6; ++p)
            _zone1.push_back(getPathPoint(p, k));
    }
    for (std::int32_t p = 3; p <= 6; ++p) {
        _zone2.push_back(getPathPoint(p, 11));
        _zone3.push_back(getPathPoint(p, 12));
    }
    _zone4 = {getPathPoint(7, 4), getPathPoint(8, 4)};
    _zone5 = getPathPoint(0, 27);
    _zone6 = getPathPoint(0, 30);
    _zone7 = {getPathPoint(9, 1), getPathPoint(10, 1)};
    _zone8 = {getPathPoint(10, 2), getPathPoint(10, 2)};
    _zone9 = {getPathPoint(2, 4), getPathPoint(1, 4)};
    _zone10 = getPathPoint(0, 2);
    _initialized = true;
}

TrafficControl::Point* TrafficControl::entry(std::int32_t zone, std::int32_t index) const {
    auto pick = [](const std::vector<Point*>& list, std::int32_t i) -> Point* {
        return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : nullptr;
    };
    switch (zone) {
    case 1: return index >= 1 && index <= 32 ? pick(_zone1, index - 1) : nullptr;
    case 2: return index >= 100 && index <= 103 ? pick(_zone2, index - 100) : nullptr;
    case 3: return index >= 100 && index <= 103 ? pick(_zone3, index - 100) : nullptr;
    case 4: return pick(_zone4, index);
    case 5: return _zone5;
    case 6: return _zone6;
    case 7: return pick(_zone7, index);
    case 8: return pick(_zone8, index);
    case 9: return pick(_zone9, index);
    case 10: return _zone10;
    default: return nullptr;
    }
}

bool TrafficControl::accessATP(std::int32_t zone, std::int32_t index, std::int32_t action) {
    ensureInit();
    if (zone == 0) {
        switch (action) {
        case kClose: VykTrack::AuthorityToProceedToken::s_allClosed = true; return true;
        case kOpen: VykTrack::AuthorityToProceedToken::s_allClosed = false; return true;
        case kIsClosed: return VykTrack::AuthorityToProceedToken::s_allClosed;
        default: throw VykError::Error("Bad action value", "TrafficControl", "accessATP");
        }
    }
    Point* point = entry(zone, index);
    if (point == nullptr)
        return false;
    switch (action) {
    case kClose: point->setTokenClosed(true); return true;
    case kOpen: point->setTokenClosed(false); return true;
    case kIsClosed: return point->isTokenClosed();
    case kIsOut: return point->isTokenOut();
    default: throw VykError::Error("Bad action value", "TrafficControl", "accessATP");
    }
}

bool TrafficControl::openZones() {
    return runTokenSequence(kOpenZonesSequence);
}

bool TrafficControl::closeZones() {
    return runTokenSequence(kCloseZonesSequence);
}

void TrafficControl::restartStartArea() {
    openZones();
    closeZones();
}

// Applies each step in order; answers the last step's answer.
template <std::size_t N>
bool TrafficControl::runTokenSequence(const TokenStep (&steps)[N]) {
    ensureInit();
    bool answer = false;
    for (const TokenStep& step : steps)
        answer = accessATP(step.zone, step.index, step.action);
    return answer;
}

bool TrafficControl::checkZones() {
    ensureInit();
    const std::pair<std::int32_t, std::int32_t> watched[] = {{2, 100}, {2, 101}, {2, 102}, {2, 103}, {9, 0},
                                                             {9, 1},   {8, 0},   {8, 1},   {4, 0}};
    for (const auto& [zone, index] : watched) {
        if (Point* point = entry(zone, index); point != nullptr && point->isTokenOut() && !point->isTokenClosed())
            point->setTokenClosed(true);
    }
    Point* last = entry(4, 1);
    if (last == nullptr || !last->isTokenOut())
        return false;
    if (!last->isTokenClosed())
        last->setTokenClosed(true);
    return true;
}

TrafficControl::Point* TrafficControl::getZonePoint(std::int32_t zone, std::int32_t index) const {
    switch (zone) {
    case 1: case 2: case 4: case 7: case 8: case 9: return entry(zone, index);
    default: return nullptr;
    }
}

TrafficControl::Point* TrafficControl::walkAlongPath(Point* point, float& distance, bool mainSplineOnly) {
    if (point == nullptr)
        return nullptr;
    float c = lengthOf(arrivingSpline(point, mainSplineOnly)) + distance;
    if (c < 0.0f) {
        for (int step = 0; step < kMaxWalkSteps; ++step) {
            point = point->getPrevious();
            if (point == nullptr)
                return nullptr;
            c += lengthOf(point->getMainSpline());
            if (c >= 0.0f) {
                distance = c;
                return point;
            }
        }
        distance = 0.0f;
        return point;
    }
    float length = lengthOf(arrivingSpline(point, mainSplineOnly));
    for (int step = 0; step < kMaxWalkSteps && c > length; ++step) {
        c -= length;
        point = point->getNext();
        if (point == nullptr)
            return nullptr;
        length = lengthOf(point->getMainSpline());
    }
    // The remainder along the reached spline, as the backward walk answers it.
    distance = c < length ? c : length;
    return point;
}

bool TrafficControl::placeAlongPath(const Car* lead, const Car* car, Point* point, bool mainSplineOnly, float distance,
                                    QmPoint3& position, float& heading) {
    if (point == nullptr)
        return false;
    if (lead == nullptr)
        return placeBetween(point, mainSplineOnly, distance, distance - kSampleGap, position, heading);
    const float wheelbase = wheelbaseOf(car);
    const float t = distance - wheelbaseOf(lead) / 2.0f - kLeadClearance - gapFor(wheelbase) - kSpacing;
    const float front = t + wheelbase / 2.0f;
    float rear = t - wheelbase / 2.0f;
    if (front - rear < kMinimumSampleSpan)
        rear = front - kWidenedSpan;
    return placeBetween(point, mainSplineOnly, front, rear, position, heading);
}

TrafficControl::Point* TrafficControl::findZonePointAhead(const Car* car, const Car* other, std::int32_t zone,
                                                           std::int32_t index, float& distance) {
    ensureInit();
    distance = -1.0f;
    if (zone == 4)
        distance = -4.0f;
    else if (zone == 9)
        distance = zone9Offset(car, other);
    Point* point = getZonePoint(zone, index);
    if (point == nullptr) {
        distance = 0.0f;
        return nullptr;
    }
    return walkAlongPath(point, distance, true);
}

bool TrafficControl::getStagingTarget(const Car* carAhead, const Car* car, std::int32_t zone, std::int32_t index,
                                      QmPoint3& position, float& heading) {
    ensureInit();
    float offset = -1.0f;
    if (zone == 9)
        offset = zone9Offset(carAhead, car);
    Point* point = getZonePoint(zone, index);
    switch (zone) {
    case 1: case 2: case 9:
        return placeAlongPath(carAhead, car, point, true, offset, position, heading);
    case 4: {
        if (!placeAlongPath(carAhead, car, point, true, offset, position, heading))
            return false;
        const float wheelbase = wheelbaseOf(car);
        position.y += wheelbase / 2.0f + gapFor(wheelbase) + kZone4Clearance - wheelbaseOf(carAhead) / 2.0f;
        position.x = index == 0 ? -kZone4LaneX : kZone4LaneX;
        heading = 0.0f;
        return true;
    }
    case 7:
        return placeAlongPath(nullptr, car, point, true, offset, position, heading);
    default:
        position = QmPoint3(0.0f, 0.0f, 0.0f);
        heading = 0.0f;
        return false;
    }
}

} // namespace VykVORNX
