/*
 * Builds a race car's parts, takes them down again and reports the car's state for the developer
 * pages. buildParts works outward from the wheels: chassis and suspensions are made over the wheel
 * assemblies and passed to the base car as plain pointers, and then the common components are made
 * on top of them. destroyParts clears those plain pointers before it deletes what they point at.
 * pageSource gathers one snapshot for the methods that fill the pages.
 */
#include "dynamics/motion/race_car.h"

#include "core/error.h"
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

// A destructor can't reach a derived override, so the qualified name says which version runs.
// After an earlier destroyParts the owned pointers are already empty.
RaceCar::~RaceCar() { RaceCar::destroyParts(); }

CarPageSource RaceCar::pageSource() const {
    CarPageSource source;
    // Without a game car the id, distance and g values keep the defaults of CarPageSource.
    if (const BaseCarInterface* car = getCarInterface()) {
        source.carId = car->getId();
        source.distance = car->getDistance();
        source.lateralG = car->getLateralG();
        source.longitudinalG = car->getLongitudinalG();
    }
    source.motionMode = getMotionMode();
    source.bodyState = getState();
    for (int k = 0; k < 3; ++k)
        source.position[k] = pose().row(3)[k];
    for (int i = 0; i < kCarWheels; ++i) {
        const VehicleSubSystems::Wheel* w = _parts.getWheel(i);
        if (w == nullptr)
            continue;
        CarPageSource::Wheel& out = source.wheels[std::size_t(i)];
        // The bits combine: a wheel on the ground with lateral and normal constraints gives 1 + 2
        // + 16 = 19.
        out.constraintState = (w->_inContact ? 1 : 0) | (w->_latConstraint != 0 ? 2 : 0) |
                              (w->_lonConstraint != 0 ? 4 : 0) | (w->_rotConstraint != 0 ? 8 : 0) |
                              (w->_normalConstraint != 0 ? 16 : 0);
        out.normalForce = w->getNormalForce();
        out.lateralForce = w->_lateralForce;
        out.longitudinalForce = w->_longitudinalForce;
    }
    return source;
}

std::unique_ptr<VykDebug::DebugPage> RaceCar::getPage(std::int32_t index) const {
    // This test comes before the range check, so in modes 1 and 2 even an index out of range gives
    // null and no error.
    if (index == 0 || getMotionMode() == 1 || getMotionMode() == 2)
        return nullptr;
    if (index < 0 || index >= getPageCount())
        throw VykError::Error("Bad pageIndex, out of range", pageClassName(), "getPage");
    auto page = std::make_unique<VykDebug::DebugPage>();
    // The last branch takes every index above 2, so a class that raises getPageCount has to
    // override getPage as well.
    if (index == 1)
        fillPage1(*page);
    else if (index == 2)
        fillPage2(*page);
    else
        fillPage3(*page);
    return page;
}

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
    // Moving the owners leaves the objects where they are, so the raw pointers given to the
    // chassis stay valid. The members are set before beforeCommonParts so that an override can
    // reach them.
    _chassisOwned = std::move(chassis);
    _front = std::move(front);
    _rear = std::move(rear);
    beforeCommonParts();
    setChassis(_chassisOwned.get());
    setSuspensionSystems(_front.get(), _rear.get());
    _chassisOwned->setDynamicsModel(getDynamicsModel());
    _parts.createComponents(*_chassisOwned, *_front, *_rear, std::move(aerodynamics), car);
}

// The template body is in this source file, so each pairing that other source files use needs an
// instantiation here, or linking fails.
template void RaceCar::buildParts<IndFrontRearChassis, IndSuspensionSystem>(bool, bool, bool,
                                                                           std::unique_ptr<Aerodynamics>);
template void RaceCar::buildParts<NSDFrontRearChassis, NSDSuspensionSystem>(bool, bool, bool,
                                                                           std::unique_ptr<Aerodynamics>);
template void RaceCar::buildParts<IQSSFrontRearChassis, IQSSuspensionSystem>(bool, bool, bool,
                                                                             std::unique_ptr<Aerodynamics>);

void RaceCar::destroyParts() {
    // getChassis is null on a second run, which skips the detaching.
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
    // The self test depends on the chassis and its steering, not on whether the set-up succeeded.
    if (DynamicsConfig::read().getDeveloperSwitch())
        if (SteeringSystem* steering = getChassis() != nullptr ? getChassis()->getSteeringSystem() : nullptr)
            steering->selfTest(kSelfTestFile, kSelfTestSpeed);
}

} // namespace VykDynamics
