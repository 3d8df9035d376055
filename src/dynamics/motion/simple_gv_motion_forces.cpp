// The simple motion's force model: performance data, the point-mass accelerations, the engine
// speed and drive torque, and the lateral capacity table.

#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/cars_local.h"
#include "dynamics/motion/simple_gv_motion.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * kPi);
constexpr float kMphPerFeetPerSecond = 0.6818182f;
// Below this speed the direction of the velocity is unreliable or undefined, so the heading
// replaces it.
constexpr float kDirectionSpeed = 5.0f;       // ft/s, below: the heading gives the direction
constexpr float kDirectionEpsilon = 0.0001f;
// The lateral acceleration is scaled from 0 at 5 ft/s up to 1 at 65 ft/s; at 35 ft/s the factor is
// 0.5.
constexpr float kLateralRampStart = 5.0f;     // ft/s
constexpr float kLateralRampLength = 60.0f;   // ft/s
constexpr float kRollingResistance = 0.023f;  // of the weight
constexpr float kLowSpeed = 10.0f;            // ft/s
constexpr float kCorneringSpeed = 1.0f;       // ft/s
constexpr float kSlipAtCapacity = 10.0f * kPi / 180.0f;  // rad
// ω² and 2 · 0.8 · ω of a spring and damper with ω = 2π rad/s, about 39.5 1/s² and 10.05 1/s. A
// new frequency has to go into both, or the damping ratio changes.
constexpr float kYawStiffness = 4.0f * kPi * kPi;        // (2π)², 1 Hz
constexpr float kYawDamping = 1.6f * 2.0f * kPi;         // 0.8 damping
constexpr float kMaxAcceleration = 99.0f;     // ft/s²
constexpr float kMaxDriveForce = 99999.0f;    // lb
constexpr float kClutchSlipping = 0.1f;
constexpr float kFreeRevThrottleGain = 3.0f;
constexpr float kIdleThrottle = 0.1f;
constexpr float kEngineBrakeRange = 1000.0f;  // rpm
constexpr float kRiseRate = 1.7f;             // Hz
constexpr float kFallRate = 0.6f;             // Hz

const char* const kSimpleForcesClass = "SimpleGVMotion";
const char* const kNoChassis = "normal motion chassis not found.";

using CarsLocal::clampf;
using CarsLocal::kGravity;
using CarsLocal::kTwoPi;

float sign(float x) { return x < 0.0f ? -1.0f : 1.0f; }

// Torque of the engine (lb·ft) at a speed and throttle.
float engineTorque(VehicleSubSystems::Engine& engine, float rpm, float throttle) {
    VehicleSubSystems::EngineTorqueModel& model = engine.getTorqueModel();
    model.update(true, throttle, rpm, 1.0f);
    return model.getTorqueCombustion();
}

} // namespace

float LateralCapacityTable::lookUp(float steering, float speedMph) {
    // Speeds outside the table take its end values, so a reversing car reads the 60 mph column.
    const float v = clampf(speedMph, speedPoints[0], speedPoints[3]);
    int segment = 0;
    while (segment < 2 && v > speedPoints[segment + 1])
        ++segment;
    const float fraction = (v - speedPoints[segment]) / (speedPoints[segment + 1] - speedPoints[segment]);
    kneeCapacity = kneeCapacities[segment] + (kneeCapacities[segment + 1] - kneeCapacities[segment]) * fraction;
    kneeSteer = kneeSteers[segment] + (kneeSteers[segment + 1] - kneeSteers[segment]) * fraction;
    const float x = std::fabs(steering);
    float capacity;
    if (x > kneeSteer)
        capacity = clampf(kneeCapacity + (fullCapacity - kneeCapacity) * (x - kneeSteer) / (1.0f - kneeSteer),
                          kneeCapacity, fullCapacity);
    else
        capacity = clampf(kneeCapacity * x / kneeSteer, 0.0f, kneeCapacity);
    return steering < 0.0f ? -capacity : capacity;
}

// Has to run before the first acceleration: the force model divides by the radius, mass, lateral
// capacity and table spacing checked here and does not test them again.
void SimpleGVMotion::initializePerformanceData() {
    // Capacities of the AI driver model.
    const DynamicsConfig config = DynamicsConfig::read();
    _lateralG = config.getData().aiModel.lateralG;
    _brakingG = config.getData().aiModel.brakingG;
    // The components.
    VehicleSubSystems::Chassis* chassis = _car->getChassis();
    if (chassis == nullptr)
        throw VykError::Error(kNoChassis, kSimpleForcesClass, "initializePerformanceData");
    VehicleSubSystems::Engine* engine = chassis->getEngine();
    VehicleSubSystems::Transmission* transmission = chassis->getTransmission();
    VehicleSubSystems::Differential* differential = chassis->getDifferential();
    if (engine == nullptr || transmission == nullptr || differential == nullptr ||
        differential->getLeftWheel() == nullptr || differential->getRightWheel() == nullptr)
        throw VykError::Error("engine, transmission and differential with two wheels required", kSimpleForcesClass,
                              "initializePerformanceData");
    // The knee of the steering.
    if (VehicleSubSystems::SteeringSystem* steering = chassis->getSteering())
        _lateralTable.kneeSteer = steering->steerAngle;
    // The engine's speeds and torque table.
    _topRpm = engine->selectedRevLimiter();
    _lowRpm = engine->stallSpeed;
    _idleRpm = engine->idleSpeed;
    // Kept as a positive size; _calculateDriveTorque puts the minus sign back.
    _engineBrakeTorque = std::fabs(engineTorque(*engine, _topRpm, 0.0f));
    _engineRpm = _idleRpm;
    _engineBrakeFadeRpm = _idleRpm + kEngineBrakeRange;
    for (int i = 0; i < kTorquePoints; ++i) {
        // Evenly spaced with both ends included: 600 to 8200 rpm gives 19 intervals of 400 rpm.
        _torqueRpm[i] = _lowRpm + (_topRpm - _lowRpm) * float(i) / float(kTorquePoints - 1);
        _torqueFull[i] = engineTorque(*engine, _torqueRpm[i], 1.0f);
    }
    _rpmRiseRate = kRiseRate;
    _rpmFallRate = kFallRate;
    // Drive line.
    _tireRadius = differential->getMeanTireRadius();
    _finalDrive = differential->getRatio();
    // Index 0 is reverse and index 1 lets the engine rev freely in _calculateDriveTorque, so
    // driving forward starts at 2.
    _gear = 2;
    _minGear = transmission->_gearIndexMin;
    _maxGear = transmission->_gearIndexMax;
    // The gear tables hold indices 0 to 8, and the model divides by these.
    if (_minGear < 0 || _maxGear >= kGearSlots || _minGear > _maxGear)
        throw VykError::Error("gear index outside 0 to 8", kSimpleForcesClass, "initializePerformanceData");
    // The negated comparisons refuse NaN too, which a test for <= 0 would let through. Equal low
    // and top speeds would make the table intervals zero and the interpolation divide by them.
    if (!(_tireRadius > 0.0f) || !(*_massPtr > 0.0f) || !(_lateralG > 0.0f) || !(_topRpm > _lowRpm))
        throw VykError::Error("tire radius, mass, lateral capacity and engine speed range must be positive",
                              kSimpleForcesClass, "initializePerformanceData");
    const VehicleSubSystems::Wheel* left = differential->getLeftWheel();
    const VehicleSubSystems::Wheel* right = differential->getRightWheel();
    for (int i = _minGear; i <= _maxGear; ++i) {
        _gearRatio[i] = transmission->getOverallRatio(i);
        // Inertia on the engine side counts at the wheels with the square of the overall ratio:
        // 0.1 slug·ft² at a ratio of 10 acts like 10 slug·ft².
        _gearInertia[i] = _gearRatio[i] * _gearRatio[i] *
                              (engine->rotaryInertia + transmission->getProp(VehicleSubSystems::Transmission::ROTARY_INERTIA)) +
                          differential->_rotaryInertia * _finalDrive + left->_spinInertia + right->_spinInertia;
    }
    // Air, the car's values, the wheels' steering factors.
    _dragArea = _car->getDragArea();
    _addDownforce = config.getAddDownforce();
    _wheelbase = _car->getWheelbase();
    if (BaseCarInterface* game = _car->getCarInterface())
        _carValue = game->getAdvisedValue();
    for (int j = 0; j < _car->getWheelCount() && j < int(_wheelStates.size()); ++j)
        _wheelStates[std::size_t(j)]->steeringFactor = _car->getWheelSteeringFactor(j);
}

// Besides the accelerations, a call on the ground advances the lateral filter and, through
// _calculateDriveTorque, the engine speed by _stepSize; a second call in the same step would run
// both ahead.
void SimpleGVMotion::_computeSimpleAccelerations() {
    const float m = *_massPtr;
    const float* w = _worldVelocityPtr;
    if (!(_followGroundEnabled && _onGround)) {
        // In the air: free fall; the yaw acceleration keeps its last value.
        const float fall[3] = {0.0f, 0.0f, -kGravity};
        BodyMath::copy3(_worldAccelerationPtr, fall);
        BodyMath::rowTimes(fall, *_worldToBodyPtr, _bodyAccelerationPtr);
        return;
    }
    // The direction of travel.
    const float q[3] = {w[0], w[1], 0.0f};
    const float* forward = _posePtr->row(1);
    const float h[3] = {forward[0], forward[1], 0.0f};
    float l[3] = {q[0], q[1], 0.0f};
    float dir = 1.0f;
    const float qLength = BodyMath::length3(q);
    const float lengths = qLength * BodyMath::length3(h);
    // Keeps l in the front half of the car: rolling backwards, l is the reversed velocity and dir
    // is -1, so a resistance multiplied by dir still opposes the motion. The epsilon avoids a
    // division by zero at standstill.
    if (lengths > kDirectionEpsilon && BodyMath::dot3(q, h) / lengths < 0.0f) {
        l[0] = -q[0];
        l[1] = -q[1];
        dir = -1.0f;
    }
    if (qLength < kDirectionSpeed) {
        l[0] = h[0];
        l[1] = h[1];
    }
    // Speeds.
    _speed = BodyMath::length3(w);
    _forwardSpeed = _bodyVelocityPtr[1];
    const float mph = kMphPerFeetPerSecond * _forwardSpeed;
    // Drive force.
    float drive = _calculateDriveTorque() / _tireRadius;
    if (drive > 1.0f) {
        // Part of the drive force spins up the drive line, a · I / r². The acceleration is that of
        // the previous evaluation, since the new one depends on this force. The lower clamp keeps
        // the correction from turning drive into braking.
        const float a = clampf(_longAccel, 0.0f, kMaxAcceleration);
        drive -= a * _gearInertia[_gear] / (_tireRadius * _tireRadius);
        drive = clampf(drive, 0.0f, kMaxDriveForce);
    }
    // Lateral acceleration.
    const float d = std::exp(-kTwoPi * _latFilterRate * _stepSize);
    const float y = kGravity * _lateralTable.lookUp(_controls.steering, mph);
    const float beta = clampf(y / (_lateralG * kGravity), -1.0f, 1.0f) * _lateralTable.maxSlipAngle;
    const float y1 = y * (1.0f - d) + d * _filteredLatAccel;
    // The ramp scales the stored value itself, so at 5 ft/s and below the filter empties and a
    // stopped car has no lateral acceleration.
    _filteredLatAccel = y1 * clampf((std::fabs(_forwardSpeed) - kLateralRampStart) / kLateralRampLength, 0.0f, 1.0f);
    _latAccel = _filteredLatAccel;
    // Resistance and braking.
    const float r = (0.5f * _airDensity * _forwardSpeed * _forwardSpeed * _dragArea +
                     kRollingResistance * (_addDownforce + m * kGravity)) / m;
    const float b = _brakingG * kGravity * _controls.brake;
    // Longitudinal acceleration.
    if (_limiterFlag || _idleFlag || b + r > std::fabs(drive / m)) {
        if (std::fabs(_forwardSpeed) >= kLowSpeed) {
            _longAccel = drive / m - (r + b) * dir;
        } else {
            // Near standstill a deceleration that fades with the square of the speed replaces
            // drive and brake: a quarter of _brakingG at 5 ft/s. A constant one could carry the
            // car through zero and flip dir from step to step.
            const float x = std::fabs(_forwardSpeed) / kLowSpeed;
            _longAccel = -dir * _brakingG * kGravity * x * x;
        }
    } else {
        _longAccel = drive / m - (r + b) * dir;
        if (_forwardSpeed > kCorneringSpeed)
            _longAccel -= std::fabs(std::sin(beta) * _corneringDrag * _latAccel);
    }
    // World acceleration along the travel direction.
    const float psi = std::atan2(l[0], l[1]);
    const float sp = std::sin(psi), cp = std::cos(psi);
    _worldAccelerationPtr[0] = sp * _longAccel + cp * _latAccel;
    _worldAccelerationPtr[1] = cp * _longAccel - sp * _latAccel;
    // Yaw towards the path with the slip of the lateral capacity.
    float ax = 0.0f, ay = 0.0f, c = 0.0f;
    _posePtr->getEulerAngles(ax, ay, c);
    // Euler yaw runs counter-clockwise and psi clockwise, hence -c. The target turns the nose 10°
    // into the bend when the lateral acceleration equals _lateralG. Wrapping takes the short way
    // round: 179° against a target of -179° is 2° off, not 358°.
    const float error =
        VykMath::wrapAngle(-c - (psi + kSlipAtCapacity * _latAccel * dir / (_lateralG * kGravity)));
    _angularAccelerationPtr[2] = kYawStiffness * error - kYawDamping * _angularVelocityPtr[2];
    // Static loads.
    for (WheelState* state : _wheelStates)
        state->staticLoad = m * kGravity / 4.0f;
}

// Moves _engineRpm on by one lag step and sets the idle and limiter flags that
// _computeSimpleAccelerations tests afterwards. Throttle and clutch blend between engine braking
// and full torque: -200 and 2000 lb·ft at half throttle with the clutch closed give 900.
float SimpleGVMotion::_calculateDriveTorque() {
    const float ratio = _gearRatio[_gear];
    const float throttle = _controls.throttle;
    // The engine speed the wheels or the free-revving throttle ask for.
    float n = std::fabs(_forwardSpeed / _tireRadius) * ratio * kRpmPerRadPerSecond;
    bool atFloor = false;
    if (n < _lowRpm) {
        n = _lowRpm;
        atFloor = true;
    }
    _idleFlag = atFloor;
    // The throttle alone sets the target here, and a third of its travel already asks for _topRpm.
    if (_controls.clutchEngagement < kClutchSlipping || _gear == 1)
        n = _idleRpm + (_topRpm - _idleRpm) * clampf(kFreeRevThrottleGain * throttle, 0.0f, 1.0f);
    // First-order lag.
    const float f = n > _engineRpm ? _rpmRiseRate : _rpmFallRate;
    const float e = std::exp(-kTwoPi * f * _stepSize);
    _engineRpm = (1.0f - e) * n + e * _engineRpm;
    // Idle floor and limiter.
    bool atIdle = false;
    if (_engineRpm < _idleRpm) {
        _engineRpm = _idleRpm;
        atIdle = true;
    }
    // A throttle of 0.1 or more ends idling even at the speed floor; otherwise a standing car
    // would get engine braking instead of drive and could not pull away.
    _idleFlag = (atFloor || atIdle) && throttle < kIdleThrottle;
    _limiterFlag = _engineRpm > _topRpm;
    if (_limiterFlag) {
        _engineRpm = _topRpm;
        return -_engineBrakeTorque * ratio;
    }
    if (_idleFlag)
        return -_engineBrakeTorque * ratio;
    // Full-throttle torque from the table.
    float full;
    if (_engineRpm <= _torqueRpm[0]) {
        full = _torqueFull[0];
    } else if (_engineRpm >= _torqueRpm[kTorquePoints - 1]) {
        full = _torqueFull[kTorquePoints - 1];
    } else {
        int i = 0;
        // Ends inside the table because the branches above have taken both ends.
        while (_engineRpm > _torqueRpm[i + 1])
            ++i;
        const float t = (_engineRpm - _torqueRpm[i]) / (_torqueRpm[i + 1] - _torqueRpm[i]);
        full = _torqueFull[i] + (_torqueFull[i + 1] - _torqueFull[i]) * t;
    }
    full *= ratio;
    // Engine braking.
    float brake = -_engineBrakeTorque * (_engineRpm - _idleRpm) / (_engineBrakeFadeRpm - _idleRpm);
    brake = std::max(brake, -_engineBrakeTorque) * ratio;
    // Drive-line loss.
    VehicleSubSystems::Chassis* chassis = _car->getChassis();
    if (chassis == nullptr || chassis->getDifferential() == nullptr)
        throw VykError::Error(kNoChassis, kSimpleForcesClass, "_calculateDriveTorque");
    // The overall ratio contains the final drive, so q is the gearbox ratio alone. Ratios of zero
    // or below skip the loss, which also avoids dividing by zero.
    const float q = ratio / _finalDrive;
    if (q > 0.0f) {
        const float u = -chassis->getDifferential()->lossTorque(_engineRpm / q) * sign(full) * _finalDrive;
        // A loss larger than the engine torque may only cancel the drive; without this test it
        // would push the car the other way.
        if (sign(full + u) * sign(full) < 0.0f) {
            full = 0.0f;
            brake = 0.0f;
        } else {
            full += u;
            brake += u;
        }
    }
    // Near standstill engine braking would pull the car backwards.
    if (_forwardSpeed < 1.0f && brake < 0.0f)
        brake = 0.0f;
    // 11.
    return brake + (full - brake) * throttle * _controls.clutchEngagement;
}

} // namespace VykDynamics::MotionModels
