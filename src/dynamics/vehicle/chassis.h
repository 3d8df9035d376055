#pragma once
// The hub through which the car's drive-line components reach each other and the car motion:
// engine, clutch, transmission, differential, ignition, brake system, steering, drive train and
// the four wheels, plus the car motion's state. The weather is the race's one
// VykTrack::EnvironmentalConditions, which the components read directly. Components keep plain pointers
// to their neighbours, which the attach operations here wire; the chassis owns none of them.
//
// This is the wiring the drive line needs (the attach rules of each component); the chassis's
// own step hooks and equations are the car's.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/wheel_order.h"

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class BrakeSystem;
class Clutch;
class Differential;
class DriveTrain;
class Engine;
class Ignition;
class SteeringSystem;
class Transmission;
class Wheel;

class Chassis {
public:
    Chassis() = default;
    virtual ~Chassis() = default;
    Chassis(const Chassis&) = delete;
    Chassis& operator=(const Chassis&) = delete;

    // The car motion's state; the chassis reads time, step, speed and acceleration from it.
    void setMotion(MotionModels::CarMotionState* motion) { _motion = motion; }
    // 0, 1 road-race cars, 2, 3 drag cars (the drive train owns an integrator for 1).
    void setDynamicsModel(std::int32_t model) { _dynamicsModel = model; }
    std::int32_t getDynamicsModel() const { return _dynamicsModel; }
    MotionModels::CarMotionState* getMotion() const { return _motion; }

    // Wheels first, then the components: each attach wires the component to what is attached
    // already (the car attaches the engine again after the clutch and the ignition).
    void setWheel(WheelIndex index, Wheel* wheel);
    void attachEngine(Engine* engine);
    void attachClutch(Clutch* clutch);
    void attachTransmission(Transmission* transmission);
    void attachDifferential(Differential* differential);
    void attachIgnition(Ignition* ignition);
    void attachBrakeSystem(BrakeSystem* brakes);
    void attachSteering(SteeringSystem* steering);
    void attachDriveTrain(DriveTrain* driveTrain);

    Engine* getEngine() const { return _engine; }
    Clutch* getClutch() const { return _clutch; }
    Transmission* getTransmission() const { return _transmission; }
    Differential* getDifferential() const { return _differential; }
    Ignition* getIgnition() const { return _ignition; }
    BrakeSystem* getBrakeSystem() const { return _brakes; }
    SteeringSystem* getSteering() const { return _steering; }
    DriveTrain* getDriveTrain() const { return _driveTrain; }
    Wheel* getWheel(WheelIndex index) const { return _wheels[toInt(index)]; }

    float getTime() const { return _motion != nullptr ? _motion->time : 0.0f; }              // s
    float getStep() const { return _motion != nullptr ? _motion->stepLength : 0.0f; }        // s
    float getSubStep() const { return _motion != nullptr ? _motion->subStepLength : 0.0f; }  // s
    // ft/s: the magnitude of the body's velocity.
    float getSpeed() const;
    // ft/s: the body's forward (y) velocity.
    float getForwardSpeed() const { return _motion != nullptr ? _motion->linearVelocity[1] : 0.0f; }
    // ft/s², body axes; zero without a motion.
    const float* getAcceleration() const;

    // The transmission reports whether the current gear is below the gear of the second
    // damping set; the chassis's dampers read it.
    void setBelowSoftDampingGear(bool below) { _belowSoftDampingGear = below; }
    bool isBelowSoftDampingGear() const { return _belowSoftDampingGear; }

private:
    MotionModels::CarMotionState* _motion = nullptr;
    Engine* _engine = nullptr;
    Clutch* _clutch = nullptr;
    Transmission* _transmission = nullptr;
    Differential* _differential = nullptr;
    Ignition* _ignition = nullptr;
    BrakeSystem* _brakes = nullptr;
    SteeringSystem* _steering = nullptr;
    DriveTrain* _driveTrain = nullptr;
    Wheel* _wheels[kWheelCount] = {};
    bool _belowSoftDampingGear = true;
    std::int32_t _dynamicsModel = 2;
};

} // namespace VykDynamics::VehicleSubSystems
