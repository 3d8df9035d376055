// The chassis: wiring, the sub-step hooks of the base, the external forces on the body, the
// anti-squat terms, the pose correction and the ground placement.

#include "dynamics/vehicle/chassis.h"

#include "collision/analyzer_numerics.h"
#include "collision/surface_type.h"
#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheelie_bar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kTiny = 1e-10f;               // below it a correction or slope is none
constexpr float kLimiterTimeConstant = 0.1f;  // s, the vertical-speed limiter's relaxation
constexpr std::int32_t kSurfaceDragFlag = 4;  // of the wheels' surface flags: the surface drag acts
constexpr float kSandDragDivisor = 20.0f * 32.174f;  // ft x ft/s²: the drag's speed term stops a wheel's share in 20 ft
// Our own rule: the sand's drag on a wheel is held to the sand's drag coefficient times the
// wheel's share of the car's weight; a sand kind without a coefficient takes the built-in one
// (the tire-on-sand record's 2.8).
constexpr float kSandDragWithoutCoefficient = 2.8f;

float dot3(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The products go into locals first, so out may be the same array as a or b.
void cross3(const float a[3], const float b[3], float out[3]) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// A missing drive train counts as having no integrator. endStep() relies on this to keep the
// brakes running without a drive train, and code that goes on to call the drive train still tests
// the pointer itself.
bool hasDriveIntegrator(const DriveTrain* driveTrain) {
    return driveTrain != nullptr && driveTrain->getIntegrator() != nullptr;
}

} // namespace

// --- properties and wiring ---------------------------------------------------------------------

void Chassis::setProp(std::int32_t id, float value) {
    // Unknown ids are ignored here and read as 0 in getProp(). Wheelbase and front axle fraction
    // hold only until initialize(), which derives both again from the axle positions.
    switch (id) {
    case kSprungMass: _sprungMass = value; break;
    case kWheelbase: _wheelbase = value; break;
    case kFrontAxleFraction: _frontAxleFraction = value; break;
    default: break;
    }
}

float Chassis::getProp(std::int32_t id) const {
    switch (id) {
    case kSprungMass: return _sprungMass;
    case kWheelbase: return _wheelbase;
    case kFrontAxleFraction: return _frontAxleFraction;
    default: return 0.0f;
    }
}

float Chassis::getSpeed() const {
    if (_motion == nullptr)
        return 0.0f;
    const float* v = _motion->linearVelocity;
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

const float* Chassis::getAcceleration() const {
    // A static array, so the returned pointer stays valid after the call. With a motion attached
    // the caller gets a pointer into the live state, whose values change as the car moves.
    static constexpr float kZero[3] = {};
    return _motion != nullptr ? _motion->linearAcceleration : kZero;
}

const float (*Chassis::getOrientation() const)[3] {
    static constexpr float kIdentity[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    return _motion != nullptr ? _motion->bodyToWorld : kIdentity;
}

void Chassis::getBodyVelocity(float* out) const {
    for (int i = 0; i < 3; ++i)
        out[i] = _motion != nullptr ? _motion->linearVelocity[i] : 0.0f;
}

void Chassis::getPosition(float* out) const {
    for (int i = 0; i < 3; ++i)
        out[i] = _motion != nullptr ? _motion->position[i] : 0.0f;
}

void Chassis::setWheel(WheelIndex index, Wheel* wheel) {
    _wheels[toInt(index)] = wheel;
    // The wheel gets its way back to the chassis here, so a wheel stored in _wheels by any other
    // route would lack it.
    if (wheel != nullptr)
        wheel->_componentsPtr = this;
}

void Chassis::setAerodynamics(Aerodynamics* aerodynamics) {
    _aerodynamics = aerodynamics;
    if (aerodynamics != nullptr)
        aerodynamics->setOwner(this);
}

void Chassis::setFuelTank(FuelTank* tank) {
    _fuelTank = tank;
    // The tank and the engine may arrive in either order: whichever comes second makes the link,
    // here or in attachEngine().
    if (tank != nullptr && _engine != nullptr)
        tank->setEngine(_engine);
}

void Chassis::attachEngine(Engine* engine) {
    _engine = engine;
    // The engine receives the clutch and ignition stored at this moment, null included.
    // attachClutch() and attachIgnition() do not repeat this call.
    if (engine != nullptr)
        engine->attach(this, _clutch, _ignition);
    if (engine != nullptr && _fuelTank != nullptr)
        _fuelTank->setEngine(engine);
}

void Chassis::attachClutch(Clutch* clutch) {
    _clutch = clutch;
    if (clutch != nullptr)
        clutch->attach(this, _transmission);
}

void Chassis::attachTransmission(Transmission* transmission) {
    _transmission = transmission;
    if (transmission != nullptr)
        transmission->attach(this, _differential);
    // A clutch attached earlier was given the old transmission, or none, so it is attached again
    // with the new one. attachDifferential() does the same for the transmission, which lets the
    // driveline be wired from either end.
    if (_clutch != nullptr)
        _clutch->attach(this, transmission);
}

void Chassis::attachDifferential(Differential* differential) {
    _differential = differential;
    // The differential takes the rear wheels as they are now, and setWheel() does not pass on
    // later changes, so the rear axle has to be attached before the differential.
    if (differential != nullptr)
        differential->attach(this, getWheel(WheelIndex::LeftRear), getWheel(WheelIndex::RightRear));
    if (_transmission != nullptr)
        _transmission->attach(this, differential);
}

void Chassis::attachIgnition(Ignition* ignition) {
    _ignition = ignition;
    if (ignition != nullptr)
        ignition->attach(this, _engine);
}

void Chassis::attachBrakeSystem(BrakeSystem* brakes) {
    _brakes = brakes;
    if (brakes != nullptr)
        brakes->attach(this);
}

void Chassis::attachSteering(SteeringSystem* steering) {
    _steering = steering;
    if (steering != nullptr)
        steering->attach(this);
}

void Chassis::attachDriveTrain(DriveTrain* driveTrain) {
    _driveTrain = driveTrain;
    // The motion and the dynamics model are handed over as they stand, so both need to be set
    // before the drive train is attached.
    if (driveTrain != nullptr)
        driveTrain->attach(this, _motion, _dynamicsModel);
}

void Chassis::setHardDamping(bool hard) {
    for (SuspensionSystem* system : {_front, _rear}) {
        if (system == nullptr)
            continue;
        for (SpringDamper* sd : {system->getRightSpringDamper(), system->getLeftSpringDamper()})
            if (sd != nullptr)
                sd->setHardDamping(hard);
    }
}

void Chassis::setBelowSoftDampingGear(bool below) {
    _belowSoftDampingGear = below;
    setHardDamping(below);
}

void Chassis::attachAxle(SuspensionSystem* system, bool front, BaseTireInterface* rightTire,
                         BaseTireInterface* leftTire, BindAssembly bind) {
    // setSuspensions() takes both axles at once, so the axle not being attached is passed through
    // unchanged.
    if (front)
        setSuspensions(system, _rear);
    else
        setSuspensions(_front, system);
    if (system == nullptr)
        return;
    system->setMotion(_motion);
    // bind is a pointer to a member function of WheelAssembly, called on each side with that
    // side's tire. The wheel is fetched only after bind has run, so what setWheel() stores is the
    // assembly's wheel as bind left it.
    if (WheelAssembly* right = system->getRightAssembly()) {
        (right->*bind)(system, rightTire);
        setWheel(front ? WheelIndex::RightFront : WheelIndex::RightRear, right->getWheel());
    }
    if (WheelAssembly* left = system->getLeftAssembly()) {
        (left->*bind)(system, leftTire);
        setWheel(front ? WheelIndex::LeftFront : WheelIndex::LeftRear, left->getWheel());
    }
}

// correctPose() and placeOnGround() index by this order: 0 and 1 are the front, 2 and 3 the rear,
// even is left and odd is right. Changing it would swap sides or axles in their slopes.
void Chassis::wheelsInOrder(Wheel* (&out)[4]) const {
    out[0] = getWheel(WheelIndex::LeftFront);
    out[1] = getWheel(WheelIndex::RightFront);
    out[2] = getWheel(WheelIndex::LeftRear);
    out[3] = getWheel(WheelIndex::RightRear);
}

bool Chassis::isAirborne() const {
    // Places without a wheel are skipped, so a chassis with no wheels at all counts as airborne.
    for (const Wheel* w : _wheels)
        if (w != nullptr && w->_inContact)
            return false;
    return true;
}

// --- set-up -------------------------------------------------------------------------------------

void Chassis::setAntiSquat(float percent) {
    // Uses the wheelbase, the axle fraction and the motion's static height, so initialize() and
    // the motion come first; without a motion the instant centre's height is 0.
    _antiSquatPercent = percent;
    const float h = _motion != nullptr ? _motion->staticHeight : 0.0f;
    // Distance from the body origin back to the rear axle. With the front axle at 6 and the rear
    // at -4, the wheelbase is 10, the fraction 0.6 and b is 4.
    const float b = _wheelbase * (1.0f - _frontAxleFraction);
    // A length correction falling from 1.5 ft at 0 percent through 0 at 40 percent to -1.5 ft at
    // 80 percent, held there beyond. With b = 5, h = 1.5 and 40 percent, the length is 5 + 0 -
    // 0.083 = 4.917 and the height 4.917 x 0.3 x 0.4 = 0.59.
    const float r = std::clamp(1.5f - 3.0f * percent / 80.0f, -1.5f, 1.5f);
    _instantCentreLength = b + r - 1.0f / 12.0f;
    _instantCentreHeight = b != 0.0f ? _instantCentreLength * (h / b) * percent * 0.01f : 0.0f;
    if (_instantCentreLength < kMinInstantCentreLength)
        throw VykError::Error("Unrealistic Lic < link length", "Chassis", "setAntiSquat");
}

void Chassis::initialize() {
    const float front = _front != nullptr ? _front->getProp(SuspensionSystem::kAxlePosition) : 0.0f;
    const float rear = _rear != nullptr ? _rear->getProp(SuspensionSystem::kAxlePosition) : 0.0f;
    // Axle positions are measured forward from the body origin, so the rear one is normally
    // negative and the difference is the full wheelbase. An axle that is not fitted counts as
    // position 0.
    _wheelbase = front - rear;
    _frontAxleFraction = _wheelbase != 0.0f ? front / _wheelbase : 0.0f;
    _penetrationGain = 0.5f;
    if (_driveTrain != nullptr)
        _driveTrain->initialise();
    const float frontHeight = _front != nullptr ? _front->getProp(SuspensionSystem::kAxleHeight) : 0.0f;
    const float rearHeight = _rear != nullptr ? _rear->getProp(SuspensionSystem::kAxleHeight) : 0.0f;
    // Rise of the front axle over the rear per foot of wheelbase, in body axes. placeOnGround()
    // takes it off the ground's slope, since the axle line already has this tilt when the body is
    // level.
    _rakeSlope = _wheelbase != 0.0f ? (frontHeight - rearHeight) / _wheelbase : 0.0f;
    if (_rakeSlope > kTiny) {
        // Cosine and sine straight from the tangent, without an angle: a slope of 0.75 gives 0.8
        // and 0.6.
        _rakeCos = 1.0f / std::sqrt(1.0f + _rakeSlope * _rakeSlope);
        _rakeSin = _rakeSlope * _rakeCos;
    }
    if (_fuelTank != nullptr)
        _fuelTank->computeProperties();
}

void Chassis::reset() {
    if (_front != nullptr)
        _front->reset();
    if (_rear != nullptr)
        _rear->reset();
    if (_fuelTank != nullptr)
        _fuelTank->updateCentreHeight();
    if (_aerodynamics != nullptr)
        _aerodynamics->resetParachutes();
}

void Chassis::allocateRateStates() {
    // The passes from here to clearTireHolds() visit the front axle before the rear and skip one
    // that is not fitted, so states are allocated and registered with the axles in the same order.
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->allocateRateStates();
}

void Chassis::allocatePositionStates() {
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->allocatePositionStates();
}

void Chassis::registerStates() {
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->registerStates();
}

void Chassis::advanceTravel() {
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->advanceTravel();
}

void Chassis::resetStates() {
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->resetStates();
}

void Chassis::scaleRates(float s) {
    for (SuspensionSystem* system : {_front, _rear})
        if (system != nullptr)
            system->scaleRates(s);
}

void Chassis::addImplicitResidual(bool flag) {
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->addImplicitResidual(flag);
}

void Chassis::addImplicitJacobian() {
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->addImplicitJacobian();
}

void Chassis::clearTireHolds() {
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->clearTireHolds();
}

// --- sub-step hooks -----------------------------------------------------------------------------

void Chassis::beginStep() {
    // Clearing the flag lets correctPose() limit the spring deflections again in this step, and
    // makes it report false until it has moved the body.
    _poseCorrected = false;
    clearTireHolds();
    if (_motion != nullptr)
        _motion->stepFlag = false;
    if (_aerodynamics != nullptr)
        _aerodynamics->phaseA();
    if (_steering != nullptr)
        _steering->stepHookA();
    // A drive train with its own integrator is left out of the hooks that prepare, compute, lock
    // and release it; only postStep() in finishStep() is called for both kinds.
    if (_driveTrain != nullptr && !hasDriveIntegrator(_driveTrain))
        _driveTrain->prepareStep();
}

void Chassis::computeBodyDynamics() {
    if (_aerodynamics != nullptr)
        _aerodynamics->computeAirData();
    if (_steering != nullptr)
        _steering->stepHookB();
    if (_driveTrain != nullptr && !hasDriveIntegrator(_driveTrain))
        _driveTrain->beginStep();
}

void Chassis::afterDynamics() {
    if (_aerodynamics != nullptr)
        _aerodynamics->phaseC();
    if (_steering != nullptr)
        _steering->stepHookC();
}

// The anti-squat part runs before the brakes and the drive train are computed further down, so
// without a drive integrator it works from the brake and differential torques of the previous
// pass.
void Chassis::endStep() {
    // Anti-squat: the rear axle's reaction to the drive torque through the instant centre.
    _antiSquatForce = _antiSquatMoment = 0.0f;
    // The force and moment were zeroed just before, so with anti-squat off or no differential the
    // rear axle is handed 0 below and keeps no force from an earlier pass.
    if (_antiSquatEnabled && _differential != nullptr) {
        const float a = _differential->getMeanTireRadius();
        const float brake = _brakes != nullptr ? _brakes->rearTorque : 0.0f;
        const float forward = getForwardSpeed();
        // Direction of travel, with a dead band: at 1 ft/s or slower s is 0, and the test on s
        // below then leaves the force at zero, which avoids a sign that flips around standstill.
        const float s = std::fabs(forward) > 1.0f ? (forward > 0.0f ? 1.0f : -1.0f) : 0.0f;
        const float torque = (_differential->_inputTorque - _differential->_currentLoss) * _differential->getRatio();
        float tireTorque = 0.0f;
        for (WheelIndex w : {WheelIndex::LeftRear, WheelIndex::RightRear})
            if (getWheel(w) != nullptr)
                tireTorque += getWheel(w)->_tireTorque;
        // The longitudinal force of the rear tires on the ground, from their summed torque over
        // the mean radius.
        const float g = a != 0.0f ? tireTorque / a : 0.0f;
        // Rear brake torque is per wheel, hence the factor 2, and s makes it oppose the travel.
        // With torque 3000, no brake, radius 1, centre height 0.5, length 4 and g = 2000, the
        // force is (3000 - 0.5 x 2000) / 4 = 500 before the clamp.
        if (std::fabs(s) > 0.01f && _instantCentreLength != 0.0f)
            _antiSquatForce = (torque - 2.0f * brake * s - (a - _instantCentreHeight) * g) / _instantCentreLength;
        _antiSquatForce = std::clamp(_antiSquatForce, -kAntiSquatForceLimit, kAntiSquatForceLimit);
        // Taken from the clamped force, so force and moment agree. The figures above give 500 x 4
        // - 2000 x 0.5 = 1000. A force of 0.1 or less brings no moment.
        if (std::fabs(_antiSquatForce) > 0.1f)
            _antiSquatMoment = _antiSquatForce * _instantCentreLength - g * _instantCentreHeight;
        // The terms act only under drive: braking that outweighs the drive torque cancels them,
        // and so does any torque below 100, which includes every negative one, as when coasting in
        // gear.
        if (std::fabs(2.0f * brake) > std::fabs(torque) || torque < 100.0f)
            _antiSquatForce = _antiSquatMoment = 0.0f;
    }
    if (_front != nullptr)
        _front->setAntiSquatInput(0.0f);
    if (_rear != nullptr)
        _rear->setAntiSquatInput(_antiSquatForce);

    if (_aerodynamics != nullptr)
        _aerodynamics->computeForces();
    if (_steering != nullptr)
        _steering->stepHookD();
    // The brakes come first so that computeAll() finds this pass's brake torques. A car without a
    // drive train enters this branch too and still gets its brakes updated.
    if (!hasDriveIntegrator(_driveTrain)) {
        if (_brakes != nullptr)
            _brakes->update();
        if (_driveTrain != nullptr)
            _driveTrain->computeAll();
    }
}

bool Chassis::addConstraints() {
    if (_driveTrain == nullptr || hasDriveIntegrator(_driveTrain))
        return false;
    return _driveTrain->lockPass();
}

bool Chassis::removeConstraints() {
    if (_driveTrain == nullptr || hasDriveIntegrator(_driveTrain))
        return false;
    const bool changed = _driveTrain->releasePass();
    // A released lock changes how torque passes through the driveline, so the torques are computed
    // again before the caller goes on.
    if (changed)
        _driveTrain->computeAll();
    return changed;
}

void Chassis::finishStep() {
    if (_aerodynamics != nullptr)
        _aerodynamics->phaseE();
    if (_steering != nullptr)
        _steering->stepHookE();
    if (_driveTrain != nullptr)
        _driveTrain->postStep();
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr)
            s->updateTireTemperatures();
    if (_fuelTank != nullptr)
        _fuelTank->update();
}

// --- force gathering ----------------------------------------------------------------------------

void Chassis::gatherForces() {
    // Everything is summed in body axes: x to the right, y forward, z up. Moments are about the
    // body origin, so moment[0] is pitch, positive nose up.
    float force[3] = {}, moment[3] = {};
    if (_aerodynamics != nullptr) {
        for (int i = 0; i < 3; ++i) {
            force[i] += _aerodynamics->getForce()[i];
            moment[i] += _aerodynamics->getMoment()[i];
        }
    }
    if (_engine != nullptr) {
        const float* f = _engine->getExhaustForce();
        const float* m = _engine->getExhaustMoment();
        for (int i = 0; i < 3; ++i) {
            force[i] += f != nullptr ? f[i] : 0.0f;
            moment[i] += m != nullptr ? m[i] : 0.0f;
        }
    }
    moment[0] += _antiSquatMoment;
    // Sees only the air and exhaust forces summed so far; the drags and the lateral assist added
    // after it are not part of what it cancels. Moving it changes the result.
    addVerticalSpeedLimit(force);
    addSurfaceDrag(force, moment);
    addLateralAssist(force);
    addPitchAid(moment);
    addSandDrag(force);
    // The chassis's own accumulators are overwritten with this pass's total, while the motion's
    // are added to, so contributions already there survive. In the motion's array places 0 to 2
    // are force and 3 to 5 moment.
    for (int i = 0; i < 3; ++i) {
        _forceAccumulator[i] = force[i];
        _momentAccumulator[i] = moment[i];
    }
    if (_motion != nullptr) {
        for (int i = 0; i < 3; ++i) {
            _motion->eom.forceAccumulator[i] += force[i];
            _motion->eom.forceAccumulator[3 + i] += moment[i];
        }
    }
}

void Chassis::addVerticalSpeedLimit(float force[3]) const {
    if (_motion == nullptr)
        return;
    MotionModels::CarMotionState& m = *_motion;
    // A limit of 0 or less is unset: nothing holds the car down.
    if (!(m.verticalSpeedLimit > 0.0f)) {
        m.limiterDeceleration = 0.0f;
        return;
    }
    float world[3];
    m.toWorld(m.linearVelocity, world);
    const float excess = world[2] - m.verticalSpeedLimit;
    if (!(excess > 0.0f)) {
        m.limiterDeceleration = 0.0f;
        return;
    }
    // Set once when the limit is first exceeded and then kept while the excess lasts, so the car
    // is slowed at a constant rate; a value of 0 marks the limiter as idle.
    if (m.limiterDeceleration == 0.0f)
        m.limiterDeceleration = -excess / kLimiterTimeConstant;
    // Keeps one step from carrying the speed below the limit. With an excess of 2 and a
    // deceleration of -20, a step of 0.2 s would take off 4; the rate becomes -10 and takes off
    // exactly 2.
    if (m.stepLength > 0.0f && m.limiterDeceleration * m.stepLength + excess < 0.0f)
        m.limiterDeceleration = -excess / m.stepLength;
    // World up in body axes: the rows of bodyToWorld are the body axes in world terms, so their
    // third components make up this vector.
    const float up[3] = {m.bodyToWorld[0][2], m.bodyToWorld[1][2], m.bodyToWorld[2][2]};
    // What must be removed to leave an upward force of mass times the deceleration. With mass 60,
    // rate -10 and 300 of lift, t is 900 and -600 remains. A force that already pulls down harder
    // gives a negative t and is left alone.
    const float t = dot3(force, up) - m.mass * m.limiterDeceleration;
    if (t > 0.0f)
        for (int i = 0; i < 3; ++i)
            force[i] -= up[i] * t;
}

void Chassis::addSurfaceDrag(float force[3], float moment[3]) const {
    const Wheel* frontLeft = getWheel(WheelIndex::LeftFront);
    // The left front wheel's flags switch the drag for the whole car; after that each wheel in
    // contact uses its own surface's coefficient.
    if (frontLeft == nullptr || frontLeft->_surfaceType == nullptr || (frontLeft->_surfaceFlags & kSurfaceDragFlag) == 0)
        return;
    Wheel* wheels[4];
    wheelsInOrder(wheels);
    for (const Wheel* w : wheels) {
        if (w == nullptr || w->_surfaceType == nullptr || !w->_inContact)
            continue;
        const QmPoint3& v = w->_contactVelocity;
        // Stands in for a direction when the wheel is nearly still, which avoids dividing by a
        // zero length. The force is zero then anyway, because k below is 0.
        float d[3] = {0.0f, 1.0f, 0.0f};
        if (std::fabs(v.x) > 0.01f || std::fabs(v.y) > 0.01f || std::fabs(v.z) > 0.01f) {
            const float length = v.Length();
            d[0] = -v.x / length;
            d[1] = -v.y / length;
            d[2] = -v.z / length;
        }
        // A ramp in speed: nothing up to 1 ft/s and full drag from 51 ft/s. A wheel rolling
        // straight at 26 ft/s gets (26 - 1) x 0.02 = 0.5.
        const float k = std::clamp((std::fabs(v.y + v.x) - 1.0f) * 0.02f, 0.0f, 1.0f);
        const float scale = k * w->_normalForce * w->_surfaceType->dragCoefficient;
        const float f[3] = {d[0] * scale, d[1] * scale, d[2] * scale};
        const float r[3] = {w->_contactPoint.x, w->_contactPoint.y, w->_contactPoint.z};
        float arm[3];
        // The contact point is relative to the body origin, so the drag at ground level also
        // yields its pitching and yawing moment.
        cross3(r, f, arm);
        for (int i = 0; i < 3; ++i) {
            force[i] += f[i];
            moment[i] += arm[i];
        }
    }
}

void Chassis::addLateralAssist(float force[3]) {
    // The setting is read on first use and then kept, so the configuration is not read again on
    // every pass.
    if (!_lateralAssistRead) {
        _lateralAssist = DynamicsConfig::read().getChassisLateralAssist();
        _lateralAssistRead = true;
    }
    if (!(_lateralAssist > 0.0f) || _steering == nullptr || _motion == nullptr)
        return;
    const float speed = getSpeed();
    if (!(speed > 30.0f))
        return;
    int loaded = 0;
    for (const Wheel* w : _wheels)
        if (w != nullptr && w->_tire.fz > 0.0f)
            ++loaded;
    // The help is for a car on its wheels: with fewer than three tires carrying load there is no
    // sideways force.
    if (loaded < 3)
        return;
    float threshold = 0.0f, negative = 0.0f;
    _steering->getInputThreshold(threshold, negative);
    const float input = _steering->steeringInput;
    const float sign = input >= 0.0f ? 1.0f : -1.0f;
    // A share of the car's weight, pushed towards the side steered to. The speed factor goes from
    // 0 at 30 ft/s to 1 at 60, the steering factor from 0 at the threshold to the configured
    // assist at full input. Only the first threshold is used, as the input enters by its size.
    force[0] += sign * VykMath::interpolate(false, speed, 30.0f, 60.0f, 0.0f, 1.0f) *
                VykMath::interpolate(false, std::fabs(input), threshold, 1.0f, 0.0f, _lateralAssist) * _motion->mass *
                kGravity;
}

void Chassis::addPitchAid(float moment[3]) const {
    const Wheel* rearLeft = getWheel(WheelIndex::LeftRear);
    // Acts only on a car with a wheelbase over 20 ft whose left rear tire has a rate below 5000;
    // that one wheel stands for the rear axle.
    if (!(_wheelbase > 20.0f) || rearLeft == nullptr || !(rearLeft->_tireRateCopy < 5000.0f))
        return;
    const float x = rearLeft->_tire.getRollingRadius();
    // A nose-up moment, full up to a rolling radius of 1.0 ft and fading out by 1.2. At 1.1 ft it
    // is about 10000 - 0.1 x 5 x 10000 = 5000, so there is no jump at either end.
    if (x <= 1.0f)
        moment[0] += 10000.0f;
    else if (x < 1.2f)
        moment[0] += 10000.0f - (x - 1.0f) * 4.999999f * 10000.0f;
}

void Chassis::addSandDrag(float force[3]) const {
    if (_motion == nullptr)
        return;
    const float weightShare = _motion->mass * kGravity * 0.25f;  // lb, a wheel's share of the car's weight
    Wheel* wheels[4];
    wheelsInOrder(wheels);
    for (const Wheel* w : wheels) {
        // A wheel off the ground still counts while its deflection is above -1, so the drag does
        // not vanish each time a wheel skips.
        if (w == nullptr || w->_surfaceType == nullptr || w->_surfaceType->name != "Sand" || !(w->_deflection > -1.0f))
            continue;
        QmPoint3 v;
        float load = 0.0f;
        if (w->_inContact) {
            // In contact, the velocity through the sand is the tire's slip along and across the
            // wheel, so a wheel that rolls without slipping meets no drag here.
            v = w->_longitudinalDir * w->_longitudinalSlipVelocity + w->_lateralDir * w->_lateralSlipVelocity;
            load = w->_normalForce;
        } else {
            // Without contact there is no normal force to use, so the wheel takes a quarter of the
            // car's weight as its load.
            load = weightShare;
            const QmPoint3 omega(_motion->angularVelocity[0], _motion->angularVelocity[1], _motion->angularVelocity[2]);
            const QmPoint3 body(_motion->linearVelocity[0], _motion->linearVelocity[1], _motion->linearVelocity[2]);
            const QmPoint3 hub = w->getWheelFrame().getTranslation();
            // Velocity of the hub: its motion relative to the body, plus the body's rotation about
            // its origin, plus the body's own velocity. The next line removes the part along the
            // ground normal, leaving the motion along the surface.
            v = w->relativeVelocity() + omega.Cross(hub) + body;
            v -= w->_normal * (v * w->_normal);
        }
        const float speed2 = v.SqrLength();
        // Leaves out a wheel that is almost still, since its velocity is divided by its length
        // below.
        if (!(speed2 > 0.00001f))
            continue;
        const float length = std::sqrt(speed2);
        // The sand's drag grows with the square of the speed, but it pulls on a wheel with no more
        // than the sand's drag coefficient times the wheel's share of the car's weight: 2.8 g on a
        // car with its four wheels in the sand. Unbounded, a dragster reaching the sand trap at
        // 279 mph met 50-85 g and lost 155 mph within a tenth of a second, as at a wall; held to
        // the sand's friction (0.45 g) it ran through the trap and met the barrier at its end at
        // 230 mph; held to its wheels' loads, the wing's downforce took a dragster at 330 mph down
        // at 13 g. The drag acts on the body alone, with no moment: at the contact points it would
        // stand a short car on its nose.
        const float coefficient = w->_surfaceType->dragCoefficient > 0.0f ? w->_surfaceType->dragCoefficient
                                                                          : kSandDragWithoutCoefficient;
        // With a load equal to the weight share and a coefficient of 2.8, the bound takes over at
        // about 60 ft/s: 3600 x 0.5 / 643.5 is 2.8. Above that the drag no longer grows with
        // speed.
        const float m = std::min(speed2 * load * 0.5f / kSandDragDivisor, coefficient * weightShare);
        force[0] += -v.x / length * m;
        force[1] += -v.y / length * m;
    }
}

// --- pose correction and ground placement --------------------------------------------------------

void Chassis::rotateBody(const float axis[3], const float pivot[3], float s, float c) {
    // The axis must have unit length, s and c must be the sine and cosine of one angle, and both
    // axis and pivot are in body axes.
    if (_motion == nullptr)
        return;
    MotionModels::CarMotionState& m = *_motion;
    float before[3];
    m.toWorld(pivot, before);
    // New body axes in old body axes (Rodrigues), then in world axes.
    float rows[3][3];
    // toWorld() works with the old orientation, so all three new rows are collected before the
    // matrix is touched; writing them in place would turn later rows with a half-changed one.
    for (int i = 0; i < 3; ++i) {
        float e[3] = {0.0f, 0.0f, 0.0f};
        e[i] = 1.0f;
        float axe[3];
        cross3(axis, e, axe);
        const float along = dot3(axis, e) * (1.0f - c);
        float turned[3];
        for (int k = 0; k < 3; ++k)
            turned[k] = e[k] * c + axe[k] * s + axis[k] * along;
        m.toWorld(turned, rows[i]);
    }
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            // The two matrices are kept as transposes of each other, so they have to change
            // together.
            m.bodyToWorld[i][k] = rows[i][k];
            m.worldToBody[k][i] = rows[i][k];
        }
    // The turn alone would swing the pivot about the body origin. Shifting the position by the
    // difference leaves the pivot where it was in the world.
    float after[3];
    m.toWorld(pivot, after);
    for (int k = 0; k < 3; ++k)
        m.position[k] += before[k] - after[k];
}

bool Chassis::stopWheelieBarTouchdowns(float inverseMass, const float inverseInertia[3], float v[3], float w[3]) {
    bool changed = false;
    for (SuspensionSystem* s : {_front, _rear})
        if (s != nullptr && s->getWheelieBar() != nullptr)
            changed = s->getWheelieBar()->stopTouchdowns(inverseMass, inverseInertia, v, w) || changed;
    return changed;
}

bool Chassis::correctPose() {
    // Runs until the body has been moved in this step; later calls in the same step leave the
    // springs' limits alone.
    if (!_poseCorrected) {
        for (SuspensionSystem* s : {_front, _rear})
            if (s != nullptr)
                s->limitDeflection();
    }
    Wheel* wheels[4];
    wheelsInOrder(wheels);
    float z[4] = {}, c[4] = {};
    bool marked[4] = {};
    for (int i = 0; i < 4; ++i) {
        Wheel* w = wheels[i];
        if (w == nullptr)
            continue;
        // Depth of the contact point below the body origin, positive downwards. c is the amount by
        // which the body must rise at that wheel.
        z[i] = -w->_contactPoint.z;
        SpringDamper* sd = w->_springDamperPtr;
        if (sd != nullptr && sd->getLimitFlag()) {
            marked[i] = true;
            c[i] = sd->getLimitExcess();
        }
        if (!w->_bottomed)
            continue;
        marked[i] = true;
        const float e = w->_bottomExcess;
        // Without a gain the body takes the whole excess. With the 0.5 set in initialize(), body
        // and spring share it: an excess of 0.1 raises the body by 0.05 and shortens the spring by
        // 0.05.
        if (_penetrationGain <= 0.0f) {
            c[i] += e;
        } else {
            const float k = e * _penetrationGain;
            if (e <= 0.0f) {
                // A negative excess would lengthen the spring. In these stop states it is left as
                // it is and the body takes everything; states 1 and 3 do the same for shortening
                // below.
                if (sd == nullptr || sd->getStopState() == 2 || sd->getStopState() == 4) {
                    c[i] += e;
                } else if (sd->getMaxLength() - sd->_x < -k) {
                    c[i] += e - (sd->_x - sd->getMaxLength());
                    sd->_x = sd->getMaxLength();
                } else {
                    c[i] += k;
                    sd->_x -= k;
                }
            } else if (sd == nullptr || sd->getStopState() == 1 || sd->getStopState() == 3) {
                c[i] += e;
            } else {
                sd->_v = 0.0f;
                // With less travel left than its share, the spring goes to its stop and the body
                // takes the rest: with an excess of 0.1 and 0.02 of travel, c gets 0.08. The rest
                // is worked out before _x is overwritten, as it depends on the old length.
                if (sd->_x - sd->getMinLength() < k) {
                    c[i] += e - (sd->_x - sd->getMinLength());
                    sd->_x = sd->getMinLength();
                } else {
                    c[i] += k;
                    sd->_x -= k;
                }
            }
        }
        // Reached only by bottomed wheels; one marked for its spring limit alone has left the loop
        // above.
        w->_placedByChassis = true;
    }
    if (!(marked[0] || marked[1] || marked[2] || marked[3]) || _motion == nullptr || _front == nullptr ||
        _rear == nullptr || _wheelbase == 0.0f)
        return _poseCorrected;
    _poseCorrected = true;
    // Axle means drive the heave and pitch, the difference between the sides drives the roll. One
    // wheel needing 0.04 gives its axle a mean of 0.02, and the roll adds the other 0.02 on that
    // side.
    const float zF = 0.5f * (z[0] + z[1]), zR = 0.5f * (z[2] + z[3]);
    const float cF = 0.5f * (c[0] + c[1]), cR = 0.5f * (c[2] + c[3]);
    const float xF = _front->getProp(SuspensionSystem::kAxlePosition);
    const float xR = _rear->getProp(SuspensionSystem::kAxlePosition);
    const float L = _wheelbase;

    // Heave: lift the body so both axle means clear.
    const float d = (cR * xF - cF * xR) / L;
    // d is the correction at the body origin, on the straight line between the axles. With axles
    // at 6 and -4, cF = 0.1 and cR = 0, it is 0.04; the pitch of 0.01 then adds 0.06 at the front
    // and takes 0.04 off at the rear. The shift goes along the body's own up axis.
    if (std::fabs(d) > kTiny)
        for (int k = 0; k < 3; ++k)
            _motion->position[k] += d * _motion->bodyToWorld[2][k];
    const float pivot[3] = {0.0f, 0.0f, (zR * xF - zF * xR) / L};

    // Pitch about the lateral axis.
    const float s0 = (zF - zR) / L;
    const float s1 = (cF - cR) / L + s0;
    if (std::fabs(1.0f + s1 * s0) > kTiny) {
        // Tangent of the angle between the present slope and the wanted one, by the rule for the
        // difference of two tangents; the test above keeps the divisor from being zero.
        const float t = (s1 - s0) / (1.0f + s1 * s0);
        if (std::fabs(t) > kTiny) {
            const float cosine = 1.0f / std::sqrt(1.0f + t * t);
            const float axis[3] = {1.0f, 0.0f, 0.0f};
            rotateBody(axis, pivot, t * cosine, cosine);
        }
    }

    // Roll about the line through the two axles.
    auto axleRoll = [](float zRight, float zLeft, float cRight, float cLeft, float track) {
        if (track == 0.0f)
            return 0.0f;
        const float r = (zRight - zLeft) / track;
        // The side difference still wanted is taken off the present slope, so with z equal on both
        // sides, a track of 5 and a right side needing 0.05 more, the tangent is 0.01.
        const float rc = r - (cRight - cLeft) / track;
        const float denominator = 1.0f + r * rc;
        return denominator > kTiny ? (r - rc) / denominator : 0.0f;
    };
    const bool frontMarked = marked[0] || marked[1];
    const bool rearMarked = marked[2] || marked[3];
    const float tF = frontMarked ? axleRoll(z[1], z[0], c[1], c[0], _front->getProp(SuspensionSystem::kTrackWidth)) : 0.0f;
    const float tR = rearMarked ? axleRoll(z[3], z[2], c[3], c[2], _rear->getProp(SuspensionSystem::kTrackWidth)) : 0.0f;
    // With both axles marked, the roll is taken at the body origin on the line between them: tF =
    // 0.01 and tR = 0 with axles at 6 and -4 give 0.004. Otherwise the marked axle decides alone.
    const float roll = frontMarked && rearMarked ? (tR * xF - tF * xR) / L : (frontMarked ? tF : tR);
    if (std::fabs(roll) > kTiny) {
        float axis[3] = {0.0f, L, zR - zF};
        const float length = std::sqrt(dot3(axis, axis));
        // rotateBody() needs a unit axis, and this one has the wheelbase as its length along the
        // car.
        for (float& a : axis)
            a /= length;
        const float cosine = 1.0f / std::sqrt(1.0f + roll * roll);
        // A positive tangent lifts the right side: a turn against the forward axis.
        rotateBody(axis, pivot, -roll * cosine, cosine);
    }
    return _poseCorrected;
}

void Chassis::placeOnGround() {
    if (_motion == nullptr || _front == nullptr || _rear == nullptr || _wheelbase == 0.0f)
        return;
    MotionModels::CarMotionState& m = *_motion;
    Wheel* wheels[4];
    wheelsInOrder(wheels);
    float heights[4] = {};
    // The pose is changed only after all four ground heights are known; a missing wheel, a failed
    // probe or a vertical surface ends the placement with the car as it was.
    for (int i = 0; i < 4; ++i) {
        if (wheels[i] == nullptr)
            return;
        SuspensionSystem* axle = i < 2 ? _front : _rear;
        const float hub[3] = {wheels[i]->_lateralOffset, axle->getProp(SuspensionSystem::kAxlePosition),
                              axle->getProp(SuspensionSystem::kAxleHeight)};
        float world[3];
        m.toWorld(hub, world);
        for (int k = 0; k < 3; ++k)
            world[k] += m.position[k];
        MotionModels::GroundSample sample;
        // The probe's direction is the ground normal expected there: level ground faces up.
        const float up[3] = {0.0f, 0.0f, 1.0f};
        if (m.groundProbe != nullptr && !m.groundProbe->probeGround(world, world, up, false, sample))
            return;
        if (!(std::fabs(sample.normal[2]) > 0.0f))
            return;
        // Height of the ground plane under the hub, from normal · point = distance solved for z.
        // With normal (0, 0.6, 0.8), distance 8 and y = 4 it is (8 - 2.4) / 0.8 = 7.
        heights[i] = (sample.distance - sample.normal[0] * world[0] - sample.normal[1] * world[1]) / sample.normal[2];
    }
    const float frontTrack = _front->getProp(SuspensionSystem::kTrackWidth);
    const float rearTrack = _rear->getProp(SuspensionSystem::kTrackWidth);
    const float g = frontTrack != 0.0f ? (heights[1] - heights[0]) / frontTrack : 0.0f;
    const float f = rearTrack != 0.0f ? (heights[3] - heights[2]) / rearTrack : 0.0f;
    // A rigid body cannot match two different cross slopes, so the axle on the flatter ground sets
    // roll and height; the front wins a tie.
    const bool frontReference = std::fabs(g) <= std::fabs(f);
    const float referenceSlope = frontReference ? g : f;
    SuspensionSystem* reference = frontReference ? _front : _rear;
    // The pitch is read along the side where the reference axle's ground is higher. With heights 0
    // and 0.1 in front, 0 and 0.3 behind, tracks of 5 and a wheelbase of 10, the front is the
    // reference and the right side gives (0.1 - 0.3) / 10 = -0.02.
    const float pitch = referenceSlope >= 0.0f ? (heights[1] - heights[3]) / _wheelbase : (heights[0] - heights[2]) / _wheelbase;
    const float meanGround = frontReference ? 0.5f * (heights[0] + heights[1]) : 0.5f * (heights[2] + heights[3]);
    m.position[2] = meanGround - reference->getRideHeight();

    // Both turns go through the reference axle's centre, so the height just set there is kept.
    const float pivot[3] = {0.0f, reference->getProp(SuspensionSystem::kAxlePosition),
                            reference->getProp(SuspensionSystem::kAxleHeight)};
    if (std::fabs(1.0f + pitch * _rakeSlope) > kTiny) {
        // The ground's pitch less the rake the axle line already has. The turn is added to the
        // present orientation, so the result matches the ground when the body comes in without
        // pitch or roll.
        const float t = (pitch - _rakeSlope) / (1.0f + pitch * _rakeSlope);
        if (std::fabs(t) > kTiny) {
            const float cosine = 1.0f / std::sqrt(1.0f + t * t);
            const float axis[3] = {1.0f, 0.0f, 0.0f};
            rotateBody(axis, pivot, t * cosine, cosine);
        }
    }
    if (std::fabs(referenceSlope) > kTiny) {
        const float cosine = 1.0f / std::sqrt(1.0f + referenceSlope * referenceSlope);
        const float axis[3] = {0.0f, _rakeCos, _rakeSin};
        // Ground rising to the right turns the right side up.
        rotateBody(axis, pivot, -referenceSlope * cosine, cosine);
    }
}

// --- linear-solver services --------------------------------------------------------------------

bool Chassis::decomposeFast(float** a, int n, int* permutation, float& parity) {
    // Both decompositions call the same routine and give the same result. The permutation filled
    // in here has to go with the matrix to the back substitution, which needs it to follow the row
    // exchanges.
    return VykCollision::luDecompose(a, n, permutation, parity);
}

bool Chassis::decomposeGeneral(float** a, int n, int* permutation, float& parity) {
    return VykCollision::luDecompose(a, n, permutation, parity);
}

void Chassis::backSubstituteFast(float* const* a, int n, const int* permutation, float* b) {
    VykCollision::luBackSubstitute(a, n, permutation, b);
}

void Chassis::backSubstituteGeneral(float* const* a, int n, const int* permutation, float* b) {
    VykCollision::luBackSubstitute(a, n, permutation, b);
}

bool Chassis::solveBySingularValues(float** a, int n, const float* b, float* x) {
    // The work arrays have a fixed size, so a larger system is refused; on a false return x has
    // not been written.
    if (n < 1 || n > VykCollision::kMaxSystem)
        return false;
    float w[VykCollision::kMaxSystem] = {};
    float vStorage[VykCollision::kMaxSystem][VykCollision::kMaxSystem] = {};
    float* v[VykCollision::kMaxSystem];
    for (int i = 0; i < VykCollision::kMaxSystem; ++i)
        v[i] = vStorage[i];
    if (!VykCollision::singularValueDecomposition(a, n, n, w, v))
        return false;
    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, w[i]);
    // A singular value far below the largest marks a nearly dependent direction. Set to zero it is
    // left out of the solution, where dividing by it would blow up rounding errors. The test is
    // relative, so the scale of the matrix does not matter.
    for (int i = 0; i < n; ++i)
        if (w[i] < kSingularRatio * largest)
            w[i] = 0.0f;
    // The decomposition has replaced a with its left factor, which is why a is passed on here and
    // the caller's matrix is gone afterwards.
    VykCollision::svdBackSubstitute(a, w, v, n, n, b, x);
    return true;
}

} // namespace VykDynamics::VehicleSubSystems
