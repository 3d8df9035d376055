/*
 * Drives a top-fuel class car through the states that the shared drag driver leaves to its class:
 * the burnout sequence, the chute and coast phase, creeping and backing to a target, and steering.
 * Each state sets throttle, brake and steering, then posts an event that moves the state machine
 * on once its time, place or speed condition holds. wheelSpinLift and steer share the lift times:
 * a lift closes the throttle first and softens the steering for some seconds afterwards.
 */
#include "game/ai/ai_top_fuel_drag_car_driver.h"

#include "core/error.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/environmental_conditions.h"

#include <algorithm>
#include <cmath>

namespace VykAi {

namespace {

constexpr float kTopFuelBackUpTarget = -5.0f;         // ft from the starting line
// 88 ft/s is 60 mph. It has to match the literal 88 that splits the schedules in steer(), or the
// launch hold ends before or after the high-speed gains take over.
constexpr float kLaunchHoldSpeed = 88.0f;             // ft/s: where the high-speed steering schedule begins

// Each row belongs to one duration slot, so the order matters and unused rows must stay. Times are
// in seconds and speeds in ft/s: the back-up speed of 14.67 to 22 is 10 to 15 mph, the chute speed
// of 366.67 to 403.33 is 250 to 275 mph.
const std::vector<AiDragDriverBase::Range>& topFuelDurationTable() {
    static const std::vector<AiDragDriverBase::Range> kTable = {
        {0.0f, 1.0f, true, 0.0f},                // start delay
        {29.333334f, 36.666668f, true, 0.0f},    // (not used)
        {14.666667f, 22.0f, true, 0.0f},         // back-up speed
        {0.05f, 0.1f, true, 0.0f},               // (not used)
        {0.375f, 0.75f, true, 0.0f},             // (not used)
        {1.0f, 2.0f, true, 0.0f},                // burnout-box pause
        {4.0f, 4.0f, true, 0.0f},                // (not used)
        {1.5f, 2.25f, true, 0.0f},               // burnout time
        {2.0f, 4.5f, true, 0.0f},                // pause after burnout
        {1.0f, 2.0f, true, 0.0f},                // gear-select pause
        {1.0f, 2.0f, true, 0.0f},                // pre-stage pause
        {0.5f, 1.5f, true, 0.0f},                // courtesy delay
        {0.234f, 0.334f, true, 0.0f},            // reaction delay (upper bound times B)
        {0.01f, 0.05f, true, 0.0f},              // finish delay
        {0.0f, 0.001f, true, 0.0f},              // chute lead
        {366.66669f, 403.33334f, true, 0.0f},    // chute speed
        {1.0f, 3.0f, true, 0.0f},                // shutdown pause
    };
    return kTable;
}

const AiDragDriverBase::DragClass kTopFuelCar = {
    "AiTopFuelDragCarDriver", &topFuelDurationTable(),
    /*extraReaction*/ true, /*usesLineLock*/ false, /*reopensGateEarly*/ false, /*opensGateOnUpshift*/ true,
    /*releasesBrakeToReverse*/ true, /*waitsForGoToStage*/ true, /*deepStages*/ true,
    /*shortensReactionForFrameRate*/ true, /*switchesOffAtShutdown*/ false, /*pressesFuelFlow*/ true,
    /*forwardsAutoShiftToggle*/ false, kTopFuelBackUpTarget, /*turnOffSpeed*/ 70.0f, /*swingEnd*/ 1900.0f,
    /*deepStageChance*/ 0.07f, /*liftSlot*/ -1,
};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

AiTopFuelDragCarDriver::AiTopFuelDragCarDriver(const std::string& name, const std::string& secondName,
                                               const std::string& altName, std::int32_t skillLevel,
                                               std::unique_ptr<AiCarView> car, bool qualifying, float skillFactor,
                                               float spreadFactor)
    : AiDragDriverBase(kTopFuelCar, name, secondName, altName, skillLevel, std::move(car), skillFactor,
                       spreadFactor, qualifying) {
    checkCar("init");
    constexpr float kTwoPi = 6.2831853f;
    // A 0.4 Hz response with damping ratio 1 gives omega 2.513, an outer gain of 1.257 and an
    // inner gain of 5.027. Their product is omega squared. steer() scales these base values afresh
    // on each call and never changes them.
    const float omega = kTwoPi * 0.4f;
    const float zeta = 1.0f;
    _steeringOuterGain = omega / (2.0f * zeta);
    _steeringInnerGain = 2.0f * zeta * omega;
    _steeringIntegralGain = 0.0f;
    _steeringRegulator = std::make_unique<VykMath::Regulator>("Steering", _steeringOuterGain, 0.0f, _steeringInnerGain,
                                                              2.0f, 0, 0, 0, 0.25f, 32.174f);
    buildMachine();
    // No wobble for this class.
    _wobbleDistance = 99999.0f;
    _wobbleDuration = 0.0f;
    _wobbleAmplitude = 0.0f;
}

// Chains box, pause, ready, burnout and stop. The actions stamp the time at each change, so
// elapsed() in the run methods counts from entry into the current state. The cast is needed
// because actBurnoutBox is declared in this class, not in the base.
void AiTopFuelDragCarDriver::addBurnoutTransitions(Machine& m) {
    using D = AiTopFuelDragCarDriver;
    m.addTransition(AtBurnoutBox, ToBurnoutBox, static_cast<Machine::Action>(&D::actBurnoutBox), BurnoutBoxPause);
    m.addTransition(BurnoutBoxPauseDone, BurnoutBoxPause, &D::actStampReset, BurnoutReady);
    m.addTransition(BurnoutBegin, BurnoutReady, &D::actStampReset, Burnout);
    m.addTransition(BurnoutDone, Burnout, &D::actStamp, BurnoutStop);
}

float AiTopFuelDragCarDriver::stagingLateral(float heading) const { return std::sin(heading); }

void AiTopFuelDragCarDriver::actBurnoutBox() {
    stamp();
    _lineLock = false;
}

// ---- the class's own states

void AiTopFuelDragCarDriver::runClassState(State state) {
    switch (state) {
    case BurnoutBoxPause:
        _throttle = _brake = _steering = 0.0f;
        _lineLock = false;
        if (elapsed() > duration(kBurnoutBoxPause))
            post(BurnoutBoxPauseDone);
        break;
    case BurnoutReady:
        _brake = _steering = _throttle = 0.0f;
        _downshiftRequest = false;
        // This state has no timer: it clears the controls and asks for the burnout the first time
        // it runs.
        post(BurnoutBegin);
        break;
    case Burnout: runBurnout(); break;
    case BurnoutStop: runBurnoutStop(); break;
    case ChuteAndCoast: runChuteAndCoast(); break;
    default: break;
    }
}

void AiTopFuelDragCarDriver::runBurnout() {
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    _throttle = 1.0f;
    _brake = 0.0f;
    _lineLock = false;
    steer();
    // Time alone does not end the burnout: the front must also be past 10 ft, or the car slower
    // than 10 ft/s. With the time up, the front at 4 ft and 30 ft/s, it goes on. A heading beyond
    // 0.1 rad, about 6 degrees, ends it at once.
    const bool burntOut = elapsed() > duration(kBurnoutTime) &&
                          (car.getPositionY() + _frontOffset > 10.0f || car.getVelocityY() < 10.0f);
    if (burntOut || std::fabs(car.getHeading()) > 0.1f)
        post(BurnoutDone);
}

void AiTopFuelDragCarDriver::runBurnoutStop() {
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    _throttle = 0.0f;
    // A car still short of 10 ft and moving faster than 10 ft/s rolls on unbraked, so it stops
    // beyond the starting line area; otherwise the brake is full.
    _brake = car.getPositionY() < 10.0f && car.getVelocityY() > 10.0f ? 0.0f : 1.0f;
    steer();
    // The 10 s limit moves the sequence on even if the car is never reported as stopped.
    if (_stopped || elapsed() > 10.0f)
        post(BurnoutStopped);
}

void AiTopFuelDragCarDriver::runChuteAndCoast() {
    const float vy = _gameCarPtr->getVelocityY();
    _throttle = 0.0f;
    // The chute alone does not bring every nitro car down to the exit speed by the turn-off
    // arc (a funny car still ran 125 ft/s there): the brakes help as far as the arc needs.
    _brake = brakeForTurnOffArc();
    _lineLock = false;
    steer();
    chuteRule(0.0f);
    // Fuel is cut at the earlier of 1 s in this state or 1.2 times the drawn chute speed: for a
    // draw of 380 ft/s that is 456 ft/s.
    if (elapsed() > 1.0f || std::fabs(vy) < 1.2f * duration(kChuteSpeed))
        _fuelFlowTarget = 0.0f;
    if (std::fabs(vy) < duration(kChuteSpeed)) {
        _fuelFlowTarget = 0.0f;
        post(BelowChuteSpeed);
    }
}

void AiTopFuelDragCarDriver::holdStaged() {
    // On the brake at idle; a new run starts with no wheel-spin lift.
    _brake = 1.0f;
    _throttle = 0.0f;
    holdFirstGear();
    _lifting = false;
    _spinStart = -1.0f;
    // A lift time far in the past makes the time since the lift in steer() huge, so neither its
    // 1.5 s line hold nor its softened gain applies at the start of the run.
    _liftStart = -99999.0f;
}

void AiTopFuelDragCarDriver::runSteering() {
    // The lift is updated first so that the choice below uses this tick's state. While it lasts
    // the wheels are centred and the integrator is emptied, so no old correction returns
    // afterwards.
    wheelSpinLift();
    if (_lifting) {
        if (_steeringRegulator != nullptr)
            _steeringRegulator->integrator = 0.0f;
        _steering = 0.0f;
    } else {
        steer();
    }
}

// ---- creeping, backing up, steering

bool AiTopFuelDragCarDriver::approachTarget(bool useFront, bool mustStop) {

    const float y = _gameCarPtr->getPositionY();
    const float s = std::fabs(_gameCarPtr->getVelocityY());
    // Distance still to go for the chosen end of the car, negative once past the target. The
    // throttle stays closed throughout, so only the brake regulates the approach.
    const float d = _targetY - (y + (useFront ? _frontOffset : _rearOffset));
    const bool stop = mustStop || d > 0.5f;
    _throttle = 0.0f;
    _lineLock = false;
    bool arrived = false;
    if (d > 6.0f) {
        _brake = 0.0f;
    } else if (d < 0.0f && stop) {
        _brake = 1.0f;
        arrived = true;
    } else if (d < 6.0f && s < 100.5f) {
        // The smaller of the two demands wins, so the brake fades as the car slows and does not
        // stall the creep short of the target. At 0.2 ft to go and 0.75 ft/s, position asks 0.6
        // and speed 0.5, giving 0.5.
        const float position = d <= 0.0f ? 1.0f : d < 0.5f ? 1.0f - 2.0f * d : 0.0f;
        const float speed = s <= 0.5f ? 0.0f : s < 1.0f ? 2.0f * (s - 0.5f) : 1.0f;
        _brake = std::min(position, speed);
    } else {
        _brake = 1.0f;
    }
    // Applies at any distance: braking starts above 50 ft/s and is full at 53.
    _brake = std::max(_brake, clamp01((s - 50.0f) * 0.33333334f));
    return arrived;
}

bool AiTopFuelDragCarDriver::reverseToTarget() {
    constexpr bool useFront = true;
    const float y = _gameCarPtr->getPositionY();
    const float vy = std::fabs(_gameCarPtr->getVelocityY());
    const float p = (y + (useFront ? _frontOffset : _rearOffset)) - _targetY;
    const float backUpSpeed = duration(kBackUpSpeed);
    // The allowed speed falls linearly from the drawn back-up speed at 20 ft to 5 ft/s at 5 ft.
    // With a draw of 18 ft/s and 12.5 ft left, it is 11.5.
    const float limit = p <= 5.0f ? 5.0f : p >= 20.0f ? backUpSpeed : 5.0f + (p - 5.0f) * 0.06666667f * (backUpSpeed - 5.0f);
    _throttle = 0.0f;
    _lineLock = false;
    bool arrived = false;
    if (p > 1.0f) {
        _brake = 0.0f;
        const float e = vy - limit;
        // Three tenths of brake per 0.1 ft/s of excess, capped at 0.88, so 0.2 ft/s too fast gives
        // 0.6.
        if (e > 0.0f)
            _brake = std::min(clamp01(3.0f * e), 0.88f);
    } else if (p < 0.0f && _stopped) {
        _brake = 1.0f;
        arrived = true;
    } else if (p >= 0.0f && p < 1.0f && _stopped) {
        // Stopped within the last foot counts as arrived with the brake released; stopped beyond
        // the target, the brake stays on.
        _brake = 0.0f;
        arrived = true;
    } else {
        _brake = 1.0f;
    }
    _brake = std::max(_brake, clamp01((vy - 50.0f) * 0.33333334f));
    return arrived;
}

void AiTopFuelDragCarDriver::steer() {
    if (_steeringRegulator == nullptr) {
        _steering = 0.0f;
        return;
    }
    VykMath::Regulator& r = *_steeringRegulator;
    const float s = _gameCarPtr->getSpeed();
    const float y = _gameCarPtr->getPositionY();
    const State state = _machine.getState();
    float k1 = _steeringOuterGain, k2 = _steeringInnerGain, ki = _steeringIntegralGain;
    // 1. Speed schedule.
    if (s < 88.0f) {
        float g;
        if (y > 1800.0f) {
            r.referenceLimit = 0.087f * std::max(s, 30.0f);
            g = s <= 68.0f ? 1.0f : 1.0f - 0.0125f * (s - 68.0f);
        } else {
            // At 88 ft/s this limit reaches 4.576, the fixed value of the high-speed branch, so
            // the two meet without a jump. The floor of 10 keeps some authority at a crawl.
            r.referenceLimit = 0.052f * std::max(s, 10.0f);
            // At 78 ft/s g is 1.25, which raises the outer gain by 1.56 and the inner by 1.25.
            g = s <= 68.0f ? 1.5f : 1.5f - 0.025f * (s - 68.0f);
            if (state == BurnoutStop)
                k1 = k2 = ki = 0.0f;
        }
        k1 *= g * g;
        k2 *= g;
    } else {
        r.referenceLimit = 4.576f;
        // h runs from 0 at 88 ft/s to 1 at 440. Halfway, at 264 ft/s, the outer gain keeps 0.175
        // of its base and the inner 0.3.
        const float h = std::clamp((s - 88.0f) / 352.0f, 0.0f, 1.0f);
        k1 *= 0.25f - 0.15f * h;
        k2 *= 0.5f - 0.4f * h;
    }
    // 2. Track grip.
    if (const VykTrack::TrackSurfaceProfile* profile =
            VykTrack::EnvironmentalConditions::getSingletonPtr()->getTrackProfile()) {
        const float response = profile->evaluateTemperatureResponse(profile->trackTemperature);
        // A response of 1.0 gives 0.475. Without a profile the inner gain stays as scheduled.
        k2 *= response <= 0.95f ? 0.15f : response >= 1.05f ? 0.8f : 0.15f + 6.5000025f * (response - 0.95f);
    }
    // 3. States.
    if (state == BackUp)
        k1 *= 0.5f;
    if (state == Burnout) {
        k1 *= 0.25f;
        k2 *= 0.5f;
    }
    // 4. After a wheel-spin lift.
    const float e = _now - _liftStart;
    // Line correction returns gradually after the hold of the first 1.5 s: at 2.25 s the outer
    // gain is at 0.65.
    if (e > 1.5f && e < 3.0f)
        k1 *= 0.3f + 0.7f * (e - 1.5f) / 1.5f;
    // 5.
    r.outerGain = k1;
    r.integralGain = ki;
    r.proportionalGain = k2;
    // 6. Hold the line.
    // Leaving the line the car is held on the line it was staged on until it has the speed of the
    // high-speed schedule: its front tires are nearly unloaded, and the low-speed gains, meant for
    // the crawl of the staging lane, turned the wheels by degrees for a half-foot offset. As the
    // front came down on wheels so turned the car took a heading it held down the strip, drifted
    // out of its lane and lifted on the lane-departure rule.
    const bool launching = state == Run && s < kLaunchHoldSpeed;
    _steeringHold = (y < kFinishLine && s > _holdSpeedLimit && std::fabs(_lateralError - _steeringSetpoint) < _holdErrorLimit) ||
                    s < 5.0f || launching || state == BurnoutReady || state == Burnout || state == BurnoutStop ||
                    state == PauseAfterBurnout || e < 1.5f;
    // Using the present error as setpoint leaves no offset to correct, so the regulator only works
    // against sideways motion.
    const float setpoint = _steeringHold ? _lateralError : _steeringSetpoint;
    // 7-8.
    r.step(_lateralError, setpoint, _lateralRate, 0.0f, _dt, _steeringFeedForward);
    // The regulator has already been stepped, so its state stays current even when the turn-off
    // steering takes over and the scaling below is skipped.
    if (steerForTurnOff(r))
        return;
    float steering = r.output * 0.125f;
    const float sc = std::max(s, 1.0f);
    // Under heavy braking the steering fades from full at 45 ft/s to none at 10.
    float factor = _brake > 0.9f ? std::clamp(sc - 10.0f, 0.0f, 35.0f) / 35.0f : 1.0f;
    if (sc > 88.0f)
        factor = 1.225f - 0.00375f * (sc * 0.6818182f);
    steering *= factor;
    // Must be tested before the clamp, which would hide that the steering is at its limit.
    r.hold = steering < -1.0f || steering > 1.0f ? 1 : 0;
    steering = std::clamp(steering, -1.0f, 1.0f);
    // 9. Ease in while holding at a crawl.
    if (_steeringHold && s < 10.0f)
        steering = _steering + (steering - _steering) * _dt * 4.0f;
    _steering = steering;
}

// A lift needs more than 0.2 s of unbroken wheel spin; one tick of grip restarts the count. For
// spin from 1.0 s the lift begins just after 1.2, the throttle is forced shut for 0.2 s, and
// _lifting clears after 0.5 s. In between, this method leaves the throttle alone but no new lift
// can start.
void AiTopFuelDragCarDriver::wheelSpinLift() {
    if (!_pedalEnabled)
        return;
    if (!_lifting) {
        if (_view->isDrivenWheelSpinning()) {
            if (_spinStart < 0.0f)
                _spinStart = _now;
            if (_now - _spinStart > 0.2f) {
                _lifting = true;
                _throttle = 0.0f;
                // _spinStart now times the lift itself, while _liftStart outlasts it for the
                // steering recovery in steer().
                _spinStart = _liftStart = _now;
            }
        } else {
            _spinStart = -1.0f;
        }
        return;
    }
    const float e = _now - _spinStart;
    if (e > 0.5f) {
        _lifting = false;
        _spinStart = -1.0f;
    } else if (e < 0.2f) {
        _throttle = 0.0f;
    }
}

void AiTopFuelDragCarDriver::runDuties() {
    if (_gameCarPtr->getPositionY() + _frontOffset > kFinishLine)
        chuteRule(duration(kChuteLead));
}

void AiTopFuelDragCarDriver::chuteRule(float lead) {
    const float vy = _gameCarPtr->getVelocityY();
    const float y = _gameCarPtr->getPositionY();
    // Asks for the chute when the finish line is under 0.25 s away, less the lead: at 480 ft/s
    // with no lead, inside 120 ft. Past the line the time is negative and still qualifies. Testing
    // the speed first also keeps the division away from zero.
    if (!_chuteDeployed && vy > 150.0f && (kFinishLine - y) / vy < 0.25f - lead)
        _chuteRequest = true;
}

} // namespace VykAi
