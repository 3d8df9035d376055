#pragma once
// The base of every motion that simulates its vehicle locally (simple, towed, spline-following
// and car motions): the vehicle's own collision body, the driver's controls read from the car's
// virtual input device, the initial state taken from the car interface, and the plan that
// divides each dynamics step into integration sub-steps.
//
// Sub-step plan, with dt the simulator clock's step and N the nominal sub-step
// (1 / the player driver model's target integration frequency):
//   dt > 0.99 s        one sub-step of N (a step this long is not simulated in full)
//   dt < 0.00001 s     step and frame step become dt; count and half step keep the last plan
//   dt > N > 0         n = int(dt / N + 0.9999) sub-steps of dt / n
//   otherwise          one sub-step of dt

#include "dynamics/motion/ground_vehicle_motion.h"

#include <cstdint>

namespace VykCollision {
class ActiveRCBody;
}

namespace VykDynamics {

class BaseCarVirtualInputDevice;

namespace MotionModels {

// The driver's controls of the current step.
struct VehicleControls {
    float steering = 0.0f;          // -1..1
    float throttle = 0.0f;          // 0..1
    float brake = 0.0f;             // 0..1
    float clutchEngagement = 0.0f;  // 1 − the clutch pedal
    bool lineLock = false;
    bool parachute = false;
    bool fuelFlowSwitch = false;
    bool flagAfterFuelFlow = true;
    bool ignition = true;
    bool flagAfterIgnition = true;
    bool furtherFlags[7] = {};
};

// Runs a motion's set-up; when it throws, undo puts back what the set-up touched (the car's
// motion slot, the shared collision bodies) before the error goes on, so a motion that failed to
// set up leaves the car as it was.
template <class SetUp, class Undo>
void setUpOrUndo(SetUp&& setUp, Undo&& undo) {
    try {
        setUp();
    } catch (...) {
        undo();
        throw;
    }
}

class NonNetworkGVMotion : public GroundVehicleMotion {
public:
    static constexpr float kLongStep = 0.99f;       // s
    static constexpr float kShortestStep = 0.00001f;  // s
    static constexpr float kRoundUp = 0.9999f;

    NonNetworkGVMotion(GroundVehicle* vehicle, BaseCarVirtualInputDevice* device);
    ~NonNetworkGVMotion() override;

    // Throws "_vidPtr null but required" without a device.
    void _updateVehicleControls() override;
    // Appended operations, in order.
    virtual VykCollision::ActiveRCBody* getOwnCollisionBody() const { return _ownCollisionBodyPtr; }
    virtual void _initState();
    virtual void _setCarPose(const VykMath::Matrix4x3& pose);
    virtual void _makeCollisionBody();
    virtual void _registerCollisionHandlers();
    virtual void _freeCollisionBody();
    virtual void _pushStateToCollisionBody();

    void _planSubSteps(float dt);
    void _restoreFrameStep();
    // Integrates the whole frame as one step from the current pose (the simple and towed
    // motions), then restores the frame step.
    void _stepWholeFrame();

    const VehicleControls& getControls() const { return _controls; }
    int getSubStepCount() const { return _subStepCount; }
    int getLISubStepCount() const { return _liSubStepCount; }
    float getFrameStep() const { return _frameStep; }
    float getHalfStep() const { return _halfStep; }
    float getNominalStep() const { return _nominalStep; }
    void setNominalSteps(float nominal, float nominalLI) {
        _nominalStep = nominal;
        _nominalLIStep = nominalLI;
    }
    float getLIStepSize() const { return _liStepSize; }
    float getHalfLIStep() const { return _halfLIStep; }
    float getClockStep() const { return _clockStep; }

protected:
    VykCollision::ActiveRCBody* _ownCollisionBodyPtr = nullptr;  // owned
    float _halfStep;
    float _halfLIStep = 0.0f;
    float _frameStep;
    float _nominalStep = 0.0f;    // s
    float _nominalLIStep = 0.0f;  // s
    int _subStepCount = 1;
    int _liSubStepCount = 0;
    BaseCarVirtualInputDevice* _vidPtr;  // not owned
    VehicleControls _controls;
};

} // namespace MotionModels
} // namespace VykDynamics
