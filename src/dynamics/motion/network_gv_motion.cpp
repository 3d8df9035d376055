/*
 * Shows a vehicle whose states arrive from elsewhere, smoothing over their delay and irregular
 * arrival. Each step reads the clock, estimates the delay of a new state, extrapolates a target to
 * the display time and lets a damped spring draw the shown state towards it. Past targets are kept
 * in a ring, so that a late state can be compared with what was aimed at for its own time. The
 * shown state then drives two things: an upright collision proxy owned by the motion, and the pose
 * of the car and its wheels. A car has to be set before reset can place anything, and activate
 * makes the vehicle run this motion.
 */
#include "dynamics/motion/network_gv_motion.h"

#include "cardata/car_data.h"
#include "cardata/car_descriptor.h"
#include "collision/collider.h"
#include "collision/collision_analyzer.h"
#include "collision/collision_body.h"
#include "core/math/matrix3x3.h"
#include "core/time/clock.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/body.h"
#include "dynamics/motion/car_motion_math.h"
#include "dynamics/motion/ground_vehicle.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

constexpr float kNetTwoPi = 6.2831853f;
constexpr float kMaxLatency = 5.0f;        // s
constexpr float kMinDelay = 0.001f;        // s; a smaller delay says the state is from the future
constexpr float kClockJump = 10.0f;        // s; a longer step restarts the time line
constexpr float kNoLeadSpeed = 60.0f;      // ft/s
constexpr float kFullLeadSpeed = 30.0f;    // ft/s
constexpr float kLeadFactor = 0.9f;
constexpr float kLagTolerance = 0.01f;     // s the display time may lie before the packet
constexpr float kStandstill = 0.1f;        // ft/s
constexpr float kSlowSpeed = 30.0f;        // ft/s, below it the along-track spring softens

// Speeds within 0.1 ft/s of zero count as standing, so jitter around a standstill is not taken for
// a change of direction.
int signOf(float v) { return v > kStandstill ? 1 : v < -kStandstill ? -1 : 0; }

// The limit must not be negative, or the clamp's bounds would cross.
float bound(float v, float limit) { return std::clamp(v, -limit, limit); }

// The collision world of the vehicle's simulator; null without one.
VykCollision::CollisionAnalyzer* collisionWorldOf(GroundVehicle* vehicle) {
    // The cast also yields null for a null vehicle, so callers may pass one.
    auto* basic = dynamic_cast<BasicGVehicle*>(vehicle);
    VehicleDynamicsSimulator* simulator = basic != nullptr ? basic->getSimulator() : nullptr;
    return simulator != nullptr ? simulator->getCollisionAnalyzer() : nullptr;
}

// The vehicle's collision shape: the box over its wheel and corner points, axes along the body's.
void copyCollisionShape(GroundVehicle* vehicle, VykCollision::CollisionBody& proxy) {
    // A null vehicle, or one that is not a BasicGVehicle, leaves the proxy's box untouched.
    const auto* basic = dynamic_cast<const BasicGVehicle*>(vehicle);
    if (basic == nullptr)
        return;
    QmBox box;
    const float* centre = basic->getBoxCentre();
    const float* half = basic->getBoxHalfExtent();
    box.m_kCenter = QmPoint3(centre[0], centre[1], centre[2]);
    box.m_akAxis[0] = QmPoint3(1.0f, 0.0f, 0.0f);
    box.m_akAxis[1] = QmPoint3(0.0f, 1.0f, 0.0f);
    box.m_akAxis[2] = QmPoint3(0.0f, 0.0f, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        box.m_afExtent[axis] = half[axis];
    proxy.setBox(box);
}

// Copies the time along with the vectors; callers that need another time stamp set it afterwards.
void copyState(StateVector& to, const StateVector& from) {
    to.time = from.time;
    for (int i = 0; i < 3; ++i) {
        to.position[i] = from.position[i];
        to.velocity[i] = from.velocity[i];
        to.acceleration[i] = from.acceleration[i];
    }
}

} // namespace

// Index 0 runs across the track, 1 along it and 2 upwards, in the limits as in the states. The
// target limits bound the extrapolated state itself, the error limits how far the shown state may
// stand from it.
NetworkGVMotion::NetworkGVMotion(GroundVehicle* vehicle) : GroundVehicleMotion(vehicle) {
    // A critically damped spring of 1 Hz on each axis.
    for (int i = 0; i < 3; ++i) {
        // With w = 2 pi the spring is w squared, about 39.5, and the damping 2w, about 12.6. That
        // pair is what makes it critically damped; change one only together with the other.
        _springRate[i] = kNetTwoPi * kNetTwoPi;
        _dampingRate[i] = 2.0f * kNetTwoPi;
    }
    const float positions[3] = {550.0f, 3160.0f, 30.0f};
    // Along the track, the speed a car reaches before it is a runaway: a remote nitro car held at
    // full throttle past the finish goes faster than the 513 ft/s this bound once was.
    const float velocities[3] = {200.0f, CarMotionMath::kMaxWorldSpeed, 30.0f};
    const float accelerations[3] = {225.2f, 225.2f, 96.6f};
    const float positionErrors[3] = {10.0f, 200.0f, 10.0f};
    const float velocityErrors[3] = {20.0f, 50.0f, 10.0f};
    for (int i = 0; i < 3; ++i) {
        _targetLimits.position[i] = positions[i];
        _targetLimits.velocity[i] = velocities[i];
        _targetLimits.acceleration[i] = accelerations[i];
        _errorLimits.position[i] = positionErrors[i];
        _errorLimits.velocity[i] = velocityErrors[i];
    }
    _collisionBodyPtr = nullptr;
    _colliderPtr->setProp(0, 0.0f);
    _colliderPtr->setProp(1, 0.2f);
    // The proxy copies the vehicle's box, offset and scalar once when it is made, so the car data
    // is applied first.
    if (auto* basic = dynamic_cast<BasicGVehicle*>(vehicle))
        basic->setupFromCarData();
    _makeProxy();
}

// The vehicle must still be alive here: it is asked for its extra motion, and the proxy's removal
// finds the collision world through it.
NetworkGVMotion::~NetworkGVMotion() {
    // The vehicle must not step a motion that is gone: it then runs no motion until another
    // mode is chosen.
    if (GroundVehicle* vehicle = getGroundVehicle(); vehicle != nullptr && vehicle->getExtraMotion() == this)
        vehicle->setExtraMotion(nullptr);
    _freeWheelStates();
    _freeProxy();
}

// May be called again with another car: the wheel states of the earlier one are dropped first.
// Null detaches the car, after which stepping goes on without posing one. The car is not owned.
void NetworkGVMotion::setCar(BaseCarInterface* car) {
    _carPtr = car;
    _freeWheelStates();
    if (car == nullptr)
        return;
    _makeWheelStates();
    _placeWheels();
    // Wheels right front, left front, right rear, left rear; the car's tires run LF, RF, LR, RR.
    static constexpr int kTireOfWheel[4] = {1, 0, 3, 2};
    for (std::size_t i = 0; i < _wheelStates.size() && i < 4; ++i)
        _wheelStates[i]->tire = car->getTire(kTireOfWheel[i]);
}

// Needs a car. Without a descriptor the wheels keep the places they had.
void NetworkGVMotion::_placeWheels() {
    VykResource::TunableCarDescriptor* descriptor = _carPtr->getCarDescriptor();
    if (descriptor == nullptr)
        return;
    const CarData& data = descriptor->getCarData();
    const CDFAxleFields& front = data.suspensionSet.front;
    const CDFAxleFields& rear = data.suspensionSet.rear;
    // Wheel places are measured from midway between the axles: with axles at 8 and -10 the middle
    // is -1, so the wheels stand at 9 and -9. The points follow the wheel order right front, left
    // front, right rear, left rear.
    const float middle = 0.5f * (front.axlePosition.y + rear.axlePosition.y);
    const float points[4][3] = {{0.5f * front.trackWidth, front.axlePosition.y - middle, front.axlePosition.z},
                                {-0.5f * front.trackWidth, front.axlePosition.y - middle, front.axlePosition.z},
                                {0.5f * rear.trackWidth, rear.axlePosition.y - middle, rear.axlePosition.z},
                                {-0.5f * rear.trackWidth, rear.axlePosition.y - middle, rear.axlePosition.z}};
    for (std::size_t i = 0; i < _wheelStates.size() && i < 4; ++i) {
        float* at = _wheelStates[i]->pose.row(3);
        for (int k = 0; k < 3; ++k)
            at[k] = points[i][k];
        // The front wheels lean with the steering by the axle's steer inclination.
        _wheelStates[i]->steeringFactor = i < 2 ? front.kinematic.steerInclinationSlope : 0.0f;
    }
}

void NetworkGVMotion::_makeProxy() {
    _proxyPtr = new VykCollision::NonResponsiveCBody();
    GroundVehicle* vehicle = getGroundVehicle();
    if (BaseCarInterface* car = vehicle != nullptr ? vehicle->getCarInterface() : nullptr)
        _proxyPtr->setSceneObject(car->getSceneNode());
    _proxyPtr->setVector(2, QmPoint3(_comOffsetPtr[0], _comOffsetPtr[1], _comOffsetPtr[2]));
    if (vehicle != nullptr)
        _proxyPtr->setProperty(1, vehicle->getScalar(Body::kScalar));
    copyCollisionShape(vehicle, *_proxyPtr);
    // The world is handed a bare pointer while ownership stays here, so _freeProxy must take the
    // body out again.
    if (VykCollision::CollisionAnalyzer* world = collisionWorldOf(vehicle))
        world->addBody(_proxyPtr);
}

// The state goes in before the history is reset, so the proxy starts afresh from the new place.
void NetworkGVMotion::_resetProxy() {
    _pushStateToProxy();
    if (_proxyPtr != nullptr)
        _proxyPtr->resetHistory();
}

void NetworkGVMotion::_freeProxy() {
    if (_proxyPtr == nullptr)
        return;
    // Removal comes before deletion, otherwise the world would keep a dangling pointer. Nulling
    // the pointer makes a second call harmless.
    if (VykCollision::CollisionAnalyzer* world = collisionWorldOf(getGroundVehicle()))
        world->removeBody(_proxyPtr);
    delete _proxyPtr;
    _proxyPtr = nullptr;
}

void NetworkGVMotion::_pushStateToProxy() { _pushStateTo(_proxyPtr); }

bool NetworkGVMotion::activate() {
    GroundVehicle* vehicle = getGroundVehicle();
    if (vehicle == nullptr)
        return false;
    // The motion is registered before mode 3 is requested, and the mode switch decides the result.
    // The destructor withdraws the registration.
    vehicle->setExtraMotion(this);
    return vehicle->setMotionMode(3);
}

void NetworkGVMotion::setReferenceOffset(const float* offset) {
    for (int i = 0; i < 3; ++i)
        _referenceOffset[i] = offset[i];
}

void NetworkGVMotion::reset() {
    // A negative latency means there is no estimate yet; the next usable delay is then taken as it
    // is instead of being filtered.
    _latency = -1.0f;
    if (_carPtr == nullptr)
        return;
    const float* p = _carPtr->getPosition();
    for (int i = 0; i < 3; ++i) {
        // The states hold the reference point, not the car's own position, so the offset comes off
        // here; _updateCarPose adds it back, turned by the car's attitude.
        _target.position[i] = _display.position[i] = p[i] - _referenceOffset[i];
        _target.velocity[i] = _display.velocity[i] = 0.0f;
    }
    _poseAtDisplay();
    _resetProxy();
}

// Writes an upright pose into the body state shared with the vehicle. The attitude of the car is
// put in later by _updateCarPose.
void NetworkGVMotion::_poseAtDisplay() {
    _posePtr->assign(VykMath::Matrix3x3());
    for (int i = 0; i < 3; ++i)
        _posePtr->row(3)[i] = _display.position[i];
    _worldToBodyPtr->assign(VykMath::Matrix3x3());
    _bodyPtr->setVector(Body::kWorldVelocity, _display.velocity);
    for (int i = 0; i < 3; ++i)
        _angularVelocityPtr[i] = 0.0f;
}

// The order matters throughout: the history is searched before this step's target joins it, and
// the proxy is pushed before the car's attitude replaces the upright pose.
void NetworkGVMotion::stepPass1() {
    // 1. The present network time.
    if (!_externalTime && _carPtr != nullptr) {
        // With external time set, _now is left as it was given.
        if (const VykTime::Clock* clock = _carPtr->getClock()) {
            _now = clock->getElapsed() - _timeOffset;
            _raceClockStep = clock->getStep();
        }
    }
    if (!_timeStarted) {
        _timeStarted = true;
        _firstTime = _now;
    }
    // 2. A jump of the clock restarts the time line instead of flinging the car.
    _nowDelta = _now - _lastNow;
    // A zero delta keeps the spring from integrating over the gap: going from 10 s to 25 s counts
    // as no time at all.
    if (_nowDelta > kClockJump) {
        _nowDelta = 0.0f;
        _lastNow = _now;
    }
    // 3-4. A new state: its delay, the lead and the display time, its error against history.
    _receiveStates();
    if (_newPacket) {
        _packetCount = (_packetCount + 1) % 10000;
        float delay = _now - _received.time;
        _rawLatency = delay;
        // A delay under the minimum leaves the earlier estimate alone.
        if (delay >= kMinDelay) {
            delay = std::clamp(delay, 0.0f, kMaxLatency);
            if (_latency >= 0.0f) {
                // A low-pass filter whose weight on the old value fades with the time since the
                // last packet's stamp. With k at 0.75, an old latency of 0.2 s and a delay of 0.4
                // s give 0.25 s.
                const float k = std::exp(-(_now - _lastPacketTime) * _latencyRate * kNetTwoPi);
                _latency = delay * (1.0f - k) + k * _latency;
            } else {
                _latency = delay;
            }
            _latency = std::min(_latency, kMaxLatency);
        }
        const float v = _received.velocity[1];
        if (v >= kNoLeadSpeed) {
            _lead = 0.0f;
        } else {
            // The lead is how far the display time lies behind the present. Its factor falls from
            // 0.9 at 30 ft/s to 0 at 60, so 45 ft/s gives 0.45. The second bound keeps the display
            // time advancing by at least a tenth of the time since the previous one.
            const float f = v <= kFullLeadSpeed ? kLeadFactor : kLeadFactor - (v - kFullLeadSpeed) * (1.0f / 30.0f) * kLeadFactor;
            _lead = std::min(f * _latency, kLeadFactor * (_now - _displayTime));
        }
        _displayTime = _now - _lead;
        if (std::unique_ptr<StateVector> past = _historyAt(_received.time)) {
            for (int i = 0; i < 3; ++i) {
                _packetError.position[i] = past->position[i] - _received.position[i];
                _packetError.velocity[i] = past->velocity[i] - _received.velocity[i];
            }
        }
    } else {
        _displayTime = _now;
    }
    // 5.
    _extrapolate();
    _follow();
    _postFollow();
    // 6.
    if (_newPacket) {
        _newPacket = false;
        _lastPacketTime = _received.time;
    }
    // 7.
    _pushHistory();
    _lastNow = _now;
    // 8. The change of the shown velocity over the last two steps.
    const float t0 = _display.time, t1 = _displayOld.time, t2 = _displayOlder.time;
    // Both intervals must be positive, as they are divisors. Positions 0, 1 and 3 at steps of 0.1
    // s give speeds of 10 and then 20, a change of 10.
    if (t0 > t1 && t1 > t2) {
        for (int i = 0; i < 3; ++i)
            _velocityChange[i] = (_display.position[i] - _displayOld.position[i]) / (t0 - t1) -
                                 (_displayOld.position[i] - _displayOlder.position[i]) / (t1 - t2);
    }
    // The older copy is made first, or the previous state would be lost.
    copyState(_displayOlder, _displayOld);
    copyState(_displayOld, _display);
    // 9. Without a usable delay estimate the car shows the received state as it is.
    if (_latency < 0.0f || _latency > 1.0f) {
        // This replaces the spring's result after it was recorded as the previous state.
        copyState(_display, _received);
        _display.time = _now;
    }
    // 10. The proxy stands at the shown state, upright; other cars meet it moving as shown.
    _poseAtDisplay();
    _pushStateToProxy();
    _updateCarPose();
}

// Stores the target, not the shown state. Once the ring is full, the new entry replaces and frees
// the oldest.
void NetworkGVMotion::_pushHistory() {
    _historyNewest = (_historyNewest + 1) % kHistorySize;
    auto entry = std::make_unique<StateVector>();
    copyState(*entry, _target);
    _history[static_cast<std::size_t>(_historyNewest)] = std::move(entry);
}

// Rebuilds the target at a past time by walking back to the two entries around it. Returns null
// when the time is newer than the newest entry or older than what is kept. Only time, position and
// velocity are filled in.
std::unique_ptr<StateVector> NetworkGVMotion::_historyAt(float time) const {
    if (_historyNewest < 0)
        return nullptr;
    int at = _historyNewest;
    const StateVector* newest = _history[static_cast<std::size_t>(at)].get();
    if (newest == nullptr || newest->time < time)
        return nullptr;
    for (int steps = 0; steps < kHistorySize - 1; ++steps) {
        const StateVector* q = _history[static_cast<std::size_t>(at)].get();
        // Adding the size less one steps back without a negative remainder: from slot 0 it reaches
        // the last slot.
        const int older = (at + kHistorySize - 1) % kHistorySize;
        const StateVector* r = _history[static_cast<std::size_t>(older)].get();
        if (r == nullptr || older == _historyNewest)
            return nullptr;
        if (r->time <= time) {
            const float span = q->time - r->time;
            // Entries at 1.0 s and 1.2 s asked for 1.05 s give f = 0.25, so positions 10 and 14
            // yield 11. Entries with equal times give 0 instead of a division by zero.
            const float f = time <= r->time || span <= 0.0f ? 0.0f : std::clamp((time - r->time) / span, 0.0f, 1.0f);
            auto state = std::make_unique<StateVector>();
            state->time = time;
            for (int i = 0; i < 3; ++i) {
                state->position[i] = r->position[i] + (q->position[i] - r->position[i]) * f;
                state->velocity[i] = r->velocity[i] + (q->velocity[i] - r->velocity[i]) * f;
            }
            return state;
        }
        at = older;
    }
    return nullptr;
}

// Between packets the target moves on by the interval from where it was. A new packet replaces it
// and sets the step to the distance from the packet's time to the display time, ignoring the
// interval.
void NetworkGVMotion::_extrapolateTarget(float interval) {
    float h = interval;
    if (_newPacket) {
        copyState(_target, _received);
        for (int i = 0; i < 3; ++i) {
            _target.position[i] -= 0.5f * _packetError.position[i];
            _target.velocity[i] -= 0.5f * _packetError.velocity[i];
        }
        h = _displayTime - _received.time;
        // A display time well before the packet: show the packet as it came.
        _lagging = h < -kLagTolerance;
        // The flag is only renewed by a packet, so a lagging target stays put until the next one.
        if (_lagging)
            copyState(_target, _received);
    }
    for (int i = 0; i < 3; ++i)
        _target.acceleration[i] = _received.acceleration[i];
    if (_snapToReceived) {
        for (int i = 0; i < 3; ++i) {
            _target.position[i] = _received.position[i];
            _target.velocity[i] = 0.0f;
            _target.acceleration[i] = 0.0f;
        }
    } else if (!_lagging) {
        const int before = signOf(_target.velocity[1]);
        for (int i = 0; i < 3; ++i) {
            // Position uses the velocity from before the update. At 100 ft/s and 20 ft/s² over
            // 0.15 s it moves 15.225 ft, and the speed becomes 103 ft/s.
            _target.position[i] += h * (_target.velocity[i] + 0.5f * h * _target.acceleration[i]);
            _target.velocity[i] += h * _target.acceleration[i];
        }
        // Extrapolation never turns the car round unless the car itself turned.
        const int after = signOf(_target.velocity[1]);
        // A car received at 2 ft/s and braking at 10 ft/s² would run at -1 ft/s after 0.3 s; it is
        // stopped instead.
        if (after != before && after != signOf(_received.velocity[1])) {
            _target.velocity[1] = 0.0f;
            _target.acceleration[1] = 0.0f;
        }
    }
    _target.time = _displayTime;
    if (!(_newPacket && !_lagging)) {
        for (int i = 0; i < 3; ++i) {
            _target.position[i] = bound(_target.position[i], _targetLimits.position[i]);
            _target.velocity[i] = bound(_target.velocity[i], _targetLimits.velocity[i]);
            _target.acceleration[i] = bound(_target.acceleration[i], _targetLimits.acceleration[i]);
        }
    }
}

void NetworkGVMotion::_followTarget() {
    if (_snapToReceived) {
        for (int i = 0; i < 3; ++i) {
            _display.velocity[i] = 0.0f;
            _display.acceleration[i] = 0.0f;
        }
        _display.time = _displayTime;
        return;
    }
    const float dt = _nowDelta;
    for (int i = 0; i < 3; ++i) {
        // Velocity is advanced first and the position uses the new value, which keeps the spring
        // steadier than the reverse order.
        _display.velocity[i] += dt * _display.acceleration[i];
        _display.position[i] += dt * _display.velocity[i];
    }
    const int stepped = signOf(_display.velocity[1]);
    // The shown state never lags the target by more than the error limits.
    float positionError[3];
    float velocityError[3];
    for (int i = 0; i < 3; ++i) {
        const float ep = _target.position[i] - _display.position[i];
        const float ev = _target.velocity[i] - _display.velocity[i];
        // The correction keeps the full errors; the spring below works on the bounded ones. With a
        // target at 500 ft along the track and the car shown at 250, the error is cut to 200 and
        // the car jumps to 300.
        _correction.position[i] = ep;
        _correction.velocity[i] = ev;
        positionError[i] = bound(ep, _errorLimits.position[i]);
        velocityError[i] = bound(ev, _errorLimits.velocity[i]);
        _display.position[i] = _target.position[i] - positionError[i];
        _display.velocity[i] = _target.velocity[i] - velocityError[i];
    }
    const int limited = signOf(_display.velocity[1]);
    const bool reversal = limited != stepped && limited != signOf(_received.velocity[1]);
    if (reversal) {
        _display.velocity[1] = 0.0f;
        _display.acceleration[1] = 0.0f;
    }
    float a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = _dampingRate[i] * velocityError[i] + _springRate[i] * positionError[i];
    const float vy = std::fabs(_target.velocity[1]);
    if (vy < kSlowSpeed) {
        // Softer along the track at low speed, so a car pulling away does not overshoot.
        const float c = vy <= kStandstill ? 0.5f : (1.0f + vy / kSlowSpeed) * 0.5f;
        a[1] = _springRate[1] * c * c * positionError[1] + _dampingRate[1] * c * velocityError[1];
    }
    _correction.time = _target.time;
    for (int i = 0; i < 3; ++i) {
        _correction.acceleration[i] = a[i];
        // Only the spring's share is limited. The target's own acceleration is added whole, so a
        // car with no error still speeds up along with its target.
        _display.acceleration[i] = bound(a[i], _correctionLimit[i]) + _target.acceleration[i];
    }
    // The loop has just written a new acceleration, so the one cleared at the reversal is cleared
    // again.
    if (reversal)
        _display.acceleration[1] = 0.0f;
    _display.time = _displayTime;
}

void NetworkGVMotion::_updateCarPose() {
    if (_carPtr == nullptr)
        return;
    // The car's attitude angles are those of the transposed rotation (as a car update sends them).
    VykMath::Matrix3x3 rotation;
    rotation.setEulerAngles(_carPtr->getPitch(), _carPtr->getRoll(), _carPtr->getHeading());
    float position[3];
    for (int i = 0; i < 3; ++i) {
        position[i] = _display.position[i];
        for (int j = 0; j < 3; ++j)
            position[i] += rotation.m[i][j] * _referenceOffset[j];
    }
    // Height comes straight from the received state, overriding both the spring's height and that
    // of the turned offset.
    position[2] = _received.position[2];
    // The pose takes the rotation before it is transposed in place; the world-to-body matrix and
    // the car take the transpose, which for a rotation is its inverse.
    _posePtr->assign(rotation);
    rotation.transpose();
    _worldToBodyPtr->assign(rotation);
    _carPtr->setRotation(rotation);
    _carPtr->setPosition(position);
    // The wheels turn with the shown speed and steer with the car's steering.
    const float spin = (_display.velocity[1] + _display.velocity[0]) * _raceClockStep * kSpinPerFoot;
    _updateWheelNodes(VykMath::Matrix3x3(), false, spin, kSteerAngle * _carPtr->getSteering(), false);
}

} // namespace VykDynamics::MotionModels
