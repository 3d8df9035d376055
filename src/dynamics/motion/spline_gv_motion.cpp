/*
 * Moves a car along its path like a bead on a spline: speed and distance are integrated, and
 * position, heading, velocity and turn follow from the spline at that distance. In stepPass1 the
 * controls come first, then _updateMotion integrates, walks on to the next path point where a
 * spline ends and places the body, and the pose goes to the shown car, the car interface and the
 * collision proxy. The car interface holds the path point and the distance between frames. In
 * vehicle mode 2 the pose comes from outside and the velocities are derived from its change.
 */
#include "dynamics/motion/spline_gv_motion.h"

#include "collision/collider.h"
#include "collision/collision_analyzer.h"
#include "collision/collision_body.h"
#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "core/math/integrator.h"
#include "core/math/operations.h"
#include "core/time/clock.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/cars_local.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

const char* const kSplineClass = "SplineGVMotion";
constexpr float kRestThrottle = 0.01f;
constexpr float kStopSpeed = 0.1f;     // ft/s
constexpr float kStopBrake = 0.1f;
constexpr float kFadeSpeed = 1.0f;     // ft/s, braking fades out below
constexpr float kSteerSpeed = 10.0f;   // ft/s, the steering shown is computed as at least this
constexpr float kTireLoad = 750.0f;    // lb
constexpr float kWheelSpeedFactor = 0.952381f;
constexpr float kSplineRearRadius = 1.575f;    // ft, tires 2 and 3

// Declared noreturn so that code after a null check may dereference, and
// _updateTrapezoidalDerivatives needs no return value.
[[noreturn]] void fail(const char* message, const char* method) { throw VykError::Error(message, kSplineClass, method); }

} // namespace

SplineGVMotion::SplineGVMotion(BasicGVehicle* vehicle, BaseCarVirtualInputDevice* device, bool motionFlag)
    : NonNetworkGVMotion(vehicle, device), _vehicle(vehicle) {
    (void)motionFlag;
    vehicle->setFullMotion(this);
    vehicle->setVehicleMode(1);
    _makeIntegrator();
    _makeWheelStates();
    *_bodyWordPtr = 1;
    // Null before _setUp runs, so that the undo step finds no proxy to free when the setup fails
    // before _makeProxy.
    _collisionBodyPtr = nullptr;
    _proxyPtr = nullptr;
    _responseCoefficient[0] = 1.0f;
    _responseCoefficient[1] = 3.0f;
    // C++ does not run the destructor of an object whose constructor throws, so a failed setup has
    // to take back the registration and the resources here.
    setUpOrUndo([&] { _setUp(); },
                [&] {
                    if (vehicle->getFullMotion() == this)
                        vehicle->setFullMotion(nullptr);
                    releaseResources();
                });
}

SplineGVMotion::~SplineGVMotion() { releaseResources(); }

// The vehicle must still be alive at this point, because _freeProxy reaches the collision analyzer
// through it.
void SplineGVMotion::releaseResources() {
    _freeWheelStates();
    _freeIntegrator();
    _freeProxy();
}

void SplineGVMotion::_setUp() {
    // The vehicle's geometry from its car data first: the wheel points below come from it.
    _vehicle->setupFromCarData();
    _wheelbase = _vehicle->getWheelbase();
    _contactAngleCosine[0] = _contactAngleCosine[1] = kContactAngleCosine;
    _colliderPtr->setProp(0, 0.0f);
    _colliderPtr->setProp(1, 0.2f);
    _makeProxy();
    // Speed and distance along the spline.
    _numStates = 2;
    _numRates = 1;
    _integratorPtr->allocate(_numStates);
    _integratorPtr->setSplit(_numRates);
    _integratorPtr->setStateAddress(_speedVarIndex, &_speed);
    _integratorPtr->setDerivativeAddress(_speedVarIndex, &_longAccel);
    _integratorPtr->setStateAddress(_distanceVarIndex, &_distance);
    _integratorPtr->setDerivativeAddress(_distanceVarIndex, &_speed);
    for (std::size_t i = 0; i < _wheelStates.size() && i < std::size_t(BasicGVehicle::kWheels); ++i)
        BodyMath::copy3(_wheelStates[i]->pose.row(3), _vehicle->getWheelPoint(int(i)));
    // Comes last because it uses the geometry and the proxy made above. It throws when the car has
    // no path point or spline, which makes the construction fail.
    reset();
}

// _initState has to precede _resetProxy and _writeCarState, which pass on the pose and velocities
// it sets.
void SplineGVMotion::reset() {
    VehicleMotion::reset();
    _initState();
    _probeDirection[0] = _probeDirection[1] = 0.0f;
    _probeDirection[2] = 1.0f;
    _resetProxy();
    _longAngle = _latAngle = 0.0f;
    _previousLatAccel = 0.0f;
    _writeCarState();
}

void SplineGVMotion::_initState() {
    NonNetworkGVMotion::_initState();
    BaseCarInterface* car = _vehiclePtr->getCarInterface();
    if (car == nullptr || car->getCurrentPathPoint() == nullptr)
        fail("getCurrentDLP() null but required", "_initState");
    VykMath::Hermite3BSpline* spline = car->getCurrentSpline();
    if (spline == nullptr)
        fail("currentSplinePtr for initializing null but required", "_initState");
    _distance = car->getPathParameter();
    // Zero or less counts back from the end: on a 200 ft spline -5 becomes 195 and 0 becomes 200.
    // What is still outside is clamped, so -300 starts at 0.
    if (_distance <= 0.0f)
        _distance += spline->getLength();
    _distance = CarsLocal::clampf(_distance, 0.0f, spline->getLength());
    _placeOnSpline(*spline);
    const QmPoint3& tangent = spline->getTangent();
    _bodyVelocityPtr[0] = 0.0f;
    _bodyVelocityPtr[1] = _speed;
    _bodyVelocityPtr[2] = 0.0f;
    _worldVelocityPtr[0] = _speed * tangent.x;
    _worldVelocityPtr[1] = _speed * tangent.y;
    _worldVelocityPtr[2] = _speed * tangent.z;
}

// Places the body at _distance and returns the curvature there for the lateral acceleration and
// yaw rate. The callers first bring _distance down to at most the spline's length. Height comes
// from the vehicle, so the spline's own z does not lift the body.
float SplineGVMotion::_placeOnSpline(VykMath::Hermite3BSpline& spline) {
    const float t = spline.getParameterAtDistance(_distance);
    const QmPoint3 position = spline.getPosition(t);
    const float curvature = spline.getCurvature(t);  // signed: positive turns right
    float* p = _posePtr->row(3);
    p[0] = position.x;
    p[1] = position.y;
    // _updateCarPose adds the offset back, so the car is shown at exactly the height offset.
    p[2] = _vehicle->getHeightOffset() - _comOffsetPtr[2];
    // Braking can integrate the speed slightly below zero; the car does not reverse on its spline.
    _speed = std::max(_speed, 0.0f);
    VykMath::Matrix3x3 rotation;
    // Headings run clockwise and rotations about z counter-clockwise, hence the minus. Transposing
    // a pure rotation inverts it.
    rotation.setRotationZ(-spline.getHeading());
    _posePtr->assign(rotation);
    _worldToBodyPtr->assign(rotation);
    _worldToBodyPtr->transpose();
    return curvature;
}

// _worldVelocityPtr is rewritten only after the integration, so the speed used here, and with it
// the acceleration, stays that of the frame's start through the sub-steps.
void SplineGVMotion::_updateRKDerivatives(int stage) {
    (void)stage;
    _shownSpeed = BodyMath::length3(_worldVelocityPtr);
    _forwardSpeed = _bodyVelocityPtr[1];
    _controls.clutchEngagement = 1.0f;
    _longAccel = _controls.throttle * kThrottleAcceleration - _controls.brake * kBrakeDeceleration;
    // Braking fades with the speed, to half at 0.5 ft/s, so the car eases to rest instead of being
    // driven below zero.
    if (_shownSpeed < kFadeSpeed && _longAccel < 0.0f)
        _longAccel *= _shownSpeed;
}

bool SplineGVMotion::_updateTrapezoidalDerivatives(int stage) {
    (void)stage;
    fail("***NYI***", "_updateTrapezoidalDerivatives");
}

void SplineGVMotion::stepPass1() {
    VehicleMotion::stepPass1();
    _updateVehicleControls();
    _updateMotion();
    // Pushed after the motion so that the proxy gets this frame's pose.
    _pushStateToProxy();
}

void SplineGVMotion::_updateMotion() {
    BaseCarInterface* car = _vehiclePtr->getCarInterface();
    if (_vehicle->getVehicleMode() == 2) {
        // Placed from outside.
        VykMath::Matrix3x3 rotation;
        rotation.setRotationZ(_placedHeading);
        _posePtr->assign(rotation);
        _worldToBodyPtr->assign(rotation);
        _worldToBodyPtr->transpose();
        const float* p = _posePtr->row(3);
        _worldVelocityPtr[0] = _worldVelocityPtr[1] = _worldVelocityPtr[2] = 0.0f;
        _angularVelocityPtr[0] = _angularVelocityPtr[1] = _angularVelocityPtr[2] = 0.0f;
        // Moving 1 ft in 0.02 s gives 50 ft/s. For a step too short to divide by, the velocities
        // stay zero.
        if (_frameStep > kShortestStep) {
            _worldVelocityPtr[0] = (p[0] - _placedPrevious[0]) / _frameStep;
            _worldVelocityPtr[1] = (p[1] - _placedPrevious[1]) / _frameStep;
            _angularVelocityPtr[2] = (_placedHeading - _placedPreviousHeading) / _frameStep;
        }
        BodyMath::rowTimes(_worldVelocityPtr, *_worldToBodyPtr, _bodyVelocityPtr);
    } else {
        // Rest.
        if (car != nullptr && car->getTowFlag()) {
            // A resting car keeps its pose and its last published state; the return skips both
            // integration and publishing until the throttle exceeds 0.01.
            if (_controls.throttle <= kRestThrottle)
                return;
            car->setTowFlag(false);
        } else if (std::fabs(_speed) < kStopSpeed && _controls.throttle < kRestThrottle && _controls.brake > kStopBrake) {
            if (car != nullptr)
                car->setTowFlag(true);
            // The frame still runs to its end, so the stopped state is published before later
            // frames return early above.
            _speed = 0.0f;
            for (int i = 0; i < 3; ++i)
                _worldAccelerationPtr[i] = _bodyAccelerationPtr[i] = 0.0f;
            _latAccel = _longAccel = 0.0f;
        }
        // Speed and distance over the frame.
        _integratorPtr->setFrozen(_speedVarIndex, false);
        _integratorPtr->setFrozen(_distanceVarIndex, false);
        const VykTime::Clock* clock = _vehiclePtr->getClock();
        _planSubSteps(clock != nullptr ? clock->getStep() : 0.0f);
        _integratorPtr->step(_time, _frameStep);
        _restoreFrameStep();
        // Past the end of the spline onto the next ones.
        if (car == nullptr || car->getCurrentPathPoint() == nullptr)
            fail("AI currentDLptr NULL but required", "_updateMotion");
        VykMath::Hermite3BSpline* spline = car->getCurrentSpline();
        if (spline == nullptr)
            fail("currentSplinePtr NULL but required", "_updateMotion");
        // A drive line of splines without length cannot hold the distance: the walk is bounded
        // and the distance kept at the end of the last spline reached.
        for (int walked = 0; _distance > spline->getLength(); ++walked) {
            if (walked == kMaxSplinesPerStep) {
                _distance = spline->getLength();
                break;
            }
            // Has to come before the path point changes, while spline is still the one being left.
            _distance -= spline->getLength();
            BaseCarInterface::PathPoint* next = car->getNextPointOnPath(car->getCurrentPathPoint());
            if (next == nullptr)
                fail("currentDLptr (next) NULL but required", "_updateMotion");
            car->setCurrentPathPoint(next);
            spline = car->getCurrentSpline();
            if (spline == nullptr)
                fail("nextDLptr SplinePtr NULL but required", "_updateMotion");
        }
        // On the spline, with the curvature's acceleration and turn.
        const float curvature = _placeOnSpline(*spline);
        _previousLatAccel = _latAccel;
        // 100 ft/s on a right-hand bend of 500 ft radius (curvature 0.002) gives 20 ft/s² and a
        // yaw rate of -0.2 rad/s, negative because z turns counter-clockwise.
        _latAccel = _speed * _speed * curvature;
        _bodyAccelerationPtr[0] = _latAccel;
        _bodyAccelerationPtr[1] = _longAccel;
        _bodyAccelerationPtr[2] = 0.0f;
        BodyMath::rowTimes(_bodyAccelerationPtr, *_posePtr, _worldAccelerationPtr);
        const QmPoint3& tangent = spline->getTangent();
        _worldVelocityPtr[0] = _speed * tangent.x;
        _worldVelocityPtr[1] = _speed * tangent.y;
        _worldVelocityPtr[2] = _speed * tangent.z;
        _bodyVelocityPtr[0] = 0.0f;
        _bodyVelocityPtr[1] = _speed;
        _bodyVelocityPtr[2] = 0.0f;
        _shownSpeed = _forwardSpeed = _speed;
        _angularVelocityPtr[0] = _angularVelocityPtr[1] = 0.0f;
        _angularVelocityPtr[2] = -curvature * _speed;
        _angularAccelerationPtr[0] = _angularAccelerationPtr[1] = _angularAccelerationPtr[2] = 0.0f;
    }
    _updateCarPose();
    _writeCarState();
    // Stored for _initState, which starts from this distance on the next reset.
    if (car != nullptr)
        car->setPathParameter(_distance);
}

// Builds a separate pose for display, so the head-motion tilt never enters _posePtr, which the
// motion and the proxy work with.
void SplineGVMotion::_updateCarPose() {
    VykMath::Matrix3x3 tilt;
    _updateHeadMotion(tilt, _longAngle, _latAngle, _longScale, _latScale, _longRate, _latRate);
    VykMath::Matrix3x3 rotation;
    // With row vectors the left factor acts first, so the tilt is applied in body axes before the
    // turn into the world.
    tilt.multiply(*_posePtr, rotation);
    VykMath::Matrix4x3 shown;
    shown.assign(rotation);
    float offset[3];
    BodyMath::rowTimes(_comOffsetPtr, *_posePtr, offset);
    for (int i = 0; i < 3; ++i)
        shown.row(3)[i] = _posePtr->row(3)[i] + offset[i];
    _setCarPose(shown);
    // Wheels: spin with the speed, steer along the curvature.
    float spin = 0.0f;
    const BaseCarInterface* car = _vehiclePtr->getCarInterface();
    const float radius = car != nullptr ? car->getDrivenTireRadius() : 0.0f;
    // Angle turned in this step: 100 ft/s on a 1.05 ft radius over 0.01 s is 0.95 rad. Without a
    // car or a positive radius the wheels do not spin.
    if (BodyMath::length3(_worldVelocityPtr) >= CarsLocal::kStillSpeed && radius > 0.0f)
        spin = _bodyVelocityPtr[1] / radius * _stepSize;
    const float speed = std::max(_speed, kSteerSpeed);
    // The lateral acceleration is v² times curvature, so this comes to wheelbase times curvature:
    // 9 ft on a 100 ft radius gives 0.09 rad. The floor of 10 ft/s avoids dividing by zero and
    // shrinks the angle at a crawl, to 0.0225 rad at 5 ft/s.
    const float target = CarsLocal::clampf(_wheelbase * _latAccel / (speed * speed), -kMaxSteer, kMaxSteer);
    // A 1 Hz lag, so a jump in curvature between splines does not snap the wheels over.
    const float k = std::exp(-CarsLocal::kTwoPi * _stepSize);
    _steerShown = target * (1.0f - k) + k * _steerShown;
    VykMath::Matrix3x3 identity;
    _updateWheelNodes(identity, false, spin, _steerShown, false);
}

// With no engine, gearbox or tire model behind it, the motion publishes fixed values for gear,
// engine speeds, mass, tire loads and slips; attitude, speed and accelerations are those computed.
void SplineGVMotion::_writeCarState() {
    BaseCarInterface* car = _vehiclePtr->getCarInterface();
    if (car == nullptr)
        return;
    const float* w = _worldVelocityPtr;
    const float speed = BodyMath::length3(w);
    float a = 0.0f, b = 0.0f, c = 0.0f;
    _posePtr->getEulerAngles(a, b, c);
    car->setGear(2);
    car->setEngineRpm(1500.0f);
    // Yaw and yaw rate go out clockwise, against the counter-clockwise z axis used here, hence the
    // minus signs.
    car->setYawRate(-_angularVelocityPtr[2]);
    car->setYaw(-c);
    car->setPitch(a);
    car->setRoll(b);
    // At lower speed the velocity gives no dependable direction, so the nose supplies the heading,
    // and the turn rate, which divides by the speed, is set to zero.
    if (speed >= CarsLocal::kHeadingSpeed) {
        car->setHeading(VykMath::wrapAngle(std::atan2(w[0], w[1])));
        car->setTurnRate(_latAccel / speed);
    } else {
        car->setHeading(-VykMath::wrapAngle(c));
        car->setTurnRate(0.0f);
    }
    car->setSpeed(speed);
    car->setLateralG(_latAccel * CarsLocal::kFeetPerSecondToG);
    car->setLongitudinalG(_longAccel * CarsLocal::kFeetPerSecondToG);
    car->setVelocity(w);
    car->setMotionKind(0);
    car->setBrakeLight(_controls.brake > CarsLocal::kBrakeLight);
    car->setSteerAngles(1.0f, -1.0f);
    car->setDynamicsSettingA(1.0f);
    car->setDynamicsFactor(1.0f);
    car->setDynamicsSettingB(0.9f);
    car->setVehicleMass(100.0f);
    car->setEngineFlagA(false);
    car->setEngineValueF(0.0f);
    car->setStallRpm(1000.0f);
    car->setShiftLightRpm(6000.0f);
    car->setRevLimitRpm(8000.0f);
    car->setDrivenTireRadius(1.05f);
    car->setTopGear(5);
    car->setWheelbase(_wheelbase);
    car->setDrivenTireSpinning(false);
    car->setAnyTireLocked(false);
    for (std::int32_t i = 0; i < BasicGVehicle::kWheels; ++i) {
        BaseTireInterface* tire = car->getTire(i);
        if (tire == nullptr)
            continue;
        tire->setLoad(kTireLoad);
        tire->setLongitudinalSlip(0.0f);
        tire->setLateralSlip(0.0f);
        tire->setSpinning(false);
        tire->setLocked(false);
        tire->setSpinRate(speed * kWheelSpeedFactor);
        const float radius = i < 2 ? CarsLocal::kFrontTireRadius : kSplineRearRadius;
        tire->setLoadedRadius(radius);
        tire->setEffectiveRadius(radius);
    }
}

// The motion owns the proxy and the analyzer is only handed the pointer, so each registration here
// needs its removal in _freeProxy.
void SplineGVMotion::_makeProxy() {
    _proxyPtr = new VykCollision::NonResponsiveCBody();
    if (BaseCarInterface* car = _vehiclePtr->getCarInterface())
        _proxyPtr->setSceneObject(car->getSceneNode());
    _proxyPtr->setVector(2, QmPoint3(_comOffsetPtr[0], _comOffsetPtr[1], _comOffsetPtr[2]));
    _proxyPtr->setProperty(1, _vehicle->getScalar(0));
    if (VehicleDynamicsSimulator* simulator = _vehicle->getSimulator())
        if (VykCollision::CollisionAnalyzer* analyzer = simulator->getCollisionAnalyzer())
            analyzer->addBody(_proxyPtr);
}

void SplineGVMotion::_resetProxy() {
    _pushStateToProxy();
    if (_proxyPtr != nullptr)
        _proxyPtr->resetHistory();
}

void SplineGVMotion::_freeProxy() {
    if (_proxyPtr == nullptr)
        return;
    // Removal comes before the delete, or the analyzer could be left with a dangling pointer.
    if (VehicleDynamicsSimulator* simulator = _vehicle->getSimulator())
        if (VykCollision::CollisionAnalyzer* analyzer = simulator->getCollisionAnalyzer())
            analyzer->removeBody(_proxyPtr);
    delete _proxyPtr;
    // Cleared so that a second call returns at once instead of deleting twice.
    _proxyPtr = nullptr;
}

void SplineGVMotion::_pushStateToProxy() { _pushStateTo(_proxyPtr); }

} // namespace VykDynamics::MotionModels
