/*
 * Times the moments at which a drag car's tire breaks and clears the timing beams. A committed
 * step rebuilds the tire's cylinder in the world, sorts nearby beams into hits and near misses,
 * and compares these lists with those of the step before. A beam that changed sides can give one
 * crossing, and a beam jumped within a single step can give a pair. The comparison rests on the
 * previous poses, velocity and lists, so they are replaced only at the end of the check, and
 * reset() gives them their starting values.
 */
#include "dynamics/vehicle/drag_racing_wheel.h"

#include "collision/analyzer_numerics.h"
#include "core/error.h"
#include "core/math/point_operations.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/timing_beam.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kParallelFaces = 0.0001f;     // |dz| of a beam end at or below it: no face crossing
constexpr float kDirectionEpsilon = 0.00001f;  // |s| below it: judge the direction by the hit point's path
constexpr float kDefaultHalfWidth = 325.0f / 304.8f / 2.0f;  // ft, the default tire's half width

// The beams' segments: tail at parameter 0, head at 1.
QmPoint3 localPoint(const QmPoint3& world, const VykMath::Matrix4x3& worldToWheel) {
    QmPoint3 p = world;
    VykMath::transformInPlace(p, worldToWheel);
    return p;
}

QmPoint3 rowOf(const VykMath::Matrix3x3& m, int i) {
    const float* r = m.row(i);
    return {r[0], r[1], r[2]};
}

} // namespace

DragRacingWheel::DragRacingWheel() {
    _cylinder.halfWidth = kDefaultHalfWidth;
    // Room for a broken and a connected crossing of every beam of the strip, so a step does
    // not allocate.
    _crossedBeams.reserve(4 * TimingBeam::kTypeCount);
}

// --- geometry ---------------------------------------------------------------------------------

QmPoint3 DragRacingWheel::hubWorldVelocity() const {
    if (_motionPtr == nullptr)
        return {};
    const MotionModels::CarMotionState& m = *_motionPtr;
    const QmPoint3 v(m.linearVelocity[0], m.linearVelocity[1], m.linearVelocity[2]);
    const QmPoint3 w(m.angularVelocity[0], m.angularVelocity[1], m.angularVelocity[2]);
    QmPoint3 relative;
    // Suspension travel counts only for an independently sprung wheel whose spring is not locked;
    // a positive rate moves the hub towards negative z in the car's frame.
    if (_independentParentPtr != nullptr && _springDamperPtr != nullptr && !springDamperLocked())
        relative.z = -_springDamperPtr->getRate();
    return toWorldVector(v + w.Cross(hubPosition()) + relative);
}

void DragRacingWheel::updateBeamGeometry() {
    const QmPoint3 axle = toWorldVector(rowOf(_wheelFrame, 0));
    const QmPoint3 forward = toWorldVector(rowOf(_wheelFrame, 1));
    _beamHub = toWorldPoint(hubPosition());
    _beamAxle = axle;
    _cylinder.radius = effectiveRadius();
    if (_tire.widthFt > 0.0f)
        _cylinder.halfWidth = 0.5f * _tire.widthFt;
    // The wheel's own frame turned so that the axle is its z axis and its forward direction y.
    const QmPoint3 x = forward.Cross(axle);
    // With the basis vectors as rows, a wheel-frame point p maps to p.x * x + p.y * forward + p.z
    // * axle + hub. The order of the cross product keeps the frame right-handed.
    const QmPoint3 rows[3] = {x, forward, axle};
    for (int i = 0; i < 3; ++i) {
        float* r = _wheelWorld.row(i);
        r[0] = rows[i].x;
        r[1] = rows[i].y;
        r[2] = rows[i].z;
    }
    _wheelWorld.setTranslation(_beamHub);
    _boxPose = _wheelWorld;
    _boxPose.invert();
}

void DragRacingWheel::reset() {
    _firstStep = true;
    Wheel::reset();
    updateBeamGeometry();
    // Previous values equal to the current ones keep motion from before the reset from looking
    // like a passed beam.
    _previousBeamHub = _beamHub;
    _previousBoxPose = _boxPose;
    _previousWheelWorld = _wheelWorld;
    _velocity = _previousVelocity = hubWorldVelocity();
    _hitCount = _nearCount = _previousHitCount = _previousNearCount = 0;
    _crossedBeams.clear();
}

void DragRacingWheel::commitStep() {
    // The check must still see _firstStep as it was during the step. If it throws, neither the
    // flag nor the base class moves on.
    _performTimingCheck();
    _firstStep = false;
    Wheel::commitStep();
}

bool DragRacingWheel::onGroundProbed() {
    const float x = _probePoint.x;
    const float y = _probePoint.y;
    // Written as a negation so that a NaN x is turned away too.
    if (!(x > -30.0f && x < 30.0f))
        return false;
    float offset = 0.0f;
    // The cosine is shifted so that the offset fades to zero at both edges: y = -126 gives -(1 -
    // 0.913558) = -0.0864, while near y = -127.5 the angle is -0.419 and the offset is about 0.
    if (y > -127.5f && y < -124.5f)
        offset = -(std::cos(((y + 127.5f) / 3.0f - 0.5f) * 0.8376963f) - 0.913558f);
    else if (y > -132.35f && y < -131.85f)
        offset = -0.0833f * std::fabs((y + 132.35f) * 2.0f - 0.5f);
    else
        return false;
    _groundPlane.d += offset;
    return true;
}

// --- the check --------------------------------------------------------------------------------

DragRacingWheel::BeamContact DragRacingWheel::testBeam(TimingBeam* beam, const VykMath::Matrix4x3& pose) const {
    BeamContact contact;
    contact.beam = beam;
    contact.code = beam->getSegment().intersectCylinderCaps(_cylinder, pose, contact.point[0], contact.point[1],
                                                            contact.onSegment[0], contact.onSegment[1], false);
    return contact;
}

const DragRacingWheel::BeamContact* DragRacingWheel::find(const BeamContact* list, int count, const TimingBeam* beam) {
    for (int i = 0; i < count; ++i)
        if (list[i].beam == beam)
            return &list[i];
    return nullptr;
}

bool DragRacingWheel::crossed(const TimingBeam* beam) const {
    return std::find(_crossedBeams.begin(), _crossedBeams.end(), beam) != _crossedBeams.end();
}

float DragRacingWheel::subStep() const {
    return _motionPtr != nullptr ? _motionPtr->subStepLength : 0.0f;
}

float DragRacingWheel::timeFraction(float distanceFraction) const {
    // When the speed changes, a share of the distance is not the same share of the time, so the y
    // velocities at both ends of the step are needed. _previousVelocity must still hold the last
    // step's value here.
    return VykCollision::timeFractionFromDistanceFraction(_previousVelocity.y, _velocity.y, subStep(),
                                                          distanceFraction);
}

void DragRacingWheel::_performTimingCheck() {
    // Geometry, velocity and the out-of-range test.
    updateBeamGeometry();
    _velocity = hubWorldVelocity();
    for (int i = 0; i < 3; ++i) {
        // An out-of-range hub stops the check before the lists are touched, so the previous step's
        // data stays whole.
        if (std::fabs(_beamHub[i]) > kAnomalousPosition || std::fabs(_velocity[i]) > kAnomalousVelocity)
            throw VykError::ErrorMotionAbort("Anomalous state detected", "DragRacingWheel", "_performTimingCheck");
    }

    // The beams near the tire this step.
    _hitCount = _nearCount = 0;
    _crossedBeams.clear();
    // Distance travelled plus one tire diameter: at 400 ft/s, with a 0.005 s step and a 1.2 ft
    // radius, 2 + 2.4 = 4.4 ft each way.
    const float reach = std::fabs(_velocity.y) * subStep() + 2.0f * _cylinder.radius;
    const float low = _beamHub.y - reach;
    const float high = _beamHub.y + reach;
    const int beamCount = TimingBeam::getBeamCount();
    for (int index = 0; index < beamCount; ++index) {
        TimingBeam* beam = TimingBeam::getBeam(index);
        if (beam->getType() < kAcrossTrackTypes && (beam->getDistance() < low || beam->getDistance() > high))
            continue;
        const BeamContact contact = testBeam(beam, _boxPose);
        if (contact.code == 1)
            continue;
        if (contact.code == 0) {
            // A near beam that does not fit is not lost, because the comparisons below test again
            // a beam they miss in the lists.
            if (_nearCount < kMaxNearBeams)
                _nearBeams[_nearCount++] = contact;
        } else if (_hitCount < kMaxHits) {
            _hits[_hitCount++] = contact;
        }
    }

    // The changes since the previous step.
    if (!_firstStep) {
        for (int i = 0; i < _hitCount; ++i) {
            const BeamContact& h = _hits[i];
            // Starting crossings. A beam hit in both steps gives nothing; one that is in neither
            // previous list is tested against the previous pose, since a crossing needs contact
            // points from both ends of the step.
            if (const BeamContact* before = find(_previousNearBeams, _previousNearCount, h.beam)) {
                computeCrossing(*before, h, true);
            } else if (find(_previousHits, _previousHitCount, h.beam) == nullptr) {
                const BeamContact before2 = testBeam(h.beam, _previousBoxPose);
                if (before2.code != 1)
                    computeCrossing(before2, h, true);
            }
        }
        for (int i = 0; i < _previousHitCount; ++i) {
            const BeamContact& r = _previousHits[i];
            // Ending crossings, the mirror case: the beam was hit before and is not now, so the
            // current pose supplies the missing points.
            if (const BeamContact* now = find(_nearBeams, _nearCount, r.beam)) {
                computeCrossing(r, *now, false);
            } else if (find(_hits, _hitCount, r.beam) == nullptr) {
                const BeamContact now2 = testBeam(r.beam, _boxPose);
                if (now2.code != 1)
                    computeCrossing(r, now2, false);
            }
        }
        // A fast tire can jump a beam between two steps. Candidates lie strictly between the two
        // hub positions, whichever way the car moves, and have no crossing recorded in this step.
        const float y0 = std::min(_previousBeamHub.y, _beamHub.y);
        const float y1 = std::max(_previousBeamHub.y, _beamHub.y);
        for (int index = 0; index < beamCount; ++index) {
            TimingBeam* beam = TimingBeam::getBeam(index);
            if (beam->getType() >= kAcrossTrackTypes || crossed(beam) || !(beam->getDistance() > y0) ||
                !(beam->getDistance() < y1))
                continue;
            const VykCollision::Detection::LineSeg& segment = beam->getSegment();
            const int now = segment.classifyAgainstCylinder(_cylinder, _boxPose);
            const int before = segment.classifyAgainstCylinder(_cylinder, _previousBoxPose);
            if (now == before && now != 4)
                continue;  // beside the wheel in both poses: another lane's beam
            if (find(_hits, _hitCount, beam) != nullptr)
                continue;
            const BeamContact* near = find(_nearBeams, _nearCount, beam);
            const BeamContact current = near != nullptr ? *near : testBeam(beam, _boxPose);
            const BeamContact* nearBefore = find(_previousNearBeams, _previousNearCount, beam);
            const BeamContact previous = nearBefore != nullptr ? *nearBefore : testBeam(beam, _previousBoxPose);
            computeSweepCrossings(previous, current);
        }
    }

    // Roll over.
    std::copy(_hits, _hits + _hitCount, _previousHits);
    _previousHitCount = _hitCount;
    std::copy(_nearBeams, _nearBeams + _nearCount, _previousNearBeams);
    _previousNearCount = _nearCount;
    _previousBeamHub = _beamHub;
    _previousBoxPose = _boxPose;
    _previousWheelWorld = _wheelWorld;
    _previousVelocity = _velocity;
}

float DragRacingWheel::faceFraction(const BeamContact& previous, const BeamContact& current, int face, bool broken,
                                    QmPoint3& point) const {
    const BeamContact& other = broken ? previous : current;
    const BeamContact& deciding = broken ? current : previous;
    // On the side without the hit the beam may end short of this face plane. There is then no path
    // across the disc to follow, and the moment comes from the beam's end passing through the
    // plane.
    if (!other.onSegment[face])
        return faceCrossingFraction(deciding.beam, face, broken, point);
    // The face point's path over the step against the tire's circle.
    const VykCollision::Detection::LineSeg path(current.point[face], previous.point[face]);
    int count = 0;
    QmPoint3 p1, p2;
    float t1 = 0.0f, t2 = 0.0f;
    if (!path.intersectCircleXY(count, p1, p2, t1, t2, _cylinder.radius))
        return kNoCrossing;
    if (count == 1) {
        point = QmPoint3(p1.x, p1.y, face == 0 ? _cylinder.halfWidth : -_cylinder.halfWidth);
        return t1;
    }
    // Without a single cut through the circle, the event is placed at one end of the step and
    // takes the hit's own point.
    point = deciding.point[face];
    if (count == 2)
        return broken ? 0.0f : 1.0f;
    return broken ? 1.0f : 0.0f;
}

float DragRacingWheel::faceCrossingFraction(TimingBeam* beam, int face, bool broken, QmPoint3& point) const {
    const float faceZ = face == 0 ? _cylinder.halfWidth : -_cylinder.halfWidth;
    const VykCollision::Detection::LineSeg& segment = beam->getSegment();
    // The beam end nearer the face plane, judged in the pose where the beam still met the face
    // within its segment: the previous pose for a starting crossing, the current for an ending.
    const VykMath::Matrix4x3& judge = broken ? _previousBoxPose : _boxPose;
    const QmPoint3 headJudged = localPoint(segment.getHead(), judge);
    const QmPoint3 tailJudged = localPoint(segment.getTail(), judge);
    const QmPoint3& end = std::fabs(headJudged.z - faceZ) <= std::fabs(tailJudged.z - faceZ) ? segment.getHead()
                                                                                             : segment.getTail();
    const QmPoint3 before = localPoint(end, _previousBoxPose);
    const QmPoint3 after = localPoint(end, _boxPose);
    const float dz = after.z - before.z;
    if (std::fabs(dz) <= kParallelFaces)
        return kNoCrossing;
    // With the face at 0.5, an end going from z = 0.56 to 0.48 gives u = -0.06 / -0.08 = 0.75,
    // three quarters into the step. A u outside 0 to 1 means that the plane is not met within this
    // step.
    const float u = (faceZ - before.z) / dz;
    point = before + (after - before) * u;
    return u >= 0.0f && u <= 1.0f ? u : kNoCrossing;
}

void DragRacingWheel::computeCrossing(const BeamContact& previous, const BeamContact& current, bool broken) {
    const BeamContact& deciding = broken ? current : previous;
    float fraction = kNoCrossing;
    QmPoint3 point;
    switch (deciding.code) {
    case 2: fraction = faceFraction(previous, current, 0, broken, point); break;
    case 3: fraction = faceFraction(previous, current, 1, broken, point); break;
    case 4: {
        QmPoint3 second;
        fraction = faceFraction(previous, current, 0, broken, point);
        const float other = faceFraction(previous, current, 1, broken, second);
        // kNoCrossing is larger than a real fraction, so 0.3 against 1.1 keeps 0.3, and 1.1 on
        // both faces ends in the return below.
        if (other < fraction) {
            fraction = other;
            point = second;
        }
        break;
    }
    default: return;
    }
    if (fraction >= kNoCrossing)
        return;
    recordCrossing(deciding.beam, timeFraction(fraction), broken, subStep(), point);
}

void DragRacingWheel::computeSweepCrossings(const BeamContact& previous, const BeamContact& current) {
    float entry = kNoCrossing, exit = kNoCrossing;
    QmPoint3 entryPoint, exitPoint;
    bool found = false;
    for (int face = 0; face < 2; ++face) {
        // A face counts only if its points lie on the beam at both ends of the step, and its path
        // must cut the circle twice: once going in, once coming out.
        if (!previous.onSegment[face] || !current.onSegment[face])
            continue;
        const VykCollision::Detection::LineSeg path(current.point[face], previous.point[face]);
        int count = 0;
        QmPoint3 p1, p2;
        float t1 = 0.0f, t2 = 0.0f;
        if (!path.intersectCircleXY(count, p1, p2, t1, t2, _cylinder.radius) || count != 2)
            continue;
        const float z = face == 0 ? _cylinder.halfWidth : -_cylinder.halfWidth;
        const float first = std::min(t1, t2), last = std::max(t1, t2);
        // The pass lasts from the earliest entry to the latest exit over both faces: spans of 0.2
        // to 0.6 and 0.3 to 0.7 give 0.2 and 0.7.
        if (!found || first < entry) {
            entry = first;
            entryPoint = QmPoint3(first == t1 ? p1.x : p2.x, first == t1 ? p1.y : p2.y, z);
        }
        if (!found || last > exit) {
            exit = last;
            exitPoint = QmPoint3(last == t1 ? p1.x : p2.x, last == t1 ? p1.y : p2.y, z);
        }
        found = true;
    }
    if (!found || entry >= kNoCrossing || exit >= kNoCrossing)
        return;
    const float entryTime = timeFraction(entry);
    const float exitTime = timeFraction(exit);
    recordCrossing(previous.beam, entryTime, true, subStep(), entryPoint);
    recordCrossing(previous.beam, exitTime, false, subStep(), exitPoint);
}

void DragRacingWheel::recordCrossing(TimingBeam* beam, float fraction, bool broken, float step,
                                     const QmPoint3& hitPoint) {
    const MotionModels::CarMotionState* m = _motionPtr;
    // Counted from the start of the whole step: sub-step index 2, fraction 0.5 and 0.005 s give
    // 2.5 * 0.005 = 0.0125 s. stepEndTime minus wholeStep is that start as an absolute time.
    const float offset = (static_cast<float>(m != nullptr ? m->subStepIndex : 0) + fraction) * step;
    const float time = m != nullptr ? m->stepEndTime - m->wholeStep + offset : offset;
    const bool alongTrack = beam->getType() >= kAcrossTrackTypes;
    const QmPoint3 axis = rowOf(_wheelWorld, 1);
    // The sign tells on which side of the hub the hit point lies along the world axis in question.
    // A tire moving towards positive y breaks a beam with its front and frees it with its back, so
    // the test is reversed for a connection.
    const float s = (alongTrack ? axis.x : axis.y) * hitPoint.y;
    bool positive = false;
    if (std::fabs(s) >= kDirectionEpsilon) {
        positive = broken ? s > 0.0f : s < 0.0f;
    } else {
        // A hit point level with the axle in y, or a wheel turned square to the axis, gives no
        // usable sign. The same wheel-frame point is then placed with both poses and its movement
        // decides; no movement counts as positive.
        QmPoint3 now = hitPoint, before = hitPoint;
        VykMath::transformInPlace(now, _wheelWorld);
        VykMath::transformInPlace(before, _previousWheelWorld);
        positive = alongTrack ? now.x >= before.x : now.y >= before.y;
    }
    const std::int32_t direction =
        alongTrack ? (positive ? kMovingRight : kMovingLeft) : (positive ? kDownTrack : kUpTrack);
    appendBeamCrossing(beam, offset, time, direction, broken, m != nullptr ? m->car : nullptr, _gameTirePtr);
    // Keeps the sweep from recording this beam again in the same step.
    _crossedBeams.push_back(beam);
}

} // namespace VykDynamics::VehicleSubSystems
