#include "dynamics/vehicle/differential.h"

#include "core/error.h"
#include "dynamics/vehicle/vehicle_local.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kWheelRpmPerRadPerSecond = 4.775f;  // half of 9.55: the mean of two wheels
constexpr float kPinionLimit = 3501.651f;          // rpm per unit of ratio
constexpr float kPinionReverseLimit = -1000.0f;    // rpm
constexpr float kReleasedClutch = 0.01f;
// rpm: a pinion turning slower than this has not turned since the axle was let go. Noise of a
// few thousandths of an rpm about zero, as the tires' static hold and the body's settling leave
// it, once held a freed axle again within the step, and with it a car on a grade for good.
constexpr float kTurningPinion = 0.5f;

} // namespace

Differential::Differential() {
    setTeeth(15, 50);
}

Differential& Differential::operator=(const Differential& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "Differential", "operator=");
}

void Differential::attach(Chassis* chassis, Wheel* left, Wheel* right) {
    _chassisPtr = chassis;
    _leftWheelPtr = left;
    _rightWheelPtr = right;
}

void Differential::setTeeth(int pinion, int ring) {
    _pinionTeeth = pinion;
    _ringTeeth = ring;
    _ratio = static_cast<float>(ring) / static_cast<float>(pinion);
}

void Differential::init(float pinionTeeth, float ringTeeth, float lossConstant, float lossPerRpm, float inertia) {
    // Car data: a pinion without teeth would make every speed and torque through the axle
    // infinite.
    if (!(pinionTeeth > 0.0f) || !(ringTeeth > 0.0f))
        throw VykError::Error("Differential tooth counts must be positive", "Differential", "init");
    _pinionTeeth = static_cast<std::int32_t>(pinionTeeth);
    _ringTeeth = static_cast<std::int32_t>(ringTeeth);
    _ratio = ringTeeth / pinionTeeth;
    _lossConstant = lossConstant;
    _lossPerRpm = lossPerRpm;
    _rotaryInertia = inertia;
}

void Differential::limitPinionSpeed() {
    _pinionSpeed = std::min(_pinionSpeed, _ratio * kPinionLimit);
    if (_pinionSpeed < kPinionReverseLimit)
        _pinionSpeed = kPinionReverseLimit;
}

void Differential::setPinionShaftRPM(float rpm) {
    _pinionSpeed = rpm;
    if (!isLocked)
        throw VykError::Error("_setPinionShaftRPM not yet implemented for Differential not isLocked", "Differential",
                              "setPinionShaftRPM");
    const float spin = rpm / _ratio * Local::kRadPerSecondPerRpm;
    _leftWheelPtr->_spinRate = spin;
    _rightWheelPtr->_spinRate = spin;
}

float Differential::lossTorque(float rpm) const {
    return _lossConstant + _lossPerRpm * std::fabs(rpm);
}

void Differential::updateCurrentLoss() {
    _currentLoss = lossTorque(_pinionSpeed);
}

float Differential::getMeanTireRadius() const {
    return 0.5f * (_leftWheelPtr->_tire.getRollingRadius() + _rightWheelPtr->_tire.getRollingRadius());
}

void Differential::setWheelsHeld(bool held) {
    if (!isLocked)
        return;
    if (held) {
        _leftWheelPtr->lockRotation();
        _rightWheelPtr->lockRotation();
    } else {
        _leftWheelPtr->_rotConstraint = 0;
        _rightWheelPtr->_rotConstraint = 0;
        _followWheels = false;
    }
}

void Differential::syncInNeutral() {
    Transmission* transmission = _chassisPtr != nullptr ? _chassisPtr->getTransmission() : nullptr;
    if (transmission != nullptr && transmission->_currentGear == GEAR_NEUTRAL && isLocked)
        followWheelsSpeed();
}

void Differential::followWheelsSpeed() {
    if (_followWheels)
        _pinionSpeed = (_leftWheelPtr->_spinRate + _rightWheelPtr->_spinRate) * _ratio * kWheelRpmPerRadPerSecond;
}

void Differential::computeTorques() {
    Transmission* transmission = _chassisPtr->getTransmission();
    transmission->refreshInGear();
    const Clutch* clutch = _chassisPtr->getClutch();
    const bool released = clutch != nullptr && clutch->_engagement < kReleasedClutch;
    if (transmission->isInGear() && !released) {
        _leftTorque = _rightTorque = _ratio * _inputTorque * 0.5f;
        _leftWheelPtr->_driveTorque = _leftTorque;
        _rightWheelPtr->_driveTorque = _rightTorque;
    } else if (isLocked) {
        computeCoastTorques(transmission->isInGear() && released);
    }
}

void Differential::computeCoastTorques(bool inGearReleased) {
    Wheel* wheels[2] = {_leftWheelPtr, _rightWheelPtr};
    float tire = 0.0f, brake = 0.0f, rolling = 0.0f, inertia = 0.0f;
    for (const Wheel* w : wheels) {
        tire += w->_tireTorque;
        brake += w->_brakeTorque;
        rolling += w->_rollingTorque;
        inertia += w->_spinInertia;
    }
    const float bigR = _ratio;
    updateCurrentLoss();
    const float u = _currentLoss;
    const float s = _pinionSpeed >= 0.0f ? 1.0f : -1.0f;
    DriveTrain* driveTrain = _chassisPtr->getDriveTrain();

    // The axle's acceleration, or the held axle.
    float alpha = 0.0f;  // rad/s²
    if (_held) {
        setPinionShaftRPM(0.0f);
        for (Wheel* w : wheels)
            w->_spinRate = 0.0f;
    } else {
        alpha = -(((u * bigR + rolling + brake) * s + tire) / (inertia + _rotaryInertia * bigR));
    }

    // Tires that can hold the axle without slipping.
    bool holds = false;
    if (!_held) {
        const float k = u * bigR;
        const float rho = getMeanTireRadius();
        const float f = -s * (k + rolling + brake) / rho;
        const float fl = _leftWheelPtr->_tire.getForceModel().maxLongitudinalForce(_leftWheelPtr->getNormalForce(),
                                                                                  _leftWheelPtr->getMuScale());
        const float fr = _rightWheelPtr->_tire.getForceModel().maxLongitudinalForce(_rightWheelPtr->getNormalForce(),
                                                                                   _rightWheelPtr->getMuScale());
        if (fl + fr > 0.0f && std::fabs(f) <= fl + fr) {
            Wheel* big = fl > fr ? _leftWheelPtr : _rightWheelPtr;
            float shares[2];
            for (int i = 0; i < 2; ++i)
                shares[i] = heldShare(*wheels[i], (wheels[i] == _leftWheelPtr ? fl : fr) / (fl + fr) * f);
            const float driving = big->_tire.getForceModel().slipForForceRatio(f / (fl + fr), big->getNormalForce());
            const float slip = heldSlip(*big, shares[big == _leftWheelPtr ? 0 : 1], driving);
            const float w = big->_tire.spinRateForSlip(slip, big->_tire.v);
            _pinionAcceleration = 0.0f;
            _pinionSpeed = w * (60.0f / Local::kTwoPi) * bigR;
            for (int i = 0; i < 2; ++i) {
                Wheel* wheel = wheels[i];
                wheel->_spinRate = w;
                wheel->_spinAccn = 0.0f;
                const float share = shares[i];
                wheel->_driveTorque = share;
                wheel->_tire.staticLongitudinalForce = share;
                wheel->_tire.staticHold = true;
            }
            if (driveTrain != nullptr)
                driveTrain->_wheelPower = (-k - rolling) * w * Local::kRpmPerRadPerSecond / Local::kHorsepowerDivisor;
            holds = true;
        }
    }

    // The axle turns against its losses.
    if (!holds) {
        _pinionAcceleration = alpha * bigR * Local::kRpmPerRadPerSecond;
        for (Wheel* w : wheels)
            w->_spinAccn = alpha;
        _leftTorque = _rightTorque = -u * bigR / 2.0f;
        _leftWheelPtr->_driveTorque = _leftTorque;
        _rightWheelPtr->_driveTorque = _rightTorque;
        if (driveTrain != nullptr)
            driveTrain->_wheelPower =
                (-u * bigR) * (_pinionSpeed * Local::kRadPerSecondPerRpm / bigR * Local::kRpmPerRadPerSecond) / Local::kHorsepowerDivisor;
    }

    // In gear with the clutch released the input shaft follows the pinion.
    if (inGearReleased) {
        Transmission* transmission = _chassisPtr->getTransmission();
        const float r = transmission->getCurrentGearRatio();
        transmission->_inputSpeed = r * _pinionSpeed;
        transmission->_inputAcceleration = r * _pinionAcceleration;
    }
}

// The holds test the required force against the tires' driving peaks and turn the wheels at the
// slip that carries its share of them. A braked rear slick's braking peak lies far below its
// driving one (1.6 against 3.8 times its load on a dragster), so a nitro car braked in gear past
// its finish pulled up to 2.4 times its rear tires' braking grip through the clutch's hold (the
// engine's anti-stall slipping it in gear), and a funny car braked in gear to a stop after its
// burnout or into stage up to 2.1 times. The hold's force is therefore held at each tire's
// braking grip, at every speed and in every phase of the run, the brake's torque beyond it spent
// in the brake, while the test stays as it was (heldSlip gives the wheels' slip).
//
// A braked wheel's braking share also leaves the tire the side force it carries: its pull stays
// within the circle of its braking grip beside the side force its lateral curve gives at its slip
// angle, so a rear slick braked in a turn keeps its hold on the ground sideways first (held at
// its braking grip whatever its side force, a steered and braked pro stock car's rear tire pulled
// 1.2 times its friction circle).
float Differential::heldShare(const Wheel& wheel, float share) const {
    const Tire& tire = wheel._tire;
    const WMTF& model = tire.getForceModel();
    const bool braked = wheel._brakeTorque > 0.0f;
    float grip = model.gripAgainst(share, tire.v, wheel.getNormalForce(), wheel.getMuScale(), braked);
    if (braked && model.pullsOnBrakingCurve(share, tire.v)) {
        const float side = tire.lateralCoefficient * wheel.getNormalForce();
        grip = std::sqrt(std::max(grip * grip - side * side, 0.0f));
    }
    return std::clamp(share, -grip, grip);
}

// A held axle whose brakes pull its tires against their travel turns at the slip at which the
// big wheel's tire pulls its share on its own braking curve, so the force the hold gives is the
// one the tire itself gives at that slip on the next evaluation the axle is not held (the clutch
// locking up, the hold's test failing); a share cut to the braking grip turns it at the braking
// curve's peak, the slip the tire brakes best at, as a braked wheel of its own turns. (Turned at
// the slip that carries the force on its driving curve, which rises more than twice as steeply
// on a rear slick, a funny car's braked rear slicks pulled their braking grip on the held ticks
// and a third of it on the ticks between as its anti-stall clutch slipped and locked by turns:
// the braking pulsed between 1.3 and 2.1 g every tick from 126 to 74 mph.)
float Differential::heldSlip(const Wheel& big, float share, float drivingSlip) const {
    const Tire& tire = big._tire;
    const WMTF& model = tire.getForceModel();
    // At a creep the slip tells nothing of the force (the slip ratios take their limits there).
    if (!(big._brakeTorque > 0.0f) || !model.pullsOnBrakingCurve(share, tire.v))
        return drivingSlip;
    const float fz = big.getNormalForce();
    const float d = big.getMuScale();
    const float peak = model.maxBrakingForce(fz, d);
    if (!(peak > 0.0f))
        return drivingSlip;
    return std::copysign(model.slipForBrakingRatio(std::fabs(share) / peak, fz, d), drivingSlip);
}

bool Differential::checkHold() {
    isLocked = true;
    _leftWheelPtr->_selfIntegratedSpin = false;
    _rightWheelPtr->_selfIntegratedSpin = false;
    Transmission* transmission = _chassisPtr->getTransmission();
    transmission->refreshInGear();
    bool changed = false;
    if (!transmission->isInGear() && !_held && _previousPinionSpeed * _pinionSpeed < 0.0f) {
        _held = true;
        setWheelsHeld(true);
        changed = true;
    }
    // The axle stops when it turns from one way to the other, not when it wavers about zero.
    if (std::fabs(_pinionSpeed) >= kTurningPinion)
        _previousPinionSpeed = _pinionSpeed;
    return changed;
}

bool Differential::checkRelease() {
    Transmission* transmission = _chassisPtr->getTransmission();
    if (transmission->isInGear())
        return false;
    float tire = 0.0f, brake = 0.0f, rolling = 0.0f;
    for (const Wheel* w : {_leftWheelPtr, _rightWheelPtr}) {
        tire += w->_tireTorque;
        brake += w->_brakeTorque;
        rolling += w->_rollingTorque;
    }
    if (_held && std::fabs(rolling + brake + _ratio * _currentLoss) < std::fabs(tire)) {
        _held = false;
        _previousPinionSpeed = 0.0f;
        setWheelsHeld(false);
        return true;
    }
    if (!_held && isLocked)
        setWheelsHeld(false);
    return false;
}

void Differential::reset() {
    _previousPinionSpeed = 0.0f;
    _pinionSpeed = 0.0f;
    _pinionAcceleration = 0.0f;
    _held = false;
    for (Wheel* w : {_leftWheelPtr, _rightWheelPtr}) {
        if (w == nullptr)
            continue;
        w->_driveTorque = 0.0f;
        w->_spinRate = 0.0f;
        w->_spinAccn = 0.0f;
    }
    _followWheels = false;
    isLocked = true;
}

} // namespace VykDynamics::VehicleSubSystems
