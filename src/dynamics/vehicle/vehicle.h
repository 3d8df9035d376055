#pragma once
// A simulated vehicle as the vehicle simulator steps and addresses it: the race car (a car) or
// its tow vehicle. Each keeps a pointer to its interface (the game's car or vehicle); the
// simulator finds vehicles by that pointer. The operations the simulator forwards to a car's
// components (engine, clutch, steering) do nothing for a vehicle that has none.

#include "dynamics/core/base_car_interface.h"

#include <cstdint>

namespace VykDynamics {

class Vehicle;

// The hitch of a towed motion: the towing vehicle and where the tow bar attaches.
struct TowHitch {
    Vehicle* towingVehicle = nullptr;  // null while unhitched
    float towingPoint[3] = {};         // ft, towing vehicle's body frame
    float towedPoint[3] = {};          // ft, towed vehicle's body frame
    float length = 0.0f;               // ft
};

class Vehicle {
public:
    explicit Vehicle(BaseVehicleInterface* vehicleInterface) : _interface(vehicleInterface) {}
    virtual ~Vehicle() = default;
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    BaseVehicleInterface* getInterface() const { return _interface; }

    virtual void stepPass1() {}
    virtual void stepPass2() {}
    virtual bool reset() { return true; }
    virtual float getEngineSpeed() const { return 0.0f; }  // rpm
    virtual std::int32_t getGearNumber() const { return 0; }
    // 0 full motion, 1 simple, 2 towed; false when refused.
    virtual bool setMotionMode(std::int32_t mode) {
        (void)mode;
        return false;
    }
    virtual bool setVehicleMode(std::int32_t mode) {
        (void)mode;
        return false;
    }
    virtual void setSteeringHold(bool hold) { (void)hold; }
    virtual bool getSteeringHold() const { return false; }

    // The hitch record of the vehicle's towed motion; null without a towed motion.
    virtual TowHitch* getTowHitch() { return nullptr; }
    // Forwarded to the car's engine and clutch.
    virtual void setEngineOutputFactor(float factor) { (void)factor; }  // 0..1
    virtual void shutDownEngine() {}
    virtual void disableCylinder(std::int32_t cylinder) { (void)cylinder; }
    virtual void clutchRequest() {}

private:
    BaseVehicleInterface* _interface;  // not owned
};

// Builds and destroys the vehicles of a race; one factory is installed at a time.
class VehicleDynamicsSimulator;
class VehicleFactory {
public:
    virtual ~VehicleFactory() = default;
    virtual Vehicle* createCar(VehicleDynamicsSimulator* simulator, BaseCarInterface* car, std::int32_t dynamicsModel,
                               bool motionFlag, std::int32_t motionKind, bool createSimpleMotion,
                               bool createTowedMotion) = 0;
    virtual Vehicle* createVehicle(VehicleDynamicsSimulator* simulator, BaseVehicleInterface* vehicle,
                                   std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                                   bool createSimpleMotion, bool createTowedMotion) = 0;
    virtual bool destroyVehicle(Vehicle* vehicle) = 0;

    // The installed factory, null before one is installed. The caller keeps ownership.
    static VehicleFactory* getInstalled() { return s_installed; }
    static void install(VehicleFactory* factory) { s_installed = factory; }

private:
    inline static VehicleFactory* s_installed = nullptr;
};

} // namespace VykDynamics
