#pragma once
// The engine's individual cylinders in two banks of at most four: which still fire (the engine
// scales its torque by the firing share), the exhaust-header thrust of the firing cylinders as a
// force and moment on the chassis, a temperature per cylinder, and an optional detonation model
// that kills cylinders one by one, damages the blower or kills the whole engine.
//
// Temperatures deg F, pressures lb/ft² (manifold pressure psi gauge), speeds ft/s, engine speed
// rpm, forces lb, moments lb·ft in the chassis frame. Cylinder numbers of the engine: 0..3 bank
// 1 (left), 4..7 bank 2 (right). The random draws use the shared generators, in the order the
// set-up and the failures state.

#include <string>

namespace VykDynamics::VehicleSubSystems {

class EngineCylinderModel {
public:
    static constexpr int kBankSize = 4;

    struct Bank {
        std::string id;            // "cylID"
        int count = 0;             // cylinders, clamped to 0..4
        float position[3] = {};    // ft, exhaust outlet
        float direction[3] = {};   // thrust direction
        int firing = 0;
        bool flags[kBankSize] = {true, true, true, true};
        float temperatures[kBankSize] = {};  // deg F
    };

    struct Detonation {
        bool enabled = false;
        float compressionRatio = 6.5f;
        float blowerRatio = 1.0f;
        float unitRatio = 1.0f;
        float rpmBasis = 0.0f;         // rpm
        float tempPerRPM = 0.0f;       // deg F per rpm
        float latentHeatFactor = 1.0f;
        float timingAdvance = 0.0f;    // deg
        float timingCoefficient = 0.0f;
        float timingCoefficient2 = 0.0f;
        float tempCriteriaFirst = 0.0f;
        float tempCriteria4 = 0.0f;
        float tempCriteria2 = 0.0f;
        float blowerDamageRpm = 99999.0f;  // rpm
        float tempCriteria3 = 0.0f;
        float lateralEffect = 1.0f;
    };

    // A count above four a bank is clamped to four: the model has four cylinders a bank, so a
    // larger count would read and write past the bank's flags.
    EngineCylinderModel(bool enabled, bool damageEnabled, const std::string& bank1Id, int bank1Count,
                        const float* bank1Position, const float* bank1Direction, const std::string& bank2Id,
                        int bank2Count, const float* bank2Position, const float* bank2Direction,
                        float thrustPerCylinder, float referenceTorque);
    virtual ~EngineCylinderModel() = default;
    EngineCylinderModel(const EngineCylinderModel&) = delete;
    EngineCylinderModel& operator=(const EngineCylinderModel&) = delete;

    // Reads the air of the race weather (VykTrack::EnvironmentalConditions).
    void setupDetonation(const Detonation& settings);
    // Throttle 0..1, the torque model's maximum torque (lb·ft), dt s.
    void update(float throttle, float maximumTorque, float dt, bool firing);
    // Effective throttle, speed ft/s, engine speed rpm.
    void updateDetonation(float throttle, float speed, float engineSpeed, bool blowerFailed);
    // bank1 true: bank 1. Only with damage enabled and an index inside the bank.
    void setCylinderFlag(bool bank1, int index, bool value);

    const Bank& getBank(int bank) const { return bank == 0 ? _bank1 : _bank2; }
    int getFiringCount() const { return _bank1.firing + _bank2.firing; }
    const float* getExhaustForce() const { return _exhaustForce; }
    const float* getExhaustMoment() const { return _exhaustMoment; }
    float getDetonationTemperature() const { return _detonationTemperature; }
    float getManifoldPressure() const { return _manifoldPressure; }
    float getCompressionTemperature() const { return _compressionTemperature; }
    float getRamTemperature() const { return _ramTemperature; }
    bool isBlowerDamaged() const { return _blowerDamaged; }
    bool isDetonationEnabled() const { return _detonation.enabled; }
    bool isDamageEnabled() const { return _damageEnabled; }
    float getThresholdStep() const { return _thresholdStep; }
    float getBlowerDamageThreshold() const { return _blowerDamageThreshold; }
    const float* getCylinderOffsets() const { return _offsets; }

private:
    float detonationTemperature(float throttle, float speed, float engineSpeed, bool blowerFailed);
    void killRandomCylinder();
    void addBankThrust(const Bank& bank, float e);

    bool _enabled;
    bool _damageEnabled;
    Bank _bank1;
    Bank _bank2;
    float _thrustPerCylinder;  // lb
    float _referenceTorque;    // lb·ft
    float _exhaustForce[3] = {};
    float _exhaustMoment[3] = {};
    Detonation _detonation;
    float _offsets[2 * kBankSize] = {};
    float _airTemperature = 0.0f;  // deg F
    float _airPressure = 0.0f;     // lb/ft²
    float _airDensity = 0.0f;      // slug/ft³
    float _ramTemperature = 0.0f;
    float _boostedTemperatureRatio = 0.0f;
    float _unboostedTemperatureRatio = 0.0f;
    float _boostedPressureRatio = 0.0f;
    float _unboostedPressureRatio = 0.0f;
    float _timingTemperature = 0.0f;
    float _compressionTemperature = 0.0f;
    float _gamma = 1.4f;
    float _specificHeat = 6000.0f;  // ft·lbf/(slug R)
    float _detonationTemperature = 0.0f;
    float _thresholdStep = 10.0f;
    float _blowerDamageThreshold = 0.0f;
    bool _blowerDamaged = false;
    float _manifoldPressure = 0.0f;  // psi gauge
};

} // namespace VykDynamics::VehicleSubSystems
