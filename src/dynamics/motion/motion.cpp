/*
 * Ties a motion to its body and carries state between that body and the collision body. The
 * constructor stores pointers into the body, so motion and body share one pose and one set of
 * velocities. During a collision pass, callbacks enter through static thunks and record contacts;
 * the end of the pass then pulls the new state in and pushes velocities back. Pushing the full
 * state clears the contact record, so it belongs before a pass, not between a pass and the reading
 * of its contacts. An integrator reaches the derivative code through a thunk as well.
 */
#include "dynamics/motion/motion.h"

#include "collision/collider.h"
#include "collision/responsive_body.h"
#include "core/math/integrator.h"
#include "core/time/clock.h"
#include "dynamics/core/quaternion.h"
#include "dynamics/motion/motion_local.h"
#include "dynamics/motion/vehicle.h"

#include <algorithm>

namespace VykDynamics::MotionModels {

namespace {

// Collision property ids the motions use.
constexpr int kPoseProperty = 3;
constexpr int kBodyVelocityProperty = 4;
constexpr int kAngularVelocityProperty = 5;
constexpr int kInverseRotationProperty = 6;
constexpr int kContactStateProperty = 18;
constexpr int kPushedOutProperty = 24;  // 1 when the pass changed the body's velocity where it met another

// The list is built on first use, so a motion created during static initialization still finds it
// ready.
std::vector<Motion*>& motionRegistry() {
    static std::vector<Motion*> list;
    return list;
}

QmPoint3 toPoint(const float* v) { return QmPoint3(v[0], v[1], v[2]); }
void fromPoint(const QmPoint3& p, float* v) {
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
}

} // namespace

// The body must not be null and must outlive the motion, as nearly every member is an address
// inside it. The index is the list size before this motion is added, so it equals its place in the
// list: the first motion gets 0.
Motion::Motion(Body* body)
    : _index(int(motionRegistry().size())),
      _bodyPtr(body),
      _bodyWordPtr(&body->bodyWord()),
      _massPtr(&body->mass()),
      _inverseMassPtr(&body->inverseMass()),
      _inertiaPtr(body->inertia()),
      _inverseInertiaPtr(body->inverseInertia()),
      _posePtr(&body->pose()),
      _secondPosePtr(&body->secondTransform()),
      _worldToBodyPtr(&body->orientationCopy()),
      _comOffsetPtr(body->comOffset()),
      _bodyVelocityPtr(body->bodyVelocity()),
      _worldVelocityPtr(body->worldVelocity()),
      _angularVelocityPtr(body->angularVelocity()),
      _bodyLinearAccelerationPtr(body->bodyLinearAcceleration()),
      _bodyAccelerationPtr(body->bodyAcceleration()),
      _worldAccelerationPtr(body->worldAcceleration()),
      _angularAccelerationPtr(body->angularAcceleration()),
      _isectorPtr(body->getIsector()),
      _volumePtr(body->getVolume()),
      _colliderPtr(body->getCollider()) {
    // The motion's own rotation and quaternion start from the body's pose; the quaternion is
    // stored with w first.
    _rotation.assign(*_posePtr);
    VykMath::Quaternion q;
    q.fromMatrix(_rotation);
    _orientation[0] = q.w;
    _orientation[1] = q.x;
    _orientation[2] = q.y;
    _orientation[3] = q.z;
    motionRegistry().push_back(this);
    if (_colliderPtr != nullptr)
        _colliderPtr->setCallback(0, &Motion::contactThunk, this);
}

// Later motions move down one place, so an index is not a lasting handle: when motion 1 of 0, 1, 2
// goes, motion 2 becomes 1. The collider's callback is removed as well, since it would otherwise
// call into a destroyed object.
Motion::~Motion() {
    MotionLocal::leaveRegistry(motionRegistry(), this, [](Motion& later) { --later._index; });
    if (_colliderPtr != nullptr)
        _colliderPtr->setCallback(0, nullptr, nullptr);
}

Motion* Motion::getMotion(int index) {
    return MotionLocal::registryEntry(motionRegistry(), index);
}

int Motion::getMotionCount() { return int(motionRegistry().size()); }

Motion* Motion::findByCollisionBody(const VykCollision::CollisionBody* collisionBody) {
    // Needed because a motion without a collision body holds null and would match a null argument.
    if (collisionBody == nullptr)
        return nullptr;
    for (Motion* motion : motionRegistry())
        if (motion->_collisionBodyPtr == collisionBody)
            return motion;
    return nullptr;
}

// An index other than 0 or 1 is ignored.
void Motion::setResponseCoefficient(int which, float value) {
    if (which == 0 || which == 1)
        _responseCoefficient[which] = value;
}

// The state is pulled before it is pushed; the other order would overwrite the outcome of the pass
// with the velocities from before it. A pass that touched nothing leaves the body alone.
void Motion::_onCollisionPass() {
    const int n = _collisionBodyPtr != nullptr ? int(_collisionBodyPtr->getProperty(kContactStateProperty)) : 0;
    _reportContactCount(n);
    // A car that met another in the pass (set out of its way, their closing speed shared).
    const bool pushedOut = _collisionBodyPtr != nullptr && _collisionBodyPtr->getProperty(kPushedOutProperty) != 0.0f;
    if (_bodyPtr->getContactCount() != 0 || _collided || n != 0 || pushedOut) {
        _pullCollisionState();
        // After an impact of this pass the world velocity follows the body's: the body's derived
        // state is refreshed from it next, and the stale one undid the impact's change of
        // velocity (a car struck the wall and ran on into it). So it does after a meeting with
        // another car. Otherwise it stays the motion's.
        if (_bodyPtr->getContactCount() != 0 || _collided || pushedOut)
            BodyMath::rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
        _pushVelocities();
    }
}

// Fills the next record in place and counts it with addContact at the very end, so a half-filled
// record is not part of the tally. With no record or no report the contact is dropped.
void Motion::_onContact(const VykCollision::ContactData* report) {
    BodyContact* record = _bodyPtr->nextContactRecord();
    if (record == nullptr || report == nullptr)
        return;
    record->partIndex = report->colliderPoint;
    // Cleared first so that a report without a hit carries no surface.
    record->surface = nullptr;
    if (report->hit != nullptr) {
        fromPoint(report->hit->normal, record->normal);
        fromPoint(report->hit->point, record->point);
        record->geometryScalar = report->hit->planeOffset;
        record->geometrySecondScalar = report->hit->fraction;
        record->surface = report->hit->surface;
    }
    // The sign is turned, so a vn of −12 is stored as 12.
    record->reportScalar = -report->vn;
    const Motion* other = findByCollisionBody(report->otherBody);
    // Stays null when the other collision body belongs to no registered motion.
    record->otherBody = other != nullptr ? other->_bodyPtr : nullptr;
    _bodyPtr->addContact();
}

// The collided mark lasts until the next _pushStateTo, so _onCollisionPass still sees it at the
// end of the pass.
void Motion::_onCollisionNotice4(VykCollision::ContactData* argument) {
    _collided = true;
    if (_contactFlagsSet) {
        std::fill(std::begin(_contactFlags), std::end(_contactFlags), std::uint8_t(0));
        _contactFlagsSet = false;
    }
    _bodyPtr->onCollision(argument);
}

void Motion::_onColliderNotice1(const void* argument) { _bodyPtr->onCollisionEnd(argument); }

// Types other than 0, 1 and 2 compute nothing here, which suits type 3, the one without an
// integrator.
void Motion::_derivatives(int stage) {
    if (_integrationType == 0)
        _updateRKDerivatives(stage);
    else if (_integrationType == 1 || _integrationType == 2)
        _updateTrapezoidalDerivatives(stage);
}

void Motion::_reportContactCount(int n) { _bodyPtr->setReportedContactCount(n); }

// Writes straight into the body through the shared pointers. The world velocity is not read here;
// _onCollisionPass derives it when the pass calls for that.
void Motion::_pullCollisionState() {
    if (_collisionBodyPtr == nullptr)
        return;
    _collisionBodyPtr->getTransform(kPoseProperty, *_posePtr);
    _collisionBodyPtr->getMatrix(kInverseRotationProperty, *_worldToBodyPtr);
    QmPoint3 v;
    _collisionBodyPtr->getVector(kBodyVelocityProperty, v);
    fromPoint(v, _bodyVelocityPtr);
    _collisionBodyPtr->getVector(kAngularVelocityProperty, v);
    fromPoint(v, _angularVelocityPtr);
}

void Motion::_pushVelocities() {
    if (_collisionBodyPtr != nullptr) {
        _collisionBodyPtr->setVector(kBodyVelocityProperty, toPoint(_bodyVelocityPtr));
        _collisionBodyPtr->setVector(kAngularVelocityProperty, toPoint(_angularVelocityPtr));
    }
    // Runs even without a collision body, since the body's derived values depend on the velocities
    // either way.
    _bodyPtr->refreshBodyFrame();
}

void Motion::_pushCollisionState() { _pushStateTo(_collisionBodyPtr); }

// The target may be a collision body other than the motion's own. Contacts and the collided mark
// are cleared even for a null target, so read them before calling this.
void Motion::_pushStateTo(VykCollision::CollisionBody* target) {
    if (target != nullptr) {
        target->setTransform(kPoseProperty, *_posePtr);
        target->setVector(kBodyVelocityProperty, toPoint(_bodyVelocityPtr));
        target->setVector(kAngularVelocityProperty, toPoint(_angularVelocityPtr));
    }
    _bodyPtr->setContactCount(0);
    _collided = false;
}

// Clears stepping and contact bookkeeping but leaves pose and velocities as they are. Type 3 has
// no integrator to restart.
void Motion::reset() {
    _activeContactCount = 0;
    _firstStep = true;
    if (_integrationType != 3 && _integratorPtr != nullptr)
        _integratorPtr->setRestart(true);
    _contactFlagsSet = false;
}

// Gives the C-style callback a way into a virtual method, so a derived class's override runs. The
// context comes back from a void pointer unadjusted and must therefore be the address of the
// Motion part. The other thunks work the same way.
int Motion::contactThunk(void* argument, void* context) {
    static_cast<Motion*>(context)->_onContact(static_cast<const VykCollision::ContactData*>(argument));
    return 0;
}

int Motion::notice4Thunk(void* argument, void* context) {
    static_cast<Motion*>(context)->_onCollisionNotice4(static_cast<VykCollision::ContactData*>(argument));
    return 0;
}

int Motion::notice7Thunk(void* argument, void* context) {
    (void)argument;
    static_cast<Motion*>(context)->_onCollisionNotice7();
    return 0;
}

int Motion::notice2Thunk(void* argument, void* context) {
    (void)argument;
    static_cast<Motion*>(context)->_onImpulseApplied();
    return 0;
}

int Motion::notice5Thunk(void* argument, void* context) {
    static_cast<Motion*>(context)->_onCollisionNotice5(argument);
    return 0;
}

int Motion::notice6Thunk(void* argument, void* context) {
    (void)argument;
    static_cast<Motion*>(context)->_onCollisionNotice6();
    return 0;
}

int Motion::notice8Thunk(void* argument, void* context) {
    static_cast<Motion*>(context)->_onSegmentHit(static_cast<const VykCollision::CrossingReport*>(argument));
    return 0;
}

int Motion::colliderNotice1Thunk(void* argument, void* context) {
    static_cast<Motion*>(context)->_onColliderNotice1(argument);
    return 0;
}

void Motion::collisionPassThunk(VykCollision::CollisionBody* body, void* context) {
    (void)body;
    static_cast<Motion*>(context)->_onCollisionPass();
}

// The integrator calls this for a stage; the virtual call lets VehicleMotion set its elapsed time
// first.
int Motion::derivativesThunk(int stage, void* context) {
    static_cast<Motion*>(context)->_derivatives(stage);
    return 0;
}

// VehicleMotion

VehicleMotion::VehicleMotion(Vehicle* vehicle) : Motion(vehicle), _vehiclePtr(vehicle) {}

void VehicleMotion::_derivatives(int stage) {
    // Set before the base class runs, so the derivative code sees the time since the start: 12.5
    // with a start of 10 gives 2.5.
    _elapsedTime = _time - _startTime;
    Motion::_derivatives(stage);
}

// Without a clock the time keeps its last value.
void VehicleMotion::stepPass1() {
    if (const VykTime::Clock* clock = _vehiclePtr->getClock())
        _time = clock->getElapsed();
}

// Copies only what the motion itself holds. Pose and velocities live in the body and have to be
// carried over separately, and neither the start time nor the integrator is taken.
void VehicleMotion::takeStateFrom(const VehicleMotion& other) {
    std::copy(std::begin(other._orientation), std::end(other._orientation), std::begin(_orientation));
    _rotation.assign(other._rotation);
    std::copy(std::begin(other._transportTerm), std::end(other._transportTerm), std::begin(_transportTerm));
    std::copy(std::begin(other._rotationVector), std::end(other._rotationVector), std::begin(_rotationVector));
    _latAccel = other._latAccel;
    _longAccel = other._longAccel;
    _time = other._time;
    _stepSize = other._stepSize;
}

// The lighter form of reset: it restarts the stepping but keeps the contact count, the contact
// flags and the time scale.
void VehicleMotion::restart() {
    _firstStep = true;
    if (_integrationType != 3 && _integratorPtr != nullptr)
        _integratorPtr->setRestart(true);
}

// Sets the motion's own orientation to identity, which is w = 1 for the quaternion, and its time
// to zero. The body's pose and velocities are not touched.
void VehicleMotion::restAt(float step) {
    _orientation[0] = 1.0f;
    _orientation[1] = _orientation[2] = _orientation[3] = 0.0f;
    _rotation.setIdentity();
    for (int i = 0; i < 3; ++i) {
        _transportTerm[i] = 0.0f;
        _rotationVector[i] = 0.0f;
    }
    _latAccel = _longAccel = 0.0f;
    _time = 0.0f;
    _stepSize = step;
}

void VehicleMotion::reset() {
    Motion::reset();
    _timeScale = 1.0f;
}

} // namespace VykDynamics::MotionModels
