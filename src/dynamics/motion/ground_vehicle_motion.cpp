/*
 * Keeps a wheeled body on the ground and in step with its collision body, and places its tires.
 * Pose and velocities are reached through pointers into the vehicle's body, so a write here
 * changes the body at once. Contact callbacks raise a flag and record contacts; velocities then
 * pass through a constraint hook, empty at this level, on their way to the collision body. Ground
 * following either counts wheel contacts or probes for a plane and settles the pose on it. The
 * integration type and state counts must be set before the integrator is made, and wheel states
 * must exist before tires can be placed.
 */
#include "dynamics/motion/ground_vehicle_motion.h"

#include "collision/responsive_body.h"
#include "core/math/runge_kutta_blum_integrator.h"
#include "core/math/trapezoidal_integrator.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/ground_vehicle.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kMinAlignSine = 0.00001f;      // below it the body is taken as aligned
constexpr float kMinGroundPitch = 0.00001f;    // rad
constexpr float kRestForwardSpeed = 0.1f;      // ft/s
// With r the sine of the body's side slope, the ratio is the squared tangent of that slope, so
// 0.49 stands for a tangent of 0.7. For example, r = 0.5 gives 0.25 / 0.75 = 0.33 and passes,
// while r = 0.6 gives 0.36 / 0.64 = 0.56 and does not.
constexpr float kRestTiltRatio = 0.49f;        // r²/(1 − r²) below which the body rests
constexpr float kHeadLongitudinalDeadband = 1.0f;  // ft/s²
constexpr float kHeadLongitudinalAngle = 2.5f * kDegToRad;
constexpr float kHeadLateralAngle = 3.0f * kDegToRad;
constexpr float kSpecialWheelLift = 5.0f;      // ft, wheel 1 with the special flag
constexpr float kGravity = 32.174f;

using BodyMath::copy3;
using BodyMath::cross3;
using BodyMath::dot3;
using BodyMath::rowTimes;

} // namespace

GroundVehicleMotion::GroundVehicleMotion(GroundVehicle* vehicle)
    : VehicleMotion(vehicle), _groundVehiclePtr(vehicle) {
    const DynamicsConfig config = DynamicsConfig::read();
    _modelWord = config.getData().playerModel.resetGear;
    _dropHeight = config.getData().dropHeight;
    _dropRoll = config.getData().dropRoll;
    _dropPitch = config.getData().dropPitch;
}

GroundVehicleMotion::~GroundVehicleMotion() {
    _wheelStates.clear();
    _wheelStates.shrink_to_fit();
}

// The angle, its cosine and its sine must change together: _settleOnGround tests the angle but
// turns the body with the stored cosine and sine.
void GroundVehicleMotion::setGroundPitch(float pitch) {
    _groundPitch = pitch;
    _groundPitchCos = std::cos(pitch);
    _groundPitchSin = std::sin(pitch);
}

// Works on the collision body's own pose and velocities, since the impulse has just changed them
// there and the motion's copies are behind. The constrained result goes to both sides so that they
// agree again. Without a contact or a collision body it returns early and leaves _impulseFlag as
// it was.
void GroundVehicleMotion::_onImpulseApplied() {
    if (_bodyPtr->getContactCount() == 0 || _collisionBodyPtr == nullptr)
        return;
    VykMath::Matrix4x3 pose;
    _collisionBodyPtr->getTransform(3, pose);
    QmPoint3 v;
    QmPoint3 w;
    _collisionBodyPtr->getVector(4, v);
    _collisionBodyPtr->getVector(5, w);
    VykMath::Matrix3x3 worldToBody;
    // For a pure rotation the transpose is the inverse, which turns body-to-world into
    // world-to-body.
    worldToBody.assign(pose);
    worldToBody.transpose();
    float velocity[3] = {v.x, v.y, v.z};
    float angular[3] = {w.x, w.y, w.z};
    _constrainVelocities(velocity, angular, pose, worldToBody);
    _impulseFlag = false;
    copy3(_bodyVelocityPtr, velocity);
    copy3(_angularVelocityPtr, angular);
    _collisionBodyPtr->setVector(4, QmPoint3(velocity[0], velocity[1], velocity[2]));
    _collisionBodyPtr->setVector(5, QmPoint3(angular[0], angular[1], angular[2]));
}

// The flag is raised before the base class runs, so it is set even when the base class finds no
// free record and drops the contact.
void GroundVehicleMotion::_onContact(const VykCollision::ContactData* report) {
    if (report != nullptr && report->keep != 0)
        _impulseFlag = true;
    Motion::_onContact(report);
}

void GroundVehicleMotion::_onCollisionNotice4(VykCollision::ContactData* argument) {
    if (argument != nullptr && argument->keep != 0)
        _impulseFlag = true;
    Motion::_onCollisionNotice4(argument);
}

// Constrains the body's velocities in place before the base class sends them, so the collision
// body receives the constrained values. Motion::_onCollisionPass arrives here through the virtual
// call.
void GroundVehicleMotion::_pushVelocities() {
    _constrainVelocities(_bodyVelocityPtr, _angularVelocityPtr, *_posePtr, *_worldToBodyPtr);
    Motion::_pushVelocities();
}

void GroundVehicleMotion::_constrainVelocities(float* velocity, float* angularVelocity, VykMath::Matrix4x3& pose,
                                               VykMath::Matrix3x3& worldToBody) {
    (void)velocity;
    (void)angularVelocity;
    (void)pose;
    (void)worldToBody;
}

// Type 3 runs without an integrator, type 0 gets Runge-Kutta and other values get the trapezoidal
// one. The typed pointer and _integratorPtr name the same object. Existing pointers are
// overwritten, so an earlier integrator has to be freed first.
void GroundVehicleMotion::_makeIntegrator() {
    if (_integrationType == 3)
        return;
    if (_integrationType == 0) {
        _rkIntegratorPtr = new VykMath::RungeKuttaBlumIntegrator();
        _integratorPtr = _rkIntegratorPtr;
    } else {
        _trapezoidalIntegratorPtr = new VykMath::TrapezoidalIntegrator();
        _integratorPtr = _trapezoidalIntegratorPtr;
    }
    _integratorPtr->setCallback(&Motion::derivativesThunk, this);
    // With no states bound yet, the integrator is created but gets no storage and no split.
    if (_numStates > 0) {
        _integratorPtr->allocate(_numStates);
        _integratorPtr->setSplit(_numRates);
    }
}

// Deletes through the typed pointer only, because _integratorPtr is a second name for the same
// object. The integration type must still be the one used in _makeIntegrator, as it selects the
// pointer to delete.
void GroundVehicleMotion::_freeIntegrator() {
    if (_integrationType == 0) {
        delete _rkIntegratorPtr;
        _rkIntegratorPtr = nullptr;
    } else if (_integrationType == 1 || _integrationType == 2) {
        delete _trapezoidalIntegratorPtr;
        _trapezoidalIntegratorPtr = nullptr;
    }
    _integratorPtr = nullptr;
}

void GroundVehicleMotion::_followGround() {
    const std::int32_t wheelCount = _groundVehiclePtr->getWheelCount();
    // Without probing: on the ground with more than two contacts, more than two of them wheels.
    if (!_followGroundEnabled) {
        const std::int32_t contacts = _bodyPtr->getContactCount();
        std::int32_t wheelContacts = 0;
        for (std::int32_t i = 0; i < contacts; ++i)
            if (_bodyPtr->getContact(i).partIndex < wheelCount)
                ++wheelContacts;
        // This path can set the flag but does not clear it; a failed probe or _resetGroundContact
        // does that.
        if (contacts > 2 && wheelContacts > 2)
            _onGround = true;
        return;
    }
    // Probe the ground below the reference point.
    float groundHeight = 0.0f;
    float plane[4];
    // When no ground is found, the pose, the velocities and the last stored plane stay untouched.
    if (!_probeGround(groundHeight, plane)) {
        _onGround = false;
        return;
    }
    std::copy(plane, plane + 4, _groundPlane);
    _settleOnGround(groundHeight, plane);
}

// The plane is written only on success, so the caller must not read it after a false return. A
// collision body that is null or not a ResponsiveCBody also gives false, because the cast then
// yields null.
bool GroundVehicleMotion::_probeGround(float& groundHeight, float* plane) {
    const float* position = _posePtr->row(3);
    _probeStart[0] = position[0];
    _probeStart[1] = position[1];
    _probeStart[2] = position[2] + _probeLift;
    auto* responsive = dynamic_cast<VykCollision::ResponsiveCBody*>(_collisionBodyPtr);
    VykMath::Plane3 found;
    VykTrack::SurfaceType* surface = nullptr;
    const QmPoint3 start(_probeStart[0], _probeStart[1], _probeStart[2]);
    const QmPoint3 previous(_probePrevious[0], _probePrevious[1], _probePrevious[2]);
    const QmPoint3 direction(_probeDirection[0], _probeDirection[1], _probeDirection[2]);
    if (responsive == nullptr || !responsive->intersectStatic(groundHeight, found, surface, start, previous, &direction, 0))
        return false;
    plane[0] = found.n.x;
    plane[1] = found.n.y;
    plane[2] = found.n.z;
    plane[3] = found.d;
    return true;
}

void GroundVehicleMotion::_settleOnGround(float groundHeight, const float* n) {
    VykMath::Matrix4x3& pose = *_posePtr;
    const float* position = pose.row(3);
    // The position is copied because the pointer looks into the pose, which is rewritten below;
    // the final height is worked out from this starting point.
    const float p[3] = {position[0], position[1], position[2]};
    // Align the body's up axis with the ground normal.
    bool rotated = false;
    float axis[3];
    cross3(pose.row(2), n, axis);
    // The cross product of two unit vectors has the sine of their angle as its length. Rounding
    // can push the square slightly above 1, which would make the square root of 1 − s2 invalid,
    // hence the clamp.
    const float s2 = std::clamp(dot3(axis, axis), 0.0f, 1.0f);
    const float s = std::sqrt(s2);
    if (s > kMinAlignSine) {
        float c = std::sqrt(1.0f - s2);
        // The sine alone cannot tell 30° from 150°, as both give 0.5. A negative dot product marks
        // the larger angle and makes the cosine negative.
        if (dot3(pose.row(2), n) < 0.0f)
            c = -c;
        float bodyAxis[3];
        // The turn is multiplied in ahead of the pose, so its axis has to be given in body axes.
        rowTimes(axis, *_worldToBodyPtr, bodyAxis);
        const float length = BodyMath::length3(bodyAxis);
        VykMath::Matrix3x3 turn;
        turn.setAxisAngle(QmPoint3(bodyAxis[0] / length, bodyAxis[1] / length, bodyAxis[2] / length), c, s);
        VykMath::Matrix3x3 result;
        turn.multiply(pose, result);
        pose.assign(result);
        rotated = true;
    }
    // The extra pitch about x.
    if (_groundPitch > kMinGroundPitch) {
        VykMath::Matrix3x3 pitch;
        pitch.setAxisAngle(QmPoint3(1.0f, 0.0f, 0.0f), _groundPitchCos, _groundPitchSin);
        VykMath::Matrix3x3 result;
        pitch.multiply(pose, result);
        pose.assign(result);
        rotated = true;
    }
    // Keep the rotation orthonormal and the world-to-body copy current.
    if (rotated) {
        if (!pose.isOrthonormal())
            pose.orthonormalize();
        // Must be refreshed before the normal is taken into body axes below, or the velocities
        // would be split along the old orientation.
        _worldToBodyPtr->assign(pose);
        _worldToBodyPtr->transpose();
    }
    // Height above the ground.
    const float lift[3] = {0.0f, 0.0f, _rideHeight - (p[2] - groundHeight) * n[2]};
    float worldLift[3];
    rowTimes(lift, pose, worldLift);
    float* t = pose.row(3);
    for (int i = 0; i < 3; ++i)
        t[i] = p[i] + worldLift[i];
    // Velocities: no motion along the normal, spin only about it.
    float nb[3];
    rowTimes(n, *_worldToBodyPtr, nb);
    const float along = dot3(_bodyVelocityPtr, nb);
    const float spin = dot3(_angularVelocityPtr, nb);
    for (int i = 0; i < 3; ++i) {
        _bodyVelocityPtr[i] -= along * nb[i];
        _angularVelocityPtr[i] = spin * nb[i];
    }
    // Rest test.
    const float r = pose.m[0][2];
    // Resting stops sideways motion and all spin but keeps the forward speed.
    if (_bodyVelocityPtr[1] < kRestForwardSpeed && r * r / (1.0f - r * r) < kRestTiltRatio) {
        _bodyVelocityPtr[0] = 0.0f;
        _angularVelocityPtr[0] = _angularVelocityPtr[1] = _angularVelocityPtr[2] = 0.0f;
    }
    // World velocity.
    rowTimes(_bodyVelocityPtr, pose, _worldVelocityPtr);
    _onGround = true;
}

// Appends to the list, so old states must be freed first. Each wheel gets a quarter of the weight:
// a mass of 50 gives 50 · 32.174 / 4 = 402 lb.
void GroundVehicleMotion::_makeWheelStates() {
    const std::int32_t count = _groundVehiclePtr->getWheelCount();
    for (std::int32_t i = 0; i < count; ++i) {
        auto* state = new WheelState();
        state->staticLoad = *_massPtr * kGravity / 4.0f;
        _wheelStates.push_back(state);
    }
}

// The list owns its states, so each is deleted before its pointer is dropped. The tires they point
// to are left alone. An empty list is fine.
void GroundVehicleMotion::_freeWheelStates() {
    while (!_wheelStates.empty()) {
        delete _wheelStates.back();
        _wheelStates.pop_back();
    }
}

// Takes the probe points from the current pose, so the pose has to be in place first. It also
// turns ground probing off; setFollowGround must be called again afterwards to have it.
void GroundVehicleMotion::_resetGroundContact() {
    _probeDirection[0] = 0.0f;
    _probeDirection[1] = 0.0f;
    _probeDirection[2] = 1.0f;
    const float* position = _posePtr->row(3);
    _probeStart[0] = _probePrevious[0] = position[0];
    _probeStart[1] = _probePrevious[1] = position[1];
    _probeStart[2] = _probePrevious[2] = position[2] + _probeLift;
    const float flat[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    std::copy(flat, flat + 4, _groundPlane);
    std::copy(flat, flat + 4, _groundPlane2);
    _onGround = false;
    _followGroundEnabled = false;
}

// Two first-order low-pass filters. The angles are both input and output, so the caller must keep
// them between calls. The parameters a and b are the accelerations in g that give full tilt, and
// must not be zero; c and d are cut-off frequencies in Hz.
void GroundVehicleMotion::_updateHeadMotion(VykMath::Matrix3x3& rotation, float& longitudinalAngle,
                                            float& lateralAngle, float a, float b, float c, float d) {
    const float h = _stepSize;
    // The share of the old angle that survives one step. With h = 0.01 s and c = 1 it is
    // exp(−0.063) = 0.94, so the angle moves about 6% of the way to its target.
    const float k1 = std::exp(-kTwoPi * h * c);
    const float x = std::fabs(_longAccel) >= kHeadLongitudinalDeadband ? _longAccel : 0.0f;
    longitudinalAngle = x / (a * kGravity) * kHeadLongitudinalAngle * (1.0f - k1) + k1 * longitudinalAngle;
    const float k2 = std::exp(-kTwoPi * h * d);
    // Limits the lateral target to 3° either way; the longitudinal target has no such limit.
    const float q = std::clamp(_latAccel / (b * kGravity), -1.0f, 1.0f);
    lateralAngle = -q * kHeadLateralAngle * (1.0f - k2) + k2 * lateralAngle;
    rotation.setEulerAngles(longitudinalAngle, lateralAngle, 0.0f);
}

// The rotation is taken by value because it is transposed in place. With fixed set, the stored
// wheel orientations are used and no spin or steering angle changes.
void GroundVehicleMotion::_updateWheelNodes(VykMath::Matrix3x3 rotation, bool fixed, float spinIncrement,
                                            float steering, bool special) {
    // World-to-body becomes body-to-world.
    rotation.transpose();
    // The steered, spinning orientation of wheel 0.
    float sigma = 0.0f;
    VykMath::Matrix3x3 w0;
    if (!fixed && !_wheelStates.empty()) {
        // Wheel 0 carries the spin for all wheels. One correction keeps the angle within a turn as
        // long as the increment is less than a turn: 6.2 + 0.2 = 6.4 becomes 0.117.
        sigma = _wheelStates[0]->spinAngle + spinIncrement;
        if (sigma > kTwoPi)
            sigma -= kTwoPi;
        else if (sigma < -kTwoPi)
            sigma += kTwoPi;
        const float psi = -steering;
        const float beta = steering * _wheelStates[0]->steeringFactor;
        const float sg = -sigma;
        const float cb = std::cos(beta), sb = std::sin(beta);
        const float cp = std::cos(psi), sp = std::sin(psi);
        const float cs = std::cos(sg), ss = std::sin(sg);
        // With zero steering this reduces to the plain spin matrix that wheel 2 uses below.
        const float rows[3][3] = {{cb * cp, cb * sp, -sb},
                                  {sb * cp * ss - sp * cs, sb * sp * ss + cp * cs, cb * ss},
                                  {sb * cp * cs + sp * ss, sb * sp * cs - cp * ss, cb * cs}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                w0.m[r][c] = rows[r][c];
    }
    // Each wheel with a tire.
    VykMath::Matrix3x3 previous;
    for (std::size_t i = 0; i < _wheelStates.size(); ++i) {
        WheelState& state = *_wheelStates[i];
        VykMath::Matrix3x3 w;
        if (fixed) {
            w.assign(state.pose);
        } else {
            if (i < 2)
                state.steeringAngle = steering;
            state.spinAngle = sigma;
            const float cs = std::cos(sigma), ss = std::sin(sigma);
            if (i == 0) {
                w.assign(w0);
            } else if (i == 1 && special) {
                // The spin matrix with a quarter turn about the vertical axis.
                const float rows[3][3] = {{0.0f, -1.0f, 0.0f}, {cs, 0.0f, -ss}, {ss, 0.0f, cs}};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        w.m[r][c] = rows[r][c];
            } else if (i == 2) {
                const float rows[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, cs, -ss}, {0.0f, ss, cs}};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        w.m[r][c] = rows[r][c];
            } else {
                // Wheel 1 without the special flag repeats wheel 0, and wheels from 3 on repeat
                // the one before them, so wheel 3 matches wheel 2.
                w.assign(previous);
            }
        }
        // Stored before the tire check, so that a wheel without a tire still passes its
        // orientation on to the next.
        previous.assign(w);
        if (state.tire == nullptr)
            continue;
        state.tireRadius = i < 2 ? kFrontTireRadius : kRearTireRadius;
        VykMath::Matrix3x3 o;
        w.multiply(rotation, o);
        o.transpose();
        state.tireOrientation.assign(o);
        float offset[3];
        for (int k = 0; k < 3; ++k)
            offset[k] = state.pose.row(3)[k] - _comOffsetPtr[k];
        rowTimes(offset, rotation, state.tirePosition);
        if (i == 1 && special)
            state.tirePosition[2] += kSpecialWheelLift;
        // The tire places its node from these at its next frame update.
        state.tire->setLoadedRadius(state.tireRadius);
        state.tire->setEffectiveRadius(state.tireRadius);
        state.tire->setOrientation(state.tireOrientation);
        state.tire->setPosition(state.tirePosition);
    }
}

} // namespace VykDynamics::MotionModels
