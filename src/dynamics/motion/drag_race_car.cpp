#include "dynamics/motion/drag_race_car.h"

#include "cardata/car_data.h"
#include "cardata/car_descriptor.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/core/wheel_order.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/body_beam_check.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drag_racing_wheel.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/psc_clutch.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/top_fuel_clutch.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheelie_bar.h"

namespace VykDynamics {

using namespace VehicleSubSystems;

namespace {

// The anti-roll bars every drag car starts with: front and rear, kind 0, 21 settings.
void configureBar(AntiRollBar& bar, float innerDiameter, float outerDiameter) {
    bar.configure(0, 40.0f, 8.0f, 0.0f, innerDiameter, outerDiameter, 21);
    bar.adjust(0);
}

// The clutch the car data names: 1 the pro-stock clutch, 2 the top-fuel clutch, else plain.
std::unique_ptr<Clutch> makeClutch(BaseCarInterface* car) {
    VykResource::TunableCarDescriptor* descriptor = car != nullptr ? car->getCarDescriptor() : nullptr;
    const int type = descriptor != nullptr ? descriptor->getCarData().driveTrain.clutch.type : Clutch::Simple;
    if (type == Clutch::ProStock)
        return std::make_unique<PscClutch>();
    if (type == Clutch::TopFuel)
        return std::make_unique<TopFuelClutch>();
    return std::make_unique<Clutch>();
}

// The game's tire at a wheel position; null without a game car.
BaseTireInterface* gameTire(BaseCarInterface* car, WheelIndex wheel) {
    return car != nullptr ? car->getTire(static_cast<std::int32_t>(toGameTireOrder(wheel))) : nullptr;
}

} // namespace

DragRaceCar::DragRaceCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : Car(car, simulator), _beamCheck(std::make_unique<BodyBeamCheck>(*this, car)) {
    _beamCheck->setBox(_boxCentre, _boxHalf);
}

DragRaceCar::~DragRaceCar() { DragRaceCar::destroyParts(); }

void DragRaceCar::stepPass2() {
    Car::stepPass2();
    if (getMotionMode() != 3) {
        const MotionModels::CarMotionState* motion = getChassis() != nullptr ? getChassis()->getMotion() : nullptr;
        if (motion != nullptr)
            checkTimingBeams(motion->stepLength, motion->time);
    }
}

void DragRaceCar::checkTimingBeams(float stepLength, float endTime) { _beamCheck->check(stepLength, endTime); }

bool DragRaceCar::checkTrackLimits(float* normal, float& distance) const {
    const float x = const_cast<DragRaceCar*>(this)->pose().t[0];
    const float y = const_cast<DragRaceCar*>(this)->pose().t[1];
    if (!(y > 0.0f && y < kStripLength))
        return false;
    if (x > kWallInner && x < kWallOuter) {
        normal[0] = 1.0f, normal[1] = 0.0f, normal[2] = 0.0f;
        distance = kWallOuter - x;
        return true;
    }
    if (x < -kWallInner && x > -kWallOuter) {
        normal[0] = -1.0f, normal[1] = 0.0f, normal[2] = 0.0f;
        distance = x + kWallOuter;
        return true;
    }
    return false;
}

bool DragRaceCar::reset() {
    _beamCheck->markReset();
    if (!Car::reset())
        return false;
    _beamCheck->setBox(_boxCentre, _boxHalf);
    return true;
}

void DragRaceCar::setBoxHalfExtent(int axis, float value) {
    if (axis < 0 || axis > 2)
        return;
    _boxHalf[axis] = value;
    _beamCheck->setBox(_boxCentre, _boxHalf);
}

void DragRaceCar::setBoxCentre(const float* point) {
    for (int k = 0; k < 3; ++k)
        _boxCentre[k] = point[k];
    _beamCheck->setBox(_boxCentre, _boxHalf);
}

void DragRaceCar::createWheels(bool withSpringDampers) {
    for (int i = 0; i < kCarWheels; ++i) {
        auto wheel = std::make_unique<DragRacingWheel>();
        _dragWheels[i] = wheel.get();
        if (withSpringDampers)
            _springs[i] = std::make_unique<SpringDamper>();
        _assemblies[i] = std::make_unique<WheelAssembly>(wheel.get(), _springs[i].get());
        _wheels[i] = std::move(wheel);
    }
}

void DragRaceCar::destroyWheels() {
    for (int i = 0; i < kCarWheels; ++i) {
        _assemblies[i].reset();
        _wheels[i].reset();
        _springs[i].reset();
        _dragWheels[i] = nullptr;
    }
}

void DragRaceCar::createParts() {}

void DragRaceCar::createCommonParts() {
    Chassis* chassis = _chassisOwned.get();
    setChassis(chassis);
    setSuspensionSystems(_front.get(), _rear.get());
    chassis->setDynamicsModel(getDynamicsModel());
    for (int axle = 0; axle < 2; ++axle) {
        _bars[axle] = std::make_unique<AntiRollBar>();
        (axle == 0 ? _front : _rear)->setAntiRollBar(_bars[axle].get());
    }
    configureBar(*_bars[0], 1.905f, 2.0f);
    configureBar(*_bars[1], 1.167f, 1.25f);
    _brakes = std::make_unique<BrakeSystem>();
    _brakes->adjust(20);
    _steering = std::make_unique<SteeringSystem>();
    _engine = std::make_unique<Engine>();
    _clutch = makeClutch(getCarInterface());
    _differential = std::make_unique<Differential>();
    _ignition = std::make_unique<RaceIgnition>();
    _transmission = std::make_unique<Transmission>();
    _driveTrain = std::make_unique<DriveTrain>();
    _fuelTank = std::make_unique<FuelTank>();
    // The second wiring of engine and clutch lets them see what did not exist at the first.
    chassis->setAerodynamics(_aerodynamics.get());
    chassis->attachBrakeSystem(_brakes.get());
    chassis->attachSteering(_steering.get());
    chassis->attachEngine(_engine.get());
    chassis->attachClutch(_clutch.get());
    chassis->attachDifferential(_differential.get());
    chassis->attachIgnition(_ignition.get());
    chassis->attachTransmission(_transmission.get());
    chassis->attachDriveTrain(_driveTrain.get());
    chassis->setFuelTank(_fuelTank.get());
    chassis->attachEngine(_engine.get());
    chassis->attachClutch(_clutch.get());
    _transmission->setOverallRatios();
    _engine->startRunning();
    _ignition->raceInit();
}

void DragRaceCar::destroyCommonParts() {
    if (Chassis* chassis = getChassis()) {
        chassis->setAerodynamics(nullptr);
        chassis->setFuelTank(nullptr);
    }
    setChassis(nullptr);
    setSuspensionSystems(nullptr, nullptr);
    _brakes.reset();
    _steering.reset();
    _engine.reset();
    _clutch.reset();
    _differential.reset();
    _ignition.reset();
    _transmission.reset();
    _bars[0].reset();
    _bars[1].reset();
    _aerodynamics.reset();
    _driveTrain.reset();
    _fuelTank.reset();
}

void DragRaceCar::destroyParts() {
    destroyCommonParts();
    // The suspension systems delete their wheelie bars; the wheels go after the systems that
    // point at them.
    _chassisOwned.reset();
    _front.reset();
    _rear.reset();
    destroyWheels();
}

void DragRaceCar::initialize() {
    setupFromCarDescriptor();
    if (DynamicsConfig::read().getDeveloperSwitch())
        if (SteeringSystem* steering = getChassis() != nullptr ? getChassis()->getSteeringSystem() : nullptr)
            steering->selfTest(kSelfTestFile, kSelfTestSpeed);
}

// --- the two models ------------------------------------------------------------------------

DRProStockCar::DRProStockCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : DragRaceCar(car, simulator) {
    setDynamicsModel(kDynamicsModel);
}

DRProStockCar::~DRProStockCar() = default;

void DRProStockCar::createParts() {
    createWheels(true);
    auto chassis = std::make_unique<IndFrontRearChassis>();
    auto front = std::make_unique<IndSuspensionSystem>(getWheelAssembly(0), getWheelAssembly(1));
    auto rear = std::make_unique<IndSuspensionSystem>(getWheelAssembly(2), getWheelAssembly(3));
    BaseCarInterface* car = getCarInterface();
    chassis->attachFrontSuspension(front.get(), gameTire(car, WheelIndex::RightFront),
                                   gameTire(car, WheelIndex::LeftFront));
    chassis->attachRearSuspension(rear.get(), gameTire(car, WheelIndex::RightRear),
                                  gameTire(car, WheelIndex::LeftRear));
    _aerodynamics = std::make_unique<Aerodynamics>();
    rear->attachWheelieBar(std::make_unique<WheelieBar>());
    _chassisOwned = std::move(chassis);
    _front = std::move(front);
    _rear = std::move(rear);
    createCommonParts();
}

DRNoSpringDampersCar::DRNoSpringDampersCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : DragRaceCar(car, simulator) {
    setDynamicsModel(kDynamicsModel);
}

DRNoSpringDampersCar::~DRNoSpringDampersCar() = default;

void DRNoSpringDampersCar::createParts() {
    createWheels(false);
    auto chassis = std::make_unique<NSDFrontRearChassis>();
    auto front = std::make_unique<NSDSuspensionSystem>(getWheelAssembly(0), getWheelAssembly(1));
    auto rear = std::make_unique<NSDSuspensionSystem>(getWheelAssembly(2), getWheelAssembly(3));
    BaseCarInterface* car = getCarInterface();
    chassis->attachFrontSuspension(front.get(), gameTire(car, WheelIndex::RightFront),
                                   gameTire(car, WheelIndex::LeftFront));
    chassis->attachRearSuspension(rear.get(), gameTire(car, WheelIndex::RightRear),
                                  gameTire(car, WheelIndex::LeftRear));
    _aerodynamics = std::make_unique<TopFuelAerodynamics>();
    _chassisOwned = std::move(chassis);
    _front = std::move(front);
    _rear = std::move(rear);
    createCommonParts();
}

} // namespace VykDynamics
