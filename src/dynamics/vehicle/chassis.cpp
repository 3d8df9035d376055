#include "dynamics/vehicle/chassis.h"

#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <cmath>

namespace VykDynamics::VehicleSubSystems {

float Chassis::getSpeed() const {
    if (_motion == nullptr)
        return 0.0f;
    const float* v = _motion->linearVelocity;
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

const float* Chassis::getAcceleration() const {
    static constexpr float kZero[3] = {};
    return _motion != nullptr ? _motion->linearAcceleration : kZero;
}

void Chassis::setWheel(WheelIndex index, Wheel* wheel) {
    _wheels[toInt(index)] = wheel;
    if (wheel != nullptr)
        wheel->_componentsPtr = this;
}

void Chassis::attachEngine(Engine* engine) {
    _engine = engine;
    if (engine != nullptr)
        engine->attach(this, _clutch, _ignition);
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
    if (_clutch != nullptr)
        _clutch->attach(this, transmission);
}

void Chassis::attachDifferential(Differential* differential) {
    _differential = differential;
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
    if (driveTrain != nullptr)
        driveTrain->attach(this, _motion, _dynamicsModel);
}

} // namespace VykDynamics::VehicleSubSystems
