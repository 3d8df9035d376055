#include "dynamics/motion/race_car.h"

#include "dynamics/core/dynamics_config.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/wheel.h"

namespace VykDynamics {

using namespace VehicleSubSystems;

RaceCar::RaceCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator) : Car(car, simulator) {}

RaceCar::~RaceCar() { RaceCar::destroyParts(); }

template <class ChassisType, class SuspensionType>
void RaceCar::buildParts(bool dragRacingWheels, bool withSpringDampers, bool rigidWheels,
                         std::unique_ptr<Aerodynamics> aerodynamics) {
    _parts.createWheels(dragRacingWheels, withSpringDampers);
    if (rigidWheels)
        for (int i = 0; i < kCarWheels; ++i)
            _parts.getWheel(i)->_rigidMode = true;
    auto chassis = std::make_unique<ChassisType>();
    // The full car motion making this car hands its state to every part attached below.
    chassis->setMotion(getMotionState());
    auto front = std::make_unique<SuspensionType>(_parts.getAssembly(0), _parts.getAssembly(1));
    auto rear = std::make_unique<SuspensionType>(_parts.getAssembly(2), _parts.getAssembly(3));
    BaseCarInterface* car = getCarInterface();
    chassis->attachFrontSuspension(front.get(), CarPartSet::gameTire(car, WheelIndex::RightFront),
                                   CarPartSet::gameTire(car, WheelIndex::LeftFront));
    chassis->attachRearSuspension(rear.get(), CarPartSet::gameTire(car, WheelIndex::RightRear),
                                  CarPartSet::gameTire(car, WheelIndex::LeftRear));
    _chassisOwned = std::move(chassis);
    _front = std::move(front);
    _rear = std::move(rear);
    beforeCommonParts();
    setChassis(_chassisOwned.get());
    setSuspensionSystems(_front.get(), _rear.get());
    _chassisOwned->setDynamicsModel(getDynamicsModel());
    _parts.createComponents(*_chassisOwned, *_front, *_rear, std::move(aerodynamics), car);
}

template void RaceCar::buildParts<IndFrontRearChassis, IndSuspensionSystem>(bool, bool, bool,
                                                                           std::unique_ptr<Aerodynamics>);
template void RaceCar::buildParts<NSDFrontRearChassis, NSDSuspensionSystem>(bool, bool, bool,
                                                                           std::unique_ptr<Aerodynamics>);
template void RaceCar::buildParts<IQSSFrontRearChassis, IQSSuspensionSystem>(bool, bool, bool,
                                                                             std::unique_ptr<Aerodynamics>);

void RaceCar::destroyParts() {
    if (Chassis* chassis = getChassis()) {
        chassis->setAerodynamics(nullptr);
        chassis->setFuelTank(nullptr);
    }
    setChassis(nullptr);
    setSuspensionSystems(nullptr, nullptr);
    // The suspension systems (and the wheelie bar they own) go before the wheels they point at.
    _chassisOwned.reset();
    _front.reset();
    _rear.reset();
    _parts.destroy();
}

void RaceCar::initialize() {
    // Motion switching is permitted once the car is set up.
    if (setupFromCarDescriptor())
        setSetupComplete(true);
    if (DynamicsConfig::read().getDeveloperSwitch())
        if (SteeringSystem* steering = getChassis() != nullptr ? getChassis()->getSteeringSystem() : nullptr)
            steering->selfTest(kSelfTestFile, kSelfTestSpeed);
}

} // namespace VykDynamics
