/*
 * Each tick this code finds the truck's place on its spline, trades tokens with the drive-line
 * points and turns the distance to the point it may reach into throttle and brake. controlCar runs
 * in a fixed order: position and current point, the parked case, the spline parameter, the tokens,
 * and last getAccelBrake, which reads _currentDLptr without a null test. The token state is spread
 * over the held key, the point with the pending request and the flag that a request is due, so a
 * change to one must keep the others in step. Inconsistent state ends in an exception through
 * fail().
 */
#include "game/ai/ai_tow_truck_driver.h"

#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "dynamics/core/base_car_interface.h"
#include "telemetry/channel_parameters.h"
#include "telemetry/data_sensor.h"
#include "track/drive_line_point.h"
#include "track/track.h"

#include <algorithm>
#include <cmath>

namespace VykAi {

namespace {

// The game's track layout: the waiting area beside the strip, the pit area, the strip.
constexpr float kWaitingMinX = -508.0f, kWaitingMaxX = -283.0f;  // ft
constexpr float kWaitingMinY = 664.0f, kWaitingMaxY = 869.0f;    // ft
constexpr float kPitAreaY = -245.0f, kPitAreaX = -320.0f;        // ft
constexpr float kStripHalfWidth = 33.0f;                         // ft
constexpr float kStopMargin = 8.0f;        // ft short of the target point
constexpr float kAskNear = 65.0f;          // ft
constexpr float kAskFar = 1000.0f;         // ft
constexpr float kHalfG = 16.087f;          // ft/s², the truck's braking
constexpr float kResetJumpSquared = 2500.0f;  // ft², a move of more than 50 ft in a tick

float distance3(const float* a, const QmPoint3& b) {
    const float dx = a[0] - b.x, dy = a[1] - b.y, dz = a[2] - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

AiTowTruckDriver::AiTowTruckDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                                   std::int32_t skillLevel, std::unique_ptr<AiCarView> car,
                                   VykTrack::DriveLinePoint* pitDLptr)
    : AiCarDriver(name, secondName, altName, skillLevel, std::move(car)), _gameCarPtr(_car), _pitDLptr(pitDLptr) {
    // _currentDLptr is inherited, so it is set here and not in the initializer list. The pit point
    // only serves until controlCar reads the car's own path point.
    _currentDLptr = pitDLptr;
}

AiTowTruckDriver::~AiTowTruckDriver() {
    // The points belong to the track, so once the track is gone the stored pointers must not be
    // followed.
    if (VykVORNX::Track::getSingletonPtr() == nullptr)
        return;
    // An exception that leaves a destructor ends the program, so a failed hand-back is swallowed
    // here.
    try {
        dropTokenAndRequest();
    } catch (const VykError::Error&) {
        // A token taken back by the track already: nothing is left to hand back.
    }
}

void AiTowTruckDriver::fail(const char* message, const char* method) {
    throw VykError::Error(message, "AiTowTruckDriver", method);
}

// Null, or a path point of another type, comes out as null, so callers that must have a point test
// the result.
VykTrack::DriveLinePoint* AiTowTruckDriver::point(VykDynamics::CarPathPoint* p) {
    return dynamic_cast<VykTrack::DriveLinePoint*>(p);
}

void AiTowTruckDriver::tick() {
    _carInterface->releaseButtons();
    controlCar();
    applyControls();
}

// Runs after controlCar in each tick. When controlCar returns early, as for a parked truck still
// waiting, the throttle and brake members are written as they last stood.
void AiTowTruckDriver::applyControls() {
    writeControlsNow();
    _lastSpeed = _speed;
}

void AiTowTruckDriver::dropTokenAndRequest() {
    // Forgetting the last released point lets the next request choose it again, which a truck
    // moved elsewhere may need. A refused release is passed over here, while takeGrantedToken
    // treats it as an error.
    if (tokenHeld() && _atpTokenKey.point != nullptr && _atpTokenKey.point->releaseToken(_atpTokenKey))
        _lastReleasedDLptr = nullptr;
    if (_atpRequestDLptr != nullptr) {
        _atpRequestDLptr->cancelRequestToken(this);
        _atpRequestDLptr = nullptr;
    }
}

void AiTowTruckDriver::takeGrantedToken(const VykTrack::TokenKey& key) {
    _atpRequestDLptr = nullptr;
    if (tokenHeld()) {
        VykTrack::DriveLinePoint* old = _atpTokenKey.point;
        if (old == nullptr || !old->releaseToken(_atpTokenKey))
            fail("Logic error: Token release was refused");
        // Remembered so that controlCar, when it looks for the next point to ask for, skips the
        // one just given up.
        _lastReleasedDLptr = old;
    }
    _atpTokenKey = key;
}

void AiTowTruckDriver::controlCar() {
    // 1-3.
    if (_gameCarPtr == nullptr)
        return;
    VykDynamics::BaseCarInterface& car = *_gameCarPtr;
    const float* p = car.getPosition();
    const bool inWaitingArea = p[0] > kWaitingMinX && p[0] < kWaitingMaxX && p[1] > kWaitingMinY && p[1] < kWaitingMaxY;
    // Read before the parked case because _checkForReset may ask for this point's token.
    _currentDLptr = point(car.getCurrentPathPoint());
    std::copy_n(p, 3, _position);
    VykDynamics::BaseCarInterface* other = _view->getOpposingTowVehicle();
    VykDynamics::BaseCarInterface* towed = _view->getTowedCar();
    // 4. Parked: wait for the pending token.
    if (car.getTowFlag()) {
        _checkForReset();
        if (_atpRequestDLptr != nullptr) {
            const VykTrack::TokenKey key = _atpRequestDLptr->getToken(this);
            // A key value of zero means not granted yet. A parked truck without any pending
            // request does not stop here but goes on to the steps below, where a request can be
            // made.
            if (key.value == 0)
                return;
            car.setTowFlag(false);
            if (towed != nullptr)
                towed->setTowFlag(false);
            takeGrantedToken(key);
        }
    } else if (towed != nullptr) {
        // 5.
        towed->setTowFlag(false);
    }
    // 6-7. Where the truck is on its spline.
    const float d = car.getPathParameter();
    _currentDLptr = point(car.getCurrentPathPoint());
    if (_currentDLptr == nullptr)
        fail("_currentDLptr NULL but required");
    _nextDLptr = point(car.getNextPointOnPath(_currentDLptr));
    if (_nextDLptr == nullptr)
        fail("_nextDLptr NULL but required");
    // Picks the spline by the point the truck comes from. Unlike the choice further down, which
    // fails when the alternate spline is missing, this one falls back to the main spline.
    const auto splineInto = [](VykTrack::DriveLinePoint* at, const VykTrack::DriveLinePoint* previous) {
        if (at->getAlternateSpline() != nullptr && !at->isOnMainSpline(previous))
            return at->getAlternateSpline();
        if (at->getMainSpline() == nullptr)
            fail("getSplinePathMainPtr NULL but required");
        return at->getMainSpline();
    };
    const VykTrack::DriveLinePoint* previousPoint = point(car.getPreviousPathPoint());
    VykMath::Hermite3BSpline* spline = nullptr;
    if (_currentDLptr->isOnMainSpline(previousPoint)) {
        spline = _currentDLptr->getMainSpline();
        if (spline == nullptr)
            fail("getSplinePathMainPtr NULL but required");
    } else {
        spline = _currentDLptr->getAlternateSpline();
        if (spline == nullptr)
            fail("getSplinePathAltPtr NULL but required");
    }
    float t = spline->getParameterAtDistance(d);
    // 8. The current point reached.
    if (t > 0.999f) {
        // The step to the next point happens within the tick, so that the token steps and the
        // target below already work with the new current point.
        _previousDLptr = _currentDLptr;
        _currentDLptr = _nextDLptr;
        if (_pitDLptr == nullptr)
            fail("This AI has not yet been assigned a pit. This is required");
        _nextDLptr = point(car.getNextPointOnPath(_currentDLptr));
        spline = splineInto(_currentDLptr, _previousDLptr);
        t = spline->getParameterAtDistance(d);
        // Only the reached point's token goes back: a token already granted for a point further
        // on is the truck's permission to go on and must not be handed to the other truck.
        if (tokenHeld() && _atpTokenKey.point == _previousDLptr)
            _previousDLptr->releaseToken(_atpTokenKey);
    }
    // 9-12. Tokens.
    _checkForReset();
    if (!tokenHeld() && _atpRequestDLptr == nullptr && !_goForATPRequest)
        _goForATPRequest = true;
    // A truck with a token asks for the point after the token's, otherwise for the point after the
    // current one. The last released point and then the held point are skipped, so it asks for
    // neither of them again.
    if (_atpRequestDLptr == nullptr && _goForATPRequest) {
        VykTrack::DriveLinePoint* candidate =
            tokenHeld() ? point(car.getNextPointOnPath(_atpTokenKey.point)) : _nextDLptr;
        if (candidate != nullptr && candidate == _lastReleasedDLptr)
            candidate = point(car.getNextPointOnPath(candidate));
        if (candidate != nullptr && tokenHeld() && candidate == _atpTokenKey.point)
            candidate = point(car.getNextPointOnPath(candidate));
        if (candidate == nullptr)
            fail("_nextDLptr NULL but required");
        candidate->requestToken(this, _atpTokenKey);
        _atpRequestDLptr = candidate;
        _goForATPRequest = false;
    }
    // Polled in the same tick as the request, so a token free at once already sets the target
    // below.
    if (_atpRequestDLptr != nullptr) {
        const VykTrack::TokenKey key = _atpRequestDLptr->getToken(this);
        if (key.value != 0)
            takeGrantedToken(key);
    }
    if (_currentDLptr == nullptr)
        fail("Logic error: _currentDLptr is null but required.");
    if (_nextDLptr == nullptr)
        fail("Logic error: _nextDLptr is null but required.");
    // 13-15. The point the truck may drive to.
    VykTrack::DriveLinePoint* target = nullptr;
    // Without a token the truck may only close up to the current point and has to stop short of
    // it.
    if (tokenHeld())
        target = _atpTokenKey.point;
    else if (_atpRequestDLptr != nullptr || _goForATPRequest)
        target = _currentDLptr;
    if (target == nullptr)
        fail("Logic error: should have either valid _atpTokenKey or a pending request or be _goForATPRequest");
    // Straight-line distance, not length along the spline. It goes negative inside the margin: 5
    // ft from the point gives -3, which getAccelBrake answers with full brake.
    float dist = distance3(_position, target->getPosition()) - kStopMargin;
    bool close = false;
    if (inWaitingArea && !tokenHeld()) {
        // 0.1 ft is below even the smaller braking margin of 5 ft, so the truck brakes at any
        // speed until a token arrives.
        dist = 0.1f;
        close = true;
    } else {
        close = dist < kAskNear;
    }
    // A request found due below only sets the flag; it goes out on the next tick, since the step
    // that sends it has already run.
    const bool far = dist > kAskFar;
    // 16. Time to ask for the next token.
    if (tokenHeld() && _atpRequestDLptr == nullptr &&
        ((_atpTokenKey.point == _currentDLptr && t > 0.8f) || close || far))
        _goForATPRequest = true;
    // 17.
    getAccelBrake(dist);
    _wantedGear = 2;
    _steering = 0.0f;
    // 18. The other lane's truck stands close by, off the strip.
    if (other != nullptr && other->getSpeed() < 1.0f && std::fabs(p[0]) > kStripHalfWidth) {
        const float* q = other->getPosition();
        const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        // 900 is 30 ft squared. Trucks 20 ft apart in both x and y give 800, so this one brakes;
        // 25 and 20 give 1025 and it drives on. The check has to follow getAccelBrake, whose
        // pedals it overrides.
        if (dx * dx + dy * dy + dz * dz < 900.0f) {
            _throttle = 0.0f;
            _brake = 1.0f;
        }
    }
}

void AiTowTruckDriver::getAccelBrake(float distance) {
    const QmPoint3& at = _currentDLptr->getPosition();
    // The current point's position decides, not the truck's own, so the quarter-throttle limit
    // changes as the truck passes from point to point.
    const float cap = at.y < kPitAreaY || at.x < kPitAreaX ? 0.25f : 1.0f;
    const float vT = _currentDLptr->getTargetVelocity();
    _maxDeceleration = -kHalfG;
    const float v = _gameCarPtr->getSpeed();
    _speed = v;
    // v² / 2a: at 40 ft/s this is 1600 / 32.174, about 50 ft.
    const float stopping = v > 0.01f ? v * v / (2.0f * kHalfG) : 0.0f;
    // The wider margin while braking keeps the mode from flickering. A truck standing 6 ft from
    // its stop stays in BRAKING if it was braking, but does not enter it from another mode.
    const float margin = _throttleMode == BRAKING ? 7.0f : 5.0f;
    // Stopping distance is tested first, so a slow truck near its stop brakes instead of speeding
    // up. With a target of 30 ft/s and room ahead, it brakes above 40, accelerates below 25 and
    // regulates in between.
    if (distance < stopping + margin || v > vT + 10.0f)
        _throttleMode = BRAKING;
    else if (v < vT - 5.0f)
        _throttleMode = ACCELERATING;
    else
        _throttleMode = REGULATING;
    float throttle = 0.0f, brake = 0.0f;
    switch (_throttleMode) {
    case BRAKING:
        brake = 1.0f;
        break;
    case ACCELERATING:
        throttle = 1.0f;
        break;
    case REGULATING: {
        // One fifth of pedal per ft/s of error: 3 ft/s too slow gives throttle 0.6, 3 too fast
        // gives brake 0.6. At 5 too slow it reaches 1, so the change from ACCELERATING has no
        // jump.
        const float c = (v - vT) * -0.2f;
        if (c > 1.0f)
            throttle = 1.0f;
        else if (c < -1.0f)
            brake = 1.0f;
        else if (c >= 0.0f)
            throttle = c;
        else
            brake = -c;
        break;
    }
    default:
        fail("unrecognized throttle mode", "getAccelBrake");
    }
    _steering = 0.0f;
    // Only the throttle is capped; the brake keeps its full force in the pit area.
    _throttle = std::min(throttle, cap);
    _brake = brake;
}

void AiTowTruckDriver::_checkForReset() {
    const float dx = _position[0] - _previousPosition[0];
    const float dy = _position[1] - _previousPosition[1];
    const float dz = _position[2] - _previousPosition[2];
    // Stored before the early return, so one jump counts once. When a parked truck reaches the
    // second call in the same tick, that call measures no movement.
    std::copy_n(_position, 3, _previousPosition);
    if (dx * dx + dy * dy + dz * dz <= kResetJumpSquared)
        return;
    dropTokenAndRequest();
    if (_currentDLptr != nullptr) {
        // The old claims are gone by now, so the truck starts again from the point it was put at.
        // If there is no current point, controlCar sees neither token nor request and makes one
        // due itself.
        _currentDLptr->requestToken(this, _atpTokenKey);
        _atpRequestDLptr = _currentDLptr;
    }
    _goForATPRequest = false;
}

void AiTowTruckDriver::registerLoggerChannels() {
    if (_truckDataSensor == nullptr)
        throw VykError::Error("Data sensor must have associated logger and observee before channels may be added",
                              "DataSensor<TYPE>", "addFloatDataChannel");
    for (const LoggerChannel& c : kLoggerChannels) {
        const VykTelemetry::KorvexChannelParameters parameters(c.size, c.scale, c.minimum, c.maximum, false);
        // The cast turns the shared list's member pointers into ones of this class, the type the
        // sensor reads from.
        _truckDataSensor->addFloatDataChannel(c.name, static_cast<float (AiTowTruckDriver::*)() const>(c.value), &parameters);
    }
}

} // namespace VykAi
