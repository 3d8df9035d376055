/*
 * Drives the burnout, staging, steering and braking that are particular to this class of drag car,
 * on top of the shared base driver. The state machine picks a state, and its run method writes
 * throttle, brake, steering and line lock into members and posts an event when the state is
 * finished. Transition actions restart the state clock, so elapsed() counts from entry. Gear and
 * chute wishes are request flags that the base clears at each status update, so a state must raise
 * them again for as long as it wants them.
 */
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
    // Rows are looked up by index and must stay in the order of the Duration enum. A row marked
    // true is drawn as min + u * (max - min), so a roll-out time with u = 0.5 is 2.25 s; a row
    // marked false uses only its last number, so the burnout lasts 2 s. The table is built on the
    // first call, which lets kDragCar take its address during static initialisation.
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

// With swingEnd at 2150, the near lane's 7.5 ft swing toward the centre line fades out between y =
// 1600 and 2150; at 1875 it is 3.75 ft. A car handed over while running faster than turnOffSpeed,
// in ft/s, starts in Lift, a slower one in TurnOff.
const AiDragDriverBase::DragClass kDragCar = {
    "AiDragCarDriver", &dragDurationTable(),
    /*extraReaction*/ false, /*usesLineLock*/ true, /*reopensGateEarly*/ true, /*opensGateOnUpshift*/ false,
    /*releasesBrakeToReverse*/ false, /*waitsForGoToStage*/ false, /*deepStages*/ false,
    /*shortensReactionForFrameRate*/ false, /*switchesOffAtShutdown*/ true, /*pressesFuelFlow*/ false,
    /*forwardsAutoShiftToggle*/ true, kDragBackUpTarget, /*turnOffSpeed*/ 120.0f, /*swingEnd*/ 2150.0f,
    /*deepStageChance*/ 0.0f, AiDragCarDriver::kLiftTime,
};

// Linear from 0 at lo to 1 at hi: v = 11.5 between 10 and 13 gives 0.5. The end tests come first,
// so equal limits never reach the division.
float dragRamp(float v, float lo, float hi) { return v <= lo ? 0.0f : v >= hi ? 1.0f : (v - lo) / (hi - lo); }

} // namespace

AiDragCarDriver::AiDragCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                                 std::int32_t skillLevel, std::unique_ptr<AiCarView> car, float skillFactor,
                                 float spreadFactor)
    : AiDragDriverBase(kDragCar, name, secondName, altName, skillLevel, std::move(car), skillFactor, spreadFactor,
                       false) {
    checkCar("init");
    // ω = 2π 0.5, ζ = 0.7: outer gain ω/(2ζ), inner gain 2ζω.
    constexpr float kTwoPi = 6.2831853f;
    // This gives ω = 3.14 rad/s, an outer gain of about 2.24 and an inner gain of about 4.40.
    const float omega = kTwoPi * 0.5f;
    const float zeta = 0.7f;
    _steeringRegulator = std::make_unique<VykMath::Regulator>("Steering", omega / (2.0f * zeta), 0.1f,
                                                              2.0f * zeta * omega, 999.0f, 0, 0, 0, 0.25f, 32.174f);
    // Called from this constructor's body because a virtual call made while the base is being
    // constructed would not reach this class's overrides, such as addBurnoutTransitions.
    buildMachine();
}

void AiDragCarDriver::addBurnoutTransitions(Machine& m) {
    using D = AiDragCarDriver;
    // A pointer to a member of this class does not convert implicitly to one of the base, hence
    // the cast. The other actions are inherited from the base and need none.
    const auto lineLockOn = static_cast<Machine::Action>(&AiDragCarDriver::actLineLockOn);
    // The arguments are the event, the state it is posted from, the action and the state entered.
    m.addTransition(AtBurnoutBox, ToBurnoutBox, lineLockOn, LineLockOn);
    // A car that stops without having passed the starting line goes through the line lock and
    // burnout again.
    m.addTransition(AtBurnoutBox, BurnoutStop, lineLockOn, LineLockOn);
    m.addTransition(LineLockSet, LineLockOn, &D::actStampReset, Burnout);
    m.addTransition(BurnoutDone, Burnout, &D::actStampReset, RollingBurnout);
    m.addTransition(RollDone, RollingBurnout, &D::actStamp, BurnoutStop);
}

void AiDragCarDriver::actLineLockOn() {
    stamp();
    _throttle = 0.0f;
    _brake = 1.0f;
    _lineLock = true;
}

// ---- the class's own states

void AiDragCarDriver::runClassState(State state) {
    switch (state) {
    case LineLockOn:
        _brake = 1.0f;
        _throttle = 0.0f;
        _steering = 0.0f;
        _lineLock = true;
        if (elapsed() > duration(kLineLockTime))
            post(LineLockSet);
        break;
    case Burnout: runBurnout(); break;
    case RollingBurnout: runRollingBurnout(); break;
    case BurnoutStop: runBurnoutStop(); break;
    case BrakeAndChute: runBrakeAndChute(); break;
    default: break;
    }
}

// Neither the line lock nor, below gear 3, the throttle is written here, so both keep the values
// they had. Gear 2 is first gear, as in holdFirstGear, so full throttle begins in second.
void AiDragCarDriver::runBurnout() {
    const std::int32_t gear = _gameCarPtr->getGear();
    _brake = 0.0f;
    _steering = 0.0f;
    _downshiftRequest = false;
    if (gear < 4)
        _upshiftRequest = true;
    if (gear >= 3)
        _throttle = 1.0f;
    // The first half of the burnout asks for gears up to 4, the second half up to 6. With the
    // fixed 2 s the change comes after 1 s.
    if (elapsed() > duration(kBurnoutTime) / 2.0f && gear < 6)
        _upshiftRequest = true;
    if (elapsed() > duration(kBurnoutTime))
        post(BurnoutDone);
}

void AiDragCarDriver::runRollingBurnout() {
    _brake = 0.0f;
    _lineLock = false;
    _throttle = 1.0f;
    steer();
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    // Ends on time or on distance, whichever comes first: the point one wheelbase behind the front
    // staging reference must be more than 2 ft past the starting line.
    if (elapsed() > duration(kRollOutTime) || car.getPositionY() + _frontOffset - car.getWheelbase() > 2.0f)
        post(RollDone);
}

void AiDragCarDriver::runBurnoutStop() {
    _throttle = 0.0f;
    _brake = 1.0f;
    steer();
    // Exactly y = 0 counts as not yet past the line and repeats the burnout.
    if (_stopped)
        post(_gameCarPtr->getPositionY() > 0.0f ? BurnoutStopped : AtBurnoutBox);
}

void AiDragCarDriver::runBrakeAndChute() {
    const float y = _gameCarPtr->getPositionY();
    _throttle = 0.0f;
    // Half brake up to 1600 ft, then a straight rise to full at 2000 ft; at 1800 ft it is 0.75.
    _brake = y <= 1600.0f ? 0.5f : y < 2000.0f ? ((y - 1600.0f) * 0.0025f + 1.0f) * 0.5f : 1.0f;
    _lineLock = false;
    steer();
    if (!_chuteDeployed)
        _chuteRequest = true;
    // The threshold is drawn between 146.7 and 183.3 ft/s, which is 100 to 125 mph.
    if (std::fabs(_gameCarPtr->getVelocityY()) < duration(kChuteSpeed))
        post(BelowChuteSpeed);
}

void AiDragCarDriver::driveToBurnoutBox() {
    // Rolling up to the box slowly, off the brake: a little throttle.
    if (_gameCarPtr->getVelocityY() < 3.0f && _brake < 0.1f && !_lineLock && _gameCarPtr->getPositionY() < -132.5f)
        _throttle = 0.66f;
}

void AiDragCarDriver::holdStaged() {
    // On the line lock at full throttle: the brake comes off once the lock holds the car and
    // the start is near (the other lane staged too, or the ambers lit). On the lock alone the
    // car creeps forward, and one kept waiting a minute for the other lane crept out of its
    // stage beam, so the tree never started it and the race never ended.
    _throttle = 1.0f;
    _lineLock = true;
    holdFirstGear();
    // The foot brake stays full until the lock is reported active with its level above 0.9, so
    // full throttle is not left without a holding brake.
    _brake = _brakeLevel > 0.9f && _lineLockActive && (_otherStaged || _ambersSeen) ? 0.0f : 1.0f;
}

void AiDragCarDriver::runSteering() {
    // steer() writes the steering afresh, so the wobble must be added after it or it would be
    // overwritten.
    steer();
    wobble();
}

void AiDragCarDriver::runDuties() {
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    // The limit of 6 stops requests in top gear, and testing _shiftReady raises them only when the
    // shift gate can act.
    if (_shiftReady && car.getGear() < 6 && car.getShiftLightRpm() < car.getEngineRpm())
        _upshiftRequest = true;
}

// ---- creeping, backing up, steering

bool AiDragCarDriver::approachTarget(bool useFront, bool /*mustStop*/) {

    const float y = _gameCarPtr->getPositionY();
    const float vy = _gameCarPtr->getVelocityY();
    // Distance still to go for the chosen staging reference; it turns negative once that reference
    // is past the target.
    const float d = _targetY - (y + (useFront ? _frontOffset : _rearOffset));
    _throttle = 0.0f;
    _lineLock = false;
    bool arrived = false;
    if (d > 2.0f) {
        _brake = 0.0f;
    } else if (d < 0.0f) {
        _brake = 1.0f;
        // Arrival means the reference has passed the target; the car may still be rolling.
        arrived = true;
    } else if (d < 2.0f) {
        // Inside the last 2 ft the car may creep at up to 0.5 ft/s unbraked; at 1.25 ft/s the
        // brake is 0.5, and from 2 ft/s it is full.
        _brake = vy <= 0.5f ? 0.0f : vy < 2.0f ? (vy - 0.5f) * 0.6666667f : 1.0f;
    } else {
        _brake = 1.0f;  // exactly 2 ft short
    }
    // Limits the approach speed at any distance: braking starts above 10 ft/s and is full from 13.
    _brake = std::max(_brake, dragRamp(vy, 10.0f, 13.0f));
    return arrived;
}

bool AiDragCarDriver::reverseToTarget() {
    constexpr bool useFront = true;
    const float y = _gameCarPtr->getPositionY();
    const float vy = _gameCarPtr->getVelocityY();
    // Distance the front reference still has to travel backwards; it shrinks as the car reverses.
    const float p = (y + (useFront ? _frontOffset : _rearOffset)) - _targetY;
    bool arrived = false;
    if (p > 8.0f) {
        _throttle = 0.0f;
        _brake = 0.0f;
        _lineLock = false;
        if (std::fabs(vy) < duration(kPulseSpeedLimit)) {
            // Throttle pulses while far from the target and slow.
            if (secondaryCleared()) {
                // This throws if the timer is already running, so it is called only after the
                // cleared check.
                _setSecondaryStateTimer();
                // Drawn once per pulse and kept until the pulse ends, so a skipped pulse stays off
                // throughout.
                _pulseSkip = drawUnit(true) < duration(kPulseSkipChance);
                _throttle = _pulseSkip ? 0.0f : 1.0f;
            } else {
                const float e = _now - _secondaryStateTimer;
                if (e <= duration(kPulseOn)) {
                    _throttle = _pulseSkip ? 0.0f : 1.0f;
                } else if (e <= duration(kPulseOn) + duration(kPulseOff)) {
                    _throttle = 0.0f;
                } else {
                    // Clearing the timer lets the next tick start a new pulse. With 0.075 s on and
                    // 0.625 s off, the cycle ends after 0.70 s.
                    _secondaryStateTimer = -1.0f;
                    _pulseSkip = false;
                }
            }
        }
    } else {
        _throttle = 0.0f;
        _lineLock = false;
        _brake = 1.0f;
        // Being within 8 ft is not enough: the car must also be stopped, under full brake.
        arrived = _stopped && p < 8.0f;
    }
    const float lim = p <= 0.0f ? 0.0f : p >= 8.0f ? 10.0f : 1.25f * p;
    _brake = std::max(_brake, dragRamp(vy, lim, lim + 3.0f));
    return arrived;
}

void AiDragCarDriver::steer() {
    if (_steeringRegulator == nullptr) {
        _steering = 0.0f;
        return;
    }
    VykMath::Regulator& r = *_steeringRegulator;
    const float vy = _gameCarPtr->getVelocityY();
    // At low speed the integral is dropped each tick, so a lasting lane error cannot build up in
    // it.
    if (std::fabs(vy) < 60.0f)
        r.integrator = 0.0f;
    r.step(_lateralError, _steeringSetpoint, _lateralRate, 0.0f, _dt, _steeringFeedForward);
    // In SlowDown and TurnOff the base computes the steering from wheel geometry and sets hold
    // itself, so the scaling below is skipped.
    if (steerForTurnOff(r))
        return;
    const float c = std::clamp(std::fabs(vy), 30.0f, 90.0f);
    // The gain grows with speed between 30 and 90 ft/s: an output of 32 gives 0.67 at 60 ft/s and
    // 1.0 from 90.
    const float s = r.output * 0.03125f * c / 90.0f;
    _steering = std::clamp(s, -1.0f, 1.0f);
    // Tested on the unclamped value, since the clamped one can never show that the limit was
    // exceeded.
    r.hold = s < -1.0f || s > 1.0f ? 1 : 0;
}

void AiDragCarDriver::wobble() {
    if (!_wobbleEnabled)
        return;
    // Phase 0 waits, 1 steers aside and 2 is finished; nothing here goes back to 0, so the wobble
    // happens once.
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
    // Clamped again because the sum can pass full lock: 0.8 + 0.5 becomes 1.0.
    _steering = std::clamp(_steering + _wobbleValue, -1.0f, 1.0f);
}

} // namespace VykAi
