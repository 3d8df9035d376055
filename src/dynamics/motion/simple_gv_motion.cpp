// The simple motion's class, life cycle, the two passes, the integration and the publication
// (the force model is simple_gv_motion_forces.cpp).

#include "dynamics/motion/simple_gv_motion.h"

#include "collision/responsive_body.h"
#include "core/error.h"
#include "core/math/integrator.h"
#include "core/math/operations.h"
#include "core/time/clock.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/cars_local.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

constexpr float kNoValueTolerance = 0.0001f;
constexpr float kFullDetail = 0.5f;      // above: the full car motion
constexpr float kLowDetail = 0.4f;       // at or below: wheels neither spin nor steer
constexpr float kCreepSpeed = 1.0f;      // ft/s
constexpr float kCreepBrake = 0.5f;
constexpr float kSteerAngle = 0.523f;    // rad at full steering
constexpr float kSimpleRearRadius = 1.565f;    // ft, the others

using CarsLocal::kFeetPerSecondToG;

} // namespace

SimpleGVMotion::SimpleGVMotion(Car* car, BaseCarVirtualInputDevice* device, bool aiFlag, std::int32_t wheelCount)
    : NonNetworkGVMotion(car, device), _car(car), _wheelCount(wheelCount) {
    (void)aiFlag;
    car->setSimpleMotion(this);
    const DynamicsConfig config = DynamicsConfig::read();
    const float frequency = config.getData().aiModel.targetIntegrationFrequency;
    // A frequency of 100 gives a step of 0.01 s; zero gives a step of 0 and avoids the division.
    _nominalStep = frequency != 0.0f ? 1.0f / frequency : 0.0f;
    _wheelFlag = config.getDeveloperSwitch();
    _corneringDrag = config.getCorneringDrag();
    _testCase = config.getData().testCase != 0;
    _makeIntegrator();
    *_bodyWordPtr = 1;
    // A constructor that throws gets no destructor call, so the undo step has to release the
    // resources itself. It clears the car's pointer only while that still names this object.
    setUpOrUndo([&] { initialise(); },
                [&] {
                    if (_car->getSimpleMotion() == this)
                        _car->setSimpleMotion(nullptr);
                    releaseResources();
                });
}

// The order matters: states are numbered first, then the integrator is sized from their count, and
// only then can addresses be bound to the numbers. The split falls at 6 of 12, after the
// velocities.
void SimpleGVMotion::initialise() {
    _makeWheelStates();
    // The collision bodies are borrowed from the full motion. Without one they are not set here,
    // so code that uses _ownCollisionBodyPtr tests it for null.
    if (NonNetworkGVMotion* normal = _car->getNormalMotion()) {
        _ownCollisionBodyPtr = normal->getOwnCollisionBody();
        _collisionBodyPtr = normal->getCollisionBody();
    }
    _contactAngleCosine[0] = _contactAngleCosine[1] = kContactAngleCosine;
    _appendVelocityStates();
    const int velocityStates = _numStates;
    _appendPositionStates();
    _numRates = velocityStates;
    _integratorPtr->allocate(_numStates);
    _integratorPtr->setSplit(velocityStates);
    _bindStates();
    initializePerformanceData();
    // _initialized is still false, so this first reset skips _initState; later resets run it.
    reset();
    _updateCarPose();
    _publishCarState();
    _initialized = true;
}

void SimpleGVMotion::releaseResources() {
    _freeWheelStates();
    _freeIntegrator();
    // The collision bodies belong to the full car motion.
    _ownCollisionBodyPtr = nullptr;
    _collisionBodyPtr = nullptr;
}

SimpleGVMotion::~SimpleGVMotion() { releaseResources(); }

// _stateIndex maps a fixed slot to an integrator state: slots 0-2 are world velocity, 3-5
// position, 6-8 angular velocity and 9-11 the rotation vector. The states themselves have both
// velocities first, so slot 3 maps to state 6 and slot 6 to state 3.
void SimpleGVMotion::_appendVelocityStates() {
    for (int i = 0; i < 3; ++i) {
        _stateIndex[i] = i;          // world velocity
        _stateIndex[6 + i] = 3 + i;  // angular velocity
    }
    _numStates = 6;
}

void SimpleGVMotion::_appendPositionStates() {
    for (int i = 0; i < 3; ++i) {
        _stateIndex[3 + i] = _numStates + i;      // position
        _stateIndex[9 + i] = _numStates + 3 + i;  // rotation vector
    }
    _numStates += 6;
}

void SimpleGVMotion::_bindStates() {
    VykMath::Integrator& integrator = *_integratorPtr;
    float* position = _posePtr->row(3);
    for (int i = 0; i < 3; ++i) {
        integrator.setStateAddress(_stateIndex[i], &_worldVelocityPtr[i]);
        integrator.setDerivativeAddress(_stateIndex[i], &_worldAccelerationPtr[i]);
        integrator.setStateAddress(_stateIndex[6 + i], &_angularVelocityPtr[i]);
        integrator.setDerivativeAddress(_stateIndex[6 + i], &_angularAccelerationPtr[i]);
        integrator.setStateAddress(_stateIndex[3 + i], &position[i]);
        // The derivative of position is the velocity state itself, and likewise for the rotation
        // vector below, so no separate rate is kept. The position address points into the pose, so
        // integrating it moves the pose directly.
        integrator.setDerivativeAddress(_stateIndex[3 + i], &_worldVelocityPtr[i]);
        integrator.setStateAddress(_stateIndex[9 + i], &_rotationVector[i]);
        integrator.setDerivativeAddress(_stateIndex[9 + i], &_angularVelocityPtr[i]);
    }
}

void SimpleGVMotion::reset() {
    VehicleMotion::reset();
    if (_initialized)
        _initState();
    _midStage = false;
    _resetGroundContact();
    _registerCollisionHandlers();
    // Called even without a change, so that the frozen states and contact masks agree with
    // _onGround after a reset.
    _onGroundChanged(_onGround);
    _longAngle = _latAngle = 0.0f;
    _filteredLatAccel = 0.0f;
    _gear = std::clamp(_modelWord + 1, _minGear, _maxGear);
}

void SimpleGVMotion::_initState() {
    NonNetworkGVMotion::_initState();
    _posePtr->row(3)[2] += _dropHeight;
    CarsLocal::applyDropAttitude(*_posePtr, _dropRoll, _dropPitch);
    // The drop has changed the attitude, so the inverse rotation is rebuilt (a rotation's
    // transpose is its inverse) and the world velocity is worked out again from the body velocity.
    _worldToBodyPtr->assign(*_posePtr);
    _worldToBodyPtr->transpose();
    BodyMath::rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
}

void SimpleGVMotion::_pushStateToCollisionBody() {
    NonNetworkGVMotion::_pushStateToCollisionBody();
    if (_ownCollisionBodyPtr != nullptr)
        _ownCollisionBodyPtr->setSlopeLimit(QmPoint3(_probeDirection[0], _probeDirection[1], _probeDirection[2]),
                                            _contactAngleCosine[0], _contactAngleCosine[1], 2);
}

void SimpleGVMotion::_onSegmentHit(const VykCollision::CrossingReport* hit) {
    (void)hit;
    if (BaseCarInterface* game = _car->getCarInterface())
        game->setGateCrossing();
}

void SimpleGVMotion::stepPass1() {
    // Time, controls, the frame's step and the collision body.
    VehicleMotion::stepPass1();
    _updateVehicleControls();
    _updateMotion();
    _pushStateToCollisionBody();
    // The simulation-detail switch.
    if (_vidPtr == nullptr)
        return;
    // The switch comes after the motion update, so this frame has already been stepped by the
    // simple motion. A value of 0.8 asks for mode 0, 0.45 for mode 1, and 0.3 for mode 1 with low
    // detail.
    const float v = _vidPtr->getChannel(CarChannel::kSimulationDetail).getValue();
    if (!_car->isSwitchingPermitted() || std::fabs(v - kNoDetailValue) <= kNoValueTolerance)
        return;
    _car->setSimulationDetail(v);
    if (v > kFullDetail && _car->getMotionMode() != 0) {
        _car->setMotionMode(0);
        // The mode is read back so that the reset hold starts only if the car did change over.
        if (_car->getMotionMode() == 0)
            if (BaseCarInterface* game = _car->getCarInterface())
                game->startResetHold();
    } else if (v <= kFullDetail && _car->getMotionMode() != 1) {
        _car->setMotionMode(1);
    }
    _lowDetail = _car->getSimulationDetail() <= kLowDetail;
}

void SimpleGVMotion::_updateVehicleControls() {
    NonNetworkGVMotion::_updateVehicleControls();
    const auto state = [this](std::int32_t id) { return _vidPtr->getChannelValue(id); };
    // Gear buttons.
    if (state(CarChannel::kUpshift) == 1 && _gear < _maxGear)
        ++_gear;
    // Both buttons on one tick cancel out, except in top gear, where the upshift is refused and
    // the downshift still counts.
    if (state(CarChannel::kDownshift) == 1 && _gear > _minGear)
        --_gear;
    // Reset, not on a tick that follows a held one.
    if (_flags[0] == 0 && state(CarChannel::kReset) == 1) {
        _vidPtr->getChannel(CarChannel::kReset).intValue = 0;
        if (BaseCarInterface* game = _car->getCarInterface()) {
            game->resetOnTrack();
            if (VehicleDynamicsSimulator* simulator = _car->getSimulator())
                simulator->resetVehicle(game);
        }
    }
    // "Hold XY".
    _flags[0] = state(CarChannel::kHoldXY) == 1 ? 1 : 0;
    // These are x and y position, the turn about z, and x and y velocity. The loop runs with
    // either flag value, so ending the hold also frees them.
    const int held[] = {_stateIndex[3], _stateIndex[4], _stateIndex[11], _stateIndex[0], _stateIndex[1]};
    for (int index : held)
        _integratorPtr->setFrozen(index, _flags[0] != 0);
    if (_flags[0] != 0)
        _controls.clutchEngagement = 0.0f;
    // A test case keeps the car where it stands.
    if (_testCase)
        _setIntegratorHolds();
}

// Has to follow the hold loop in _updateVehicleControls, which would otherwise free both positions
// again. Only the x and y positions are frozen here, not their velocities.
void SimpleGVMotion::_setIntegratorHolds() {
    _integratorPtr->setFrozen(_stateIndex[3], true);
    _integratorPtr->setFrozen(_stateIndex[4], true);
}

void SimpleGVMotion::_updateMotion() {
    // The plan; a vanishing step is no step.
    const VykTime::Clock* clock = _car->getClock();
    _planSubSteps(clock != nullptr ? clock->getStep() : 0.0f);
    if (_stepSize <= kShortestStep)
        return;
    // Held at rest.
    if (_car->getHeldFlag() == 1)
        return;
    // The area the body may sweep this frame.
    const float f = _frameStep;
    const float* p = _posePtr->row(3);
    const float* w = _worldVelocityPtr;
    // The circle is centred halfway along the frame's travel. At 100 ft/s and a step of 0.02 s the
    // car covers 2 ft, so the centre lies 1 ft ahead and the radius is 1 ft plus the bounding
    // radius, with gravity times the step squared as a margin.
    if (_ownCollisionBodyPtr != nullptr)
        _ownCollisionBodyPtr->setQueryCircle(p[0] + 0.5f * f * w[0], p[1] + 0.5f * f * w[1],
                                             0.5f * f * std::sqrt(w[0] * w[0] + w[1] * w[1]) +
                                                 _car->getBoundingRadius() + CarsLocal::kGravity * f * f);
    // The whole frame is one step.
    _car->setSubStepIndex(0);
    _stepWholeFrame();
    // 8.
    _updateCarPose();
}

// Evaluates the accelerations for one integrator stage. Stage 0 uses the pose as it stands; later
// stages first rebuild the rotation and body velocity from the integrated rotation vector. Stages
// between 0 and 4 count as mid-stage, while 4 is the final one and may be evaluated more than
// once.
void SimpleGVMotion::_updateRKDerivatives(int stage) {
    _midStage = stage != 0 && stage != 4;
    _stage = stage;
    if (stage != 0) {
        CarsLocal::rotateByVector(_rotation, _rotationVector, _midStage, *_posePtr, *_worldToBodyPtr);
        BodyMath::rowTimes(_worldVelocityPtr, *_worldToBodyPtr, _bodyVelocityPtr);
    }
    _followGround();
    if (stage == 4) {
        _beforeFinalEvaluation();
        do
            _computeSimpleAccelerations();
        while (_repeatFinalEvaluation());
    } else {
        _computeSimpleAccelerations();
    }
    std::copy(std::begin(_groundPlane), std::end(_groundPlane), std::begin(_groundPlane2));
    BodyMath::copy3(_probePrevious, _probeStart);
    // _followGroundEnabled holds the contact state last acted on, so the freezing is redone only
    // when contact changes, and after the accelerations are done.
    if (_onGround != _followGroundEnabled)
        _onGroundChanged(_onGround);
}

void SimpleGVMotion::_followGround() {
    GroundVehicleMotion::_followGround();
    if (_followGroundEnabled || _onGround)
        return;
    // In the air without enough wheel contacts to land on: a car touching down nose first or
    // on one side never has more than two, and with nothing holding its wheels up it would
    // fall through the ground. It lands once the probed ground under its reference point is
    // within its ride height and it is not moving away from it; the next evaluation settles
    // it on the ground.
    float groundHeight = 0.0f;
    float plane[4];
    if (!_probeGround(groundHeight, plane))
        return;
    const float* p = _posePtr->row(3);
    // Scaling the vertical gap by the z of the plane's unit normal gives the distance square to
    // the slope: 1 ft above ground with a normal z of 0.8 is 0.8 ft. A negative value, below the
    // ground, also passes the height test.
    const float above = (p[2] - groundHeight) * plane[2];
    if (above <= _rideHeight && BodyMath::dot3(_worldVelocityPtr, plane) <= 0.0f)
        _onGround = true;
}

// The trapezoidal counterpart of _updateRKDerivatives: any stage but 0 is recorded as stage 4, and
// the final evaluation is not repeated.
bool SimpleGVMotion::_updateTrapezoidalDerivatives(int stage) {
    _midStage = false;
    _stage = stage != 0 ? 4 : 0;
    if (stage != 0) {
        CarsLocal::rotateByVector(_rotation, _rotationVector, false, *_posePtr, *_worldToBodyPtr);
        BodyMath::rowTimes(_worldVelocityPtr, *_worldToBodyPtr, _bodyVelocityPtr);
    }
    _followGround();
    _computeSimpleAccelerations();
    std::copy(std::begin(_groundPlane), std::end(_groundPlane), std::begin(_groundPlane2));
    BodyMath::copy3(_probePrevious, _probeStart);
    if (_onGround != _followGroundEnabled)
        _onGroundChanged(_onGround);
    return false;
}

void SimpleGVMotion::stepPass2() {
    const VykCollision::CollisionBody* own = _ownCollisionBodyPtr;
    // A collision may have shifted the body since pass 1, so ground contact and the shown pose are
    // worked out again before publishing.
    if (_bodyPtr->getContactCount() > 0 || _collided || (own != nullptr && own->getProperty(18) > 0.0f)) {
        _followGround();
        _updateCarPose();
    }
    _publishCarState();
}

void SimpleGVMotion::_updateCarPose() {
    // The tilt in body axes, then the pose shown.
    VykMath::Matrix3x3 tilt;
    _updateHeadMotion(tilt, _longAngle, _latAngle, _brakingG, _lateralG, _longRate, _latRate);
    VykMath::Matrix4x3 shown;
    VykMath::Matrix3x3 rotation;
    // The tilt goes only into the pose shown; _posePtr, which the integrator works on, is not
    // changed.
    tilt.multiply(*_posePtr, rotation);
    shown.assign(rotation);
    float offset[3] = {_comOffsetPtr[0], _comOffsetPtr[1],
                       _comOffsetPtr[2] - CarsLocal::kRideDropBase - CarsLocal::kRideDropPerSpeed2 * _speed * _speed};
    float worldOffset[3];
    BodyMath::rowTimes(offset, rotation, worldOffset);
    for (int i = 0; i < 3; ++i)
        shown.row(3)[i] = _posePtr->row(3)[i] + worldOffset[i];
    _setCarPose(shown);
    // The wheels.
    float spin = 0.0f;
    float steering = 0.0f;
    if (!_lowDetail) {
        // Creeping under the brake counts as still, so at 0.8 ft/s with the brake at 0.6 the
        // wheels don't turn.
        const bool still = _speed < CarsLocal::kStillSpeed || (_speed < kCreepSpeed && _controls.brake > kCreepBrake);
        // This is the angle turned in one step: 30 ft/s on a 1.5 ft radius for 0.02 s is 0.4 rad.
        spin = still ? 0.0f : _forwardSpeed / _tireRadius * _stepSize;
        steering = _controls.steering * kSteerAngle;
    }
    _updateWheelNodes(tilt, _lowDetail, spin, steering, _wheelFlag);
}

void SimpleGVMotion::_onGroundChanged(bool on) {
    _followGroundEnabled = on;
    // Height, vertical velocity, and the turn and turn rate about x and y are frozen on the
    // ground, which leaves x, y and yaw to the integrator. None of these states is in the hold
    // list of _updateVehicleControls, so neither list undoes the other.
    const int held[] = {_stateIndex[2], _stateIndex[6], _stateIndex[7], _stateIndex[5], _stateIndex[9], _stateIndex[10]};
    for (int index : held)
        _integratorPtr->setFrozen(index, on);
    for (int i = 0; i < Car::kCarWheels && i < int(_wheelStates.size()); ++i) {
        _car->setContactMask(i, on ? 3 : 0);
        _car->getWheelPosition(i, on, _wheelStates[std::size_t(i)]->pose.row(3));
    }
}

void SimpleGVMotion::_publishCarState() {
    BaseCarInterface* game = _car->getCarInterface();
    if (game == nullptr)
        return;
    const float* w = _worldVelocityPtr;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    _posePtr->getEulerAngles(a, b, c);
    game->setGear(_gear);
    game->setEngineRpm(_engineRpm);
    // The game's yaw runs opposite to the rotation about z, hence the sign change here and for the
    // yaw below.
    game->setYawRate(-_angularVelocityPtr[2]);
    game->setYaw(-c);
    game->setPitch(a);
    game->setRoll(b);
    float heading;
    // When moving, the heading follows the velocity, measured from +y towards +x, so a velocity
    // along +x gives a quarter turn. At low speed that direction means little, and the body's yaw
    // is used.
    if (_speed >= CarsLocal::kHeadingSpeed)
        heading = std::fabs(w[0]) + std::fabs(w[1]) <= 0.000001f ? 0.0f : VykMath::wrapAngle(std::atan2(w[0], w[1]));
    else
        heading = -VykMath::wrapAngle(c);
    game->setHeading(heading);
    // Lateral acceleration over speed is the turn rate: 32 ft/s² at 64 ft/s is 0.5 rad/s. The
    // speed threshold keeps the divisor away from zero.
    game->setTurnRate(_speed >= CarsLocal::kHeadingSpeed ? _latAccel / _speed : 0.0f);
    game->setSpeed(_speed);
    game->setLongitudinalG(_longAccel * kFeetPerSecondToG);
    game->setLateralG(_latAccel * kFeetPerSecondToG);
    game->setVelocity(w);
    game->setSteerAngles(_lateralTable.kneeSteer, -_lateralTable.kneeSteer);
    game->setDynamicsSettingA(_lateralTable.kneeCapacity);
    game->setDynamicsFactor(_brakingG);
    game->setDynamicsSettingB(0.9f);
    game->setVehicleMass(*_massPtr);
    game->setMotionKind(1);
    game->setBrakeLight(_controls.brake > CarsLocal::kBrakeLight);
    game->setEngineFlagA(false);
    game->setEngineValueF(0.0f);
    game->setWheelbase(_wheelbase);
    game->setAdvisedValue(_carValue);
    // Spin, lock and slip are published as fixed values, not computed from the tires.
    game->setDrivenTireSpinning(false);
    game->setAnyTireLocked(false);
    for (int i = 0; i < _wheelCount && i < int(_wheelStates.size()); ++i) {
        const WheelState& state = *_wheelStates[std::size_t(i)];
        BaseTireInterface* tire = state.tire;
        if (tire == nullptr)
            continue;
        tire->setLoad(state.staticLoad);
        tire->setSpinning(false);
        tire->setLocked(false);
        tire->setLongitudinalSlip(0.0f);
        tire->setLateralSlip(0.0f);
        tire->setSpinRate(_forwardSpeed / _tireRadius);
        const float radius = i < 2 ? CarsLocal::kFrontTireRadius : kSimpleRearRadius;
        tire->setLoadedRadius(radius);
        tire->setEffectiveRadius(radius);
    }
}

} // namespace VykDynamics::MotionModels
