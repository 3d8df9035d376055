#pragma once
// CarDriver: the base of every driver that drives a car. The car is given at construction and
// not owned; it is not checked here (the computer drivers check it themselves).

#include "track/driver.h"

namespace VykTrack {

class CarDriver : public Driver {
public:
    CarDriver(const std::string& name, const std::string& secondName, VykDynamics::BaseCarInterface* car)
        : Driver(name, secondName), _carPtr(car) {}
    ~CarDriver() override = default;

    VykDynamics::BaseCarInterface* getCar() const { return _carPtr; }

protected:
    VykDynamics::BaseCarInterface* _carPtr;
};

} // namespace VykTrack
