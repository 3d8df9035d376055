#pragma once
// The reduced model of a race car (motion mode 1): the body kept flat on the probed ground and
// moved as a point mass by a drive force from an engine torque table and the selected gear,
// rolling and air resistance, a braking deceleration, a lateral acceleration looked up from
// steering and speed, and a yaw controller that turns the body towards its path; off the
// ground it falls freely. It reads the car's engine, transmission, differential, aerodynamics
// and steering once at initialisation, shares the full car motion's collision bodies and
// publishes the car state to the game car after every step. The "Simulation Detail" channel
// hands the car to the full car motion (above 0.5) and back (0.5 or less).
//
// The whole frame is one explicit step of twelve variables: world velocity (0-2), angular
// velocity (3-5), position (6-8) and rotation vector (9-11). World axes x lateral, y along the
// track, z up; ft, s, rad, lb, slug, rpm; g = 32.174 ft/s².
//
// Faults throw VykError::Error: "Bad input timestep zero" for a planned step below 0.00001 s;
// "normal motion chassis not found." without a chassis; initializePerformanceData refuses data
// the model divides by or indexes with (see there).

#include "dynamics/motion/non_network_gv_motion.h"

#include <cstdint>

namespace VykDynamics {
class Car;
}

namespace VykDynamics::MotionModels {

// Lateral acceleration capacity over steering and speed (g), with the knee of the last look-up.
struct LateralCapacityTable {
    float maxSlipAngle = 0.4363f;  // rad (25°)
    float kneeSteer = 0.7f;        // steering fraction of the knee
    float kneeCapacity = 2.5f;     // g at the knee
    float fullCapacity = 3.0f;     // g at full steering
    std::int32_t hint = 0;
    float speedPoints[4] = {60.0f, 90.0f, 120.0f, 150.0f};  // mph
    float kneeCapacities[4] = {2.5f, 2.6f, 2.8f, 3.0f};     // g
    float kneeSteers[4] = {0.7f, 0.5f, 0.4f, 0.35f};

    // Capacity (g) at the steering (−1..1) and speed (mph); stores the knee at that speed.
    float lookUp(float steering, float speedMph);
};

class SimpleGVMotion : public NonNetworkGVMotion {
public:
    static constexpr int kGearSlots = 9;         // gear indices 0 (reverse) to 8
    static constexpr int kTorquePoints = 20;
    static constexpr int kStates = 12;
    static constexpr float kNoDetailValue = 0.12345f;  // "Simulation Detail" with no value

    // The vehicle must be a Car with a chassis; the AI flag has no effect.
    SimpleGVMotion(Car* car, BaseCarVirtualInputDevice* device, bool aiFlag, std::int32_t wheelCount);
    ~SimpleGVMotion() override;

    void _onSegmentHit(const VykCollision::CrossingReport* hit) override;
    void stepPass1() override;
    void stepPass2() override;
    void _updateRKDerivatives(int stage) override;
    bool _updateTrapezoidalDerivatives(int stage) override;
    void reset() override;
    void _updateVehicleControls() override;
    void _setIntegratorHolds() override;
    void _initState() override;
    void _pushStateToCollisionBody() override;
    // The probing ground following on the ground; in the air the car lands on more than two
    // wheel contacts of the collision pass, or when the probed ground comes up to its ride
    // height (a car that touches down tilted has too few wheel contacts to land on them).
    void _followGround() override;
    VykCollision::CollisionBody* getCollisionBody() const override { return _collisionBodyPtr; }
    VykCollision::ActiveRCBody* getOwnCollisionBody() const override { return _ownCollisionBodyPtr; }

    // Appended operations, in order.
    virtual void _appendVelocityStates();
    virtual void _appendPositionStates();
    virtual void _bindStates();
    virtual void _onGroundChanged(bool on);
    virtual void _updateMotion();
    virtual void _updateCarPose();
    virtual void _computeSimpleAccelerations();
    virtual bool _beforeFinalEvaluation() { return false; }
    virtual bool _repeatFinalEvaluation() { return false; }

    // Reads the performance data from the car's components and Dynamics.ddf. Throws without a
    // chassis, and for data the model cannot use: a highest gear index above 8, a lowest one
    // below 0, a non-positive tire radius, mass or lateral capacity.
    void initializePerformanceData();
    float _calculateDriveTorque();  // lb·ft at the wheels
    void _publishCarState();

    // Hand-over from the full car motion (the car's switch to mode 1).
    void setEngineRpm(float rpm) { _engineRpm = rpm; }
    void setGear(std::int32_t gear) { _gear = gear; }

    Car* getCar() const { return _car; }
    std::int32_t getGear() const { return _gear; }
    std::int32_t getMinGear() const { return _minGear; }
    std::int32_t getMaxGear() const { return _maxGear; }
    float getEngineRpm() const { return _engineRpm; }
    float getSpeed() const { return _speed; }
    float getForwardSpeed() const { return _forwardSpeed; }
    float getLatAccel() const { return _latAccel; }
    float getLongAccel() const { return _longAccel; }
    bool isLowDetail() const { return _lowDetail; }
    bool isIdle() const { return _idleFlag; }
    bool isLimiting() const { return _limiterFlag; }
    bool isHeld() const { return _flags[0] != 0; }
    const LateralCapacityTable& getLateralTable() const { return _lateralTable; }
    int getStateIndex(int i) const { return _stateIndex[i]; }

protected:
    // The end of construction (a failure unregisters the motion and releases what it made).
    void initialise();
    void releaseResources();

    Car* _car;
    std::int32_t _stateIndex[kStates] = {};
    bool _midStage = false;
    std::int32_t _stage = 0;
    std::int32_t _wheelCount;
    bool _initialized = false;
    bool _testCase = false;
    // Performance data.
    float _lowRpm = 0.0f;
    float _topRpm = 0.0f;
    float _idleRpm = 0.0f;
    float _engineRpm = 0.0f;
    float _torqueRpm[kTorquePoints] = {};
    float _torqueFull[kTorquePoints] = {};  // lb·ft at the crank
    float _engineBrakeTorque = 0.0f;        // lb·ft, positive
    float _engineBrakeFadeRpm = 0.0f;
    float _rpmRiseRate = 0.2f;  // Hz
    float _rpmFallRate = 0.15f; // Hz
    std::int32_t _gear = 1;
    std::int32_t _minGear = 1;
    std::int32_t _maxGear = 1;
    float _gearRatio[kGearSlots] = {};
    float _gearInertia[kGearSlots] = {};  // slug·ft²
    float _tireRadius = 1.0f;  // ft
    float _finalDrive = 0.0f;
    float _airDensity = 0.002378f;  // slug/ft³
    float _dragArea = 0.0f;         // ft²
    float _addDownforce = 0.0f;     // lb
    float _lateralG = 0.0f;         // g
    float _brakingG = 0.0f;         // g
    LateralCapacityTable _lateralTable;
    float _wheelbase = 0.0f;  // ft
    float _carValue = 0.0f;
    float _speed = 0.0f;         // ft/s
    float _forwardSpeed = 0.0f;  // ft/s, body y
    // Head motion.
    float _longRate = 1.5f;  // Hz
    float _longAngle = 0.0f;
    float _latRate = 1.0f;   // Hz
    float _latAngle = 0.0f;
    // Force-model state.
    float _latFilterRate = 5.0f;  // Hz
    float _filteredLatAccel = 0.0f;
    float _corneringDrag = 0.5f;
    bool _idleFlag = false;
    bool _limiterFlag = false;
    bool _lowDetail = false;
    bool _wheelFlag = false;
};

} // namespace VykDynamics::MotionModels
