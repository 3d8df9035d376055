#pragma once
// The road wheel as the drive line sees it: the spin state the drive train integrates, the
// torques the engine, brakes, tire and differential exchange at the hub, the contact
// kinematics the tire reads, the steer angles the steering writes, and the embedded tire. The
// operations here are the wheel's drive-line passes (rotation lock and release, tire-and-spin
// evaluation, spin-state registration); its geometry, ground contact and constraint rows belong
// to the car's suspension passes.
//
// Units: ft, s, lb, lb·ft, slug·ft², rad, rad/s. Members keep the names the components use.

#include "dynamics/vehicle/tire.h"

#include <cstdint>

namespace VykMath {
class Integrator;
}

namespace VykDynamics::VehicleSubSystems {

class Chassis;

class Wheel {
public:
    Wheel();
    virtual ~Wheel() = default;
    Wheel(const Wheel&) = delete;
    Wheel& operator=(const Wheel&) = delete;

    // Sets the 1 spin lock (the differential's hold).
    void lockRotation() { _rotConstraint = 1; }
    float getMuScale() const { return _muScale; }
    float getNormalForce() const { return _normalForce; }  // lb

    // The spin lock of a self-integrated spin: set when the spin passes through zero, kept while
    // the resisting torques can hold the drive and tire torques.
    bool _addRotationConstraint();
    bool _removeRotationConstraint();
    // The tire's force step with the constrained forces kept, then the spin's torques and
    // acceleration; answers _selfIntegratedSpin.
    bool evaluateTireAndSpin();
    // In contact, the tire's slip step.
    void updateTireKinematics();
    void saveSpinState();
    // (net torque - x) / inertia.
    float spinAccnWithTireTorque(float x) const { return (_netTorque - x) / _spinInertia; }
    // s: the drive train's own integrator step when it has one, else the motion's sub-step.
    float stepSize() const;

    // Spin-state registration with the drive train's integrator when it has one, else the
    // motion's.
    void allocateSpinRateState();
    void allocateSpinAngleState();
    void registerSpinStates();

    Chassis* _componentsPtr = nullptr;
    Tire _tire;

    // Spin.
    float _spinInertia = 0.6125f;  // slug·ft²
    float _spinRate = 0.0f;        // rad/s
    float _spinAccn = 0.0f;        // rad/s²
    float _spinAngle = 0.0f;       // rad
    bool _selfIntegratedSpin = true;
    float _driveTorque = 0.0f;     // lb·ft
    float _brakeTorque = 0.0f;
    float _rollingTorque = 0.0f;
    float _netTorque = 0.0f;
    float _tireTorque = 0.0f;      // ground reaction
    float _previousSpinRate = 0.0f;
    float _previousSlipRatio = 0.0f;
    std::int32_t _spinRateIndex = -1;
    std::int32_t _spinAngleIndex = -1;
    float _muScale = 1.0f;

    // Constraint kinds: 0 free, 1 constrained, 3 held by the car-level stick.
    std::int32_t _rotConstraint = 0;
    std::int32_t _lonConstraint = 0;
    std::int32_t _latConstraint = 0;
    bool _inContact = true;
    bool _wasInContact = true;

    // Loads (lb): the wheel's force vector.
    float _longitudinalForce = 0.0f;
    float _lateralForce = 0.0f;
    float _normalForce = 0.0f;

    // Contact kinematics.
    float _lateralSlipVelocity = 0.0f;       // ft/s
    float _longitudinalSlipVelocity = 0.0f;  // ft/s
    float _normalVelocity = 0.0f;            // ft/s
    float _longitudinalAccn = 0.0f;          // ft/s²
    float _inclinationSin = 0.0f;
    float _inclinationCos = 1.0f;
    float _contactPointWorld[3] = {};        // ft

    // Tire vertical rate: 0 in use, 1 base (lb/ft).
    float _tireRate = 0.0f;
    float _tireRateCopy = 0.0f;
    bool _rigidMode = false;

    // Steering.
    float _steer = 0.0f;            // rad
    float _steeringAngle = 0.0f;    // rad, before toe
    float _toeOffset = 0.0f;        // rad
    float _staticToe = 0.0f;        // rad
    float _dispersionAngle = 0.0f;  // rad

    // Suspension geometry: the camber the wheel assembly writes from the travel and the steer.
    float _camber = 0.0f;                 // rad
    float _staticCamber = 0.0f;           // rad
    float _camberSlope = 0.0f;            // rad per ft of travel, for a left-hand wheel
    float _camberReferenceTravel = 0.0f;  // ft
    float _camberOffset = 0.0f;           // rad
    float _steerInclinationSlope = 0.0f;  // rad of camber per rad of steer
    float _lateralOffset = 0.0f;          // ft, + on the right
    void setLateralOffset(float offset) { _lateralOffset = offset; }
};

} // namespace VykDynamics::VehicleSubSystems
