// The wheel's set-up, geometry, ground probe, contact and kinematics; the drive-line passes of
// the spin.

#include "dynamics/vehicle/wheel.h"

#include "collision/surface_type.h"
#include "core/error.h"
#include "core/math/integrator.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/vehicle_local.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheel_local.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>
#include <cstring>

namespace VykDynamics::VehicleSubSystems {

namespace {

// Taken off the resisting torque in _removeRotationConstraint, so a locked wheel is released 2
// lb·ft before the drive and tire fully match its friction.
constexpr float kLockMargin = 2.0f;          // lb·ft the resisting torques must exceed to keep a lock
constexpr float kStandingSpeed = 1.0f;       // ft/s, ground and tread speed below which a wheel stands
constexpr float kParallelLimit = 0.0001f;    // |u · n| at or below it: wheel plane parallel to the ground
constexpr float kClampTolerance = 0.00001f;  // ft above the compression limit before a clamp
// With the span below, a combined slip of 27.5 ft/s gives a bump factor of (27.5 - 5) / 45 = 0.5,
// and the factor reaches its cap of 2 at 95 ft/s.
constexpr float kBumpSlipStart = 5.0f;       // ft/s of combined slip where bumps begin
constexpr float kBumpSlipSpan = 45.0f;       // ft/s per unit of the bump factor

} // namespace

using WheelLocal::ownIntegrator;
using WheelLocal::driveTrainOf;

// The default fader leaves tire damping whole up to 100 ft/s and lowers it to a fifth from 400
// ft/s on. Both ground planes start level, so a normal exists before the first probe.
Wheel::Wheel() {
    _tire.setWheel(this);
    setDampingSpeedFader(100.0f, 400.0f, 1.0f, 0.2f);
    _groundPlane.n = QmPoint3(0.0f, 0.0f, 1.0f);
    _previousGroundPlane.n = QmPoint3(0.0f, 0.0f, 1.0f);
}

// --- properties -----------------------------------------------------------------------------

void Wheel::setProp(std::int32_t property, float value) {
    // Dropped for any property, even an unknown one: the key compares the tire rate and
    // compression limit but not, for example, the camber or damping settings, so a full update
    // must follow a change.
    _contactKeyValid = false;
    switch (property) {
    case kTireRate: _tireRate = value; break;
    case kTireRateCopy: _tireRateCopy = value; break;
    case kCompressionLimit: _compressionLimit = value; break;
    case kDampingRatio: _dampingRatio = value; break;
    case kSpinInertia: _spinInertia = value; break;
    case kStaticToe: _staticToe = value; break;
    case kVisualOffsetY: _visualOffsetY = value; break;
    case kVisualOffsetZ: _visualOffsetZ = value; break;
    case kCamberSlope: _camberSlope = value; break;
    case kSteerInclinationSlope: _steerInclinationSlope = value; break;
    case kCamberReferenceTravel: _camberReferenceTravel = value; break;
    case kStaticCamber: _staticCamber = value; break;
    case kToeOffset: _toeOffset = value; break;
    case kCamberOffset: _camberOffset = value; break;
    default: break;
    }
}

// An unknown property reads as 0, which a caller cannot tell from a property that holds 0.
float Wheel::getProp(std::int32_t property) const {
    switch (property) {
    case kTireRate: return _tireRate;
    case kTireRateCopy: return _tireRateCopy;
    case kCompressionLimit: return _compressionLimit;
    case kDampingRatio: return _dampingRatio;
    case kSpinInertia: return _spinInertia;
    case kStaticToe: return _staticToe;
    case kCamberSlope: return _camberSlope;
    case kSteerInclinationSlope: return _steerInclinationSlope;
    case kCamberReferenceTravel: return _camberReferenceTravel;
    case kStaticCamber: return _staticCamber;
    case kToeOffset: return _toeOffset;
    case kCamberOffset: return _camberOffset;
    default: return 0.0f;  // 6 and 7 are set-only
    }
}

// Stores the two end points and the line between them in slope and intercept form. Speeds 100 and
// 400 with factors 1 and 0.2 give a slope of -0.002667 and an intercept of 1.2667, so 250 ft/s
// yields 0.6.
void Wheel::setDampingSpeedFader(float speed1, float speed2, float factor1, float factor2) {
    _faderSpeed1 = speed1;
    _faderSpeed2 = speed2;
    _faderFactor1 = factor1;
    _faderFactor2 = factor2;
    const float span = speed2 - speed1;
    // Equal speeds would divide by zero. With the slope at 0 the fader is a plain step, since the
    // two end tests in dampingSpeedFactor then cover every speed.
    _faderSlope = span != 0.0f ? (factor2 - factor1) / span : 0.0f;
    _faderIntercept = factor1 - _faderSlope * speed1;
}

// Holds the end factors outside the two speeds instead of extending the line, which would turn
// negative at high speed.
float Wheel::dampingSpeedFactor(float forwardSpeed) const {
    if (forwardSpeed <= _faderSpeed1)
        return _faderFactor1;
    if (forwardSpeed >= _faderSpeed2)
        return _faderFactor2;
    return _faderIntercept + _faderSlope * forwardSpeed;
}

// --- set-up -----------------------------------------------------------------------------------

void Wheel::attachToIndependentSuspension(SuspensionSystem* parent, WheelAssembly* assembly,
                                          BaseTireInterface* gameTire) {
    // Exactly one of the two typed parent pointers is set, and the other is cleared.
    // relativeVelocity adds the wheel's own travel only for an independent parent, while
    // limitDeflection hands out contact codes only for a quarter parent.
    _independentParentPtr = parent;
    _quarterParentPtr = nullptr;
    _parentPtr = parent;
    _assemblyPtr = assembly;
    _gameTirePtr = gameTire;
    attachInitialise();
}

void Wheel::attachToQuarterSuspension(SuspensionSystem* parent, WheelAssembly* assembly,
                                      BaseTireInterface* gameTire) {
    _quarterParentPtr = parent;
    _independentParentPtr = nullptr;
    _parentPtr = parent;
    _assemblyPtr = assembly;
    _gameTirePtr = gameTire;
    attachInitialise();
}

// Takes the motion state from the parent and the spring-damper from the assembly, then overwrites
// part of the set-up. Spin inertia, static toe and camber, the camber and steer slopes and the
// visual offsets must therefore be set after attaching, or they are lost; the tire rate,
// compression limit and damping ratio are kept.
void Wheel::attachInitialise() {
    _contactKeyValid = false;
    _motionPtr = _parentPtr != nullptr ? _parentPtr->getMotion() : nullptr;
    _springDamperPtr = _assemblyPtr != nullptr ? _assemblyPtr->getSpringDamper() : nullptr;
    _spinInertia = 0.6125f;
    _selfIntegratedSpin = true;
    _driveTorque = _netTorque = 0.0f;
    _lateralForce = _longitudinalForce = _normalForce = 0.0f;
    _camber = _steer = _staticToe = 0.0f;
    _visualOffsetY = _visualOffsetZ = 0.0f;
    _camberSlope = _steerInclinationSlope = _camberReferenceTravel = _staticCamber = 0.0f;
    // Seconds between ground probes within a step; _updatePosition also probes on the last
    // sub-step and after a discontinuity.
    _probeInterval = 0.05f;
    _probeHeight = 1.0f;
}

// Must follow the attachment, because the fore-and-aft position comes from the parent and is 0
// without one. It ends in a full reset, so contact, spin rate and forces are lost when it is
// called on a running wheel.
void Wheel::setLateralOffset(float offset) {
    _lateralOffset = offset;
    // A wheel on the centre line, offset 0, counts as the positive side.
    _side = offset >= 0.0f ? 1.0f : -1.0f;
    _longitudinalOffset = _parentPtr != nullptr ? _parentPtr->getProp(SuspensionSystem::kAxlePosition) : 0.0f;
    QmPoint3 hub = _wheelFrame.getTranslation();
    hub.y = _longitudinalOffset;
    _wheelFrame.setTranslation(hub);
    _steepNormalZ = 0.707f;
    _maxTireForce = _tireRate * _compressionLimit;
    reset();
}

void Wheel::placeAtPose(const VykMath::Matrix4x3& pose) {
    _contactKeyValid = false;
    _wheelFrame = pose;
    // Without a spring-damper or a parent only the frame is taken, and the next updateOrientation
    // replaces it from the camber, steer and offsets.
    if (_springDamperPtr == nullptr || _parentPtr == nullptr)
        return;
    // The hub hangs the travel below the mount (updateOrientation), so the travel is the mount
    // height less the pose's z; the other sign would hand a wheel placed at its own pose the
    // travel mirrored about the mount, and the car would jump at the next step.
    _springDamperPtr->_x = _parentPtr->getProp(SuspensionSystem::kAxleHeight) - pose.getTranslation().z;
    // The wheel starts at rest in its travel; an old rate would enter the contact velocity, and
    // through it the tire damping, at the next step.
    _springDamperPtr->_v = 0.0f;
    _springDamperPtr->_a = 0.0f;
}

// --- geometry ---------------------------------------------------------------------------------

QmPoint3 Wheel::toWorldPoint(const QmPoint3& p) const {
    QmPoint3 out = toWorldVector(p);
    if (_motionPtr != nullptr)
        out += QmPoint3(_motionPtr->position[0], _motionPtr->position[1], _motionPtr->position[2]);
    return out;
}

QmPoint3 Wheel::toWorldVector(const QmPoint3& v) const {
    if (_motionPtr == nullptr)
        return v;
    const float in[3] = {v.x, v.y, v.z};
    float out[3];
    _motionPtr->toWorld(in, out);
    return {out[0], out[1], out[2]};
}

// Any nonzero stop state counts as locked, and relativeVelocity then gives the wheel no speed of
// its own against the body.
bool Wheel::springDamperLocked() const {
    return _springDamperPtr != nullptr && _springDamperPtr->getStopState() != 0;
}

// Builds the wheel frame from camber and steer, its rows being the axle, forward and up axes in
// body axes. Zero angles give the identity. A steer of 0.1 rad turns the forward row to (0.0998,
// 0.995, 0), and camber tilts the other two rows while forward stays level in the body.
void Wheel::updateOrientation() {
    const float ca = std::cos(_camber), sa = std::sin(_camber);
    const float cs = std::cos(_steer), ss = std::sin(_steer);
    float* r0 = _wheelFrame.row(0);
    float* r1 = _wheelFrame.row(1);
    float* r2 = _wheelFrame.row(2);
    r0[0] = ca * cs; r0[1] = -ca * ss; r0[2] = -sa;
    r1[0] = ss;      r1[1] = cs;       r1[2] = 0.0f;
    r2[0] = sa * cs; r2[1] = -sa * ss; r2[2] = ca;
    // The hub sits the spring-damper's length below the axle height, so a longer travel lowers the
    // wheel.
    float z = _parentPtr != nullptr ? _parentPtr->getProp(SuspensionSystem::kAxleHeight) : 0.0f;
    if (_springDamperPtr != nullptr)
        z -= _springDamperPtr->getLength();
    _wheelFrame.setTranslation(QmPoint3(_lateralOffset, _longitudinalOffset, z));
}

// Returns the wheel to rest, out of contact over a level plane, with no constraint and no step
// history. The spin angle, the camber and steer and the set-up values survive. The offsets must be
// set first, because the probe point is computed from the hub.
void Wheel::reset() {
    _contactKeyValid = false;
    _normal = QmPoint3(0.0f, 0.0f, 1.0f);
    _lateralDir = QmPoint3(1.0f, 0.0f, 0.0f);
    _longitudinalDir = QmPoint3(0.0f, 1.0f, 0.0f);
    _inclinationSin = 0.0f;
    _inclinationCos = 1.0f;
    _previousLateralForce = _previousLongitudinalForce = _previousNormalForce = 0.0f;
    _lateralSlipVelocity = _longitudinalSlipVelocity = _normalVelocity = 0.0f;
    _previousLateralSlipVelocity = _previousLongitudinalSlipVelocity = _previousNormalVelocity = 0.0f;
    _contactVelocity = QmPoint3();
    _longitudinalAccn = 0.0f;
    _contactPointWorld = _previousContactPointWorld = QmPoint3();
    _spinRate = _spinAccn = 0.0f;
    _rollingTorque = _tireTorque = 0.0f;
    _previousSlipRatio = _previousSpinRate = 0.0f;
    _inContact = _wasInContact = false;
    _previousDeflection = 0.0f;
    _muLateral = _muLongitudinal = 0.0f;
    _groundPlane.n = _previousGroundPlane.n = QmPoint3(0.0f, 0.0f, 1.0f);
    _groundPlane.d = _previousGroundPlane.d = 0.0f;

    // The frame's rotation is the identity until the next orientation update; its translation
    // is the hub's.
    updateOrientation();
    const QmPoint3 mount = _wheelFrame.getTranslation();
    _wheelFrame.setIdentity();
    _wheelFrame.setTranslation(mount);

    const QmPoint3 hub = hubPosition();
    _hubWorldPosition = toWorldPoint(hub);
    _probePoint = _hubWorldPosition;
    // On a level car hub.z cancels out, so the probe starts the probe height above the car's
    // position whatever the travel. With the car at z 2, the hub at -0.5 and a height of 1, the
    // hub is at 1.5 and the probe at 1.5 + 1 + 0.5 = 3.
    _probePoint.z += _probeHeight - hub.z;
    _previousProbePoint = _probePoint;

    _constraintCount = 0;
    _normalConstraint = _latConstraint = _lonConstraint = _rotConstraint = 0;
    _rigidDeflection = 0.0f;
    // The load at the compression limit, for example 2400 lb/ft times 0.25 ft = 600 lb. A rigid
    // wheel gets 0 because its normal load does not come from tire deflection here.
    _bottomForce = _rigidMode ? 0.0f : _maxTireForce;
    _placedByChassis = false;
    _timeSinceProbe = 0.0f;
    // Only a rigid wheel clears its sliding flags; commitStep sets them but does not clear them,
    // so this is where it can hold again.
    if (_rigidMode)
        _latSliding = _lonSliding = false;
    _constraintsAdded = _latReleased = _lonReleased = false;
}

// --- ground and contact -------------------------------------------------------------------------

void Wheel::probeGround() {
    // The motion state must exist: _updatePosition leaves before this call when there is none.
    MotionModels::CarMotionState& m = *_motionPtr;
    // Cleared before every probe, so a miss or the flat plane cannot leave the last surface
    // behind. applySurface then adds no offset.
    _surfaceType = nullptr;
    _surfaceContact = nullptr;
    // With probing off the wheel gets the level plane at once, and onGroundProbed is not called,
    // unlike the flat plane below.
    if (!_probeEnabled) {
        _groundFound = true;
        _groundPlane.n = QmPoint3(0.0f, 0.0f, 1.0f);
        _groundPlane.d = 0.0f;
        return;
    }
    if (m.groundProbe == nullptr) {
        // No collision body: the flat plane z = 0 with no surface kind.
        _groundFound = true;
        _groundPlane.n = QmPoint3(0.0f, 0.0f, 1.0f);
        _groundPlane.d = 0.0f;
    } else {
        // The probe runs along the contact normal of the last geometry pass, or along the body's z
        // axis after a reset or a lost contact, turned into world axes.
        const QmPoint3 worldNormal = toWorldVector(_normal);
        const float origin[3] = {_probePoint.x, _probePoint.y, _probePoint.z};
        const float previous[3] = {_previousProbePoint.x, _previousProbePoint.y, _previousProbePoint.z};
        const float direction[3] = {worldNormal.x, worldNormal.y, worldNormal.z};
        MotionModels::GroundSample sample;
        // The fourth argument is true when the body's z axis points below the horizon, that is,
        // when the car is upside down.
        _groundFound = m.groundProbe->probeGround(origin, previous, direction, m.bodyToWorld[2][2] < 0.0f, sample);
        if (_groundFound) {
            _groundPlane.n = QmPoint3(sample.normal[0], sample.normal[1], sample.normal[2]);
            // The plane is stored as n · p = d in world axes, the form computeContactGeometry
            // expects. On a miss the old plane stays and only _groundFound turns false.
            _groundPlane.d = sample.distance;
            _surfaceType = sample.surface;
            _surfaceContact = sample.contact;
            // The ground gave its kind alone: the record of this tire on it carries the sink
            // and the bumps.
            if (_surfaceContact == nullptr && _surfaceType != nullptr && _gameTirePtr != nullptr)
                _surfaceContact = _surfaceType->getContact(_gameTirePtr->getOwnSurfaceType());
        }
    }
    if (_groundFound)
        onGroundProbed();
}

// Works out how far the surface shifts the ground: flag bit 1 admits its height offset, bit 2 its
// bumps. The caller zeroes _surfaceOffset first, so an early return means no shift.
void Wheel::applySurface() {
    if (_surfaceType == nullptr || _surfaceFlags == 0 || _surfaceContact == nullptr)
        return;
    // A phase near zero means none has been drawn yet. It is drawn once and kept, so the bumps run
    // on smoothly; the draw advances the shared generator, so the order in which wheels draw
    // affects later random values.
    if (_bumpPhase < 0.00001f)
        _bumpPhase = Local::kTwoPi * Local::uniformDraw();
    _surfaceOffset = (_surfaceFlags & 1) != 0 ? _surfaceContact->heightOffset : 0.0f;
    if ((_surfaceFlags & 2) != 0 && _surfaceContact->bumpAmplitude > 0.001f) {
        // The factor k raises the bump frequency with slip, and above 1 it also divides the
        // amplitude, so at k = 2 the bumps are half as high. At k = 0 the sine stands still at its
        // phase, which leaves a constant offset and not necessarily zero.
        const float k = std::clamp(
            (std::fabs(_longitudinalSlipVelocity) + std::fabs(_lateralSlipVelocity) - kBumpSlipStart) / kBumpSlipSpan,
            0.0f, 2.0f);
        const float frequency = k * _surfaceContact->bumpFrequency;
        const float divisor = std::clamp(k, 1.0f, 2.0f);
        _surfaceOffset += std::sin(Local::kTwoPi * _motionPtr->time * frequency + _bumpPhase) *
                          _surfaceContact->bumpAmplitude / divisor;
    }
}

// Records the inputs and contact state that the geometry depends on. An input added here must also
// be compared in contactKeyMatches, or a change in it would leave an old contact standing.
void Wheel::fillContactKey(ContactKey& key) const {
    const MotionModels::CarMotionState& m = *_motionPtr;
    std::memcpy(key.bodyToWorld, m.bodyToWorld, sizeof key.bodyToWorld);
    std::memcpy(key.worldToBody, m.worldToBody, sizeof key.worldToBody);
    std::memcpy(key.position, m.position, sizeof key.position);
    key.camber = _camber;
    key.steer = _steer;
    key.axleHeight = _parentPtr != nullptr ? _parentPtr->getProp(SuspensionSystem::kAxleHeight) : 0.0f;
    key.travel = _springDamperPtr != nullptr ? _springDamperPtr->getLength() : 0.0f;
    key.maxTravel = _springDamperPtr != nullptr ? _springDamperPtr->getMaxLength() : 0.0f;
    key.freeRadius = _tire.freeRadius;
    key.tireRate = _tireRate;
    key.compressionLimit = _compressionLimit;
    key.groundPlane[0] = _groundPlane.n.x;
    key.groundPlane[1] = _groundPlane.n.y;
    key.groundPlane[2] = _groundPlane.n.z;
    key.groundPlane[3] = _groundPlane.d;
    key.normalConstraint = _normalConstraint;
    // The bits must agree with those built in contactKeyMatches, and _updatePosition tests bit 4,
    // ground found, on its own.
    key.flags = (_rigidMode ? 1 : 0) | (_inContact ? 2 : 0) | (_groundFound ? 4 : 0) | (_placedByChassis ? 8 : 0) |
                (m.held ? 16 : 0);
}

namespace {

// Compares bit patterns, so a NaN equals the same NaN, while +0 and -0 differ and merely cost an
// extra update. No tolerance is applied, since even a tiny movement must be followed.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameBits3(const float* a, const float* b) {
    return sameBits(a[0], b[0]) && sameBits(a[1], b[1]) && sameBits(a[2], b[2]);
}

} // namespace

// True when nothing the contact depends on has changed since the key was filled. The contact flag
// and normal constraint are compared too, so a later pass that altered them forces a full update.
// It needs a motion state.
bool Wheel::contactKeyMatches() const {
    const MotionModels::CarMotionState& m = *_motionPtr;
    const ContactKey& k = _contactKey;
    if (!sameBits3(m.position, k.position))
        return false;
    for (int r = 0; r < 3; ++r)
        if (!sameBits3(m.bodyToWorld[r], k.bodyToWorld[r]) || !sameBits3(m.worldToBody[r], k.worldToBody[r]))
            return false;
    const float travel = _springDamperPtr != nullptr ? _springDamperPtr->getLength() : 0.0f;
    const float maxTravel = _springDamperPtr != nullptr ? _springDamperPtr->getMaxLength() : 0.0f;
    if (!sameBits(travel, k.travel) || !sameBits(maxTravel, k.maxTravel) || !sameBits(_camber, k.camber) ||
        !sameBits(_steer, k.steer) || !sameBits(_tire.freeRadius, k.freeRadius) || !sameBits(_tireRate, k.tireRate) ||
        !sameBits(_compressionLimit, k.compressionLimit))
        return false;
    const float plane[4] = {_groundPlane.n.x, _groundPlane.n.y, _groundPlane.n.z, _groundPlane.d};
    for (int i = 0; i < 4; ++i)
        if (!sameBits(plane[i], k.groundPlane[i]))
            return false;
    const std::int32_t flags = (_rigidMode ? 1 : 0) | (_inContact ? 2 : 0) | (_groundFound ? 4 : 0) |
                               (_placedByChassis ? 8 : 0) | (m.held ? 16 : 0);
    if (flags != k.flags || _normalConstraint != k.normalConstraint)
        return false;
    const float axleHeight = _parentPtr != nullptr ? _parentPtr->getProp(SuspensionSystem::kAxleHeight) : 0.0f;
    return sameBits(axleHeight, k.axleHeight);
}

// Places the wheel for the current sub-step: frame, probe point, ground, then contact. The tire
// pressure comes first, so whatever it alters among the compared values is seen by the key.
// Without a motion state only the frame is placed.
void Wheel::_updatePosition() {
    _tire._updatePressure();
    _maxTireForce = _tireRate * _compressionLimit;
    _bottomForce = _rigidMode ? 0.0f : _maxTireForce;
    if (_motionPtr == nullptr) {
        updateOrientation();
        _contactKeyValid = false;
        return;
    }
    MotionModels::CarMotionState& m = *_motionPtr;

    // The same inputs as the last full update: its frame, probe point and contact stand.
    bool same = _contactKeyValid && !m.recomputingContact && !m.discreteStateHeld && contactKeyMatches();

    if (!same) {
        updateOrientation();
        // Probe point: the hub in world axes, raised to the probe height above the hub's mount.
        const QmPoint3 hub = hubPosition();
        _probePoint = toWorldPoint(hub);
        _probePoint.z += _probeHeight - hub.z;
        _hubWorldPosition = toWorldPoint(hub);
    }

    const QmPoint3 velocity(m.linearVelocity[0], m.linearVelocity[1], m.linearVelocity[2]);
    const QmPoint3 worldVelocity = toWorldVector(velocity);
    // Checked before the probe, so a runaway state aborts the motion by exception and does not
    // reach the ground query. The velocity is tested in body and in world axes, because rotation
    // can move it all into one component.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(_probePoint[i]) > kAnomalousPosition || std::fabs(velocity[i]) > kAnomalousVelocity ||
            std::fabs(worldVelocity[i]) > kAnomalousVelocity)
            throw VykError::ErrorMotionAbort("Anomalous state detected", "Wheel", "_updatePosition");
    }

    _surfaceOffset = 0.0f;
    // Held, recomputed and trial updates keep the last ground plane and do not advance the probe
    // timer, so repeated evaluations within a step see the same ground.
    if (!m.held && !m.recomputingContact && !m.discreteStateHeld) {
        if (!m.discontinuity)
            _timeSinceProbe += m.subStepLength;
        const bool lastSubStep = m.subStepIndex + 1 == m.subStepCount;
        // Probes when one more sub-step would reach the interval. With 0.02 s sub-steps and 0.05
        // s, the second gives 0.04 + 0.02 = 0.06 and probes at 0.04, so the interval is not
        // overrun.
        if (m.discontinuity || lastSubStep || _timeSinceProbe + m.subStepLength >= _probeInterval) {
            probeGround();
            applySurface();
            // The offset does not build up over probes: a hit writes a new distance first, and a
            // miss leaves no surface and so adds 0.
            _groundPlane.d += _surfaceOffset;
            _timeSinceProbe = 0.0f;
            // The ground found again where it was keeps the contact as it stands.
            same = same && _groundFound == ((_contactKey.flags & 4) != 0) &&
                   sameBits(_groundPlane.n.x, _contactKey.groundPlane[0]) &&
                   sameBits(_groundPlane.n.y, _contactKey.groundPlane[1]) &&
                   sameBits(_groundPlane.n.z, _contactKey.groundPlane[2]) &&
                   sameBits(_groundPlane.d, _contactKey.groundPlane[3]);
        }
    }

    if (same) {
        // What the full update would write again over the passes' changes since.
        if (_inContact) {
            // updateContactVelocity subtracts the damping from _springForce in place, so the
            // undamped force must be restored here; otherwise each pass would damp an already
            // damped value.
            _springForce = computeSpringForce();
            _tire.rollingRadius = effectiveRadius() - (_rigidMode ? _rigidDeflection : _deflection);
        } else {
            _tire.rollingRadius = effectiveRadius();
        }
        return;
    }
    updateContactGeometry(m);
    // A recomputed or trial contact depends on clamps and on the earlier contact, not on the key's
    // inputs alone, so it must not be reused.
    if (m.recomputingContact || m.discreteStateHeld) {
        _contactKeyValid = false;
        return;
    }
    // Filled after the geometry, so the key holds the contact flag and normal constraint this
    // update produced.
    fillContactKey(_contactKey);
    _contactKeyValid = true;
}

// Decides whether the tire touches and, if so, sets the contact frame, spring force and rolling
// radius. Every change between touching and clear raises contactChanged on the motion state.
void Wheel::updateContactGeometry(MotionModels::CarMotionState& m) {
    if (_groundFound && computeContactGeometry()) {
        // While the contact is being recomputed, a deflection beyond the limit is cut back to it,
        // leaving out rounding within the tolerance.
        if (m.recomputingContact) {
            if (_deflection > _compressionLimit + kClampTolerance)
                _deflection = _compressionLimit;
            // A rigid wheel that still carries load counts as just touching, not lifted.
            if (_rigidMode && _deflection < 0.0f && _inContact && _normalForce > 0.0f)
                _deflection = 0.0f;
        }
        const bool wasIn = _inContact;
        // A deflection of exactly 0 is not contact. While the car is held, a sprung wheel that was
        // clear cannot gain contact, but one already touching may keep it.
        bool in = _deflection > 0.0f && (_rigidMode || _inContact || !m.held);
        // A rigid wheel stays down while its spring-damper can still extend across the gap. With a
        // length of 0.4 ft and a maximum of 0.5 ft, a gap of 0.05 ft keeps contact and one of 0.12
        // ft ends it.
        if (_rigidMode && !in && _inContact && !_placedByChassis && _springDamperPtr != nullptr &&
            -_deflection < _springDamperPtr->getMaxLength() - _springDamperPtr->getLength())
            in = true;
        // A trial state may neither make nor break contact, whatever its deflection says.
        if (m.discreteStateHeld)
            in = wasIn;
        _inContact = in;
        if (wasIn != _inContact)
            m.contactChanged = true;
        if (_inContact) {
            // Must come before computeSpringForce, which then returns the bottom force, 0 in rigid
            // mode, and not a force from the deflection.
            if (_rigidMode)
                _normalConstraint = 1;
            setContactFrame();
            _springForce = computeSpringForce();
            if (m.discreteStateHeld && _springForce < 0.0f)
                _springForce = 0.0f;  // a held contact the trial state lifts pulls nothing down
            _tire.rollingRadius = effectiveRadius() - (_rigidMode ? _rigidDeflection : _deflection);
            return;
        }
    } else if (_groundFound) {
        // A marker for no contact, not a measured gap.
        _deflection = -1.0f;
    } else {
        _deflection = -1.0f;
        _clearance = 0.0f;
    }

    // Reached only when the ground or a usable geometry is absent, because a held contact with
    // geometry has already returned above.
    if (m.discreteStateHeld && _inContact) {
        // Held in contact through a trial state that lifts the tire: it carries no load.
        setContactFrame();
        _springForce = 0.0f;
        _tire.rollingRadius = effectiveRadius();
        return;
    }
    // Covers contact lost because no geometry was available; a tire that lifted normally has
    // already had its flag cleared and the change reported.
    if (_inContact)
        m.contactChanged = true;
    _inContact = false;
    _tire.rollingRadius = effectiveRadius();
    // Upright again because the next probe takes its direction from this normal.
    _normal = QmPoint3(0.0f, 0.0f, 1.0f);
}

// Linear up to the compression limit, then constant: at 2400 lb/ft and a 0.25 ft limit, 0.1 ft
// gives 240 lb and 0.3 ft gives 600 lb. A negative deflection gives a negative force, which the
// callers cut to 0. Damping is added later, in updateContactVelocity.
float Wheel::computeSpringForce() const {
    if (_normalConstraint == 1 || _deflection >= _compressionLimit)
        return _bottomForce;
    return _deflection * _tireRate;
}

// Finds the contact point by running from the hub, within the wheel's plane, to the ground plane,
// all in body axes. Returns false when the wheel lies flat to the ground or the numbers are not
// finite enough to solve. The frame must be current, so updateOrientation comes first.
bool Wheel::computeContactGeometry() {
    const QmPoint3 axle(_wheelFrame.row(0)[0], _wheelFrame.row(0)[1], _wheelFrame.row(0)[2]);
    const QmPoint3 hub = hubPosition();
    // The ground plane in body axes.
    QmPoint3 n = _groundPlane.n;
    if (_motionPtr != nullptr) {
        const float in[3] = {n.x, n.y, n.z};
        float out[3];
        _motionPtr->toBody(in, out);
        n = QmPoint3(out[0], out[1], out[2]);
    }
    float d = _groundPlane.d;
    // Moves the plane's distance to the body origin. It uses the world normal, because the car's
    // position is in world axes; the result also holds for the rotated normal.
    if (_motionPtr != nullptr)
        d -= _groundPlane.n.x * _motionPtr->position[0] + _groundPlane.n.y * _motionPtr->position[1] +
             _groundPlane.n.z * _motionPtr->position[2];
    _normal = n;
    _normalDistance = d;

    // Removing the axle's share of the normal leaves the steepest direction that lies in the
    // wheel's plane.
    QmPoint3 u = n - axle * (n * axle);
    u.Unitize();
    // u points up the normal; the contact lies along -u from the hub.
    u = -u;
    const float mdot = u * n;
    // Written as a negated comparison so that a NaN, as from a zero-length direction, also ends
    // here.
    if (!(std::fabs(mdot) > kParallelLimit)) {
        _clearance = 0.0f;
        return false;
    }
    // With the hub 1 ft above level ground, n · hub - d is 1 and mdot is -1, so t is 1 and the
    // contact lies 1 ft along u.
    const float t = -(n * hub - d) / mdot;
    if (std::isnan(t)) {
        _clearance = 0.0f;
        return false;
    }
    _planeDir = u;
    _contactPoint = hub + u * t;
    _contactPointWorld = toWorldPoint(_contactPoint);
    const QmPoint3 offset = _contactPoint - hub;
    // The sign turns negative when the hub itself is below the ground. With an effective radius of
    // 1.1 ft, a hub 1 ft above gives a deflection of 0.1 ft, and one 0.2 ft below gives 1.3 ft
    // instead of 0.9.
    const float sign = offset * u >= 0.0f ? 1.0f : -1.0f;
    _deflection = effectiveRadius() - offset.Length() * sign;
    _clearance = std::max(0.0f, -_deflection);
    return true;
}

// Precomputes the parts of the moment r × d of a unit force along d at the contact: its x is
// out[2] - out[0], its y is out[1] - out[3] and its z is out[4]. The first two moments stay split
// into their separate products.
void Wheel::computeProducts(const QmPoint3& d, float out[5]) const {
    const QmPoint3& r = _contactPoint;
    out[0] = r.z * d.y;
    out[1] = r.z * d.x;
    out[2] = r.y * d.z;
    out[3] = r.x * d.z;
    out[4] = r.x * d.y - r.y * d.x;
}

// Builds the ground directions from the normal and the axle: on level ground with a straight
// wheel, longitudinal is +y and lateral +x. Needs _normal, _planeDir and _contactPoint from
// computeContactGeometry.
void Wheel::setContactFrame() {
    const QmPoint3 axle(_wheelFrame.row(0)[0], _wheelFrame.row(0)[1], _wheelFrame.row(0)[2]);
    _longitudinalDir = _normal.Cross(axle);
    _longitudinalDir.Unitize();
    _lateralDir = _longitudinalDir.Cross(_normal);
    _lateralDir.Unitize();
    computeProducts(_lateralDir, _products[0]);
    computeProducts(_longitudinalDir, _products[1]);
    computeProducts(_normal, _products[2]);
    // The squared sine of the lean between wheel plane and normal. Rounding could push it just
    // above 1, and the root below would then be NaN, hence the clamp.
    const float s2 = std::clamp(_planeDir.Cross(_normal).SqrLength(), 0.0f, 1.0f);
    _inclinationCos = std::sqrt(1.0f - s2);
    // The sine carries the side of the lean: negative when the axle's positive end tilts toward
    // the normal. A lean of 0.1 rad gives 0.0998 in size, with a cosine of 0.995.
    _inclinationSin = axle * _normal >= 0.0f ? -std::sqrt(s2) : std::sqrt(s2);
}

// The wheel's own speed against the body, downward when the travel lengthens. It is zero for a
// quarter suspension, a locked spring-damper or none.
QmPoint3 Wheel::relativeVelocity() const {
    if (_independentParentPtr != nullptr && _springDamperPtr != nullptr && !springDamperLocked())
        return {0.0f, 0.0f, -_springDamperPtr->getRate()};
    return {};
}

// Derives contact speed, slip and acceleration in body axes and finishes the spring force with its
// damping. It changes _springForce in place, so it must run once after each _updatePosition.
void Wheel::updateContactVelocity() {
    if (!_inContact || _motionPtr == nullptr)
        return;
    const MotionModels::CarMotionState& m = *_motionPtr;
    const QmPoint3 v(m.linearVelocity[0], m.linearVelocity[1], m.linearVelocity[2]);
    const QmPoint3 w(m.angularVelocity[0], m.angularVelocity[1], m.angularVelocity[2]);
    const QmPoint3& r = _contactPoint;
    _relativeVelocity = relativeVelocity();
    _contactVelocity = v + w.Cross(r) + _relativeVelocity;

    // The tire damps its compression rate, the contact's speed along the ground normal. The body's
    // own z axis would not do: a car pitched nose-up by 0.03 rad at 70 ft/s has a body-z speed of
    // -2 ft/s at a contact that runs level, and that phantom rate held a barely touching front
    // tire up with some 240 lb until its deflection ran out and the load dropped to 0 for a tick.
    if (_dampingRatio > 0.0f) {
        // The normal speed is negative while the tire compresses, so the subtraction adds force:
        // factor 1, ratio 0.01, 2400 lb/ft and -2 ft/s add 48 lb.
        const float f = dampingSpeedFactor(std::fabs(v.y));
        _springForce -= f * _dampingRatio * _tireRate * (_normal * _contactVelocity);
    }
    // Ground contact can only push, so a fast rebound cannot turn the load into a pull.
    _springForce = std::max(_springForce, 0.0f);

    // A direction held by a constraint has no slip by definition, so the small remainder left by
    // integration is not passed on to the tire.
    _lateralSlipVelocity = _latConstraint != 0 ? 0.0f : _lateralDir * _contactVelocity;
    _longitudinalSlipVelocity = _lonConstraint != 0 ? 0.0f : _longitudinalDir * _contactVelocity;
    _normalVelocity = _normal * _contactVelocity;

    const QmPoint3 a(m.linearAcceleration[0], m.linearAcceleration[1], m.linearAcceleration[2]);
    const QmPoint3 alpha(m.angularAcceleration[0], m.angularAcceleration[1], m.angularAcceleration[2]);
    const QmPoint3 coupling(m.velocityCoupling[0], m.velocityCoupling[1], m.velocityCoupling[2]);
    // Acceleration of the body point at the contact: linear, angular and centripetal parts plus
    // the velocity coupling of the moving axes.
    _contactAccn = a + alpha.Cross(r) + w.Cross(w.Cross(r)) + coupling;
    // The Coriolis term of a wheel moving along its travel while the body turns.
    if (_parentPtr != nullptr)
        _contactAccn += w.Cross(_relativeVelocity) * 2.0f;
    if (_independentParentPtr != nullptr && _springDamperPtr != nullptr)
        _contactAccn.z -= _springDamperPtr->_a;
    _longitudinalAccn = _longitudinalDir * _contactAccn;

    // When ownIntegrator finds an integrator, the slip is not updated here except during a contact
    // recomputation; updateTireKinematics offers the same update to that pass.
    if (ownIntegrator(_componentsPtr) == nullptr || m.recomputingContact)
        _tire._updateSlip();
}

// Cuts the deflection back to what the normal constraint allows, keeps the surplus in
// _bottomExcess and returns whether there was any cut. Without that constraint it changes only the
// contact code.
bool Wheel::limitDeflection() {
    _bottomed = false;
    if (_normalConstraint == 1) {
        _contactKeyValid = false;  // the deflection (and a rigid wheel's travel) may move
        if (!_rigidMode) {
            // At a limit of 0.25 ft, a deflection of 0.30 ft becomes 0.25 with an excess of 0.05.
            if (_deflection >= _compressionLimit) {
                _bottomed = true;
                _bottomExcess = _deflection - _compressionLimit;
                _deflection = _compressionLimit;
            }
        } else if (_deflection >= 0.0f) {
            // A rigid wheel returns to its rigid deflection, and whatever lies beyond that is the
            // excess.
            _bottomed = true;
            _bottomExcess = _deflection - _rigidDeflection;
            _deflection = _rigidDeflection;
        } else if (_inContact) {
            // A rigid wheel that has lifted follows the ground: a deflection of -0.03 ft lengthens
            // the travel by 0.03 ft, and the gap is closed.
            if (_springDamperPtr != nullptr)
                _springDamperPtr->_x += -_deflection;
            _deflection = 0.0f;
            _rigidDeflection = 0.0f;
        }
    }
    if (_quarterParentPtr != nullptr && _springDamperPtr != nullptr) {
        // Tells the spring-damper how contact stands against the last committed step: 0 clear, 1
        // still touching, 2 just touched, 3 just left.
        std::int32_t code = 0;
        if (_inContact)
            code = _wasInContact ? 1 : 2;
        else if (_wasInContact)
            code = 3;
        _springDamperPtr->_contactCode = code;
    }
    return _bottomed;
}

void Wheel::updateTireTemperatures() {
    _tire._updateThermal();
}

// Repeats the geometry on the ground plane already known, without a new probe. Camber is refreshed
// first because the orientation is built from it. Returns true only when the deflection had to be
// cut to the limit.
bool Wheel::recomputeContact() {
    _contactKeyValid = false;
    if (_assemblyPtr != nullptr)
        _assemblyPtr->updateCamber();
    updateOrientation();
    if (!_groundFound || !computeContactGeometry())
        return false;
    if (_deflection > _compressionLimit + kClampTolerance) {
        _bottomExcess = _deflection - _compressionLimit;
        _bottomed = true;
        _deflection = _compressionLimit;
        return true;
    }
    if (_rigidMode && _inContact && _deflection < 0.0f) {
        const float lift = -_deflection;
        if (_springDamperPtr != nullptr) {
            const float room = _springDamperPtr->getMaxLength() - _springDamperPtr->getLength();
            // With 0.1 ft of travel left, a lift of 0.12 ft extends the spring-damper fully and
            // ends contact, while 0.05 ft is taken up by the travel.
            if (lift >= room) {
                _springDamperPtr->_x = _springDamperPtr->getMaxLength();
                _inContact = false;
            } else {
                _springDamperPtr->_x += lift;
            }
        }
        _deflection = 0.0f;
        _rigidDeflection = 0.0f;
    }
    return false;
}

// Packs contact and constraints into one number, so two states compare at once: touching with
// longitudinal and rotation constraints gives 1 + 4 + 8 = 13.
std::int32_t Wheel::stateBits() const {
    std::int32_t bits = 0;
    if (_inContact)
        bits |= 1;
    if (_latConstraint != 0)
        bits |= 2;
    if (_lonConstraint != 0)
        bits |= 4;
    if (_rotConstraint != 0)
        bits |= 8;
    if (_normalConstraint == 1)
        bits |= 16;
    return bits;
}

void Wheel::placeTireNode() {
    // Takes off whole turns only, so the picture does not jump, and keeps the angle small enough
    // for float precision. The angle is also an integrated state, so this changes the state
    // itself.
    _spinAngle = std::fmod(_spinAngle, Local::kTwoPi);
    // Spin about the axle (the frame's x axis) by -angle, then the wheel frame's rotation.
    const float c = std::cos(-_spinAngle), s = std::sin(-_spinAngle);
    // Multiplied in front of the wheel frame, so the spin turns about the wheel's own axle even
    // when it is steered or cambered.
    const float spin[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}};
    float rotation[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[i][j] = spin[i][0] * _wheelFrame.row(0)[j] + spin[i][1] * _wheelFrame.row(1)[j] +
                             spin[i][2] * _wheelFrame.row(2)[j];
    // Stored column by column, so the matrix handed to the drawn tire below is the transpose of
    // the row-based rotation.
    for (int col = 0; col < 3; ++col)
        for (int rowIndex = 0; rowIndex < 3; ++rowIndex)
            _nodeRotation[col * 3 + rowIndex] = rotation[rowIndex][col];
    const QmPoint3 hub = hubPosition();
    const float* offset = _motionPtr != nullptr ? _motionPtr->referenceOffset : nullptr;
    // The drawn position is measured from the car's reference point. The visual offsets enter only
    // here and do not affect the contact.
    _nodePosition[0] = hub.x - (offset != nullptr ? offset[0] : 0.0f);
    _nodePosition[1] = hub.y - (offset != nullptr ? offset[1] : 0.0f) + _visualOffsetY;
    _nodePosition[2] = hub.z - (offset != nullptr ? offset[2] : 0.0f) + _visualOffsetZ;
    // The drawn tire takes the transform, or it stays where its model was loaded, at the car's
    // reference point under the body, and neither spins nor steers.
    if (_gameTirePtr != nullptr) {
        VykMath::Matrix3x3 node;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                node.m[r][c] = _nodeRotation[r * 3 + c];
        _gameTirePtr->setOrientation(node);
        _gameTirePtr->setPosition(_nodePosition);
    }
}

// Closes a step: compares the new contact with the last committed one, decides whether a rigid
// wheel starts sliding, then copies the current values into the previous ones. The copies must
// come last, or the comparisons would see no change.
void Wheel::commitStep() {
    if (_wasInContact && !_inContact) {
        _muLateral = _muLongitudinal = 0.0f;
    } else if (!_wasInContact && _inContact && _motionPtr != nullptr) {
        // A fresh touchdown makes the next _updatePosition probe the ground at once, and asks the
        // integrator for a restart except with integration type 3.
        _motionPtr->discontinuity = true;
        if (_motionPtr->integrationType != 3 && _motionPtr->integrator != nullptr)
            _motionPtr->integrator->setRestart(true);
    }
    // Examined only while neither direction slides now or slid at the last commit; the flags set
    // here then last until a reset.
    if (_rigidMode && _motionPtr != nullptr && !_latSliding && !_previousLatSliding && !_lonSliding &&
        !_previousLonSliding) {
        const MotionModels::CarMotionState& m = *_motionPtr;
        const float aeroZ = WheelLocal::aerodynamicForceZ(_componentsPtr);
        // The mass this wheel carries, found from its load. With 70 slugs and 700 lb of downforce
        // (aeroZ -700), the divisor is 32.174 + 10 = 42.174, so a load of 843.5 lb means 20 slugs.
        const float carried = _normalForce / (32.174f - (m.mass != 0.0f ? aeroZ / m.mass : 0.0f));
        const QmPoint3 w(m.angularVelocity[0], m.angularVelocity[1], m.angularVelocity[2]);
        const QmPoint3 alpha(m.angularAcceleration[0], m.angularAcceleration[1], m.angularAcceleration[2]);
        const QmPoint3& r = _contactPoint;
        const QmPoint3 a = QmPoint3(m.linearAcceleration[0], m.linearAcceleration[1], m.linearAcceleration[2]) +
                           QmPoint3(m.velocityCoupling[0], m.velocityCoupling[1], m.velocityCoupling[2]) +
                           alpha.Cross(r) + w.Cross(w.Cross(r));
        // Sideways grip gives way when the wheel already slips lengthwise or the needed force
        // exceeds 0.7 of the load: 31 slugs at 25 ft/s² need 775 lb, more than the 700 lb allowed
        // by a 1000 lb load.
        if (std::fabs(_longitudinalSlipVelocity) > 0.1f ||
            std::fabs(carried * (a * _lateralDir)) > 0.7f * _normalForce)
            _latSliding = true;
        // Lengthwise holding ends as soon as the wheel turns, or at only 0.2 of the load.
        if (std::fabs(_spinRate) > 0.00001f || std::fabs(carried * (a * _longitudinalDir)) > 0.2f * _normalForce)
            _lonSliding = true;
    }
    _previousLatSliding = _latSliding;
    _previousLonSliding = _lonSliding;

    _wasInContact = _inContact;
    _previousDeflection = _deflection;
    _previousLateralForce = _lateralForce;
    _previousLongitudinalForce = _longitudinalForce;
    _previousNormalForce = _normalForce;
    _previousLateralSlipVelocity = _lateralSlipVelocity;
    _previousLongitudinalSlipVelocity = _longitudinalSlipVelocity;
    _previousNormalVelocity = _normalVelocity;
    _previousContactPointWorld = _contactPointWorld;
    _previousGroundPlane = _groundPlane;
    _previousProbePoint = _probePoint;
    _placedByChassis = _constraintsAdded = _latReleased = _lonReleased = false;
}

// --- drive-line passes of the spin --------------------------------------------------------------

bool Wheel::_addRotationConstraint() {
    // Returns true only when this call locks the wheel. A wheel that does not integrate its own
    // spin is never locked here.
    if (!_selfIntegratedSpin)
        return false;
    if (_rotConstraint == 0) {
        // The spin crossed zero, or the brake stopped it there (its friction takes it no further;
        // the stop at zero is our own addition to the crossing, see limitBrakingToAStop).
        const bool brakedToAStop = _spinRate == 0.0f && _previousSpinRate != 0.0f && _brakeTorque > 0.0f;
        // A sign change between the rate kept by saveSpinState and the current one gives a
        // negative product: 0.4 then -0.1 gives -0.04 and locks.
        if (_previousSpinRate * _spinRate < 0.0f || brakedToAStop) {
            _rotConstraint = 1;
            return true;
        }
        return false;
    }
    if (_rotConstraint == 1)
        return false;
    throw VykError::Error("Unknown value of _rotConstraint", "Wheel", "_addRotationConstraint");
}

// Returns true only when this call frees the wheel, which may then spin again from zero.
bool Wheel::_removeRotationConstraint() {
    if (!_selfIntegratedSpin || _rotConstraint == 0)
        return false;
    if (_rotConstraint != 1)
        throw VykError::Error("Unknown value of _rotConstraint", "Wheel", "_removeRotationConstraint");
    // With a rolling torque of 5 and a brake of 100, the lock holds against up to 103 lb·ft: 90
    // from drive and tire keeps it, 110 frees it.
    if (std::fabs(_rollingTorque + _brakeTorque - kLockMargin) >= std::fabs(_driveTorque - _tireTorque))
        return false;
    _rotConstraint = 0;
    return true;
}

// Drive torque less brake and rolling friction; the tire's torque is not in it and spinStep
// subtracts that separately.
float Wheel::netSpinTorque() const {
    const float resisting = _brakeTorque + _rollingTorque;
    // Standing still, friction only cancels the drive and pushes nothing itself: against 80 lb·ft
    // of friction, a drive of 50 leaves 0 and one of 100 leaves 20.
    if (std::fabs(_tire.v) < kStandingSpeed && std::fabs(_spinRate * _tire.getRollingRadius()) < kStandingSpeed)
        return _driveTorque - std::clamp(_driveTorque, -resisting, resisting);
    // Once moving, friction opposes the spin: a drive of 100 against 80 leaves 20 turning forward,
    // but 180 turning backward, where both act the same way.
    return _driveTorque - (_spinRate >= 0.0f ? resisting : -resisting);
}

// The spin flag holds a spinning wheel's acceleration, but not a spin-up that nothing on the
// wheel drives once its tread outruns the ground (our own rule beside the spin flag's): with the
// brake and rolling torque at least its drive, only the tire could turn it faster, and the tire
// cannot take it past the ground's speed. A braked front wheel latched on a stale spin-up once ran
// away to 2,000-24,000 ft/s at the rim with the car at rest, its tire pushing the braked car
// forward at 240-490 lb after the burnout, backing up, creeping in and standing staged.
bool Wheel::outrunsUndriven() const {
    // The products test directions for either sense of spin. A 1 ft wheel at 100 rad/s over ground
    // at 60 ft/s, still speeding up with no net drive, passes, since 100 exceeds 61.
    return _spinAccn * _spinRate > 0.0f && _netTorque * _spinRate <= 0.0f &&
           std::fabs(_spinRate * _tire.getRollingRadius()) > std::fabs(_tire.v) + kStandingSpeed;
}

// Sets the spin acceleration for this step. When the argument is false, the tire torque is taken
// afresh from the longitudinal force; when true, the present _tireTorque is used.
void Wheel::spinStep(bool ownIntegratorPresent) {
    if (!ownIntegratorPresent)
        _tireTorque = _tire.getRollingRadius() * _longitudinalForce;
    _netTorque = netSpinTorque();
    if (_selfIntegratedSpin) {
        // The choices are ordered: a lock overrides everything, then a held acceleration in
        // contact, then the torque balance. If none applies, the spin flag is set and the earlier
        // acceleration stands.
        if (_rotConstraint != 0) {
            _spinRate = 0.0f;
            _spinAccn = 0.0f;
        } else if (_inContact && _tire.spinHeld) {
            _spinAccn = _tire.heldSpinAccn;
        } else if (!_tire.spinFlag || outrunsUndriven()) {
            _spinAccn = (_netTorque - _tireTorque) / _spinInertia;
        }
        // Comes last so that it bounds the acceleration whichever choice produced it.
        if (_rotConstraint == 0)
            limitBrakingToAStop();
    }
}

// The brake (and the rolling resistance with it) is friction: within a step its torque can bring
// the wheel's spin to zero, never turn it the other way (our own rule beside the spin step's
// integration). Only the drive and the tire may carry the spin past zero, and a wheel standing
// still stays still while the friction holds more than they turn it with. (A front wheel braked
// at walking pace was turned backward at 5-10 ft/s at the rim within one step, and its tire then
// pushed the braking car forward at 200-1,000 lb: a funny car stopped after its burnout half a
// foot further down the strip than its brakes stop it, and backing up it stopped short.)
void Wheel::limitBrakingToAStop() {
    const float resisting = _brakeTorque + _rollingTorque;
    const float h = stepSize();
    // Without braking the rolling resistance alone is not bounded here; the step and inertia are
    // divisors below and must be positive.
    if (_brakeTorque <= 0.0f || h <= 0.0f || _spinInertia <= 0.0f)
        return;
    const float freeTorque = _driveTorque - _tireTorque;  // what turns the wheel besides its friction
    if (_spinRate == 0.0f) {
        // At rest, friction absorbs whatever it can match; beyond that only the surplus turns the
        // wheel, in the direction of the free torque.
        if (std::fabs(freeTorque) <= resisting)
            _spinAccn = 0.0f;
        else
            _spinAccn = (freeTorque - std::copysign(resisting, freeTorque)) / _spinInertia;
        return;
    }
    // Looks one step ahead; if the spin keeps its direction or just reaches zero, the acceleration
    // stands.
    const float next = _spinRate + h * _spinAccn;
    if (next * _spinRate >= 0.0f)
        return;
    // Past zero: no further than the free torque alone takes it, or to a stop.
    const float freeNext = _spinRate + h * freeTorque / _spinInertia;
    // Spin 2, step 0.01, inertia 1 and friction 300: a free torque of -50 would reach -1.5 but
    // alone only 1.5, so the wheel stops at 0 with -200. A free torque of -300 alone reaches -1,
    // so the wheel ends at -1.
    const float end = freeNext * _spinRate < 0.0f ? freeNext : 0.0f;
    _spinAccn = (end - _spinRate) / h;
}

// Evaluates the tire forces and then the spin they cause, in that order. Returns whether this
// wheel integrates its own spin.
bool Wheel::evaluateTireAndSpin() {
    // Kept because the tire's update may overwrite them; in a constrained direction the force
    // already standing is the one to keep.
    const float lateral = _lateralForce;
    const float longitudinal = _longitudinalForce;
    if (_inContact) {
        _tire._updateForces();
        _tireEvaluated = true;
        if (_latConstraint != 0)
            _lateralForce = lateral;
        if (_lonConstraint != 0)
            _longitudinalForce = longitudinal;
    } else {
        // A wheel in the air has no tire force, so spinStep finds a tire torque of 0.
        _lateralForce = _longitudinalForce = _normalForce = 0.0f;
    }
    spinStep(false);
    return _selfIntegratedSpin;
}

void Wheel::updateTireKinematics() {
    if (_inContact)
        _tire._updateSlip();
}

// Must run before the spin is integrated, since _addRotationConstraint finds a crossing of zero by
// comparing against this rate.
void Wheel::saveSpinState() {
    _previousSlipRatio = _tire.sigma;
    _previousSpinRate = _spinRate;
}

// The length of the step that integrates the spin: the drive train's when it has its own
// integrator, else the components', else the motion's. With none it is 0, and limitBrakingToAStop
// then does nothing.
float Wheel::stepSize() const {
    if (ownIntegrator(_componentsPtr) != nullptr)
        return driveTrainOf(_componentsPtr)->getSubStep();
    if (_componentsPtr != nullptr)
        return _componentsPtr->getSubStep();
    return _motionPtr != nullptr ? _motionPtr->subStepLength : 0.0f;
}

// Reserves a slot with the integrator that will carry the spin rate. Indices count separately for
// the drive train and the motion, so registerSpinStates must choose the same integrator.
void Wheel::allocateSpinRateState() {
    if (ownIntegrator(_componentsPtr) != nullptr)
        _spinRateIndex = driveTrainOf(_componentsPtr)->takeStateIndex();
    else if (_componentsPtr != nullptr && _componentsPtr->getMotion() != nullptr)
        _spinRateIndex = _componentsPtr->getMotion()->stateCounter++;
}

void Wheel::allocateSpinAngleState() {
    if (ownIntegrator(_componentsPtr) != nullptr)
        _spinAngleIndex = driveTrainOf(_componentsPtr)->takeStateIndex();
    else if (_componentsPtr != nullptr && _componentsPtr->getMotion() != nullptr)
        _spinAngleIndex = _componentsPtr->getMotion()->stateCounter++;
}

// Gives the integrator the addresses of the wheel's own fields, so the wheel must stay at the same
// place in memory while registered. The indices must be allocated first; a negative one is
// skipped.
void Wheel::registerSpinStates() {
    VykMath::Integrator* integrator = ownIntegrator(_componentsPtr);
    if (integrator == nullptr && _componentsPtr != nullptr && _componentsPtr->getMotion() != nullptr)
        integrator = _componentsPtr->getMotion()->integrator;
    if (integrator == nullptr)
        return;
    if (_spinRateIndex >= 0) {
        integrator->setStateAddress(_spinRateIndex, &_spinRate);
        integrator->setDerivativeAddress(_spinRateIndex, &_spinAccn);
    }
    if (_spinAngleIndex >= 0) {
        integrator->setStateAddress(_spinAngleIndex, &_spinAngle);
        // The spin rate is both a state and the derivative of the angle, so the angle follows it
        // without a copy.
        integrator->setDerivativeAddress(_spinAngleIndex, &_spinRate);
    }
}

} // namespace VykDynamics::VehicleSubSystems
