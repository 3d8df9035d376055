#pragma once
// A wheeled vehicle with three motions (full, simple, towed) and the switch between them. The
// active motion by the motion mode (0 full, 1 simple, 2 towed) takes the vehicle's passes and
// reset. A switch hands the state the outgoing motion keeps to the one that takes over and
// restarts its integrator. The vehicle deletes its simple and towed motions; its factory
// deletes the full one. Mode 3 runs the extra motion, the network motion of a remote car, which
// takes its state from the received updates: nothing is handed to it, and a motion that takes
// over from it starts afresh.

#include "dynamics/motion/vehicle.h"

#include <cstdint>

namespace VykDynamics {

namespace MotionModels {
class VehicleMotion;
}

class GroundVehicle : public Vehicle {
public:
    static constexpr float kRestartStep = 0.001f;  // s, a reset towed motion's step

    explicit GroundVehicle(BaseVehicleInterface* vehicleInterface = nullptr);
    ~GroundVehicle() override;

    void stepPass1() override;
    void stepPass2() override;
    bool reset() override;
    // Refused before set-up completes or without the target motion; 0 full, 1 simple, 2 towed,
    // 3 the extra (network) motion.
    bool setMotionMode(std::int32_t mode) override;

    virtual std::int32_t getWheelCount() const { return _wheelCount; }
    virtual void groundHook(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                            std::int32_t f, std::int32_t g) {
        (void)a, (void)b, (void)c, (void)d, (void)e, (void)f, (void)g;
    }
    virtual void setSimpleMotion(MotionModels::VehicleMotion* motion) { _simpleMotion = motion; }
    virtual void setTowedMotion(MotionModels::VehicleMotion* motion) { _towedMotion = motion; }
    virtual void setExtraMotion(MotionModels::VehicleMotion* motion) { _extraMotion = motion; }
    // Also the active motion.
    virtual void setFullMotion(MotionModels::VehicleMotion* motion) {
        _fullMotion = motion;
        _activeMotion = motion;
    }
    virtual std::int32_t getMotionMode() const { return _motionMode; }
    virtual std::int32_t getGroundVehicleMode() const { return _groundVehicleMode; }
    virtual void setFloatValue(float value) { _floatValue = value; }
    virtual float getFloatValue() const { return _floatValue; }
    virtual void switchSimpleToFull();
    virtual void switchFullToSimple();
    virtual void switchFullToTowed();
    virtual void switchTowedToFull();
    virtual void switchHook() {}
    virtual void switchSimpleToTowed();
    virtual void switchTowedToSimple();
    virtual void resetTowedMotion();

    MotionModels::VehicleMotion* getFullMotion() const { return _fullMotion; }
    MotionModels::VehicleMotion* getSimpleMotion() const { return _simpleMotion; }
    MotionModels::VehicleMotion* getTowedMotion() const { return _towedMotion; }
    MotionModels::VehicleMotion* getExtraMotion() const { return _extraMotion; }
    MotionModels::VehicleMotion* getActiveMotion() const;
    void setWheelCount(std::int32_t count) { _wheelCount = count; }
    // Set by the vehicle's set-up; motion switches are refused before.
    void setSetupComplete(bool complete) { _setupComplete = complete; }
    bool isSetupComplete() const { return _setupComplete; }

protected:
    // Hands the outgoing motion's state to the incoming one and restarts its integrator.
    static void handOver(MotionModels::VehicleMotion* from, MotionModels::VehicleMotion* to);
    void setGroundVehicleMode(std::int32_t mode) { _groundVehicleMode = mode; }

private:
    MotionModels::VehicleMotion* _fullMotion = nullptr;    // owned by the factory
    MotionModels::VehicleMotion* _simpleMotion = nullptr;  // owned
    MotionModels::VehicleMotion* _towedMotion = nullptr;   // owned
    MotionModels::VehicleMotion* _extraMotion = nullptr;   // not owned
    MotionModels::VehicleMotion* _activeMotion = nullptr;
    std::int32_t _wheelCount = 0;
    std::int32_t _motionMode = 0;
    std::int32_t _groundVehicleMode = 0;
    float _floatValue = 0.0f;
    bool _setupComplete = false;
};

} // namespace VykDynamics
