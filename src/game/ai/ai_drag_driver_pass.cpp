// The pass of a computer-driven drag car: the one state machine every class of car runs (its
// table in ai_drag_driver_base.h), the tick, the per-state actions and the controls written to
// the car. What a class changes comes from its DragClass and its overrides.
#include "game/ai/ai_drag_driver_base.h"

#include "core/time/clock.h"
#include "dynamics/core/base_car_interface.h"

#include <algorithm>
#include <cmath>

namespace VykAi {

namespace {

constexpr float kDeepStageTarget = 0.666670024f;  // ft past the starting line
constexpr float kStripPastArcs = 300.0f;          // ft off the centre line: the far lane's car brakes hard past it
constexpr float kStripNearArcs = 200.0f;          // ft: the same for the near lane's car

} // namespace

void AiDragDriverBase::buildMachine() {
    using D = AiDragDriverBase;
    Machine& m = _machine;
    m.addTransition(StartDelayElapsed, Start, &D::actStartRun, ToBurnoutBox);
    addBurnoutTransitions(m);
    m.addTransition(BurnoutStopped, BurnoutStop, &D::actStamp, PauseAfterBurnout);
    m.addTransition(PauseDone, PauseAfterBurnout, &D::actBackUp, BackUp);
    m.addTransition(BackedUp, BackUp, &D::actStampReset, SelectFirstGear);
    m.addTransition(FirstGearSelected, SelectFirstGear, &D::actApproachPreStage, ApproachPreStage);
    m.addTransition(PreStageApproached, ApproachPreStage, &D::actStampReset, PauseBeforePreStage);
    m.addTransition(ReadyToPreStage, PauseBeforePreStage, &D::actPreStage, PreStage);
    m.addTransition(PreStaged, PreStage, &D::actStamp, WaitForCourtesy);
    m.addTransition(CourtesyDone, WaitForCourtesy, &D::actStage, Stage);
    m.addTransition(Staged, Stage, &D::actStamp, StagedHold);
    m.addTransition(DeepStageChosen, Stage, &D::actDeepStage, DeepStage);
    m.addTransition(DeepStaged, DeepStage, &D::actStamp, StagedHold);
    m.addTransition(Launch, StagedHold, &D::actStampReset, Run);
    m.addTransition(FinishPassed, Run, &D::actStamp, Lift);
    m.addTransition(LiftDone, Lift, &D::actStamp, _class.liftSlot >= 0 ? BrakeAndChute : ChuteAndCoast);
    m.addTransition(BelowChuteSpeed, BrakeAndChute, &D::actStamp, SlowDown);
    m.addTransition(BelowChuteSpeed, ChuteAndCoast, &D::actStamp, SlowDown);
    m.addTransition(BelowTurnOffSpeed, SlowDown, &D::actStamp, TurnOff);
    m.addTransition(Stopped, TurnOff, &D::actStampIgnition, Shutdown);
    m.addTransition(ShutdownDone, Shutdown, &D::actStampIgnition, Parked);
    m.addTransition(SkipToStaged, Start, &D::actSkipToStaged, StagedHold);
    _drawRanges(*_class.durations, kReactionDelay, true, _class.extraReaction);
}

// ---- transition actions

void AiDragDriverBase::actStage() {
    if (_class.shortensReactionForFrameRate) {
        // A slow frame rate shortens the reaction delay. The race clock's rate filter is off and
        // reads 0, which taken as the rate would count every pass as the slowest frame rate and
        // take the full 0.13 s off: the driver then left 0.10-0.20 s after the ambers and its car
        // cleared the stage beam before the green, a red light on most runs. A clock without a
        // filtered rate gives its own step's rate instead.
        const VykTime::Clock* clock = _gameCarPtr->getClock();
        float measured = clock != nullptr ? clock->getFilteredRate() : 0.0f;
        if (measured <= 0.0f && clock != nullptr && clock->getStep() > 0.0f)
            measured = 1.0f / clock->getStep();
        const float rate = std::clamp(measured, 15.0f, 40.0f);
        const float f = 1.0f / rate;
        if (f >= 0.066f)
            _durations[kReactionDelay] += -0.13f;
        else if (f > 0.025f)
            _durations[kReactionDelay] += -0.13f * (f - 0.025f) * 24.390244f;
    }
    stampTargetReset(kStageTarget);
}

void AiDragDriverBase::actDeepStage() {
    resetRegulator();
    _targetY = kDeepStageTarget;
    stamp();
}

void AiDragDriverBase::actStampIgnition() {
    stamp();
    if (_class.switchesOffAtShutdown)
        _ignitionRequest = true;
}

void AiDragDriverBase::actSkipToStaged() {
    stamp();
    _throttle = _steering = 0.0f;
    _upshiftRequest = _downshiftRequest = _ignitionRequest = _chuteRequest = false;
    // A car held on the line lock waits with the brakes off; the others stand on the brake.
    _lineLock = _class.usesLineLock;
    _brake = _class.usesLineLock ? 0.0f : 1.0f;
    _fuelFlowTarget = 1.0f;
}

// ---- the tick

void AiDragDriverBase::tick() {
    if (_updateGameStatus())
        return;
    runState();
    if (!_class.usesLineLock)
        _lineLock = false;
    applyControls();
}

void AiDragDriverBase::applyControls() {
    if (_class.forwardsAutoShiftToggle)
        _view->applyPendingAutoShiftToggle();
    _carInterface->releaseButtons();
    shiftGate(_class.reopensGateEarly && _machine.getState() < Burnout);
    _carInterface->setSteering(_steering);
    _carInterface->setThrottle(_throttle);
    _carInterface->setBrake(_brake);
    if (_class.pressesFuelFlow && std::fabs(_fuelFlowTarget - _view->getFuelFlowRate()) > 0.01f)
        _carInterface->pressFuelFlowRate();
    if (_ignitionRequest)
        _carInterface->pressIgnition();
    if (_chuteRequest)
        _carInterface->pressParachute();
    _carInterface->setLineLock(_lineLock);
}

void AiDragDriverBase::runState() {
    const State state = _machine.getState();
    // The fuel pump runs until the run is over and the car coasts on its chute.
    if (state <= Lift)
        _fuelFlowTarget = 1.0f;
    else if (state >= SlowDown)
        _fuelFlowTarget = 0.0f;
    // From the finish on the car follows the path to its turn-off arc: the near lane's car
    // swings toward the centre line over the stretch the swing is laid out on. Followed only
    // once the car had slowed to its chute speed, a heavy car found the swing nearly over and
    // threw itself at it under full brakes, and a pro stock truck rolled over.
    if (state >= Lift && state <= TurnOff)
        _updateTurnOffTarget();
    // A car handed over at speed off its path keeps the course it runs until it has slowed to
    // its turn-off: the whole distance to its path, taken at once at speed, steered it into a
    // spin under its brakes.
    if (_holdingCourse && state >= Lift && state < TurnOff)
        _lateralError = 0.0f;
    switch (state) {
    case Start: runStart(); break;
    case ToBurnoutBox: runToBurnoutBox(); break;
    case PauseAfterBurnout: runPauseAfterBurnout(); break;
    case BackUp: runBackUp(); break;
    case SelectFirstGear: runSelectFirstGear(); break;
    case ApproachPreStage: runApproachPreStage(); break;
    case PauseBeforePreStage: runPauseBeforePreStage(); break;
    case PreStage: runPreStage(); break;
    case WaitForCourtesy: runWaitForCourtesy(); break;
    case Stage: runStage(); break;
    case DeepStage: runDeepStage(); break;
    case StagedHold: runStagedHold(); break;
    case Run: runRun(); break;
    case Lift: runLift(); break;
    case SlowDown: runSlowDown(); break;
    case TurnOff: runTurnOff(); break;
    case Shutdown: runParked(true); break;
    case Parked: runParked(false); break;
    default: runClassState(state); break;
    }
}

// ---- the states every class walks

void AiDragDriverBase::runStart() {
    _throttle = 0.0f;
    _brake = 1.0f;
    _lineLock = false;
    _steering = 0.0f;
    if (_ignitionOn)
        _ignitionRequest = true;
    if (elapsed() > duration(kStartDelay))
        post(StartDelayElapsed);
}

void AiDragDriverBase::runToBurnoutBox() {
    if (!_ignitionOn)
        _ignitionRequest = true;
    const std::int32_t gear = _gameCarPtr->getGear();
    if (gear < 2) {
        _upshiftRequest = true;
        _downshiftRequest = false;
    } else if (gear > 2) {
        _downshiftRequest = true;
        _upshiftRequest = false;
    }
    if (approachTarget(false, true))
        post(AtBurnoutBox);
    else
        driveToBurnoutBox();
}

void AiDragDriverBase::runPauseAfterBurnout() {
    _brake = 1.0f;
    _throttle = 0.0f;
    _lineLock = false;
    if (elapsed() > duration(kPauseAfterBurnout))
        post(PauseDone);
}

void AiDragDriverBase::runBackUp() {
    steer();
    if (_gameCarPtr->getGear() != 0) {
        _downshiftRequest = true;
        _upshiftRequest = false;
        if (_class.releasesBrakeToReverse)
            _brake = 0.0f;
    } else if (reverseToTarget()) {
        post(BackedUp);
    }
}

void AiDragDriverBase::runSelectFirstGear() {
    _brake = 1.0f;
    _throttle = 0.0f;
    _lineLock = false;
    _steering = 0.0f;
    holdFirstGear();
    openGateOnUpshift();
    if (elapsed() > duration(kGearSelectPause))
        post(FirstGearSelected);
}

void AiDragDriverBase::runApproachPreStage() {
    steer();
    const std::int32_t gear = _gameCarPtr->getGear();
    if (gear == 2) {
        _upshiftRequest = _downshiftRequest = false;
        if (approachTarget(true, true))
            post(PreStageApproached);
    } else if (gear > 2) {
        _downshiftRequest = true;
    } else {
        _upshiftRequest = true;
    }
    openGateOnUpshift();
}

void AiDragDriverBase::runPauseBeforePreStage() {
    _brake = 1.0f;
    _throttle = 0.0f;
    _lineLock = false;
    if (elapsed() > duration(kPreStagePause))
        post(ReadyToPreStage);
}

void AiDragDriverBase::runPreStage() {
    _steering = 0.0f;
    if (approachTarget(true, _ownPreStaged))
        post(PreStaged);
}

void AiDragDriverBase::runWaitForCourtesy() {
    _throttle = 0.0f;
    _brake = 1.0f;
    _lineLock = false;
    if (_readyToStage && elapsed() > duration(kCourtesyDelay))
        post(CourtesyDone);
}

void AiDragDriverBase::runStage() {
    _steering = 0.0f;
    if (!approachTarget(true, _ownStaged) || (_class.waitsForGoToStage && !_goFlag))
        return;
    const bool deep = _class.deepStages && !_qualifying && drawUnit(true) < _class.deepStageChance;
    post(deep ? DeepStageChosen : Staged);
}

void AiDragDriverBase::runDeepStage() {
    _steering = 0.0f;
    if (approachTarget(true, true) && _goFlag)
        post(DeepStaged);
}

void AiDragDriverBase::runStagedHold() {
    _steering = 0.0f;
    holdStaged();
    if (_ambersSeen && secondaryCleared())
        _setSecondaryStateTimer();
    if (getSecondaryElapsed() > duration(kReactionDelay))
        post(Launch);
}

void AiDragDriverBase::runRun() {
    _throttle = 1.0f;
    _brake = 0.0f;
    _lineLock = false;
    runSteering();
    laneDeparture();
    _ignitionRequest = _chuteRequest = false;
    runDuties();
    if (secondaryCleared() && _gameCarPtr->getPositionY() > kFinishLine)
        _setSecondaryStateTimer();
    if (getSecondaryElapsed() > duration(kFinishDelay))
        post(FinishPassed);
}

void AiDragDriverBase::runLift() {
    _throttle = 0.0f;
    _brake = 0.0f;
    _lineLock = false;
    steer();
    if (_class.liftSlot < 0 || elapsed() > duration(_class.liftSlot))
        post(LiftDone);
}

void AiDragDriverBase::runSlowDown() {
    _throttle = 0.0f;
    _brake = std::clamp(_brakeScale, 0.0f, 1.0f);
    steer();
    if (std::fabs(_gameCarPtr->getVelocityY()) < _class.turnOffSpeed)
        post(BelowTurnOffSpeed);
}

void AiDragDriverBase::runTurnOff() {
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    _throttle = 0.0f;
    const std::size_t lane = _laneSide ? 1 : 0;
    const float limit = _exitNegativeSide == _laneSide ? kStripPastArcs : kStripNearArcs;
    const float x = car.getPositionX();
    const float y = car.getPositionY();
    // The exit speed is the car's speed along its path. Its part along the strip falls as the
    // car turns on the arc: braking on that part alone, the brakes let go while a car whose
    // drive still pushes it sped up on the arc and left the strip well above the exit speed.
    const float speed = std::hypot(car.getVelocityX(), car.getVelocityY());
    const float exitSpeed = _exitSpeed[lane];
    if (std::fabs(x) > limit) {
        _brake = 1.0f;
    } else if (speed <= exitSpeed + 2.0f || y <= _exitCentre[lane][1] - 50.0f) {
        _brake = 0.0f;
    } else {
        const float m = speed - exitSpeed;
        _brake = m >= 120.0f - exitSpeed ? 0.5f : 1.0f - 0.5f * m / (120.0f - exitSpeed);
    }
    // Still short of the arc, the car brakes at least as hard as it must to be down to the exit
    // speed where the arc begins: rolling on unbraked until 50 ft before it, a car at the
    // turn-off speed cannot shed enough to follow the arc and runs on down the strip.
    _brake = std::max(_brake, brakeForTurnOffArc());
    if (_turnedOff && !_opponentOnStripAtTurnOff && std::fabs(x) > 50.0f)
        _brake = 1.0f;
    steer();
    if (_stopped)
        post(Stopped);
}

void AiDragDriverBase::runParked(bool shuttingDown) {
    _brake = 1.0f;
    _throttle = 0.0f;
    _steering = 0.0f;
    if (shuttingDown && elapsed() > duration(kShutdownPause))
        post(ShutdownDone);
}

void AiDragDriverBase::openGateOnUpshift() {
    if (_class.opensGateOnUpshift && _upshiftRequest) {
        _shiftReady = true;
        _lastShiftTime = _now;
    }
}

} // namespace VykAi
