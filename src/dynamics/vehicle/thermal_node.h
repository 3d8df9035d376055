#pragma once
// A lumped thermal mass: one temperature relaxing towards ambient plus heat input times the
// inverse conductance, with the time constant m·c/(h·A). The tire's tread and gas and the
// engine's oil and block each use one.
//
// Temperatures in Rankine, mass lb, heat input BTU/s, time s.

#include <string>

namespace VykDynamics::VehicleSubSystems {

class ThermalNode {
public:
    ThermalNode() = default;

    void init(const std::string& name, float specificHeat, float mass, float convectionCoefficient,
              float convectionArea, float ambient, float temperature);
    // Advances the temperature by dt (s) with the heat input q.
    void update(float q, float dt);
    // 0 mass, 1 temperature, 2 convection coefficient, 3 ambient, 4 specific heat, 5 convection
    // area, 6 inverse conductance, 7 time constant; other kinds are ignored.
    void setProp(int kind, float value);

    const std::string& getName() const { return _name; }
    float getTemperature() const { return _temperature; }
    float getMass() const { return _mass; }
    float getConvectionCoefficient() const { return _convectionCoefficient; }
    float getConvectionArea() const { return _convectionArea; }
    float getInverseConductance() const { return _inverseConductance; }
    float getTimeConstant() const { return _timeConstant; }
    float getSpecificHeat() const { return _specificHeat; }
    float getAmbient() const { return _ambient; }
    float getHeatInput() const { return _heat; }

private:
    void deriveConductance();
    void deriveTimeConstant();

    std::string _name;
    float _specificHeat = 0.0f;
    float _mass = 0.0f;                   // lb
    float _convectionCoefficient = 0.0f;
    float _convectionArea = 0.0f;
    float _ambient = 0.0f;                // R
    float _inverseConductance = 0.0f;     // 1/(h·A)
    float _timeConstant = 0.0f;           // s, m·c/(h·A)
    float _temperature = 0.0f;            // R
    float _heat = 0.0f;                   // last heat input
};

} // namespace VykDynamics::VehicleSubSystems
