#include "dynamics/vehicle/thermal_node.h"

#include <cmath>

namespace VykDynamics::VehicleSubSystems {

void ThermalNode::init(const std::string& name, float specificHeat, float mass, float convectionCoefficient,
                       float convectionArea, float ambient, float temperature) {
    _name = name;
    _specificHeat = specificHeat;
    _mass = mass;
    _convectionCoefficient = convectionCoefficient;
    _convectionArea = convectionArea;
    _ambient = ambient;
    _temperature = temperature;
    _heat = 0.0f;
    deriveConductance();
    deriveTimeConstant();
}

void ThermalNode::deriveConductance() {
    _inverseConductance = 1.0f / (_convectionCoefficient * _convectionArea);
}

void ThermalNode::deriveTimeConstant() {
    _timeConstant = _mass * _specificHeat / (_convectionCoefficient * _convectionArea);
}

void ThermalNode::update(float q, float dt) {
    _heat = q;
    // A node without convection (a zero coefficient or area, as a tire file that gives the gas
    // only its mass and specific heat) exchanges no heat with its ambient: it only stores its
    // input. The relaxation form would multiply an infinite conductance by zero and make the
    // temperature, and every value drawn from it, NaN.
    if (!(_convectionCoefficient * _convectionArea > 0.0f)) {
        const float capacity = _mass * _specificHeat;
        if (capacity > 0.0f)
            _temperature += q * dt / capacity;
        return;
    }
    const float equilibrium = q * _inverseConductance + _ambient;
    _temperature = equilibrium + (_temperature - equilibrium) * std::exp(-dt / _timeConstant);
}

void ThermalNode::setProp(int kind, float value) {
    switch (kind) {
    case 0: _mass = value; deriveTimeConstant(); break;
    case 1: _temperature = value; break;
    case 2: _convectionCoefficient = value; deriveConductance(); deriveTimeConstant(); break;
    case 3: _ambient = value; break;
    case 4: _specificHeat = value; deriveTimeConstant(); break;
    case 5: _convectionArea = value; deriveConductance(); deriveTimeConstant(); break;
    case 6: _inverseConductance = value; break;
    case 7: _timeConstant = value; break;
    default: break;
    }
}

} // namespace VykDynamics::VehicleSubSystems
