/*
 * Supplies the shared groundwork for motions that integrate their vehicle locally: controls,
 * starting state, collision body and step sizes. Control channels become fields of _controls,
 * while the car's pose becomes the body's pose after the centre-of-mass offset is taken out. The
 * collision body must be made before its handlers are registered, because registration also pushes
 * the current state into it. _planSubSteps splits a clock step for the integrator, and
 * _restoreFrameStep brings back the whole step once the pieces are done.
 */
#include "dynamics/motion/non_network_gv_motion.h"

#include "collision/collider.h"
#include "collision/responsive_body.h"
#include "core/error.h"
#include "core/math/integrator.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/ground_vehicle.h"
#include "dynamics/vehicle/car_channel_ids.h"

namespace VykDynamics::MotionModels {

namespace {

// A frequency of 100 gives a step of 0.01. Zero gives 0, which subStepsFor takes as no nominal
// step and answers with a single sub-step.
float frequencyStep(float frequency) { return frequency != 0.0f ? 1.0f / frequency : 0.0f; }

// The sub-step count of a frame step against a nominal step.
int subStepsFor(float step, float nominal) {
    // Adding just under one rounds up without splitting exact multiples: 0.025 against 0.01 gives
    // int(3.4999) = 3, while 0.02 gives int(2.9999) = 2.
    if (nominal > 0.0f && step > nominal)
        return int(step / nominal + NonNetworkGVMotion::kRoundUp);
    return 1;
}

} // namespace

NonNetworkGVMotion::NonNetworkGVMotion(GroundVehicle* vehicle, BaseCarVirtualInputDevice* device)
    : GroundVehicleMotion(vehicle), _halfStep(0.5f * _stepSize), _frameStep(_stepSize), _vidPtr(device) {
    const DynamicsConfig config = DynamicsConfig::read();
    _nominalStep = frequencyStep(config.getData().playerModel.targetIntegrationFrequency);
    _nominalLIStep = frequencyStep(config.getData().aiModel.targetIntegrationFrequency);
}

// A virtual call in a destructor runs this class's version, so an override of _freeCollisionBody
// in a derived class is not reached from here.
NonNetworkGVMotion::~NonNetworkGVMotion() { _freeCollisionBody(); }

void NonNetworkGVMotion::_updateVehicleControls() {
    if (_vidPtr == nullptr)
        throw VykError::Error("_vidPtr null but required", "NonNetworkGVMotion", "_updateVehicleControls");
    const auto value = [this](std::int32_t id) { return _vidPtr->getChannel(id).getValue(); };
    // Button channels are read as integers: 1 on the tick the button is pressed.
    const auto pressed = [this](std::int32_t id) { return _vidPtr->getChannelValue(id) == 1; };
    _controls.steering = value(CarChannel::kSteering);
    _controls.throttle = value(CarChannel::kAcceleration);
    _controls.brake = value(CarChannel::kBrake);
    // The pedal runs opposite to engagement: a pedal at 0.25 leaves the clutch 0.75 engaged.
    _controls.clutchEngagement = 1.0f - value(CarChannel::kClutch);
    _controls.lineLock = pressed(CarChannel::kLineLock);
    _controls.parachute = pressed(CarChannel::kParachute);
    _controls.fuelFlowSwitch = pressed(CarChannel::kFuelFlowRate);
    _controls.flagAfterFuelFlow = false;
    _controls.ignition = pressed(CarChannel::kIgnition);
    _controls.flagAfterIgnition = false;
    for (bool& flag : _controls.furtherFlags)
        flag = false;
}

void NonNetworkGVMotion::_initState() {
    BaseCarInterface* car = _vehiclePtr->getCarInterface();
    // Without a car there is nothing to start from, and the body state stays as it was.
    if (car == nullptr)
        return;
    VykMath::Matrix4x3& pose = *_posePtr;
    // The car interface keeps the transpose of the motion's rotation.
    pose.assign(car->getRotation());
    pose.transpose();
    float offset[3];
    // Needs the pose already transposed, since it turns the body-axes offset into world axes. With
    // an unrotated car at (10, 50, 2) and an offset of (0, 1, 0), the body origin becomes (10, 49,
    // 2).
    BodyMath::rowTimes(_comOffsetPtr, pose, offset);
    const float* position = car->getPosition();
    for (int i = 0; i < 3; ++i)
        pose.row(3)[i] = position[i] - offset[i];
    // The transpose of a pure rotation is its inverse, so no general matrix inversion is needed.
    _worldToBodyPtr->assign(pose);
    _worldToBodyPtr->transpose();
    const float zero[3] = {};
    BodyMath::copy3(_bodyVelocityPtr, zero);
    BodyMath::copy3(_angularVelocityPtr, zero);
    BodyMath::copy3(_worldVelocityPtr, zero);
    _bodyPtr->setVector(Body::kWorldAcceleration, zero);
    _bodyPtr->setVector(Body::kAngularAcceleration, zero);
}

void NonNetworkGVMotion::_setCarPose(const VykMath::Matrix4x3& pose) {
    BaseCarInterface* car = _vehiclePtr->getCarInterface();
    if (car == nullptr)
        return;
    VykMath::Matrix3x3 rotation;
    rotation.assign(pose);
    rotation.transpose();
    car->setRotation(rotation);
    // Row 3 goes to the car as it stands. Unlike _initState, nothing here accounts for the
    // centre-of-mass offset, so the caller must pass a pose that already has the position meant
    // for the car.
    car->setPosition(pose.row(3));
}

void NonNetworkGVMotion::_makeCollisionBody() {
    _ownCollisionBodyPtr = new VykCollision::ActiveRCBody();
    // The inherited pointer is an alias for the owned body; _freeCollisionBody clears it only
    // while it still points there.
    _collisionBodyPtr = _ownCollisionBodyPtr;
    _ownCollisionBodyPtr->addCollider(_colliderPtr);
    if (BaseCarInterface* car = _vehiclePtr->getCarInterface())
        _ownCollisionBodyPtr->setSceneObject(car->getSceneNode());
    _ownCollisionBodyPtr->setProperty(13, *_inverseMassPtr);
    _ownCollisionBodyPtr->setVector(14, QmPoint3(_inverseInertiaPtr[0], _inverseInertiaPtr[1], _inverseInertiaPtr[2]));
    _ownCollisionBodyPtr->setVector(2, QmPoint3(_comOffsetPtr[0], _comOffsetPtr[1], _comOffsetPtr[2]));
    _ownCollisionBodyPtr->setProperty(22, _responseCoefficient[0]);
    _ownCollisionBodyPtr->setProperty(23, _responseCoefficient[1]);
}

void NonNetworkGVMotion::_registerCollisionHandlers() {
    VykCollision::ActiveRCBody* body = _ownCollisionBodyPtr;
    if (body == nullptr)
        return;
    _colliderPtr->setCallback(0, &Motion::contactThunk, this);
    body->setCallback(2, &Motion::notice2Thunk, this);
    body->setCallback(7, &Motion::notice7Thunk, this);
    // The qualified call picks the base class's callback slot 0, not the slots of the derived body
    // used around it.
    body->CollisionBody::setCallback(0, &Motion::collisionPassThunk, this);
    body->setCallback(4, &Motion::notice4Thunk, this);
    _colliderPtr->setCallback(1, &Motion::colliderNotice1Thunk, this);
    body->setCallback(5, &Motion::notice5Thunk, this);
    body->setCallback(6, &Motion::notice6Thunk, this);
    body->setCallback(8, &Motion::notice8Thunk, this);
    // The state goes in before the history is reset, so the history restarts from the present
    // pose.
    _pushStateToCollisionBody();
    body->resetHistory();
}

void NonNetworkGVMotion::_freeCollisionBody() {
    // The pointer is cleared at the end, so a repeated call, such as the destructor's after an
    // earlier release, does nothing.
    if (_ownCollisionBodyPtr == nullptr)
        return;
    // Off the analyzer first, so it never holds the body while its collider goes.
    _ownCollisionBodyPtr->setAnalyzer(nullptr);
    _ownCollisionBodyPtr->removeCollider(_colliderPtr);
    if (_collisionBodyPtr == _ownCollisionBodyPtr)
        _collisionBodyPtr = nullptr;
    delete _ownCollisionBodyPtr;
    _ownCollisionBodyPtr = nullptr;
}

void NonNetworkGVMotion::_pushStateToCollisionBody() { _pushStateTo(_ownCollisionBodyPtr); }

void NonNetworkGVMotion::_planSubSteps(float dt) {
    // The frame step, shortened for a step too long to simulate.
    _stepSize = dt;
    // Keeps the true clock step even when the simulated step is shortened below.
    _clockStep = dt;
    if (dt > kLongStep) {
        _stepSize = _nominalStep;
        // Set here because a nominal step of 0 makes the method return before the count is worked
        // out.
        _subStepCount = 1;
    }
    _frameStep = _stepSize;
    // A vanishing step keeps the previous plan.
    if (_stepSize < kShortestStep)
        return;
    // Equal sub-steps no longer than the nominal step.
    _subStepCount = subStepsFor(_stepSize, _nominalStep);
    // _frameStep was stored before this division and keeps the whole step. A frame of 0.025 with a
    // nominal step of 0.01 ends as three sub-steps of about 0.00833.
    _stepSize /= float(_subStepCount);
    _halfStep = 0.5f * _stepSize;
    // The implicit scheme's own sub-steps.
    if (_integrationType == 3) {
        // Works from _frameStep, because _stepSize has already been divided. A frame of 0.025
        // against 0.004 gives 7 sub-steps.
        _liSubStepCount = subStepsFor(_frameStep, _nominalLIStep);
        _liStepSize = _frameStep / float(_liSubStepCount);
        _halfLIStep = 0.5f * _liStepSize;
    }
}

void NonNetworkGVMotion::_restoreFrameStep() {
    _stepSize = _frameStep;
    _halfStep = 0.5f * _stepSize;
}

void NonNetworkGVMotion::_stepWholeFrame() {
    _stepSize = _frameStep;
    _halfStep = 0.5f * _frameStep;
    // The starting orientation is captured and the rotation vector cleared together, so the step
    // begins with no turn left from the previous frame.
    _rotation.assign(*_posePtr);
    _rotationVector[0] = _rotationVector[1] = _rotationVector[2] = 0.0f;
    _integratorPtr->step(_time, _stepSize);
    _restoreFrameStep();
}

} // namespace VykDynamics::MotionModels
