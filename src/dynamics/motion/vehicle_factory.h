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
    static VehicleFactory* getInstance() { return s_installed; }
    static void install(VehicleFactory* factory) { s_installed = factory; }
    // Kind 0 installs a road-race factory, kind 1 a drag-race factory (answered); other kinds
    // install none (null). Throws while a factory is installed. Release deletes the timing
    // beams 19 down to 0 when the drag-race kind was selected, then the installed factory. Both
    // are defined with the car factories (dynamics/motion), which they create and delete.
    static VehicleFactory* select(std::int32_t kind);
    static void release();

private:
    inline static VehicleFactory* s_installed = nullptr;
};

} // namespace VykDynamics
