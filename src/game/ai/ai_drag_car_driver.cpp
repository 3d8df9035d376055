#include "game/ai/ai_drag_car_driver.h"

#include "core/error.h"
#include "dynamics/core/base_car_interface.h"

#include <algorithm>
#include <cmath>

namespace VykAi {

namespace {

constexpr float kDragBackUpTarget = -9.0f;  // ft from the starting line

// [min, max], drawn or fixed after its draw.
const std::vector<AiDragDriverBase::Range>& dragDurationTable() {
    static const std::vector<AiDragDriverBase::Range> kTable = {
        {0.0f, 1.0f, false, 0.0f},                   // start delay
        {29.333334f, 36.666668f, false, 36.666668f}, // (not used)
        {7.3333335f, 14.666667f, false, 29.333334f}, // pulse speed limit
        {0.05f, 0.1f, true, 0.0f},                   // pulse-on time
        {0.5f, 0.75f, true, 0.0f},                   // pulse-off time
        {0.5f, 1.5f, false, 0.5f},                   // line-lock time
        {2.0f, 5.0f, false, 2.0f},                   // burnout time
        {2.0f, 2.5f, true, 0.0f},                    // roll-out time
        {0.5f, 2.5f, true, 0.0f},                    // pause after burnout
        {1.0f, 3.0f, true, 0.0f},                    // gear-select pause
        {1.0f, 2.0f, true, 0.0f},                    // pre-stage pause
        {0.5f, 1.5f, true, 0.0f},                    // courtesy delay
        {0.14f, 0.24f, true, 0.0f},                  // reaction delay (upper bound times B)
        {0.1f, 0.15f, true, 0.0f},                   // finish delay
        {0.3f, 0.5f, true, 0.0f},                    // lift time
        {146.66667f, 183.33334f, true, 0.0f},        // chute speed
        {1.0f, 3.0f, true, 0.0f},                    // shutdown pause
        {0.5f, 0.75f, true, 0.0f},                   // pulse-skip chance
    };
    return kTable;
}

float dragRamp(float v, float lo, float hi) { return v <= lo ? 0.0f : v >= hi ? 1.0f : (v - lo) / (hi - lo); }

} // namespace

AiDragCarDriver::AiDragCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                                 std::int32_t skillLevel, std::unique_ptr<AiCarView> car, float skillFactor,
                                 float spreadFactor)
    : AiDragDriverBase("AiDragCarDriver", name, secondName, altName, skillLevel, std::move(car), skillFactor,
                       spreadFactor) {
    buildMachine();
    init();
}

void AiDragCarDriver::buildMachine() {
    Machine& m = _machine;
    m.addTransition(StartDelayElapsed, Start, &AiDragCarDriver::actStartRun, ToBurnoutBox);
    m.addTransition(AtBurnoutBox, ToBurnoutBox, &AiDragCarDriver::actLineLockOn, LineLockOn);
    m.addTransition(AtBurnoutBox, BurnoutStop, &AiDragCarDriver::actLineLockOn, LineLockOn);
    m.addTransition(LineLockSet, LineLockOn, &AiDragCarDriver::actStampReset, Burnout);
    m.addTransition(BurnoutDone, Burnout, &AiDragCarDriver::actStampReset, RollingBurnout);
    m.addTransition(RollDone, RollingBurnout, &AiDragCarDriver::actStamp, BurnoutStop);
    m.addTransition(StoppedPastLine, BurnoutStop, &AiDragCarDriver::actStamp, PauseAfterBurnout);
    m.addTransition(PauseDone, PauseAfterBurnout, &AiDragCarDriver::actBackUp, BackUp);
    m.addTransition(BackedUp, BackUp, &AiDragCarDriver::actStampReset, SelectFirstGear);
    m.addTransition(FirstGearSelected, SelectFirstGear, &AiDragCarDriver::actApproachPreStage, ApproachPreStage);
    m.addTransition(PreStageApproached, ApproachPreStage, &AiDragCarDriver::actStampReset, PauseBeforePreStage);
    m.addTransition(ReadyToPreStage, PauseBeforePreStage, &AiDragCarDriver::actPreStage, PreStage);
    m.addTransition(PreStaged, PreStage, &AiDragCarDriver::actStamp, WaitForCourtesy);
    m.addTransition(CourtesyDone, WaitForCourtesy, &AiDragCarDriver::actStage, Stage);
    m.addTransition(Staged, Stage, &AiDragCarDriver::actStamp, StagedHold);
    m.addTransition(Launch, StagedHold, &AiDragCarDriver::actStampReset, Run);
    m.addTransition(FinishPassed, Run, &AiDragCarDriver::actStamp, Lift);
    m.addTransition(LiftDone, Lift, &AiDragCarDriver::actStamp, BrakeAndChute);
    m.addTransition(BelowChuteSpeed, BrakeAndChute, &AiDragCarDriver::actStamp, SlowDown);
    m.addTransition(BelowTurnOffSpeed, SlowDown, &AiDragCarDriver::actStamp, TurnOff);
    m.addTransition(Stopped, TurnOff, &AiDragCarDriver::actStampIgnition, Shutdown);
    m.addTransition(ShutdownDone, Shutdown, &AiDragCarDriver::actStampIgnition, Parked);
    m.addTransition(SkipToStaged, Start, &AiDragCarDriver::actSkipToStaged, StagedHold);
}

void AiDragCarDriver::init() {
    checkCar("init");
    // ω = 2π 0.5, ζ = 0.7: outer gain ω/(2ζ), inner gain 2ζω.
    constexpr float kTwoPi = 6.2831853f;
    const float omega = kTwoPi * 0.5f;
    const float zeta = 0.7f;
    _steeringRegulator = std::make_unique<VykMath::Regulator>("Steering", omega / (2.0f * zeta), 0.1f,
                                                              2.0f * zeta * omega, 999.0f, 0, 0, 0, 0.25f, 32.174f);
    _drawRanges(dragDurationTable(), kReactionDelay, true, false);
}

void AiDragCarDriver::skipToStaged() { post(SkipToStaged); }

// ---- transition actions

void AiDragCarDriver::actLineLockOn() {
    stamp();
    _throttle = 0.0f;
    _brake = 1.0f;
    _lineLock = true;
}

void AiDragCarDriver::actBackUp() { stampTargetReset(kDragBackUpTarget); }

void AiDragCarDriver::actStage() { stampTargetReset(kStageTarget); }

void AiDragCarDriver::actStampIgnition() {
    stamp();
    _ignitionRequest = true;
}

void AiDragCarDriver::actSkipToStaged() {
    stamp();
    _throttle = _brake = _steering = 0.0f;
    _upshiftRequest = _downshiftRequest = _ignitionRequest = _chuteRequest = false;
    _lineLock = true;
}

// ---- the tick

void AiDragCarDriver::tick() {
    if (_updateGameStatus())
        return;
    runState();
    applyControls();
}

bool AiDragCarDriver::_brakeToTarget(bool useFront) {
    const float y = _gameCarPtr->getPositionY();
    const float vy = _gameCarPtr->getVelocityY();
    const float d = _targetY - (y + (useFront ? _frontOffset : _rearOffset));
    _throttle = 0.0f;
    _lineLock = false;
    bool arrived = false;
    if (d > 2.0f) {
        _brake = 0.0f;
    } else if (d < 0.0f) {
        _brake = 1.0f;
        arrived = true;
    } else if (d < 2.0f) {
        _brake = vy <= 0.5f ? 0.0f : vy < 2.0f ? (vy - 0.5f) * 0.6666667f : 1.0f;
    } else {
        _brake = 1.0f;  // exactly 2 ft short
    }
    _brake = std::max(_brake, dragRamp(vy, 10.0f, 13.0f));
    return arrived;
}

bool AiDragCarDriver::_creepToTarget(bool useFront) {
    const float y = _gameCarPtr->getPositionY();
    const float vy = _gameCarPtr->getVelocityY();
    const float p = (y + (useFront ? _frontOffset : _rearOffset)) - _targetY;
    bool arrived = false;
    if (p > 8.0f) {
        _throttle = 0.0f;
        _brake = 0.0f;
        _lineLock = false;
        if (std::fabs(vy) < duration(kPulseSpeedLimit)) {
            // Throttle pulses while far from the target and slow.
            if (secondaryCleared()) {
                _setSecondaryStateTimer();
                _pulseSkip = drawUnit(true) < duration(kPulseSkipChance);
                _throttle = _pulseSkip ? 0.0f : 1.0f;
            } else {
                const float e = _now - _secondaryStateTimer;
                if (e <= duration(kPulseOn)) {
                    _throttle = _pulseSkip ? 0.0f : 1.0f;
                } else if (e <= duration(kPulseOn) + duration(kPulseOff)) {
                    _throttle = 0.0f;
                } else {
                    _secondaryStateTimer = -1.0f;
                    _pulseSkip = false;
                }
            }
        }
    } else {
        _throttle = 0.0f;
        _lineLock = false;
        _brake = 1.0f;
        arrived = _stopped && p < 8.0f;
    }
    const float lim = p <= 0.0f ? 0.0f : p >= 8.0f ? 10.0f : 1.25f * p;
    _brake = std::max(_brake, dragRamp(vy, lim, lim + 3.0f));
    return arrived;
}

void AiDragCarDriver::_steer() {
    if (_steeringRegulator == nullptr) {
        _steering = 0.0f;
        return;
    }
    VykMath::Regulator& r = *_steeringRegulator;
    const float vy = _gameCarPtr->getVelocityY();
    if (std::fabs(vy) < 60.0f)
        r.integrator = 0.0f;
    r.step(_lateralError, _steeringSetpoint, _lateralRate, 0.0f, _dt, _steeringFeedForward);
    const State state = _machine.getState();
    if (state == SlowDown || state == TurnOff) {
        // The regulator's output is the lateral acceleration wanted; slowing down and turning
        // off, the wheels get the angle that gives it at the car's speed.
        bool saturated = false;
        _steering = steeringForLateralDemand(r.output, saturated);
        r.hold = saturated ? 1 : 0;
        return;
    }
    const float c = std::clamp(std::fabs(vy), 30.0f, 90.0f);
    const float s = r.output * 0.03125f * c / 90.0f;
    _steering = std::clamp(s, -1.0f, 1.0f);
    r.hold = s < -1.0f || s > 1.0f ? 1 : 0;
}

void AiDragCarDriver::wobble() {
    if (!_wobbleEnabled)
        return;
    if (_wobblePhase == 0 && _view->getRunDistance() > _wobbleDistance) {
        _wobblePhase = 1;
        _wobbleStart = _now;
        _wobbleValue = _wobbleAmplitude;
    }
    if (_wobblePhase == 1) {
        if (_now - _wobbleStart < _wobbleDuration) {
            _wobbleValue = _wobbleAmplitude;
        } else {
            _wobblePhase = 2;
            _wobbleValue = 0.0f;
        }
    }
    _steering = std::clamp(_steering + _wobbleValue, -1.0f, 1.0f);
}

void AiDragCarDriver::runState() {
    VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    const float y = car.getPositionY();
    const float vy = car.getVelocityY();
    const std::int32_t gear = car.getGear();
    switch (_machine.getState()) {
    case Start:
        _throttle = 0.0f;
        _brake = 1.0f;
        _lineLock = false;
        _steering = 0.0f;
        if (_ignitionOn)
            _ignitionRequest = true;
        if (elapsed() > duration(kStartDelay))
            post(StartDelayElapsed);
        break;
    case ToBurnoutBox: {
        if (!_ignitionOn)
            _ignitionRequest = true;
        if (gear < 2) {
            _upshiftRequest = true;
            _downshiftRequest = false;
        } else if (gear > 2) {
            _downshiftRequest = true;
            _upshiftRequest = false;
        }
        if (_brakeToTarget(false)) {
            post(AtBurnoutBox);
            break;
        }
        if (vy < 3.0f && _brake < 0.1f && !_lineLock && y < -132.5f)
            _throttle = 0.66f;
        break;
    }
    case LineLockOn:
        _brake = 1.0f;
        _throttle = 0.0f;
        _steering = 0.0f;
        _lineLock = true;
        if (elapsed() > duration(kLineLockTime))
            post(LineLockSet);
        break;
    case Burnout:
        _brake = 0.0f;
        _steering = 0.0f;
        _downshiftRequest = false;
        if (gear < 4)
            _upshiftRequest = true;
        if (gear >= 3)
            _throttle = 1.0f;
        if (elapsed() > duration(kBurnoutTime) / 2.0f && gear < 6)
            _upshiftRequest = true;
        if (elapsed() > duration(kBurnoutTime))
            post(BurnoutDone);
        break;
    case RollingBurnout:
        _brake = 0.0f;
        _lineLock = false;
        _throttle = 1.0f;
        _steer();
        if (elapsed() > duration(kRollOutTime) || y + _frontOffset - car.getWheelbase() > 2.0f)
            post(RollDone);
        break;
    case BurnoutStop:
        _throttle = 0.0f;
        _brake = 1.0f;
        _steer();
        if (_stopped)
            post(y > 0.0f ? StoppedPastLine : AtBurnoutBox);
        break;
    case PauseAfterBurnout:
        _brake = 1.0f;
        _throttle = 0.0f;
        _lineLock = false;
        if (elapsed() > duration(kPauseAfterBurnout))
            post(PauseDone);
        break;
    case BackUp:
        _steer();
        if (gear != 0) {
            _downshiftRequest = true;
            _upshiftRequest = false;
        } else if (_creepToTarget(true)) {
            post(BackedUp);
        }
        break;
    case SelectFirstGear:
        _brake = 1.0f;
        _throttle = 0.0f;
        _lineLock = false;
        _steering = 0.0f;
        holdFirstGear();
        if (elapsed() > duration(kGearSelectPause))
            post(FirstGearSelected);
        break;
    case ApproachPreStage:
        _steer();
        if (gear == 2) {
            _upshiftRequest = _downshiftRequest = false;
            if (_brakeToTarget(true))
                post(PreStageApproached);
        } else if (gear > 2) {
            _downshiftRequest = true;
        } else {
            _upshiftRequest = true;
        }
        break;
    case PauseBeforePreStage:
        _brake = 1.0f;
        _throttle = 0.0f;
        _lineLock = false;
        if (elapsed() > duration(kPreStagePause))
            post(ReadyToPreStage);
        break;
    case PreStage:
        _steering = 0.0f;
        if (_brakeToTarget(true))
            post(PreStaged);
        break;
    case WaitForCourtesy:
        _throttle = 0.0f;
        _brake = 1.0f;
        _lineLock = false;
        if (_readyToStage && elapsed() > duration(kCourtesyDelay))
            post(CourtesyDone);
        break;
    case Stage:
        _steering = 0.0f;
        if (_brakeToTarget(true))
            post(Staged);
        break;
    case StagedHold:
        _steering = 0.0f;
        _throttle = 1.0f;
        _lineLock = true;
        holdFirstGear();
        _brake = _brakeLevel > 0.9f && _lineLockActive ? 0.0f : 1.0f;
        if (_ambersSeen && secondaryCleared())
            _setSecondaryStateTimer();
        if (getSecondaryElapsed() > duration(kReactionDelay))
            post(Launch);
        break;
    case Run:
        _throttle = 1.0f;
        _brake = 0.0f;
        _steer();
        laneDeparture();
        wobble();
        _ignitionRequest = _chuteRequest = false;
        _lineLock = false;
        if (_shiftReady && gear < 6 && car.getShiftLightRpm() < car.getEngineRpm())
            _upshiftRequest = true;
        if (secondaryCleared() && y > kFinishLine)
            _setSecondaryStateTimer();
        if (getSecondaryElapsed() > duration(kFinishDelay))
            post(FinishPassed);
        break;
    case Lift:
        _throttle = 0.0f;
        _brake = 0.0f;
        _lineLock = false;
        _steer();
        if (elapsed() > duration(kLiftTime))
            post(LiftDone);
        break;
    case BrakeAndChute:
        _throttle = 0.0f;
        _brake = y <= 1600.0f ? 0.5f : y < 2000.0f ? ((y - 1600.0f) * 0.0025f + 1.0f) * 0.5f : 1.0f;
        _lineLock = false;
        _steer();
        if (!_chuteDeployed)
            _chuteRequest = true;
        if (std::fabs(vy) < duration(kChuteSpeed))
            post(BelowChuteSpeed);
        break;
    case SlowDown:
        _throttle = 0.0f;
        _brake = std::clamp(_brakeScale, 0.0f, 1.0f);
        _updateTurnOffTarget();
        _steer();
        if (std::fabs(vy) < 120.0f)
            post(BelowTurnOffSpeed);
        break;
    case TurnOff: {
        _throttle = 0.0f;
        const int lane = _laneSide ? 1 : 0;
        const float limit = _exitNegativeSide == _laneSide ? 300.0f : 200.0f;
        const float x = car.getPositionX();
        const float exitSpeed = _exitSpeed[std::size_t(lane)];
        if (std::fabs(x) > limit) {
            _brake = 1.0f;
        } else if (vy <= exitSpeed + 2.0f || y <= _exitCentre[std::size_t(lane)][1] - 50.0f) {
            _brake = 0.0f;
        } else {
            const float m = vy - exitSpeed;
            _brake = m >= 120.0f - exitSpeed ? 0.5f : 1.0f - 0.5f * m / (120.0f - exitSpeed);
        }
        // Still short of the arc, the car brakes at least as hard as it must to be down to the
        // exit speed where the arc begins: rolling on unbraked until 50 ft before it, a car at
        // the turn-off speed cannot shed enough to follow the arc and runs on down the strip.
        _brake = std::max(_brake, brakeForTurnOffArc());
        if (_turnedOff && !_opponentOnStripAtTurnOff && std::fabs(x) > 50.0f)
            _brake = 1.0f;
        _updateTurnOffTarget();
        _steer();
        if (_stopped)
            post(Stopped);
        break;
    }
    case Shutdown:
        _brake = 1.0f;
        _throttle = 0.0f;
        _steering = 0.0f;
        if (elapsed() > duration(kShutdownPause))
            post(ShutdownDone);
        break;
    case Parked:
        _brake = 1.0f;
        _throttle = 0.0f;
        _steering = 0.0f;
        break;
    }
}

void AiDragCarDriver::applyControls() {
    _view->applyPendingAutoShiftToggle();
    _carInterface->releaseButtons();
    shiftGate(_machine.getState() < Burnout);
    _carInterface->setSteering(_steering);
    _carInterface->setThrottle(_throttle);
    _carInterface->setBrake(_brake);
    if (_ignitionRequest)
        _carInterface->pressIgnition();
    if (_chuteRequest)
        _carInterface->pressParachute();
    _carInterface->setLineLock(_lineLock);
}

} // namespace VykAi
