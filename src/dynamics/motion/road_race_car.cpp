/*
 * Defines the two road-race cars, which differ in their dynamics model number and in the chassis,
 * suspension types and wheel flag they pass to buildParts.
 */
#include "dynamics/motion/road_race_car.h"

#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/suspension_variants.h"

namespace VykDynamics {

using namespace VehicleSubSystems;

RRFiveBodyCar::RRFiveBodyCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : RoadRaceCar(car, simulator) {
    // Set here because buildParts later copies the model number to the chassis.
    setDynamicsModel(kDynamicsModel);
}

void RRFiveBodyCar::createParts() {
    buildParts<IndFrontRearChassis, IndSuspensionSystem>(false, true, false, std::make_unique<Aerodynamics>());
}

RROneBodyCar::RROneBodyCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : RoadRaceCar(car, simulator) {
    setDynamicsModel(kDynamicsModel);
}

void RROneBodyCar::createParts() {
    // The third flag, false for the five-body car, makes buildParts set _rigidMode on each wheel.
    buildParts<IQSSFrontRearChassis, IQSSuspensionSystem>(false, true, true, std::make_unique<Aerodynamics>());
}

} // namespace VykDynamics
