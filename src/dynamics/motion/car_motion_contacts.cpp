// The car motion's contacts: the wheels' ground contacts handed to the collision body, the
// active contacts of the collision pass, the velocity constraint after an impulse, the per-axis
// locks of the equations of motion, and the contact resolution at the end of each step (pose
// correction, wheel holds, sticking and sliding body contacts, rest, and the impact that never
// gains kinetic energy).

#include "dynamics/motion/car_motion.h"

#include "collision/collider.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_motion_math.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/wheelie_bar.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VykDynamics::MotionModels {

namespace {

using BodyMath::copy3;
using BodyMath::cross3;
using BodyMath::dot3;
using BodyMath::rowTimes;
using VehicleSubSystems::Wheel;

constexpr char kBodySurfaceName[] = "Body";  // the surface kind of a car's body

// The lateral and longitudinal locks a wheel counts with (one-body wheels by their rigid-mode
// sliding flags, the others by their tire constraint modes).
bool lateralLocked(const Wheel& w, bool modesOnly) {
    if (w._rigidMode && !modesOnly)
        return !w._latSliding;
    return w._latConstraint == 1 || w._latConstraint == 3;
}
bool longitudinalLocked(const Wheel& w, bool modesOnly) {
    if (w._rigidMode && !modesOnly)
        return !w._lonSliding;
    return w._lonConstraint == 1 || w._lonConstraint == 3;
}
// The wheel's spin is a coordinate of the system (the differential integrates it).
bool spinGroup(const Wheel& w) { return !w._selfIntegratedSpin; }

void normalise(float* v) {
    const float length = std::sqrt(dot3(v, v));
    if (length > 0.0f)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

} // namespace

// --- the collision body -------------------------------------------------------------------------

void CarMotion::_makeCollisionBody() {
    NonNetworkGVMotion::_makeCollisionBody();
    VykCollision::ActiveRCBody* body = _ownCollisionBodyPtr;
    if (body == nullptr)
        return;
    body->setVector(16, _carPtr->getCollisionBoxVector());
    body->setProperty(1, _carPtr->getBoundingRadius());
    const float* outline = _carPtr->getCollisionOutline();
    QmBox box;
    box.m_kCenter = QmPoint3(outline[0], outline[1], outline[2]);
    for (int axis = 0; axis < 3; ++axis) {
        box.m_akAxis[axis] = QmPoint3(outline[3 + 3 * axis], outline[4 + 3 * axis], outline[5 + 3 * axis]);
        box.m_afExtent[axis] = outline[12 + axis];
    }
    body->setBox(box);
}

void CarMotion::_bindGround() {
    if (_ownCollisionBodyPtr != nullptr)
        _state.groundProbe = &_bodyGround;
}

const VykCollision::S2BCollisionAnalyzer* CarMotion::BodyGround::staticGround(const VykCollision::ActiveRCBody& body) {
    // The analyzer the body has joined, or before it joins one the simulator's it will join. The
    // wheels ask on every contact update: the kind of analyzer is looked up only when it changes.
    const VykCollision::CollisionAnalyzer* analyzer = body.getAnalyzer();
    if (analyzer == nullptr)
        analyzer = _motion._carPtr->getCollisionAnalyzer();
    if (analyzer != _seen) {
        _seen = analyzer;
        _seenStatic = dynamic_cast<const VykCollision::S2BCollisionAnalyzer*>(analyzer);
    }
    return _seenStatic != nullptr && _seenStatic->getGrid() != nullptr ? _seenStatic : nullptr;
}

bool CarMotion::BodyGround::probeGround(const float origin[3], const float previousOrigin[3], const float direction[3],
                                         bool upsideDown, GroundSample& sample) {
    // Only a static scene gives ground to probe: a car in a collision world without one (or in
    // none at all) runs on the flat plane z = 0 rather than dropping through nothing.
    VykCollision::ActiveRCBody* body = _motion.getOwnCollisionBody();
    if (body == nullptr || staticGround(*body) == nullptr) {
        sample = GroundSample();
        return true;
    }
    VykMath::Plane3 plane;
    VykTrack::SurfaceType* surface = nullptr;
    if (!body->probeGround(QmPoint3(origin[0], origin[1], origin[2]),
                           QmPoint3(previousOrigin[0], previousOrigin[1], previousOrigin[2]),
                           QmPoint3(direction[0], direction[1], direction[2]), upsideDown, plane, surface))
        return false;
    sample.normal[0] = plane.n.x;
    sample.normal[1] = plane.n.y;
    sample.normal[2] = plane.n.z;
    sample.distance = plane.d;
    // A kind no resolver holds any more names no surface the tires know.
    sample.surface = surface != nullptr && surface->resolver != nullptr ? surface : nullptr;
    sample.contact = nullptr;
    return true;
}

void CarMotion::_pushStateToCollisionBody() {
    NonNetworkGVMotion::_pushStateToCollisionBody();
    _contactTally = 0;
    float mean[3] = {};
    for (int i = 0; i < kWheelCount; ++i) {
        const Wheel* w = _wheel(i);
        if (w != nullptr && w->_inContact) {
            WheelContact& c = _wheelContacts[_contactTally++];
            c.wheel = i;
            c.normal[0] = w->_normal.x;
            c.normal[1] = w->_normal.y;
            c.normal[2] = w->_normal.z;
            c.offset = w->_normalDistance;
            for (int k = 0; k < 3; ++k)
                mean[k] += c.normal[k];
        }
        _carPtr->setContactMask(i, 3);
    }
    const float length = std::sqrt(dot3(mean, mean));
    if (_contactTally > 0 && length > 0.0f) {
        for (float& value : mean)
            value /= length;
        rowTimes(mean, *_posePtr, _probeDirection);
    } else {
        // No wheel down, or normals that cancel out: the world's up.
        _probeDirection[0] = _probeDirection[1] = 0.0f;
        _probeDirection[2] = 1.0f;
    }
    if (_ownCollisionBodyPtr != nullptr)
        _ownCollisionBodyPtr->setSlopeLimit(QmPoint3(_probeDirection[0], _probeDirection[1], _probeDirection[2]),
                                            _contactAngleCosine[0], _contactAngleCosine[1],
                                            _contactTally > 0 ? 3 : 0);
    _activeContactCount = 0;
    _impulseFlag = false;
}

// The friction of the car's body on what it touches: the body-on-that-kind record of the touched
// surface, or the collider's default friction where the surface has none. (The collision body's
// float property 1 is the car's bounding radius: read as a friction, an 18 ft funny car slid on
// its body with a coefficient of 18 and was thrown into the air along its own slide.)
float CarMotion::_bodyContactFriction(const VykTrack::SurfaceType* touched) const {
    if (touched != nullptr && touched->resolver != nullptr) {
        const QmRef<VykTrack::SurfaceType> body = touched->resolver->findByName(kBodySurfaceName);
        if (const VykTrack::SurfaceContact* material = touched->getContact(body.Get()))
            return material->friction;
    }
    return _colliderPtr != nullptr ? _colliderPtr->getProp(1) : 0.0f;
}

void CarMotion::_pushVelocities() {
    // The contacts of the pass whose part still lies on its contact plane.
    _bodyContactCount = 0;
    const std::int32_t records = _bodyPtr->getContactCount();
    for (std::int32_t i = 0; i < records && _bodyContactCount < kMaxActiveContacts; ++i) {
        const BodyContact& record = _bodyPtr->getContact(i);
        const float plane = dot3(record.normal, record.point) - record.geometryScalar;
        if (!(std::fabs(plane) < kPlanarPlaneTolerance))
            continue;
        BodyContactPoint& p = _bodyContacts[_bodyContactCount++];
        p = BodyContactPoint{};
        p.partIndex = record.partIndex;
        copy3(p.normal, record.normal);
        // The lever arm from the centre of mass, in body axes.
        float relative[3];
        for (int k = 0; k < 3; ++k)
            relative[k] = record.point[k] - _posePtr->row(3)[k];
        rowTimes(relative, *_worldToBodyPtr, p.lever);
        std::memcpy(&p.word, &record.geometrySecondScalar, sizeof p.word);  // word 9 of the record, as it is
        p.active = true;
        p.friction = _bodyContactFriction(record.surface);
    }
    // The collision body's current contacts fill the list up to three, one per part.
    const std::int32_t current = _ownCollisionBodyPtr != nullptr ? _ownCollisionBodyPtr->getNumContacts() : 0;
    for (std::int32_t j = 0; j < current && _bodyContactCount < kMaxActiveContacts; ++j) {
        int part = -1;
        VykCollision::CollisionHit hit;
        _ownCollisionBodyPtr->getContact(j, part, hit);
        bool listed = false;
        for (int k = 0; k < _bodyContactCount && !listed; ++k)
            listed = _bodyContacts[k].partIndex == part;
        if (listed)
            continue;
        BodyContactPoint& p = _bodyContacts[_bodyContactCount++];
        p = BodyContactPoint{};
        p.partIndex = part;
        p.normal[0] = hit.normal.x;
        p.normal[1] = hit.normal.y;
        p.normal[2] = hit.normal.z;
        const float relative[3] = {hit.point.x - _posePtr->row(3)[0], hit.point.y - _posePtr->row(3)[1],
                                   hit.point.z - _posePtr->row(3)[2]};
        rowTimes(relative, *_worldToBodyPtr, p.lever);
        p.active = true;
        p.friction = _bodyContactFriction(hit.surface);
    }
    _activeContactCount = _bodyContactCount;
    GroundVehicleMotion::_pushVelocities();
}

void CarMotion::_constrainVelocities(float* v, float* omega, VykMath::Matrix4x3& pose,
                                     VykMath::Matrix3x3& worldToBody) {
    (void)pose;
    const int m = _contactTally;
    if (m < 1 || m > 4)
        return;
    const float inverseMass = *_inverseMassPtr;
    const float* inverseInertia = _inverseInertiaPtr;
    float r[4][3], n[4][3], lever[4][3], b[4];
    for (int k = 0; k < m; ++k) {
        const Wheel* w = _wheel(_wheelContacts[k].wheel);
        r[k][0] = w != nullptr ? w->_contactPoint.x : 0.0f;
        r[k][1] = w != nullptr ? w->_contactPoint.y : 0.0f;
        r[k][2] = w != nullptr ? w->_contactPoint.z : 0.0f;
        copy3(n[k], _wheelContacts[k].normal);
        float wr[3];
        cross3(omega, r[k], wr);
        float vp[3] = {v[0] + wr[0], v[1] + wr[1], v[2] + wr[2]};
        b[k] = dot3(vp, n[k]);
        cross3(r[k], n[k], lever[k]);
    }
    const auto coupling = [&](int k, int l) {
        float weighted[3];
        for (int i = 0; i < 3; ++i)
            weighted[i] = inverseInertia[i] * lever[l][i];
        return inverseMass * dot3(n[k], n[l]) + dot3(lever[k], weighted);
    };
    const auto apply = [&](int k, float lambda) {
        for (int i = 0; i < 3; ++i) {
            v[i] += lambda * inverseMass * n[k][i];
            omega[i] += lambda * inverseInertia[i] * lever[k][i];
        }
    };
    const auto solvePair = [&]() {
        const float a00 = coupling(0, 0), a01 = coupling(0, 1), a11 = coupling(1, 1);
        const float det = a00 * a11 - a01 * a01;
        if (!(std::fabs(det) >= kDeterminantFloor))
            return;
        const float l0 = (-b[0] * a11 + b[1] * a01) / det;
        const float l1 = (-b[1] * a00 + b[0] * a01) / det;
        apply(0, l0);
        apply(1, l1);
    };
    if (m >= 3) {
        float mean[3];
        rowTimes(_probeDirection, worldToBody, mean);
        const float along = dot3(v, mean);
        if (_impulseFlag || along < 0.0f)
            for (int i = 0; i < 3; ++i)
                v[i] -= along * mean[i];
        const float spin = dot3(omega, mean);
        for (int i = 0; i < 3; ++i)
            omega[i] = spin * mean[i];
        return;
    }
    if (m == 1) {
        const float a = coupling(0, 0);
        if ((_impulseFlag || b[0] < 0.0f) && a != 0.0f)
            apply(0, -b[0] / a);
        return;
    }
    if (_impulseFlag || (b[0] < 0.0f && b[1] < 0.0f)) {
        solvePair();
    } else if (b[0] < 0.0f || b[1] < 0.0f) {
        const int k = b[0] < 0.0f ? 0 : 1;
        const float a = coupling(k, k);
        if (a != 0.0f)
            apply(k, -b[k] / a);
    }
}

// --- the strip's side walls ---------------------------------------------------------------------

void CarMotion::_keepInsideWalls() {
    // Concrete against the body: the friction of a body on a cement wall, and no bounce (a car
    // that strikes the wall stays against it, sliding along it or stopped).
    constexpr float kWallFriction = 0.4f;
    constexpr float kTouching = 0.05f;      // ft: probe points this close to the wall's line touch it
    constexpr float kSlideFloor = 0.0001f;  // ft/s: slower along the wall, no friction
    constexpr int kPasses = 10;             // passes over the touching points and the side's lean
    constexpr float kRecoverySteps = 4.0f;
    constexpr float kRecoverySpeed = 1.0f;  // ft/s
    float wall[3];           // world axes: from the car toward the wall
    float clearance = 0.0f;  // ft from the car's place to the wall's line
    if (!_carPtr->checkTrackLimits(wall, clearance))
        return;
    // How far each corner of the body reaches toward the wall. The corners stand at the centre
    // of mass's height (body axes about the centre of mass) and round the wheels and the roof, so
    // the wall's push turns the car about its vertical axis only: pushed at the tires' contact
    // patches, a car meeting the wall at speed was rolled over.
    float normal[3];
    rowTimes(wall, *_worldToBodyPtr, normal);
    float reach = -1e10f;
    for (int i = Car::kFirstBodyCorner; i <= Car::kLastBodyCorner; ++i) {
        const QmPoint3& p = _carPtr->getContactSegment(i).getHead();
        const float r[3] = {p.x, p.y, p.z};
        reach = std::fmax(reach, dot3(r, normal));
    }
    const float depth = reach - clearance;
    if (!(depth > -kTouching))
        return;
    // A point in the wall leaves it over a few sub-steps: the pushes aim at a speed out of the
    // wall that would take it back to the face in kRecoverySteps sub-steps, at most
    // kRecoverySpeed, so that a deep point is eased out rather than thrown off the wall.
    // (Moving the car at once would pull its wheels from where they grip.)
    const float outward = depth > 0.0f ? std::fmin(depth / (kRecoverySteps * _stepSize), kRecoverySpeed) : 0.0f;
    // The wall pushes in the car's own plane: along the wall's normal with its part along the
    // car's up axis taken out, at each touching point's place in that plane, so that its impacts
    // change the car's speed across the ground and its turning about its up axis, never its
    // height, roll or pitch (the side's lean is held apart, below). Taken whole, the normal of a
    // car leaning in a hard turn has a few hundredths along the up axis: the impact of a car
    // striking the wall steeply then rolled it a radian and a half a second toward the wall, its
    // wheels left the ground and it was thrown some 25 ft into the air.
    const float across = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1]);
    if (!(across > 0.01f))
        return;  // a car on its side or roof: the wall's line runs under it
    const float planar[3] = {normal[0] / across, normal[1] / across, 0.0f};
    // The touching points.
    float arms[Car::kLastBodyCorner - Car::kFirstBodyCorner + 1][3];
    int touching = 0;
    for (int i = Car::kFirstBodyCorner; i <= Car::kLastBodyCorner; ++i) {
        const QmPoint3& p = _carPtr->getContactSegment(i).getHead();
        const float r[3] = {p.x, p.y, 0.0f};
        if (p.x * normal[0] + p.y * normal[1] + p.z * normal[2] > reach - kTouching)
            copy3(arms[touching++], r);
    }
    // The wall's impacts on them: an impulse j along a unit direction d at arm r changes the
    // body-axes velocity by j·d/m and the angular velocity by j·I⁻¹(r × d). The wall only pushes:
    // each point's accumulated push stays at or above zero, and the passes bring every touching
    // point's speed into the wall to zero together, so a car lying along the wall is not kicked
    // from one end to the other.
    float* v = _bodyVelocityPtr;
    float* w = _angularVelocityPtr;
    const float inverseMass = *_inverseMassPtr;
    const float* inverseInertia = _inverseInertiaPtr;
    const auto pointVelocity = [&](const float* arm, float* out) {
        cross3(w, arm, out);
        for (int k = 0; k < 3; ++k)
            out[k] += v[k];
    };
    const auto response = [&](const float* arm, const float* d) {
        float lever[3];
        cross3(arm, d, lever);
        float sum = inverseMass;
        for (int k = 0; k < 3; ++k)
            sum += inverseInertia[k] * lever[k] * lever[k];
        return sum;
    };
    const auto push = [&](const float* arm, const float* d, float impulse) {
        float lever[3];
        cross3(arm, d, lever);
        for (int k = 0; k < 3; ++k) {
            v[k] += impulse * inverseMass * d[k];
            w[k] += impulse * inverseInertia[k] * lever[k];
        }
    };
    // The wall meets the body's side over its height, from the body box's floor to its roof
    // (as far below the corners as above them): besides its pushes, the wall holds the side's
    // lean against it, as a push whose centre lies anywhere on the part of the side that touches
    // would, by a couple about the line along the wall of at most the pushes times the box's
    // half-height. Its foot touching, the wall stops the side's foot swinging into it (the car
    // rolling away from the wall); its head touching, the head. The pushes themselves stay at
    // the corners' height, so that a strike is taken by the whole side and never trips the car.
    // (With no couple the wall held no lean: a dragster pressed to the wall by its outer rear
    // slick, locked some three degrees nose in by its tapered outline, its slick pushing it
    // across at 1.6-1.9 times its load at ground level while the wall answered at the centre of
    // mass, ran on its two outer wheels and was rolled onto its roof.)
    const float halfHeight = _carPtr->getBodyBoxHalfSize()[2];
    const float along[3] = {-planar[1], planar[0], 0.0f};  // the line along the wall
    const float leanOut = halfHeight * normal[2];  // ft: the head's reach toward the wall beyond the corners'
    const bool footTouches = depth - leanOut > -kTouching;
    const bool headTouches = depth + leanOut > -kTouching;
    float leanResponse = 0.0f;  // rad/s of the side's lean per unit couple
    for (int k = 0; k < 3; ++k)
        leanResponse += inverseInertia[k] * along[k] * along[k];
    float couple = 0.0f;  // lb ft s about `along`: positive, the foot's; negative, the head's
    float pushed[Car::kLastBodyCorner - Car::kFirstBodyCorner + 1] = {};
    for (int pass = 0; pass < kPasses; ++pass) {
        float pushSum = 0.0f;
        for (int i = 0; i < touching; ++i) {
            float u[3];
            pointVelocity(arms[i], u);
            const float a = response(arms[i], planar);
            if (!(a > 0.0f))
                continue;
            const float total = std::fmax(0.0f, pushed[i] + (dot3(u, planar) + outward) / a);
            push(arms[i], planar, -(total - pushed[i]));
            pushed[i] = total;
            pushSum += total;
        }
        // The side's lean rate about the line along the wall: negative swings the foot into the
        // wall, positive the head.
        if (leanResponse > 0.0f) {
            const float held = std::clamp(couple - dot3(w, along) / leanResponse,
                                          headTouches ? -halfHeight * pushSum : 0.0f,
                                          footTouches ? halfHeight * pushSum : 0.0f);
            for (int k = 0; k < 3; ++k)
                w[k] += (held - couple) * inverseInertia[k] * along[k];
            couple = held;
        }
    }
    // Friction along the wall, at most the wall's friction times each point's push.
    for (int i = 0; i < touching; ++i) {
        if (!(pushed[i] > 0.0f))
            continue;
        float u[3];
        pointVelocity(arms[i], u);
        // The slide along the wall in the car's plane: the wall's friction neither lifts nor
        // presses the car down.
        float slide[3] = {-planar[1], planar[0], 0.0f};
        float speed = dot3(u, slide);
        if (speed < 0.0f) {
            speed = -speed;
            slide[0] = -slide[0];
            slide[1] = -slide[1];
        }
        if (!(speed > kSlideFloor))
            continue;
        push(arms[i], slide, -std::fmin(kWallFriction * pushed[i], speed / response(arms[i], slide)));
    }
    rowTimes(v, *_posePtr, _worldVelocityPtr);
    _syncComponentState();
    if (_integratorPtr != nullptr)
        _integratorPtr->setRestart(true);
}

// --- axis locks -----------------------------------------------------------------------------------

void CarMotion::_lockMatrixRows() {
    EomStorage& e = _state.eom;
    const std::int32_t rows = e.getEquationCount();
    for (int k = 0; k < 6; ++k) {
        if (_contactFlags[k] == 0)
            continue;
        for (std::int32_t i = 0; i < rows; ++i)
            e.work()[i][k] = 0.0f;
        e.work()[k][k] = -1.0f;
    }
}

void CarMotion::_lockIncrements() {
    const float* x = _state.eom.solution;
    for (int k = 0; k < 3; ++k) {
        if (_contactFlags[k] != 0) {
            // A held axis brings the body's drift along it to rest within about a step: held at
            // 0 acceleration, the hundredth of a foot a second a braked car still had as the
            // hold took over stayed with it, and the standing car crept along for good.
            _bodyLinearAccelerationPtr[k] = _stepSize > 0.0f ? -_bodyVelocityPtr[k] / _stepSize : 0.0f;
            _lockValues[k] = x[k];
        } else {
            _bodyLinearAccelerationPtr[k] = x[k];
            _lockValues[k] = 0.0f;
        }
    }
    float total[3];
    for (int i = 0; i < 3; ++i)
        total[i] = _bodyLinearAccelerationPtr[i] + _transportTerm[i] + _extraAcceleration[i];
    copy3(_bodyAccelerationPtr, total);
    rowTimes(total, *_posePtr, _worldAccelerationPtr);
    // A car that reports its ground plane stops moving away from it within the plane's distance.
    float planeNormal[3];
    float planeDistance = 0.0f;
    if (_carGroundPlane(planeNormal, planeDistance) &&
        CarMotionMath::limitGroundPlaneAcceleration(planeNormal, planeDistance, _worldVelocityPtr,
                                                    _worldAccelerationPtr)) {
        rowTimes(_worldAccelerationPtr, *_worldToBodyPtr, total);
        copy3(_bodyAccelerationPtr, total);
        for (int i = 0; i < 3; ++i)
            _bodyLinearAccelerationPtr[i] = total[i] - _transportTerm[i] - _extraAcceleration[i];
    }
    for (int k = 0; k < 3; ++k) {
        if (_contactFlags[3 + k] != 0) {
            _angularAccelerationPtr[k] = 0.0f;
            _lockValues[3 + k] = x[3 + k];
        } else {
            _angularAccelerationPtr[k] = x[3 + k];
            _lockValues[3 + k] = 0.0f;
        }
    }
    // The wheels held at car level share the held body's force by their loads.
    float normalSum = 0.0f;
    for (int i = 0; i < kWheelCount; ++i)
        if (const Wheel* w = _wheel(i))
            if (w->_latConstraint == 3 || w->_lonConstraint == 3)
                normalSum += w->_normalForce;
    _state.stickLateralForce = _lockValues[0];
    _state.stickLongitudinalForce = _lockValues[1];
    _state.stickNormalSum = normalSum;
    copy3(_state.linearAcceleration, _bodyLinearAccelerationPtr);
    copy3(_state.angularAcceleration, _angularAccelerationPtr);
}

void CarMotion::_lockStateRates() {
    const float* x = _state.eom.solution;
    for (int k = 0; k < 3; ++k)
        _bodyVelocityPtr[k] = _contactFlags[k] != 0 ? 0.0f : _bodyVelocityPtr[k] + x[k];
    rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
    for (int k = 0; k < 3; ++k)
        _angularVelocityPtr[k] = _contactFlags[3 + k] != 0 ? 0.0f : _angularVelocityPtr[k] + x[3 + k];
}

// --- contact resolution ---------------------------------------------------------------------------

bool CarMotion::_resolveContacts() {
    bool result = false;
    // A wheelie bar wheel that touched down in this step stops its motion into the ground.
    if (_chassisPtr != nullptr &&
        _chassisPtr->stopWheelieBarTouchdowns(*_inverseMassPtr, _inverseInertiaPtr, _bodyVelocityPtr,
                                              _angularVelocityPtr)) {
        rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
        _syncComponentState();
    }
    // Position correction, at most 20 passes.
    _positionsCorrected = false;
    int passes = 0;
    if (_chassisPtr != nullptr) {
        for (; passes < kMaxCorrectionPasses; ++passes) {
            if (!_chassisPtr->correctPose())
                break;
            // The chassis moved the body: the pose and the velocities follow it.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    _posePtr->m[r][c] = _state.bodyToWorld[r][c];
            copy3(_posePtr->row(3), _state.position);
            _worldToBodyPtr->assign(*_posePtr);
            _worldToBodyPtr->transpose();
            rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
            _positionsCorrected = true;
            bool limited = false;
            for (int i = 0; i < kWheelCount; ++i)
                if (Wheel* w = _wheel(i))
                    limited = w->limitDeflection() || limited;
            if (!limited) {
                ++passes;
                break;
            }
        }
    }
    // 3.
    if (_held && passes >= kMaxCorrectionPasses)
        _fullHoldPending = true;
    // 4.
    if (_positionsCorrected)
        _syncComponentState();
    // 5.
    if (_updateWheelHolds())
        result = true;
    // Sliding reversal.
    for (int i = 0; i < _bodyContactCount; ++i) {
        BodyContactPoint& p = _bodyContacts[i];
        if (!p.active || p.sticking)
            continue;
        float n[3], wc[3], vp[3], vn[3], s[3];
        rowTimes(p.normal, *_worldToBodyPtr, n);
        cross3(_angularVelocityPtr, p.lever, wc);
        for (int k = 0; k < 3; ++k)
            vp[k] = _bodyVelocityPtr[k] + wc[k];
        cross3(vp, n, vn);
        cross3(n, vn, s);
        const float length = std::sqrt(dot3(s, s));
        const float reversal = dot3(s, p.slidingDirection) / length;
        if (!(reversal >= 0.0f))
            p.sticking = true;
    }
    // Rest on the body.
    const float speed = std::sqrt(dot3(_bodyVelocityPtr, _bodyVelocityPtr));
    const float spin = std::sqrt(dot3(_angularVelocityPtr, _angularVelocityPtr));
    bool allSticking = _bodyContactCount == 3;
    for (int i = 0; i < _bodyContactCount && allSticking; ++i)
        allSticking = _bodyContacts[i].active && _bodyContacts[i].sticking;
    const bool rests =
        (_bodyContactCount > 0 && _contactMode == 2 && speed < kRestSpeed && spin < kRestSpeed) || allSticking;
    if (rests && !_contactFlagsSet) {
        for (std::uint8_t& flag : _contactFlags)
            flag = 1;
        _contactFlagsSet = true;
        result = true;
    }
    // 8.
    if (result || _positionsCorrected) {
        _syncComponentState();
        _assemble();
        _applyContactImpulse();
    }
    return result;
}

bool CarMotion::_updateWheelHolds() {
    int lateral = 0, group[2] = {0, 0};
    for (int i = 0; i < kWheelCount; ++i) {
        const Wheel* w = _wheel(i);
        if (w == nullptr)
            continue;
        if (lateralLocked(*w, false))
            ++lateral;
        if (longitudinalLocked(*w, false))
            ++group[spinGroup(*w) ? 1 : 0];
    }
    bool changed = false;
    // The car-level lateral hold also holds the yaw: it keeps a resting car from creeping
    // sideways, and raised on a rolling car (two free-rolling wheels stick laterally as their
    // slip crosses zero) it kept the car's heading whatever its steering did.
    if (_contactFlags[0] == 0 && lateral >= 2 && !_rollsPastLateralHold()) {
        _contactFlags[0] = _contactFlags[5] = 1;
        changed = true;
    }
    if (_contactFlags[1] == 0 && (group[0] == 2 || group[1] == 2)) {
        _contactFlags[1] = _contactFlags[5] = 1;
        changed = true;
    }
    for (int i = 0; i < kWheelCount; ++i) {
        Wheel* w = _wheel(i);
        if (w == nullptr)
            continue;
        if (_contactFlags[0] != 0 && w->_latConstraint != 3) {
            w->holdCarLevel(0);
            if (w->_rigidMode)
                w->_latSliding = false;
        }
        if (_contactFlags[1] != 0 && group[spinGroup(*w) ? 1 : 0] == 2 && w->_lonConstraint != 3)
            w->holdCarLevel(1);
    }
    if (_contactFlags[5] != 0) {
        float s[3] = {};
        int down = 0;
        for (int i = 0; i < kWheelCount; ++i)
            if (const Wheel* w = _wheel(i); w != nullptr && w->_inContact) {
                s[0] += w->_groundPlane.n.x;
                s[1] += w->_groundPlane.n.y;
                s[2] += w->_groundPlane.n.z;
                ++down;
            }
        if (down == 0 || dot3(s, s) == 0.0f) {
            const float frame[3][3] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
            for (int a = 0; a < 3; ++a)
                copy3(_groundFrame[a], frame[a]);
        } else {
            normalise(s);
            copy3(_groundFrame[0], s);
            const float e1[3] = {s[2], 0.0f, -s[0]};
            const float e2[3] = {0.0f, -s[2], s[1]};
            copy3(_groundFrame[1], e1);
            copy3(_groundFrame[2], e2);
            normalise(_groundFrame[1]);
            normalise(_groundFrame[2]);
        }
    }
    return changed;
}

bool CarMotion::_rollsPastLateralHold() const {
    return dot3(_bodyVelocityPtr, _bodyVelocityPtr) > kLateralHoldSpeed * kLateralHoldSpeed;
}

bool CarMotion::_checkConstraintForces() {
    bool result = false;
    const float* x = _state.eom.solution;
    for (int i = 0; i < _bodyContactCount; ++i) {
        BodyContactPoint& p = _bodyContacts[i];
        if (!p.active || p.normalRow < 0)
            continue;
        const float normal = x[p.normalRow];
        if (normal < kStickForceFloor) {
            p.active = false;
            p.sticking = false;
            result = true;
        } else if (p.sticking && p.tangentRow >= 0 && p.friction * normal < std::fabs(x[p.tangentRow])) {
            p.sticking = false;
            result = true;
        }
    }
    // A wheelie bar only pushes: one the solve left pulling the car down lets go, and the step's
    // accelerations are solved again without it.
    if (_chassisPtr != nullptr)
        for (VehicleSubSystems::SuspensionSystem* s :
             {_chassisPtr->getFrontSuspension(), _chassisPtr->getRearSuspension()})
            if (s != nullptr && s->getWheelieBar() != nullptr && s->getWheelieBar()->releasePulling())
                result = true;
    if (_contactMode != 0 || _contactFlagsSet)
        return result;
    int lateral = 0, group[2] = {0, 0};
    for (int i = 0; i < kWheelCount; ++i)
        if (const Wheel* w = _wheel(i)) {
            if (lateralLocked(*w, true))
                ++lateral;
            if (longitudinalLocked(*w, true))
                ++group[spinGroup(*w) ? 1 : 0];
        }
    if (_contactFlags[0] != 0) {
        if (lateral >= 2 && !_rollsPastLateralHold()) {
            for (int i = 0; i < kWheelCount; ++i)
                if (Wheel* w = _wheel(i); w != nullptr && w->_latReleased) {
                    w->_latReleased = false;
                    w->holdCarLevel(0);
                }
        } else {
            _contactFlags[0] = 0;
            for (int i = 0; i < kWheelCount; ++i)
                if (Wheel* w = _wheel(i); w != nullptr && !w->_latReleased && w->_latConstraint == 3)
                    w->releaseCarLevel(0);
            result = true;
        }
    }
    if (_contactFlags[1] != 0) {
        if (group[0] < 2 && group[1] < 2) {
            _contactFlags[1] = 0;
            for (int i = 0; i < kWheelCount; ++i)
                if (Wheel* w = _wheel(i); w != nullptr && !w->_lonReleased && w->_lonConstraint == 3)
                    w->releaseCarLevel(1);
            result = true;
        } else {
            for (int i = 0; i < kWheelCount; ++i) {
                Wheel* w = _wheel(i);
                if (w == nullptr)
                    continue;
                const int g = group[spinGroup(*w) ? 1 : 0];
                if (g < 2 && !w->_lonReleased && w->_lonConstraint == 3) {
                    w->releaseCarLevel(1);
                } else if (g >= 2 && w->_lonReleased) {
                    w->_lonReleased = false;
                    w->holdCarLevel(1);
                }
            }
        }
    }
    if (result && _contactFlags[0] == 0 && _contactFlags[1] == 0)
        _contactFlags[5] = 0;
    return result;
}

void CarMotion::_applyContactImpulse() {
    EomStorage& e = _state.eom;
    // The impact system: the mass matrix and the velocity-level rows.
    _state.lateralHeld = _contactFlags[0] != 0;
    e.clearConstraintRows();
    if (_chassisPtr != nullptr) {
        _chassisPtr->beginStep();
        e.copyBaseToWork();
        _chassisPtr->addConstraintRows();
    } else {
        e.copyBaseToWork();
    }
    _lockMatrixRows();
    const std::int32_t n = e.getCoordinateCount();
    const std::int32_t count = e.getEquationCount();
    for (std::int32_t i = 0; i < count; ++i)
        _impactRhs[i] = i < n ? 0.0f : e.velocityRhs[i];
    for (std::int32_t i = 0; i < count; ++i)
        e.solution[i] = _impactRhs[i];
    // A one-body car on four rows only loses its velocity into the ground.
    if (_carPtr->getDynamicsModel() == 1 && e.getConstraintCount() >= 4) {
        float mean[3] = {};
        for (int i = 0; i < kWheelCount; ++i)
            if (const Wheel* w = _wheel(i)) {
                mean[0] += 0.25f * w->_groundPlane.n.x;
                mean[1] += 0.25f * w->_groundPlane.n.y;
                mean[2] += 0.25f * w->_groundPlane.n.z;
            }
        float m[3];
        rowTimes(mean, *_worldToBodyPtr, m);
        const float along = dot3(m, _bodyVelocityPtr);
        const float spin = dot3(m, _angularVelocityPtr);
        for (int k = 0; k < 3; ++k) {
            e.solution[k] = -along * m[k];
            e.solution[3 + k] = spin * m[k] - _angularVelocityPtr[k];
        }
    } else if (!_solveMatrixEOM()) {
        return;
    }
    // The jump in the velocities.
    const float before = _kineticEnergy();
    _lockStateRates();
    // Never more energy than before.
    CarMotionMath::limitImpactEnergy(before, _kineticEnergy(), [this](float g) {
        for (int k = 0; k < 3; ++k) {
            _bodyVelocityPtr[k] *= g;
            _angularVelocityPtr[k] *= g;
        }
        rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
        if (_chassisPtr != nullptr)
            _chassisPtr->scaleRates(g);
        for (int i = 0; i < kWheelCount; ++i)
            if (Wheel* w = _wheel(i))
                w->_spinRate *= g;
        return _kineticEnergy();
    });
    _syncComponentState();
}

float CarMotion::_kineticEnergy() const {
    float spinInertia[kWheelCount] = {};
    float spinSquared[kWheelCount] = {};
    int wheels = 0;
    for (int i = 0; i < kWheelCount; ++i)
        if (const Wheel* w = _wheel(i)) {
            spinInertia[wheels] = w->_spinInertia;
            spinSquared[wheels] = w->_spinRate * w->_spinRate;
            ++wheels;
        }
    return CarMotionMath::kineticEnergy(*_massPtr, _inertiaPtr, _bodyVelocityPtr, _angularVelocityPtr, spinInertia,
                                        spinSquared, wheels);
}

void CarMotion::_resetWheelConstraintModes() {
    for (int i = 0; i < kWheelCount; ++i) {
        Wheel* w = _wheel(i);
        if (w == nullptr)
            continue;
        w->_latConstraint = w->_lonConstraint = 0;
        w->_constraintCount = 0;
        if (w->_rigidMode) {
            w->_latSliding = w->_lonSliding = true;
            w->_previousLatSliding = w->_previousLonSliding = true;
        } else {
            w->_normalConstraint = 0;
        }
    }
    for (std::uint8_t& flag : _contactFlags)
        flag = 0;
}

} // namespace VykDynamics::MotionModels
