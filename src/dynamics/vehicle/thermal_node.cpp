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
