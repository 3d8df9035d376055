/*
 * Manages small free bodies that are launched, move under drag and contacts, and come to rest,
 * drawing them from a fixed pool so that a launch reuses an existing body. createPool builds them
 * idle, launch loads one with mass, shape and velocity and attaches it to the analyzer, and
 * updateAll steps those that are moving near a reference point. Within a step, the result of
 * resolveContacts feeds updateFreePose, whose answer decides whether the body still counts as
 * moving. Types and bodies are also kept in registries where an entry's number is its position.
 */
#include "dynamics/motion/passive_body.h"

#include "collision/responsive_body.h"
#include "dynamics/motion/body_motion.h"
#include "dynamics/motion/motion_local.h"
#include "engine/scene/qm_av_object.h"

#include <cmath>

namespace VykDynamics {

namespace {

constexpr float kDragGain[3] = {8.0f, 2.0f, 4.0f};  // x, y, z
constexpr float kDragStart = 1.0f;                  // ft/s, no drag up to here
constexpr float kDragFull = 2.0f;                   // ft/s, full drag from here
constexpr float kMovingSpeed = 0.1f;                // ft/s
constexpr float kMovingSpin = 0.05f;                // rad/s
constexpr float kMinNormalSum = 0.00001f;           // squared length of a usable normal sum
constexpr float kMinTangent = 0.00001f;             // ft/s
constexpr float kCoefficientA = 1.2f;
constexpr float kCoefficientB = 1.6f;

// A function-local static is built on first use, so a type constructed during static
// initialisation finds the list ready.
std::vector<PassiveBodyType*>& typeList() {
    static std::vector<PassiveBodyType*> list;
    return list;
}

std::vector<PassiveBody*>& passiveList() {
    static std::vector<PassiveBody*> list;
    return list;
}

// The pool itself (the list above holds every passive body, pooled or not).
std::vector<std::unique_ptr<PassiveBody>>& pool() {
    static std::vector<std::unique_ptr<PassiveBody>> bodies;
    return bodies;
}

using BodyMath::dot3;

} // namespace

// Passive-body types

PassiveBodyType::PassiveBodyType() : _key(std::int32_t(typeList().size())) { typeList().push_back(this); }

PassiveBodyType::~PassiveBodyType() {
    // Keys follow list positions, so those after the removed type move down: with keys 0, 1 and 2,
    // deleting 1 turns 2 into 1. A key stored elsewhere does not follow this change.
    MotionLocal::leaveRegistry(typeList(), this, [](PassiveBodyType& later) { --later._key; });
}

PassiveBodyType* PassiveBodyType::find(std::int32_t key) { return MotionLocal::registryEntry(typeList(), key); }

std::int32_t PassiveBodyType::getTypeCount() { return std::int32_t(typeList().size()); }

void PassiveBodyType::deleteAll() {
    // Each destructor takes its type off the list, which is what ends the loop. Going from the
    // back leaves no later keys to renumber. The types must have been allocated with new.
    while (!typeList().empty())
        delete typeList().back();
}

// Passive bodies

PassiveBody::PassiveBody() : _listIndex(std::int32_t(passiveList().size())) {
    _bodyKind = 1;
    _coefficients = {kCoefficientA, kCoefficientB};
    passiveList().push_back(this);
}

PassiveBody::~PassiveBody() {
    if (_collisionBody != nullptr) {
        _collisionBody->removeCollider(getCollider());
        _collisionBody->setAnalyzer(nullptr);
    }
    // The motion was built on this body, and in the pool it is also given the collision body, so
    // it goes while both still exist.
    _motion.reset();
    MotionLocal::leaveRegistry(passiveList(), this, [](PassiveBody& later) { --later._listIndex; });
}

PassiveBody* PassiveBody::getBody(std::int32_t index) { return MotionLocal::registryEntry(passiveList(), index); }

std::int32_t PassiveBody::getBodyCount() { return std::int32_t(passiveList().size()); }

void PassiveBody::onCollision(VykCollision::ContactData* contact) {
    _touched = true;
    // Contacts of kinds 0 and 1 leave the recorded launcher unchanged; any other kind replaces it.
    // A null contact still marks the body as touched.
    if (contact != nullptr && contact->otherKind != 0 && contact->otherKind != 1)
        _launcher = contact->otherBody;
    Body::onCollision(contact);
}

void PassiveBody::onCollisionEnd(const void* argument) {
    (void)argument;
    _touched = true;
}

void PassiveBody::computeExternalForce(float* force) const {
    // The cast is there to reach the accessor from a const method; the velocity is only read.
    const float* v = const_cast<PassiveBody*>(this)->bodyVelocity();
    const float speed = BodyMath::length3(v);
    float ramp = 0.0f;
    // The ramp keeps drag from switching on abruptly: 0 up to 1 ft/s, 0.5 at 1.5 ft/s and 1 from 2
    // ft/s.
    if (speed >= kDragFull)
        ramp = 1.0f;
    else if (speed > kDragStart)
        ramp = (speed - kDragStart) / (kDragFull - kDragStart);
    // Multiplying v by its magnitude gives quadratic drag that opposes the motion on each axis. At
    // 3 ft/s along x the force is -8 * 3 * 3 = -72, times kDragScale.
    for (int i = 0; i < 3; ++i)
        force[i] = -kDragGain[i] * v[i] * std::fabs(v[i]) * ramp * kDragScale;
}

bool PassiveBody::respondToContact(std::int32_t count, const float* normal, const float* point, float penetration,
                                   float& approach, float directionSign) {
    (void)point;
    float* v = worldVelocity();
    float* w = angularVelocity();
    if (count >= 1 && penetration < 0.0f) {
        // The caller gets this value even when the body is separating; without a contact its own
        // value is left untouched.
        approach = dot3(v, normal);
        if (approach < 0.0f) {
            // Removes just the part of the velocity that runs into the surface: (3, 0, -5) against
            // a normal of (0, 0, 1) becomes (3, 0, 0), so the body can go on sliding.
            float velocity[3];
            for (int i = 0; i < 3; ++i)
                velocity[i] = v[i] - approach * normal[i];
            setVector(kWorldVelocity, velocity);
        }
        const float spin = dot3(w, normal);
        if (spin * directionSign < 0.0f)
            for (int i = 0; i < 3; ++i)
                w[i] -= spin * normal[i];
    }
    // Either speed or spin is enough to keep the body moving. updateFreePose stores this result in
    // _moving, and on false updateAll stops stepping the body and zeroes its velocities.
    return BodyMath::length3(v) >= kMovingSpeed || BodyMath::length3(w) >= kMovingSpin;
}

FreeBodyContact PassiveBody::resolveContacts(VykCollision::CollisionBody* collisionBody) {
    FreeBodyContact result;
    // A null pointer or a body that is not responsive makes the cast null and is treated as having
    // no contacts.
    auto* responsive = dynamic_cast<VykCollision::ResponsiveCBody*>(collisionBody);
    // The contact count.
    result.count = responsive != nullptr ? responsive->getNumContacts() : 0;
    if (result.count == 0)
        return result;
    // The mean contact normal.
    float n[3] = {};
    for (int i = 0; i < result.count; ++i) {
        int point = 0;
        VykCollision::CollisionHit hit;
        responsive->getContact(i, point, hit);
        n[0] += hit.normal.x;
        n[1] += hit.normal.y;
        n[2] += hit.normal.z;
    }
    const float n2 = dot3(n, n);
    // Opposing normals can cancel, as (1, 0, 0) and (-1, 0, 0) do, leaving no direction to divide
    // out. The result then carries the contact count but no computed normal.
    if (n2 < kMinNormalSum)
        return result;
    const float length = std::sqrt(n2);
    for (float& c : n)
        c /= length;
    // The approach of the kind-7 vector, removed.
    float* a = bodyAcceleration();
    result.approach = dot3(n, a);
    // An acceleration already pointing away from the surface is left alone, and the normal, spin
    // and tangent are not filled in.
    if (result.approach >= 0.0f)
        return result;
    float along[3];
    for (int i = 0; i < 3; ++i)
        along[i] = a[i] - result.approach * n[i];
    setVector(kBodyAcceleration, along);
    // The normal in body axes, the spin about it and the sliding direction.
    BodyMath::rowTimes(n, orientationCopy(), result.normal);
    result.angularAlong = dot3(angularVelocity(), result.normal);
    const float* v = bodyVelocity();
    const float vn = dot3(v, result.normal);
    for (int i = 0; i < 3; ++i)
        result.tangent[i] = v[i] - vn * result.normal[i];
    const float t = BodyMath::length3(result.tangent);
    // With almost no sliding, dividing would blow up rounding noise. The tangent then stays a tiny
    // vector, so users of it cannot count on unit length.
    if (t > kMinTangent)
        for (float& c : result.tangent)
            c /= t;
    return result;
}

bool PassiveBody::updateFreePose(const FreeBodyContact& contact, float dt) {
    float* t = pose().row(3);
    const float* v = worldVelocity();
    // The position moves with the velocity from before the contact response below, so a correction
    // made there shows in the position from the next step on.
    for (int i = 0; i < 3; ++i)
        t[i] += dt * v[i];
    // Turn by the body-axes spin over the step.
    const float* w = angularVelocity();
    const float spin = BodyMath::length3(w);
    // Skips a zero spin, which could not be normalised into an axis. A spin of (0, 0, 2) over 0.01
    // s turns by 0.02 rad about z.
    if (spin * dt > 0.0f) {
        VykMath::Matrix3x3 turn;
        const float angle = spin * dt;
        turn.setAxisAngle(QmPoint3(w[0] / spin, w[1] / spin, w[2] / spin), std::cos(angle), std::sin(angle));
        VykMath::Matrix3x3 result;
        turn.multiply(pose(), result);
        pose().assign(result);
        // The copy is the transpose of the pose and must follow each turn, because resolveContacts
        // uses it to bring normals into body axes.
        orientationCopy().assign(pose());
        orientationCopy().transpose();
    }
    float worldNormal[3];
    BodyMath::rowTimes(contact.normal, pose(), worldNormal);
    float approach = contact.approach;
    // The penetration passed here is just a flag, as respondToContact tests its sign and not its
    // depth. The local approach takes the output, leaving the contact result unchanged.
    _moving = respondToContact(contact.count, worldNormal, t, contact.count > 0 ? -1.0f : 0.0f, approach, 1.0f);
    return _moving;
}

// Pool

void PassiveBody::createPool(VykCollision::CollisionAnalyzer* analyzer) {
    // A second call keeps the existing pool, along with the analyzer given the first time.
    if (!pool().empty())
        return;
    for (int i = 0; i < kPoolSize; ++i) {
        auto body = std::make_unique<PassiveBody>();
        body->_active = false;
        // The analyzer is only remembered here; launch attaches it, so idle bodies stay out of
        // collision analysis.
        body->_analyzer = analyzer;
        body->_collisionBody = std::make_unique<VykCollision::ActiveRCBody>();
        body->_collisionBody->addCollider(body->getCollider());
        body->_motion = std::make_unique<MotionModels::BodyMotion>(body.get());
        body->_motion->setResponseCoefficient(0, 1.0f);
        body->_motion->setResponseCoefficient(1, 1.0f);
        body->_motion->setCollisionBody(body->_collisionBody.get());
        pool().push_back(std::move(body));
    }
}

void PassiveBody::destroyPool() {
    // The pool owns its bodies, so pointers returned by launch end here.
    while (!pool().empty())
        pool().pop_back();
}

PassiveBody* PassiveBody::takeBody() {
    PassiveBody* oldest = nullptr;
    for (const auto& body : pool()) {
        if (!body->_active)
            return body.get();
        // With every body in use, the one launched earliest is retired: of launch times 4, 2 and
        // 7, the body with 2 goes. On equal times the first in the pool is chosen. An empty pool
        // yields null.
        if (oldest == nullptr || body->_launchTime < oldest->_launchTime)
            oldest = body.get();
    }
    if (oldest != nullptr)
        oldest->deactivate();
    return oldest;
}

PassiveBody* PassiveBody::launch(const PassiveLaunch& launch, float now) {
    PassiveBody* body = takeBody();
    if (body == nullptr)
        return nullptr;
    // Active, touched, launched now.
    body->_active = true;
    body->_touched = true;
    body->_moving = true;
    body->_launchTime = now;
    body->_sceneObject = launch.sceneObject;
    body->_launcher = launch.source;
    // Mass and inertia.
    body->setScalar(kMass, launch.mass);
    body->setVector(kInertia, launch.inertia);
    // The shape and state of the object.
    body->setTransform(kPosition, launch.pose);
    body->setVector(kWorldVelocity, launch.velocity);
    body->setVector(kAngularVelocity, launch.angularVelocity);
    body->_collisionBody->setSceneObject(launch.sceneObject);
    // The inverses are read back from the body, so its mass and inertia must be set first.
    body->_collisionBody->setProperty(13, body->inverseMass());
    const float* inverse = body->inverseInertia();
    body->_collisionBody->setVector(14, QmPoint3(inverse[0], inverse[1], inverse[2]));
    body->_collisionBody->setTransform(3, body->pose());
    // Restart the motion and the collision body.
    body->_motion->reset();
    // Comes after the new pose is set, so the history does not link the launch point with the
    // place where the body was last used.
    body->_collisionBody->resetHistory();
    // Attached last, once shape, mass, pose and history all belong to the new launch.
    if (body->_analyzer != nullptr)
        body->_collisionBody->setAnalyzer(body->_analyzer);
    return body;
}

void PassiveBody::deactivate() {
    _active = false;
    _touched = false;
    _moving = false;
    if (_collisionBody != nullptr)
        _collisionBody->setAnalyzer(nullptr);
    // Leaves the object standing where the body ended. The pointer is cleared afterwards, so
    // another call cannot move an object that has been let go.
    if (_sceneObject != nullptr) {
        const VykMath::Matrix4x3& p = pose();
        // The scene keeps column vectors: its rotation is the transpose of the pose's.
        QmMatrix3x3 rotate;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                rotate(r, c) = p.m[c][r];
        _sceneObject->SetRotate(rotate);
        _sceneObject->SetTranslate(QmPoint3(p.row(3)[0], p.row(3)[1], p.row(3)[2]));
    }
    _sceneObject = nullptr;
}

void PassiveBody::deactivateAll() {
    for (const auto& body : pool())
        if (body->_active)
            body->deactivate();
}

void PassiveBody::updateAll(float dt, const float* reference) {
    for (const auto& body : pool()) {
        if (!body->_active)
            continue;
        const float* t = body->pose().row(3);
        float d2 = 0.0f;
        for (int i = 0; i < 3; ++i)
            d2 += (t[i] - reference[i]) * (t[i] - reference[i]);
        // Comparing squares avoids a square root. A body out of reach loses its velocities but
        // stays active with _moving unchanged, so it is stepped again, starting from rest, if the
        // reference comes back within reach.
        if (body->_moving && d2 < kReach * kReach) {
            body->_motion->stepFreeBody(dt);
        } else {
            const float zero[3] = {};
            body->setVector(kWorldVelocity, zero);
            body->setVector(kAngularVelocity, zero);
        }
    }
}

} // namespace VykDynamics
