#pragma once
// The road-race cars, which only the road-race vehicle factory makes (the game never installs
// it): RoadRaceCar and its two variants, the five-body car (dynamics model 0: independent front
// and rear suspension) and the one-body car (dynamics model 1: the one-body chassis with
// quarter-car suspensions, each spring-damper working in quarter mode and each wheel rigid).
// Both have plain wheels with spring-dampers and plain aerodynamics; the components and their
// life are race_car.h's.

#include "dynamics/motion/race_car.h"

namespace VykDynamics {

class RoadRaceCar : public RaceCar {
public:
    using RaceCar::RaceCar;

protected:
    const char* pageClassName() const override { return "RoadRaceCar"; }
};

class RRFiveBodyCar : public RoadRaceCar {
public:
    static constexpr std::int32_t kDynamicsModel = 0;
    RRFiveBodyCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator);
    void createParts() override;
};

class RROneBodyCar : public RoadRaceCar {
public:
    static constexpr std::int32_t kDynamicsModel = 1;
    RROneBodyCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator);
    void createParts() override;
};

} // namespace VykDynamics
