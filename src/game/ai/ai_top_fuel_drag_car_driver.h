#pragma once
// AiTopFuelDragCarDriver: the computer driver of cars with the top-fuel flag. On the pass of
// every drag car (ai_drag_driver_base.h) it does a full-throttle burnout without line lock, backs
// up on the idle with the speed held by the brake, creeps until its own pre-stage or stage lamp
// is lit, may deep stage (chance 0.07 outside qualification), launches on a reaction delay with a
// chance of 0.05 s more and a frame-rate correction (0.13 s less on the race clock, whose rate
// filter is off), does not shift during the run, lifts briefly when a driven wheel spins, puts
// the chute out a quarter second before the finish line, switches the fuel pump off after the
// run and steers with gains scheduled on speed, position, state and track grip. The line lock is
// never pressed.
//
//   its own states        posts                              to
//   ToBurnoutBox          AtBurnoutBox                       BurnoutBoxPause
//   BurnoutBoxPause       BurnoutBoxPauseDone                BurnoutReady
//   BurnoutReady          BurnoutBegin (same tick)           Burnout
//   Burnout               BurnoutDone                        BurnoutStop
//   BurnoutStop           BurnoutStopped                     PauseAfterBurnout
//   Lift                  LiftDone (same tick)               ChuteAndCoast
//   ChuteAndCoast         BelowChuteSpeed                    SlowDown

#include "game/ai/ai_drag_driver_base.h"

namespace VykAi {

class AiTopFuelDragCarDriver : public AiDragDriverBase {
public:
    enum Duration {
        kUnused2 = 1, kBackUpSpeed, kUnused4, kUnused5, kBurnoutBoxPause, kUnused7, kBurnoutTime,
        kChuteLead = 14,
    };

    // `qualifying`: the current race event is in qualification (no deep staging).
    AiTopFuelDragCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                           std::int32_t skillLevel, std::unique_ptr<AiCarView> car, bool qualifying,
                           float skillFactor = 1.0f, float spreadFactor = 1.0f);
    ~AiTopFuelDragCarDriver() override = default;

    bool isLifting() const { return _lifting; }

protected:
    void addBurnoutTransitions(Machine& machine) override;
    void runClassState(State state) override;
    void driveToBurnoutBox() override { _brake = 0.0f; }
    bool approachTarget(bool useFront, bool mustStop) override;
    bool reverseToTarget() override;
    void steer() override;
    void holdStaged() override;
    void runSteering() override;
    // In the run the chute waits until the car's front has crossed the finish line. The rule's
    // own reach of a quarter of a second ahead pulled it up to 115 ft short of the line at
    // 315 mph: a leading funny car crossed it braked, 20 mph down through the speed trap.
    void runDuties() override;
    float stagingLateral(float heading) const override;

private:
    void runBurnout();
    void runBurnoutStop();
    void runChuteAndCoast();
    void wheelSpinLift();
    void chuteRule(float lead);
    void actBurnoutBox();

    bool _pedalEnabled = true;
    bool _lifting = false;
    float _spinStart = -1.0f;
    float _liftStart = -99999.9f;
    bool _steeringHold = false;
    float _holdErrorLimit = 5.0f, _holdSpeedLimit = 300.0f;
    float _steeringOuterGain = 0.0f, _steeringInnerGain = 0.0f, _steeringIntegralGain = 0.0f;
};

} // namespace VykAi
