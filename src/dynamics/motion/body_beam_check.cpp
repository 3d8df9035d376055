/*
 * Keeps an oriented box on a body and finds when, within a step, timing beams become broken or
 * connected again. check() refreshes the box through updateBox, collects the touching beams with
 * testBeam and compares that list with the previous step's; a beam found in one list but not the
 * other goes to reportBeamCrossing, which turns its hit points into a time and a direction.
 * passThrough then looks for lane beams that are in neither list. The _prev fields hold the state
 * at the step's start and the reports read them, so they may be overwritten only afterwards.
 * setBox must come first, because it gives those fields their first values.
 */
#include "dynamics/motion/body_beam_check.h"

#include "collision/analyzer_numerics.h"
#include "dynamics/motion/body.h"
#include "dynamics/vehicle/timing_beam.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace VykDynamics {

namespace {

constexpr int kLaneBeamCount = 18;      // registry indices 0..17; the centre lines follow
constexpr float kWindowScale = 1.5f;    // of the step's forward travel
constexpr float kMinDirection = 0.0001f;
// Lies above 1 so that it loses every std::min against a real fraction, and so that
// reportBeamCrossing can recognise it and clamp it to 1.
constexpr float kNoFraction = 1.1f;
constexpr float kFarAway = 1e10f;

// Treats the point as a row vector, p * M + t, so the matrix rows are the box axes in world space.
// Given a world-to-box matrix it works the other way, which is how getCrossingFraction uses it.
QmPoint3 toWorld(const VykMath::Matrix4x3& m, const QmPoint3& p) {
    return QmPoint3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.t[0],
                    p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.t[1],
                    p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.t[2]);
}

float component(const QmPoint3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

QmPoint3 lerp(const QmPoint3& a, const QmPoint3& b, float f) { return a + (b - a) * f; }

bool isCentreLineType(int type) { return type == 18 || type == 19; }

} // namespace

BodyBeamCheck::BodyBeamCheck(Body& body, BaseCarInterface* car) : _body(body), _car(car) {}

void BodyBeamCheck::setBox(const float* centre, const float* halfExtents) {
    QmBox& box = _box.GetBox();
    // The shape itself is centred on zero because updateBox puts the offset into the translation
    // of _boxToWorld. Setting it here as well would count the offset twice.
    box.m_kCenter = QmPoint3(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        _centre[i] = centre[i];
        box.m_afExtent[i] = halfExtents[i];
    }
    updateBox();
    _prevBoxToWorld = _boxToWorld;
    _prevWorldToBox = _worldToBox;
    _prevCentreVelocity = _centreVelocity;
    _prevAngularVelocity = _angularVelocity;
    BodyMath::copy3(_prevBodyVelocity, _bodyVelocity);
    getBoxExtents(_boxToWorld, _prevMinX, _prevMaxX, _prevMinZ);
}

void BodyBeamCheck::updateBox() {
    const VykMath::Matrix4x3& pose = _body.pose();
    // Box to world: the body's orientation, translated to the box centre.
    _boxToWorld = pose;
    const QmPoint3 centre = toWorld(pose, QmPoint3(_centre[0], _centre[1], _centre[2]));
    _boxToWorld.t[0] = centre.x;
    _boxToWorld.t[1] = centre.y;
    _boxToWorld.t[2] = centre.z;
    // The inverse is taken after the translation has moved to the box centre, so that world points
    // land in coordinates measured from that centre.
    _worldToBox = _boxToWorld;
    _worldToBox.invert();
    // The box centre's velocity as a point of the body.
    float w[3];
    BodyMath::rowTimes(_body.angularVelocity(), pose, w);
    const float arm[3] = {centre.x - pose.t[0], centre.y - pose.t[1], centre.z - pose.t[2]};
    float spin[3];
    BodyMath::cross3(w, arm, spin);
    const float* v = _body.worldVelocity();
    // Velocity of a point on a turning body: v + w x arm, all in world axes. With w = (0, 0, 1)
    // rad/s and an arm of (0, 2, 0) ft, the spin adds (-2, 0, 0) ft/s.
    _centreVelocity = QmPoint3(v[0] + spin[0], v[1] + spin[1], v[2] + spin[2]);
    _angularVelocity = QmPoint3(w[0], w[1], w[2]);
    BodyMath::copy3(_bodyVelocity, _body.bodyVelocity());
}

void BodyBeamCheck::getBoxExtents(const VykMath::Matrix4x3& boxToWorld, float& minX, float& maxX,
                                  float& minZ) const {
    const float* h = _box.GetBox().m_afExtent;
    minX = kFarAway;
    maxX = -kFarAway;
    minZ = kFarAway;
    // (+,+,+), (-,+,+), (+,+,-), (-,+,-), (+,-,+), (-,-,+), (+,-,-), (-,-,-)
    for (int corner = 0; corner < 8; ++corner) {
        // Bit 0 of the corner number picks the sign of x, bit 1 that of z and bit 2 that of y.
        // Corner 5 is binary 101, so x and y are negative and z is positive.
        const float sx = (corner & 1) == 0 ? 1.0f : -1.0f;
        const float sz = (corner & 2) == 0 ? 1.0f : -1.0f;
        const float sy = (corner & 4) == 0 ? 1.0f : -1.0f;
        const QmPoint3 p = toWorld(boxToWorld, QmPoint3(sx * h[0], sy * h[1], sz * h[2]));
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
    }
}

// Writes the contact only on a hit, so check() can offer the same free slot to beam after beam.
// The slot is not cleared first: after a single hit, hit[1] and face[1] may still hold an older
// beam's values, and readers must stop at hitCount.
int BodyBeamCheck::testBeam(BeamContact& contact, TimingBeam* beam, const VykMath::Matrix4x3& boxToWorld,
                            const VykMath::Matrix4x3& worldToBox) const {
    QmPoint3 entry, exit;
    int entryFace = 0, exitFace = 0;
    const int hits = beam->getSegment().getBoxBVHits(_box, boxToWorld, worldToBox, entry, exit, entryFace, exitFace,
                                                     false);
    if (hits > 0) {
        contact.beam = beam;
        contact.hitCount = hits;
        contact.hit[0] = entry;
        contact.face[0] = entryFace;
        if (hits == 2) {
            contact.hit[1] = exit;
            contact.face[1] = exitFace;
        }
    }
    return hits;
}

// Rebuilds the box pose at fraction f by integrating from the previous pose for f * stepLength
// seconds, with the velocities at f taken linearly between the step's two ends. The pose is handed
// back even when the beam is missed.
int BodyBeamCheck::testBeamAtFraction(BeamContact& contact, VykMath::Matrix4x3& pose, TimingBeam* beam, float f,
                                      float stepLength) const {
    const QmPoint3 angular = lerp(_prevAngularVelocity, _angularVelocity, f);
    QmPoint3 velocityStart = _prevCentreVelocity;
    const QmPoint3 velocityAtF = lerp(_prevCentreVelocity, _centreVelocity, f);
    QmPoint3 local;
    VykMath::Matrix3x3 rotation;
    pose = _prevBoxToWorld;
    VykCollision::integrateRigidBodyPose(1, pose, rotation, local, velocityStart, _prevAngularVelocity, velocityAtF,
                                         angular, f * stepLength);
    VykMath::Matrix4x3 inverse = pose;
    inverse.invert();
    return testBeam(contact, beam, pose, inverse);
}

// Measures how far the beam slid across a face before it left it. The hit is the beam's place on
// the face at one moment; q is where the beam's line meets the same face plane in the previous or
// the current box frame. The result is the share of the way from hit to q at which the face's edge
// is reached, so with usePrevious it counts backwards in time.
float BodyBeamCheck::getCrossingFraction(const TimingBeam& beam, int face, const QmPoint3& hit,
                                         bool usePrevious) const {
    const VykMath::Matrix4x3& worldToBox = usePrevious ? _prevWorldToBox : _worldToBox;
    const VykCollision::Detection::LineSeg& segment = beam.getSegment();
    const QmPoint3 p0 = toWorld(worldToBox, segment.getHead());
    const QmPoint3 p1 = toWorld(worldToBox, segment.getTail());
    const QmPoint3 d = p1 - p0;
    const float* h = _box.GetBox().m_afExtent;
    int axis = 0;
    float plane = 0.0f;
    switch (face) {
    case 1: axis = 0, plane = -h[0]; break;
    case 2: axis = 0, plane = h[0]; break;
    case 4: axis = 1, plane = -h[1]; break;
    case 8: axis = 1, plane = h[1]; break;
    case 16: axis = 2, plane = -h[2]; break;
    case 32: axis = 2, plane = h[2]; break;
    default: return kNoFraction;
    }
    const float dAxis = component(d, axis);
    // A beam parallel to the face plane has no single meeting point with it, and the division
    // below would blow up.
    if (std::fabs(dAxis) <= kMinDirection)
        return kNoFraction;
    // t is not limited to 0..1, so q may lie beyond the beam's ends; the beam counts as an endless
    // line here.
    const float t = (plane - component(p0, axis)) / dAxis;
    const QmPoint3 q = p0 + d * t;
    const QmPoint3 g = q - hit;
    // Each face's other axes, primary first: x faces y then z, y faces z then x, z faces x then y.
    const int primary = (axis + 1) % 3;
    const int secondary = (axis + 2) % 3;
    const auto contribution = [&](int a) {
        const float qa = component(q, a);
        const float ga = component(g, a);
        const float ha = h[a];
        // If q is still within the face along this axis, no edge was crossed on it. Otherwise the
        // edge on q's side counts: with a half extent of 3, a hit at 1 and q at 5, the fraction is
        // (3 - 1) / 4 = 0.5.
        if (qa >= -ha && qa <= ha)
            return kNoFraction;
        return qa < -ha ? (-ha - component(hit, a)) / ga : (ha - component(hit, a)) / ga;
    };
    if (std::fabs(component(g, primary)) <= kMinDirection)
        return kNoFraction;
    float result = contribution(primary);
    // The edge reached first decides, so 0.6 on the primary axis and 0.4 on the secondary give
    // 0.4.
    if (std::fabs(component(g, secondary)) > kMinDirection)
        result = std::min(result, contribution(secondary));
    return result;
}

// Works on an interval inside the step: it begins start seconds after the step's start and lasts
// length seconds, and the poses and speeds are those at its two ends. The contact must hold at
// least one hit, or there is no point to follow; testBeam fills it in only in that case.
void BodyBeamCheck::reportBeamCrossing(const BeamContact& contact, bool broken, float length, float start,
                                       const VykMath::Matrix4x3& endPose, const VykMath::Matrix4x3& startPose,
                                       float endSpeed, float startSpeed) {
    // The larger fraction of the hits.
    float fraction = -kFarAway;
    QmPoint3 point;
    for (int i = 0; i < contact.hitCount; ++i) {
        const float f = getCrossingFraction(*contact.beam, contact.face[i], contact.hit[i], broken);
        if (f > fraction) {
            fraction = f;
            point = contact.hit[i];
        }
    }
    // The contact lists say the beam changed within this step, so the crossing is reported even
    // when no face crossing is found (a beam lying exactly on a face at the step's start, which
    // the box test does not count as touching): it is placed at the step's start when broken and
    // at its end when connected, instead of being lost.
    if (fraction > 1.0f)
        fraction = 1.0f;
    // The hit point's movement over the interval.
    const QmPoint3 from = toWorld(startPose, point);
    // The same box point is carried by both poses, so the difference includes the box's turning as
    // well as its travel.
    const QmPoint3 to = toWorld(endPose, point);
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // From the start of the interval, corrected for the change of speed.
    if (broken)
        fraction = 1.0f - fraction;
    // For a broken beam the fraction was measured back from the interval's end, so it has been
    // turned round by now: 0.25 before the end became 0.75 after the start.
    fraction = VykCollision::timeFractionFromDistanceFraction(startSpeed, endSpeed, length, fraction);
    // The log line.
    std::ostringstream line;
    line << "timeRatio after accel adjust= " << fraction << '\n';
    BeamCrossingLog::write(line.str());
    // The record.
    const float offset = fraction * length + start;
    // Back to seconds from the step's start. With a start of 0.005, a length of 0.015 and a
    // fraction of 0.4 the offset is 0.011; for a step of 0.02 ending at 10.0 the record's time is
    // then 9.991.
    const int type = contact.beam->getType();
    // Centre-line beams are judged by sideways movement, the others by movement along the track.
    // No movement at all counts as right or down track.
    const std::int32_t direction =
        isCentreLineType(type) ? (dx >= 0.0f ? kMovingRight : kMovingLeft) : (dy >= 0.0f ? kDownTrack : kUpTrack);
    appendBeamCrossing(contact.beam, offset, _endTime - _stepLength + offset, direction, broken, _car, nullptr);
}

// Compares beam pointers within the first count entries only; slots past the count can hold
// leftovers.
bool BodyBeamCheck::holds(const std::array<BeamContact, kMaxContacts>& list, int count, const TimingBeam* beam) {
    for (int i = 0; i < count; ++i)
        if (list[std::size_t(i)].beam == beam)
            return true;
    return false;
}

void BodyBeamCheck::check(float stepLength, float endTime) {
    _stepLength = stepLength;
    _endTime = endTime;
    // The box now.
    updateBox();
    _currentCount = 0;
    // The window along the track.
    const float e = std::fabs(_bodyVelocity[1]) * stepLength * kWindowScale + 2.0f * _box.GetBox().m_afExtent[1];
    // Example for e: at 400 ft/s, a step of 0.01 s and a half length of 10 ft it is 400 * 0.01 *
    // 1.5 + 20 = 26 ft to either side of the box centre.
    const float low = _boxToWorld.t[1] - e;
    const float high = _boxToWorld.t[1] + e;
    // The touching beams.
    const int beamCount = TimingBeam::getBeamCount();
    for (int index = 0; index < beamCount; ++index) {
        TimingBeam* beam = TimingBeam::getBeam(index);
        if (beam == nullptr)
            continue;
        if (index < kLaneBeamCount) {
            if (beam->getDistance() < low)
                continue;
            // Leaving out the remaining lane beams relies on their standing in the registry in
            // order of rising distance. The index is set to 17 so that the loop's increment goes
            // on to 18.
            if (beam->getDistance() > high) {
                index = kLaneBeamCount - 1;  // on to the centre lines
                continue;
            }
        }
        // The count is tested first, which keeps the slot index within the array. Once eight beams
        // are held, further ones are neither tested nor recorded in this step.
        if (_currentCount < kMaxContacts && testBeam(_current[std::size_t(_currentCount)], beam, _boxToWorld,
                                                     _worldToBox) > 0)
            ++_currentCount;
    }
    // The crossings of the step.
    if (!_resetMark) {
        for (int i = 0; i < _currentCount; ++i)
            if (!holds(_previous, _previousCount, _current[std::size_t(i)].beam))
                reportBeamCrossing(_current[std::size_t(i)], true, stepLength, 0.0f, _boxToWorld, _prevBoxToWorld,
                                   _bodyVelocity[1], _prevBodyVelocity[1]);
        // A reconnected beam is reported from its old contact, whose hit points are in the
        // previous box's coordinates; getCrossingFraction therefore follows it into the current
        // frame.
        for (int i = 0; i < _previousCount; ++i)
            if (!holds(_current, _currentCount, _previous[std::size_t(i)].beam))
                reportBeamCrossing(_previous[std::size_t(i)], false, stepLength, 0.0f, _boxToWorld, _prevBoxToWorld,
                                   _bodyVelocity[1], _prevBodyVelocity[1]);
        passThrough(stepLength);
    } else {
        // The swept range of the next pass-through test starts from here.
        getBoxExtents(_boxToWorld, _prevMinX, _prevMaxX, _prevMinZ);
    }
    _resetMark = false;
    // This step becomes the previous one.
    _previous = _current;
    // Copied after the reports and passThrough, since both compare the step's two ends.
    _previousCount = _currentCount;
    _prevBoxToWorld = _boxToWorld;
    _prevWorldToBox = _worldToBox;
    _prevCentreVelocity = _centreVelocity;
    _prevAngularVelocity = _angularVelocity;
    BodyMath::copy3(_prevBodyVelocity, _bodyVelocity);
}

// Looks for lane beams that the box jumped over, and reports both a break and a reconnection for
// each one found. It relies on check() having filled _current while _previous still holds the last
// step's beams.
void BodyBeamCheck::passThrough(float stepLength) {
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f;
    getBoxExtents(_boxToWorld, minX, maxX, minZ);
    const float sweptMinX = std::min(_prevMinX, minX);
    const float sweptMaxX = std::max(_prevMaxX, maxX);
    const float sweptMinZ = std::min(_prevMinZ, minZ);
    const float* h = _box.GetBox().m_afExtent;
    // A point on the bottom edge: the rear end unless the nose points up.
    const float k = _boxToWorld.m[1][2] > 0.0f ? -h[1] : h[1];
    // The box's z axis points up in normal running, so the bottom is at -h[2]; when the car is
    // upside down the other face is lowest.
    const float i = _boxToWorld.m[2][2] > 0.0f ? -h[2] : h[2];
    const float yPrevious = toWorld(_prevBoxToWorld, QmPoint3(0.0f, k, i)).y;
    const float yCurrent = toWorld(_boxToWorld, QmPoint3(0.0f, k, i)).y;
    const int laneBeams = std::min(TimingBeam::getBeamCount(), kLaneBeamCount);
    for (int index = 0; index < laneBeams; ++index) {
        TimingBeam* beam = TimingBeam::getBeam(index);
        const float d = beam->getDistance();
        float lateralLow = 0.0f, lateralHigh = 0.0f;
        beam->getLateralRange(lateralLow, lateralHigh);
        // A negative product means the point was on different sides of the beam at the two ends:
        // from 98 to 103 with a beam at 100 gives -2 * 3 = -6. Beams in either contact list are
        // left out because check() has already compared them.
        if (!((yPrevious - d) * (yCurrent - d) < 0.0f) || sweptMinZ > beam->getHeight() ||
            sweptMinX > lateralHigh || sweptMaxX < lateralLow || holds(_current, _currentCount, beam) ||
            holds(_previous, _previousCount, beam))
            continue;
        // The fraction of the step at which the box reaches the beam. A level bottom edge
        // (z0 = z1) has no point at the beam's height: the centre line decides then. A point
        // that did not move along the track gives no crossing time: no event.
        constexpr float kSmallest = 0.0001f;
        float f = -1.0f;
        const QmPoint3 bottomCentre = toWorld(_boxToWorld, QmPoint3(0.0f, 0.0f, i));
        const float z0 = bottomCentre.z;
        const float z1 = toWorld(_boxToWorld, QmPoint3(0.0f, k, i)).z;
        if (z0 >= beam->getHeight() && std::fabs(z0 - z1) > kSmallest) {
            // The bottom edge sinks from z0 at its middle to z1 at its end k. The quotient is the
            // place where it passes the beam's height, and m lies halfway between that place and
            // the end. With z0 = 1.0, z1 = 0.5 and a beam at 0.75 the quotient is 0.5 and m = 0.75
            // * k.
            const float m = ((z0 - beam->getHeight()) / (z0 - z1) + 1.0f) * k * 0.5f;
            const float s0 = toWorld(_prevBoxToWorld, QmPoint3(0.0f, m, i)).y - d;
            const float s1 = toWorld(_boxToWorld, QmPoint3(0.0f, m, i)).y - d;
            // Linear interpolation to zero distance: s0 = -2 and s1 = 6 give 2 / 8 = 0.25.
            if (std::fabs(s1 - s0) > kSmallest)
                f = -s0 / (s1 - s0);
        } else {
            const float moved = _boxToWorld.t[1] - _prevBoxToWorld.t[1];
            if (std::fabs(moved) > kSmallest)
                f = -(_prevBoxToWorld.t[1] - d) / moved;
        }
        // Also drops the starting value of -1, which stands for no crossing time.
        if (!(f >= 0.0f && f <= 1.0f))
            continue;
        const float speedAtF = _prevBodyVelocity[1] + (_bodyVelocity[1] - _prevBodyVelocity[1]) * f;
        const float tc = f * stepLength;
        BeamContact contact;
        VykMath::Matrix4x3 poseAtF;
        // The estimate of f is confirmed by a real box test at that moment; a miss there produces
        // no record.
        if (testBeamAtFraction(contact, poseAtF, beam, f, stepLength) == 0)
            continue;
        reportBeamCrossing(contact, true, tc, 0.0f, poseAtF, _prevBoxToWorld, speedAtF, _prevBodyVelocity[1]);
        reportBeamCrossing(contact, false, stepLength - tc, tc, _boxToWorld, poseAtF, _bodyVelocity[1], speedAtF);
    }
    // Stored after the loop, because the swept ranges above need the previous step's extents.
    _prevMinX = minX;
    _prevMaxX = maxX;
    _prevMinZ = minZ;
}

} // namespace VykDynamics
