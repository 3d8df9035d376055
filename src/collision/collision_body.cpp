/*
 * Keeps the pose, velocities and box of one colliding body consistent across a step. The new pose
 * arrives through setTransform, beginStep derives the swept volume from the previous and current
 * pose, and endStep turns the current state into the next step's history. Derived values such as
 * the inverse rotation, box pose and step motion are refreshed by the setters, so a direct write
 * to _pose would leave them stale.
 */
#include "collision/collision_body.h"

#include "collision/collision_analyzer.h"
#include "collision/collision_local.h"
#include "collision/line_seg.h"

#include <cmath>
#include <vector>

namespace VykCollision {

namespace {

// inverse(a) · b under the shared product (a's inverse applied first).
VykMath::Matrix4x3 relative(const VykMath::Matrix4x3& a, const VykMath::Matrix4x3& b) {
    VykMath::Matrix4x3 inverse = a;
    inverse.invert();
    VykMath::Matrix4x3 result;
    inverse.multiply(b, result);
    return result;
}

std::vector<NonResponsiveCBody*>& nonResponsiveRegistry() {
    static std::vector<NonResponsiveCBody*> registry;
    return registry;
}

} // namespace

CollisionBody::CollisionBody(int kind) : _kind(kind) {}

void CollisionBody::setProperty(int id, float value) {
    if (id == 1)
        _radius = value;
}

float CollisionBody::getProperty(int id) const {
    if (id == 0)
        return static_cast<float>(_kind);
    if (id == 1)
        return _radius;
    return 0.0f;
}

void CollisionBody::setVector(int id, const QmPoint3& value) {
    switch (id) {
    case 2: _objectOffset = value; break;
    case 3:
        // Moves the body without touching _stepMotion, unlike the transform form; updateStepMotion
        // brings it up to date.
        _pose.setTranslation(value);
        updateBoxPose();
        break;
    case 4: _bVel = value; break;
    case 5: _bRVel = value; break;
    default: break;
    }
}

void CollisionBody::getVector(int id, QmPoint3& out) const {
    switch (id) {
    case 2: out = _objectOffset; break;
    case 3: out = _pose.getTranslation(); break;
    case 4: out = _bVel; break;
    case 5: out = _bRVel; break;
    default: break;
    }
}

void CollisionBody::setTransform(int id, const VykMath::Matrix4x3& value) {
    if (id == 3) {
        _pose = value;
        // The transposed rotation serves as the inverse, which holds for a pose without scale. It
        // has to be ready before updateBoxPose, which reads it.
        _invRotation.assign(value);
        _invRotation.transpose();
        updateBoxPose();
        _stepMotion = relative(_prevPose, _pose);
        if (_isHit != 0)
            _hitMotion = relative(_hitPose, _pose);
    } else if (id == 9) {
        _objectTransform = value;
        _hasObjectTransform = true;
    }
}

void CollisionBody::getTransform(int id, VykMath::Matrix4x3& out) const {
    switch (id) {
    case 3: out = _pose; break;
    case 8: out = _stepMotion; break;
    case 10: out = _boxPose; break;
    case 11: out = _boxPoseInverse; break;
    default: break;
    }
}

void CollisionBody::getMatrix(int id, VykMath::Matrix3x3& out) const {
    if (id == 6)
        out = _invRotation;
}

void CollisionBody::resetHistory() {
    // With equal poses the next beginStep sees no displacement, so a body that was relocated does
    // not sweep the whole jump.
    _prevPose = _pose;
    _prevBVel = _bVel;
    _prevBRVel = _bRVel;
}

void CollisionBody::setAnalyzer(CollisionAnalyzer* analyzer) {
    if (_analyzer == analyzer)
        return;
    if (_analyzer != nullptr)
        _analyzer->removeBody(this);
    // The link is already set when addBody and onAttached run, so both can reach the analyzer
    // through the body.
    _analyzer = analyzer;
    if (analyzer != nullptr) {
        analyzer->addBody(this);
        onAttached();
    }
}

void CollisionBody::setCallback(int index, Callback function, void* context) {
    if (index == 0) {
        _stepEndCallback = function;
        _stepEndContext = context;
    }
}

void CollisionBody::beginStep() {
    const QmPoint3 previous = _prevPose.getTranslation();
    const QmPoint3 current = _pose.getTranslation();
    // The sphere around the whole move: from (0, 0, 0) to (6, 0, 0) with radius 4 the centre is
    // (3, 0, 0) and the radius 3 + 4 = 7.
    _sweptCentre = (previous + current) * 0.5f;
    const QmPoint3 d = current - previous;
    _sweptRadius = std::sqrt(d * d) * 0.5f + _radius;
    setSweep(d, _radius);
}

void CollisionBody::endStep() {
    // Runs before the history is copied, so a pose or velocity the callback corrects becomes the
    // start of the next step.
    if (_stepEndCallback != nullptr)
        _stepEndCallback(this, _stepEndContext);
    _prevBVel = _bVel;
    _prevBRVel = _bRVel;
    _prevPose = _pose;
}

void CollisionBody::setSweep(const QmPoint3& displacement, float sweepRadius) {
    _sweepSphere.SetCenter(_prevPose.getTranslation());
    _sweepSphere.SetRadius(sweepRadius);
    const float step = _analyzer != nullptr ? _analyzer->getStepLength() : 0.0f;
    // Without an analyzer there is no step length, and the body counts as standing still. With
    // 1/60 s a displacement of 1 ft becomes 60 ft/s.
    _sweepVelocity = step > 0.0f ? displacement / step : QmPoint3();
}

void CollisionBody::updateBoxPose() {
    _boxPose = _pose;
    const QmPoint3 centre = Local::transform(_box.GetBox().m_kCenter, _pose);
    _boxPose.setTranslation(centre);
    // Built from the transposed rotation R and the world centre c as R and -R · c, which avoids a
    // general inversion but needs _invRotation to match _pose.
    _boxPoseInverse = VykMath::Matrix4x3();
    _boxPoseInverse.assign(_invRotation);
    _boxPoseInverse.setTranslation(-Local::rotate(centre, _invRotation));
}

bool CollisionBody::intersectSegment(CollisionHit& hit, const Detection::LineSeg& segment, bool sidesOnly,
                                     bool allowInside) {
    // Any fraction already in hit is discarded, so the caller must compare hits itself. The limit
    // of 1.1 accepts a face slightly beyond the segment's end; a rejected test leaves 1.1 behind.
    hit.fraction = 1.1f;
    float t = 0.0f;
    ContactPlane plane;
    const bool found = sidesOnly ? segment.intersectBoxXY(_box, _boxPose, _boxPoseInverse, t, plane, allowInside)
                                 : segment.intersectBox(_box, _boxPose, _boxPoseInverse, t, plane, allowInside);
    if (!found || !(plane.n * segment.getDelta() < 0.0f) || t > hit.fraction)
        return false;
    hit.fraction = t;
    hit.normal = plane.n;
    hit.planeOffset = plane.d;
    hit.hitObject = _sceneObject;
    hit.hitBody = this;
    hit.point = segment.pointAt(t);
    // A negative t moves the head outwards along the normal: t = -0.2 gives head + 0.2 · n.
    hit.bodyPoint = t < 0.0f ? segment.getHead() - plane.n * t : hit.point;
    return true;
}

void CollisionBody::updateStepMotion() { _stepMotion = relative(_prevPose, _pose); }

bool CollisionBody::segmentHitsBox(const Detection::LineSeg& segment) const {
    return segment.touchesBox(_box, _boxPoseInverse);
}

NonResponsiveCBody::NonResponsiveCBody() : CollisionBody(1) {
    _registryIndex = Local::enterRegistry(nonResponsiveRegistry(), this);
}

NonResponsiveCBody::~NonResponsiveCBody() {
    // The base destructor does not detach, so the analyzer has to drop its pointer here.
    setAnalyzer(nullptr);
    Local::leaveRegistry(nonResponsiveRegistry(), _registryIndex, [](NonResponsiveCBody& later) { --later._registryIndex; });
}

int NonResponsiveCBody::liveCount() { return static_cast<int>(nonResponsiveRegistry().size()); }

} // namespace VykCollision
