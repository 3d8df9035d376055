#pragma once
// The car and the tire as the simulation sees them. The game car implements BaseCarInterface
// and keeps every value in a field of its own; the car motion writes the simulated state
// through the setters every step, and race control, the HUD, replay and the AI read it back.
// Controls do not travel here: they reach the car through its virtual input device.
//
// This header declares, in the interface's declaration order, the operations the dynamics core
// calls so far (identity, pose, drafting, mode and simulated flags); the game car's issue adds
// the rest at their places in the order.

#include "core/math/matrix3x3.h"
#include "dynamics/core/entity.h"

#include <cstdint>

namespace VykDynamics {

// An empty base: the tow vehicle's interface and the car interface share it.
class BaseVehicleInterface {
public:
    virtual ~BaseVehicleInterface() = default;
};

class BaseCarInterface : public BaseVehicleInterface, public Entity {
public:
    virtual std::int32_t getId() const = 0;
    virtual std::int32_t getExtensionValue() const { return 0; }
    virtual std::int32_t getExtensionValueAt(std::int32_t index) const {
        (void)index;
        return 0;
    }
    virtual const float* getPosition() const = 0;           // ft, world, three floats
    virtual const VykMath::Matrix3x3& getRotation() const = 0;  // body to world, rows are the axes
    virtual const float* getVelocity() const = 0;           // ft/s, world, three floats
    virtual float getModelExtentB() const = 0;              // ft, an extent of the car's model
    virtual float getLateralG() const = 0;                  // g
    virtual float getDistance() const = 0;                  // ft down the strip
    virtual const float* getDraftStateRecord() const = 0;   // ft/s, world, three floats
    virtual void setMotionKind(std::int32_t mode) = 0;      // stores a motion mode: 0 full, 1 simple, 2 towed
    virtual void setVehicleMode(std::int32_t mode) = 0;     // 0..2
    virtual float getWheelbase() const = 0;                 // ft
    virtual void setDraftState(const float* airVelocity) = 0;  // ft/s, world, three floats
    virtual std::int32_t getMotionKind() const = 0;
    virtual std::int32_t getVehicleMode() const = 0;
    virtual std::int32_t getLane() const = 0;
    virtual void setSimulated(bool simulated) = 0;
    virtual bool isSimulated() const = 0;
};

// The tire as the timing beams see it.
class BaseTireInterface {
public:
    virtual ~BaseTireInterface() = default;
    // 5 left front, 6 right front, 9 left rear, 10 right rear (bits: 1 left, 2 right, 4 front,
    // 8 rear).
    virtual std::int32_t getPositionCode() const = 0;
};

} // namespace VykDynamics
