#pragma once
// The sprung body of a car as a simulated part, and the hub through which the car's components
// reach each other and the car motion: aerodynamics, brakes, steering, engine, clutch,
// differential, ignition, transmission, drive train, fuel tank, the four wheels and the front
// and rear suspension systems. The weather is the race's one VykTrack::EnvironmentalConditions,
// which the components read directly. Components keep plain pointers to their neighbours, which
// the attach operations here wire; the chassis owns none of them.
//
// Each sub-step of the car motion the chassis runs its hooks in a fixed order: beginStep,
// computeBodyDynamics, afterDynamics, commitStops, gatherForces (which runs endStep first in the
// front-rear variants), addConstraintRows, addConstraints / removeConstraints, correctPose,
// finishStep. The base gathers the external forces on the body (aerodynamics, exhaust thrust,
// anti-squat moment, vertical-speed limiter, surface drag, lateral-grip assist, long-car pitch
// aid, sand drag), corrects the pose against tire penetration and places the car on the ground
// at reset; the front-rear variants (front_rear_chassis.h) add the equations of motion.
//
// Units: ft, s, lb, lb·ft, slug; body axes x right, y forward, z up; g = 32.174 ft/s².
// Failures: setAntiSquat throws "Unrealistic Lic < link length"; nothing else throws.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/wheel_order.h"

#include <cstdint>

namespace VykDynamics {
class BaseTireInterface;
}

namespace VykDynamics::VehicleSubSystems {

class Aerodynamics;
class BrakeSystem;
class Clutch;
class Differential;
class DriveTrain;
class Engine;
class FuelTank;
class Ignition;
class SteeringSystem;
class SuspensionSystem;
class Transmission;
class Wheel;
class WheelAssembly;

class Chassis {
public:
    enum Property : std::int32_t {
        kSprungMass = 0,         // slug
        kWheelbase = 1,          // ft
        kFrontAxleFraction = 2,  // front-axle position / wheelbase
    };
    static constexpr float kGravity = 32.174f;             // ft/s²
    static constexpr float kAntiSquatForceLimit = 1800.0f; // lb
    static constexpr float kMinInstantCentreLength = 2.0f; // ft
    static constexpr float kSingularRatio = 0.00001f;      // singular values below it x the largest are zero

    Chassis() = default;
    virtual ~Chassis() = default;
    Chassis(const Chassis&) = delete;
    Chassis& operator=(const Chassis&) = delete;

    // Ids 0..2; other ids are ignored and read 0.
    virtual void setProp(std::int32_t id, float value);
    virtual float getProp(std::int32_t id) const;
    // The variants' predictions of the body's velocities (ft/s, rad/s); the base leaves them.
    virtual void getPredictedVelocity(float* out) const { (void)out; }
    virtual void getPredictedAngularVelocity(float* out) const { (void)out; }
    // True when none of the four wheels is in contact.
    virtual bool isAirborne() const;

    virtual void initialize();
    virtual void reset();
    // Forwarded to the front, then the rear suspension system.
    virtual void allocateRateStates();
    virtual void allocatePositionStates();
    virtual void registerStates();
    virtual void advanceTravel();
    virtual void resetStates();
    virtual void scaleRates(float s);

    // The sub-step hooks.
    virtual void beginStep();
    virtual void computeBodyDynamics();
    virtual void afterDynamics();
    virtual void commitStops() {}
    virtual void gatherForces();
    virtual void endStep();
    virtual void addConstraintRows() {}
    virtual bool addConstraints();
    virtual bool removeConstraints();
    // The start of the car motion's contact resolution: the wheelie bar wheels that touched
    // down since the last one stop their motion into the ground by an impact on the body's
    // velocities v and w (body axes; WheelieBar::stopTouchdowns). True when they changed.
    bool stopWheelieBarTouchdowns(float inverseMass, const float inverseInertia[3], float v[3], float w[3]);
    // Moves the body out of tire penetration; true when the pose changed this step.
    virtual bool correctPose();
    virtual void finishStep();
    // Puts the car on the ground below it at reset; leaves the pose when a probe fails.
    virtual void placeOnGround();
    virtual void clearTireHolds();

    // Linear-solver services of the car motion's solve. The decompositions answer false on a
    // singular or non-finite matrix; the motion then keeps its state for the step.
    virtual bool decomposeFast(float** a, int n, int* permutation, float& parity);
    virtual bool decomposeGeneral(float** a, int n, int* permutation, float& parity);
    virtual void backSubstituteFast(float* const* a, int n, const int* permutation, float* b);
    virtual void backSubstituteGeneral(float* const* a, int n, const int* permutation, float* b);
    // Solves a x = b (n x n) by singular values, those below 0.00001 x the largest taken as
    // zero; false (x untouched) when the decomposition fails. a is overwritten.
    virtual bool solveBySingularValues(float** a, int n, const float* b, float* x);

    virtual void addImplicitResidual(bool flag);
    virtual void addImplicitJacobian();

    // The car motion's state; the chassis reads time, step, speed and acceleration from it.
    void setMotion(MotionModels::CarMotionState* motion) { _motion = motion; }
    // 0, 1 road-race cars, 2, 3 drag cars (the drive train owns an integrator for 1).
    void setDynamicsModel(std::int32_t model) { _dynamicsModel = model; }
    std::int32_t getDynamicsModel() const { return _dynamicsModel; }
    MotionModels::CarMotionState* getMotion() const { return _motion; }
    bool isFiveBodyModel() const { return _dynamicsModel == 0; }

    // Wheels first, then the components: each attach wires the component to what is attached
    // already (the car attaches the engine again after the clutch and the ignition).
    void setWheel(WheelIndex index, Wheel* wheel);
    void setAerodynamics(Aerodynamics* aerodynamics);
    void setFuelTank(FuelTank* tank);
    void attachEngine(Engine* engine);
    void attachClutch(Clutch* clutch);
    void attachTransmission(Transmission* transmission);
    void attachDifferential(Differential* differential);
    void attachIgnition(Ignition* ignition);
    void attachBrakeSystem(BrakeSystem* brakes);
    void attachSteering(SteeringSystem* steering);
    void attachDriveTrain(DriveTrain* driveTrain);

    Aerodynamics* getAerodynamics() const { return _aerodynamics; }
    FuelTank* getFuelTank() const { return _fuelTank; }
    Engine* getEngine() const { return _engine; }
    Clutch* getClutch() const { return _clutch; }
    Transmission* getTransmission() const { return _transmission; }
    Differential* getDifferential() const { return _differential; }
    Ignition* getIgnition() const { return _ignition; }
    BrakeSystem* getBrakeSystem() const { return _brakes; }
    SteeringSystem* getSteering() const { return _steering; }
    SteeringSystem* getSteeringSystem() const { return _steering; }
    DriveTrain* getDriveTrain() const { return _driveTrain; }
    SuspensionSystem* getFrontSuspension() const { return _front; }
    SuspensionSystem* getRearSuspension() const { return _rear; }
    Wheel* getWheel(WheelIndex index) const { return _wheels[toInt(index)]; }

    float getWheelbase() const { return _wheelbase; }                  // ft
    float getFrontAxleFraction() const { return _frontAxleFraction; }
    float getSprungMass() const { return _sprungMass; }                // slug
    float getTime() const { return _motion != nullptr ? _motion->time : 0.0f; }              // s
    float getSimulationTime() const { return getTime(); }
    float getStep() const { return _motion != nullptr ? _motion->stepLength : 0.0f; }        // s
    float getSubStep() const { return _motion != nullptr ? _motion->subStepLength : 0.0f; }  // s
    // ft/s: the magnitude of the body's velocity.
    float getSpeed() const;
    // ft/s: the body's forward (y) velocity.
    float getForwardSpeed() const { return _motion != nullptr ? _motion->linearVelocity[1] : 0.0f; }
    // ft/s², body axes; zero without a motion.
    const float* getAcceleration() const;
    // The body's rotation rows (body axes in world axes), for the aerodynamics; identity rows
    // without a motion.
    const float (*getOrientation() const)[3];
    // ft/s, body axes; ft, world: the transform's translation. Zero without a motion.
    void getBodyVelocity(float* out) const;
    void getPosition(float* out) const;
    const float* getForceAccumulator() const { return _forceAccumulator; }    // lb, body axes
    const float* getMomentAccumulator() const { return _momentAccumulator; }  // lb·ft, body axes

    // The transmission's gear test: every spring-damper takes its hard damping pair while the
    // current gear is below the gear of the soft set, its soft pair otherwise.
    void setHardDamping(bool hard);
    void setBelowSoftDampingGear(bool below);
    bool isBelowSoftDampingGear() const { return _belowSoftDampingGear; }

    // Anti-squat from the car data (percent); throws "Unrealistic Lic < link length" when the
    // instant centre comes closer than 2 ft.
    void setAntiSquatEnabled(bool enabled) { _antiSquatEnabled = enabled; }
    void setAntiSquat(float percent);
    float getInstantCentreLength() const { return _instantCentreLength; }  // ft
    float getInstantCentreHeight() const { return _instantCentreHeight; }  // ft
    float getAntiSquatForce() const { return _antiSquatForce; }            // lb
    float getAntiSquatMoment() const { return _antiSquatMoment; }          // lb·ft
    // The lateral-grip assist G (g); read from the dynamics configuration on first use.
    void setLateralAssist(float g) {
        _lateralAssist = g;
        _lateralAssistRead = true;
    }
    // The car data's launch block: the launch switch, its acceleration (g) and its two
    // durations (s). Set-up state that the step does not read.
    struct LaunchG {
        bool enabled = false;
        float acceleration = 0.0f;  // g
        float durations[2] = {};    // s
    };
    void setLaunchG(const LaunchG& launch) { _launchG = launch; }
    const LaunchG& getLaunchG() const { return _launchG; }
    float getPenetrationGain() const { return _penetrationGain; }
    float getRakeSlope() const { return _rakeSlope; }

protected:
    // The variants' suspension systems, also held here.
    void setSuspensions(SuspensionSystem* front, SuspensionSystem* rear) {
        _front = front;
        _rear = rear;
    }
    // How a variant binds a wheel assembly to its suspension system and game tire.
    using BindAssembly = void (WheelAssembly::*)(SuspensionSystem* parent, BaseTireInterface* gameTire);
    // Stores the system as the front or rear suspension, gives it the motion and binds its right
    // and left assemblies (through bind, with their game tires, which may be null) to the car's
    // wheels; a null system only empties its end.
    void attachAxle(SuspensionSystem* system, bool front, BaseTireInterface* rightTire, BaseTireInterface* leftTire,
                    BindAssembly bind);
    // The four wheels front-left, front-right, rear-left, rear-right (null where absent).
    void wheelsInOrder(Wheel* (&out)[4]) const;
    // Turns the body about a body-axis direction through a body point by the angle whose sine
    // and cosine are given.
    void rotateBody(const float axis[3], const float pivot[3], float s, float c);
    void addSurfaceDrag(float force[3], float moment[3]) const;
    void addSandDrag(float force[3]) const;
    void addVerticalSpeedLimit(float force[3]) const;
    void addLateralAssist(float force[3]);
    void addPitchAid(float moment[3]) const;

    MotionModels::CarMotionState* _motion = nullptr;
    Aerodynamics* _aerodynamics = nullptr;
    Engine* _engine = nullptr;
    Clutch* _clutch = nullptr;
    Transmission* _transmission = nullptr;
    Differential* _differential = nullptr;
    Ignition* _ignition = nullptr;
    BrakeSystem* _brakes = nullptr;
    SteeringSystem* _steering = nullptr;
    DriveTrain* _driveTrain = nullptr;
    FuelTank* _fuelTank = nullptr;
    SuspensionSystem* _front = nullptr;
    SuspensionSystem* _rear = nullptr;
    Wheel* _wheels[kWheelCount] = {};
    bool _belowSoftDampingGear = true;
    std::int32_t _dynamicsModel = 2;

    float _wheelbase = 0.0f;           // ft
    float _frontAxleFraction = 0.0f;
    float _sprungMass = 0.0f;          // slug
    float _unsprungMass = 0.0f;        // slug, U of the variants
    float _forceAccumulator[3] = {};   // lb
    float _momentAccumulator[3] = {};  // lb·ft
    bool _poseCorrected = false;
    float _penetrationGain = 0.0f;
    float _rakeSlope = 0.0f;
    float _rakeCos = 1.0f;
    float _rakeSin = 0.0f;
    bool _antiSquatEnabled = false;
    float _antiSquatPercent = 0.0f;
    float _instantCentreHeight = 0.0f;  // ft
    float _instantCentreLength = 1.0f;  // ft
    float _antiSquatForce = 0.0f;       // lb
    float _antiSquatMoment = 0.0f;      // lb·ft
    float _lateralAssist = 0.0f;        // g
    bool _lateralAssistRead = false;
    LaunchG _launchG;
};

} // namespace VykDynamics::VehicleSubSystems
