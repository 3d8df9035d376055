#include "dynamics/vehicle/engine.h"

#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/engine_cylinder_model.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/transmission.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kHorsepower = 0.00019040366f;   // hp per rpm·lb·ft
constexpr float kLbToSlug = 0.031080997f;
constexpr float kStandingDragSpeed = 50.0f;     // rpm: below it a resting engine's drag fades out
constexpr float kMph = 0.6818182f;              // mph per ft/s
constexpr float kFractionOf200Mph = 0.0034091298f;  // per ft/s
constexpr float kBtuPerHpSecond = 0.7066945f;

// Oil model.
constexpr float kMaxOilPressure = 70.0f;        // psi
constexpr float kMaxOilPressureSpeed = 1200.0f; // rpm
constexpr float kOilPressureTempCoefficient = 2.0f;
constexpr float kOilCoolingAtRest = 5.0f;       // per hour
constexpr float kOilCoolingAtReference = 120.0f;
constexpr float kReferenceSpeed = 150.0f;       // mph
constexpr float kSpeedExponent = 0.3f;
constexpr float kOilMass = 12.42f;
constexpr float kPowerIntoOil = 0.05f;
// Coolant model.
constexpr float kCoolantHeatCapacity = 250.0f * 0.25f;
constexpr float kThermostatOpen = 659.67f;      // R
constexpr float kHeatIntoCoolant = 2.5f;        // x power
constexpr float kRadiatorAtRest = 4.0f;         // per hour
constexpr float kRadiatorAtReference = 80.0f;
constexpr float kRadiatorArea = 10.0f;
constexpr float kCoolantSideMin = 5.0f;
constexpr float kCoolantSideMax = 108.0f;
constexpr float kCoolantSideFactor = 220.32f;
constexpr float kPumpSpeed = 30.0f;             // mph equivalent while powered
constexpr float kBoilingPoint = 671.67f;        // R
constexpr float kBoilOffPerDegree = 0.0010298662f;

float speedShare(float mph, float pump = 0.0f) {
    const float x = (pump + mph) / (pump + kReferenceSpeed);
    return x < 0.001f ? 0.0f : std::pow(x, kSpeedExponent);
}

} // namespace

void TuningDispersion::setup(bool enabled_, float value_, float basis_, float linear_, float quadratic_,
                             float defaultFactor_) {
    enabled = enabled_;
    value = value_;
    basis = basis_;
    linear = linear_;
    quadratic = quadratic_;
    defaultFactor = defaultFactor_;
    const float d = value - basis;
    factor = value > 0.0f ? 1.0f + d * (d * quadratic + linear) : defaultFactor;
}

Engine::Engine() {
    _tractionControl.enabled = DynamicsConfig::read().getTractionControlInitiallyOn();
    readWeather();
    initialiseThermal();
    fuelMass = fullFuelMass = tankVolume * fuelDensity;
}

Engine::~Engine() = default;

Engine::Engine(const Engine& other) : FuelMassSource(other) {
    throw VykError::Error("Unexpected use of copy constructor", "Engine", "copy ctor");
}

Engine& Engine::operator=(const Engine& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "Engine", "operator=");
}

void Engine::readWeather() {
    const VykTrack::EnvironmentalConditions& weather = *VykTrack::EnvironmentalConditions::getSingletonPtr();
    powerCorrection = weather.powerCorrectionFactor;
    powerCorrectionRam = weather.ramAirPowerCorrectionFactor;
    referenceTemperature = weather.air.temperature * 1.8f + 32.0f + 459.67f;
}

void Engine::initialiseThermal() {
    const float ta = referenceTemperature;
    _oil.init("Oil Temp", 0.46f, kOilMass, 5.0f, 3.6f, ta, ta);
    _block.init("Eng Block and Water", 0.46f, 1.0f, 1.0f, 1.0f, ta, ta);
}

void Engine::setup(const Settings& s) {
    EngineTorqueModel::Curve curve;
    curve.maximumTorque = s.maximumTorque;
    curve.maximumTorqueRPM = s.maximumTorqueRPM;
    curve.deltaRPM10 = s.deltaRPM10;
    curve.torqueEngine0 = s.zeroRPM;
    curve.torqueMotoring = s.motoring;
    curve.idle = s.idle;
    _torqueModel.setup(curve);
    idleSpeed = s.idle;
    specificFuelConsumption = s.specificFuelConsumption;
    tankVolume = s.tankVolume;
    revLimiter = s.revLimiter;
    secondaryRevLimiter = s.secondaryRevLimiter;
    shiftLight = s.shiftLight;
    stallSpeed = s.stall;
    rotaryInertia = s.rotaryInertia / 12.0f;
    fuelBurnEnabled = s.fuelBurnEna;
    thermalModelEnabled = s.thermalModelEna;
    readWeather();
    initialiseThermal();
    fuelDensity = s.fuelDensity * kLbToSlug;
    fullFuelMass = fuelDensity * tankVolume;
    const float share = tankVolume != 0.0f ? std::clamp(s.startVolume / tankVolume, 0.0f, 1.0f) : 0.0f;
    fuelMass = fullFuelMass * share;
    fuelBurnRate = 0.0f;
    fuelFraction = 1.0f;
}

void Engine::attach(Chassis* chassis, Clutch* clutch, Ignition* ignition) {
    _chassis = chassis;
    _tractionControl.setOwner(chassis);
    _clutchPtr = clutch;
    _ignitionPtr = ignition;
}

void Engine::startRunning() {
    state = Running;
    engineSpeedRate = 0.0f;
    engineSpeed = stallSpeed + 500.0f;
}

void Engine::restart() {
    startRunning();
    if (_fuelSystem != nullptr)
        _fuelSystem->clearStarved();
}

void Engine::clampSpeed() {
    engineSpeed = std::max(std::min(engineSpeed, selectedRevLimiter() + 5000.0f), 0.0f);
}

float Engine::currentSpeed() const {
    return _chassis != nullptr ? _chassis->getSpeed() : 0.0f;
}

void Engine::updateRunningState(float speed) {
    (void)speed;
    if (!blowerFailed && _cylinders && _cylinders->isBlowerDamaged())
        setBlowerFailed(true);
    if (!shutDown && _cylinders && _cylinders->getFiringCount() == 0)
        setShutDown(true);
    if (shutDown)
        state = Off;

    const bool starter = _ignitionPtr->isStarterEngaged();
    const bool ignitionOn = _ignitionPtr->isIgnitionOn();
    const bool fuelPresent = isFuelPresent();
    const bool fuelGood = fuelFactor > 0.3f;
    switch (state) {
    case Cranking:
        if (starter) {
            if (engineSpeed >= stallSpeed && fuelPresent)
                state = Running;
        } else {
            state = (engineSpeed < stallSpeed || !fuelPresent) ? Stalling : Running;
        }
        break;
    case Running:
        if (!ignitionOn)
            state = Off;
        else if (engineSpeed < stallSpeed || !fuelPresent)
            state = Stalling;
        break;
    case Stalling:
        state = (starter || (ignitionOn && engineSpeed > stallSpeed && fuelGood)) ? Cranking : Off;
        break;
    default:
        if (!shutDown) {
            if (ignitionOn && engineSpeed > stallSpeed && fuelGood)
                state = Running;
            else if (starter)
                state = Cranking;
        }
        break;
    }
    // The clutch's anti-stall helper keeps a fuelled engine running through a stall; an engine
    // whose fuel is shut off stalls, or it would turn on without fuel for good.
    if (state == Stalling && _clutchPtr->_antiStallEnabled && fuelPresent)
        state = Running;
}

// One evaluation of the engine's torque, in stages: the step's clocks, the throttle, the fuel,
// the rev limiter and ignition, the combustion torque, then the limits on what reaches the
// clutch.
void Engine::_updateForces() {
    // Speed limit and wiring.
    engineSpeed = std::max(std::min(engineSpeed, 1.1f * selectedRevLimiter()), 0.0f);
    if (_clutchPtr == nullptr)
        throw VykError::Error("Null _clutchPtr", "Engine", "_updateForces");
    if (_ignitionPtr == nullptr)
        throw VykError::Error("Null _ignitionPtr", "Engine", "_updateForces");
    const float speed = currentSpeed();
    const float now = _chassis != nullptr ? _chassis->getTime() : 0.0f;

    updateRunningState(speed);
    float controlDt = 0.0f;
    const float dt = advanceClocks(now, controlDt);
    updateThrottle(controlDt);
    updateFuelFactor(controlDt);
    bool combustion = updateRevLimiter(speed);
    const bool ignitionOn = _ignitionPtr->isIgnitionOn();
    if (!ignitionOn) {
        throttle = 0.0f;
        combustion = false;
    }

    // Power correction and the launch clock of the fuel-pump schedule.
    const float ram = speed * kFractionOf200Mph;
    const float c = powerCorrection + (powerCorrectionRam - powerCorrection) * ram * ram * inletPressureRecovery;
    const float pumpTime = fuelPumpClock(now);
    const float motoring = updateCombustionTorque(combustion, ignitionOn, speed, c, pumpTime, dt);

    dragBelowIdle(motoring);
    updateFuelBurn(combustion, motoring);
    applyTractionControl(now);
    // The starter turns a cranking engine over.
    if (_ignitionPtr->isStarterEngaged() && state == Cranking) {
        state = Running;
        engineSpeed = stallSpeed + 500.0f;
        _torqueModel.update(ignitionOn, throttle, engineSpeed, c);
        outputTorque = _torqueModel.getTorqueCombustion();
    }
    handTorqueOn(motoring);
}

// This step's length, and the length since the throttle and fuel pick-up last followed (into
// controlDt). A jump of over a second (a reset) counts as 2 ms.
float Engine::advanceClocks(float now, float& controlDt) {
    float dt = now - lastTime;
    if (std::fabs(dt) > 1.0f)
        dt = 0.002f;
    lastTime = now;
    // The throttle and the fuel pick-up follow once more than 1 ms has passed since they last
    // did, measured from that update, not from the previous call: the drive line asks for the
    // torque at every stage of every integration sub-step, less than 1 ms apart at the play
    // frequencies, and measured call to call the throttle never left the closed position.
    controlDt = now - controlTime;
    if (std::fabs(controlDt) > 1.0f)
        controlDt = 0.002f;
    if (controlDt > 0.001f || controlDt < 0.0f)
        controlTime = now;
    return dt;
}

// The throttle follows its command at the rate limits, then through the throttle's curve and
// stop.
void Engine::updateThrottle(float controlDt) {
    if (controlDt > 0.001f) {
        rateLimitedThrottle = throttleCommand >= rateLimitedThrottle
                                  ? std::min(throttleCommand, rateLimitedThrottle + controlDt * throttleRateLimitUp)
                                  : std::max(throttleCommand, rateLimitedThrottle + controlDt * throttleRateLimitDown);
    }
    const float x = std::clamp(rateLimitedThrottle, 0.0f, 1.0f);
    throttle = 0.16666f * x + 0.83333f * x * x;
    if (throttleStopEngaged)
        throttle = std::min(throttle, throttleStop);
    throttle = std::max(throttle, 0.0f);
}

// The share of the fuel the engine gets: none unpowered or dry, the fuel system's pick-up under
// the car's acceleration, times the valve when it is in use.
void Engine::updateFuelFactor(float controlDt) {
    if (_ignitionPtr->isPowered() && fuelMass > 0.0f) {
        if (_fuelSystem != nullptr) {
            if (controlDt > 0.001f) {
                const float* a = _chassis != nullptr ? _chassis->getAcceleration() : nullptr;
                const float ax = a != nullptr ? a[0] * kLbToSlug : 0.0f;
                const float ay = a != nullptr ? a[1] * kLbToSlug : 0.0f;
                const float az = a != nullptr ? -a[2] * kLbToSlug : 0.0f;
                fuelFactor = _fuelSystem->update(controlDt, true, fuelValve, fuelMass, ax, ay, az);
            }
            if (_fuelSystem->getInhibitAfterFirstStarvation() && _fuelSystem->isStarved())
                fuelValve = 0.0f;
        } else {
            fuelFactor = 1.0f;
        }
    } else {
        fuelFactor = 0.0f;
    }
    if (fuelValveEnabled)
        fuelFactor *= fuelValve;
    else
        fuelValve = 1.0f;
}

// Whether the cylinders may fire under the rev limiter. The latch clears for the next step: the
// step that still cuts reads as cut, so the clutch's torque signal does not see the bare drag of
// a cut engine as the driver lifting.
bool Engine::updateRevLimiter(float speed) {
    const float limit = selectedRevLimiter();
    if (_revLimiterClears) {
        revLimiterActive = false;
        _revLimiterClears = false;
    }
    if (engineSpeed <= limit && !revLimiterActive)
        return true;
    revLimiterActive = true;
    const float hysteresis = VykMath::interpolate(false, speed, 117.3f, 252.3f, 400.0f, 125.0f);
    _revLimiterClears = engineSpeed < limit - hysteresis;
    return false;
}

// Seconds since the launch for the fuel-pump schedule (the throttle past 90 % off its stop), or
// -1 when the schedule does not run.
float Engine::fuelPumpClock(float now) {
    float t = -1.0f;
    if (_pumpSchedule) {
        if (throttleCommand > 0.9f && !throttleStopEngaged) {
            if (launchTime >= 0.0f)
                t = now - launchTime;
            else
                launchTime = now;
        } else if (launchTime > 0.0f) {
            launchTime = now;
        }
    }
    return t;
}

// The combustion torque of a cranking or running engine, scaled by the pump schedule, the fuel,
// the blower, timing, compression and the cylinders firing; otherwise the motoring drag.
// Answers the motoring torque as it stood before the torque model's update.
float Engine::updateCombustionTorque(bool combustion, bool ignitionOn, float speed, float c, float pumpTime, float dt) {
    const bool firing = combustion && !shutDown && (state == Cranking || state == Running);
    if (_cylinders)
        _cylinders->update(throttle, _torqueModel.getMaximumTorque(), dt, firing);
    const float motoring = _torqueModel.getTorqueMotoring();
    if (state == Cranking || state == Running) {
        _torqueModel.update(ignitionOn, throttle, engineSpeed, c);
        float torque = _torqueModel.getTorqueCombustion();
        float pump = 1.0f;
        if (pumpTime >= 0.0f && _pumpSchedule) {
            pump = _pumpSchedule->factor(pumpTime);
            torque *= pump;
        }
        if (_cylinders)
            _cylinders->updateDetonation(pump * throttle, speed, engineSpeed, blowerFailed);
        torque *= fuelFactor * blowerFactor.read() * timingFactor.read() * compressionFactor.read();
        if (_cylinders)
            torque *= static_cast<float>(_cylinders->getFiringCount()) / 8.0f;
        outputTorque = damageFactor * torque;
    } else {
        outputTorque = -motoring;
    }
    return motoring;
}

// Closed throttle below idle in gear with the clutch in drags.
void Engine::dragBelowIdle(float motoring) {
    Transmission* transmission = _chassis != nullptr ? _chassis->getTransmission() : nullptr;
    bool inGear = false;
    if (transmission != nullptr) {
        transmission->refreshInGear();
        inGear = transmission->isInGear();
    }
    if (outputTorque > 0.0f && 0.8f * idleSpeed > engineSpeed && inGear && _clutchPtr->_engagement >= 0.05f &&
        throttle < 0.05f)
        outputTorque = -motoring;
}

// Fuel burns while the engine fires; a cut or stalling engine drags, four times harder under
// the rev limiter.
void Engine::updateFuelBurn(bool combustion, float motoring) {
    if (combustion && state != Stalling) {
        fuelBurnRate = fuelBurnEnabled ? engineSpeed * outputTorque * kHorsepower * specificFuelConsumption * kLbToSlug
                                       : 0.0f;
    } else {
        fuelBurnRate = 0.0f;
        outputTorque = revLimiterActive ? -4.0f * motoring : -motoring;
    }
}

void Engine::applyTractionControl(float now) {
    _tractionControl.update(now);
    if (_tractionControl.enabled && _tractionControl.torqueLimit < outputTorque) {
        outputTorque = _tractionControl.torqueLimit;
        tractionControlIntervened = true;
    } else if (outputTorque < -1000.0f) {
        // Raises the traction-control flag with traction control off too; the gauges rely on it.
        outputTorque = -1000.0f;
        tractionControlIntervened = true;
    }
}

// A stopped engine drags; the torque goes on to the clutch.
void Engine::handTorqueOn(float motoring) {
    if ((shutDown || state == Off) && engineSpeed < 0.5f * stallSpeed)
        outputTorque = -std::fabs(motoring);
    // Friction only resists turning: an engine at rest holds its crank, it does not turn it
    // backwards. Its drag fades out over the last few rpm, or a stopped, dead engine behind an
    // engaged clutch drove the car backwards with its full motoring torque once the brakes let go.
    if (outputTorque < 0.0f && engineSpeed < kStandingDragSpeed)
        outputTorque *= engineSpeed / kStandingDragSpeed;
    _clutchPtr->_engineTorqueIn = outputTorque;
    outputPower = engineSpeed * outputTorque * kHorsepower;
}

void Engine::postStep() {
    if (thermalModelEnabled)
        updateThermal();
    const float step = _chassis != nullptr ? _chassis->getStep() : 0.0f;
    fuelMass -= step * fuelBurnRate;
    fuelFraction = fullFuelMass != 0.0f ? fuelMass / fullFuelMass : 0.0f;
}

void Engine::updateThermal() {
    const float v = currentSpeed() * kMph;
    const float power = std::fabs(outputTorque * engineSpeed * kHorsepower);
    const float dt = _chassis != nullptr ? _chassis->getStep() : 0.0f;
    const float ta = referenceTemperature;

    // Oil.
    const float f = speedShare(v);
    _oil.setProp(2, (kOilCoolingAtRest + f * (kOilCoolingAtReference - kOilCoolingAtRest)) / 3600.0f);
    _oil.update(power * kPowerIntoOil * kBtuPerHpSecond, dt);
    oilPressure = std::min(kMaxOilPressure, kMaxOilPressure * (engineSpeed / kMaxOilPressureSpeed) *
                                                std::exp(-kOilPressureTempCoefficient * (_oil.getTemperature() - ta) / ta));

    // Coolant and radiator.
    const bool powered = _ignitionPtr != nullptr && _ignitionPtr->isPowered();
    const float g = speedShare(v, powered ? kPumpSpeed : 0.0f);
    float w = (kCoolantSideMin + g * (kCoolantSideMax - kCoolantSideMin)) / 3600.0f;
    if (_block.getTemperature() < kThermostatOpen)
        w *= 0.01f;
    const float s = speedShare(v);
    const float y = 1.0f / ((kRadiatorAtRest + s * (kRadiatorAtReference - kRadiatorAtRest)) / 3600.0f * kRadiatorArea);
    _block.setProp(6, y / (y * w * kCoolantSideFactor + 1.0f));
    _block.setProp(7, y * kCoolantHeatCapacity);
    _block.update(power * kHeatIntoCoolant * kBtuPerHpSecond, dt);

    // Boiling.
    if (_block.getTemperature() > kBoilingPoint) {
        boiledOffCoolant += (_block.getTemperature() - kBoilingPoint) * kCoolantHeatCapacity * kBoilOffPerDegree;
        _block.setProp(1, kBoilingPoint);
    }
}

void Engine::setShutDown(bool flag) {
    shutDown = flag;
    if (flag) {
        state = Off;
        for (int n = 0; n < 8; ++n)
            disableCylinder(n);
    }
}

void Engine::setBlowerFailed(bool flag) {
    blowerFailed = flag;
    if (flag && blowerFactor.enabled) {
        blowerFactor.value = 0.0f;
        blowerFactor.factor = blowerFactor.defaultFactor;
    }
}

void Engine::disableCylinder(int n) {
    if (!_cylinders || n < 0 || n >= 2 * EngineCylinderModel::kBankSize)
        return;
    const bool bank1 = n < EngineCylinderModel::kBankSize;
    _cylinders->setCylinderFlag(bank1, bank1 ? n : n - EngineCylinderModel::kBankSize, false);
}

bool Engine::isCylinderFiring(int n) const {
    if (!_cylinders)
        return true;
    if (n < 0 || n >= 2 * EngineCylinderModel::kBankSize)
        return false;
    const auto& bank = _cylinders->getBank(n < EngineCylinderModel::kBankSize ? 0 : 1);
    const int index = n % EngineCylinderModel::kBankSize;
    return index < bank.count && bank.flags[index];
}

void Engine::setCylinderModel(EngineCylinderModel* model) {
    _cylinders.reset(model);
}

void Engine::setFuelPumpSchedule(EngineTorqueFactor* schedule) {
    _pumpSchedule.reset(schedule);
}

int Engine::getCylindersFiring() const {
    return _cylinders ? _cylinders->getFiringCount() : 0;
}

float Engine::getDetonationTemperature() const {
    return _cylinders && _cylinders->isDetonationEnabled() ? _cylinders->getDetonationTemperature() : 0.0f;
}

float Engine::getManifoldPressure() const {
    return _cylinders ? _cylinders->getManifoldPressure() : 0.0f;
}

const float* Engine::getExhaustForce() const {
    static constexpr float kZero[3] = {};
    return _cylinders ? _cylinders->getExhaustForce() : kZero;
}

const float* Engine::getExhaustMoment() const {
    static constexpr float kZero[3] = {};
    return _cylinders ? _cylinders->getExhaustMoment() : kZero;
}

float Engine::getProp(int type) const {
    switch (type) {
    case 0: return kMaxOilPressure;
    case 1: return kMaxOilPressureSpeed;
    case 2: return referenceTemperature;
    case 3: return kOilPressureTempCoefficient;
    case 4: return kOilCoolingAtRest;
    case 5: return kOilCoolingAtReference;
    case 6: return kReferenceSpeed;
    case 8: return kOilMass;
    case 9: return kPowerIntoOil;
    default: break;
    }
    throw VykError::Error("Unrecognized engine parameter type", "Engine", "getProp");
}

} // namespace VykDynamics::VehicleSubSystems
