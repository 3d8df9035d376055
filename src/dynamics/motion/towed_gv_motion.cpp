/*
 * Moves a towed car by geometry alone: its place and velocity follow from the tow vehicle's pose
 * and velocities, the bar angle and the car's heading. stepPass1 plans the frame, steps it and
 * passes the state to the collision body; stepPass2 deals with rest and contact. In each
 * derivative stage _followGround runs before _updateTowRates, because it leaves the sines, cosines
 * and limit state from which the rates are made. The car interface's tow flag turns both passes
 * off. The collision bodies are borrowed from the car's normal motion.
 */
#include "dynamics/motion/towed_gv_motion.h"

#include "collision/responsive_body.h"
#include "core/math/integrator.h"
#include "core/time/clock.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/cars_local.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

constexpr float kRestSum = 0.01f;           // ft/s, sum of the velocity components at rest
const char* const kTowedClass = "TowedGVMotion";

// This sum is never smaller than the vector's length, so a sum below kRestSum also bounds the
// speed.
float absSum(const float* v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

} // namespace

// The wheel states and the integrator must exist before initializePerformanceData, which fills in
// the one and registers addresses with the other.
TowedGVMotion::TowedGVMotion(Car* car, BaseCarVirtualInputDevice* device) : NonNetworkGVMotion(car, device), _car(car) {
    _makeWheelStates();
    _makeIntegrator();
    setUpOrUndo([&] { initializePerformanceData(); },
                [&] {
                    // Setup registers this object with the car early, so a later throw would leave
                    // the car with a pointer to an object that was never completed. The comparison
                    // leaves another motion's registration alone.
                    if (_car->getTowedMotion() == this)
                        _car->setTowedMotion(nullptr);
                    releaseResources();
                });
}

TowedGVMotion::~TowedGVMotion() { releaseResources(); }

// Shared by the destructor and the constructor's undo step, since C++ does not run the destructor
// of an object whose own constructor throws.
void TowedGVMotion::releaseResources() {
    _freeWheelStates();
    _freeIntegrator();
    // The collision bodies belong to the full car motion.
    _ownCollisionBodyPtr = nullptr;
    _collisionBodyPtr = nullptr;
}

void TowedGVMotion::initializePerformanceData() {
    // Registration, the shared collision bodies, the contact cosines.
    _car->setTowedMotion(this);
    // Without a normal motion both pointers stay null, which is why later uses of the own body
    // test it first.
    if (NonNetworkGVMotion* normal = _car->getNormalMotion()) {
        _ownCollisionBodyPtr = normal->getOwnCollisionBody();
        _collisionBodyPtr = normal->getCollisionBody();
    }
    _contactAngleCosine[0] = _contactAngleCosine[1] = kContactAngleCosine;
    *_bodyWordPtr = 1;
    // Bar angle and heading after the existing variables.
    const int n = _numStates;
    // With n = 6 existing variables, for example, the bar angle gets index 6, the heading index 7
    // and the state count becomes 8, while the rate count and the split stay at 6.
    _angleVarIndex = n;
    _yawVarIndex = n + 1;
    _numStates = n + 2;
    _numRates = n;
    _integratorPtr->allocate(_numStates);
    _integratorPtr->setSplit(n);
    // The integrator works directly on these members: _updateTowRates writes the two derivatives,
    // and the next stage reads the states back from _barAngle and _rotationVector[2].
    _integratorPtr->setStateAddress(_angleVarIndex, &_barAngle);
    _integratorPtr->setDerivativeAddress(_angleVarIndex, &_barAngleRate);
    _integratorPtr->setStateAddress(_yawVarIndex, &_rotationVector[2]);
    _integratorPtr->setDerivativeAddress(_yawVarIndex, &_angularVelocityPtr[2]);
    // The settings.
    const DynamicsConfig config = DynamicsConfig::read();
    const float frequency = config.getData().aiModel.targetIntegrationFrequency;
    // A frequency of 100 gives a step of 0.01 s; zero gives a zero step instead of a division by
    // zero.
    _nominalStep = frequency != 0.0f ? 1.0f / frequency : 0.0f;
    _wheelFlag = config.getDeveloperSwitch();
    // The chassis and the levers.
    VehicleSubSystems::Chassis* chassis = _car->getChassis();
    if (chassis == nullptr)
        throw VykError::Error("normal motion chassis not found.", kTowedClass, "initializePerformanceData");
    const VehicleSubSystems::Differential* differential = chassis->getDifferential();
    // If either wheel is missing, the radius keeps its default of 1 ft, so the wheel spin still
    // has a nonzero divisor.
    if (differential != nullptr && differential->getLeftWheel() != nullptr && differential->getRightWheel() != nullptr)
        _wheelRadius = differential->getMeanTireRadius();
    for (std::size_t i = 0; i < _wheelStates.size() && i < std::size_t(Car::kCarWheels); ++i)
        _wheelStates[i]->steeringFactor = _car->getWheelSteeringFactor(int(i));
    _steerLever = _car->getSteeringLever();
    _yawLever = _car->getYawLever();
    // 7.
    reset();
    // Set after reset(), so the reset just above skips its _initState call and later resets make
    // it.
    _initialised = true;
}

// Guards the two divisors in _updateTowRates. The absolute values let either sign through; a
// length of 0.0005 ft is refused.
bool TowedGVMotion::hasTowingVehicle() const {
    return _hitch.towingVehicle != nullptr && std::fabs(_hitch.length) >= kMinDivisor &&
           std::fabs(_hitch.towedPoint[1] - _yawLever) >= kMinDivisor;
}

void TowedGVMotion::stepPass1() {
    BaseCarInterface* game = _car->getCarInterface();
    if (game != nullptr && game->getTowFlag())
        return;
    VehicleMotion::stepPass1();
    _updateMotion();
    _pushStateToCollisionBody();
}

void TowedGVMotion::stepPass2() {
    BaseCarInterface* game = _car->getCarInterface();
    if (game != nullptr && game->getTowFlag())
        return;
    // Setting the flag makes both passes return early from the next call on, but the rest of this
    // pass still runs. Components of 0.004, 0.003 and 0.002 sum to 0.009 and count as rest.
    if (game != nullptr && absSum(_worldVelocityPtr) < kRestSum && absSum(_bodyVelocityPtr) < kRestSum)
        game->setTowFlag(true);
    const VykCollision::CollisionBody* own = _ownCollisionBodyPtr;
    // After contact the car is placed again: _followGround recomputes x and y from the bar,
    // replacing any sideways shift, and the shown pose is then rebuilt from the result.
    if (_bodyPtr->getContactCount() > 0 || _collided || (own != nullptr && own->getProperty(18) > 0.0f)) {
        _followGround();
        _updateTowedPicture();
    }
    if (game != nullptr) {
        game->setMotionKind(2);
        game->setLongitudinalG(0.0f);
        game->setLateralG(0.0f);
    }
}

void TowedGVMotion::reset() {
    VehicleMotion::reset();
    if (_initialised)
        _initState();
    _midStage = false;
    _resetGroundContact();
    _registerCollisionHandlers();
    _setGroundMode(_onGround);
    _longAngle = _latAngle = 0.0f;
}

// With an unusable hitch the previously read values stay in place. Only a hitch that names a
// vehicle is reported; having no vehicle at all is silent.
void TowedGVMotion::readTowingVehicle() {
    if (!hasTowingVehicle()) {
        if (_hitch.towingVehicle != nullptr)
            CarsLocal::reportOnce(_refusalReported, kTowedClass,
                                  "tow hitch refused: zero bar length or towed hitch on the yaw lever");
        return;
    }
    Vehicle* towing = _hitch.towingVehicle;
    _towingPose = towing->pose();
    BodyMath::copy3(_towingVelocity, towing->worldVelocity());
    BodyMath::copy3(_towingAccel, towing->worldAcceleration());
    BodyMath::copy3(_towingAngularVelocity, towing->angularVelocity());
    BodyMath::copy3(_towingAngularAccel, towing->angularAcceleration());
}

void TowedGVMotion::_initState() {
    NonNetworkGVMotion::_initState();
    _posePtr->row(3)[2] += _dropHeight;
    CarsLocal::applyDropAttitude(*_posePtr, _dropRoll, _dropPitch);
    // The drop attitude has just changed the rotation, so its inverse (the transpose) and the
    // world velocity must be derived again from the new pose.
    _worldToBodyPtr->assign(*_posePtr);
    _worldToBodyPtr->transpose();
    BodyMath::rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
    // These straight-bar values remain when there is no usable hitch or when both hitch points
    // coincide in plan.
    _barAngle = _barAngleRate = 0.0f;
    _barSin = 0.0f;
    _barCos = 1.0f;
    if (!hasTowingVehicle())
        return;
    readTowingVehicle();
    float towHitch[3];
    float carHitch[3];
    BodyMath::rowTimes(_hitch.towingPoint, _towingPose, towHitch);
    BodyMath::rowTimes(_hitch.towedPoint, *_posePtr, carHitch);
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = towHitch[i] + _towingPose.row(3)[i] - (carHitch[i] + _posePtr->row(3)[i]);
    // The bar angle is measured in plan, so a height difference between the hitches must not
    // lengthen the divisor.
    d[2] = 0.0f;
    const float length = BodyMath::length3(d);
    if (length > 0.0f) {
        // At angle zero the car hangs straight behind along -y. An offset d of (-3, 4) has length
        // 5 and gives sine 0.6, cosine 0.8 and an angle of about 0.644 rad.
        _barSin = -d[0] / length;
        _barCos = d[1] / length;
        _barAngle = std::atan2(_barSin, _barCos);
    }
}

void TowedGVMotion::_updateMotion() {
    // The plan; a vanishing step, or a car held at rest, is no step.
    const VykTime::Clock* clock = _car->getClock();
    _planSubSteps(clock != nullptr ? clock->getStep() : 0.0f);
    if (_stepSize < kShortestStep || _car->getHeldFlag() == 1)
        return;
    // The area the body may cover this frame.
    const float f = _frameStep;
    // p points into the live pose, so the query circle has to be worked out before the step moves
    // the car.
    const float* p = _posePtr->row(3);
    const float ahead[2] = {p[0] + f * _worldVelocityPtr[0], p[1] + f * _worldVelocityPtr[1]};
    const float half = 0.5f * std::hypot(ahead[0] - p[0], ahead[1] - p[1]);
    // The circle is centred halfway along the predicted path. At 100 ft/s and a 0.02 s frame the
    // car covers 2 ft, so the centre lies 1 ft ahead and the travel adds 1 ft to the radius.
    if (_ownCollisionBodyPtr != nullptr)
        _ownCollisionBodyPtr->setQueryCircle(0.5f * (p[0] + ahead[0]), 0.5f * (p[1] + ahead[1]),
                                             f * f * CarsLocal::kGravity + _car->getScalar(0) + half);
    _car->setSubStepIndex(0);
    // The whole frame is one step.
    _stepWholeFrame();
    // 7.
    _updateTowedPicture();
}

void TowedGVMotion::_updateRKDerivatives(int stage) {
    _midStage = stage != 0 && stage != 4;
    _stage = stage;
    if (stage != 0)
        CarsLocal::rotateByVector(_rotation, _rotationVector, _midStage, *_posePtr, *_worldToBodyPtr);
    _followGround();
    _updateTowRates();
    // The last stage releases a held bar whose computed rate turns back.
    if (stage == 4 && ((_limitState == 1 && _limitExcess > 0.0f) || (_limitState == 2 && _limitExcess < 0.0f))) {
        // The rates are computed again because the held state had forced the bar to turn with the
        // tow vehicle. Held at +max with a tow yaw rate of 0.1 and a free rate of 0.05, the excess
        // is -0.05 and the bar is let go at 0.05 rad/s.
        _limitState = 0;
        _updateTowRates();
    }
    std::copy(std::begin(_groundPlane), std::end(_groundPlane), std::begin(_groundPlane2));
    BodyMath::copy3(_probePrevious, _probeStart);
    // _setGroundMode rewrites the contact mask and position of the wheels, so it is called only
    // when the mode differs.
    if (_onGround != _followGroundEnabled)
        _setGroundMode(_onGround);
}

bool TowedGVMotion::_updateTrapezoidalDerivatives(int stage) {
    _midStage = false;
    // Every stage after 0 is recorded as 4, the number that _updateRKDerivatives treats as its
    // last stage.
    _stage = stage != 0 ? 4 : 0;
    if (stage != 0)
        CarsLocal::rotateByVector(_rotation, _rotationVector, false, *_posePtr, *_worldToBodyPtr);
    _followGround();
    _updateTowRates();
    std::copy(std::begin(_groundPlane), std::end(_groundPlane), std::begin(_groundPlane2));
    BodyMath::copy3(_probePrevious, _probeStart);
    if (_onGround != _followGroundEnabled)
        _setGroundMode(_onGround);
    return false;
}

void TowedGVMotion::_followGround() {
    // The tow vehicle and its hitch in world axes.
    readTowingVehicle();
    float hitchWorld[3];
    BodyMath::rowTimes(_hitch.towingPoint, _towingPose, hitchWorld);
    for (int i = 0; i < 3; ++i)
        hitchWorld[i] += _towingPose.row(3)[i];
    // 3.
    if (!_followGroundEnabled && _ownCollisionBodyPtr != nullptr && _ownCollisionBodyPtr->getProperty(18) == 0.0f)
        _onGround = true;
    // The bar against the tow vehicle's heading.
    const float c = _towingPose.m[0][0];
    const float e = _towingPose.m[0][1];
    _barSin = std::sin(_barAngle);
    _barCos = std::cos(_barAngle);
    // Sine and cosine of bar angle minus tow heading. A heading of 30° and a bar at 40° give a
    // relative sine of about 0.174.
    _relTowCos = e * _barSin + c * _barCos;
    _relTowSin = c * _barSin - e * _barCos;
    // The limit.
    if (_limitState == 0) {
        // The default limit of 0.75 corresponds to about 48.6° to either side.
        if (_relTowSin > _maxBarSine)
            _limitState = 2;
        else if (_relTowSin < -_maxBarSine)
            _limitState = 1;
    }
    if (_limitState != 0) {
        _relTowSin = _limitState == 2 ? _maxBarSine : -_maxBarSine;
        // The positive root keeps the bar behind the tow vehicle; for 0.75 it is about 0.661. The
        // bar's world sine and cosine then follow by adding the tow heading to this relative
        // angle.
        _relTowCos = std::sqrt(1.0f - _relTowSin * _relTowSin);
        _barCos = c * _relTowCos - e * _relTowSin;
        _barSin = c * _relTowSin + e * _relTowCos;
        _barAngle = std::asin(CarsLocal::clampf(_barSin, -1.0f, 1.0f));
    }
    // The bar against the car's heading.
    const float m00 = _posePtr->m[0][0];
    const float m01 = _posePtr->m[0][1];
    // Despite its name, _relOwnSin holds the cosine of the angle between bar and car, and
    // _relOwnCos a sine: with both in line they are 1 and 0.
    _relOwnSin = m01 * _barSin + m00 * _barCos;
    _relOwnCos = m01 * _barCos - _barSin * m00;
    // The car's reference point behind the bar.
    const float hc = _hitch.towedPoint[1];
    const float length = _hitch.length;
    float* position = _posePtr->row(3);
    // From the tow hitch, go the bar's length back to the car's hitch, then hc back along the
    // car's own axis. With all headings zero, a 10 ft bar and hc = 6, the car sits 16 ft behind
    // the hitch.
    position[0] = _barSin * length + m01 * hc + hitchWorld[0];
    position[1] = hitchWorld[1] - _barCos * length - m00 * hc;
    // Its velocity.
    const float ht = _hitch.towingPoint[1];
    const float wt = _towingAngularVelocity[2];
    const float w = _angularVelocityPtr[2];
    _worldVelocityPtr[0] = _towingVelocity[0] - c * ht * wt + w * m01 * hc + _barCos * length * _barAngleRate;
    _worldVelocityPtr[1] = _towingVelocity[1] - e * ht * wt + w * m00 * hc + _barSin * length * _barAngleRate;
    _worldVelocityPtr[2] = 0.0f;
    BodyMath::rowTimes(_worldVelocityPtr, *_worldToBodyPtr, _bodyVelocityPtr);
    // 9.
    GroundVehicleMotion::_followGround();
}

// Needs the values _followGround has just left. In turn, _followGround builds its velocity from
// the rates of the previous evaluation.
void TowedGVMotion::_updateTowRates() {
    if (!hasTowingVehicle()) {
        _barAngleRate = 0.0f;
        _angularVelocityPtr[2] = 0.0f;
        return;
    }
    const float c = _towingPose.m[0][0];
    const float e = _towingPose.m[0][1];
    const float m00 = _posePtr->m[0][0];
    const float m01 = _posePtr->m[0][1];
    const float ht = _hitch.towingPoint[1];
    const float hc = _hitch.towedPoint[1];
    const float length = _hitch.length;
    const float wt = _towingAngularVelocity[2];
    const float vx = _towingVelocity[0];
    const float vy = _towingVelocity[1];
    // The rate at which the car's hitch has no velocity across the bar. With zero headings and bar
    // angle, a tow vehicle drifting sideways at 2 ft/s on a 10 ft bar gives -0.2 rad/s.
    const float rate = (_relTowCos * ht * wt - _barCos * vx - _barSin * vy) / length;
    if (_limitState != 0) {
        // A held bar turns with the tow vehicle. The difference from the free rate is kept so that
        // the last Runge-Kutta stage can tell whether the bar wants to swing back.
        _barAngleRate = wt;
        _limitExcess = rate - wt;
    } else {
        _barAngleRate = rate;
    }
    // Chosen so that the car has no sideways velocity at the yaw lever. It uses the bar rate set
    // just above, held or free, so the order matters.
    _angularVelocityPtr[2] =
        ((e * m01 + c * m00) * ht * wt - m00 * vx - m01 * vy - _relOwnSin * length * _barAngleRate) / (hc - _yawLever);
}

void TowedGVMotion::_updateTowedPicture() {
    const float s = BodyMath::length3(_worldVelocityPtr);
    VykMath::Matrix3x3 tilt;
    _updateHeadMotion(tilt, _longAngle, _latAngle, _longScale, _latScale, _longRate, _latRate);
    VykMath::Matrix3x3 rotation;
    tilt.multiply(*_posePtr, rotation);
    VykMath::Matrix4x3 shown;
    shown.assign(rotation);
    // The drop grows with the square of speed and affects only the shown pose; the simulated pose
    // is left as it is.
    const float offset[3] = {_comOffsetPtr[0], _comOffsetPtr[1], _comOffsetPtr[2] - CarsLocal::kRideDropBase - s * s * CarsLocal::kRideDropPerSpeed2};
    float worldOffset[3];
    BodyMath::rowTimes(offset, rotation, worldOffset);
    for (int i = 0; i < 3; ++i)
        shown.row(3)[i] = _posePtr->row(3)[i] + worldOffset[i];
    _setCarPose(shown);
    // The wheels roll with the car and steer along its slip.
    float spin = 0.0f;
    // Roll angle for one step: 30 ft/s on a 1 ft radius over 0.02 s turns the wheel 0.6 rad.
    if (!_wheelsFixed && s >= CarsLocal::kStillSpeed)
        spin = _bodyVelocityPtr[1] / _wheelRadius * _stepSize;
    // The wheels point along the velocity at the steering lever, where yaw adds -w times the lever
    // to the sideways part. With no yaw, 2 ft/s sideways and 20 ft/s forward give about 0.1 rad.
    _steerAngle = CarsLocal::clampf(
        std::atan2(_bodyVelocityPtr[0] - _angularVelocityPtr[2] * _steerLever, _bodyVelocityPtr[1]), -kMaxSteer, kMaxSteer);
    VykMath::Matrix3x3 identity;
    _updateWheelNodes(identity, _wheelsFixed, spin, _steerAngle, _wheelFlag);
}

void TowedGVMotion::_pushStateToCollisionBody() {
    NonNetworkGVMotion::_pushStateToCollisionBody();
    if (_ownCollisionBodyPtr != nullptr)
        _ownCollisionBodyPtr->setSlopeLimit(QmPoint3(_probeDirection[0], _probeDirection[1], _probeDirection[2]),
                                            _contactAngleCosine[0], _contactAngleCosine[1], 2);
}

// Records the mode that the derivative stages compare with _onGround, then brings each wheel's
// contact mask and position into line with it.
void TowedGVMotion::_setGroundMode(bool on) {
    _followGroundEnabled = on;
    for (int i = 0; i < Car::kCarWheels && i < int(_wheelStates.size()); ++i) {
        _car->setContactMask(i, on ? 3 : 0);
        _car->getWheelPosition(i, on, _wheelStates[std::size_t(i)]->pose.row(3));
    }
}

} // namespace VykDynamics::MotionModels
