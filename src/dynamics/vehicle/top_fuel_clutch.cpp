#include "dynamics/vehicle/top_fuel_clutch.h"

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

constexpr float kThrottleOn = 0.1f;
constexpr float kThrottleOff = 0.05f;
constexpr float kLaunchThrottle = 0.15f;
constexpr float kAtLineY = -30.0f;          // ft
constexpr float kTfcSlowReverse = 0.1f;        // ft/s
constexpr float kTfcMaxEngineSpeed = 15000.0f; // rpm, for the capacity
constexpr float kPreloadReduction = 300.0f; // lb·ft at full lock-up
constexpr float kTravel = 350.0f;
constexpr float kFactorLow = 0.55f;
constexpr float kFactorHigh = 2.6f;
constexpr float kTfcLeastEngagement = 0.015f;
constexpr float kDragSpeed = 500.0f;        // rpm, drag torque only above it
constexpr float kAntiStallThrottle = 0.01f; // throttle that takes the clutch back from the anti-stall

} // namespace

TopFuelClutch::TopFuelClutch() {
    _clutchType = TopFuel;
    using M = TopFuelClutch;
    _machine.addTransition(TFC_EV_THROTTLE_ON, TFC_IDLE, &M::engageBurnout, TFC_BURNOUT);
    _machine.addTransition(TFC_EV_AT_LINE, TFC_IDLE, &M::atLine, TFC_READY);
    _machine.addTransition(TFC_EV_THROTTLE_OFF, TFC_BURNOUT, &M::release, TFC_AFTER_BURNOUT);
    _machine.addTransition(TFC_EV_REVERSE, TFC_AFTER_BURNOUT, &M::releaseReversed, TFC_REVERSING);
    _machine.addTransition(TFC_EV_REBURNOUT, TFC_AFTER_BURNOUT, &M::engageBurnout, TFC_BURNOUT);
    _machine.addTransition(TFC_EV_FORWARD, TFC_REVERSING, &M::releaseAtForward, TFC_READY);
    _machine.addTransition(TFC_EV_LAUNCH, TFC_READY, &M::launch, TFC_LAUNCHED);
    _machine.addTransition(TFC_EV_LIFT, TFC_LAUNCHED, &M::engage, TFC_LIFTED);
    _machine.addTransition(TFC_EV_REVERSE, TFC_LAUNCHED, &M::releaseReversed, TFC_READY);
    _machine.addTransition(TFC_EV_REAPPLY, TFC_LIFTED, &M::engage, TFC_LAUNCHED);
    _machine.addTransition(TFC_EV_REVERSE, TFC_LIFTED, &M::releaseReversed, TFC_READY);
}

TopFuelClutch& TopFuelClutch::operator=(const TopFuelClutch& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "TopFuelClutch", "operator=");
}

void TopFuelClutch::setup(const Settings& s) {
    _torquePreload = s.torquePreload;
    _torqueWeightsPrimary = s.torqueWeightsPrimary;
    _torqueWeightsSecondary = s.torqueWeightsSecondary;
    _maxWindageTorque = s.maxWindageTorque;
    _reverseWindageMultiplier = s.reverseWindageMultiplier;
    _reverseWindageMultiplierSpeed = s.reverseWindageMultiplierSpeed;
    _autoClutchEnabled = s.autoClutchEna;
    if (!_autoClutchEnabled)
        _launchTime = 0.0f;
    const float times[4] = {0.0f, s.timer1, s.timer12, s.timer123};
    const float fractions[4] = {0.0f, s.fraction1, s.fraction2, 1.0f};
    std::copy(times, times + 4, _lockupTimes);
    std::copy(fractions, fractions + 4, _lockupFractions);
    _lockupTravel = kTravel;
    _lockupFactor = kFactorHigh;
    _firstUpdate = true;
}

// The same car runs every run of an event: a sequence left launched from the last run would hold
// the clutch engaged at the ignition spot and drive the car away at its idle torque before the
// start, so the drive train's reset returns the sequence to its idle state and the schedule to
// before a launch.
void TopFuelClutch::reset() {
    Clutch::reset();
    _machine.setState(TFC_IDLE);
    _launchTime = _autoClutchEnabled ? -99.0f : 0.0f;
    _commandedEngagement = 0.0f;
    _engagement = 0.0f;
    _reversedAfterBurnout = false;
    _engageCount = 0;
    _lockupIndex = 0;
    _lockupTravel = kTravel;
    _lockupFactor = kFactorHigh;
    _firstUpdate = true;
    _antiStallHold = false;
    _burnout = _launched = false;
}

// A car made ready for a timed run from a staged hold (the quick-run harness launches it from
// wherever its ignition spot lies) starts the sequence ready to launch, as at the line: from idle
// its first throttle would start a burnout instead, on the slicks' wet burnout grip and without
// the lock-up schedule, and the timed pass would crawl.
void TopFuelClutch::skipToStaged() {
    _machine.event(TFC_EV_AT_LINE, this);
}

bool TopFuelClutch::isReleased() const {
    const AutoTopFuelClutchState s = _machine.getState();
    return s != TFC_BURNOUT && s != TFC_LAUNCHED;
}

void TopFuelClutch::engage() {
    _commandedEngagement = 1.0f;
}

void TopFuelClutch::release() {
    _commandedEngagement = 0.0f;
}

void TopFuelClutch::engageBurnout() {
    _commandedEngagement = 1.0f;
    ++_engageCount;
}

void TopFuelClutch::atLine() {
    _chassisPtr->getEngine()->throttleStopEngaged = false;
    _commandedEngagement = 0.0f;
}

void TopFuelClutch::releaseReversed() {
    _commandedEngagement = 0.0f;
    _reversedAfterBurnout = true;
}

void TopFuelClutch::releaseAtForward() {
    _commandedEngagement = 0.0f;
    _chassisPtr->getEngine()->throttleStopEngaged = false;
}

void TopFuelClutch::launch() {
    _commandedEngagement = 1.0f;
    _launchTime = _chassisPtr->getTime();
}

void TopFuelClutch::runSequence(float throttle, int gear) {
    auto post = [this](bool condition, AutoTopFuelClutchEvent e) {
        if (condition)
            _machine.event(e, this);
    };
    post(throttle > kThrottleOn, TFC_EV_THROTTLE_ON);
    post(throttle < kThrottleOff, TFC_EV_THROTTLE_OFF);
    post(throttle > kLaunchThrottle, TFC_EV_LAUNCH);
    post(throttle < kThrottleOff, TFC_EV_LIFT);
    post(throttle > kLaunchThrottle, TFC_EV_REAPPLY);
    post(gear < GEAR_NEUTRAL, TFC_EV_REVERSE);
    post(gear >= GEAR_FIRST, TFC_EV_FORWARD);
    post(!_reversedAfterBurnout && throttle > kThrottleOn && _engageCount > 0, TFC_EV_REBURNOUT);
    if (_firstUpdate) {
        const MotionModels::CarMotionState* motion = _chassisPtr->getMotion();
        post(motion != nullptr && motion->position[1] > kAtLineY, TFC_EV_AT_LINE);
    }
    _firstUpdate = false;
    _machine.runStateAction(this);
    _burnout = _machine.getState() == TFC_BURNOUT;
    _launched = _machine.getState() == TFC_LAUNCHED;
}

float TopFuelClutch::lockupFraction(float now) {
    float l = _lockupFractions[0];
    const float t = now - _launchTime;
    if (_launchTime > 0.0f && t > 0.0f) {
        const float tc = std::min(t, _lockupTimes[3]);
        if (tc <= _lockupTimes[0]) {
            _lockupIndex = 0;
            l = _lockupFractions[0];
        } else if (tc >= _lockupTimes[3]) {
            _lockupIndex = 2;
            l = _lockupFractions[3];
        } else {
            int i = 0;
            while (i < 2 && tc > _lockupTimes[i + 1])
                ++i;
            _lockupIndex = i;
            const float span = _lockupTimes[i + 1] - _lockupTimes[i];
            const float f = span > 0.0f ? (tc - _lockupTimes[i]) / span : 1.0f;
            l = _lockupFractions[i] + f * (_lockupFractions[i + 1] - _lockupFractions[i]);
        }
    }
    return std::clamp(l, 0.0f, 1.0f);
}

void TopFuelClutch::computeTorques() {
    Engine* engine = _chassisPtr != nullptr ? _chassisPtr->getEngine() : nullptr;
    if (engine == nullptr || _transmissionPtr == nullptr) {
        _torqueCapacity = 0.0f;
        return;
    }
    // The sequence.
    const float throttle = engine->state != Engine::Off ? engine->throttleCommand : 0.0f;
    if (_autoClutchEnabled) {
        runSequence(throttle, _transmissionPtr->_currentGear);
    } else {
        // The driver's pedal, which the car motion stored through setEngagement.
        _commandedEngagement = std::clamp(_engagement, 0.0f, 1.0f);
    }

    // Drag torque.
    float drag = _maxWindageTorque;
    const float v = _chassisPtr->getForwardSpeed();
    if (-_reverseWindageMultiplierSpeed < v && v < -kTfcSlowReverse)
        drag *= _reverseWindageMultiplier;
    if (engine->shutDown) {
        setEngagement(0.0f);
        drag = 0.0f;
    } else if (engine->zeroTorque) {
        drag = 0.0f;
    }

    // Lock-up and capacity.
    const float now = _chassisPtr->getTime();
    const float l = lockupFraction(now);
    _lockupTravel = (1.0f - l) * kTravel;
    _lockupFactor = kFactorLow + (kFactorHigh - kFactorLow) * _lockupTravel / kTravel;
    const bool launched = _launchTime > 0.0f && now - _launchTime > 0.0f;
    _staticTorque = _torquePreload - (launched ? kPreloadReduction * l : 0.0f);
    _weightsCoefficient = _torqueWeightsPrimary + l * _torqueWeightsSecondary;
    const float rpm = std::clamp(engine->engineSpeed, 0.0f, kTfcMaxEngineSpeed);
    const float w = rpm * Local::kTwoPiOver60;
    _torqueCapacity = std::max(0.0f, w * w * _weightsCoefficient + _staticTorque);

    // Engagement and drag.
    // The anti-stall helper lets the clutch out when the engine nears its stall speed with the
    // throttle closed, and sets the engine back above it; the sequence's engagement waits for the
    // throttle as the driver's pedal does. Engaged after the run, the clutch dragged every
    // restarted engine straight back down against the wheels and drove the car on with it.
    if (throttle >= kAntiStallThrottle)
        _antiStallHold = false;
    else if (_antiStallActive)
        _antiStallHold = true;
    _engagement = _antiStallHold ? kTfcLeastEngagement : std::max(_commandedEngagement, kTfcLeastEngagement);
    const BrakeSystem* brakes = _chassisPtr->getBrakeSystem();
    const float pedal = brakes != nullptr ? brakes->pedal : 0.0f;
    _minimumTorque = engine->state != Engine::Off && rpm >= kDragSpeed ? drag * std::clamp(1.0f - 1.5f * pedal, 0.0f, 1.0f)
                                                                       : 0.0f;
    if (engine->shutDown) {
        setEngagement(0.0f);
        _minimumTorque = 0.0f;
    }

    // The base computation.
    Clutch::computeTorques();
    _burnout = _machine.getState() == TFC_BURNOUT;
}

} // namespace VykDynamics::VehicleSubSystems
