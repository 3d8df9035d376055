/*
 * Couples the engine to the transmission's input shaft and works out the torque across the clutch
 * faces. computeTorques picks one of four models, by whether the drive line is engaged in gear and
 * whether the faces slip, and writes accelerations, torques and some speeds straight into the
 * engine, transmission, differential and driven wheels. checkLockUp and checkRelease switch
 * between slipping and locked, judging by the clutch torque that the last model left behind. The
 * neighbours are reached through the chassis and transmission pointers, so attach has to come
 * before the torque and check calls. Shaft speeds are in rpm and wheel spin in rad/s.
 */
#include "dynamics/vehicle/clutch.h"

#include "core/error.h"
#include "dynamics/vehicle/vehicle_local.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

// Also the point where a locked clutch is made to slip in checkRelease.
constexpr float kEngagedThreshold = 0.01f;     // below it the free models run
constexpr float kReleasedThreshold = 0.02f;
constexpr float kLockBand = 1.0f;              // rpm, dead band of the lock-up test
constexpr float kLockUpTorque = 10.0f;           // lb·ft, least torque across faces that locks
constexpr float kTractionTestTorque = 700.0f;  // lb·ft
constexpr float kSmoothingSpeed = 40.0f;       // ft/s
constexpr float kSmoothingTorque = 100.0f;     // lb·ft
constexpr float kStallSpeed = 500.0f;          // rpm, the slipping engine stalls below it
constexpr float kAntiStallMargin = 100.0f;     // rpm above the stall speed
// Lies between the engaged threshold 0.01 and the released threshold 0.02: the in-gear models
// still run, while isReleased already answers true.
constexpr float kAntiStallEngagement = 0.015f;

} // namespace

// The filter weight is exp(-2π/32), about 0.82: a smoothed acceleration takes 18% of the new value
// and 82% of the last one.
Clutch::Clutch() : _accelerationFilter(std::exp(-Local::kTwoPi / 32.0f)) {}

// Assignment is refused at run time, since a copy would share the neighbours that the pointers
// name.
Clutch& Clutch::operator=(const Clutch& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "Clutch", "operator=");
}

void Clutch::attach(Chassis* chassis, Transmission* transmission) {
    _chassisPtr = chassis;
    _transmissionPtr = transmission;
}

// The preload is the torque the faces carry at full engagement; the models scale it by the
// engagement, so 600 lb·ft at 0.5 gives 300.
void Clutch::setup(float torquePreload, bool antiStall) {
    _torqueCapacity = torquePreload;
    _antiStallEnabled = antiStall;
}

bool Clutch::isReleased() const {
    return _engagement < kReleasedThreshold;
}

void Clutch::setEngagement(float input) {
    // While the anti-stall helper holds the clutch, a request above 0.02 is dropped until the
    // throttle reaches 0.01; then the helper lets go and the request is taken. Smaller requests
    // pass at once, which lets the helper's own 0.015 through.
    if (_antiStallActive && input > kReleasedThreshold) {
        Engine* engine = _chassisPtr != nullptr ? _chassisPtr->getEngine() : nullptr;
        if (engine == nullptr || engine->throttle < 0.01f)
            return;
        _antiStallActive = false;
    }
    _engagement = std::clamp(input, 0.0f, 1.0f);
}

void Clutch::beginSlip() {
    _slipping = true;
    const Engine* engine = _chassisPtr->getEngine();
    // Equal speeds count as the engine running ahead. A clutch leaving the locked state therefore
    // normally starts with direction 1, as lockedInGear keeps both speeds the same.
    _slipDirection = engine->engineSpeed - _transmissionPtr->_inputSpeed >= 0.0f ? 1 : -1;
}

void Clutch::reset() {
    _slipping = true;
    _slipDirection = 1;
}

// Gives 0 for locked faces. It reads the present speeds, not the stored _slipDirection, and equal
// speeds give -1 here, unlike in beginSlip.
int Clutch::getSlipSign() const {
    if (!_slipping)
        return 0;
    return _chassisPtr->getEngine()->engineSpeed - _transmissionPtr->_inputSpeed > 0.0f ? 1 : -1;
}

// Adds up inertia and torques of both driven wheels, so the models can treat them as one body. The
// differential must have both wheels, as they are read without a null test.
Clutch::DrivenWheels Clutch::drivenWheels() const {
    DrivenWheels sums;
    const Differential* differential = _chassisPtr->getDifferential();
    sums.left = differential->getLeftWheel();
    sums.right = differential->getRightWheel();
    for (const Wheel* w : {sums.left, sums.right}) {
        sums.inertia += w->_spinInertia;
        sums.brake += w->_brakeTorque;
        sums.rolling += w->_rollingTorque;
        sums.tire += w->_tireTorque;
    }
    return sums;
}

Clutch::Line Clutch::line() const {
    const Differential* differential = _chassisPtr->getDifferential();
    Line l;
    l.r = _transmissionPtr->getCurrentGearRatio();
    l.rd = differential->getRatio();
    // Overall ratio from input shaft to wheels. An inertia on the input shaft counts bigR² times
    // at the wheels, one on the pinion rd² times.
    l.bigR = l.r * l.rd;
    l.id = differential->_rotaryInertia;
    l.it = _transmissionPtr->_rotaryInertia;
    l.ie = _chassisPtr->getEngine()->rotaryInertia;
    return l;
}

void Clutch::computeTorques() {
    Transmission* transmission = _transmissionPtr;
    // Must come before isInGear, which would otherwise answer from the last refresh.
    transmission->refreshInGear();
    if (transmission->isInGear() && _engagement >= kEngagedThreshold) {
        // With the differential not locked nothing is computed here, and the values of the
        // previous call stay in place.
        if (!_chassisPtr->getDifferential()->isLocked)
            return;
        if (_slipping)
            slippingInGear();
        else
            lockedInGear();
    } else if (_slipping) {
        freeSlipping();
    } else {
        freeLocked();
    }
}

void Clutch::freeSlipping() {
    Engine* engine = _chassisPtr->getEngine();
    Transmission* transmission = _transmissionPtr;
    const float te = engine->outputTorque;
    // With negative engine torque the input shaft is set to the engine's speed rather than left to
    // catch up through the faces.
    if (te < 0.0f)
        transmission->_inputSpeed = engine->engineSpeed;
    // Positive torque speeds up the input shaft and slows the engine; the direction of slip gives
    // the sign.
    _clutchTorque = static_cast<float>(_slipDirection) * _torqueCapacity * _engagement;
    const float at = std::clamp(_clutchTorque * Local::kRpmPerRadPerSecond / transmission->_rotaryInertia,
                                -_maxAcceleration, _maxAcceleration);
    transmission->_inputAcceleration = at;
    _lastInputAcceleration = at;
    engine->engineSpeedRate = std::clamp((te - _clutchTorque) * Local::kRpmPerRadPerSecond / engine->rotaryInertia,
                                         _minAcceleration, _maxAcceleration);
    _outputTorque = 0.0f;
    transmission->_inputTorque = 0.0f;
}

// Engine and input shaft turn as one inertia with no load behind them, so they share one
// acceleration and one speed.
void Clutch::freeLocked() {
    Engine* engine = _chassisPtr->getEngine();
    Transmission* transmission = _transmissionPtr;
    _outputTorque = 0.0f;
    transmission->_inputTorque = 0.0f;
    const float a = std::clamp(engine->outputTorque * Local::kRpmPerRadPerSecond /
                                   (engine->rotaryInertia + transmission->_rotaryInertia),
                               _minAcceleration, _maxAcceleration);
    transmission->_inputAcceleration = a;
    _lastInputAcceleration = a;
    engine->engineSpeedRate = a;
    transmission->_inputSpeed = engine->engineSpeed;
    // The faces carry what is left of the engine torque after accelerating the engine's own
    // inertia, which is just the torque that spins the input shaft.
    _clutchTorque = engine->outputTorque - a * engine->rotaryInertia * Local::kRadPerSecondPerRpm;
}

void Clutch::slippingInGear() {
    Engine* engine = _chassisPtr->getEngine();
    Transmission* transmission = _transmissionPtr;
    Differential* differential = _chassisPtr->getDifferential();
    const DrivenWheels wheels = drivenWheels();

    // Torque across the faces and the drive line's constants.
    const float tc = std::max(_torqueCapacity * _engagement, _minimumTorque) * static_cast<float>(_slipDirection);
    // The torque has a floor of _minimumTorque before the sign is applied, so a lightly engaged
    // clutch still drags in gear.
    _clutchTorque = tc;
    const auto [r, rd, bigR, id, it, ie] = line();
    differential->updateCurrentLoss();
    const float loss = differential->_currentLoss;
    const float resisting = loss * rd + wheels.rolling + wheels.brake;

    // The input shaft's acceleration.
    float at = 0.0f;
    float b = 0.0f;
    if (transmission->_driveLineHeld) {
        transmission->_inputSpeed = 0.0f;
    } else {
        // Pinion speed in rpm. Its sign s turns the losses, rolling and brake torques against the
        // rotation; standstill counts as forward.
        b = transmission->_inputSpeed / r;
        const float s = b >= 0.0f ? 1.0f : -1.0f;
        bool held = false;
        const Tire& tl = wheels.left->_tire;
        const Tire& tr = wheels.right->_tire;
        // Tries to hold the tires in static grip, either while both are at or below their peak
        // slip ratio or while the clutch torque is at most 700 lb·ft.
        if ((tl.sigma <= tl.peakSlipRatio && tr.sigma <= tr.peakSlipRatio) || tc <= kTractionTestTorque) {
            const float rho = differential->getMeanTireRadius();
            const float f = tc * bigR / rho - s * resisting / rho;
            const float fl = tl.getForceModel().maxLongitudinalForce(wheels.left->getNormalForce(), wheels.left->getMuScale());
            const float fr =
                tr.getForceModel().maxLongitudinalForce(wheels.right->getNormalForce(), wheels.right->getMuScale());
            // The hold needs the demanded force to fit within both tires' limits. With tc 300,
            // bigR 10, rho 1 and resisting 50, f is 2950; limits of 2500 and 1500 sum to 4000, so
            // it holds at a force ratio of about 0.74.
            if (fl + fr > 0.0f && std::fabs(f) <= fl + fr) {
                // The tire with the larger limit sets the slip, and through it the speed of the
                // whole drive line.
                Wheel* big = fl > fr ? wheels.left : wheels.right;
                const float shares[2] = {differential->heldShare(*wheels.left, fl / (fl + fr) * f),
                                         differential->heldShare(*wheels.right, fr / (fl + fr) * f)};
                float slip = big->_tire.getForceModel().slipForForceRatio(std::fabs(f) / (fl + fr), big->getNormalForce());
                // A force against the rotation means braking slip, so the sign turns, except when
                // the pinion is almost at rest.
                if (f * s < 0.0f && std::fabs(b) >= 0.001f)
                    slip = -slip;
                slip = differential->heldSlip(*big, shares[big == wheels.left ? 0 : 1], slip);
                float u = big->_tire.v;
                // Near standstill a speed of 0.1 in the direction of f stands in, so the spin rate
                // is not derived from a road speed close to zero.
                if (std::fabs(u) < 0.1f)
                    u = f < 0.0f ? -0.1f : 0.1f;
                const float w = big->_tire.spinRateForSlip(slip, u);
                // Back from wheel to input shaft: 50 rad/s is about 477 rpm, with rd 4 the pinion
                // turns at 1910 rpm, and with r 2 the input shaft at 3820.
                b = w * (60.0f / Local::kTwoPi) * rd;
                transmission->_inputSpeed = b * r;
                // The speed was just set from the slip, so it must not be integrated as well.
                at = 0.0f;
                for (int i = 0; i < 2; ++i) {
                    Wheel* wheel = i == 0 ? wheels.left : wheels.right;
                    const float share = shares[i];
                    wheel->_driveTorque = share;
                    wheel->_tire.staticLongitudinalForce = share;
                    wheel->_tire.staticHold = true;
                }
                held = true;
            }
        }
        if (!held) {
            // Net torque at the wheels over the whole line's inertia seen from the wheels gives
            // the wheel acceleration; the leading bigR refers it to the input shaft. The engine's
            // inertia is left out because the faces slip.
            at = bigR * (bigR * tc - (resisting * s + wheels.tire)) * Local::kRpmPerRadPerSecond /
                 (bigR * bigR * it + rd * rd * id + wheels.inertia);
        }
        // At low speed and low torque the acceleration is blended with the last one to damp jumps.
        // This also applies after a static hold, where the last value then fades out instead of
        // dropping to zero.
        if (_chassisPtr->getForwardSpeed() < kSmoothingSpeed && tc < kSmoothingTorque)
            at = (1.0f - _accelerationFilter) * at + _accelerationFilter * _lastInputAcceleration;
    }

    // Input shaft and engine.
    transmission->_inputAcceleration = at;
    _lastInputAcceleration = at;
    const float h = _chassisPtr->getSubStep();
    float ae = std::clamp((engine->outputTorque - tc) * Local::kRpmPerRadPerSecond / engine->rotaryInertia, _minAcceleration,
                          _maxAcceleration);
    // Keeps the sub-step from driving the engine backwards: an engine at 1000 rpm is slowed to 100
    // at most, not past zero.
    if (ae * h + engine->engineSpeed < 0.0f)
        ae = -0.9f * engine->engineSpeed / h;
    if (engine->engineSpeed < kStallSpeed)
        engine->engineSpeed = 0.0f;
    engine->engineSpeedRate = ae;

    // Output torque, pinion and wheels, power.
    _outputTorque = tc - at * it * Local::kRadPerSecondPerRpm;
    // The torque passed on is the clutch torque less the part that accelerates the input shaft.
    transmission->_inputTorque = _outputTorque;
    differential->_pinionAcceleration = at / r;
    differential->setPinionShaftRPM(b);
    for (Wheel* wheel : {wheels.left, wheels.right}) {
        // Wheel speeds are overwritten from the pinion speed, so both wheels and the pinion stay
        // in step, as a locked differential requires.
        wheel->_spinRate = b * Local::kRadPerSecondPerRpm / rd;
        wheel->_spinAccn = (at / r) * Local::kRadPerSecondPerRpm / rd;
    }
    if (DriveTrain* driveTrain = _chassisPtr->getDriveTrain())
        driveTrain->_wheelPower = (b / rd) * bigR * _outputTorque / Local::kHorsepowerDivisor;
}

void Clutch::lockedInGear() {
    Engine* engine = _chassisPtr->getEngine();
    Transmission* transmission = _transmissionPtr;
    Differential* differential = _chassisPtr->getDifferential();
    const DrivenWheels wheels = drivenWheels();
    const auto [r, rd, bigR, id, it, ie] = line();
    differential->updateCurrentLoss();
    const float loss = differential->_currentLoss;

    float e = 0.0f;
    float at = 0.0f;
    if (transmission->_driveLineHeld) {
        transmission->_inputSpeed = 0.0f;
    } else {
        e = transmission->_inputSpeed;
        const float s = transmission->_inputSpeed / r >= 0.0f ? 1.0f : -1.0f;
        // Same balance as in slippingInGear, but driven by the engine torque and with the engine's
        // inertia ie added, since the engine now turns with the input shaft.
        at = bigR * (bigR * engine->outputTorque - (wheels.tire + s * (wheels.brake + wheels.rolling + loss * rd))) *
             Local::kRpmPerRadPerSecond / (wheels.inertia + rd * rd * id + bigR * bigR * (it + ie));
    }
    transmission->_inputAcceleration = at;
    _lastInputAcceleration = at;
    engine->engineSpeedRate = at;
    // The engine takes the input shaft's speed; with the drive line held both are zero.
    engine->engineSpeed = e;

    // Torque that the locked faces have to carry; checkRelease compares it with the capacity to
    // decide whether they break loose.
    _clutchTorque = engine->outputTorque - at * ie * Local::kRadPerSecondPerRpm;
    _outputTorque = _clutchTorque - at * it * Local::kRadPerSecondPerRpm;
    transmission->_inputTorque = _outputTorque;

    const float pinion = transmission->_inputSpeed / r;
    differential->_pinionAcceleration = at / r;
    differential->setPinionShaftRPM(pinion);
    for (Wheel* wheel : {wheels.left, wheels.right})
        wheel->_spinAccn = at * Local::kRadPerSecondPerRpm / bigR;
    if (DriveTrain* driveTrain = _chassisPtr->getDriveTrain())
        driveTrain->_wheelPower = bigR * _outputTorque * (pinion / rd) / Local::kHorsepowerDivisor;
}

// Answers true only when this call locks the faces, after both speeds have been changed.
bool Clutch::checkLockUp() {
    Engine* engine = _chassisPtr->getEngine();
    Transmission* transmission = _transmissionPtr;
    const float d = engine->engineSpeed - transmission->_inputSpeed;
    const int c = d > kLockBand ? 1 : (d < -kLockBand ? -1 : 0);
    // Locking needs the speed difference to have left the slip direction, by entering the 1 rpm
    // band or crossing it, and more than 10 lb·ft across the faces. With direction 1, a lead of 30
    // rpm goes on slipping and one of 0.5 rpm locks. Otherwise only the direction is updated.
    if (!_slipping || c == _slipDirection || std::fabs(_clutchTorque) <= kLockUpTorque) {
        _slipDirection = c == 0 ? 1 : c;
        return false;
    }
    // The faces lock: the common speed keeps the angular momentum referred to the input shaft.
    const DrivenWheels wheels = drivenWheels();
    const auto [r, rd, bigR, id, it, ie] = line();
    (void)r;
    // Mean of the two speeds weighted by inertia: with the line at 2000 rpm weighing 30 and the
    // engine at 2400 rpm weighing 10, both end at 2100.
    const float w = (transmission->_inputSpeed * (rd * rd * id + bigR * bigR * it + wheels.inertia) +
                     engine->engineSpeed * bigR * bigR * ie) /
                    (wheels.inertia + rd * rd * id + bigR * bigR * (it + ie));
    engine->engineSpeed = w;
    transmission->_inputSpeed = w;
    _slipDirection = 1;
    _slipping = false;
    return true;
}

bool Clutch::checkRelease() {
    Engine* engine = _chassisPtr->getEngine();
    Transmission* transmission = _transmissionPtr;
    Differential* differential = _chassisPtr->getDifferential();
    bool changed = false;

    // Capacity exceeded or engagement too low.
    if (!_slipping && (_torqueCapacity * _engagement < std::fabs(_clutchTorque) || _engagement < kEngagedThreshold)) {
        // For example, capacity 600 at engagement 0.5 holds 300 lb·ft, so a locked torque of 350
        // starts the slip.
        beginSlip();
        changed = true;
    }

    // The anti-stall helper, only while the ignition is on and fuel reaches the engine. It keeps
    // a running engine from stalling; with the ignition switched off by the driver, it restarted
    // the engine (and switched the ignition back on) as soon as a gear dragged the engine down,
    // so a car could never be switched off; with the fuel shut off, it set the dead engine back
    // to above its stall speed whenever the car's wheels pulled it down, and the engaged clutch
    // passed that speed on as a push on the car.
    const Ignition* panel = _chassisPtr->getIgnition();
    if (_antiStallEnabled && (panel == nullptr || panel->isIgnitionOn()) && engine->isFuelPresent()) {
        if (engine->engineSpeed < engine->stallSpeed + kAntiStallMargin) {
            _antiStallActive = true;
            // Only a driver off the throttle has the clutch opened for him; with more throttle the
            // engagement stays, but the faces are still made to slip below.
            if (engine->throttle < 0.05f)
                setEngagement(kAntiStallEngagement);
            if (!_slipping) {
                beginSlip();
                changed = true;
            }
            if (Ignition* ignition = _chassisPtr->getIgnition())
                ignition->raceInit();
            engine->startRunning();
        } else {
            _antiStallActive = false;
        }
    } else {
        _antiStallActive = false;
    }

    // The drive-line hold.
    transmission->refreshInGear();
    if (transmission->isInGear()) {
        if (transmission->_driveLineHeld && differential->isLocked) {
            const DrivenWheels wheels = drivenWheels();
            const float bigR = transmission->getCurrentGearRatio() * differential->getRatio();
            // Torque at the wheels trying to turn the line: through slipping faces it is the
            // clutch torque, through locked ones the engine's.
            const float driving = _slipping ? bigR * _clutchTorque : bigR * engine->outputTorque;
            const float resisting = differential->_currentLoss * differential->getRatio() + wheels.rolling + wheels.brake;
            // The hold ends once the net drive beats the resistance: 900 driving against 200 from
            // the tires leaves 700, which overcomes 500 of brake, rolling and loss torque.
            if (std::fabs(driving - wheels.tire) > std::fabs(resisting))
                transmission->clearHold();
        } else if (!transmission->_driveLineHeld) {
            // Passes the freed state on, so that the differential and the wheels do not stay held
            // after the transmission has let go.
            differential->_held = false;
            differential->setWheelsHeld(false);
        }
    } else if (transmission->_driveLineHeld) {
        // Out of gear the engine cannot work against the held line, so the hold is dropped without
        // a torque test.
        transmission->clearHold();
    }
    // True only when the faces went from locked to slipping in this call; a cleared hold does not
    // count.
    return changed;
}

} // namespace VykDynamics::VehicleSubSystems
