// The race car's per-tick update, track zones and tire step, dash values, collision response,
// damage state and path queries.
#include "collision/collision_message.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "core/events/vornx_message.h"
#include "core/events/vornx_message_router.h"
#include "core/math/pseudo_random_number.h"
#include "core/time/clock.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "game/car/guage_panel.h"
#include "game/car/parachute_animation_controller.h"
#include "graphics/spring_camera.h"
#include "game/car/timed_shake.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race_marshall.h"
#include "game/race/race_view.h"
#include "game/race/replay_recorder.h"
#include "game/race/season.h"
#include "input/player/force_feedback.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

namespace {

constexpr float kUpdatePi = 3.14159265358979f;
constexpr float kHalfPi = kUpdatePi * 0.5f;
constexpr float kMphPerFtPerS = 0.6818182f;

// The send reference of the network state: one for all cars, so that in each 0.1 s only the
// first car updated after it sends.
float& networkSendReference() {
    static float reference = 0.0f;
    return reference;
}

bool multiplayerRacing() {
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    return settings != nullptr && settings->sessionActive;
}

float storedValue(VykDynamics::BaseCarVirtualInputDevice* device, std::int32_t channel) {
    return device != nullptr ? device->getChannel(channel).ownValue() : 0.0f;
}

constexpr int kNoZone = 0;  // zone A of a car not watched yet

// Zone of a position for the local player's zone watch: 1 the pits, 3 the strip, 4 elsewhere.
int zoneA(float x, float y) {
    if (y < -192.25f)
        return 4;
    if (y <= 1320.0f)
        return x < -100.0f ? 1 : (x > 100.0f ? 4 : 3);
    return (x >= -30.0f && x <= 30.0f && y <= 2640.0f) ? 3 : 4;
}

// The marshal of the race the car's competitor is in, while that race still runs; null otherwise.
const RaceMarshall* marshalJudging(const VORNCar& car, const Competitor*& competitor) {
    competitor = Competitor::findByCar(&car);
    const Season* season = Season::getCurrent();
    const RaceMarshall* marshal = season != nullptr ? season->getCurrentRaceMarshall() : nullptr;
    if (competitor == nullptr || marshal == nullptr || marshal->getCompetitor(competitor->getLane()) != competitor)
        return nullptr;
    return marshal;
}

// The race of the car's competitor is still running, whatever its lane's state: the race's own
// end brings up the results, once both lanes are judged.
bool inRunningRace(const VORNCar& car) {
    const Competitor* competitor = nullptr;
    return marshalJudging(car, competitor) != nullptr;
}

// The race of the car's competitor is still running and the competitor's lane has left the line
// (on its run, or disqualified on it): only the race's end tells the player the run is over.
bool runBeingJudged(const VORNCar& car) {
    const Competitor* competitor = nullptr;
    const RaceMarshall* marshal = marshalJudging(car, competitor);
    if (marshal == nullptr)
        return false;
    const RaceMarshall::Lane::LaneState state = marshal->getLaneMachineState(competitor->getLane());
    return state == RaceMarshall::Lane::RACING || state == RaceMarshall::Lane::DISQUALIFIED;
}

// The strip's rear end for the region messages, ft: a rule of this game's strip, whose pavement
// runs 300 ft behind the starting line, to where the bottom turn from the return road joins it.
// The tow lets a car go 13 to 21 ft inside -192.5 ft (its ignition spot, by the class's
// wheelbase, just behind the burnout box), and an edge there put a player out for leaving the
// strip ("Track Exit") who backed up for a few seconds after the tow let go, still on the strip's
// pavement. A car backed past the pavement's end has left the strip and is still put out.
constexpr float kStripRearEnd = -300.0f;

// Zone of a position for the race car's region messages: 0 strip, 1 beside or behind it,
// 2 sand trap, 3 return road.
int zoneB(float x, float y) {
    if (y > -192.5f && y < 1320.0f && x < -131.0f)
        return 3;
    if (y < kStripRearEnd)
        return 1;
    if (y > 2640.0f)
        return 2;
    if (x > -31.0f && x < 31.0f)
        return 0;
    return 1;
}

// Engine amplitude of the engine rock and the body shake: 0.5 up to 4000 rpm, 1 from 6000.
float engineAmplitude(float rpm) {
    if (rpm <= 4000.0f)
        return 0.5f;
    if (rpm >= 6000.0f)
        return 1.0f;
    return (1.0f + (rpm - 4000.0f) * 0.0005f) * 0.5f;
}

QmMatrix3x3 xRotation(float a) {
    QmMatrix3x3 r;
    r.MakeXRotation(a);
    return r;
}

} // namespace

bool VORNCar::_isLocalPlayersCar() const {
    Competitor* local = Competitor::findLocalHuman();
    return local != nullptr && local->getRaceCar() == this;
}

void VORNCar::_pressAutoShift() {
    if (_inputDevicePtr != nullptr)
        _inputDevicePtr->getChannel(VykDynamics::CarChannel::kAutoShiftToggle).press();
}

void VORNCar::clearAutoShiftForced() {
    if (!_autoShiftForced)
        return;
    _autoShiftForced = false;
    _pressAutoShift();
}

bool VORNCar::hasInputFlag() const { return storedValue(_inputDevicePtr.get(), VykDynamics::CarChannel::kHoldXY) != 0.0f; }

// ---- per-tick update

void VORNCar::update() {
    // 1. Only the cars of the current race's two lanes are updated.
    if (!_replaying) {
        Season* season = Season::getCurrent();
        if (season == nullptr || !season->hasCurrentRace())
            return;
        bool member = false;
        for (int lane = 0; lane < 2 && !member; ++lane) {
            Competitor* c = season->getCurrentRaceCompetitor(lane);
            member = c != nullptr && (c->getRaceCar() == this || c->getTowVehicle() == this);
        }
        if (!member)
            return;
    }
    // 2. A replayed race car moves as it did under its full motion.
    if (_replaying && _towVehiclePtr != nullptr)
        setMotionKind(NORMAL);
    // 3. Forced automatic shifting of the local player's car while it is towed.
    if (!_replaying) {
        Competitor* local = Competitor::findLocalHuman();
        const bool localCar = local != nullptr && local->getRaceCar() == this;
        const bool human = localCar && local->hasHumanInputDriver();
        const bool condition = _towVehiclePtr != nullptr && !_isNitroCar && localCar && (human || _autoShiftForced);
        SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
        const int skill = settings != nullptr ? settings->getSkill() : 1;
        if (localCar && !human && _autoShiftForced) {
            _autoShiftForced = false;
            _pressAutoShift();
        } else if (condition && skill != 3 && !_autoShiftForced) {
            _autoShiftForced = true;
            _pressAutoShift();
        } else if (!condition && _autoShiftForced) {
            _autoShiftForced = false;
            _pressAutoShift();
        }
    }
    // 4. Dash values.
    _updateDashValues();
    // 5. The scene follows the car.
    _copyPoseToNodes();
    if (_auxilaryNodeSPtr != nullptr)
        _auxilaryNodeSPtr->SetVelocity(QmPoint3(getVelocityX(), getVelocityY(), getVelocityZ()));
    // 6. Tires and zones.
    _tickTiresAndZones();
    if (_chassisNodeSPtr != nullptr && _chassisNodeSPtr->GetParent() == nullptr)
        _chassisNodeSPtr->UpdateBranch(_clockPtr != nullptr ? _clockPtr->getElapsed() : 0.0f, true);
    // 7. Steering from the device.
    if (!_replaying && _inputDevicePtr != nullptr)
        setSteering(std::clamp(_inputDevicePtr->getChannel(VykDynamics::CarChannel::kSteering).getValue(), -1.0f, 1.0f));
    // 8. The driver's hands follow the controls.
    for (AnimatedHands* hands : {_cockpitHandsPtr.Get(), _externalHandsPtr.Get()}) {
        if (hands == nullptr)
            continue;
        hands->setSteering(getSteering());
        hands->setBrake(getBrakePressure());  // the effective brake, line lock included
        if (storedValue(_inputDevicePtr.get(), VykDynamics::CarChannel::kParachute) != 0.0f)
            hands->playChute();
        if (storedValue(_inputDevicePtr.get(), VykDynamics::CarChannel::kUpshift) != 0.0f ||
            storedValue(_inputDevicePtr.get(), VykDynamics::CarChannel::kDownshift) != 0.0f)
            hands->playShift();
    }
    // 9. The chute goes out once the motion says so.
    if (isChuteDeployed() && _parachuteControllerPtr != nullptr &&
        _parachuteControllerPtr->getState() == ParachuteAnimationController::PACKED)
        _parachuteControllerPtr->deploy();
    // 10-14. Butterflies, wheelie bar, hatch, belts and engine rock.
    _updateModelParts();
    // 15. The engine-sound frame.
    _feedEngineSound();
    // 16. Off the strip the engine stops.
    if (std::fabs(getPositionX()) > 40.0f) {
        setEngineRpm(0.0f);
        setEngineRunning(false);
    }
    // 17. The sample engine sound.
    _driveSampleEngineSound();
    // 18. Track position.
    setDistance(getDistanceOffset() - (getReferenceOffset() - getWheelbase() * 0.5f) + getPositionY());
    // 19. The spring views follow the car's velocity.
    for (int view : {2, 3, 4, 7, 8, 9})
        feedCameraVelocity(view);
    // 20. Camera flip state.
    const bool flipped = noTireInContact() || getRotation().m[2][2] < 0.707f;
    if (flipped != _flipped) {
        for (int view : {0, 1, 6})
            if (auto* spring = dynamic_cast<VykGraphics::SpringCamera*>(getCamera(view)))
                spring->setFlipped(flipped);
        _flipped = flipped;
    }
    // 21. Recording.
    if (_recordingEnabled && !_replaying && _replayRecorder != nullptr)
        _recordSample();
    // 22. Effects velocity (a paused clock's step of 0 gives no velocity, not a division by 0).
    // A clock that stands still has no step, whatever it last advanced by.
    const float step = _clockPtr != nullptr && _clockPtr->isRunning() ? _clockPtr->getStep() : 0.0f;
    for (int i = 0; i < 3; ++i) {
        _effectsVelocity[i] = step > 0.0f ? (getPosition()[i] - _previousPosition[i]) / step : 0.0f;
        _previousPosition[i] = getPosition()[i];
    }
    // 23-25. Header flames and smokes, damage smoke.
    _driveEffects();
    // 26. Force feedback for the local player's car.
    if (!_replaying && isForceFeedbackEnabled() && _isLocalPlayersCar()) {
        const float frontLoad = (_tires[0]->getLoad() + _tires[2]->getLoad()) * 0.5f;
        const float spring = frontLoad > 1.0f ? 10.0f : (_isNitroCar ? 1000.0f : 2000.0f);
        const float m = (std::fabs(_tires[1]->getLongitudinalSlip()) + std::fabs(_tires[3]->getLongitudinalSlip())) * 0.5f;
        float road = 0.0f;
        if (m >= 2.0f)
            road = 1.0f;
        else if (m > 0.8f)
            road = std::clamp(((m - 0.8f) * 0.8333333f + 1.0f) * 0.5f, 0.0f, 1.0f);
        playEngineRumble(getEngineRpm(), 0.0f, road, spring, 0.0f, collisionJolt() * 75.0f);
        collisionJolt() = 0.0f;
    }
    // 27. Body shake.
    _updateBodyShake();
    // 28. Sparks fade the tick after a collision.
    _fadeSparks();
    // 29. The shadow follows the car.
    if (isShadowEnabled())
        _projectShadowQuad();
    // 30. Dash panel.
    _feedDashPanel();
}

void VORNCar::_updateModelParts() {
    if (_butterfliesNodePtr != nullptr)
        _butterfliesNodePtr->SetRotate(xRotation(-(getThrottle() * kHalfPi)));
    if (_wheelieBarNodePtr != nullptr)
        _wheelieBarNodePtr->SetRotate(xRotation(getSetupValue()));
    if (_hatchNodePtr != nullptr) {
        const float v = getVelocityY();
        float a = 0.0f;
        if (v <= -10.0f)
            a = kHalfPi;
        else if (v < -5.0f)
            a = -(v + 10.0f) * 0.2f * kHalfPi + kHalfPi;
        if (getPositionY() > 2400.0f && std::fabs(getPositionX()) > 30.0f) {
            const float vx = std::fabs(getVelocityX());
            a = vx <= 5.0f ? 0.0f : (vx >= 10.0f ? kHalfPi : (vx - 5.0f) * 0.2f * kHalfPi);
        }
        _hatchNodePtr->SetRotate(xRotation(a));
    }
    if (_engineNodePtr != nullptr) {
        const QmPoint3& t = _engineNodePtr->GetTranslate();
        if (t.x != 0.0f || t.y != 0.0f || t.z != 0.0f) {
            float angle = 0.0f;
            if (isEngineRunning() && getEngineRpm() > 0.0f) {
                const float time = _clockPtr != nullptr ? _clockPtr->getElapsed() : 0.0f;
                angle = std::sin(time * 2.0f * kUpdatePi * 10.0f) * engineAmplitude(getEngineRpm()) * 0.01f;
            }
            QmMatrix3x3 r;
            r.MakeYRotation(angle);
            _engineNodePtr->SetRotate(r);
        }
    }
}

void VORNCar::_updateBodyShake() {
    if (_bodyShakePtr == nullptr || !(_towVehiclePtr != nullptr || getWheelbase() > 20.0f))
        return;
    float b = 0.0f;
    if (isEngineRunning() && getEngineRpm() > 0.0f) {
        b = engineAmplitude(getEngineRpm());
    } else {
        const float w = std::fabs(getVelocityX()) + std::fabs(getVelocityY());
        b = w <= 25.0f ? 0.0f : (w >= 60.0f ? 0.5f : (w - 25.0f) * 0.028571429f * 0.5f);
    }
    const bool cockpit = _cameraSwitchNodeSPtr != nullptr && _cameraSwitchNodeSPtr->GetActiveIndex() == 2;
    if (cockpit) {
        _bodyShakePtr->_periodMs = 1;
        _bodyShakePtr->_vector[2] = _tires[3]->getLongitudinalSlip() > 1.0f ? b * 0.012f : b * 0.00825f;
    } else {
        _bodyShakePtr->_periodMs = 6;
        _bodyShakePtr->_vector[2] = b * 0.015f;
    }
    _bodyShakePtr->tick();
}

// ---- zones and tires

void VORNCar::_postRegionMessage(int code, float vy) {
    Competitor* competitor = Competitor::findByCar(this);
    VORNXMessage message;
    message.category = VORNXMessage::kRace;
    message.type = 1;  // LINE_CROSSING
    message.code = static_cast<std::uint16_t>(code);
    message.lane = 2;
    const int lane = competitor != nullptr ? competitor->getLane() : 2;
    message.value0 = lane == 0 || lane == 1 ? lane : 2;
    message.value1 = 2;
    message.value2 = 4;
    message.value3 = vy > 0.0f ? 0 : (vy < 0.0f ? 1 : 2);
    const float heading = std::fabs(getHeading());
    message.value4 = heading < kHalfPi ? 0 : (heading > kHalfPi ? 1 : 2);
    message.time = _clockPtr != nullptr ? _clockPtr->getElapsed() : 0.0f;
    VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1);
}

void VORNCar::_tickTiresAndZones() {
    const bool settle = _settleFlag;
    if (_classValue < 500.0f)
        _settleFlag = true;
    const float x = getPositionX(), y = getPositionY();
    const float px = _previousPosition[0], py = _previousPosition[1];
    if (!_replaying) {
        // a. The local player's zone watch.
        if (_isLocalPlayersCar()) {
            // A car not yet watched was nowhere before: its first watch reports the zone it was
            // put in. (A car put straight into its lane, never seen in the pits, would otherwise
            // never report entering the strip, and the strip's HUD never came up.)
            const int a = _zoneWatched ? zoneA(px, py) : kNoZone, b = zoneA(x, y);
            _zoneWatched = true;
            const float vy = getVelocityY();
            // While the race still judges the player's run, its own end brings up the results:
            // a car that left the strip at speed brought the pits' hub up over the race, and
            // the results after it, while both cars still ran. And while the race runs at all:
            // a car rolled back behind the line before its run (out of the race as it goes
            // behind the strip) brought up empty results before the computer had raced, at
            // once, as a car backing at under 12 ft/s counts as stopped.
            const bool judging = runBeingJudged(*this);
            if (b == 4) {
                const bool stopped = std::fabs(vy) < 2.0f || std::isnan(vy) || std::fabs(y - py) < 0.2f;
                if (stopped && !inRunningRace(*this) && !_zoneWatch[0] && !_zoneWatch[1]) {
                    _zoneWatch[0] = _zoneWatch[1] = true;
                    VORNXMessage message;
                    message.category = VORNXMessage::kApplication;
                    message.type = 1;  // RACE_VIEW
                    message.code = 4;  // RACE_OVER
                    VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1);
                }
            } else if (b != a && !(b == 1 && judging)) {
                VORNXMessage message;
                message.category = VORNXMessage::kApplication;
                message.type = 1;
                message.code = static_cast<std::uint16_t>(b);
                VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1);
            }
        }
        // b. Region messages of a race car.
        if (_towVehiclePtr != nullptr) {
            const int d = zoneB(x, y), c = zoneB(px, py);
            const float vy = getVelocityY();
            if (!_regionsArmed) {
                if (_stripDetector.update(d == 0)) {
                    _regionsArmed = true;
                    _postRegionMessage(0, vy);  // as if it came from the return road
                }
            } else if (c == 0 && d == 1) {
                _postRegionMessage(15, vy);  // Track Exit
            } else if (c == 0 && d == 2) {
                _postRegionMessage(16, vy);  // Sand Trap
            } else if ((c == 1 || c == 3) && d == 0) {
                _postRegionMessage(0, vy);  // Track Entry
            }
        }
        // c. Network state, ten times a second; the reference restarts on a new clock.
        if (multiplayerRacing() && _clockPtr != nullptr) {
            const float now = _clockPtr->getElapsed();
            float& reference = networkSendReference();
            if (now < reference)
                reference = now;
            if (now - reference >= 0.1f) {
                reference += 0.1f;
                sendNetworkState(*this);
            }
        }
    }
    // 4. Tires: velocity, then their frame update.
    const float* v = getVelocity();
    for (std::size_t i : {std::size_t(0), std::size_t(2), std::size_t(1), std::size_t(3)})
        _tires[i]->setVelocity(v);
    _tires[0]->updateEffects(getId(), true);
    _tires[2]->updateEffects(getId(), true);
    _tires[1]->updateEffects(getId(), _settleFlag);
    _tires[3]->updateEffects(getId(), _settleFlag);
    const bool cockpit = _cameraSwitchNodeSPtr != nullptr && _cameraSwitchNodeSPtr->GetActiveIndex() == 2;
    if (!cockpit) {
        _tires[3]->deformMesh();
        _tires[1]->deformMesh();
    }
    _settleFlag = settle;
}

// ---- dash values

void VORNCar::_updateDashValues() {
    if (_isNitroCar || _clockPtr == nullptr || !_clockPtr->isRunning())
        return;
    const float dt = _clockPtr->getStep();
    const bool running = isEngineRunning();
    if (running) {
        setOilTemperature(170.0f);
        const float v = _vacuum + ((1.0f - getThrottle()) * 14.5f - _vacuum) * dt * 5.0f;
        _vacuum = v < 0.0f ? 0.0f : v;
    } else {
        _vacuum = 0.0f;
    }
    const float oilTarget = std::min(getEngineRpm() * 0.01f + 25.0f, 90.0f);
    _oilPressureBase += (oilTarget - _oilPressureBase) * dt * 5.0f;
    std::uint32_t& seed = VykMath::PseudoRandomNumber::getSingletonPtr()->seed;
    setOilPressure(_oilPressureBase + (VykMath::PseudoRandomNumber::next(seed) - 0.5f) * 4.0f);
    const float waterTarget = running ? getThrottle() * 90.0f + 120.0f : 80.0f;
    const float rate = waterTarget < _waterTempBase ? 0.1f : 0.2f;
    _waterTempBase += (waterTarget - _waterTempBase) * rate * dt;
    setWaterTemperature(_waterTempBase + (VykMath::PseudoRandomNumber::next(seed) - 0.5f) * 10.0f);
}

void VORNCar::_feedDashPanel() {
    if (_dashPanelPtr == nullptr)
        return;
    const float t = _clockPtr != nullptr ? _clockPtr->getElapsed() : 0.0f;
    const int gear = getGear();
    GuagePanel& panel = *_dashPanelPtr;
    panel.setChannel(0, getEngineRpm(), t);
    panel.setChannel(1, getBrakePressure() * 1800.0f, t);
    panel.setChannel(2, _vacuum, t);
    panel.setChannel(3, getOilPressure(), t);
    panel.setChannel(4, getWaterTemperature(), t);
    panel.setChannel(5, getSpeed() * kMphPerFtPerS, t);
    panel.setChannel(7, gear == 0 ? 1.0f : 0.0f, t);
    panel.setChannel(8, gear == 1 ? 1.0f : 0.0f, t);
    panel.setChannel(6, gear == 2 ? 1.0f : 0.0f, t);
    panel.setChannel(9, static_cast<float>(gear), t);
    panel.setChannel(10, getShiftLightRpm() <= getEngineRpm() ? 1.0f : 0.0f, t);
    panel.update(0.0f);
}

// ---- collision response

void VORNCar::respondToCollision(const VykCollision::CollisionMessage* message, bool fromReplay) {
    (void)fromReplay;
    float strength = 0.0f;
    if (_towVehiclePtr != nullptr && message != nullptr) {
        strength = message->closingSpeed;
        float r = 0.0f;
        if (strength >= 20.0f)
            r = (strength - _damageConstants[1]) / _damageConstants[2];
        else if (strength >= 10.0f)
            r = 0.01f;
        const float d[3] = {message->point.x - getPositionX(), message->point.y - getPositionY(), message->point.z - getPositionZ()};
        const VykMath::Matrix3x3& o = getRotation();
        // Into the car frame: the transpose of the orientation (columns are the car's axes).
        const float cx = o.m[0][0] * d[0] + o.m[1][0] * d[1] + o.m[2][0] * d[2];
        const float cy = o.m[0][1] * d[0] + o.m[1][1] * d[1] + o.m[2][1] * d[2];
        // The tires' mounting points are in the car's frame, as the contact now is.
        const float frontY = _tires[2]->getRecord().mountingPosition[1];
        const float rearY = _tires[3]->getRecord().mountingPosition[1];
        const bool front = std::fabs(cy - frontY) < std::fabs(cy - rearY);
        const int quarter = (front ? 0 : 2) + (cx > 0.0f ? 1 : 0);
        _damageByQuarter[quarter] += r;
        std::uint32_t& seed = VykMath::PseudoRandomNumber::getSingletonPtr()->seed;
        _damageTotal += (VykMath::PseudoRandomNumber::next(seed) * 0.25f + 0.75f) * r;
        if (_damageTotal > _damageConstants[4]) {
            RaceView* view = RaceView::getInstance();
            const float span = _damageConstants[6] - _damageConstants[4];
            if (view != nullptr)
                view->setVehicleHealth(*this, std::clamp((_damageConstants[6] - _damageTotal) / span, 0.0f, 1.0f));
            if (_damageTotal > _damageConstants[6]) {
                setEngineIntact(false);
                if (view != nullptr)
                    view->setVehicleWrecked(*this);
            }
        }
        if (isForceFeedbackEnabled() && _isLocalPlayersCar()) {
            if (quarter == 1)
                collisionJolt() = -10000.0f * r;
            else if (quarter == 0)
                collisionJolt() = 10000.0f * r;
        }
    }
    // Sparks: the car has no spark emitter, but the replay still learns the corner and the impact.
    const float w = std::fabs(getVelocityX()) + std::fabs(getVelocityY());
    if (message != nullptr && w > 0.5f && message->firstEntityId == getId()) {
        const float d[3] = {message->point.x - getPositionX(), message->point.y - getPositionY(), message->point.z - getPositionZ()};
        const VykMath::Matrix3x3& o = getRotation();
        float c[3];
        for (int j = 0; j < 3; ++j)
            c[j] = o.m[0][j] * d[0] + o.m[1][j] * d[1] + o.m[2][j] * d[2];
        int corner = 99;
        float best = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const float dx = c[0] - _cornerPoints[i][0], dy = c[1] - _cornerPoints[i][1], dz = c[2] - _cornerPoints[i][2];
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (corner == 99 || d2 < best) {
                corner = i;
                best = d2;
                if (d2 < 0.25f)
                    break;
            }
        }
        const std::uint16_t bit = corner >= 0 && corner < 8 ? static_cast<std::uint16_t>(1u << corner) : 0;
        _cornerFlags[0] = _cornerFlags[1] = bit;
        _throwSparks(message->point, w);
        _collidedThisTick = true;
        _impactFlags[0] = _impactFlags[1] = strength > 8.0f ? 512 : 256;
    }
}

void VORNCar::clearCollisionFlags() {
    _cornerFlags[0] = 0;
    _impactFlags[0] = 0;
}

std::uint32_t VORNCar::takeNetworkEventFlags() {
    const std::uint32_t flags = std::uint32_t(_cornerFlags[1]) | std::uint32_t(_impactFlags[1]);
    _cornerFlags[1] = 0;
    _impactFlags[1] = 0;
    return flags;
}

// ---- damage

void VORNCar::writeEngineDamageReport(std::ostream& out, bool echo, const std::string& lineEnd) const {
    (void)echo;
    if (!isEngineIntact()) {
        out << "Engine CATASTROPHIC FAILURE  " << lineEnd;
    } else {
        if (_damageTotal >= _damageConstants[6])
            out << "Engine Damage CRITICAL" << lineEnd;
        else if (_damageTotal >= _damageConstants[5])
            out << "Engine Damage SEVERE" << lineEnd;
        else if (_damageTotal >= _damageConstants[4])
            out << "Engine Damage LIGHT" << lineEnd;
        if (_damageTotal < _damageConstants[6])
            for (int i = 0; i < getCylinderCount(); ++i)
                if (!isCylinderIntact(i))
                    out << "Cylinder " << (i + 1) << " FAILED" << lineEnd;
    }
    if (!isSuperchargerIntact())
        out << "Supercharger FAILED" << lineEnd;
}

void VORNCar::_resetDamage() {
    clearCollisionFlags();
    takeNetworkEventFlags();
    _zoneWatch[0] = _zoneWatch[1] = false;
    _runHandled = false;
    _damageTotal = 0.0f;
    setEngineIntact(true);
    setSuperchargerIntact(true);
    for (float& q : _damageByQuarter)
        q = 0.0f;
    for (int i = 0; i < getCylinderCount(); ++i)
        setCylinderIntact(i, true);
    _zeroEffects();
    _oilPressureBase = 0.0f;
    _waterTempBase = 80.0f;
    _vacuum = 0.0f;
    clearAutoShiftForced();
    for (QmAVObject* n : {_butterfliesNodePtr, _wheelieBarNodePtr, _hatchNodePtr})
        if (n != nullptr)
            n->SetRotate(QmMatrix3x3::Identity);
    for (std::size_t i : {std::size_t(0), std::size_t(2), std::size_t(1), std::size_t(3)})
        if (_tires[i] != nullptr)
            _tires[i]->restoreShape();
    _stripDetector.state = false;
    _stripDetector.riseCounter = 0;
    _stripDetector.fallCounter = 0;
    _regionsArmed = false;
}

// ---- path and position queries

QmPoint3 VORNCar::getCornerWorldPosition(int index) const {
    const float* c = _cornerPoints[std::clamp(index, 0, 7)];
    const VykMath::Matrix3x3& o = getRotation();
    QmPoint3 p;
    p.x = getPositionX() + o.m[0][0] * c[0] + o.m[0][1] * c[1] + o.m[0][2] * c[2];
    p.y = getPositionY() + o.m[1][0] * c[0] + o.m[1][1] * c[1] + o.m[1][2] * c[2];
    p.z = getPositionZ() + o.m[2][0] * c[0] + o.m[2][1] * c[1] + o.m[2][2] * c[2];
    return p;
}

int VORNCar::cornerIndexFromBits(std::uint32_t bits) {
    switch (bits & 0xFF) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    case 128: return 7;
    default: return 0;
    }
}

bool VORNCar::isNearReturnPoint() const {
    float target[3] = {0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
    PathPoint* point = nullptr;
    float distance = 0.0f;
    if (trackPlacement())
        trackPlacement()(*this, 9, 0, target, heading, point, distance);
    const float dx = getPositionX() - target[0], dy = getPositionY() - target[1], dz = getPositionZ() - target[2];
    return dx * dx + dy * dy + dz * dz < 129600.0f;
}

float VORNCar::getRunTimeLimit() const { return _isNitroCar ? (getWheelbase() > 20.0f ? 34.5f : 34.7f) : 36.7f; }

bool VORNCar::shouldEndRun() const {
    if (_runHandled || _towVehiclePtr == nullptr)
        return false;
    Season* season = Season::getCurrent();
    RaceMarshall* marshall = season != nullptr ? season->getCurrentRaceMarshall() : nullptr;
    if (marshall == nullptr)
        return false;
    const float x = getPositionX(), y = getPositionY();
    if (std::fabs(x) > 30.0f && y >= -200.0f && y < 2400.0f && !isNearReturnPoint())
        return true;
    const float g0 = marshall->getGreenTime(0), g1 = marshall->getGreenTime(1);
    float g = -1.0f;
    if (g0 > 0.0f && g1 > 0.0f)
        g = std::min(g0, g1);
    else if (g0 > 0.0f)
        g = g0;
    else if (g1 > 0.0f)
        g = g1;
    if (g > 0.0f) {
        const float e = (_clockPtr != nullptr ? _clockPtr->getElapsed() : 0.0f) - g;
        return e > getRunTimeLimit();
    }
    const bool ownRed = treeLamps[5];
    const bool opponentRed = _opponentPtr == nullptr || _opponentPtr->treeLamps[5];
    return ownRed && opponentRed && std::fabs(getVelocityX()) + std::fabs(getVelocityY()) < 1.0f;
}

} // namespace VykVORNX
