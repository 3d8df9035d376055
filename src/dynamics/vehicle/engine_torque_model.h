#pragma once
// The engine's torque: the full-throttle combustion curve over engine speed, the closed-throttle
// friction line and the throttle blend between them, with the peak horsepower found
// analytically; and EngineTorqueFactor, the piecewise-linear fuel-pump schedule over time.
//
// Units: torque lb·ft, engine speed rpm, power hp (torque x rpm x 2 pi / 33000), time s.
// Embedded in the engine. Faults throw VykError::Error. With the developer switch of the
// dynamics configuration set, set-up writes the curves to gnuplot files in the logs folder.

#include <string>
#include <vector>

namespace VykDynamics::VehicleSubSystems {

class EngineTorqueModel {
public:
    struct Curve {
        float maximumTorque = 450.0f;       // lb·ft
        float maximumTorqueRPM = 7000.0f;   // rpm
        float deltaRPM10 = 1350.0f;         // rpm above the peak at which torque is down 10 %
        float torqueEngine0 = 250.0f;       // lb·ft, closed-throttle torque at zero speed
        float torqueMotoring = 50.0f;       // lb·ft, friction at high speed (positive, resisting)
        float idle = 1875.0f;               // rpm where the closed-throttle line crosses zero
    };

    // The engine's defaults; dumps off.
    EngineTorqueModel();
    // Checks, clears, reads the developer switch from the dynamics configuration, finds the peak
    // horsepower and writes the dumps when the switch is set.
    explicit EngineTorqueModel(const Curve& curve);
    virtual ~EngineTorqueModel() = default;
    EngineTorqueModel(const EngineTorqueModel&) = delete;
    // Throws "Unexpected use of operator=".
    EngineTorqueModel& operator=(const EngineTorqueModel& other);

    void setup(const Curve& curve);
    // Same, with the dumps switch given instead of read (tests, tools).
    void setup(const Curve& curve, bool dumpsEnabled);

    // Ignition, throttle 0..1, engine speed rpm, power correction (1 = standard air).
    void update(bool ignitionOn, float throttle, float speed, float powerCorrection);
    // Full-throttle torque at a speed without power correction (lb·ft).
    float testTorque(float speed) const;
    // Writes EngineTorqueModel_TopFuel.gnu (see the set-up of a top-fuel car); the engine's
    // torques under the power correction of its tuning factors.
    void writeTopFuelDump(float clutchBaseTorque, float clutchTorquePerRad2, float secondaryTorquePerRad2,
                          float secondaryOffset, float launchPowerFactor, float burnoutThrottleStop,
                          float powerCorrection = 1.0f);

    float getTorqueCombustion() const { return _torqueCombustion; }  // lb·ft
    float getThrottleShape() const { return _throttleShape; }
    float getPeakHorsepower() const { return _peakHorsepower; }       // hp
    float getPeakHorsepowerRPM() const { return _peakHorsepowerRPM; } // rpm
    float getMaximumTorque() const { return _curve.maximumTorque; }
    float getMaximumTorqueRPM() const { return _curve.maximumTorqueRPM; }  // rpm
    float getTorqueMotoring() const { return _curve.torqueMotoring; }
    float getMotoringSpeed() const { return _motoringSpeed; }         // rpm
    bool getDumpsEnabled() const { return _dumpsEnabled; }

private:
    void calculatePeakHorsepower();
    void writeDumps();

    Curve _curve;
    float _motoringSpeed = 2250.0f;  // rpm where the closed-throttle line reaches -torqueMotoring
    bool _ignitionOn = false;
    float _throttleShape = 0.0f;
    float _speed = 0.0f;             // rpm, absolute
    float _torqueCombustion = 0.0f;  // lb·ft
    bool _dumpsEnabled = false;
    float _peakHorsepower = 0.0f;
    float _peakHorsepowerRPM = 0.0f;
};

// A piecewise-linear factor over time; 0 without a table.
class EngineTorqueFactor {
public:
    EngineTorqueFactor() = default;
    virtual ~EngineTorqueFactor() = default;
    EngineTorqueFactor(const EngineTorqueFactor&) = delete;
    EngineTorqueFactor& operator=(const EngineTorqueFactor&) = delete;

    // n breakpoints (ascending, s) and values; replaces the previous table.
    void setTable(const float* x, const float* y, int n);
    float factor(float t);

    int getLastSegment() const { return _lastSegment; }
    float getLastFactor() const { return _lastFactor; }

private:
    std::vector<float> _x;
    std::vector<float> _y;
    int _lastSegment = 0;
    float _lastFactor = 0.0f;
};

} // namespace VykDynamics::VehicleSubSystems
