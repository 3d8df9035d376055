#pragma once
// AiDragCarDriver: the computer driver of a drag car without the top-fuel flag. On the pass of
// every drag car (ai_drag_driver_base.h) it sets the line lock in the burnout box, does a
// stationary then a rolling burnout, backs up in reverse behind the line, holds the car staged
// on the line lock at full throttle, launches a random reaction delay (0.14 to 0.24 s) after the
// first amber, shifts on the shift light while keeping its lane (with one mid-run wobble), lifts,
// brakes and pulls the chute.
//
//   its own states        posts                      to
//   ToBurnoutBox          AtBurnoutBox               LineLockOn
//   LineLockOn            LineLockSet (0.5 s)        Burnout
//   Burnout               BurnoutDone (2 s)          RollingBurnout
//   RollingBurnout        RollDone                   BurnoutStop
//   BurnoutStop           BurnoutStopped / AtBurnoutBox   PauseAfterBurnout / LineLockOn
//   Lift                  LiftDone                   BrakeAndChute
//   BrakeAndChute         BelowChuteSpeed            SlowDown
//
// Failures: VykError::Error "_gameCarPtr is null" (init, _updateGameStatus), "Logic error,
// SecondaryStateTimer should have been cleared?", "Unexpected use of operator=".

#include "game/ai/ai_drag_driver_base.h"

namespace VykAi {

class AiDragCarDriver : public AiDragDriverBase {
public:
    // The durations in table order.
    enum Duration {
        kUnused2 = 1, kPulseSpeedLimit, kPulseOn, kPulseOff, kLineLockTime, kBurnoutTime, kRollOutTime,
        kLiftTime = 14, kPulseSkipChance = 17,
    };

    // Every creator passes 1.0 and 1.0 for the two shaping factors.
    AiDragCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                    std::int32_t skillLevel, std::unique_ptr<AiCarView> car, float skillFactor = 1.0f,
                    float spreadFactor = 1.0f);
    ~AiDragCarDriver() override = default;

protected:
    void addBurnoutTransitions(Machine& machine) override;
    void runClassState(State state) override;
    void driveToBurnoutBox() override;
    bool approachTarget(bool useFront, bool mustStop) override;
    bool reverseToTarget() override;
    void steer() override;
    void holdStaged() override;
    void runSteering() override;
    void runDuties() override;
    float stagingLateral(float heading) const override { return heading; }

private:
    void runBurnout();
    void runRollingBurnout();
    void runBurnoutStop();
    void runBrakeAndChute();
    void wobble();
    void actLineLockOn();

    bool _pulseSkip = false;
    bool _wobbleEnabled = true;
    int _wobblePhase = 0;
    float _wobbleStart = 0.0f, _wobbleValue = 0.0f;
};

} // namespace VykAi
