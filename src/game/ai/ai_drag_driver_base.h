#pragma once
// AiDragDriverBase: what the drag-car and top-fuel drivers share. Both run a whole pass from the
// waiting area through burnout, staging, the launch, the run and the turn-off as a state machine
// of their own; this base holds the readings of the car and the tree taken at the start of each
// tick (the game-status update), the lamp debouncers and the courtesy latch, the secondary timer,
// the steering regulator and the turn-off arc, and the random durations. Distances ft along the
// strip (y = 0 the starting line, 1320 the finish) and across it (x, lane centres at ±15), speeds
// ft/s, times s of the car's clock.
//
// States shared by both machines by number: 0 Start, 8 SelectFirstGear, 12 WaitForCourtesy.

#include "core/math/control_mapping.h"
#include "core/math/n_shot.h"
#include "core/math/regulator.h"
#include "game/ai/ai_car_driver.h"

#include <array>
#include <string>
#include <vector>

namespace VykAi {

class AiDragDriverBase : public AiCarDriver {
public:
    static constexpr int kStartState = 0;
    static constexpr int kSelectFirstGearState = 8;
    static constexpr int kWaitForCourtesyState = 12;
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

    // Not assignable: "Unexpected use of operator=".
    AiDragDriverBase& operator=(const AiDragDriverBase&);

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
    // to the player once it is set. No state of the drivers sets it: the game's harnesses do.
    bool isHandOverRequested() const { return _handOver; }
    void requestHandOver() { _handOver = true; }

protected:
    AiDragDriverBase(const std::string& className, const std::string& name, const std::string& secondName,
                     const std::string& altName, std::int32_t skillLevel, std::unique_ptr<AiCarView> car,
                     float skillFactor, float spreadFactor);

    // The machine's current state number, and the direct jump to TurnOff (no event, no action).
    virtual int currentState() const = 0;
    virtual void jumpToTurnOff() = 0;
    // The lateral error at the staging reference: heading or its sine times the lever.
    virtual float stagingLateral(float heading) const = 0;
    // The near lane's swing toward the centre line ends at this y.
    virtual float swingEnd() const = 0;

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

    std::string _className;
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
    void fillTurnOffTables();
    void loadSteeringGeometry();

    // The car's steering as the dynamics sets it up, read on first use after the finish.
    bool _steeringGeometryLoaded = false;
    float _steeringLock = 0.174533f;  // rad, the steering system's own default
    VykDynamics::VehicleSubSystems::ControlMapping _steeringMap;
};

} // namespace VykAi
