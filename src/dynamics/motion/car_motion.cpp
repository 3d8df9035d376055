// The car motion's construction, initialisation, reset and teardown, and its step: the two
// passes, the controls, the sub-step loop and the hand-over of the pose to the car.

#include "dynamics/motion/car_motion.h"

#include "collision/collider.h"
#include "collision/responsive_body.h"
#include "core/error.h"
#include "core/math/integrator.h"
#include "core/time/clock.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_motion_math.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/cars_local.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/motion/vehicle_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/wheel.h"

#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

const char* const kCarMotionClass = "CarMotion";
constexpr float kSpeedPerMph = 1.4666667f;   // ft/s per mph
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kNoDetailValue = BaseCarVirtualInputDevice::kNoSimulationDetail;
constexpr float kNoDetailTolerance = 0.0001f;
constexpr float kSimpleModelThreshold = 0.5f;  // AI cars with a simple motion switch here
constexpr float kDetailThreshold = 0.01f;      // every other car
constexpr int kDragRaceFactory = 1;
constexpr float kHalfGravity = 16.087f;        // ft/s², the sweep's fall allowance per dt²·2

// The index of state k of the twelve: vx vy vz wx wy wz x y z phix phiy phiz.
enum StateSlot { kVx = 0, kWx = 3, kX = 6, kPhi = 9 };

} // namespace

using CarsLocal::kGravity;

// --- construction -------------------------------------------------------------------------------

CarMotion::CarMotion(Car* car, BaseCarVirtualInputDevice* device, bool flag, std::int32_t integrationType)
    : NonNetworkGVMotion(car, device), _carPtr(car) {
    setUpOrUndo([&] { _construct(flag, integrationType); }, [&] { _release(); });
}

void CarMotion::_construct(bool flag, std::int32_t integrationType) {
    if (integrationType < 0 || integrationType > 3)
        throw VykError::Error("Bad integration type", kCarMotionClass, "CarMotion");
    _integrationType = integrationType;
    // Members start empty: the wheel contacts face up, the matrices and loggers are empty.
    _state.eom.reset();
    _state.car = _carPtr->getCarInterface();
    // The motion is the car's own, its motion for mode 0 and the body's.
    _carPtr->setFullMotion(this);
    // The dynamics configuration.
    const DynamicsConfig config = DynamicsConfig::read();
    const VykScript::DynamicsData& data = config.getData();
    _verticalLock = data.holdUpEnable;
    const float frequency = _carPtr->getDynamicsModel() == 1 ? data.aiModel.targetIntegrationFrequency
                                                             : data.playerModel.targetIntegrationFrequency;
    _nominalStep = frequency != 0.0f ? 1.0f / frequency : 0.0f;
    _state.verticalSpeedLimit = config.getVerticalSpeedLimit();
    // The integrator comes with the state layout (_layOutStates) once the components have
    // said what they append; no collision body yet.
    _collisionBodyPtr = nullptr;
    _numStates = 6;
    _state.integrationType = _integrationType;
    // The components; a chassis the car makes takes this motion's state (Car::getMotionState).
    _carPtr->createParts();
    setChassis(_carPtr->getChassis());
    // Response coefficients.
    _responseCoefficient[0] = kResponseCoefficient0;
    _responseCoefficient[1] = kResponseCoefficient1;
    // Shifting on release follows the player driver model unless the caller forbids it.
    _shiftOnRelease = !flag && (data.playerModel.transmissionType & 2) != 0;
    _carControls = std::make_unique<CarControls>(_carPtr, _shiftOnRelease);
    _publisher = std::make_unique<CarStatePublisher>(_carPtr);
    _telemetry = std::make_unique<CarTelemetry>(_carPtr);
    _linear = _chassisPtr != nullptr ? std::unique_ptr<EomLinearSolver>(new ChassisEomLinearSolver(*_chassisPtr))
                                     : std::unique_ptr<EomLinearSolver>(new StandardEomLinearSolver());
    // The set-up.
    _init();
}

VehicleSubSystems::Chassis* CarMotion::setChassis(VehicleSubSystems::Chassis* chassis) {
    _chassisPtr = chassis;
    if (chassis != nullptr) {
        chassis->setMotion(&_state);
        chassis->setDynamicsModel(_carPtr->getDynamicsModel());
    }
    _carPtr->setChassis(chassis);
    return chassis;
}

void CarMotion::_init() {
    // The car's own set-up.
    _carPtr->initialize();
    // Contact cones of 45°.
    _contactAngleCosine[0] = _contactAngleCosine[1] = kContactAngleCosine;
    // The collider's parameters.
    if (_colliderPtr != nullptr) {
        _colliderPtr->setProp(0, 0.0f);
        _colliderPtr->setProp(1, 0.2f);
    }
    // The car's contact segments move into the collision body's frame.
    _carPtr->prepareContactPoints();
    // The collision body.
    _makeCollisionBody();
    // The chassis's set-up.
    _state.mass = *_massPtr;
    for (int i = 0; i < 3; ++i)
        _state.principalInertia[i] = _inertiaPtr[i];
    if (_chassisPtr != nullptr)
        _chassisPtr->initialize();
    // State layout, 9. loggers, 10. reset.
    _layOutStates();
    _telemetry->setUp(DynamicsConfig::read(), _nominalStep);
    _bindGround();
    reset();
    // The collision body, its state pushed and its handlers registered, joins the simulator's
    // analyzer, so the car meets the other cars and the scene's bodies from its first collision
    // pass; without a simulator or an analyzer the car runs against the ground alone.
    if (VykCollision::CollisionAnalyzer* analyzer = _carPtr->getCollisionAnalyzer();
        analyzer != nullptr && _ownCollisionBodyPtr != nullptr)
        _ownCollisionBodyPtr->setAnalyzer(analyzer);
    _ready = true;
}

bool CarMotion::_drivetrainIntegrates() const {
    const VehicleSubSystems::DriveTrain* d = _chassisPtr != nullptr ? _chassisPtr->getDriveTrain() : nullptr;
    return d != nullptr && d->getIntegrator() != nullptr;
}

VehicleSubSystems::Wheel* CarMotion::_wheel(int i) const {
    return _chassisPtr != nullptr ? _chassisPtr->getWheel(static_cast<WheelIndex>(i)) : nullptr;
}

void CarMotion::_layOutStates() {
    const bool ownDrive = _drivetrainIntegrates();
    VehicleSubSystems::DriveTrain* driveTrain = _chassisPtr != nullptr ? _chassisPtr->getDriveTrain() : nullptr;
    // Velocity level: the body's six, the chassis's, then the wheels' and the drive train's.
    for (int i = 0; i < 6; ++i)
        _stateIndex[kVx + i] = i;
    _state.stateCounter = 6;
    if (_chassisPtr != nullptr && _integrationType != 2)
        _chassisPtr->allocateRateStates();
    if (!ownDrive) {
        for (int i = 0; i < kWheelCount; ++i)
            if (VehicleSubSystems::Wheel* w = _wheel(i))
                w->allocateSpinRateState();
        if (driveTrain != nullptr)
            driveTrain->allocateStates(_state.stateCounter);
    }
    _numRates = _state.stateCounter;
    // Position level: the body's six, the chassis's, the wheels'.
    for (int i = 0; i < 6; ++i)
        _stateIndex[kX + i] = _state.stateCounter + i;
    _state.stateCounter += 6;
    if (_chassisPtr != nullptr && _integrationType != 2)
        _chassisPtr->allocatePositionStates();
    if (!ownDrive)
        for (int i = 0; i < kWheelCount; ++i)
            if (VehicleSubSystems::Wheel* w = _wheel(i))
                w->allocateSpinAngleState();
    _numStates = _state.stateCounter;
    _makeIntegrator();
    // The implicit scheme makes no integrator: the states are bound in a register of its own.
    if (_integrationType == 3) {
        _implicitTable = std::make_unique<ImplicitStateTable>();
        _implicitTable->allocate(_numStates);
    }
    VykMath::Integrator* registry = _integratorPtr != nullptr ? _integratorPtr : _implicitTable.get();
    _state.integrator = registry;
    if (registry == nullptr)
        return;
    // Bindings: velocities to accelerations, position to velocity, rotation vector to rate.
    VykMath::Integrator& integrator = *registry;
    float* position = _posePtr->row(3);
    for (int i = 0; i < 3; ++i) {
        integrator.setStateAddress(_stateIndex[kVx + i], &_worldVelocityPtr[i]);
        integrator.setDerivativeAddress(_stateIndex[kVx + i], &_worldAccelerationPtr[i]);
        integrator.setStateAddress(_stateIndex[kWx + i], &_angularVelocityPtr[i]);
        integrator.setDerivativeAddress(_stateIndex[kWx + i], &_angularAccelerationPtr[i]);
        integrator.setStateAddress(_stateIndex[kX + i], &position[i]);
        integrator.setDerivativeAddress(_stateIndex[kX + i], &_worldVelocityPtr[i]);
        integrator.setStateAddress(_stateIndex[kPhi + i], &_rotationVector[i]);
        integrator.setDerivativeAddress(_stateIndex[kPhi + i], &_angularVelocityPtr[i]);
    }
    if (_chassisPtr != nullptr && _integrationType != 2)
        _chassisPtr->registerStates();
    if (!ownDrive) {
        for (int i = 0; i < kWheelCount; ++i)
            if (VehicleSubSystems::Wheel* w = _wheel(i))
                w->registerSpinStates();
        if (driveTrain != nullptr)
            driveTrain->bindStates();
    }
    if (_integrationType == 3)
        _bindImplicitStates();
}

// --- initial state and reset --------------------------------------------------------------------

void CarMotion::_initState() {
    NonNetworkGVMotion::_initState();
    // At rest: the ground-vehicle layer's initial speed and rates are 0 for a car.
    const float s = _spare[0], r1 = _spare[1], r2 = _spare[2], r3 = _spare[3];
    const float body[3] = {0.0f, kSpeedPerMph * s, 0.0f};
    BodyMath::copy3(_bodyVelocityPtr, body);
    _angularVelocityPtr[0] = kDegToRad * r2;
    _angularVelocityPtr[1] = kDegToRad * r1;
    _angularVelocityPtr[2] = -kDegToRad * r3;
    // The chassis's initial state: its parts reset and the car on the ground below it.
    _worldToBodyPtr->assign(*_posePtr);
    _worldToBodyPtr->transpose();
    _syncComponentState();
    if (_chassisPtr != nullptr) {
        _chassisPtr->reset();
        _chassisPtr->resetStates();
        _chassisPtr->placeOnGround();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                _posePtr->m[r][c] = _state.bodyToWorld[r][c];
        for (int i = 0; i < 3; ++i)
            _posePtr->row(3)[i] = _state.position[i];
    }
    // The drop: height, then roll and pitch.
    _posePtr->row(3)[2] += _dropHeight;
    CarsLocal::applyDropAttitude(*_posePtr, _dropRoll, _dropPitch);
    // World-to-body rotation and world velocity.
    _worldToBodyPtr->assign(*_posePtr);
    _worldToBodyPtr->transpose();
    BodyMath::rowTimes(_bodyVelocityPtr, *_posePtr, _worldVelocityPtr);
    // The components see the new state.
    _syncComponentState();
    _rotation.assign(*_posePtr);
}

void CarMotion::reset() {
    // 1.
    _timeScale = 1.0f;
    _activeContactCount = 0;
    _firstStep = true;
    if (_integrationType != 3 && _integratorPtr != nullptr)
        _integratorPtr->setRestart(true);
    // 2.
    _contactFlagsSet = false;
    _initState();
    // 3.
    _midStage = false;
    if (_ownCollisionBodyPtr != nullptr) {
        _ownCollisionBodyPtr->setProperty(22, _responseCoefficient[0]);
        _ownCollisionBodyPtr->setProperty(23, _responseCoefficient[1]);
    }
    // The drive train's parts; the wheels' contact velocities.
    if (_chassisPtr != nullptr && _chassisPtr->getDriveTrain() != nullptr)
        _chassisPtr->getDriveTrain()->resetAll();
    for (int i = 0; i < kWheelCount; ++i)
        if (VehicleSubSystems::Wheel* w = _wheel(i))
            w->_contactVelocity = QmPoint3();
    // 5.
    _registerCollisionHandlers();
    // 6.
    for (int k = 0; k < 6; ++k) {
        _contactFlags[k] = 0;
        _lockValues[k] = 0.0f;
    }
    _tireLoadTotal = 0.0f;
    _bodyContactCount = 0;
    _contactMode = 0;
    _fullHoldPending = false;
    // The publication's filter.
    _publisher->reset();
    _syncComponentState();
}

bool CarMotion::onCarReset() {
    BaseCarInterface* game = _carPtr->getCarInterface();
    if (game == nullptr || _ownCollisionBodyPtr == nullptr)
        return false;
    VykMath::Matrix4x3 pose;
    if (dynamic_cast<const DragRaceCarFactory*>(VehicleFactory::getInstance()) != nullptr) {
        pose.assign(game->getRotation());
        pose.transpose();
    }
    const float* p = game->getPosition();
    for (int i = 0; i < 3; ++i)
        pose.row(3)[i] = p[i];
    _ownCollisionBodyPtr->setTransform(3, pose);
    return true;
}

// --- teardown -----------------------------------------------------------------------------------

CarMotion::~CarMotion() { _release(); }

void CarMotion::_release() noexcept {
    // The loggers write their files; a failure is reported, never thrown.
    if (_telemetry != nullptr)
        _telemetry->tearDown();
    if (_carPtr->getFullMotion() == this)
        _carPtr->setFullMotion(nullptr);
    if (_chassisPtr != nullptr && _chassisPtr->getMotion() == &_state)
        _chassisPtr->setMotion(nullptr);
    _state.integrator = nullptr;
    _freeIntegrator();
    if (_integrationType == 3)
        _freeIntegrationArrays();
    _freeCollisionBody();
    _ready = false;
}

bool CarMotion::writeUserRun() { return _telemetry->writeUserRun(); }

// --- step ---------------------------------------------------------------------------------------

void CarMotion::stepPass1() {
    NonNetworkGVMotion::stepPass1();
    _updateVehicleControls();
    _updateMotion();
    _pushStateToCollisionBody();
    if (_chassisPtr != nullptr)
        _chassisPtr->finishStep();
    // The "Simulation Detail" channel hands the car to its simple motion and back.
    if (_vidPtr == nullptr)
        return;
    VykInput::VirtualInputChannel& detail = _vidPtr->getChannel(CarChannel::kSimulationDetail);
    const float v = detail.getValue();
    // The value acts once: the mark goes back so that a value nobody writes again is no value.
    detail.floatValue = kNoDetailValue;
    if (std::fabs(v - kNoDetailValue) <= kNoDetailTolerance || !_carPtr->isSwitchingPermitted())
        return;
    _carPtr->setSimulationDetail(v);
    const float threshold = _carPtr->getDynamicsModel() == 1 && _carPtr->getSimpleMotion() != nullptr
                                ? kSimpleModelThreshold
                                : kDetailThreshold;
    if (v > threshold) {
        if (_carPtr->getMotionMode() != 0)
            _carPtr->setMotionMode(0);
    } else if (_carPtr->getMotionMode() != 1) {
        _carPtr->setMotionMode(1);
        if (_carPtr->getMotionMode() == 1)
            if (BaseCarInterface* game = _carPtr->getCarInterface())
                game->setMotionKind(1);
    }
}

void CarMotion::stepPass2() {
    if (_bodyPtr->getContactCount() > 0 || _collided ||
        (_ownCollisionBodyPtr != nullptr && _ownCollisionBodyPtr->getProperty(18) > 0.0f))
        _updateCarPose();
    PublishInputs inputs;
    inputs.time = _time;
    inputs.subStep = _stepSize;
    inputs.longAccel = _longAccel;
    inputs.latAccel = _latAccel;
    inputs.pathTurnRate = _pathTurnRate;
    inputs.held = _held;
    _publisher->publish(inputs);
}

void CarMotion::_onSegmentHit(const VykCollision::CrossingReport* hit) {
    (void)hit;
    if (BaseCarInterface* game = _carPtr->getCarInterface())
        game->setGateCrossing();
}

void CarMotion::_updateVehicleControls() {
    NonNetworkGVMotion::_updateVehicleControls();
    _carControls->apply(_controls, *_vidPtr, _time, _bodyVelocityPtr);
    _held = _carControls->isHeld();
    _state.brakePedal = _controls.brake;
    _state.lineLockPressed = _controls.lineLock;
    // Integrator holds: a held tick keeps the car where it is in the ground plane.
    VykMath::Integrator* integrator = _integratorPtr;
    if (integrator == nullptr)
        return;
    const int planar[6] = {_stateIndex[kX], _stateIndex[kX + 1], _stateIndex[kPhi + 2],
                           _stateIndex[kVx], _stateIndex[kVx + 1], _stateIndex[kWx + 2]};
    const int others[6] = {_stateIndex[kX + 2], _stateIndex[kPhi], _stateIndex[kPhi + 1],
                           _stateIndex[kVx + 2], _stateIndex[kWx], _stateIndex[kWx + 1]};
    if (_held) {
        for (int i : planar)
            integrator->setFrozen(i, true);
        if (_fullHoldPending)
            for (int i : others)
                integrator->setFrozen(i, true);
    } else {
        for (int i : planar)
            integrator->setFrozen(i, false);
        if (_fullHoldPending) {
            _fullHoldPending = false;
            for (int i : others)
                integrator->setFrozen(i, false);
        }
    }
    if (_verticalLock) {
        integrator->setFrozen(_stateIndex[kX + 2], true);
        integrator->setFrozen(_stateIndex[kVx + 2], true);
    }
}

void CarMotion::_updateMotion() {
    VehicleSubSystems::DriveTrain* driveTrain = _chassisPtr != nullptr ? _chassisPtr->getDriveTrain() : nullptr;
    VehicleSubSystems::Engine* engine = _chassisPtr != nullptr ? _chassisPtr->getEngine() : nullptr;
    BaseCarInterface* game = _carPtr->getCarInterface();
    // The engine follows the game car's damage state: its engine and supercharger intact flags
    // and its cylinders. The gauges' engine-running flag is not a damage state: it reads false
    // before the first publication, and following it shut every engine down for good on the
    // first step. Damage only goes one way: an engine shut down (by its dead cylinders or by
    // the simulator) or a failed blower is not revived because the game car has not yet
    // published the loss.
    if (game != nullptr && engine != nullptr) {
        if (!game->isEngineIntact() && !engine->shutDown)
            engine->setShutDown(true);
        if (!game->isSuperchargerIntact() && !engine->blowerFailed)
            engine->setBlowerFailed(true);
        for (std::int32_t i = 0; i < game->getCylinderCount(); ++i)
            if (!game->isCylinderIntact(i) && engine->isCylinderFiring(int(i)))
                engine->disableCylinder(int(i));
    }
    // Traction control's intervention is reported for one frame: the engine only ever sets
    // it, the publication of the frame's end reads it, and it starts each frame clear.
    if (engine != nullptr)
        engine->tractionControlIntervened = false;
    // Drafting air.
    if (game != nullptr && _chassisPtr != nullptr && _chassisPtr->getAerodynamics() != nullptr) {
        const float* air = game->getDraftStateRecord();
        if (air != nullptr)
            _chassisPtr->getAerodynamics()->setDraftAirVelocity(air);
    }
    // 5.
    const std::int32_t model = _carPtr->getDynamicsModel();
    if (model < 0 || model > 3)
        throw VykError::Error("Bad _dynamicsModel", kCarMotionClass, "_updateMotion");
    // The sub-step plan.
    const VykTime::Clock* clock = _vehiclePtr->getClock();
    _planSubSteps(clock != nullptr ? clock->getStep() : _frameStep);
    if (_drivetrainIntegrates() && driveTrain != nullptr)
        driveTrain->computeSubSteps();
    // 7.
    if (!(_stepSize > kMinSubStep) || _carPtr->getHeldFlag() == 1)
        return;
    // Collision sweep over the frame.
    const float t0 = _time;
    const float dt = _frameStep;
    const float* p = _posePtr->row(3);
    const float* v = _worldVelocityPtr;
    if (_ownCollisionBodyPtr != nullptr) {
        const float radius = 0.5f * std::sqrt((dt * v[0]) * (dt * v[0]) + (dt * v[1]) * (dt * v[1])) +
                             _carPtr->getBoundingRadius() + 2.0f * kHalfGravity * dt * dt;
        _ownCollisionBodyPtr->setQueryCircle(p[0] + 0.5f * dt * v[0], p[1] + 0.5f * dt * v[1], radius);
    }
    // The sub-steps.
    _frameStartTime = t0;
    _state.stepLength = dt;
    _state.subStepCount = _subStepCount;
    _state.wholeStep = dt;
    _state.stepEndTime = t0 + dt;
    try {
        float accumulated = 0.0f;
        const float h = _stepSize;
        for (int i = 0; i < _subStepCount; ++i) {
            _carPtr->setSubStepIndex(i);
            _state.subStepIndex = i;
            _startTime = _time;
            _stepSize = CarMotionMath::subStepLength(i, _subStepCount, h, dt, accumulated);
            _halfStep = 0.5f * _stepSize;
            _state.subStepLength = _stepSize;
            _rotation.assign(*_posePtr);
            _positionsCorrected = false;
            _rotationVector[0] = _rotationVector[1] = _rotationVector[2] = 0.0f;
            if (_drivetrainIntegrates() && driveTrain != nullptr) {
                float t = _time;
                for (int k = 0; k < driveTrain->getSubStepCount(); ++k) {
                    _state.time = t;
                    driveTrain->getIntegrator()->step(t, driveTrain->getSubStep());
                }
            }
            _saveSubStep();
            if (_integrationType == 3)
                _integrateLinearizedImplicit(_time, _stepSize);
            else
                _integratorPtr->step(_time, _stepSize);
            if (_stepSingular)
                _restoreSubStep();
            _keepInsideWalls();
            _state.time = _time;
            _updateTelemetry();
            _updatePlanarAccelerations();
            if (_carPtr->getHeldFlag() == 1)
                break;
        }
        _startTime = t0;
        _restoreFrameStep();
    } catch (const VykError::ErrorMotionAbort&) {
        _time = t0;
        if (_vidPtr != nullptr)
            _vidPtr->getChannel(CarChannel::kReset).intValue = 0;
        if (game != nullptr)
            game->resetOnTrack();
        if (VehicleDynamicsSimulator* simulator = _carPtr->getSimulator())
            simulator->resetVehicle(game);
    } catch (const VykError::Error&) {
        throw;
    } catch (...) {
        throw VykError::Error("Unrecognized exception rethrown", kCarMotionClass, "_updateMotion");
    }
    // 11.
    _updateCarPose();
}

void CarMotion::_updateCarPose() {
    float offset[3];
    BodyMath::rowTimes(_comOffsetPtr, *_posePtr, offset);
    VykMath::Matrix4x3 carPose;
    carPose.assign(*_posePtr);
    for (int i = 0; i < 3; ++i)
        carPose.row(3)[i] = _posePtr->row(3)[i] + offset[i];
    _setCarPose(carPose);
    // The drawn tires follow their wheels. They hang in the car's nodes, whose origin is the
    // reference point just placed, so their places are measured from it.
    BodyMath::copy3(_state.referenceOffset, _comOffsetPtr);
    for (int i = 0; i < kWheelCount; ++i)
        if (VehicleSubSystems::Wheel* w = _wheel(i))
            w->placeTireNode();
}

void CarMotion::_updateTelemetry() {
    CarTelemetryInputs& in = _telemetry->inputs;
    in.time = _time;
    in.longAccel = _longAccel;
    in.latAccel = _latAccel;
    in.pathTurnRate = _pathTurnRate;
    _telemetry->update(in);
}

} // namespace VykDynamics::MotionModels
