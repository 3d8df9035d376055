/*
 * Keeps a car's plain values and derives from them the gear speeds, the engine rpm for a speed,
 * the neighbours on the path and the heading. The gear part works from one table: ratios are
 * stored first, then computeGearSpeeds fills in each gear's low and high speed, which the getters
 * hand back without recalculating. The path part moves a current point along linked points, and
 * two lists of points decide where the car takes a point's alternate branch. Out-of-range indices
 * are answered with a neutral value, while a null path point throws.
 */
#include "dynamics/core/car_interface_values.h"

#include "core/error.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics {

namespace {

// Constants of the gear arithmetic.
constexpr float kRpmToRadPerSecond = 0.10471204f;  // rad/s per rpm
constexpr float kRadPerSecondToRpm = 9.55f;        // rpm per rad/s
constexpr float kMinUsableRatio = 0.1f;            // a smaller ratio has no speed
constexpr float kFirstGearSpeedShare = 0.87f;      // gear index 2
constexpr float kOtherGearSpeedShare = 0.93f;
constexpr float kMaxEngineRpm = 10000.0f;
constexpr float kVerticalRotationLimit = 0.99999f;  // rotation (2,1) beyond which no heading

} // namespace

// The id taken here is held until the destructor releases it. Derived parts are not yet
// constructed when `this` is handed over.
CarInterfaceValues::CarInterfaceValues(std::int32_t lane) : _id(Entity::allocateId(this)), _lane(lane) {}

CarInterfaceValues::~CarInterfaceValues() { Entity::releaseId(_id); }

bool CarInterfaceValues::hasGear(std::int32_t gear) const {
    if (gear == 0)
        return _hasReverse;
    if (gear == 1)
        return _hasNeutral;
    // True for every other index, even one outside the gear table, so it does not prove that a
    // ratio exists.
    return true;
}

const CarInterfaceValues::GearRecord* CarInterfaceValues::gearAt(std::int32_t gear) const {
    if (gear < 0 || gear >= kGearTableSize)
        return nullptr;
    return &_gears[std::size_t(gear)];
}

float CarInterfaceValues::getGearOverallRatio(std::int32_t gear) const {
    const GearRecord* record = gearAt(gear);
    return record ? record->ratio : 0.0f;
}

void CarInterfaceValues::setGearOverallRatio(std::int32_t gear, float ratio) {
    // An index outside the table is ignored rather than written past it.
    if (gear >= 0 && gear < kGearTableSize)
        _gears[std::size_t(gear)].ratio = ratio;
}

float CarInterfaceValues::getGearSpeedHigh(std::int32_t gear) const {
    const GearRecord* record = gearAt(gear);
    return record ? record->speedHigh : 0.0f;
}

float CarInterfaceValues::getGearSpeedLow(std::int32_t gear) const {
    const GearRecord* record = gearAt(gear);
    return record ? record->speedLow : 0.0f;
}

float CarInterfaceValues::getSpeedAtRpm(float rpm, std::int32_t gear) const {
    const float ratio = getGearOverallRatio(gear);
    // Also keeps the division below away from zero. The test is on the magnitude, so a negative
    // ratio passes and yields a negative speed.
    if (std::fabs(ratio) <= kMinUsableRatio)
        return 0.0f;
    const float share = gear == 2 ? kFirstGearSpeedShare : kOtherGearSpeedShare;
    // With a radius of 1.5 ft, ratio 4 and 6000 rpm, gear index 3 gives about 219 ft/s and index 2
    // about 205.
    return _drivenTireRadius / ratio * rpm * kRpmToRadPerSecond * share;
}

// Not the exact inverse of getSpeedAtRpm, because the speed share is not applied: the 219 ft/s
// reached there from 6000 rpm comes back as about 5580. The driven tire radius must be non-zero.
float CarInterfaceValues::getRpmAtSpeed(std::int32_t gear, float speed) const {
    return getGearOverallRatio(gear) * speed * kRadPerSecondToRpm / _drivenTireRadius;
}

float CarInterfaceValues::getRpmInGear(std::int32_t gear) const { return getRpmAtSpeed(gear, getSpeed()); }

// The stored speeds are a snapshot of the ratios, tire radius, stall rpm and shift-light rpm. Call
// this again after changing a ratio, since setGearOverallRatio leaves the old speeds in place.
void CarInterfaceValues::computeGearSpeeds() {
    for (std::int32_t gear = 0; gear < kGearTableSize; ++gear) {
        GearRecord& record = _gears[std::size_t(gear)];
        record.speedLow = getSpeedAtRpm(getStallRpm(), gear);
        record.speedHigh = getSpeedAtRpm(getShiftLightRpm(), gear);
    }
}

void CarInterfaceValues::getDraftState(float& x, float& y, float& z) const {
    x = _draftState[0];
    y = _draftState[1];
    z = _draftState[2];
}

void CarInterfaceValues::setEngineRpm(float rpm) {
    // Below 0 or not a number: 0.
    if (!(rpm >= 0.0f))
        rpm = 0.0f;
    _engineRpm = std::min(rpm, kMaxEngineRpm);
}

// Gate crossings reach race control as beam-crossing events; a motion touching a marked line
// of the scene reports here too and must not take the tick down with it.
void CarInterfaceValues::setGateCrossing() {}

void CarInterfaceValues::setCurrentPathPoint(PathPoint* point) {
    // The successor first: a null point throws before any remembered point changes.
    PathPoint* const next = getNextPointOnPath(point);
    PathPoint* const old = _currentPoint;
    _previousPoint = old;
    _currentPoint = point;
    _nextPoint = next;
    // The point just left stays the previous one only when it is the new point's alternate
    // predecessor, as when rejoining from a branch. Arriving from anywhere else, the main
    // predecessor is used.
    if (old != point->getAlternatePrevious())
        _previousPoint = point->getPrevious();
}

CarInterfaceValues::PathPoint* CarInterfaceValues::getNextPointOnPath(PathPoint* point) const {
    if (point == nullptr)
        throw VykError::Error("dlpPtr Null but required", "VORNCar", "getNextPointOnPath");
    // The alternate branch needs both a link and membership of list A or B; otherwise the main
    // successor is taken, which may be null.
    if (point->getAlternateNext() != nullptr && isOnPathList(point))
        return point->getAlternateNext();
    return point->getNext();
}

bool CarInterfaceValues::isOnPathList(const PathPoint* point) const {
    return std::find(_pathListA.begin(), _pathListA.end(), point) != _pathListA.end() ||
           std::find(_pathListB.begin(), _pathListB.end(), point) != _pathListB.end();
}

CarInterfaceValues::PathPoint* CarInterfaceValues::itemAt(const std::vector<PathPoint*>& list, std::int32_t index) {
    // An index outside the list answers null rather than reading past it.
    if (index < 0 || std::size_t(index) >= list.size())
        return nullptr;
    return list[std::size_t(index)];
}

bool CarInterfaceValues::removeFrom(std::vector<PathPoint*>& list, PathPoint* point) {
    const auto it = std::find(list.begin(), list.end(), point);
    if (it == list.end())
        return false;
    // Drops the first match only, so a point added twice still counts as on the path list.
    list.erase(it);
    return true;
}

float CarInterfaceValues::getHeadingFromRotation() const {
    // Near vertical, both atan2 inputs shrink towards zero and the angle would be mostly rounding
    // noise.
    if (std::fabs(_rotation.m[2][1]) >= kVerticalRotationLimit)
        return 0.0f;
    return std::atan2(_rotation.m[0][1], _rotation.m[1][1]);
}

void CarInterfaceValues::setLoggerFileNames(const std::string& fileName, const std::string& secondName, bool flag) {
    _loggerFileName = fileName;
    _loggerSecondName = secondName;
    _loggerFlag = flag;
}

void CarInterfaceValues::setCylinderIntact(std::int32_t index, bool flag) {
    if (index >= 0 && index < kCylinders)
        _cylinderIntact[std::size_t(index)] = flag;
}

bool CarInterfaceValues::isCylinderIntact(std::int32_t index) const {
    // An unknown cylinder reads as intact, so asking beyond the table never reports damage.
    if (index < 0 || index >= kCylinders)
        return true;
    return _cylinderIntact[std::size_t(index)];
}

} // namespace VykDynamics
