#pragma once
// AiTopFuelDragCarDriver: the computer driver of cars with the top-fuel flag; the drag-car
// driver's design (ai_drag_car_driver.h) with a full-throttle burnout without line lock, backing
// up on the idle with the speed held by the brake, creeps that end only when the own pre-stage
// or stage lamp is lit, an optional deep stage (chance 0.07 outside qualification), a reaction
// delay with a chance of 0.05 s more and a frame-rate correction (0.13 s less on the race clock,
// whose rate filter is off), no shifting during the run, a brief lift when a driven wheel
// spins, the chute a quarter second before the finish line, the fuel pump off after the run and
// steering gains scheduled on speed, position, state and track grip. The line lock is never
// pressed.
//
//   state                 posts                              to
//   0  Start              StartDelayElapsed                  ToBurnoutBox
//   1  ToBurnoutBox       AtBurnoutBox                       BurnoutBoxPause
//   2  BurnoutBoxPause    BurnoutBoxPauseDone                BurnoutReady
//   3  BurnoutReady       BurnoutBegin (same tick)           Burnout
//   4  Burnout            BurnoutDone                        BurnoutStop
//   5  BurnoutStop        BurnoutStopped                     PauseAfterBurnout
//   6  PauseAfterBurnout  PauseDone                          BackUp
//   7  BackUp             BackedUp                           SelectFirstGear
//   8  SelectFirstGear    FirstGearSelected                  ApproachPreStage
//   9  ApproachPreStage   PreStageApproached                 PauseBeforePreStage
//   10 PauseBeforePreStage ReadyToPreStage                   PreStage
//   11 PreStage           PreStaged                          WaitForCourtesy
//   12 WaitForCourtesy    CourtesyDone                       Stage
//   13 Stage              Staged / DeepStageChosen           StagedHold / DeepStage
//   14 DeepStage          DeepStaged                         StagedHold
//   15 StagedHold         Launch                             Run
//   16 Run                FinishPassed                       Lift
//   17 Lift               LiftDone (same tick)               ChuteAndCoast
//   18 ChuteAndCoast      BelowChuteSpeed                    SlowDown
//   19 SlowDown           BelowTurnOffSpeed                  TurnOff
//   20 TurnOff            Stopped                            Shutdown
//   21 Shutdown           ShutdownDone                       Parked
//   22 Parked             (final)
//   event 23 SkipToStaged leads from Start to StagedHold.

#include "core/usecase/state_machine.h"
#include "game/ai/ai_drag_driver_base.h"

namespace VykAi {

class AiTopFuelDragCarDriver : public AiDragDriverBase {
public:
    enum Event {
        StartDelayElapsed, AtBurnoutBox, BurnoutBoxPauseDone, BurnoutBegin, BurnoutDone, BurnoutStopped, PauseDone,
        BackedUp, FirstGearSelected, PreStageApproached, ReadyToPreStage, PreStaged, CourtesyDone, Staged,
        DeepStageChosen, DeepStaged, Launch, FinishPassed, LiftDone, BelowChuteSpeed, BelowTurnOffSpeed, Stopped,
        ShutdownDone, SkipToStaged,
    };
    enum State {
        Start, ToBurnoutBox, BurnoutBoxPause, BurnoutReady, Burnout, BurnoutStop, PauseAfterBurnout, BackUp,
        SelectFirstGear, ApproachPreStage, PauseBeforePreStage, PreStage, WaitForCourtesy, Stage, DeepStage,
        StagedHold, Run, Lift, ChuteAndCoast, SlowDown, TurnOff, Shutdown, Parked,
    };
    enum Duration {
        kStartDelay, kUnused2, kBackUpSpeed, kUnused4, kUnused5, kBurnoutBoxPause, kUnused7, kBurnoutTime,
        kPauseAfterBurnout, kGearSelectPause, kPreStagePause, kCourtesyDelay, kReactionDelay, kFinishDelay,
        kChuteLead, kChuteSpeed, kShutdownPause,
    };

    // `qualifying`: the current race event is in qualification (no deep staging).
    AiTopFuelDragCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                           std::int32_t skillLevel, std::unique_ptr<AiCarView> car, bool qualifying,
                           float skillFactor = 1.0f, float spreadFactor = 1.0f);
    ~AiTopFuelDragCarDriver() override = default;

    void init();
    void tick() override;
    void applyControls() override;
    void skipToStaged();

    State getState() const { return _machine.getState(); }
    void forceState(State state) { _machine.setState(state); }
    float getReactionDelay() const { return _durations[kReactionDelay]; }
    bool isLifting() const { return _lifting; }
    float getFuelFlowTarget() const { return _fuelFlowTarget; }

protected:
    int currentState() const override { return int(_machine.getState()); }
    void jumpToTurnOff() override { _machine.setState(TurnOff); }
    float stagingLateral(float heading) const override;
    float swingEnd() const override { return 1900.0f; }

private:
    using Machine = VykApplication::StateMachine<Event, 24, State, 23, AiTopFuelDragCarDriver>;

    void buildMachine();
    void runState();
    void post(Event e) { _machine.event(e, this); }
    bool _brakeToTarget(bool useFront, bool mustStop);
    bool _backUpToTarget(bool useFront);
    void _steer();
    void wheelSpinLift();
    void chuteRule(float lead);
    void openGateOnUpshift();
    float duration(Duration d) const { return _durations[std::size_t(d)]; }

    void actBurnoutBox();
    void actBackUp();
    void actStage();
    void actDeepStage();
    void actSkipToStaged();

    Machine _machine;
    float _fuelFlowTarget = 0.0f;
    bool _qualifying;
    bool _pedalEnabled = true;
    bool _lifting = false;
    float _spinStart = -1.0f;
    float _liftStart = -99999.9f;
    bool _steeringHold = false;
    float _holdErrorLimit = 5.0f, _holdSpeedLimit = 300.0f;
    float _steeringOuterGain = 0.0f, _steeringInnerGain = 0.0f, _steeringIntegralGain = 0.0f;
    float _deepStageChance = 0.07f;
};

} // namespace VykAi
