#pragma once
// AiDragDriverBase: the computer driver of a drag car, whatever its class. One state machine runs
// the whole pass from the waiting area through burnout, staging, the launch, the run and the
// turn-off; its table below is the union of the classes' states, in the order both walk them.
// Each class (AiDragCarDriver, AiTopFuelDragCarDriver) gives its parameters (DragClass: the
// back-up target, the turn-off speed, the line lock, the deep stage, ...) and keeps what really
// differs: its burnout states, its chute state, how it creeps to a target and backs up, how it
// steers, and what it does on the line and in the run besides holding full throttle.
//
// The base also holds the readings of the car and the tree taken at the start of each tick (the
// game-status update), the lamp debouncers and the courtesy latch, the secondary timer, the
// steering regulator and the turn-off arc, and the random durations. Distances ft along the
// strip (y = 0 the starting line, 1320 the finish) and across it (x, lane centres at ±15), speeds
// ft/s, times s of the car's clock.
//
//   state                 posts                              to
//   Start                 StartDelayElapsed                  ToBurnoutBox
//   ToBurnoutBox          AtBurnoutBox                       (class: LineLockOn / BurnoutBoxPause)
//   LineLockOn ... BurnoutStop   the class's burnout          PauseAfterBurnout
//   PauseAfterBurnout     PauseDone                          BackUp
//   BackUp                BackedUp                           SelectFirstGear
//   SelectFirstGear       FirstGearSelected                  ApproachPreStage
//   ApproachPreStage      PreStageApproached                 PauseBeforePreStage
//   PauseBeforePreStage   ReadyToPreStage                    PreStage
//   PreStage              PreStaged                          WaitForCourtesy
//   WaitForCourtesy       CourtesyDone                       Stage
//   Stage                 Staged / DeepStageChosen           StagedHold / DeepStage
//   DeepStage             DeepStaged                         StagedHold
//   StagedHold            Launch                             Run
//   Run                   FinishPassed                       Lift
//   Lift                  LiftDone                           (class: BrakeAndChute / ChuteAndCoast)
//   BrakeAndChute, ChuteAndCoast  BelowChuteSpeed            SlowDown
//   SlowDown              BelowTurnOffSpeed                  TurnOff
//   TurnOff               Stopped                            Shutdown
//   Shutdown              ShutdownDone                       Parked
//   Parked                (final)
//   SkipToStaged leads from Start to StagedHold.

#include "core/math/control_mapping.h"
#include "core/math/n_shot.h"
#include "core/math/regulator.h"
#include "core/usecase/state_machine.h"
#include "game/ai/ai_car_driver.h"

#include <array>
#include <string>
#include <vector>

namespace VykAi {

class AiDragDriverBase : public AiCarDriver {
public:
    enum State {
        Start, ToBurnoutBox, LineLockOn, BurnoutBoxPause, BurnoutReady, Burnout, RollingBurnout, BurnoutStop,
        PauseAfterBurnout, BackUp, SelectFirstGear, ApproachPreStage, PauseBeforePreStage, PreStage,
        WaitForCourtesy, Stage, DeepStage, StagedHold, Run, Lift, BrakeAndChute, ChuteAndCoast, SlowDown, TurnOff,
        Shutdown, Parked, kStateCount,
    };
    enum Event {
        StartDelayElapsed, AtBurnoutBox, LineLockSet, BurnoutBoxPauseDone, BurnoutBegin, BurnoutDone, RollDone,
        BurnoutStopped, PauseDone, BackedUp, FirstGearSelected, PreStageApproached, ReadyToPreStage, PreStaged,
        CourtesyDone, Staged, DeepStageChosen, DeepStaged, Launch, FinishPassed, LiftDone, BelowChuteSpeed,
        BelowTurnOffSpeed, Stopped, ShutdownDone, SkipToStaged, kEventCount,
    };
    // The duration slots both classes' tables share (indices into the drawn table).
    enum SharedDuration {
        kStartDelay = 0, kPauseAfterBurnout = 8, kGearSelectPause = 9, kPreStagePause = 10, kCourtesyDelay = 11,
        kReactionDelay = 12, kFinishDelay = 13, kChuteSpeed = 15, kShutdownPause = 16,
    };
    // Targets along the strip shared by both drivers, ft from the starting line.
    static constexpr float kBurnoutBoxTarget = 0.0f - 126.0f - 1.5f;
    static constexpr float kPreStageApproachTarget = -1.0f;
    static constexpr float kPreStageTarget = 0.0f - 0.666670024f;
    static constexpr float kStageTarget = 0.1f;
    static constexpr float kFinishLine = 1320.0f;

    // Duration slots (indices into the drawn table); the top-fuel table names some differently.
    struct Range {
        float min, max;
        bool drawn;     // false: the draw is taken and a fixed value kept
        float fixed;
    };

    // What a class of car changes in the pass.
    struct DragClass {
        const char* className;
        const std::vector<Range>* durations;  // the drawn table, in draw order
        bool extraReaction;        // one draw in ten adds 0.05 s to the reaction delay
        bool usesLineLock;         // held on the line lock; otherwise the line lock is never pressed
        bool reopensGateEarly;     // the shift gate stands open again before the burnout
        bool opensGateOnUpshift;   // an upshift asked while selecting first gear goes out at once
        bool releasesBrakeToReverse;  // backing up, the brake is off until reverse is in
        bool waitsForGoToStage;    // leaves the stage approach only with the go-ahead
        bool deepStages;           // may deep-stage outside qualification
        bool shortensReactionForFrameRate;  // a slow frame rate takes up to 0.13 s off the delay
        bool switchesOffAtShutdown;  // presses the ignition stopping and parking
        bool pressesFuelFlow;      // works the fuel-flow button toward the state's target
        bool forwardsAutoShiftToggle;
        float backUpTarget;        // ft from the starting line
        float turnOffSpeed;        // ft/s: slowing below it, the car turns off
        float swingEnd;            // ft: the near lane's swing toward the centre line ends here
        float deepStageChance;
        int liftSlot;              // duration slot of the lift after the finish; -1: none
    };

    // Not assignable: "Unexpected use of operator=".
    AiDragDriverBase& operator=(const AiDragDriverBase&);

    void tick() override;
    void applyControls() override;
    void skipToStaged() { post(SkipToStaged); }
    State getState() const { return _machine.getState(); }
    // Puts the machine in a state without an event or action: for harnesses that start a pass
    // part-way.
    void forceState(State state) { _machine.setState(state); }
    float getReactionDelay() const { return _durations[kReactionDelay]; }
    float getFuelFlowTarget() const { return _fuelFlowTarget; }

    // The drawn durations, in table order; read by tests and harnesses.
    const std::vector<float>& getDurations() const { return _durations; }
    float getWobbleDistance() const { return _wobbleDistance; }
    float getWobbleDuration() const { return _wobbleDuration; }
    float getWobbleAmplitude() const { return _wobbleAmplitude; }
    bool getReadyToStage() const { return _readyToStage; }
    bool getAmbersSeen() const { return _ambersSeen; }
    float getSecondaryElapsed() const;
    float getThrottleCommand() const { return _throttle; }
    float getBrakeCommand() const { return _brake; }
    float getSteeringCommand() const { return _steering; }
    bool getLineLock() const { return _lineLock; }
    // The hand-over flag: cleared when the driver is made; race control gives a novice's car back
    // to the player once it is set. No state of the drivers sets it: race control asks for it
    // once the novice's car is staged (AiDriverFactory::requestHandOver).
    bool isHandOverRequested() const { return _handOver; }
    void requestHandOver() { _handOver = true; }

protected:
    using Machine = VykApplication::StateMachine<Event, kEventCount, State, kStateCount, AiDragDriverBase>;

    AiDragDriverBase(const DragClass& dragClass, const std::string& name, const std::string& secondName,
                     const std::string& altName, std::int32_t skillLevel, std::unique_ptr<AiCarView> car,
                     float skillFactor, float spreadFactor, bool qualifying);

    // Fills the transition table (the class's burnout transitions through addBurnoutTransitions)
    // and draws the durations; the class's constructor calls it once its regulator is made.
    void buildMachine();
    void post(Event e) { _machine.event(e, this); }
    float duration(int slot) const { return _durations[std::size_t(slot)]; }

    // ---- what each class keeps
    virtual void addBurnoutTransitions(Machine& machine) = 0;
    // The per-tick action of the class's own states (burnout, chute).
    virtual void runClassState(State state) = 0;
    // Toward the burnout box, past the shared gear and ignition handling; the approach has not
    // arrived yet.
    virtual void driveToBurnoutBox() = 0;
    // Creeping forward to `_targetY` by the front or rear staging reference; true when arrived.
    // With mustStop false a class may keep creeping (the top-fuel car until its lamp is lit).
    virtual bool approachTarget(bool useFront, bool mustStop) = 0;
    // Backing up in reverse to `_targetY` by the front reference; true when arrived.
    virtual bool reverseToTarget() = 0;
    virtual void steer() = 0;
    // On the line, staged, waiting for the ambers.
    virtual void holdStaged() = 0;
    // In the run: the steering and what the class does beside full throttle, before the lane
    // check (runSteering) and after it (runDuties).
    virtual void runSteering() = 0;
    virtual void runDuties() = 0;
    // The lateral error at the staging reference: heading or its sine times the lever.
    virtual float stagingLateral(float heading) const = 0;

    // Slowing down and turning off, the regulator's output is the lateral acceleration wanted;
    // the wheels get the angle that gives it at the car's speed. True when it set the steering.
    bool steerForTurnOff(VykMath::Regulator& regulator);

    // Steps 1-13 of the game-status update; true when the tick must be skipped.
    bool _updateGameStatus();
    void stamp();
    void resetRegulator();
    // Transition actions both machines share.
    void actStamp() { stamp(); }
    void actStampReset();
    void actStartRun();        // stamp; ignition request; toward the burnout box; reset
    void actApproachPreStage();
    void actPreStage();
    void stampTargetReset(float targetY);
    void _setSecondaryStateTimer();
    bool secondaryCleared() const { return _secondaryStateTimer < 0.0f || _secondaryStateTimer > _now; }
    float elapsed() const { return _now - _stateStartTime; }
    void holdFirstGear();
    // Presses the requested shifts when the gate is open, then closes it for the shift interval.
    // With reopenEarly the gate stands open again in the states before the burnout.
    void shiftGate(bool reopenEarly);
    void _updateTurnOffTarget();
    // After the finish, where the car slows and turns off: the steering command that turns the
    // front wheels to the angle a car of this wheelbase needs for the lateral acceleration
    // `demand` (ft/s², toward +x while the car runs up the strip) at its present speed, through
    // the steering map of the dynamics configuration and the car's lock. The lane-keeping law
    // of the run asks the same command for the same demand at any speed above 90 ft/s, which
    // the shallow start of the steering map tames at racing speed but which turns the wheels by
    // a fraction of a degree at the speeds of the turn-off arc. `saturated` is set when the
    // wheels would need more than their lock.
    float steeringForLateralDemand(float demand, bool& saturated);
    // The brake (0..1) that brings the car down to its lane's exit speed by the start of its
    // turn-off arc; 0 on the arc and beyond, or when the car is slow enough already.
    float brakeForTurnOffArc() const;
    void laneDeparture();
    // Draws the table's durations (one draw each, in order), the four unused draws and the wobble.
    void _drawRanges(const std::vector<Range>& table, int reactionIndex, bool random, bool extraReaction);
    float drawUnit(bool random);
    void checkCar(const char* method) const;

    const DragClass& _class;
    std::string _className;
    Machine _machine;
    bool _qualifying;
    float _fuelFlowTarget = 0.0f;
    VykDynamics::BaseCarInterface* _gameCarPtr;
    bool _upshiftRequest = false, _downshiftRequest = false, _ignitionRequest = false, _chuteRequest = false;
    bool _lineLock = false;
    bool _laneSide = true;
    float _frontOffset = 0.0f, _rearOffset = 0.0f;  // ft
    float _now = -1.0f;
    bool _handOver = false;
    float _dt = 0.001f;
    bool _shiftReady = true;
    float _lastShiftTime = -999.0f;
    float _shiftInterval = 0.5f;
    float _lateralError = 0.0f, _lateralRate = 0.0f;
    float _steeringSetpoint = 0.0f;
    float _steeringFeedForward = 0.0f;
    std::unique_ptr<VykMath::Regulator> _steeringRegulator;
    float _brakeLevel = 0.0f;
    bool _lineLockActive = false, _chuteDeployed = false, _ignitionOn = true;
    float _brakeScale = 1.0f;
    float _stateStartTime = -1.0f;
    float _secondaryStateTimer = -1.0f;
    float _targetY = 0.0f;
    bool _ownPreStaged = false, _ownStaged = false, _otherPreStaged = false, _otherStaged = false;
    bool _singleOrOpponentRed = false;
    bool _ambersSeen = false;
    bool _readyToStage = false;
    bool _goFlag = false;  // the top-fuel driver's sticky go-ahead
    VykMath::NShot _ownPreStageShot{3, 1, true, true};
    VykMath::NShot _ownStageShot{6, 1, true, true};
    VykMath::NShot _otherPreStageShot{10, 1, true, true};
    VykMath::NShot _otherStageShot{10, 1, true, true};
    bool _checkLaneDeparture = true;
    bool _laneDeparted = false;
    bool _stopped = true;
    bool _exitNegativeSide = false;
    bool _turnedOff = false;
    bool _holdingCourse = false;  // handed over at speed: the course is held until the turn-off
    bool _opponentOnStripAtTurnOff = false;
    bool _turnRadiusCaptured = false;
    float _turnRadius = 0.0f;
    std::array<std::array<float, 3>, 2> _exitCentre{};
    std::array<float, 2> _exitRadius{};
    std::array<float, 2> _exitSpeed{};
    float _skillFactor, _spreadFactor;
    std::vector<float> _durations;
    float _wobbleDistance = 0.0f, _wobbleDuration = 0.0f, _wobbleAmplitude = 0.0f;

private:
    void runState();
    // One function a state; the class's own states go to runClassState.
    void runStart();
    void runToBurnoutBox();
    void runPauseAfterBurnout();
    void runBackUp();
    void runSelectFirstGear();
    void runApproachPreStage();
    void runPauseBeforePreStage();
    void runPreStage();
    void runWaitForCourtesy();
    void runStage();
    void runDeepStage();
    void runStagedHold();
    void runRun();
    void runLift();
    void runSlowDown();
    void runTurnOff();
    void runParked(bool shuttingDown);
    void openGateOnUpshift();
    // Transition actions.
    void actBackUp() { stampTargetReset(_class.backUpTarget); }
    void actStage();
    void actDeepStage();
    void actStampIgnition();
    void actSkipToStaged();

    void fillTurnOffTables();
    void loadSteeringGeometry();

    // The car's steering as the dynamics sets it up, read on first use after the finish.
    bool _steeringGeometryLoaded = false;
    float _steeringLock = 0.174533f;  // rad, the steering system's own default
    VykDynamics::VehicleSubSystems::ControlMapping _steeringMap;
};

} // namespace VykAi
