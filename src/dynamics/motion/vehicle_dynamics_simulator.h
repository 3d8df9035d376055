#pragma once
// The simulator of one race: it owns the race cars and tow vehicles (built and destroyed through
// the installed VehicleFactory), steps them in both passes of every tick, runs the drafting
// coordinator and, after the second pass, sends the tick's beam crossings in time order.
//
// Vehicles are found by their interface pointer (the first list entry with it; null entries
// skipped); every car operation does nothing, or answers false or null, for an interface that
// has no vehicle. Every simulator is a user of the shared beam-crossing log while it lives.

#include "dynamics/core/dynamics_simulator.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "dynamics/motion/vehicle_factory.h"

#include <list>
#include <memory>
#include <ostream>

namespace VykDynamics {

class VehicleDynamicsSimulator : public DynamicsSimulator {
public:
    // The drafting coordinator reads its switch from the dynamics configuration.
    explicit VehicleDynamicsSimulator(VykTime::Timer* parentClock = nullptr);
    // With a coordinator of the caller's (tests).
    VehicleDynamicsSimulator(VykTime::Timer* parentClock, std::unique_ptr<DraftingCoordinator> drafting);
    ~VehicleDynamicsSimulator() override;

    void step(int pass) override;

    // Throws "No vehicle factory is installed" when none is; a factory's Error propagates and
    // nothing is appended.
    void addVehicle(BaseCarInterface* car, std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                    bool createSimpleMotion, bool createTowedMotion);
    void addNonCarVehicle(BaseVehicleInterface* vehicle, std::int32_t dynamicsModel, bool motionFlag,
                          std::int32_t motionKind, bool createSimpleMotion, bool createTowedMotion);
    void removeVehicle(BaseCarInterface* car);
    bool removeNonCarVehicle(BaseVehicleInterface* vehicle);
    Vehicle* findVehicle(const BaseVehicleInterface* vehicleInterface) const;
    bool resetVehicle(BaseCarInterface* car);
    // Modes 1 and 2 pass unchanged, any other becomes 0.
    bool setMotionMode(BaseCarInterface* car, std::int32_t mode);
    bool hitchVehicles(BaseVehicleInterface* towing, BaseVehicleInterface* towed, const float* towingHitch,
                       const float* towedHitch, float length);
    bool isHitched(const BaseVehicleInterface* vehicle) const;
    void setEngineOutputFactor(BaseCarInterface* car, float factor);  // clamped to 0..1
    void shutDownEngine(BaseCarInterface* car);
    void disableCylinder(BaseCarInterface* car, std::int32_t cylinder);
    void clutchRequest(BaseCarInterface* car);
    void setSteeringHold(BaseCarInterface* car, bool hold);
    bool getSteeringHold(const BaseVehicleInterface* vehicle) const;
    // Modes 0..2 only; others do nothing and answer false.
    bool setVehicleMode(BaseCarInterface* car, std::int32_t mode);
    // Stores the analyzer (not owned) and gives it the simulator's clock, whose steps its
    // collision pass then resolves (without a clock the pass does nothing and the cars run
    // through the static scene). The analyzer keeps the clock: its owner takes it out of the
    // collision subsystem before the simulator goes.
    void setCollisionAnalyzer(VykCollision::CollisionAnalyzer* analyzer);
    // Diagnostic listing of the vehicles.
    void reportVehicleList(std::ostream& out) const;

    const std::list<Vehicle*>& getVehicles() const { return _vehicles; }
    DraftingCoordinator& getDraftingCoordinator() { return *_drafting; }

private:
    static VehicleFactory& factory();

    std::list<Vehicle*> _vehicles;  // owned through the factory, in the order added
    std::unique_ptr<DraftingCoordinator> _drafting;
};

} // namespace VykDynamics
