#pragma once
// Joins one wheel to its spring-damper (or none) and to the suspension system that carries it,
// and computes the wheel's camber from the suspension travel and the steer. The assembly owns
// neither the wheel nor the spring-damper.

#include "dynamics/core/car_motion_state.h"

namespace VykDynamics::VehicleSubSystems {

class SpringDamper;
class SuspensionSystem;
class Wheel;

class WheelAssembly {
public:
    WheelAssembly(Wheel* wheel, SpringDamper* springDamper);
    virtual ~WheelAssembly() = default;
    WheelAssembly(const WheelAssembly&) = delete;
    WheelAssembly& operator=(const WheelAssembly&) = delete;

    // Stores the parent and its motion and binds the spring-damper: to this assembly alone on an
    // independent axle, to this assembly and the parent (quarter mode) on a quarter axle.
    void bindIndependentSuspension(SuspensionSystem* parent);
    void bindQuarterSuspension(SuspensionSystem* parent);

    Wheel* getWheel() const { return _wheelPtr; }
    SpringDamper* getSpringDamper() const { return _springDamperPtr; }
    SuspensionSystem* getParent() const { return _parentPtr; }
    MotionModels::CarMotionState* getMotion() const { return _motionPtr; }

    // The camber, once per sub-step before the wheel's own position update.
    void update() { updateCamber(); }
    void updateCamber();

private:
    void bind(SuspensionSystem* parent, SuspensionSystem* quarterParent);

    MotionModels::CarMotionState* _motionPtr = nullptr;
    SuspensionSystem* _parentPtr = nullptr;
    SpringDamper* _springDamperPtr = nullptr;
    Wheel* _wheelPtr = nullptr;
    float* _camberPtr = nullptr;       // the wheel's camber, written here (rad)
    const float* _steerPtr = nullptr;  // the wheel's total steer, read (rad)
};

} // namespace VykDynamics::VehicleSubSystems
