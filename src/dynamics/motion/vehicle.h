#pragma once
// A simulated vehicle: a body with the link to its interface (the game's car or tow vehicle)
// and a few vehicle hooks. The vehicle simulator steps vehicles and finds them by that link.
// The operations the simulator forwards to a car's components (engine, clutch, steering) do
// nothing for a vehicle that has none.
//
// Every vehicle takes a number from a process-wide counter (the first vehicle is number 1).

#include "dynamics/core/base_car_interface.h"
#include "dynamics/motion/body.h"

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

class Vehicle : public Body {
public:
    static constexpr float kContactTimeLimit = 1.0f;     // s of ground contact before state 2
    static constexpr float kDampingSpeedLimit = 2.0f;    // ft/s, damping only below
    static constexpr float kDampingGain = 5.0f;

    explicit Vehicle(BaseVehicleInterface* vehicleInterface = nullptr);
    ~Vehicle() override = default;

    BaseVehicleInterface* getInterface() const { return _interface; }
    void setInterface(BaseVehicleInterface* vehicleInterface) { _interface = vehicleInterface; }
    // The car interface, null for a vehicle that is not a car.
    BaseCarInterface* getCarInterface() const { return dynamic_cast<BaseCarInterface*>(_interface); }
    std::int32_t getVehicleNumber() const { return _vehicleNumber; }
    std::int32_t getVehicleState() const { return _vehicleState; }
    float getContactTime() const { return _contactTime; }
    std::int32_t getDampingStepCount() const { return _dampingSteps; }

    // Kinds 2 and 3 add the clock's step to the contact time; past 1 s the vehicle state
    // becomes 2. Any other kind clears the time.
    void onContact(std::int32_t kind) override;
    // Below 2 ft/s, damps a slow spin to rest.
    void applyLowSpeedDamping(float dt) override;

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

    // Test hook: the next vehicle takes number + 1.
    static void setVehicleCounterForTest(std::int32_t number);

private:
    BaseVehicleInterface* _interface;  // not owned
    std::int32_t _vehicleState = 0;
    std::int32_t _dampingSteps = 0;
    float _contactTime = 0.0f;  // s
    std::int32_t _vehicleNumber;
};

} // namespace VykDynamics
