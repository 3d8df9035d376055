/*
 * Turns a dynamics model number into a road-race car with its motions, and refuses vehicles that
 * are not cars.
 */
#include "dynamics/motion/road_race_car_factory.h"

#include "core/error.h"
#include "dynamics/motion/road_race_car.h"

#include <memory>
#include <utility>

namespace VykDynamics {

namespace {

const char* const kRoadFactoryClass = "RoadRaceCarFactory";

} // namespace

Vehicle* RoadRaceCarFactory::createCar(VehicleDynamicsSimulator* simulator, BaseCarInterface* car,
                                       std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                                       bool createSimpleMotion, bool createTowedMotion) {
    // The car is owned here until it is handed to withMotions, so an exception before that deletes
    // it.
    std::unique_ptr<Car> made;
    // Comparing with each class's own constant keeps the choice in step with the number its
    // constructor sets; a 2 or -1 matches neither and throws before a car is allocated.
    if (dynamicsModel == RRFiveBodyCar::kDynamicsModel)
        made = allocateCar<RRFiveBodyCar>(car, simulator, "RRFiveBodyCar");
    else if (dynamicsModel == RROneBodyCar::kDynamicsModel)
        made = allocateCar<RROneBodyCar>(car, simulator, "RROneBodyCar");
    else
        throw VykError::Error("Bad dynamicsModel type", kRoadFactoryClass, "createCar");
    return withMotions(std::move(made), dynamicsModel, motionFlag, motionKind, createSimpleMotion, createTowedMotion);
}

Vehicle* RoadRaceCarFactory::createVehicle(VehicleDynamicsSimulator*, BaseVehicleInterface*, std::int32_t, bool,
                                           std::int32_t, bool, bool) {
    // The parameters are unnamed because nothing is read or built before the throw.
    throw VykError::Error("RoadRaceVehicleFactory creates cars only (needs a pointer to BaseCarInterface instance as "
                          "the first parameter)",
                          kRoadFactoryClass, "createVehicle");
}

const char* RoadRaceCarFactory::factoryClassName() const { return kRoadFactoryClass; }

} // namespace VykDynamics
