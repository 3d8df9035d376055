#pragma once
// The vehicle factory: builds and destroys the race's vehicles (dynamics/motion/vehicle.h holds
// the vehicle itself).

#include "dynamics/core/base_car_interface.h"
#include "dynamics/motion/vehicle.h"

#include <cstdint>

namespace VykDynamics {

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
