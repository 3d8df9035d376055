#pragma once
// Joins one wheel to its spring-damper (or none) and to the suspension system that carries it,
// and computes the wheel's camber from the suspension travel and the steer. The assembly owns
// neither the wheel nor the spring-damper.

#include "dynamics/core/car_motion_state.h"

namespace VykDynamics {
class BaseTireInterface;
}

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

    // Stores the parent and its motion, binds the spring-damper (to this assembly alone on an
    // independent axle, to this assembly and the parent on a quarter axle) and attaches the
    // wheel with its game tire (may be null).
    void bindIndependentSuspension(SuspensionSystem* parent, BaseTireInterface* gameTire = nullptr);
    void bindQuarterSuspension(SuspensionSystem* parent, BaseTireInterface* gameTire = nullptr);

    Wheel* getWheel() const { return _wheelPtr; }
    SpringDamper* getSpringDamper() const { return _springDamperPtr; }
    SuspensionSystem* getParent() const { return _parentPtr; }
    MotionModels::CarMotionState* getMotion() const { return _motionPtr; }

    // Once per sub-step: the camber, then the wheel's position update.
    void update();
    // Camber from the travel (clamped to the spring-damper's range) and the steer.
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
