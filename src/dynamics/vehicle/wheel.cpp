#include "dynamics/vehicle/wheel.h"

#include "core/error.h"
#include "core/math/integrator.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/drive_train.h"

#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kLockMargin = 2.0f;  // lb·ft the resisting torques must exceed to keep a lock

DriveTrain* driveTrainOf(const Chassis* chassis) {
    return chassis != nullptr ? chassis->getDriveTrain() : nullptr;
}

VykMath::Integrator* ownIntegrator(const Chassis* chassis) {
    const DriveTrain* driveTrain = driveTrainOf(chassis);
    return driveTrain != nullptr ? driveTrain->getIntegrator() : nullptr;
}

} // namespace

Wheel::Wheel() {
    _tire.setWheel(this);
}

bool Wheel::_addRotationConstraint() {
    if (!_selfIntegratedSpin)
        return false;
    if (_rotConstraint == 0) {
        if (_previousSpinRate * _spinRate < 0.0f) {
            _rotConstraint = 1;
            return true;
        }
        return false;
    }
    if (_rotConstraint == 1)
        return false;
    throw VykError::Error("Unknown value of _rotConstraint", "Wheel", "_addRotationConstraint");
}

bool Wheel::_removeRotationConstraint() {
    if (!_selfIntegratedSpin || _rotConstraint == 0)
        return false;
    if (_rotConstraint != 1)
        throw VykError::Error("Unknown value of _rotConstraint", "Wheel", "_removeRotationConstraint");
    if (std::fabs(_rollingTorque + _brakeTorque - kLockMargin) >= std::fabs(_driveTorque - _tireTorque))
        return false;
    _rotConstraint = 0;
    return true;
}

bool Wheel::evaluateTireAndSpin() {
    const float lateral = _lateralForce;
    const float longitudinal = _longitudinalForce;
    if (_inContact) {
        _tire._updateForces();
        if (_latConstraint != 0)
            _lateralForce = lateral;
        if (_lonConstraint != 0)
            _longitudinalForce = longitudinal;
    } else {
        _lateralForce = _longitudinalForce = _normalForce = 0.0f;
    }
    _tireTorque = _tire.getRollingRadius() * _longitudinalForce;
    const float s = _spinRate >= 0.0f ? 1.0f : -1.0f;
    _netTorque = _driveTorque - s * (_brakeTorque + _rollingTorque);
    if (_selfIntegratedSpin) {
        if (_rotConstraint != 0) {
            _spinRate = 0.0f;
            _spinAccn = 0.0f;
        } else if (!_tire.spinFlag) {
            _spinAccn = (_netTorque - _tireTorque) / _spinInertia;
        }
    }
    return _selfIntegratedSpin;
}

void Wheel::updateTireKinematics() {
    if (_inContact)
        _tire._updateSlip();
}

void Wheel::saveSpinState() {
    _previousSlipRatio = _tire.sigma;
    _previousSpinRate = _spinRate;
}

float Wheel::stepSize() const {
    if (ownIntegrator(_componentsPtr) != nullptr)
        return driveTrainOf(_componentsPtr)->getSubStep();
    return _componentsPtr != nullptr ? _componentsPtr->getSubStep() : 0.0f;
}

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
        integrator->setDerivativeAddress(_spinAngleIndex, &_spinRate);
    }
}

} // namespace VykDynamics::VehicleSubSystems
