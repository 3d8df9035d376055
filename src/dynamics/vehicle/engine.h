#pragma once
// The car's engine as a simulated part. Each torque step turns the throttle command, the
// ignition, the fuel supply, the weather and the engine's condition into the crankshaft torque
// it hands to the clutch, and keeps the running state (off, cranking, running, stalling), the
// fuel burned, the oil and coolant temperatures and the oil pressure. The engine speed is a
// state of the drive train, which integrates it; the engine reads and clamps it.
//
// Units: engine speed rpm, torque lb·ft, power hp (rpm x lb·ft x 0.00019040366), fuel slug,
// time s, speeds ft/s, thermal model Rankine. Owns its torque model, traction control, thermal
// nodes, the optional fuel-pump schedule and cylinder model; refers to the chassis, clutch,
// ignition and fuel system, which the chassis wires. Faults throw VykError::Error.
//
// Running state, each torque step (fuel present: fuel factor > 0.01; good: > 0.3):
//   cranking  starter held: running at speed >= stall and fuel present
//             starter released: stalling below stall or without fuel, else running
//   running   ignition off: off; below stall or without fuel: stalling
//   stalling  starter, or ignition on and above stall with good fuel: cranking; else off
//   off       (not shut down) ignition on, above stall, good fuel: running; starter: cranking
//   stalling with the clutch's anti-stall helper on stays running.

#include "dynamics/vehicle/engine_torque_model.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/thermal_node.h"
#include "dynamics/vehicle/traction_control.h"

#include <memory>

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Clutch;
class EngineCylinderModel;
class Ignition;

// A tuning multiplier 1 + (value - basis) x ((value - basis) x quadratic + linear); the default
// factor when the value is not above 0; 1 while disabled.
class TuningDispersion {
public:
    virtual ~TuningDispersion() = default;
    void setup(bool enabled, float value, float basis, float linear, float quadratic, float defaultFactor);
    float read() const { return enabled ? factor : 1.0f; }

    bool enabled = false;
    float value = 1.0f;
    float basis = 1.0f;
    float defaultFactor = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    float factor = 1.0f;
};

class Engine : public FuelMassSource {
public:
    enum State { Off = 0, Cranking = 1, Running = 2, Stalling = 3 };
    static constexpr float kFuelPresent = 0.01f;  // fuel factor above which fuel reaches the engine

    struct Settings {
        float maximumTorque = 450.0f;       // lb·ft
        float maximumTorqueRPM = 7000.0f;   // rpm
        float idle = 1875.0f;               // rpm
        float deltaRPM10 = 1350.0f;         // rpm
        float zeroRPM = 250.0f;             // lb·ft, friction at zero speed
        float motoring = 50.0f;             // lb·ft
        float specificFuelConsumption = 0.000133333f;  // lb per hp per s
        float tankVolume = 32.0f;           // gal
        float startVolume = 32.0f;          // gal
        float fuelDensity = 6.26f;          // lb/gal
        float revLimiter = 8200.0f;         // rpm
        float secondaryRevLimiter = 8200.0f;
        float shiftLight = 8000.0f;         // rpm
        float stall = 1000.0f;              // rpm
        float rotaryInertia = 0.8f;         // slug·ft² x 12, as the car data gives it
        bool fuelBurnEna = true;
        bool thermalModelEna = true;
    };

    Engine();
    ~Engine() override;
    // Throw "Unexpected use of copy constructor" / "Unexpected use of operator=".
    Engine(const Engine& other);
    Engine& operator=(const Engine& other);

    void setup(const Settings& settings);

    // Wiring (the chassis): the owner, then the clutch and ignition it holds.
    void attach(Chassis* chassis, Clutch* clutch, Ignition* ignition);
    Chassis* getChassis() const { return _chassis; }

    void setThrottleCommand(float command) { throttleCommand = command; }  // 0..1
    void startRunning();
    void restart();
    // Keeps the speed within 0 and the selected rev limiter + 5000 rpm.
    void clampSpeed();
    void _updateForces();
    void postStep();

    void setShutDown(bool flag);
    void setBlowerFailed(bool flag);
    void disableCylinder(int n);
    bool isCylinderFiring(int n) const;
    void setCylinderModel(EngineCylinderModel* model);  // takes ownership
    EngineCylinderModel* getCylinderModel() const { return _cylinders.get(); }
    void setFuelPumpSchedule(EngineTorqueFactor* schedule);  // takes ownership
    int getCylindersFiring() const;
    float getDetonationTemperature() const;
    float getManifoldPressure() const;
    const float* getExhaustForce() const;
    const float* getExhaustMoment() const;
    float testTorque(float rpm) const { return _torqueModel.testTorque(rpm); }
    // Oil-model constants by number (0..6, 8, 9); others throw.
    float getProp(int type) const;
    float getFuelMass() const override { return fuelMass; }
    float selectedRevLimiter() const { return primeRevLimiterEngaged ? revLimiter : secondaryRevLimiter; }
    // Enough fuel reaches the cylinders to keep combustion going (more than 1 % of full flow).
    bool isFuelPresent() const { return fuelFactor > kFuelPresent; }
    EngineTorqueModel& getTorqueModel() { return _torqueModel; }
    const EngineTorqueModel& getTorqueModel() const { return _torqueModel; }
    TractionControl& getTractionControl() { return _tractionControl; }
    const ThermalNode& getOilNode() const { return _oil; }
    const ThermalNode& getBlockNode() const { return _block; }
    void setFuelSystem(FuelSystem* fuelSystem) { _fuelSystem = fuelSystem; }
    FuelSystem* getFuelSystem() const { return _fuelSystem; }

    // Plain state the car, the drive train, the clutches and the gauges read and write.
    float outputTorque = 0.0f;          // lb·ft
    float damageFactor = 1.0f;          // 0..1
    float outputPower = 0.0f;           // hp
    int state = Off;
    float throttleCommand = 0.0f;
    float throttle = 0.0f;
    bool throttleStopEngaged = false;
    float throttleStop = 1.0f;
    float throttleRateLimitDown = -99999.0f;  // per s
    float throttleRateLimitUp = 99999.0f;     // per s
    float lastTime = 1e11f;             // s, of the previous torque step
    float controlTime = 1e11f;          // s, of the last throttle and fuel pick-up update
    float rateLimitedThrottle = 0.0f;
    float fuelValve = 0.5f;
    bool fuelValveEnabled = false;
    float fuelFactor = 1.0f;
    float engineSpeed = 0.0f;           // rpm
    float engineSpeedRate = 0.0f;       // rpm/s
    float fuelMass = 0.0f;              // slug
    float fullFuelMass = 0.0f;          // slug
    float fuelBurnRate = 0.0f;          // slug/s
    float fuelFraction = 1.0f;
    bool fuelBurnEnabled = true;
    float specificFuelConsumption = 0.000133333f;
    float fuelDensity = 0.19459f;       // slug/gal
    float revLimiter = 8200.0f;         // rpm
    bool primeRevLimiterEngaged = true;
    float secondaryRevLimiter = 8200.0f;
    float shiftLight = 8000.0f;
    float stallSpeed = 1000.0f;
    float idleSpeed = 0.0f;
    float rotaryInertia = 0.0666667f;   // slug·ft²
    float tankVolume = 32.0f;           // gal
    bool revLimiterActive = false;
    bool _revLimiterClears = false;     // the latch clears at the start of the next step
    float launchTime = -1.0f;           // s
    // The two launch flags and the traction factor that the car clears and sets to 1 when the
    // full motion takes the car back from a reduced one.
    bool launchFlags[2] = {false, false};
    float tractionFactor = 1.0f;
    float inletPressureRecovery = 0.0f;
    bool tractionControlIntervened = false;
    float powerCorrection = 1.0f;
    float powerCorrectionRam = 1.0f;
    bool thermalModelEnabled = true;
    TuningDispersion blowerFactor;
    TuningDispersion timingFactor;
    TuningDispersion compressionFactor;
    bool blowerFailed = false;
    bool shutDown = false;
    // Set by the car to hand no torque on; the clutches drop their drag torque while it is set.
    bool zeroTorque = false;
    float oilPressure = 0.0f;           // psi
    float boiledOffCoolant = 0.0f;
    float referenceTemperature = 0.0f;  // R

private:
    void readWeather();
    void initialiseThermal();
    void updateRunningState(float speed);
    // The stages of _updateForces (engine.cpp).
    float advanceClocks(float now, float& controlDt);
    void updateThrottle(float controlDt);
    void updateFuelFactor(float controlDt);
    bool updateRevLimiter(float speed);
    float fuelPumpClock(float now);
    float updateCombustionTorque(bool combustion, bool ignitionOn, float speed, float c, float pumpTime, float dt);
    void dragBelowIdle(float motoring);
    void updateFuelBurn(bool combustion, float motoring);
    void applyTractionControl(float now);
    void handTorqueOn(float motoring);
    void updateThermal();
    float currentSpeed() const;

    Chassis* _chassis = nullptr;
    Clutch* _clutchPtr = nullptr;
    Ignition* _ignitionPtr = nullptr;
    FuelSystem* _fuelSystem = nullptr;
    EngineTorqueModel _torqueModel;
    std::unique_ptr<EngineTorqueFactor> _pumpSchedule;
    TractionControl _tractionControl{nullptr, 0.8f};
    ThermalNode _oil;
    ThermalNode _block;
    std::unique_ptr<EngineCylinderModel> _cylinders;
};

} // namespace VykDynamics::VehicleSubSystems
