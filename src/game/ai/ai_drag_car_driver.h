#pragma once
// AiDragCarDriver: the computer driver of a drag car without the top-fuel flag. It drives a whole
// pass through the car's input device: from the waiting area into the burnout box, line lock,
// a stationary then a rolling burnout, stop, back up in reverse behind the line, first gear,
// creep into pre-stage, wait for the opponent (courtesy staging), creep into stage, hold on the
// line lock at full throttle, launch a random reaction delay (0.14 to 0.24 s) after the first
// amber, run shifting on the shift light while keeping its lane (with one mid-run wobble), lift,
// brake and pull the chute, slow down, turn off along the arc to the return road, stop and
// switch off.
//
//   state                 posts                      to
//   0  Start              StartDelayElapsed          ToBurnoutBox
//   1  ToBurnoutBox       AtBurnoutBox               LineLockOn
//   2  LineLockOn         LineLockSet (0.5 s)        Burnout
//   3  Burnout            BurnoutDone (2 s)          RollingBurnout
//   4  RollingBurnout     RollDone                   BurnoutStop
//   5  BurnoutStop        StoppedPastLine / AtBurnoutBox   PauseAfterBurnout / LineLockOn
//   6  PauseAfterBurnout  PauseDone                  BackUp
//   7  BackUp             BackedUp                   SelectFirstGear
//   8  SelectFirstGear    FirstGearSelected          ApproachPreStage
//   9  ApproachPreStage   PreStageApproached         PauseBeforePreStage
//   10 PauseBeforePreStage ReadyToPreStage           PreStage
//   11 PreStage           PreStaged                  WaitForCourtesy
//   12 WaitForCourtesy    CourtesyDone               Stage
//   13 Stage              Staged                     StagedHold
//   14 StagedHold         Launch                     Run
//   15 Run                FinishPassed               Lift
//   16 Lift               LiftDone                   BrakeAndChute
//   17 BrakeAndChute      BelowChuteSpeed            SlowDown
//   18 SlowDown           BelowTurnOffSpeed          TurnOff
//   19 TurnOff            Stopped                    Shutdown
//   20 Shutdown           ShutdownDone               Parked
//   21 Parked             (final)
//   event 21 SkipToStaged leads from Start to StagedHold.
//
// Failures: VykError::Error "_gameCarPtr is null" (init, _updateGameStatus), "Logic error,
// SecondaryStateTimer should have been cleared?", "Unexpected use of operator=".

#include "core/usecase/state_machine.h"
#include "game/ai/ai_drag_driver_base.h"

namespace VykAi {

class AiDragCarDriver : public AiDragDriverBase {
public:
    enum Event {
        StartDelayElapsed, AtBurnoutBox, LineLockSet, BurnoutDone, RollDone, StoppedPastLine, PauseDone, BackedUp,
        FirstGearSelected, PreStageApproached, ReadyToPreStage, PreStaged, CourtesyDone, Staged, Launch,
        FinishPassed, LiftDone, BelowChuteSpeed, BelowTurnOffSpeed, Stopped, ShutdownDone, SkipToStaged,
    };
    enum State {
        Start, ToBurnoutBox, LineLockOn, Burnout, RollingBurnout, BurnoutStop, PauseAfterBurnout, BackUp,
        SelectFirstGear, ApproachPreStage, PauseBeforePreStage, PreStage, WaitForCourtesy, Stage, StagedHold, Run,
        Lift, BrakeAndChute, SlowDown, TurnOff, Shutdown, Parked,
    };
    // The durations in table order.
    enum Duration {
        kStartDelay, kUnused2, kPulseSpeedLimit, kPulseOn, kPulseOff, kLineLockTime, kBurnoutTime, kRollOutTime,
        kPauseAfterBurnout, kGearSelectPause, kPreStagePause, kCourtesyDelay, kReactionDelay, kFinishDelay,
        kLiftTime, kChuteSpeed, kShutdownPause, kPulseSkipChance,
    };

    // Every creator passes 1.0 and 1.0 for the two shaping factors.
    AiDragCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                    std::int32_t skillLevel, std::unique_ptr<AiCarView> car, float skillFactor = 1.0f,
                    float spreadFactor = 1.0f);
    ~AiDragCarDriver() override = default;

    void init();
    void tick() override;
    void applyControls() override;
    void skipToStaged();

    State getState() const { return _machine.getState(); }
    // Puts the machine in a state without an event or action: for harnesses that start a pass
    // part-way.
    void forceState(State state) { _machine.setState(state); }

protected:
    int currentState() const override { return int(_machine.getState()); }
    void jumpToTurnOff() override { _machine.setState(TurnOff); }
    float stagingLateral(float heading) const override { return heading; }
    float swingEnd() const override { return 2150.0f; }

private:
    using Machine = VykApplication::StateMachine<Event, 22, State, 22, AiDragCarDriver>;

    void buildMachine();
    void runState();
    void post(Event e) { _machine.event(e, this); }
    bool _brakeToTarget(bool useFront);
    bool _creepToTarget(bool useFront);
    void _steer();
    void wobble();
    float duration(Duration d) const { return _durations[std::size_t(d)]; }

    // Transition actions.
    void actLineLockOn();
    void actBackUp();
    void actStage();
    void actStampIgnition();
    void actSkipToStaged();

    Machine _machine;
    bool _pulseSkip = false;
    bool _wobbleEnabled = true;
    int _wobblePhase = 0;
    float _wobbleStart = 0.0f, _wobbleValue = 0.0f;
};

} // namespace VykAi
