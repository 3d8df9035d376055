/*
 * Moves a free rigid body under gravity, its own force and contacts, and keeps a process-wide list
 * of such motions. stepFreeBody gathers accelerations, lets the body damp and resolve its
 * contacts, then updates the velocities and leaves the pose to the body. setCollisionBody must
 * have bound a collision body before contacts have one to work against.
 */
#include "dynamics/motion/body_motion.h"

#include "collision/responsive_body.h"
#include "dynamics/motion/body.h"
#include "dynamics/motion/motion_local.h"

#include <algorithm>
#include <vector>

namespace VykDynamics::MotionModels {

namespace {

std::vector<BodyMotion*>& bodyMotionList() {
    static std::vector<BodyMotion*> list;
    return list;
}

} // namespace

// The index is the list's size before the push, so the fourth motion gets index 3.
BodyMotion::BodyMotion(Body* body) : Motion(body), _bodyIndex(int(bodyMotionList().size())) {
    bodyMotionList().push_back(this);
}

BodyMotion::~BodyMotion() {
    // Motions behind the leaving one move up a place, so their stored indices drop by one to keep
    // matching.
    MotionLocal::leaveRegistry(bodyMotionList(), this, [](BodyMotion& later) { --later._bodyIndex; });
}

BodyMotion* BodyMotion::getBodyMotion(int index) {
    return MotionLocal::registryEntry(bodyMotionList(), index);
}

int BodyMotion::getBodyMotionCount() { return int(bodyMotionList().size()); }

void BodyMotion::setCollisionBody(VykCollision::CollisionBody* collisionBody) {
    _collisionBodyPtr = collisionBody;
    _boundCollisionBodyPtr = collisionBody;
    // The hooks need a ResponsiveCBody; another kind gets just the two coefficients, and null
    // simply unbinds.
    if (auto* responsive = dynamic_cast<VykCollision::ResponsiveCBody*>(collisionBody)) {
        responsive->setCallback(7, &Motion::notice7Thunk, this);
        responsive->CollisionBody::setCallback(0, &Motion::collisionPassThunk, this);
        responsive->setCallback(4, &Motion::notice4Thunk, this);
    }
    if (collisionBody != nullptr) {
        collisionBody->setProperty(22, _responseCoefficient[0]);
        collisionBody->setProperty(23, _responseCoefficient[1]);
    }
}

bool BodyMotion::stepFreeBody(float dt) {
    // Gravity and the body's own force (body axes) over its mass.
    float acceleration[3] = {0.0f, 0.0f, -kGravity};
    const float angularAcceleration[3] = {};
    float force[3] = {};
    _bodyPtr->computeExternalForce(force);
    // Only the force is divided by mass, since gravity is already an acceleration.
    for (float& f : force)
        f *= *_inverseMassPtr;
    float worldForce[3];
    BodyMath::rowTimes(force, *_posePtr, worldForce);
    for (int i = 0; i < 3; ++i)
        acceleration[i] += worldForce[i];
    // The body's time hook.
    _bodyPtr->applyLowSpeedDamping(dt);
    // Contacts against the bound collision body.
    const FreeBodyContact contact = _bodyPtr->resolveContacts(_boundCollisionBodyPtr);
    // Explicit Euler on the velocities.
    float velocity[3];
    for (int i = 0; i < 3; ++i) {
        velocity[i] = _worldVelocityPtr[i] + dt * acceleration[i];
        _angularVelocityPtr[i] += dt * angularAcceleration[i];
    }
    // The new velocity is stored before updateFreePose runs.
    _bodyPtr->setVector(Body::kWorldVelocity, velocity);
    // The pose update decides whether the body still moves.
    return _bodyPtr->updateFreePose(contact, dt);
}

} // namespace VykDynamics::MotionModels
