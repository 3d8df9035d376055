#include "dynamics/motion/car.h"

#include "dynamics/motion/non_network_gv_motion.h"
#include "dynamics/motion/towed_gv_motion.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/transmission.h"

#include <algorithm>

namespace VykDynamics {

Car::Car() { setWheelCount(kCarWheels); }

Car::Car(BaseCarInterface* car, VehicleDynamicsSimulator* simulator) : GroundVehicle(car), _simulator(simulator) {
    setWheelCount(kCarWheels);
}

MotionModels::NonNetworkGVMotion* Car::getNormalMotion() const {
    return dynamic_cast<MotionModels::NonNetworkGVMotion*>(getFullMotion());
}

TowHitch* Car::getTowHitch() { return _towed != nullptr ? &_towed->hitch() : nullptr; }

void Car::setTowedMotion(MotionModels::VehicleMotion* motion) {
    GroundVehicle::setTowedMotion(motion);
    _towed = dynamic_cast<MotionModels::TowedGVMotion*>(motion);
}

void Car::getWheelPosition(int i, bool loaded, float* out) const {
    std::copy_n(_wheelPosition[loaded ? 1 : 0][i], 3, out);
}

void Car::setWheelPosition(int i, bool loaded, const float* position) {
    std::copy_n(position, 3, _wheelPosition[loaded ? 1 : 0][i]);
}

float Car::getEngineSpeed() const {
    const VehicleSubSystems::Engine* engine = _chassis != nullptr ? _chassis->getEngine() : nullptr;
    return engine != nullptr ? engine->engineSpeed : 0.0f;
}

std::int32_t Car::getGearNumber() const {
    const VehicleSubSystems::Transmission* transmission = _chassis != nullptr ? _chassis->getTransmission() : nullptr;
    return transmission != nullptr ? transmission->_currentGear - 1 : 0;
}

} // namespace VykDynamics
