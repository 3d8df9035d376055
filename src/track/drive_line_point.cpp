/*
 * Builds drive-line points from path records, fits the curve segments between them and writes
 * points and curves out as records, drawings and speed tables. A point built from a record takes
 * its heights from the ground; setSector later replaces its center, edge and wall points with the
 * sector's own. Curves are fitted from the arriving side: fitSpline is called on the end point and
 * given the start point, so positions, and for neighbour tangents the previous link, must be in
 * place by then.
 */
#include "track/drive_line_point.h"

#include "core/error.h"
#include "core/fcad/fcad.h"
#include "track/sector.h"
#include "track/track_local.h"

#include <cmath>
#include <sstream>

namespace VykTrack {

namespace {

constexpr float kNoGround = -200.0f;

VykScript::DRPXYZ toPathPoint(const QmPoint3& p) { return VykScript::DRPXYZ(p.x, p.y, p.z); }

// A vector's unit form; zero for a vector 1e-6 long or shorter.
QmPoint3 unitOrZero(const QmPoint3& v) {
    const float length = v.Length();
    return length <= 1e-6f ? QmPoint3(0.0f, 0.0f, 0.0f) : v / length;
}

// The weight of the earlier chord (length a) against the later one (length b) in a tangent.
float chordWeight(float a, float b) {
    // Chords shorter than 0.01 get an even split, which also keeps the division below away from
    // zero.
    if (a < 0.01f || b < 0.01f)
        return 0.5f;
    // The shorter chord gets the larger weight: lengths 10 and 20 give r = 2 and 1 - 1/8 = 0.875
    // for the earlier chord, while 20 and 10 give 0.125. Both forms give 0.5 at r = 1, so the
    // weight does not jump there.
    const float r = b / a;
    return r < 1.0f ? r * r / 2.0f : 1.0f - 1.0f / (2.0f * r * r);
}

void limitLength(QmPoint3& v, float limit) {
    const float length = v.Length();
    if (length > limit)
        v *= limit / length;
}

} // namespace

// One counter serves the points built without an id. Points given an id or index leave it alone,
// so ids from the two sources can coincide.
std::uint32_t DriveLinePoint::nextId() {
    static std::uint32_t counter = 0;
    return counter++;
}

DriveLinePoint::DriveLinePoint(float x, float y, float z) : _id(nextId()), _position(x, y, z) {}

DriveLinePoint::DriveLinePoint(const QmPoint3& position) : _id(nextId()), _position(position) {}

DriveLinePoint::DriveLinePoint(std::uint32_t id, const QmPoint3& position) : _id(id), _position(position) {}

DriveLinePoint::DriveLinePoint(std::uint32_t index, const VykScript::DRPSegment& segment)
    : _id(index), _alternatePathId(static_cast<std::int32_t>(segment.alternatePath)),
      _targetVelocity(static_cast<float>(segment.targetVelocity)) {
    const std::pair<const VykScript::DRPXYZ*, QmPoint3*> points[] = {
        {&segment.drivingPoint, &_position}, {&segment.leftWall, &_leftWall},     {&segment.leftTrack, &_leftTrackEdge},
        {&segment.centerPoint, &_center},    {&segment.rightTrack, &_rightTrackEdge}, {&segment.rightWall, &_rightWall}};
    for (const auto& [from, to] : points) {
        *to = QmPoint3(from->x, from->y, kNoGround);
        // A miss puts z back as it was, so the kNoGround set just above survives it.
        if (!_getGroundHeight(*to))
            _grounded = false;
    }
}

VykScript::DRPSegment& DriveLinePoint::toSegment(VykScript::DRPSegment& segment) const {
    segment.alternatePath = static_cast<std::uint32_t>(_alternatePathId);
    // Converting a negative float to unsigned is undefined, so such speeds are stored as 0.
    // Fractions are dropped: 88.7 becomes 88.
    segment.targetVelocity = _targetVelocity > 0.0f ? static_cast<std::uint32_t>(_targetVelocity) : 0u;
    segment.drivingPoint = toPathPoint(_position);
    segment.leftWall = toPathPoint(_leftWall);
    segment.leftTrack = toPathPoint(_leftTrackEdge);
    segment.centerPoint = toPathPoint(_center);
    segment.rightTrack = toPathPoint(_rightTrackEdge);
    segment.rightWall = toPathPoint(_rightWall);
    return segment;
}

// The boundary points are computed from the position at this moment; a point moved later keeps the
// old ones until it is bound again. Null leaves an earlier binding in place.
void DriveLinePoint::setSector(Sector* sector) {
    if (sector == nullptr)
        return;
    _sector = sector;
    _center = sector->getCenterAtPoint(_position);
    _leftWall = sector->getLeftWallAtPoint(_position);
    _rightWall = sector->getRightWallAtPoint(_position);
    _leftTrackEdge = sector->getLeftTrackEdgeAtPoint(_position);
    _rightTrackEdge = sector->getRightTrackEdgeAtPoint(_position);
}

// Decides which of the two arriving segments starts at previous. The main link is tested first, so
// it wins when both links name the same point. With a main predecessor only, any other point also
// answers true; with an alternate one, or with no predecessor at all, an unknown point throws.
bool DriveLinePoint::isOnMainSpline(const DriveLinePoint* previous) const {
    if (previous == nullptr || previous == _previous)
        return true;
    if (_alternatePrevious != nullptr) {
        if (previous == _alternatePrevious)
            return false;
    } else if (_previous != nullptr) {
        return true;
    }
    std::ostringstream message;
    message << "Bad point input: not main and not alt." << " DLP = " << _id << " at (" << _position.x << ","
            << _position.y << "). " << "Input DLP for previous is " << " DLP = " << previous->_id << " at ("
            << previous->_position.x << "," << previous->_position.y << ") ";
    throw VykError::Error(message.str(), "DriveLinePoint", "isOnMainSpline");
}

void DriveLinePoint::fitSpline(const DriveLinePoint& start, VykMath::Hermite3BSpline& spline,
                               const QmPoint3& startTangent, const QmPoint3& endTangent) const {
    spline.set(start._position, _position, startTangent, endTangent);
}

void DriveLinePoint::fitSpline(const DriveLinePoint& start, const DriveLinePoint& following,
                               VykMath::Hermite3BSpline& spline) const {
    // Without a previous point u1 is zero, and the even split then makes t1 half of u2.
    const QmPoint3 p0 = start.getPrevious() != nullptr ? start.getPrevious()->_position : start._position;
    const QmPoint3 u1 = start._position - p0;
    const QmPoint3 u2 = _position - start._position;
    const QmPoint3 u3 = following._position - _position;
    const float w1 = chordWeight(u1.Length(), u2.Length());
    const float w2 = chordWeight(u2.Length(), u3.Length());
    QmPoint3 t1 = u1 * w1 + u2 * (1.0f - w1);
    QmPoint3 t2 = u2 * w2 + u3 * (1.0f - w2);
    // Keeps both tangents shorter than the chord they span. On a straight run with chords of 100
    // and then 10 the weight is 0.005, so t1 is 0.5 + 9.95 = 10.45 and is cut to 9.
    const float limit = 0.9f * u2.Length();
    limitLength(t1, limit);
    limitLength(t2, limit);
    spline.set(start._position, _position, t1, t2);
}

void DriveLinePoint::fcad(std::ostream& stream) const {
    const VykFcad::FCAD cad;
    stream << cad.circle(2.0f, _position.x, _position.y, 9, 0) << "\n";
    stream << cad.text(std::to_string(_id), _position.x + 3.0f, _position.y + 3.0f, 9, 0) << "\n";
}

// Rows run from t = 0 to 0.99. The first column adds t to the id, so point 12 at t = 0.25 gives
// 12.25 and consecutive ids form one running axis; alternate segments are shifted by 900000 to
// stay apart.
void DriveLinePoint::writeSpeedTable(std::ostream& stream, bool main, VykMath::Hermite3BSpline& spline) const {
    for (int i = 0; i < 100; ++i) {
        const float t = 0.01f * static_cast<float>(i);
        const float k = spline.getCurvature(t);
        float radius = 0.0f;
        float firstSpeed = 500.0f;
        float secondSpeed = 500.0f;
        // Flatter than this counts as straight: nothing is divided by k, both speeds stay at 500
        // and the radius becomes 10000 with the sign of k. A radius of 100 gives speeds of about
        // 51.9 and 61.1.
        if (std::fabs(k) > 0.0001f) {
            radius = 1.0f / k;
            firstSpeed = 0.6818182f * std::sqrt(57.913197f * std::fabs(radius));
            secondSpeed = 0.6818182f * std::sqrt(80.435f * std::fabs(radius));
        } else {
            radius = std::signbit(k) ? -10000.0f : 10000.0f;
        }
        stream << t + static_cast<float>(_id) + (main ? 0.0f : 900000.0f) << " " << radius << " " << k << " "
               << firstSpeed << " " << secondSpeed << " " << "\n";
    }
}

// Twenty chords cover t from 0 to 1, each starting at the t where the one before ended, so the
// drawn line has no gaps.
void DriveLinePoint::fcadSpline(std::ostream& stream, VykMath::Hermite3BSpline& spline) {
    const VykFcad::FCAD cad;
    for (int i = 0; i < 20; ++i) {
        const QmPoint3 a = spline.getPosition(0.05f * static_cast<float>(i));
        const QmPoint3 b = spline.getPosition(0.05f * static_cast<float>(i + 1));
        stream << cad.line(a.x, a.y, b.x, b.y, 1, 0) << "\n";
    }
}

bool DriveLinePoint::_getGroundHeight(QmPoint3& point) {
    VykCollision::CollisionAnalyzer* analyzer = groundAnalyzer("DriveLinePoint", "_getGroundHeight");
    // The probe overwrites z, so the caller's value is saved here and restored on a miss.
    const float kept = point.z;
    point.z = -300.0f;
    float height = point.z;
    if (analyzer->getGroundHeight(height, point, kGroundBelow)) {
        point.z = height;
        return true;
    }
    point.z = kept;
    return false;
}

// The argument's z is ignored; a result at -200 tells the caller that no ground was found.
QmPoint3 DriveLinePoint::groundPoint(const QmPoint3& point) {
    QmPoint3 result(point.x, point.y, kNoGround);
    _getGroundHeight(result);
    return result;
}

// The distance is not limited to the gap: over a gap of 10, a distance of 15 lands 5 beyond the
// target, and a negative one goes backwards. Coinciding points return from instead of dividing by
// zero.
QmPoint3 DriveLinePoint::pointToward(const QmPoint3& from, const QmPoint3& to, float distance) {
    const QmPoint3 d = to - from;
    const float length = d.Length();
    return length <= 1e-6f ? from : from + d * (distance / length);
}

float DriveLinePoint::blendWeight(const QmPoint3& a, const QmPoint3& b) { return chordWeight(a.Length(), b.Length()); }

// A zero input yields the direction of the other vector. Opposite vectors of equal length cancel
// out, so callers must be ready for a zero result.
QmPoint3 DriveLinePoint::blendDirections(const QmPoint3& a, const QmPoint3& b) {
    const QmPoint3 ua = unitOrZero(a);
    const QmPoint3 ub = unitOrZero(b);
    return unitOrZero(ua + (ub - ua) * blendWeight(a, b));
}

} // namespace VykTrack
