/*
 * Holds a rigid body's state and keeps its paired forms in step: mass and inertia with their
 * inverses, the pose with its transposed rotation, world vectors with their body-axes forms. That
 * coupling happens in the setters; code writing through the reference and pointer accessors
 * bypasses it and has to maintain the partner values itself. The file also keeps the process-wide
 * list of bodies, the default contact behaviour that derived bodies override, and the bounded
 * table of contacts.
 */
#include "dynamics/motion/body.h"

#include "collision/collider.h"
#include "collision/skeleton_volume.h"
#include "dynamics/motion/motion_local.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VykDynamics {

namespace {

// A function-local static is built on first use, so a body constructed during static
// initialisation finds the list ready. The list is also complete before that body is, and
// therefore outlives it at exit.
std::vector<Body*>& bodyList() {
    static std::vector<Body*> list;
    return list;
}

} // namespace

float BodyMath::length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The index is the list size before this body is appended, hence its own position. Joining comes
// last, so a failed allocation leaves no entry behind.
Body::Body()
    : _bodyIndex(std::int32_t(bodyList().size())),
      _isector(std::make_unique<VykCollision::Detection::Isector>()),
      _volume(std::make_unique<VykCollision::Detection::SkeletonVolume>()),
      _collider(std::make_unique<VykCollision::Collider>()) {
    _isector->setVolume(_volume.get());
    _collider->setIsector(_isector.get());
    bodyList().push_back(this);
}

Body::~Body() {
    // Closes the gap in the indices: when body 2 of 0..4 goes, bodies 3 and 4 become 2 and 3. An
    // index is therefore no lasting handle to a body.
    MotionLocal::leaveRegistry(bodyList(), this, [](Body& later) { --later._bodyIndex; });
    // The collider refers to the intersector, the intersector to the volume.
    _collider.reset();
    _isector.reset();
    _volume.reset();
}

Body* Body::getBody(std::int32_t index) {
    return MotionLocal::registryEntry(bodyList(), index);
}

std::int32_t Body::getBodyCount() { return std::int32_t(bodyList().size()); }

// Relies on _orientationCopy being the transpose of the current pose rotation. If the body's y
// axis points along world -x, a world velocity of (-10, 0, 0) becomes (0, 10, 0) in body axes.
void Body::bodyVelocityFromWorld() { BodyMath::rowTimes(_worldVelocity, _orientationCopy, _bodyVelocity); }

void Body::worldVelocityFromBody() { BodyMath::rowTimes(_bodyVelocity, _pose, _worldVelocity); }

void Body::setScalar(std::int32_t kind, float value) {
    if (kind == kScalar) {
        _scalar = value;
    } else if (kind == kMass) {
        _mass = value;
        // A zero mass keeps the previous inverse: 100 and then 0 leaves 0.01. The inertia moments
        // below follow the same rule, each on its own.
        if (value != 0.0f)
            _inverseMass = 1.0f / value;
    }
}

float Body::getScalar(std::int32_t kind) const {
    if (kind == kScalar)
        return _scalar;
    if (kind == kMass)
        return _mass;
    return 0.0f;
}

void Body::setVector(std::int32_t kind, const float* v) {
    using BodyMath::copy3;
    switch (kind) {
    case kComOffset: copy3(_comOffset, v); break;
    // Writes the translation row only; the rotation, its transposed copy and the velocities are
    // unaffected.
    case kPosition: copy3(_pose.row(3), v); break;
    case kWorldVelocity:
        copy3(_worldVelocity, v);
        bodyVelocityFromWorld();
        break;
    case kBodyVelocity:
        copy3(_bodyVelocity, v);
        worldVelocityFromBody();
        break;
    case kAngularVelocity: copy3(_angularVelocity, v); break;
    case kWorldAcceleration:
        copy3(_worldAcceleration, v);
        BodyMath::rowTimes(_worldAcceleration, _orientationCopy, _bodyAcceleration);
        break;
    case kBodyAcceleration:
        copy3(_bodyAcceleration, v);
        BodyMath::rowTimes(_bodyAcceleration, _pose, _worldAcceleration);
        break;
    case kAngularAcceleration: copy3(_angularAcceleration, v); break;
    case kInertia:
        copy3(_inertia, v);
        for (int i = 0; i < 3; ++i)
            if (v[i] != 0.0f)
                _inverseInertia[i] = 1.0f / v[i];
        break;
    default: break;
    }
}

void Body::getVector(std::int32_t kind, float* out) const {
    using BodyMath::copy3;
    switch (kind) {
    case kComOffset: copy3(out, _comOffset); break;
    case kPosition: copy3(out, _pose.row(3)); break;
    case kWorldVelocity: copy3(out, _worldVelocity); break;
    case kBodyVelocity: copy3(out, _bodyVelocity); break;
    case kAngularVelocity: copy3(out, _angularVelocity); break;
    case kWorldAcceleration: copy3(out, _worldAcceleration); break;
    case kBodyAcceleration: copy3(out, _bodyAcceleration); break;
    case kAngularAcceleration: copy3(out, _angularAcceleration); break;
    case kInertia: copy3(out, _inertia); break;
    default: break;
    }
}

void Body::setTransform(std::int32_t kind, const VykMath::Matrix4x3& transform) {
    if (kind == kPosition) {
        _pose = transform;
        // The transposed copy has to be refreshed before the velocity conversion, which reads it.
        // The world velocity is the one held fixed, so turning the body changes its body-axes
        // velocity; the acceleration pair is left as it was.
        _orientationCopy.assign(transform);
        _orientationCopy.transpose();
        bodyVelocityFromWorld();
    } else if (kind == kSecondTransform) {
        _secondTransform = transform;
        _secondTransformSet = true;
    }
}

void Body::getTransform(std::int32_t kind, VykMath::Matrix4x3& out) const {
    // Other kinds, the second transform included, leave the output untouched, so the caller should
    // initialise it.
    if (kind == kPosition)
        out = _pose;
}

void Body::getOrientationCopy(std::int32_t kind, VykMath::Matrix3x3& out) const {
    if (kind == kOrientationCopy)
        out.assign(_orientationCopy);
}

void Body::stepPass2() {
    BodyMath::copy3(_savedAngularVelocity, _angularVelocity);
    BodyMath::copy3(_savedWorldAcceleration, _worldAcceleration);
    BodyMath::copy3(_savedAngularAcceleration, _angularAcceleration);
}

void Body::onCollision(VykCollision::ContactData* contact) {
    (void)contact;
    ++_collisionCount;
}

void Body::onCollisionEnd(const void* argument) {
    (void)argument;
    if (_state == 1)
        _state = 0;
}

bool Body::checkTrackLimits(float* direction, float& depth) const {
    (void)direction;
    (void)depth;
    return false;
}

bool Body::respondToContact(std::int32_t count, const float* normal, const float* point, float penetration,
                            float& approach, float directionSign) {
    (void)count;
    (void)normal;
    (void)point;
    (void)penetration;
    (void)approach;
    (void)directionSign;
    return true;
}

FreeBodyContact Body::resolveContacts(VykCollision::CollisionBody* collisionBody) {
    (void)collisionBody;
    return FreeBodyContact();
}

bool Body::updateFreePose(const FreeBodyContact& contact, float dt) {
    // t points into the pose, so the response below receives the position already advanced: 30
    // ft/s over 0.01 s moves it 0.3 ft. The rotation is not integrated here.
    float* t = _pose.row(3);
    for (int i = 0; i < 3; ++i)
        t[i] += dt * _worldVelocity[i];
    // A local copy, because the contact is const; whatever the response writes to it is dropped.
    float approach = contact.approach;
    return respondToContact(contact.count, contact.normal, t, 0.0f, approach, 1.0f);
}

// Hands out the first free record without claiming it. The caller fills it and then calls
// addContact; until then, further calls return the same record. Null means that all eight are
// taken.
BodyContact* Body::nextContactRecord() {
    return _contactCount < kMaxContacts ? &_contacts[std::size_t(_contactCount)] : nullptr;
}

void Body::addContact() {
    if (_contactCount < kMaxContacts)
        ++_contactCount;
}

// Clamps to the table, so -1 becomes 0 and 12 becomes 8. Records are not cleared, so one reused
// after a count of 0 still holds its old values until overwritten.
void Body::setContactCount(std::int32_t count) { _contactCount = std::clamp(count, 0, std::int32_t(kMaxContacts)); }

} // namespace VykDynamics
