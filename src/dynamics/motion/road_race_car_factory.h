#pragma once
// The road-race vehicle factory (kind 0): builds the road-race cars, dynamics model 0 the
// five-body car and 1 the one-body car, with their motions as the car factories share them. It
// builds cars only: a vehicle without a car interface is refused.

#include "dynamics/motion/drag_race_car_factory.h"

#include <cstdint>

namespace VykDynamics {

class RoadRaceCarFactory : public CarFactory {
public:
    static constexpr std::int32_t kKind = 0;

    // Dynamics model 0 makes a five-body car, 1 a one-body car, then their motions
    // (createMotions, its answer unused). Any other model throws "Bad dynamicsModel type"; a
    // motion that fails to build throws with the car deleted.
    Vehicle* createCar(VehicleDynamicsSimulator* simulator, BaseCarInterface* car, std::int32_t dynamicsModel,
                       bool motionFlag, std::int32_t motionKind, bool createSimpleMotion,
                       bool createTowedMotion) override;
    // Always throws: the road-race factory makes cars only.
    Vehicle* createVehicle(VehicleDynamicsSimulator* simulator, BaseVehicleInterface* vehicle,
                           std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                           bool createSimpleMotion, bool createTowedMotion) override;

protected:
    const char* factoryClassName() const override;
};

} // namespace VykDynamics
