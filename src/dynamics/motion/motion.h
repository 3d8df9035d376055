#pragma once
// Motion models: a motion moves one body each dynamics step. The body owns the physical state;
// the motion binds pointers to it at construction, owns the numeric integrator, answers the
// notifications of the body's collision objects and implements the two passes of the step.
//
//   Motion                      root: state bindings, registry, collision hooks, integration
//     BodyMotion                a free rigid body (body_motion.h)
//     VehicleMotion             time and step of a vehicle
//       GroundVehicleMotion     wheeled vehicles (ground_vehicle_motion.h)
//         ReplayGVMotion
//         NonNetworkGVMotion    locally simulated vehicles (non_network_gv_motion.h)
//
// The virtual operations keep the order of the whole tree; derived layers append theirs.
// Every motion joins a process-wide registry at construction (its _index is its position) and
// leaves it in its destructor; later motions' indices move down.
//
// Integration (motion_integration.cpp): type 0 Runge-Kutta-Blum, 1 or 2 trapezoidal, 3 the
// linearised implicit step of this class. Every motion is made with type 0; a derived class
// may set another type before its integrator is made.
//
// Faults throw VykError::Error(message, class, method). Main thread only.

#include "core/math/matrix4x3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VykCollision {
class CollisionBody;
class Collider;
struct ContactData;
struct CrossingReport;
namespace Detection {
class Isector;
class SkeletonVolume;
} // namespace Detection
} // namespace VykCollision
namespace VykMath {
class Integrator;
}

namespace VykDynamics {

class Body;
class Vehicle;

namespace MotionModels {

class Motion {
public:
    static constexpr int kMaxActiveContacts = 3;
    static constexpr float kContactAngleCosine = 0.70710678f;  // cos 45°
    static constexpr int kMaxNewtonIterations = 200;

    explicit Motion(Body* body);
    virtual ~Motion();
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // which 0 or 1; others ignored.
    virtual void setResponseCoefficient(int which, float value);
    virtual void _onImpulseApplied() {}
    virtual void _onCollisionNotice7() {}
    // The collision pass of this body is over.
    virtual void _onCollisionPass();
    // The collider's contact report: records one contact in the body's table.
    virtual void _onContact(const VykCollision::ContactData* report);
    virtual void _onCollisionNotice4(VykCollision::ContactData* argument);
    virtual void _onCollisionNotice5(const void* argument) { (void)argument; }
    virtual void _onColliderNotice1(const void* argument);
    virtual void _onCollisionNotice6() {}
    virtual void _onSegmentHit(const VykCollision::CrossingReport* hit) { (void)hit; }
    virtual VykCollision::CollisionBody* getCollisionBody() const { return _collisionBodyPtr; }
    // The integrator's callback for a stage.
    virtual void _derivatives(int stage);
    virtual void stepPass1() {}
    virtual void stepPass2() {}
    virtual void _reportContactCount(int n);
    virtual void _pullCollisionState();
    virtual void _pushVelocities();
    virtual void _pushCollisionState();
    // Copies the pose and both velocities into a collision body (none when null) and starts the
    // step with no contacts; every motion that keeps a collision body of its own shares this.
    void _pushStateTo(VykCollision::CollisionBody* target);
    virtual void _allocateIntegrationArrays();
    virtual void _updateRKDerivatives(int stage) { (void)stage; }
    virtual bool _updateTrapezoidalDerivatives(int stage) {
        (void)stage;
        return false;
    }
    virtual void _freeIntegrationArrays();
    virtual void _integrateLinearizedImplicit(float& time, float dt);
    virtual float _meritLI(int mode);
    virtual void _updateLIFunctions(int mode) { (void)mode; }
    virtual void _updateLIJacobian();
    virtual void _lineSearchLI(float fOld, float& f, float maxStep, bool& check);
    virtual void _prepareLI() {}
    virtual void _updateRotationJacobians();
    virtual void reset();

    static Motion* getMotion(int index);  // null out of range
    static int getMotionCount();
    // The motion whose collision body is the given one (front of the registry first), or null.
    static Motion* findByCollisionBody(const VykCollision::CollisionBody* collisionBody);

    int getIndex() const { return _index; }
    Body* getBody() const { return _bodyPtr; }
    VykMath::Integrator* getIntegrator() const { return _integratorPtr; }
    std::int32_t getIntegrationType() const { return _integrationType; }
    bool isFirstStep() const { return _firstStep; }
    bool hasCollided() const { return _collided; }
    float getResponseCoefficient(int which) const { return _responseCoefficient[std::size_t(which)]; }
    const float* getOrientation() const { return _orientation; }
    int getActiveContactCount() const { return _activeContactCount; }

    // Implicit-method set-up for derived classes: n variables, m of them rates.
    void setImplicitSize(int states, int rates, int capacity);
    void bindImplicitState(int i, float* state) { _liStates[std::size_t(i)] = state; }
    void bindImplicitRate(int i, float* rate, float* second) {
        _liRates[std::size_t(i)] = rate;
        _liSecond[std::size_t(i)] = second;
    }
    float* residual() { return _liResidual.data(); }
    float jacobian(int row, int column) const { return _liJacobian[std::size_t(row * _maxLIStates + column)]; }
    const VykMath::Matrix3x3& rotationDerivative(int i) const { return _rotationJacobian[std::size_t(i)]; }
    const VykMath::Matrix3x3& rotationDerivativeTransposed(int i) const {
        return _rotationJacobianT[std::size_t(i)];
    }
    const VykMath::Matrix3x3& rotationVelocityProducts() const { return _rotationVelocityProducts; }

protected:
    friend class VykDynamics::Body;
    // Registers the collision hooks on a responsive collision body; the plain C callbacks
    // of the collision layer reach the virtual operations through these.
    static int contactThunk(void* argument, void* context);
    static int notice4Thunk(void* argument, void* context);
    static int notice7Thunk(void* argument, void* context);
    static int notice2Thunk(void* argument, void* context);
    static int notice5Thunk(void* argument, void* context);
    static int notice6Thunk(void* argument, void* context);
    static int notice8Thunk(void* argument, void* context);
    static int colliderNotice1Thunk(void* argument, void* context);
    static void collisionPassThunk(VykCollision::CollisionBody* body, void* context);
    static int derivativesThunk(int stage, void* context);

    int _index;
    Body* _bodyPtr;
    VykCollision::CollisionBody* _collisionBodyPtr = nullptr;
    // Bindings into the body's state.
    std::int32_t* _bodyWordPtr;
    float* _massPtr;
    float* _inverseMassPtr;
    float* _inertiaPtr;         // three
    float* _inverseInertiaPtr;  // three
    VykMath::Matrix4x3* _posePtr;
    VykMath::Matrix4x3* _secondPosePtr;
    VykMath::Matrix3x3* _worldToBodyPtr;
    float* _comOffsetPtr;            // ft, body axes
    float _orientation[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    VykMath::Matrix3x3 _rotation;
    float* _bodyVelocityPtr;         // ft/s, body axes
    float* _worldVelocityPtr;        // ft/s
    float* _angularVelocityPtr;      // rad/s, body axes
    float* _bodyLinearAccelerationPtr;
    float* _bodyAccelerationPtr;     // kind 7
    float* _worldAccelerationPtr;    // kind 6
    float* _angularAccelerationPtr;  // kind 8
    float _transportTerm[3] = {};
    float _rotationVector[3] = {};
    std::array<VykMath::Matrix3x3, 3> _rotationJacobian;
    std::array<VykMath::Matrix3x3, 3> _rotationJacobianT;
    VykMath::Matrix3x3 _rotationVelocityProducts;
    float _rotationAngle = 0.0f;
    float _rotationSine = 0.0f;
    VykMath::Integrator* _integratorPtr = nullptr;
    int _numStates = 0;
    int _numRates = 0;
    int _numLIStates = 0;
    int _numLIRates = 0;
    int _maxLIStates = 0;
    float _latAccel = 0.0f;   // ft/s²
    float _longAccel = 0.0f;  // ft/s²
    float _pathTurnRate = 0.0f;
    VykCollision::Detection::Isector* _isectorPtr;
    VykCollision::Detection::SkeletonVolume* _volumePtr;
    VykCollision::Collider* _colliderPtr;
    float _responseCoefficient[2] = {1.0f, 1.0f};
    float _contactAngleCosine[2] = {kContactAngleCosine, kContactAngleCosine};
    bool _collided = false;
    std::int32_t _integrationType = 0;
    bool _firstStep = true;
    // Explicit-state tables.
    std::vector<float*> _statePointers;
    std::vector<float*> _derivativePointers;
    std::vector<float> _stateWords;
    std::vector<std::int32_t> _stateInts;
    std::vector<std::uint8_t> _stateBytes;
    // Implicit arrays.
    std::vector<float*> _liStates;
    std::vector<float> _liSavedStates;
    std::vector<float*> _liRates;
    std::vector<float> _liSavedRates;
    std::vector<float*> _liSecond;
    std::vector<float> _liSavedSecond;
    std::vector<int> _liPermutation;
    std::vector<float> _liGradient;
    std::vector<float> _liStep;
    std::vector<float> _liResidualCopy;
    std::vector<float> _liLineSearchStates;
    std::vector<float> _liResidual;
    std::vector<float> _liJacobian;  // _maxLIStates rows of _maxLIStates
    std::vector<float*> _liJacobianRows;  // the row starts, for the decomposition
    int _activeContactCount = 0;
    std::uint8_t _contactFlags[6] = {};
    bool _contactFlagsSet = false;
    float _carWords[8] = {};
    float _carUnit = 1.0f;
    VykMath::Matrix3x3 _carMatrix;
};

// The time and step of a vehicle's motion.
class VehicleMotion : public Motion {
public:
    static constexpr float kInitialStep = 0.00333f;  // s

    explicit VehicleMotion(Vehicle* vehicle);

    void _derivatives(int stage) override;
    // Takes the time from the vehicle simulator's clock (the body's clock).
    void stepPass1() override;
    void reset() override;
    virtual void _vehicleHook() {}

    Vehicle* getVehicle() const { return _vehiclePtr; }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }
    float getStepSize() const { return _stepSize; }
    void setStepSize(float step) { _stepSize = step; }
    float getElapsedTime() const { return _elapsedTime; }
    float getTimeScale() const { return _timeScale; }
    // The motion hand-over of a mode switch: the orientation the motion keeps (quaternion and
    // matrix), the step's rotation and transport terms, the accelerations, time and step. The
    // body state itself is shared by every motion of the vehicle.
    void takeStateFrom(const VehicleMotion& other);
    // Marks the motion freshly started; unless it integrates implicitly, its integrator
    // re-evaluates the derivatives at the start of its next step.
    void restart();
    // At rest: identity orientation, no velocities or accelerations, time 0, the given step.
    void restAt(float step);

protected:
    Vehicle* _vehiclePtr;
    float _time = 0.0f;           // s
    float _stepSize = kInitialStep;  // s, the integration sub-step
    float _liStepSize = 0.0f;
    float _timeScale = 1.0f;
    float _startTime = 0.0f;
    float _elapsedTime = 0.0f;
    float _frameStartTime = 0.0f;
    float _clockStep = 0.0f;
};

} // namespace MotionModels
} // namespace VykDynamics
