#pragma once
// The layer shared by every motion of a wheeled vehicle: the ground-vehicle settings of the
// dynamics description, the explicit integrator, one wheel state per wheel, ground following
// for vehicles without a suspension model, the velocity-constraint hook after collision
// impulses, the head-tilt filter and the placement of the tires of motions that draw wheels
// themselves. World axes: x lateral, y along the track, z up; ft, s, rad.

#include "dynamics/motion/motion.h"

#include <cstdint>
#include <vector>

namespace VykMath {
class RungeKuttaBlumIntegrator;
class TrapezoidalIntegrator;
} // namespace VykMath

namespace VykDynamics {

class BaseTireInterface;
class GroundVehicle;

namespace MotionModels {

// One wheel of a ground-vehicle motion.
struct WheelState {
    VykMath::Matrix4x3 pose;            // orientation, then the wheel's position in body axes (ft)
    BaseTireInterface* tire = nullptr;  // not owned
    float staticLoad = 0.0f;            // lb
    float spinAngle = 0.0f;             // rad
    float steeringAngle = 0.0f;         // rad
    float extra = 0.0f;
    float steeringFactor = 0.0f;
    // Where _updateWheelNodes placed the tire, as it also hands them to the tire's radius,
    // orientation and position setters: its radius value (ft), the transpose of its orientation
    // (the rotation of the scene's column vectors) and its position (ft, world axes from the
    // body origin).
    float tireRadius = 0.0f;
    VykMath::Matrix3x3 tireOrientation;
    float tirePosition[3] = {};
};

class GroundVehicleMotion : public VehicleMotion {
public:
    static constexpr float kFrontTireRadius = 0.9375f;  // ft, wheels 0 and 1
    static constexpr float kRearTireRadius = 1.565f;    // ft, the others

    explicit GroundVehicleMotion(GroundVehicle* vehicle);
    ~GroundVehicleMotion() override;

    void _onImpulseApplied() override;
    void _onContact(const VykCollision::ContactData* report) override;
    void _onCollisionNotice4(VykCollision::ContactData* argument) override;
    void _pushVelocities() override;
    // Appended operations, in order.
    virtual void _constrainVelocities(float* velocity, float* angularVelocity, VykMath::Matrix4x3& pose,
                                      VykMath::Matrix3x3& worldToBody);
    virtual void _makeIntegrator();
    virtual void _freeIntegrator();
    virtual void _updateVehicleControls() {}
    virtual void _followGround();
    virtual void _groundHookA() {}
    virtual void _groundHookB() {}
    virtual void _setIntegratorHolds() {}
    virtual void _updateIntegratorHolds() {}
    virtual void _makeWheelStates();
    virtual void _freeWheelStates();
    virtual void _resetGroundContact();
    // The head tilt: longitudinal and lateral angles (rad) filtered from the accelerations.
    virtual void _updateHeadMotion(VykMath::Matrix3x3& rotation, float& longitudinalAngle, float& lateralAngle,
                                   float a, float b, float c, float d);
    virtual void _updateWheelNodes(VykMath::Matrix3x3 rotation, bool fixed, float spinIncrement, float steering,
                                   bool special);

    GroundVehicle* getGroundVehicle() const { return _groundVehiclePtr; }
    std::vector<WheelState*>& wheelStates() { return _wheelStates; }
    const std::vector<WheelState*>& wheelStates() const { return _wheelStates; }
    bool isOnGround() const { return _onGround; }
    std::int32_t getContactTally() const { return _contactTally; }
    bool getImpulseFlag() const { return _impulseFlag; }
    std::int32_t getModelWord() const { return _modelWord; }
    float getDropHeight() const { return _dropHeight; }
    float getDropRoll() const { return _dropRoll; }
    float getDropPitch() const { return _dropPitch; }
    const float* getGroundPlane() const { return _groundPlane; }

    // Ground following, set by the derived motions.
    void setFollowGround(bool enabled, float rideHeight) {
        _followGroundEnabled = enabled;
        _rideHeight = rideHeight;
    }
    void setGroundPitch(float pitch);
    float getRideHeight() const { return _rideHeight; }    // ft
    float getGroundPitch() const { return _groundPitch; }  // rad
    void setLongitudinalAcceleration(float a) { _longAccel = a; }
    void setLateralAcceleration(float a) { _latAccel = a; }
    // The integrator's state bindings, set by the derived class before _makeIntegrator.
    void setStateCounts(int states, int rates) {
        _numStates = states;
        _numRates = rates;
    }
    void setIntegrationType(std::int32_t type) { _integrationType = type; }

protected:
    // The probing ground following's first look: probes the static ground below the reference
    // point (the probe starts _probeLift above it, along _probeDirection) and, when it finds
    // ground, gives its height (ft) and plane (unit normal, then the offset).
    bool _probeGround(float& groundHeight, float* plane);
    // The rest of the probing ground following: align the body's up axis with the ground
    // normal n (world, unit), set the height above the ground height (ft), keep the velocities
    // in the ground plane and let a slow, level body rest.
    void _settleOnGround(float groundHeight, const float* n);

    GroundVehicle* _groundVehiclePtr;
    std::int32_t _contactTally = 0;
    float _probeDirection[3] = {0.0f, 0.0f, 1.0f};
    VykMath::RungeKuttaBlumIntegrator* _rkIntegratorPtr = nullptr;
    VykMath::TrapezoidalIntegrator* _trapezoidalIntegratorPtr = nullptr;
    std::int32_t _modelWord = 1;
    std::uint8_t _flags[4] = {};
    float _dropHeight = 0.0f;  // ft
    float _dropRoll = 0.0f;    // degrees
    float _dropPitch = 0.0f;   // degrees
    float _spare[4] = {};
    bool _onGround = false;
    bool _followGroundEnabled = false;
    float _rideHeight = 0.0f;   // ft
    float _groundPitch = 0.0f;  // rad
    float _groundPitchCos = 1.0f;
    float _groundPitchSin = 0.0f;
    float _probeLift = 1.0f;    // ft
    float _groundPlane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float _groundPlane2[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float _probeStart[3] = {};
    float _probePrevious[3] = {};
    std::vector<WheelState*> _wheelStates;
    bool _impulseFlag = false;
};

// The replay motion: a ground-vehicle motion with a type of its own.
class ReplayGVMotion : public GroundVehicleMotion {
public:
    explicit ReplayGVMotion(GroundVehicle* vehicle) : GroundVehicleMotion(vehicle) {}
};

} // namespace MotionModels
} // namespace VykDynamics
