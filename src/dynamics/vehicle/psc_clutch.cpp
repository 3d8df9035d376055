/*
 * Drives a clutch whose capacity grows with the square of engine speed, and sequences it
 * automatically through burnout, staging, launch and lift. Each computeTorques call turns engine
 * torque, line lock and gear into events for the state machine, whose actions set the commanded
 * engagement. It then works out the capacity, the drag and a thermal factor that follows the
 * launch, and hands them to the base clutch. With the automatic sequence off, the engagement comes
 * from the driver's pedal instead. setup must come before the first computation, and the chassis
 * and transmission must be attached.
 */
#include "dynamics/vehicle/psc_clutch.h"

#include "core/error.h"
#include "dynamics/vehicle/vehicle_local.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/transmission.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kFilterStep = 0.00625f;       // s, the step the filter weight is made for
constexpr float kPscMaxEngineSpeed = 10000.0f;   // rpm, for the capacity and the drag
constexpr float kLeastDragShare = 0.5f;
constexpr float kPscSlowReverse = 0.1f;          // ft/s
constexpr float kFadeStart = 1.0f;            // ft/s
constexpr float kFadeEnd = 20.0f;             // ft/s
constexpr float kSignalMargin = 10.0f;        // lb·ft above the high switch torque
constexpr float kPscLeastEngagement = 0.015f;
constexpr float kLimiterThrottle = 0.1f;      // throttle command above which the limiter means full torque

} // namespace

PscClutch::PscClutch() {
    _clutchType = ProStock;
    using M = PscClutch;
    _machine.addTransition(PSC_EV_BURNOUT, PSC_IDLE, &M::engageBurnout, PSC_BURNOUT);
    _machine.addTransition(PSC_EV_SKIP_TO_STAGED, PSC_IDLE, &M::releaseSkipped, PSC_STAGED);
    _machine.addTransition(PSC_EV_TORQUE_LOW, PSC_BURNOUT, &M::release, PSC_STAGED);
    _machine.addTransition(PSC_EV_LAUNCH, PSC_STAGED, &M::launch, PSC_LAUNCHED);
    _machine.addTransition(PSC_EV_REBURNOUT, PSC_STAGED, &M::engageBurnout, PSC_BURNOUT);
    _machine.addTransition(PSC_EV_LIFT, PSC_LAUNCHED, &M::release, PSC_LIFTED);
    // Reapplying uses engage and not launch, so the launch time stays and the thermal curve does
    // not start again after a lift.
    _machine.addTransition(PSC_EV_REAPPLY, PSC_LIFTED, &M::engage, PSC_LAUNCHED);
    _machine.addTransition(PSC_EV_REVERSE, PSC_LAUNCHED, &M::release, PSC_STAGED);
    _machine.addTransition(PSC_EV_REVERSE, PSC_LIFTED, &M::release, PSC_STAGED);
}

PscClutch& PscClutch::operator=(const PscClutch& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "PscClutch", "operator=");
}

void PscClutch::setup(const Settings& s) {
    _torquePreload = s.torquePreload;
    _torqueWeightsPrimary = s.torqueWeightsPrimary;
    _maxWindageTorque = s.maxWindageTorque;
    _reverseWindageMultiplier = s.reverseWindageMultiplier;
    _reverseWindageMultiplierSpeed = s.reverseWindageMultiplierSpeed * Local::kMphToFtPerSecond;
    _autoClutchEnabled = s.autoClutchEna;
    _thermalC0 = s.thermalC0;
    // With A and B made this way the curve starts at C0, reaches 1 at the end of the thermal time
    // and is flat there. For C0 = 0.8, B is 0.4 and A is -0.2, which gives 0.95 halfway.
    _thermalB = 2.0f * (1.0f - s.thermalC0);
    _thermalA = s.thermalC0 - 1.0f;
    _lowSwitchTorque = s.maximumTorque * s.lowSwitchTorque;
    _highSwitchTorque = s.maximumTorque * s.highSwitchTorque;
    _thermalFilterEnabled = s.thermalFilterEna;
    // Weight of the old value in a first-order low-pass. It fits the cutoff frequency only when
    // the clutch is computed every 0.00625 s; at 10 Hz it is about 0.675.
    _thermalFilterWeight = std::exp(-Local::kTwoPi * s.thermalFilterFreqHz * kFilterStep);
    _thermalDt = s.thermalDt;
    if (!_autoClutchEnabled)
        _launchTime = 0.0f;
}

void PscClutch::skipToStaged() {
    _machine.event(PSC_EV_SKIP_TO_STAGED, this);
}

// Answers from the sequence state alone, not from the actual engagement or the pedal.
bool PscClutch::isReleased() const {
    const AutoPscClutchState s = _machine.getState();
    return s == PSC_IDLE || s == PSC_STAGED || s == PSC_LIFTED;
}

// The limiter flag changes together with the commanded engagement here and in release, so
// transition actions should go through these two to keep them in step.
void PscClutch::engage() {
    _commandedEngagement = 1.0f;
    _chassisPtr->getEngine()->primeRevLimiterEngaged = true;
}

void PscClutch::release() {
    _commandedEngagement = 0.0f;
    _chassisPtr->getEngine()->primeRevLimiterEngaged = false;
}

void PscClutch::engageBurnout() {
    engage();
    // Counts burnouts only. A second burnout from the staged state needs a count above zero, so a
    // skipped burnout does not permit one.
    ++_engageCount;
}

void PscClutch::releaseSkipped() {
    release();
    // Pretends the line lock was held, so that the next step can launch with the lock open
    // although no burnout set it.
    _lineLockBefore = true;
}

void PscClutch::launch() {
    engage();
    _launchTime = _chassisPtr->getTime();
}

bool PscClutch::lineLock() const {
    const BrakeSystem* brakes = _chassisPtr->getBrakeSystem();
    return brakes != nullptr && brakes->lineLockEngaged;
}

void PscClutch::computeTorques() {
    Engine* engine = _chassisPtr->getEngine();
    // Inputs and the torque signal.
    const float rpm = engine->engineSpeed;
    const bool lock = lineLock();
    const int gear = _transmissionPtr->_currentGear;
    // An engine held on its limiter reads as full torque; one coasting down with the throttle
    // closed, above a limiter the release has just lowered, does not (it read as the driver
    // on the throttle and re-engaged the clutch each other step until the speed fell below).
    const bool onLimiter = engine->revLimiterActive && engine->throttleCommand > kLimiterThrottle;
    const float t = onLimiter || engine->zeroTorque ? _highSwitchTorque + kSignalMargin : _engineTorqueIn;

    // The sequence, or the driver's pedal.
    if (_autoClutchEnabled) {
        // Once the car has backed up while staged, high torque no longer starts another burnout
        // and only a launch can engage the clutch.
        if (_machine.getState() == PSC_STAGED && gear < GEAR_NEUTRAL)
            _reversedAfterBurnout = true;
        auto post = [this](bool condition, AutoPscClutchEvent e) {
            if (condition)
                _machine.event(e, this);
        };
        post(lock && t > _highSwitchTorque, PSC_EV_BURNOUT);
        post(t < _lowSwitchTorque, PSC_EV_TORQUE_LOW);
        // A launch needs the lock held on the previous step, open on this one and high torque at
        // the same moment. Hence the old lock value must be replaced only after this test.
        post(_lineLockBefore && !lock && t > _highSwitchTorque, PSC_EV_LAUNCH);
        post(t < _lowSwitchTorque, PSC_EV_LIFT);
        post(t > _highSwitchTorque, PSC_EV_REAPPLY);
        post(gear < GEAR_NEUTRAL, PSC_EV_REVERSE);
        post(!_reversedAfterBurnout && t > _highSwitchTorque && _engageCount > 0, PSC_EV_REBURNOUT);
        _lineLockBefore = lock;
        _machine.runStateAction(this);
        _burnout = _machine.getState() == PSC_BURNOUT;
        _launched = _machine.getState() == PSC_LAUNCHED;
    } else {
        _commandedEngagement = std::clamp(_engagement, 0.0f, 1.0f);
    }

    // Centrifugal capacity.
    const float w = std::clamp(rpm, 0.0f, kPscMaxEngineSpeed) * Local::kTwoPiOver60;
    _centrifugalCapacity = w * w * _torqueWeightsPrimary + _torquePreload;

    // Drag torque.
    if (engine->zeroTorque) {
        _windageTorque = 0.0f;
    } else {
        const float n = std::clamp(rpm / kPscMaxEngineSpeed, 0.0f, 1.0f);
        // The drag follows engine speed but not below half its maximum: 3000 rpm gives a share of
        // 0.3, which is raised to 0.5.
        float drag = _maxWindageTorque * std::max(n, kLeastDragShare);
        const float v = _chassisPtr->getForwardSpeed();
        // The multiplier applies only while really rolling backwards in reverse gear, faster than
        // 0.1 ft/s and slower than the set limit.
        if (-_reverseWindageMultiplierSpeed < v && v < -kPscSlowReverse && gear == GEAR_REVERSE)
            drag *= _reverseWindageMultiplier;
        const float speed = std::fabs(v);
        // Full drag up to 1 ft/s, then a linear fall to none at 20 ft/s; at 10.5 ft/s half is
        // left.
        const float fade = speed <= kFadeStart ? 1.0f
                           : speed < kFadeEnd  ? 1.0f - (speed - kFadeStart) / (kFadeEnd - kFadeStart)
                                               : 0.0f;
        _windageTorque = drag * fade;
    }

    // Thermal factor on the capacity.
    float factor = 1.0f;
    const float elapsed = _chassisPtr->getTime() - _launchTime;
    if (_thermalEnabled && _launchTime > 0.0f && elapsed >= 0.0f && elapsed <= _thermalDt) {
        const float x = elapsed / _thermalDt;
        factor = _thermalC0 + _thermalB * x + _thermalA * x * x;
    }
    // Blends with the factor of the previous step, so the jump to C0 at launch is smoothed. The
    // filter also runs outside the thermal time, where it draws the factor back towards 1.
    if (_thermalFilterEnabled)
        factor = (1.0f - _thermalFilterWeight) * factor + _thermalFilterWeight * _thermalFactor;
    _thermalFactor = factor;
    _centrifugalCapacity *= _thermalFactor;
    _torqueCapacity = _centrifugalCapacity;

    // Engagement, drag floor and the base computation.
    setEngagement(std::max(_commandedEngagement, kPscLeastEngagement));
    _minimumTorque = _windageTorque;
    Clutch::computeTorques();
    _burnout = _machine.getState() == PSC_BURNOUT;
}

} // namespace VykDynamics::VehicleSubSystems
