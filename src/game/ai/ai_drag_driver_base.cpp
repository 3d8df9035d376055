#include "game/ai/ai_drag_driver_base.h"

#include "cardata/car_descriptor.h"
#include "core/error.h"
#include "core/math/operations.h"
#include "core/math/pseudo_random_number.h"
#include "core/time/clock.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "files/resources/track_descriptor.h"
#include "input/devices/virtual_input_device.h"
#include "track/track.h"

#include <algorithm>
#include <cmath>

namespace VykAi {

namespace {

constexpr float kWorkingAreaX = -30.0f;   // ft: beside the strip toward the pits ...
constexpr float kWorkingAreaY = 2450.0f;  // ft: ... before the turn-off
constexpr float kBehindPits = -230.0f;    // ft
constexpr float kStripHalfWidth = 30.0f;  // ft
constexpr float kLaneCentre = 15.0f;      // ft
constexpr float kDegree = 0.017453292f;   // rad
constexpr float kLargestLock = 0.7853982f;  // rad: the steering system clamps the wheels at 45 degrees
constexpr float kSlowMapPoint = 0.001f;   // a steering map's straight start below it: none
// Below this speed the wheel angle a lateral acceleration needs is taken as at this speed: the
// wheels go to full lock for any sizeable demand instead of dividing by a vanishing speed.
constexpr float kSlowestSteerSpeed = 10.0f;  // ft/s
constexpr float kRunningDownTheStrip = 10.0f;  // ft/s: a car handed over faster than this is driven to the turn-off
// The deceleration the brake's full travel is reckoned to give when braking down to the exit
// speed: about two thirds of what full brakes give a car on its tires, so that the brake
// eases off toward the arc instead of arriving at its limit.
constexpr float kPlannedFullBrake = 24.0f;  // ft/s²

bool exitLeftOfTrack() {
    try {
        const VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr();
        if (track == nullptr)
            return true;
        const VykResource::TrackDescriptor* descriptor = track->getTrackDescriptorPtr();
        return descriptor == nullptr || descriptor->getTrackData().dragExitLeft;
    } catch (const VykError::Error&) {
        return true;  // no descriptor: the layout's default
    }
}

} // namespace

AiDragDriverBase::AiDragDriverBase(const DragClass& dragClass, const std::string& name, const std::string& secondName,
                                   const std::string& altName, std::int32_t skillLevel, std::unique_ptr<AiCarView> car,
                                   float skillFactor, float spreadFactor, bool qualifying)
    : AiCarDriver(name, secondName, altName, skillLevel, std::move(car)),
      _class(dragClass),
      _className(dragClass.className),
      _qualifying(qualifying),
      _gameCarPtr(_car),
      _skillFactor(skillFactor),
      _spreadFactor(spreadFactor) {
    _exitNegativeSide = exitLeftOfTrack();
    fillTurnOffTables();
}

AiDragDriverBase& AiDragDriverBase::operator=(const AiDragDriverBase&) {
    throw VykError::Error("Unexpected use of operator=", _className, "operator=");
}

void AiDragDriverBase::fillTurnOffTables() {
    // Centre (x, y, 0) and radius per lane index; the near lane has the tighter ... wider arc.
    if (_exitNegativeSide) {
        _exitCentre[0] = {-90.0f, 2422.5f, 0.0f};
        _exitRadius[0] = 82.5f;
        _exitCentre[1] = {-85.0f, 2415.0f, 0.0f};
        _exitRadius[1] = 100.0f;
    } else {
        _exitCentre[0] = {85.0f, 2415.0f, 0.0f};
        _exitRadius[0] = 100.0f;
        _exitCentre[1] = {90.0f, 2422.5f, 0.0f};
        _exitRadius[1] = 82.5f;
    }
    _exitSpeed = {32.266666f, 32.266666f};
}

void AiDragDriverBase::checkCar(const char* method) const {
    if (_gameCarPtr == nullptr)
        throw VykError::Error("_gameCarPtr is null", _className, method);
}

float AiDragDriverBase::getSecondaryElapsed() const {
    return _secondaryStateTimer < 0.0f ? -1.0f : _now - _secondaryStateTimer;
}

void AiDragDriverBase::_setSecondaryStateTimer() {
    if (_secondaryStateTimer >= 0.0001f)
        throw VykError::Error("Logic error, SecondaryStateTimer should have been cleared?", _className,
                              "_setSecondaryStateTimer");
    _secondaryStateTimer = _now;
}

void AiDragDriverBase::stamp() {
    _stateStartTime = _now;
    _secondaryStateTimer = -1.0f;
}

void AiDragDriverBase::actStampReset() {
    stamp();
    resetRegulator();
}

void AiDragDriverBase::stampTargetReset(float targetY) {
    stamp();
    _targetY = targetY;
    resetRegulator();
}

void AiDragDriverBase::actStartRun() {
    _ignitionRequest = true;
    stampTargetReset(kBurnoutBoxTarget);
}

void AiDragDriverBase::actApproachPreStage() { stampTargetReset(kPreStageApproachTarget); }
void AiDragDriverBase::actPreStage() { stampTargetReset(kPreStageTarget); }

void AiDragDriverBase::resetRegulator() {
    if (_steeringRegulator != nullptr)
        _steeringRegulator->integrator = 0.0f;
}

bool AiDragDriverBase::_updateGameStatus() {
    // 1-2. The car and its clock.
    checkCar("_updateGameStatus");
    VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    const VykTime::Clock* clock = car.getClock();
    if (clock == nullptr)
        return true;
    const float t = clock->getElapsed();
    if (!(t > _now))
        return true;
    _now = t;
    _dt = clock->getStep();
    // 3. A car not set up, or outside the working area, is left alone.
    const float x = car.getPositionX();
    const float y = car.getPositionY();
    if (car.getWheelbase() < 0.1f || (x < kWorkingAreaX && y < kWorkingAreaY) || y < kBehindPits)
        return true;
    // 4. Stopped, or held in place.
    const float vy = car.getVelocityY();
    const VykInput::VirtualInputDevice* device = car.getInputDevice();
    const bool held = device != nullptr && device->getChannelValue(VykDynamics::CarChannel::kHoldXY) != 0;
    _stopped = std::fabs(vy) < 0.1f || held;
    // 5. The first time off the strip.
    if (!_turnedOff && std::fabs(x) > kStripHalfWidth) {
        _turnedOff = true;
        _opponentOnStripAtTurnOff = _view->hasOpponent() && std::fabs(_view->getOpponentX()) < kStripHalfWidth;
    }
    // 6-7.
    _singleOrOpponentRed = !_view->hasOpponent() || _view->isOpponentRedLit();
    if (_machine.getState() == Start && y > 2000.0f) {
        _machine.setState(TurnOff);
    } else if (_machine.getState() == Start && y > 0.0f && vy > kRunningDownTheStrip) {
        // A car handed over while it still runs down the strip (its run ended off the strip's
        // right side, against the wall) is driven as after a finish: fast, it lifts, brakes and
        // pulls its chute on the course it runs, and once slowed it takes its way to the
        // turn-off. Started from the pits' first state it was braked in full, taken for a car in
        // the burnout box, and the burnout's stop steered it at full lock toward its lane at
        // 75 mph: it rolled over.
        _holdingCourse = vy > _class.turnOffSpeed;
        _machine.setState(_holdingCourse ? Lift : TurnOff);
        actStampReset();
    } else if (_machine.getState() == Start && y > 0.0f) {
        // A car standing (or barely rolling) past the starting line has had its run: it is left
        // as it stands, held as its race left it, until it is put back behind the line for a
        // pass. Sent to the burnout box, a dragster did its full-throttle burnout from where it
        // stood, out at 90 mph down the strip and across the other lane's run.
        return true;
    }
    // 8. The staging references, once.
    if (std::fabs(x) < kStripHalfWidth && y > -250.0f && _frontOffset < 1.0f) {
        const float a = _view->getAxleOffset();
        const float g = _view->getStagingReferenceLength();
        const float wheelbase = car.getWheelbase();
        _frontOffset = g - (a - wheelbase / 2.0f);
        _rearOffset = a - wheelbase;
    }
    // 9. The lamps.
    const AiTreeLamps lamps = _view->getTreeLamps();
    _ownStageShot.update(lamps.ownStage);
    _ownStaged = _ownStageShot.state;
    if (_machine.getState() < SelectFirstGear) {
        _ambersSeen = _ownPreStaged = _ownStaged = _otherPreStaged = _otherStaged = _readyToStage = false;
        _goFlag = false;
        for (VykMath::NShot* shot : {&_ownPreStageShot, &_ownStageShot, &_otherPreStageShot, &_otherStageShot})
            *shot = VykMath::NShot(shot->riseCount, 1, true, true);
    } else {
        _ownPreStageShot.update(lamps.ownPreStage);
        _ownPreStaged = _ownPreStageShot.state;
        const bool courtesyAlone = _machine.getState() == WaitForCourtesy && _singleOrOpponentRed;
        if (!_readyToStage) {
            if (_ownPreStaged) {
                if (!courtesyAlone) {
                    _otherPreStageShot.update(lamps.otherPreStage);
                    _otherPreStaged = _otherPreStageShot.state;
                }
                if (_otherPreStaged || _otherStaged || courtesyAlone) {
                    _readyToStage = true;
                    stamp();
                }
            } else {
                _otherPreStageShot = VykMath::NShot(10, 1, true, true);
            }
        }
        if (_ownPreStaged || _ownStaged) {
            _otherStageShot.update(lamps.otherStage);
            _otherStaged = _otherStageShot.state;
        } else {
            _otherStageShot = VykMath::NShot(10, 1, true, true);
        }
        if (lamps.ownAmber || _view->isOpponentAmberLit())
            _ambersSeen = true;
    }
    // 10. A red in the other lane lets this car stage at once.
    if (lamps.otherRed)
        _readyToStage = true;
    if (_readyToStage || lamps.otherRed)
        _goFlag = true;
    // 11. Lane keeping.
    _brakeScale = _view->getBrakeScale();
    _laneSide = _view->getLaneFlag();
    _lateralError = x - (_laneSide ? kLaneCentre : -kLaneCentre);
    _lateralRate = car.getVelocityX();
    _steeringFeedForward = 0.0f;
    // 12. Before first gear the error is taken at the staging reference, with the heading the
    // car points in: from 15 ft/s up the car's heading is its course, which points backwards
    // while the car backs up, and read as a lateral error of pi times the lever it swung the
    // steering from lock to lock and spun the car off its lane.
    const float heading = VykMath::wrapAngle(car.getYaw());
    if (_machine.getState() < SelectFirstGear) {
        const float lever = vy >= 0.0f ? _frontOffset : _rearOffset;
        _lateralError += stagingLateral(heading) * lever;
        _lateralRate += car.getYawRate() * std::cos(heading) * lever;
    }
    // 13.
    _brakeLevel = _view->getBrakeLevel();
    _lineLockActive = _view->isLineLockActive();
    _chuteDeployed = car.isChuteDeployed();
    _ignitionOn = _view->isIgnitionOn();
    _upshiftRequest = _downshiftRequest = _ignitionRequest = _chuteRequest = false;
    return false;
}

void AiDragDriverBase::holdFirstGear() {
    const std::int32_t gear = _gameCarPtr->getGear();
    if (gear == 2) {
        _upshiftRequest = _downshiftRequest = false;
    } else if (gear > 2) {
        _downshiftRequest = true;
        _upshiftRequest = false;
    } else {
        _upshiftRequest = true;
        _downshiftRequest = false;
    }
}

void AiDragDriverBase::shiftGate(bool reopenEarly) {
    if (_shiftReady) {
        if (_upshiftRequest)
            _carInterface->pressUpshift();
        if (_downshiftRequest)
            _carInterface->pressDownshift();
        if (_upshiftRequest || _downshiftRequest) {
            _shiftReady = false;
            _lastShiftTime = _now;
        }
        return;
    }
    if (reopenEarly)
        _lastShiftTime = _now - 2.0f * _shiftInterval;
    if (_now - _lastShiftTime > _shiftInterval)
        _shiftReady = true;
}

void AiDragDriverBase::laneDeparture() {
    if (_checkLaneDeparture && !_laneDeparted) {
        const float vx = _gameCarPtr->getVelocityX();
        if ((_lateralError > 6.0f && vx > 0.0f) || (_lateralError < -6.0f && vx < 0.0f))
            _laneDeparted = true;
    }
    if (_laneDeparted)
        _throttle = 0.0f;
}

void AiDragDriverBase::_updateTurnOffTarget() {
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    const int lane = _laneSide ? 1 : 0;
    const std::array<float, 3>& c = _exitCentre[std::size_t(lane)];
    const float radius = _exitRadius[std::size_t(lane)];
    const bool nearLane = _exitNegativeSide != _laneSide;
    const float x = car.getPositionX();
    const float y = car.getPositionY();
    if (y > 2620.0f) {
        _steeringFeedForward = 0.0f;
        return;
    }
    if (y < c[1]) {
        // Approach: the near lane swings 7.5 ft toward the centre line.
        _steeringFeedForward = 0.0f;
        float offset = radius;
        if (nearLane) {
            const float end = _class.swingEnd;
            const float s = y <= 1600.0f ? -7.5f : y >= end ? 0.0f : (y - 1600.0f) / (end - 1600.0f) * 7.5f - 7.5f;
            offset = radius + s;
        }
        if (!_exitNegativeSide)
            offset = -offset;
        _lateralError = x - (c[0] + offset);
        return;
    }
    if (std::fabs(x) > std::fabs(c[0])) {
        // Past the arc, on the return road.
        const float e = y - (c[1] + (_turnRadiusCaptured ? _turnRadius : radius));
        const float vy = car.getVelocityY();
        _lateralError = _exitNegativeSide ? e : -e;
        _lateralRate = _exitNegativeSide ? vy : -vy;
        _steeringFeedForward = 0.0f;
        return;
    }
    // On the arc.
    const float dx = x - c[0];
    const float dy = y - c[1];
    const float r = std::sqrt(dx * dx + dy * dy);
    if (!_turnRadiusCaptured) {
        if (std::fabs(x) > kStripHalfWidth) {
            _turnRadiusCaptured = true;
            _turnRadius = nearLane && r < radius ? r : radius;
        } else {
            _turnRadius = radius;
        }
    }
    const float e = r - _turnRadius;
    const float nx = r > 1e-6f ? dx / r : 0.0f;
    const float ny = r > 1e-6f ? dy / r : 0.0f;
    const float rate = nx * car.getVelocityX() + ny * car.getVelocityY();
    if (_exitNegativeSide) {
        _lateralError = e;
        _lateralRate = rate;
        _steeringFeedForward = -16.1f;
    } else {
        _lateralError = -e;
        _lateralRate = -rate;
        _steeringFeedForward = 16.1f;
    }
}

void AiDragDriverBase::loadSteeringGeometry() {
    _steeringGeometryLoaded = true;
    // The map as the steering system builds it from the configuration's first three values: a
    // straight start to (a0, a1) then a curve to full input, or a curve from the centre with
    // slope a2 when there is no straight start.
    const VykDynamics::DynamicsConfig config = VykDynamics::DynamicsConfig::read();
    const float a0 = config.getSteeringMap(0), a1 = config.getSteeringMap(1), a2 = config.getSteeringMap(2);
    try {
        if (a0 >= kSlowMapPoint)
            _steeringMap.initBySlope(a0, a1, a0, a1 / a0, 1.0f, 1.0f);
        else
            _steeringMap.initBySlope(0.0f, 0.0f, 0.0f, a2, 1.0f, 1.0f);
    } catch (const VykError::Error&) {
        _steeringMap.initBySlope(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);  // a map the car cannot have: straight
    }
    if (const VykResource::TunableCarDescriptor* descriptor = _gameCarPtr->getCarDescriptor())
        if (const float lock = descriptor->getCarData().steering.limit * kDegree; lock > 0.0f)
            _steeringLock = std::min(lock, kLargestLock);
}

float AiDragDriverBase::steeringForLateralDemand(float demand, bool& saturated) {
    if (!_steeringGeometryLoaded)
        loadSteeringGeometry();
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    const float speed = std::max(std::hypot(car.getVelocityX(), car.getVelocityY()), kSlowestSteerSpeed);
    // The front wheels' angle for a turn of radius v²/a on this wheelbase.
    const float angle = std::atan(std::fabs(demand) * car.getWheelbase() / (speed * speed));
    const float fraction = angle / _steeringLock;
    saturated = fraction > 1.0f;
    float command = 1.0f;
    try {
        command = std::min(_steeringMap.getMappingInverse(std::min(fraction, 1.0f)), 1.0f);
    } catch (const VykError::Error&) {
        command = std::min(fraction, 1.0f);
    }
    return demand < 0.0f ? -command : command;
}

bool AiDragDriverBase::steerForTurnOff(VykMath::Regulator& regulator) {
    const State state = _machine.getState();
    if (state != SlowDown && state != TurnOff)
        return false;
    bool saturated = false;
    _steering = steeringForLateralDemand(regulator.output, saturated);
    regulator.hold = saturated ? 1 : 0;
    return true;
}

float AiDragDriverBase::brakeForTurnOffArc() const {
    const VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    const std::size_t lane = _laneSide ? 1 : 0;
    const float toArc = _exitCentre[lane][1] - car.getPositionY();
    const float vy = car.getVelocityY();
    const float exit = _exitSpeed[lane];
    if (toArc <= 0.0f || vy <= exit)
        return 0.0f;
    const float needed = (vy * vy - exit * exit) / (2.0f * std::max(toArc, 1.0f));
    return std::clamp(needed / kPlannedFullBrake, 0.0f, 1.0f);
}

float AiDragDriverBase::drawUnit(bool random) {
    return random ? VykMath::PseudoRandomNumber::next(VykMath::PseudoRandomNumber::getSingletonPtr()->seed) : 0.5f;
}

void AiDragDriverBase::_drawRanges(const std::vector<Range>& table, int reactionIndex, bool random,
                                   bool extraReaction) {
    const float b = (1.0f - _skillFactor) * _spreadFactor + 1.0f;
    _durations.clear();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Range& range = table[i];
        const float max = int(i) == reactionIndex ? range.max * b : range.max;
        const float u = drawUnit(random);
        _durations.push_back(range.drawn ? range.min + u * (max - range.min) : range.fixed);
        if (int(i) == reactionIndex && extraReaction && random && drawUnit(true) < 0.1f)
            _durations.back() += 0.05f;
    }
    for (int i = 0; i < 4; ++i)
        drawUnit(random);
    float u = drawUnit(random);
    _wobbleDistance = kFinishLine - u * kFinishLine * b;
    if (_wobbleDistance < 0.0f)
        _wobbleDistance = u * 300.0f;
    _wobbleDuration = 0.5f + drawUnit(random);
    _wobbleAmplitude = drawUnit(random) * ((b - 1.0f) * 0.05f + 0.75f);
    if (drawUnit(true) < 0.5f)
        _wobbleAmplitude = -_wobbleAmplitude;
}

} // namespace VykAi
