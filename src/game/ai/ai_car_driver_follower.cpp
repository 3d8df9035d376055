// The generic drive-line follower: AiCarDriver's own tick and applyControls, a complete driver
// for a car on an arbitrary course. It follows the main drive line point by point through the
// AI world, steers at the current point with a speed-dependent proportional-damping law, plans
// its speed from sector curvature, target speeds and braking distance, holds speed with a
// regulator, picks gears from the per-gear speed ranges, notices traffic, recovers when stuck
// and has the car reset when it makes no progress. The game's own drivers replace all of it.
//
// Reading the car: the car interface has no separate steering limit or grip figures, so the
// follower takes full lock (±1) and 1 g of lateral and braking grip; the engine's rev limit is
// its maximum engine speed and the drive train's gear 0 (reverse) its low-gear test.
//
// Sections: tick; idle mode; recovery; give-up timer; traffic; steering; speed; gears;
// applyControls; the operations nothing in the game calls; the logger channels.
#include "game/ai/ai_car_driver.h"

#include "core/error.h"
#include "core/math/operations.h"
#include "core/math/pseudo_random_number.h"
#include "core/math/regulator.h"
#include "core/time/clock.h"
#include "core/time/timeout_timer_factory.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/proximity_advisor.h"
#include "game/ai/ai_world.h"
#include "telemetry/channel_parameters.h"
#include "telemetry/data_sensor.h"
#include "track/drive_line_point.h"
#include "track/sector.h"

#include <algorithm>
#include <cmath>

namespace VykAi {

namespace {

constexpr float kGravity = 32.174f;          // ft/s²
// Raising this figure has three effects: corner speeds grow with its square root, the deceleration
// set in tick grows in proportion, and steerAt turns less for the same heading error because it
// divides by it.
constexpr float kFollowerGrip = 1.0f;        // g, lateral and braking
constexpr float kSteeringLimit = 1.0f;       // full lock
// Highest gear gearChoice will query or ask for. In this gear the next gear up equals the current
// one, which its tests read as no upshift available.
constexpr std::int32_t kMaxGear = 6;
constexpr float kTwoPiFollower = 6.2831853f;

float followerDistance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float followerDistance(const float* a, const QmPoint3& b) {
    const float q[3] = {b.x, b.y, b.z};
    return followerDistance(a, q);
}

// Throws rather than returning null. tick calls it first, so a missing world stops the tick before
// any state changes, and gearChoice can later use the singleton without a check.
AiWorld& world() {
    AiWorld* w = AiWorld::getSingletonPtr();
    if (w == nullptr)
        throw VykError::Error("No AI world for the drive-line follower", "AiCarDriver", "tick");
    return *w;
}

// Signed distance: trafficDecision takes zero or more as ahead and negative as behind. Without an
// advisor it returns 0, which counts as ahead.
float trafficDistance(const VykDynamics::BaseCarInterface* car) {
    return VykTrack::ProximityAdvisor::exists() ? VykTrack::ProximityAdvisor::getSingletonPtr()->getProximityDistance(car)
                                                : 0.0f;
}

} // namespace

// ---- tick

void AiCarDriver::tick() {
    AiWorld& w = world();
    // 1-2.
    _carInterface->releaseButtons();
    // The old position must be saved before the new one overwrites it. The gap between them is the
    // distance covered in one tick, which recovery, gearChoice and passPlanning compare with small
    // thresholds.
    std::copy_n(_position, 3, _previousPosition);
    std::copy_n(_car->getPosition(), 3, _position);
    _distanceMoved = followerDistance(_position, _previousPosition);
    _maxDeceleration = -kFollowerGrip * kGravity;
    _speed = _car->getSpeed();
    computeSteeringGains();
    // Counted before the idle test because raceCarIdle takes a remainder of this number to time
    // its throttle blips.
    ++_tickCount;
    // 3-4.
    if (raceCarIdle())
        return;
    // True means the stuck manoeuvre owns the controls for this tick, so nothing below may steer,
    // shift or write over them.
    if (recovery())
        return;
    // 5-7. Where the car is and where it drives to.
    if (VykTrack::Sector* found = w.findSector(_position, _sector))
        _sector = found;
    // Becomes true only when the point search returns a different point. The fallback to the first
    // point after the sector leaves it false, so that path does not restart the give-up timer.
    bool changed = false;
    if (VykTrack::DriveLinePoint* n = w.nextDrivelinePoint(_sector, _position, _currentDLptr, _distanceMoved)) {
        changed = n != _currentDLptr;
        _currentDLptr = n;
    } else if (_sector != nullptr) {
        _currentDLptr = w.firstPointAfterSector(_sector->id);
    }
    // With no point there is nothing to aim at, and the code below dereferences it. The nearest
    // point, looked up from sector 1 if the sector is unknown, is kept for the next tick, and a
    // reset is requested instead of driving.
    if (_currentDLptr == nullptr) {
        _currentDLptr = w.nearestDrivelinePoint(_sector != nullptr ? _sector->id : 1u, _position);
        _carInterface->pressReset();
        return;
    }
    // 8-9.
    giveUpTimer(changed);
    // Set by onGiveUpTimer. giveUpTimer has to run before this clears the flag, because seeing the
    // flag is what makes it release the expired timer. The search passes no current point and no
    // distance, so it does not build on the old progress; if it finds nothing, the old point
    // stays.
    if (testStatus(kRelocate)) {
        clearStatus(kRelocate);
        if (VykTrack::DriveLinePoint* again = w.nextDrivelinePoint(_sector, _position, nullptr, 0.0f))
            _currentDLptr = again;
    }
    // 10.
    trafficCheck();
    // 11-13. Aim, speed, gear (their countdowns reload with 0: every tick).
    _steering = 0.0f;
    const QmPoint3& aim = _currentDLptr->getPosition();
    // Copied instead of referenced because passPlanning may replace the aim with a passing point.
    // The copy is renewed here on each full tick, so such a detour lasts only as long as it keeps
    // being planned.
    _aimPoint[0] = aim.x;
    _aimPoint[1] = aim.y;
    _aimPoint[2] = aim.z;
    steerAt(_aimPoint);
    speedCommand();
    // Cuts the power when the car is rotating fast in either direction. It must follow
    // speedCommand, which sets the throttle, and it leaves the brake alone.
    if (_throttle > 0.0f && std::fabs(_car->getYawRate()) > 1.25f)
        _throttle = 0.0f;
    // Runs after speedCommand because a brake above 0.6 from this tick is one of its reasons to
    // shift down.
    gearChoice();
    // 14. Decisions and the controls on decision ticks.
    if (decisionDue()) {
        // Traffic has the last word: it may replace the steering, throttle and brake worked out
        // above just before they are written. On other ticks those values are computed but not
        // sent to the car.
        trafficDecision();
        applyControls();
    }
}

// ---- idle mode of a race car

bool AiCarDriver::raceCarIdle() {
    // Only kind code 3 idles here. For other cars the false result lets tick go on to normal
    // driving.
    if (_car->getKindCode() != 3)
        return false;
    _steering = 0.0f;
    _brake = 0.0f;
    const float limit = _car->getMotionKind() == 0 ? 1.0f : 0.3f;
    // Below 2000 rpm the throttle is blipped when the tick count divides evenly by a random
    // number. With a non-negative draw, level 0 gives a divisor of 10 to 19 and level 3 one of 10
    // to 16, so higher levels blip somewhat more often. At 2000 rpm or more no number is drawn.
    const bool hold = _car->getEngineRpm() >= 2000.0f ||
                      _tickCount % std::uint32_t(VykMath::randomInteger() % (10 - _mind.getLevel()) + 10) != 0;
    if (hold) {
        // Lets a blip fade by 0.1 a tick: 0.3 becomes 0.2, then 0.1, then 0. A previous throttle
        // above the limit, left over from driving, drops to 0 at once.
        _throttle = _lastThrottle > 0.0f && _lastThrottle <= limit ? std::max(_lastThrottle - 0.1f, 0.0f) : 0.0f;
        _wantedGear = _car->getGear();
    } else {
        _throttle = limit;
        _wantedGear = 1;
    }
    // Called directly, so an idling car writes its controls every tick without waiting for
    // decisionDue.
    applyControls();
    return true;
}

// ---- recovery

void AiCarDriver::startRecoveryTimer(float seconds) {
    // The timer is created on first use and then reused for every stage of the recovery. Stopping
    // and resetting it before setting the new timeout makes each stage count from zero.
    if (_recoveryTimer == nullptr) {
        VykTime::Clock* clock = _car->getClock();
        if (clock == nullptr)
            return;
        _recoveryTimer = VykTime::TimeoutTimerFactory::createOneShotTimer(&AiCarDriver::onRecoveryTimer, clock, this);
    }
    _recoveryTimer->stop();
    _recoveryTimer->reset();
    _recoveryTimer->setTimeout(seconds);
    _recoveryTimer->start();
}

// Bypasses applyControls, so no gear button is pressed and no softening applied. The last-written
// values are still updated, because later throttle and brake choices start from them.
void AiCarDriver::writeControlsNow() {
    _carInterface->setSteering(_steering);
    _carInterface->setThrottle(_throttle);
    _carInterface->setBrake(_brake);
    _lastSteering = _steering;
    _lastThrottle = _throttle;
    _lastBrake = _brake;
}

void AiCarDriver::onRecoveryTimer(float elapsed, std::uint32_t value) {
    (void)elapsed;
    (void)value;
    _recoveryTimer->stop();
    _recoveryTimer->reset();
    if (testStatus(kRecoverBacking)) {
        // While backing up, recovery makes tick return early and nothing else writes controls. The
        // full brake therefore has to be written from here, or the car would keep reversing on
        // full throttle.
        _steering = 0.0f;
        _throttle = 0.0f;
        _brake = 1.0f;
        writeControlsNow();
        clearStatus(kRecoverBacking);
        setStatus(kRecoverBraked);
    } else if (testStatus(kRecoverPause)) {
        clearStatus(kRecoverPause);
        setStatus(kRecoverShiftUp);
    } else if (testStatus(kStuckSuspected)) {
        clearStatus(kStuckSuspected);
        // The distance is that of the latest tick only. A car that covered 3 ft or more in it is
        // not stuck, and the sequence ends here with the flag already cleared.
        if (_distanceMoved < 3.0f)
            setStatus(kRecoverShiftDown);
    }
}

// Returns true when the rest of the tick must be skipped. The flags are tested in sequence order
// and each stage clears its own flag before setting the next, so one stage is active at a time.
bool AiCarDriver::recovery() {
    _gearReadBack = _car->getGear();
    if (testStatus(kRecoverShiftDown)) {
        // Downshift is pressed on each tick until the gear read back is 0, reverse. Only then does
        // full throttle with straight wheels push the car backwards.
        if (_gearReadBack != 0) {
            _carInterface->pressDownshift();
        } else {
            clearStatus(kRecoverShiftDown);
            _steering = 0.0f;
            _brake = 0.0f;
            _throttle = 1.0f;
            _wantedGear = 0;
            writeControlsNow();
            setStatus(kRecoverBacking);
            startRecoveryTimer(0.75f);
        }
        return true;
    }
    if (testStatus(kRecoverBacking))
        return true;
    // Lasts a single tick. It starts the pause and returns false, so this tick drives on normally;
    // the pause ticks after it return true and leave the controls as last written.
    if (testStatus(kRecoverBraked)) {
        clearStatus(kRecoverBraked);
        setStatus(kRecoverPause);
        startRecoveryTimer(1.5f);
        return false;
    }
    if (testStatus(kRecoverPause))
        return true;
    if (testStatus(kRecoverShiftUp)) {
        // Upshift is pressed on each tick until gear 2 is read back. The timer is released only
        // then, as no later stage needs it.
        if (_gearReadBack != 2) {
            _carInterface->pressUpshift();
            return true;
        }
        clearStatus(kRecoverShiftUp);
        releaseTimer(_recoveryTimer);
        return false;
    }
    if (testStatus(kStuckSuspected)) {
        // Moving faster than 3 ft/s clears the suspicion before the timer fires, and releasing the
        // timer keeps a stale timeout from arriving later.
        if (_speed > 3.0f) {
            clearStatus(kStuckSuspected);
            releaseTimer(_recoveryTimer);
        }
        return false;
    }
    if (_car->getGear() <= 0 && _speed > 0.0f && _speed < 1.0f && _distanceMoved < 3.0f) {
        setStatus(kStuckSuspected);
        startRecoveryTimer(1.5f);
    }
    return false;
}

// ---- give-up timer

void AiCarDriver::onGiveUpTimer(float elapsed, std::uint32_t value) {
    (void)elapsed;
    (void)value;
    // A relocation already waiting for the next tick makes a second timeout meaningless, so the
    // reset is not pressed twice.
    if (testStatus(kRelocate))
        return;
    _giveUpTimer->stop();
    _giveUpTimer->reset();
    setStatus(kRelocate);
    // If the car is then in gear 1, this value makes gearChoice ask for gear 2 straight away. It
    // also keeps an older request for gear 2 from suppressing the button press in applyControls.
    _lastWantedGear = 1;
    _carInterface->pressReset();
}

// Progress means reaching a new drive-line point. Only that restarts the timer, so a car that
// keeps moving without reaching one is still reset when the time runs out.
void AiCarDriver::giveUpTimer(bool changed) {
    if (testStatus(kRelocate)) {
        releaseTimer(_giveUpTimer);
        return;
    }
    if (!changed)
        return;
    if (_giveUpTimer == nullptr) {
        VykTime::Clock* clock = _car->getClock();
        if (clock == nullptr)
            return;
        _giveUpTimer = VykTime::TimeoutTimerFactory::createOneShotTimer(&AiCarDriver::onGiveUpTimer, clock, this);
    }
    _giveUpTimer->stop();
    _giveUpTimer->reset();
    // The time allowed is the distance to the new point at the present speed, held between 5 and
    // 30 s. For example, 1200 ft at 100 ft/s allows 12 s, and 300 ft at 100 ft/s is raised from 3
    // to 5 s. A standing car gets 30 s, and kind code 5 a flat 120 s.
    float timeout = 30.0f;
    if (_car->getKindCode() == 5)
        timeout = 120.0f;
    else if (_speed > 0.0f)
        timeout = std::clamp(followerDistance(_position, _currentDLptr->getPosition()) / _speed, 5.0f, 30.0f);
    _giveUpTimer->setTimeout(timeout);
    _giveUpTimer->start();
}

// ---- traffic

bool AiCarDriver::sectorAhead(std::uint32_t sectorId) const {
    if (_sector == nullptr || _currentDLptr == nullptr)
        return false;
    const VykTrack::DriveLinePoint* next = _currentDLptr->getNext();
    // The walk starts at the car's own sector, which counts as ahead, and ends before the sector
    // that follows the next point's sector. Without a next point only the limit of 10 sectors or
    // the end of the chain stops it; that limit also ends the walk on a closed course.
    const VykTrack::Sector* stop = next != nullptr && next->getSector() != nullptr ? next->getSector()->next : nullptr;
    const VykTrack::Sector* s = _sector;
    for (int i = 0; i < 10 && s != nullptr && s != stop; ++i, s = s->next)
        if (s->id == sectorId)
            return true;
    return false;
}

void AiCarDriver::trafficCheck() {
    _trafficQueue.clear();
    bool ahead = false;
    if (VykTrack::ProximityAdvisor::exists()) {
        VykTrack::ProximityAdvisor* advisor = VykTrack::ProximityAdvisor::getSingletonPtr();
        AiWorld& w = world();
        // The search range grows with speed: 400 ft at 100 ft/s. A car inside the look-ahead
        // distance is queued whatever its speed; one farther away only if it is no faster than
        // this car, since a faster one will not be caught.
        for (VykDynamics::BaseCarInterface* other : advisor->getCarsAhead(_car, 2.0f * _speed + 200.0f)) {
            const float d = advisor->getProximityDistance(other);
            if (d <= w.getLookAhead() || other->getSpeed() <= _speed)
                _trafficQueue.push_back(other);
        }
        for (VykDynamics::BaseCarInterface* other : advisor->getCarsBehind(_car, w.getCloseRange()))
            if (other != _car)
                _trafficQueue.push_back(other);
        const auto byDistance = [](const VykDynamics::BaseCarInterface* a, const VykDynamics::BaseCarInterface* b) {
            return trafficDistance(a) < trafficDistance(b);
        };
        // Ordering by smaller distance gives a heap with the greatest distance at the front. Cars
        // behind have negative distances, so the front is the farthest car ahead whenever there is
        // one.
        std::make_heap(_trafficQueue.begin(), _trafficQueue.end(), byDistance);
        if (!_trafficQueue.empty()) {
            const VykDynamics::BaseCarInterface* farthest = _trafficQueue.front();
            const float* p = farthest->getPosition();
            VykTrack::Sector* sector = (p[0] == 0.0f && p[1] == 0.0f) ? nullptr : w.findSector(p, _sector);
            ahead = sector != nullptr && sectorAhead(sector->id);
        }
    }
    // The farthest car alone decides whether traffic counts as ahead. When it does not, both flags
    // go, and trafficDecision does nothing even if nearer cars are queued.
    if (!ahead) {
        clearStatus(kTrafficAhead | kTrafficHold);
        return;
    }
    setStatus(kTrafficAhead);
    // Holding means ignoring traffic and staying on the line. Level 0 never gets it here, and the
    // other levels need all three rolls. The rolls repeat on each tick with traffic ahead, and
    // once set the flag stays until the traffic is gone, so holding grows likelier the longer the
    // traffic lasts.
    if (_mind.getLevel() != 0 && _mind.rollAggresiveness() && _mind.rollAwareness() && _mind.rollCourage())
        setStatus(kTrafficHold);
}

void AiCarDriver::trafficDecision() {
    if (!testStatus(kTrafficAhead) || testStatus(kTrafficHold) || _trafficQueue.empty())
        return;
    // The nearest car ahead and the nearest behind or alongside.
    VykDynamics::BaseCarInterface* lead = nullptr;
    VykDynamics::BaseCarInterface* behind = nullptr;
    // The whole queue is scanned because the heap gives only the farthest car. Nearest ahead is
    // the smallest distance from 0 up; nearest behind is the negative distance closest to 0.
    for (VykDynamics::BaseCarInterface* other : _trafficQueue) {
        const float d = trafficDistance(other);
        if (d >= 0.0f && (lead == nullptr || d < trafficDistance(lead)))
            lead = other;
        if (d < 0.0f && (behind == nullptr || d > trafficDistance(behind)))
            behind = other;
    }
    // The car to deal with: one alongside within a lane width, else the one ahead when near or
    // slower, else the one behind.
    VykDynamics::BaseCarInterface* chosen = lead;
    // Example: with one car at -8 ft and one at 50 ft, the car behind is chosen. If the car ahead
    // is at 15 ft and slower, it is chosen instead, because running into it is the more pressing
    // risk.
    if (behind != nullptr && (lead == nullptr || (-trafficDistance(behind) < 12.0f &&
                                                  !(trafficDistance(lead) < 20.0f && lead->getSpeed() < _speed))))
        chosen = behind;
    if (chosen == nullptr)
        return;
    const float relative = trafficDistance(chosen);
    // Two standing cars go to passPlanning even when close, so that a way round the other car is
    // planned; easing off would not get this car moving.
    const bool bothStill = chosen->getSpeed() < 0.1f && _speed < 0.1f;
    if (std::fabs(relative) <= 3.0f * world().getCloseRange() && !bothStill)
        closeQuarters(chosen, relative);
    else
        passPlanning(chosen, relative);
}

void AiCarDriver::passPlanning(VykDynamics::BaseCarInterface* other, float relative) {
    AiWorld& w = world();
    const float* at = other->getPosition();
    VykTrack::Sector* sector = w.findSector(at, _sector);
    if (sector == nullptr || !sectorAhead(sector->id))
        return;
    const float x = other->getSpeed();
    const float v = _speed;
    const float apart = followerDistance(_position, at);
    // Four reasons to leave the line unchanged: the other car is near its own sector's limit and
    // far off, it is no slower and well ahead, it is nearly as fast and far ahead, or catching it
    // takes over 2 s. At 100 against 80 ft/s with 60 ft between them, catching it takes 3 s, so no
    // pass is planned yet.
    if ((x >= 0.75f * sectorSpeedLimit(sector, at) && apart > w.getLookAhead()) || (v <= x && relative > 2.0f * w.getCloseRange()) ||
        (x >= 0.9f * v && relative > 0.0f && apart > 2.0f * w.getLookAhead()) ||
        (x < v && apart / (v - x) > 2.0f && x > 0.5f * v))
        return;
    // A car under half this car's speed near the aim point blocks that point, so driving goes on
    // to the next one. The target velocities read below are then those of the new point.
    if (x < 0.5f * v && followerDistance(_aimPoint, at) < w.getLookAhead() && _currentDLptr->getNext() != nullptr)
        _currentDLptr = _currentDLptr->getNext();
    // A passing point beside the other car, on the roomier side, inside the track edges.
    sector->getGeometry(!sector->isPrepared());
    const QmPoint3 here(at[0], at[1], at[2]);
    const QmPoint3 left = sector->getLeftTrackEdgeAtPoint(here);
    const QmPoint3 right = sector->getRightTrackEdgeAtPoint(here);
    const float toLeft = std::hypot(left.x - here.x, left.y - here.y);
    const float toRight = std::hypot(right.x - here.x, right.y - here.y);
    const QmPoint3& edge = toLeft > toRight ? left : right;
    const float room = std::max(toLeft, toRight);
    // Taking at most half the room keeps the passing point inside the track edge. With a lane
    // width of 12 ft and 20 ft of room, the smaller of 15 and 10 is used, so the point lies 10 ft
    // beside the other car.
    const float offset = std::min(1.25f * w.getLaneWidth(), room * 0.5f);
    float pass[3] = {at[0], at[1], at[2]};
    if (room > 1e-3f) {
        pass[0] += (edge.x - here.x) / room * offset;
        pass[1] += (edge.y - here.y) / room * offset;
    }
    const float toPass = followerDistance(_position, pass);
    // With no usable side, or a passing point nearer than one tick's travel, steering at it would
    // be meaningless, so the car brakes hard and keeps the steering already set.
    if (room <= 1e-3f || toPass <= _distanceMoved) {
        _throttle = 0.0f;
        _brake = 0.9f;
        return;
    }
    std::copy_n(pass, 3, _aimPoint);
    steerAt(_aimPoint);
    const float top = _car->getEstimatedTopSpeed();
    // The faster the car, the less lock a pass may use: 0.1 above 80 % of top speed, 0.15 above 60
    // %, otherwise 0.2. This keeps the swerve gentle at speed.
    const float clampTo = _speed > 0.8f * top ? 0.1f : _speed > 0.6f * top ? 0.15f : 0.2f;
    _steering = std::clamp(_steering, -clampTo, clampTo);
    const float wLimit = std::min(sectorSpeedLimit(sector, pass), _currentDLptr->getTargetVelocity());
    _speedCommand = wLimit * (x < 0.5f * wLimit ? 0.8f : 1.0f);
    // Halving the distance makes speedControl brake earlier. With a braking distance of 40 ft and
    // the point 100 ft away, the brake is 40 / 50 = 0.8 instead of 0.4.
    speedControl(toPass * 0.5f);
    if (!(_mind.rollCourage() && _mind.rollAggresiveness()) && _throttle > 0.5f &&
        _currentDLptr->getTargetVelocity() < 0.5f * wLimit && x < 0.5f * wLimit)
        _throttle = 0.5f;
}

void AiCarDriver::closeQuarters(VykDynamics::BaseCarInterface* other, float relative) {
    AiWorld& w = world();
    if (_sector == nullptr)
        return;
    const float* at = other->getPosition();
    // A car behind that is slower and more than 20 ft away, or one ahead beyond the aim point,
    // is no concern.
    if ((relative < 0.0f && other->getSpeed() < _speed && -relative > w.getCloseRange()) ||
        (relative > 0.0f && followerDistance(_position, at) > followerDistance(_position, _aimPoint)))
        return;
    VykTrack::Sector* sector = w.findSector(at, _sector);
    if (sector == nullptr)
        sector = _sector;
    const QmPoint3 mine(_position[0], _position[1], _position[2]);
    const QmPoint3 theirs(at[0], at[1], at[2]);
    const QmPoint3 myEdge = _sector->getLeftTrackEdgeAtPoint(mine);
    const QmPoint3 theirEdge = sector->getLeftTrackEdgeAtPoint(theirs);
    const float myLateral = std::hypot(myEdge.x - mine.x, myEdge.y - mine.y);
    const float theirLateral = std::hypot(theirEdge.x - theirs.x, theirEdge.y - theirs.y);
    // Both offsets are measured from the left edge, each in its own car's sector, so they compare
    // even when the cars are in different sectors. With a 12 ft lane, offsets of 20 and 26 ft
    // count as the same lane.
    if (std::fabs(myLateral - theirLateral) > w.getLaneWidth())
        return;
    // Same lane: ease off and steer away from the other car's side.
    const float factor = _mind.rollCourage() ? (_mind.rollAggresiveness() ? 0.9f : 0.85f) : 0.8f;
    // The cut does not build up over time, because speedCommand sets a fresh value on the next
    // full tick before this runs again.
    _speedCommand *= factor;
    float away[3] = {_aimPoint[0], _aimPoint[1], _aimPoint[2]};
    // The vector from the car to its left edge points left. If this car is farther from that edge
    // than the other, it is on the right, and subtracting the vector moves the aim half a lane
    // further right; otherwise the sign flips and it moves left.
    const float side = myLateral >= theirLateral ? 1.0f : -1.0f;
    const float ex = myEdge.x - mine.x, ey = myEdge.y - mine.y;
    const float length = std::hypot(ex, ey);
    if (length > 1e-3f) {
        away[0] -= side * ex / length * w.getLaneWidth() * 0.5f;
        away[1] -= side * ey / length * w.getLaneWidth() * 0.5f;
    }
    steerAt(away);
    const float top = _car->getEstimatedTopSpeed();
    const float clampTo = _speed > 0.8f * top ? 0.1f : _speed > 0.6f * top ? 0.15f : 0.2f;
    _steering = std::clamp(_steering, -clampTo, clampTo);
    speedControl(followerDistance(_position, away));
    _throttle *= 0.99f;
}

// ---- steering

void AiCarDriver::steerAt(const float* aim) {
    // East comes first in atan2, so the bearing is 0 towards north and grows towards east; the
    // error is only valid if the car's heading uses the same convention.
    const float e = VykMath::wrapAngle(std::atan2(aim[0] - _position[0], aim[1] - _position[1]) - _car->getHeading());
    const float u = e * _steerGain - _car->getTurnRate() * _steerDamping;
    const float limit = e > 0.0f ? kSteeringLimit : -kSteeringLimit;
    // Turns the damped error into a share of full lock, scaled by speed over the grip in ft/s². At
    // 64.348 ft/s a damped error of 0.25 gives 0.5.
    float s = std::fabs(limit) / (kFollowerGrip * kGravity) * _speed * u;
    if (((s > 0.0f) == (limit > 0.0f)) && std::fabs(s) > std::fabs(limit))
        s = limit;
    if (s < -1.0f || s > 1.0f)
        s = limit;
    _steering = s;
}

// ---- speed

float AiCarDriver::sectorSpeedLimit(VykTrack::Sector* sector, const float* at) const {
    const float top = _car->getEstimatedTopSpeed();
    if (sector != nullptr && !sector->isStraight) {
        const float dx = at[0] - sector->centerPoint.x, dy = at[1] - sector->centerPoint.y;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Highest speed the grip can hold on this arc, the square root of grip times radius. The
        // radius runs from the centre to the given point, so a wider line allows more speed: 800
        // ft gives about 160 ft/s.
        return std::min(std::sqrt(kFollowerGrip * kGravity * r), top);
    }
    return std::min(top, _currentDLptr != nullptr ? _currentDLptr->getTargetVelocity() : top);
}

void AiCarDriver::speedCommand() {
    const float top = _car->getEstimatedTopSpeed();
    const float limitHere = sectorSpeedLimit(_sector, _position);
    const float limitAim = sectorSpeedLimit(_currentDLptr->getSector(), _aimPoint);
    float d = followerDistance(_position, _aimPoint);
    const std::int32_t level = _mind.getLevel();
    float c = 0.0f;
    // Levels 0 and 1 take the point's target velocity as it is and do not look at curvature or at
    // later points.
    if (level <= 1) {
        c = std::min(_currentDLptr->getTargetVelocity(), top);
    } else if (limitHere >= limitAim) {
        c = std::min({_currentDLptr->getTargetVelocity(), limitAim, top});
        if (brakingDistance(_speed, limitAim) > d)
            c = limitAim;
    } else {
        c = limitAim;
        // The next stretch allows more speed, so up to three later points are checked for slower
        // ones. When braking from the planned speed would take more than the distance counted, the
        // plan drops to that point's speed, which the next comparison then starts from.
        const VykTrack::DriveLinePoint* from = _currentDLptr;
        for (int i = 0; i < 3 && from->getNext() != nullptr; ++i) {
            const VykTrack::DriveLinePoint* n = from->getNext();
            const float vn = std::min(n->getTargetVelocity(), top);
            if (vn < c) {
                const QmPoint3& a = from->getPosition();
                // Reads the point as three floats starting at x, so QmPoint3 must keep x, y and z
                // adjacent and in this order.
                d += followerDistance(&a.x, n->getPosition());
                if (brakingDistance(c, vn) > d)
                    c = vn;
            }
            from = n;
        }
    }
    // Level 3 rolls anew on each call: 0.9 when both rolls fail, otherwise 0.96. Its speed command
    // can therefore change from tick to tick on the same stretch. Level 0 is not scaled.
    if ((_status & kNoSkillScaling) == 0) {
        if (level == 3 && !_mind.rollCourage() && !_mind.rollAggresiveness())
            c *= 0.9f;
        else if (level == 1)
            c *= 0.99f;
        else if (level == 2)
            c *= 0.98f;
        else if (level == 3)
            c *= 0.96f;
    }
    _speedCommand = c;
    speedControl(d);
}

float AiCarDriver::speedHold(float target) {
    if (_speedRegulator == nullptr)
        _speedRegulator = std::make_unique<VykMath::Regulator>("VHold Throttle", 0.0f, 0.0f, 0.0f, 295.0f, 1, 0, 0,
                                                               0.25f, 0.5f);
    VykMath::Regulator& r = *_speedRegulator;
    // The floor of 30 ft/s keeps the divisor below away from zero and the gains from vanishing at
    // low speed. Above it both gains rise in proportion to speed; at 100 ft/s f is about 38,
    // giving a proportional gain near 0.23 and an integral gain near 1.04.
    const float c = std::max(_speed, 30.0f);
    const float f = 357500.0f / (c * 94.17542f);
    r.outerGain = 0.0f;
    r.integralGain = kTwoPiFollower * kTwoPiFollower / f;
    r.proportionalGain = kTwoPiFollower * 1.4f / f;
    // Throttle expected to be needed at the target speed, growing with its cube: about 0.05 at 100
    // ft/s and 0.4 at 200 ft/s. The regulator only has to correct the remainder.
    const float feedForward = 1.3583061e-5f * 0.0036855205f * target * target * target;
    const VykTime::Clock* clock = _car->getClock();
    const float o = r.step(0.0f, 0.0f, _speed, target, clock != nullptr ? clock->getStep() : 0.0f, feedForward);
    // The result is kept between 0 and 1. The hold flag records that this step was clipped and
    // stays set for the next one; it is cleared as soon as the output is back in range.
    if (o > 1.0f) {
        r.hold = 1;
        return 1.0f;
    }
    if (o < 0.0f) {
        r.hold = 1;
        return 0.0f;
    }
    r.hold = 0;
    return o;
}

void AiCarDriver::speedControl(float distance) {
    const float target = std::min(_speedCommand, _car->getEstimatedTopSpeed());
    if (target < _speed) {
        _throttle = 0.0f;
        const float b = brakingDistance(_speed, target);
        // Brakes by the share of the distance that stopping down to the target needs: 50 of 200 ft
        // gives 0.25, while 15 of 200 ft gives 0.075 and is dropped to 0 as too light. Testing the
        // distance against b first also avoids dividing by a distance of 0.
        float brake = distance <= b ? 0.95f : b / distance;
        if (brake > 0.5f)
            brake = std::min(brake, 0.95f);
        _brake = brake < 0.1f ? 0.0f : brake;
        return;
    }
    _brake = 0.0f;
    if (target == _speed) {
        _throttle = 0.0f;
        return;
    }
    // Share of the target speed still missing: 85 ft/s against a target of 100 gives 0.15. It
    // selects the branch below and is itself the throttle where no branch changes it.
    float t = (target - _speed) / target;
    const std::int32_t level = _mind.getLevel();
    if (level == 3) {
        if (t > 0.2f)
            t = speedHold(target);
    } else if (t <= 0.1f) {
        t = speedHold(target);
    } else if (_view->isDrivenWheelSpinning()) {
        // With spinning wheels above 50 ft/s the throttle backs off from its last value. A last
        // throttle of 0.3 against a shortfall of 0.4 gives 0.27; one above the shortfall gives the
        // shortfall, at most 0.35.
        if (_speed > 50.0f)
            t = _lastThrottle <= 0.0f ? _lastThrottle : _lastThrottle <= t ? 0.9f * _lastThrottle : std::min(t, 0.35f);
    } else {
        // Well below the target the car accelerates hard. At level 2 a shortfall of 0.3 becomes
        // 0.95, is rounded up to 1, and is then cut back to 0.95 unless both rolls pass.
        if (t <= 0.5f)
            t += level == 0 ? 0.8f : level == 1 ? 0.7f : level == 2 ? 0.65f : 0.6f;
        if (t > 1.0f || (level == 0 && t > 0.9f) || t > 0.5f)
            t = 1.0f;
        if (!(_mind.rollCourage() && _mind.rollAggresiveness()) && t > 0.95f)
            t = 0.95f;
    }
    _throttle = t;
}

// ---- gears

void AiCarDriver::gearChoice() {
    const std::int32_t g = _car->getGear();
    // At either end of the range the neighbour equals the current gear, so the tests against g
    // below mean that a shift exists. The repeated test for lo != 1 keeps downshifts from landing
    // in gear 1.
    const std::int32_t lo = std::max(g - 1, 0);
    const std::int32_t hi = std::min(g + 1, kMaxGear);
    const float rpm = _car->getEngineRpm();
    const float red = _car->getRevLimitRpm();
    const std::int32_t level = _mind.getLevel();
    // Share of the rev limit needed for an upshift. With a limit of 10000 rpm, level 3 shifts from
    // 9000, level 2 from 9500 and the others only from 10000.
    const float fUp = level == 2 ? 0.95f : level == 3 ? 0.9f : 1.0f;
    const float fDown = level == 3 ? 0.6f : 0.5f;
    const auto top = [this](std::int32_t n) { return _car->getGearSpeedHigh(n); };
    const auto low = [this](std::int32_t n) { return _car->getGearSpeedLow(n); };
    const VykTrack::DriveLinePoint* nextSector = AiWorld::getSingletonPtr()->firstPointOfNextSector(_currentDLptr);
    const float tvNext = nextSector != nullptr ? nextSector->getTargetVelocity() : 0.0f;
    _wantedGear = g;
    if (g == 1 && _lastWantedGear == 1) {
        _wantedGear = 2;
        return;
    }
    if (_speed < top(2) && _distanceMoved < 2.0f && g != 2 && lo != 1) {
        _wantedGear = lo;
        return;
    }
    // Under hard braking a lower gear is taken early, but only if its top speed is above the
    // present speed, so the shift cannot over-rev the engine.
    if (_brake > 0.6f && lo != 1 && lo != g && top(lo) > _speed) {
        _wantedGear = lo;
        return;
    }
    const bool straightHere = _sector == nullptr || _sector->isStraight;
    const VykTrack::Sector* following = nextSector != nullptr ? nextSector->getSector() : nullptr;
    const bool straightNext = following == nullptr || following->isStraight;
    const bool canUp = hi != g && low(hi) < _speed && _speed < top(hi) && rpm >= fUp * red;
    if (straightHere) {
        // On a straight a downshift also needs the lower gear to reach the next sector's target
        // velocity, or the car would have to shift straight back up.
        if (lo != g && lo != 1 && rpm < fDown * red && top(lo) > _speed && top(lo) > tvNext) {
            _wantedGear = lo;
            return;
        }
        // Before a corner an upshift is made only when the corner's target velocity is above the
        // present speed, which avoids shifting up just ahead of slowing down.
        if (canUp && (!straightNext || tvNext > _speed))
            _wantedGear = hi;
        return;
    }
    if (hi == g)
        return;
    if (canUp)
        _wantedGear = hi;
    else if (lo != g && lo != 1 && _speed < low(g))
        _wantedGear = lo;
}

// ---- applyControls

void AiCarDriver::applyControls() {
    // 1. A gear change asked for once.
    if (_wantedGear != _car->getGear() && _wantedGear != _lastWantedGear) {
        if (_car->getGear() < _wantedGear)
            _carInterface->pressUpshift();
        else
            _carInterface->pressDownshift();
        _throttle = 0.0f;
        _lastWantedGear = _wantedGear;
    }
    // 2. Cars of kind code 5 drive softly.
    float steering = _steering;
    if (_car->getKindCode() == 5) {
        _throttle *= 0.5f;
        if (_softSteerTicks > 0) {
            steering *= 0.5f;
            --_softSteerTicks;
        }
    }
    // 3. The controls.
    _carInterface->setSteering(steering);
    _carInterface->setThrottle(_throttle);
    _carInterface->setBrake(_brake);
    if (_car->getMotionKind() == 0)
        _carInterface->setTractionControl(1);
    // 4. What was written.
    _lastBrake = _brake;
    _lastThrottle = _throttle;
    _lastSpeed = _speed;
    _lastSteering = steering;
}

// ---- operations nothing in the game calls

void AiCarDriver::easeSpeedControl(float distance) {
    _throttle = 0.0f;
    _brake = 0.0f;
    const float command = _speedCommand;
    // A stop command (0 ft/s) is the whole difference: the ratio is then 1, not a division by 0.
    const auto ratio = [command](float difference) { return command > 0.0f ? difference / command : 1.0f; };
    if (_speed > command) {
        // Example: 100 ft/s against a command of 80 gives r = 0.25. From a last brake of 0.5, too
        // little distance raises it to 0.6 and distance to spare lowers it to 0.375.
        const float r = ratio(_speed - command);
        const float b = brakingDistance(_speed, command);
        if (distance == b)
            _brake = _lastBrake;
        else if (distance < b)
            _brake = std::min((0.9f - _lastBrake) * r + _lastBrake, 0.9f);
        else
            _brake = std::max(_lastBrake * (1.0f - r), 0.0f);
    } else if (_speed < command) {
        // Moves the throttle part of the way towards r and leaves it alone within 0.1. With r =
        // 0.4, a last throttle of 0.2 rises to 0.52 and one of 0.7 falls to 0.58.
        const float r = ratio(command - _speed);
        if (r - _lastThrottle > 0.1f)
            _throttle = r * (1.0f - _lastThrottle) + _lastThrottle;
        else if (_lastThrottle - r > 0.1f)
            _throttle = _lastThrottle - (_lastThrottle - r) * r;
        else
            _throttle = _lastThrottle;
    }
}

// Leaves out untouched when there is no current point. Otherwise it holds at least the point
// itself, and the height is never changed.
void AiCarDriver::pullTowardArcCentre(float* out) const {
    if (_currentDLptr == nullptr)
        return;
    const QmPoint3& p = _currentDLptr->getPosition();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    const VykTrack::Sector* sector = _currentDLptr->getSector();
    if (sector == nullptr)
        return;
    const float a = std::fabs(sector->leftTrackRadius), b = std::fabs(sector->rightTrackRadius);
    const float inner = std::min(a, b), outer = std::max(a, b);
    const QmPoint3& c = sector->centerPoint;
    const float d = std::hypot(p.x - c.x, p.y - c.y);
    if (inner <= 0.0f || d < inner || d > outer)
        return;  // a straight sector, or the point lies off the arc
    // With an inner radius of 400 ft and the point 450 ft from the centre, f is 360 / 400 = 0.9
    // and the result lies at 405 ft. From 1.25 times the inner radius outwards f is 1 and the
    // point does not move.
    const float f = std::min(inner, 0.8f * d) / inner;
    out[0] = c.x + (p.x - c.x) * f;
    out[1] = c.y + (p.y - c.y) * f;
}

// Writes out only when a curved sector is found, at the current point or, if that one is straight,
// at the next. Callers must give out a value beforehand.
void AiCarDriver::innerLinePoint(float* out) const {
    if (_currentDLptr == nullptr)
        return;
    const VykTrack::Sector* sector = _currentDLptr->getSector();
    if (sector == nullptr || sector->isStraight) {
        const VykTrack::DriveLinePoint* next = _currentDLptr->getNext();
        sector = next != nullptr ? next->getSector() : nullptr;
    }
    if (sector == nullptr || sector->isStraight)
        return;
    const QmPoint3& c = sector->centerPoint;
    const QmPoint3& main = _currentDLptr->getPosition();
    const QmPoint3& second = _currentDLptr->getCenter();
    const auto apart = [&c](const QmPoint3& q) { return std::hypot(q.x - c.x, q.y - c.y); };
    const bool mainFarther = apart(main) > apart(second);
    const QmPoint3& far = mainFarther ? main : second;
    const QmPoint3& near = mainFarther ? second : main;
    // Goes 80 % of the way from the point farther from the arc centre to the nearer one. With both
    // on one radius at 500 and 460 ft, the result is at 468 ft.
    out[0] = far.x + (near.x - far.x) * 0.8f;
    out[1] = far.y + (near.y - far.y) * 0.8f;
    out[2] = far.z + (near.z - far.z) * 0.8f;
}

// Returns true, with throttle and brake released, when only the front or only the rear pair
// touches the ground, or when data for a wheel is missing. A car with all four wheels in the air
// returns false.
bool AiCarDriver::checkTireContact() {
    bool contact[4] = {};
    bool wheelData = true;
    for (int i = 0; i < 4; ++i) {
        const VykDynamics::BaseTireInterface* tire = _car->getTire(i);
        wheelData = wheelData && tire != nullptr;
        contact[i] = tire != nullptr && tire->isInContact();
    }
    const bool frontOnly = contact[0] && contact[1] && !contact[2] && !contact[3];
    const bool rearOnly = !contact[0] && !contact[1] && contact[2] && contact[3];
    if (wheelData && !frontOnly && !rearOnly)
        return false;
    _carInterface->setThrottle(0.0f);
    _carInterface->setBrake(0.0f);
    // The last-written values are cleared too, because the throttle and brake laws that start from
    // them would otherwise resume from the old pedal positions.
    _throttle = _brake = _lastThrottle = _lastBrake = 0.0f;
    return true;
}

// ---- logger channels

const AiCarDriver::LoggerChannel AiCarDriver::kLoggerChannels[16] = {
    {"PosEast", &AiCarDriver::logPosEast, 2, 1, -4000, 4000},
    {"PosNorth", &AiCarDriver::logPosNorth, 2, 1, -4000, 4000},
    {"Speed", &AiCarDriver::logSpeed, 2, 0.681818f, 0, 200},
    {"SpeedCmd", &AiCarDriver::logSpeedCmd, 2, 0.681818f, 0, 200},
    {"SectorID", &AiCarDriver::logSectorId, 1, 1, 0, 255},
    {"Heading", &AiCarDriver::logHeading, 2, 57.29578f, 0, 360},
    {"HeadingCmd", &AiCarDriver::logHeadingCmd, 2, 57.29578f, 0, 360},
    {"HeadingError", &AiCarDriver::logHeadingError, 2, 57.29578f, -20, 20},
    {"Steering", &AiCarDriver::logSteering, 2, 1, -1, 1},
    {"Throttle", &AiCarDriver::logThrottle, 1, 1, 0, 1},
    {"Brake", &AiCarDriver::logBrake, 1, 1, 0, 1},
    {"Gear", &AiCarDriver::logGear, 1, 1, -1, 7},
    {"DLP", &AiCarDriver::logDrivelinePoint, 1, 1, 0, 255},
    {"DistToDLP", &AiCarDriver::logDistToDLP, 2, 1, -100, 500},
    {"DistToDLPr", &AiCarDriver::logDistToDLPr, 2, 1, -100, 100},
    {"dtPrev", &AiCarDriver::logDtPrev, 2, 1000, 0, 200},
};

float AiCarDriver::logPosEast() const { return _car->getPosition()[0]; }
float AiCarDriver::logPosNorth() const { return _car->getPosition()[1]; }
float AiCarDriver::logSpeed() const { return _car != nullptr ? _car->getSpeed() : 0.0f; }
float AiCarDriver::logSectorId() const { return _sector != nullptr ? float(_sector->id) : 0.0f; }

float AiCarDriver::logHeading() const {
    const float h = _car->getHeading();
    // Shifts a negative heading by a full turn to fit the channel's range of 0 to 360: a quarter
    // turn below zero is logged as 270 degrees.
    return h < 0.0f ? h + kTwoPiFollower : h;
}

float AiCarDriver::logDrivelinePoint() const { return _currentDLptr != nullptr ? float(_currentDLptr->getId()) : 0.0f; }

void AiCarDriver::addLoggerChannels() {
    if (_dataSensor == nullptr)
        throw VykError::Error("Data sensor must have associated logger and observee before channels may be added",
                              "DataSensor<TYPE>", "addFloatDataChannel");
    for (const LoggerChannel& c : kLoggerChannels) {
        // Built anew for each channel and passed by address, so the pointer is valid only during
        // that iteration.
        const VykTelemetry::KorvexChannelParameters parameters(c.size, c.scale, c.minimum, c.maximum, false);
        _dataSensor->addFloatDataChannel(c.name, c.value, &parameters);
    }
}

} // namespace VykAi
