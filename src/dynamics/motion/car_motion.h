#pragma once
// The full car motion: integrates a race car's rigid body together with the states of its
// chassis, wheels and drive train, applies the driver's controls, keeps the car's loggers and
// publishes the simulated state to the game car.
//
// Construction (car_motion.cpp) registers the motion with the car, reads the integration
// frequency and the hold switches of the dynamics configuration, lets the car make its parts
// (Car::createParts; a chassis made there takes the motion's state from Car::getMotionState)
// and binds the car's chassis, sets the car up (Car::initialize), lays out the state vector,
// makes the integrator and resets. State layout, velocity-level first:
//   vx vy vz wx wy wz [wheel spin rates] | x y z phix phiy phiz [wheel spin angles]
// (the spin states only when the drive train has no integrator of its own). vx..vz are the
// world velocity, wx..wz the body-axes angular velocity, x..z the pose's position and phi the
// rotation since the start of the sub-step.
//
// Each evaluation of the integrator (car_motion_eom.cpp) turns the state into the components'
// view (CarMotionState), lets the chassis assemble the mass matrix, the generalized forces and
// the tire constraint rows into the one EomStorage (eom_storage.h: body rows 0-5, then the
// suspension coordinates; row kinds 0 lateral, 1 longitudinal, 2 normal) and solves it with
// one-sided normal forces. The contact handling at the end of each step is car_motion_contacts.cpp.
//
// Faults: an anomalous state aborts the frame with ErrorMotionAbort, which the step catches
// (time back to the frame's start, the car reset through the game car and the simulator); a
// mass matrix that cannot be factored skips the step keeping the state and is logged once.
// Single precision throughout; nothing is allocated per step.

#include "core/math/integrator.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/motion/car_controls.h"
#include "dynamics/motion/car_motion_math.h"
#include "dynamics/motion/car_state_publisher.h"
#include "dynamics/motion/car_telemetry.h"
#include "dynamics/motion/eom_solver.h"
#include "dynamics/motion/non_network_gv_motion.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VykCollision {
class CollisionAnalyzer;
class S2BCollisionAnalyzer;
} // namespace VykCollision

namespace VykDynamics {
class Car;
class BaseCarVirtualInputDevice;
namespace VehicleSubSystems {
class Chassis;
class Wheel;
} // namespace VehicleSubSystems
} // namespace VykDynamics

namespace VykDynamics::MotionModels {

// The implicit scheme's register of the car's state variables: the components bind their states
// through it as they would through an integrator; it is never stepped.
class ImplicitStateTable final : public VykMath::Integrator {
public:
    float* stateAddress(int i) const { return _stateAddress[static_cast<std::size_t>(i)]; }
    float* derivativeAddress(int i) const { return _derivativeAddress[static_cast<std::size_t>(i)]; }
    void step(float& time, float dt) override {
        (void)time;
        (void)dt;
    }
};

class CarMotion : public NonNetworkGVMotion {
public:
    static constexpr float kResponseCoefficient0 = 1.0f;
    static constexpr float kResponseCoefficient1 = 3.0f;
    static constexpr float kPlanarPlaneTolerance = 0.01f;  // ft: a part still on its contact plane
    static constexpr float kMinSubStep = 0.00001f;         // s: shorter frames integrate nothing
    static constexpr int kMaxCorrectionPasses = 20;
    static constexpr int kMaxImpulseScalings = CarMotionMath::kMaxImpactScalings;
    static constexpr int kMaxConstraintPasses = 20;        // re-solves after a constraint change
    static constexpr float kRestSpeed = 0.1f;              // ft/s and rad/s: a body contact rests
    static constexpr float kLateralHoldSpeed = 1.0f;       // ft/s: the car-level lateral hold is a resting car's
    static constexpr float kStickForceFloor = 0.00001f;    // lb: a lighter body contact lets go
    static constexpr float kDeterminantFloor = 0.00001f;
    static constexpr float kEnergyFloor = CarMotionMath::kImpactEnergyFloor;
    static constexpr float kFilterNotStarted = -99.0f;

    // One wheel in ground contact as the collision body sees it (body axes).
    struct WheelContact {
        std::int32_t wheel = 0;
        float normal[3] = {0.0f, 0.0f, 1.0f};
        float offset = 0.0f;  // ft
    };

    // One body (non-wheel) contact point the equations of motion constrain.
    struct BodyContactPoint {
        std::int32_t partIndex = -1;
        float lever[3] = {};       // ft, body axes, from the centre of mass
        float normal[3] = {};      // world axes
        std::int32_t word = 0;     // the other body's word
        bool active = false;
        bool sticking = false;
        std::int32_t normalRow = -1;
        std::int32_t tangentRow = -1;
        float friction = 0.0f;
        float slidingDirection[3] = {};
    };

    // car: the dynamics car (not owned; the car deletes the motion). device: its game car's
    // virtual input device. flag: true keeps manual shifting on the press whatever the player
    // driver model asks. integrationType: 0 Runge-Kutta-Blum (what every car uses), 1 or 2
    // trapezoidal (2 with the spring-dampers' analytic travel advance); it is fixed before the
    // integrator is made; other values throw. Passes on every Error of the set-up; nothing is
    // left registered then.
    CarMotion(Car* car, BaseCarVirtualInputDevice* device, bool flag, std::int32_t integrationType = 0);
    ~CarMotion() override;

    // --- construction, initialisation and teardown
    void reset() override;
    void _initState() override;
    // The car's reset hook: places the collision body at the game car's position (with its
    // rotation under the drag-race factory). Answers whether that worked.
    bool onCarReset();
    // Binds the chassis the car made, and the chassis to this motion.
    VehicleSubSystems::Chassis* setChassis(VehicleSubSystems::Chassis* chassis);
    VehicleSubSystems::Chassis* getChassis() const { return _chassisPtr; }
    Car* getCar() const { return _carPtr; }
    // The state the components read and fill.
    CarMotionState& state() { return _state; }
    const CarMotionState& state() const { return _state; }
    // Constructed and laid out: ready to step.
    bool isReady() const { return _ready; }
    // The car's static ride height (ft), stored by the vehicle factory once the motion is made.
    void setStaticRideHeight(float height) { _rideHeight = height; }
    // The user logger written now (the hand-off to the chart tool); false when there is none
    // or writing failed. Teardown then writes it no more.
    bool writeUserRun();
    CarTelemetry& telemetry() { return *_telemetry; }

    // --- step
    void stepPass1() override;
    void stepPass2() override;
    void _updateVehicleControls() override;
    void _onSegmentHit(const VykCollision::CrossingReport* hit) override;
    virtual void _updateMotion();
    virtual void _updateCarPose();

    // --- contacts, velocity constraints and axis locks
    void _makeCollisionBody() override;
    void _pushStateToCollisionBody() override;
    void _pushVelocities() override;
    float _bodyContactFriction(const VykTrack::SurfaceType* touched) const;
    void _pushCollisionState() override {}
    void _constrainVelocities(float* velocity, float* angularVelocity, VykMath::Matrix4x3& pose,
                              VykMath::Matrix3x3& worldToBody) override;
    // The strip's side walls (Body::checkTrackLimits): after each sub-step a car whose body
    // reaches past a wall's line is put back against it, and the point that reached furthest
    // takes the wall's impact: the speed it had into the wall is lost, and the wall's friction
    // slows it along the wall. A car clear of the walls is not touched.
    void _keepInsideWalls();
    virtual void _lockMatrixRows();
    virtual void _lockIncrements();
    virtual void _lockStateRates();
    virtual void _updateTelemetry();
    // The car's ground plane for the axis locks (unit normal and distance, world axes): true when
    // the car reports one. The car models report none of their own (their wheels carry them on
    // the ground), so the clause acts only for a motion that supplies a plane.
    virtual bool _carGroundPlane(float* normal, float& distance) const {
        (void)normal;
        (void)distance;
        return false;
    }

    // --- equations of motion
    void _updateRKDerivatives(int stage) override;
    bool _updateTrapezoidalDerivatives(int start) override;
    void _setIntegratorHolds() override;
    void _updateIntegratorHolds() override;
    virtual void _sumTireNormalForces();

    // --- linearised implicit scheme (integration type 3; nothing in play selects it). The
    // residual is the trapezoidal rule over every state the explicit schemes integrate; mode 0
    // (a step's first Newton iteration) may switch constraint modes, mode 1 holds the wheels'
    // contact, the constraint modes and the tires' memory so that the residual is a function of
    // the state alone. The end of each step settles the discrete state.
    void _updateLIFunctions(int mode) override;
    void _prepareLI() override;

    // --- contact resolution
    bool _resolveContacts();
    bool _updateWheelHolds();
    // The wheels' spin locks (unless the drive train integrates the spins itself) and the
    // chassis's constraint-mode switches, then the wheel holds when a mode switched. True when a
    // lock or a mode switched: the assembly made before it no longer holds.
    bool _switchConstraintModes(bool ownDrive);
    bool _checkConstraintForces();
    bool _rollsPastLateralHold() const;  // the body moves faster than kLateralHoldSpeed
    void _applyContactImpulse();
    float _kineticEnergy() const;
    void _resetWheelConstraintModes();

    // Read-outs for the car, the publisher and tests.
    std::int32_t getNumStates() const { return _numStates; }
    std::int32_t getVelocityStateCount() const { return _numRates; }
    const std::int32_t* getStateIndices() const { return _stateIndex; }
    bool isShiftOnRelease() const { return _shiftOnRelease; }
    bool isVerticalLock() const { return _verticalLock; }
    bool isHeld() const { return _held; }
    bool isFullHoldPending() const { return _fullHoldPending; }
    float getTireLoadTotal() const { return _tireLoadTotal; }
    float getLatAccel() const { return _latAccel; }
    float getLongAccel() const { return _longAccel; }
    float getPathTurnRate() const { return _pathTurnRate; }
    const WheelContact& getWheelContact(int i) const { return _wheelContacts[i]; }
    const std::uint8_t* getContactFlags() const { return _contactFlags; }
    const float* getLockValues() const { return _lockValues; }
    bool isContactFlagsSet() const { return _contactFlagsSet; }
    int getSingularSkips() const { return _singularSkips; }
    int getBodyContactCount() const { return _bodyContactCount; }
    BodyContactPoint& bodyContact(int i) { return _bodyContacts[i]; }
    const float* getGroundFrame(int axis) const { return _groundFrame[axis]; }
    std::int32_t getContactMode() const { return _contactMode; }
    void setContactMode(std::int32_t mode) { _contactMode = mode; }
    void setBodyContactCount(int count) { _bodyContactCount = count; }
    void setContactFlag(int axis, bool set) { _contactFlags[axis] = set ? 1 : 0; }
    void setVerticalLock(bool lock) { _verticalLock = lock; }

protected:
    // Construction (the integrator, the state's layout and the car's links) and the teardown that
    // also unwinds a failed construction.
    void _construct(bool flag, std::int32_t integrationType);
    void _init();
    void _layOutStates();
    void _release() noexcept;

    // The equations of motion's internal operations.
    void _syncComponentState();
    void _assemble();
    void _restoreForces();
    void _refreshForces();
    // Solves the equations of motion; `assembled` reuses the assembly just made (nothing
    // switched since), else it assembles afresh.
    void _computeAccelerations(bool assembled = false);
    void _addBodyContactRows();
    bool _solveMatrixEOM();
    void _updatePlanarAccelerations();
    void _writeDerivatives();
    bool _drivetrainIntegrates() const;
    VehicleSubSystems::Wheel* _wheel(int i) const;
    void _bindImplicitStates();
    void _evaluateImplicit(bool switchModes);

    Car* _carPtr;
    VehicleSubSystems::Chassis* _chassisPtr = nullptr;
    CarMotionState _state;
    bool _ready = false;
    bool _held = false;
    bool _fullHoldPending = false;
    bool _shiftOnRelease = false;
    bool _verticalLock = false;
    WheelContact _wheelContacts[4];
    std::int32_t _stateIndex[12] = {};
    float _lockValues[6] = {};
    bool _firstPublication = false;

    // Equations of motion.
    std::int32_t _stage = 0;
    bool _midStage = false;
    bool _constraintSetChanged = false;
    bool _positionsCorrected = false;
    float _tireLoadTotal = 0.0f;
    float _assembledForces[EomStorage::kMaxEquations] = {};
    float _impactRhs[EomStorage::kMaxEquations] = {};
    EomSolver _solver;
    std::unique_ptr<EomLinearSolver> _linear;
    bool _singularLogged = false;
    int _singularSkips = 0;
    bool _stepSingular = false;
    // The body's state at the start of the sub-step, restored when the sub-step is skipped.
    struct SubStepStart {
        VykMath::Matrix4x3 pose;
        float worldVelocity[3] = {};
        float angularVelocity[3] = {};
        float time = 0.0f;
    } _subStepStart;
    void _saveSubStep();
    void _restoreSubStep();
    // The world-axes acceleration the integrator reads, and its body-axes form with the
    // transport term.
    float _extraAcceleration[3] = {};

    // The implicit scheme: the register the components bind their states through, each state's
    // derivative, and the derivatives at the start of the step.
    std::unique_ptr<VykMath::Integrator> _implicitTable;
    std::vector<float*> _liDerivatives;
    std::vector<float> _liStartRates;

    // The wheels' ground: the static collision geometry under them, probed through this motion's
    // collision body while the body's collision analyzer (or, before the body joins one, the
    // simulator's) holds a static scene; without one the wheels run on the flat plane z = 0.
    class BodyGround final : public GroundProbe {
    public:
        explicit BodyGround(const CarMotion& motion) : _motion(motion) {}
        bool probeGround(const float origin[3], const float previousOrigin[3], const float direction[3],
                         bool upsideDown, GroundSample& sample) override;

    private:
        // The analyzer with the static scene to probe, or null.
        const VykCollision::S2BCollisionAnalyzer* staticGround(const VykCollision::ActiveRCBody& body);

        const CarMotion& _motion;
        const VykCollision::CollisionAnalyzer* _seen = nullptr;  // the analyzer last looked at
        const VykCollision::S2BCollisionAnalyzer* _seenStatic = nullptr;
    } _bodyGround{*this};
    void _bindGround();

    // Contacts.
    std::int32_t _contactMode = 0;  // 0 a wheel on the ground, 2 body contact points in use
    int _bodyContactCount = 0;
    BodyContactPoint _bodyContacts[kMaxActiveContacts];
    float _groundFrame[3][3] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

    // Controls, publication and loggers.
    std::unique_ptr<CarControls> _carControls;
    std::unique_ptr<CarStatePublisher> _publisher;
    std::unique_ptr<CarTelemetry> _telemetry;
};

} // namespace VykDynamics::MotionModels
