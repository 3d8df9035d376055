/*
 * Builds, wires and releases the parts of one race car. Ownership stays here in unique_ptr
 * members, while the assemblies, suspension systems and chassis receive plain pointers, so those
 * pointers are good only until destroy runs or the parts are made again. createWheels depends on
 * nothing else and can run before a chassis exists; createComponents needs a finished chassis and
 * both suspension systems, makes each part before handing it over, and starts the engine and
 * ignition only once the wiring is complete.
 */
#include "dynamics/motion/car_part_set.h"

#include "cardata/car_data.h"
#include "cardata/car_descriptor.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drag_racing_wheel.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/psc_clutch.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/top_fuel_clutch.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"

namespace VykDynamics {

using namespace VehicleSubSystems;

namespace {

constexpr int kBarSettings = 21;
constexpr int kStartingBrakeBias = 20;

// The anti-roll bars every race car starts with: kind 0, 40 in long, 8 in levers, 21 settings,
// the softest selected.
void configureBar(AntiRollBar& bar, float innerDiameter, float outerDiameter) {
    bar.configure(0, 40.0f, 8.0f, 0.0f, innerDiameter, outerDiameter, kBarSettings);
    bar.adjust(0);
}

// The clutch the car data names: 1 the pro-stock clutch, 2 the top-fuel clutch, else plain.
std::unique_ptr<Clutch> makeClutch(BaseCarInterface* car) {
    // A missing car or a car without a descriptor falls back to Clutch::Simple, so a clutch is
    // made even when there is no car data to name one. A type that matches neither test below
    // gives the plain clutch too.
    VykResource::TunableCarDescriptor* descriptor = car != nullptr ? car->getCarDescriptor() : nullptr;
    const int type = descriptor != nullptr ? descriptor->getCarData().driveTrain.clutch.type : Clutch::Simple;
    if (type == Clutch::ProStock)
        return std::make_unique<PscClutch>();
    if (type == Clutch::TopFuel)
        return std::make_unique<TopFuelClutch>();
    return std::make_unique<Clutch>();
}

} // namespace

// Both are defined here rather than in the header because the header only forward-declares the
// part types, and unique_ptr needs the complete type to delete its object.
CarPartSet::CarPartSet() = default;
CarPartSet::~CarPartSet() { destroy(); }

// A static lookup that stores nothing. The wheel index is converted first because wheel positions
// and getTire count in different orders.
BaseTireInterface* CarPartSet::gameTire(BaseCarInterface* car, WheelIndex wheel) {
    // getTire takes left front, right front, left rear, right rear, not the order in which the
    // game car happens to store its tires: that order bound the right front wheel to the left
    // rear tire and the left rear wheel to the right front one.
    return car != nullptr ? car->getTire(static_cast<std::int32_t>(toLineTireIndex(wheel))) : nullptr;
}

void CarPartSet::createWheels(bool dragRacingWheels, bool withSpringDampers) {
    // The assembly is made last because it takes plain pointers to the wheel and the spring.
    // Without spring-dampers the spring pointer is null, and later set-up has to test for that.
    for (int i = 0; i < kWheelCount; ++i) {
        if (dragRacingWheels)
            _wheels[i] = std::make_unique<DragRacingWheel>();
        else
            _wheels[i] = std::make_unique<Wheel>();
        if (withSpringDampers)
            _springs[i] = std::make_unique<SpringDamper>();
        _assemblies[i] = std::make_unique<WheelAssembly>(_wheels[i].get(), _springs[i].get());
    }
}

void CarPartSet::createComponents(Chassis& chassis, SuspensionSystem& front, SuspensionSystem& rear,
                                  std::unique_ptr<Aerodynamics> aerodynamics, BaseCarInterface* car) {
    // The chassis belongs to the caller and has to outlive the wiring; the aerodynamics is moved
    // in and is owned here from now on.
    _chassis = &chassis;
    _aerodynamics = std::move(aerodynamics);
    _bars[0] = std::make_unique<AntiRollBar>();
    _bars[1] = std::make_unique<AntiRollBar>();
    front.setAntiRollBar(_bars[0].get());
    rear.setAntiRollBar(_bars[1].get());
    configureBar(*_bars[0], 1.905f, 2.0f);
    configureBar(*_bars[1], 1.167f, 1.25f);
    _brakes = std::make_unique<BrakeSystem>();
    _brakes->adjust(kStartingBrakeBias);
    _steering = std::make_unique<SteeringSystem>();
    _engine = std::make_unique<Engine>();
    _clutch = makeClutch(car);
    _differential = std::make_unique<Differential>();
    _ignition = std::make_unique<RaceIgnition>();
    _transmission = std::make_unique<Transmission>();
    _driveTrain = std::make_unique<DriveTrain>();
    _fuelTank = std::make_unique<FuelTank>();
    chassis.setAerodynamics(_aerodynamics.get());
    chassis.attachBrakeSystem(_brakes.get());
    chassis.attachSteering(_steering.get());
    chassis.attachEngine(_engine.get());
    chassis.attachClutch(_clutch.get());
    chassis.attachDifferential(_differential.get());
    chassis.attachIgnition(_ignition.get());
    chassis.attachTransmission(_transmission.get());
    chassis.attachDriveTrain(_driveTrain.get());
    chassis.setFuelTank(_fuelTank.get());
    chassis.attachEngine(_engine.get());
    chassis.attachClutch(_clutch.get());
    // This comes after the differential and the transmission are both attached to the chassis.
    _transmission->setOverallRatios();
    _engine->startRunning();
    _ignition->raceInit();
}

void CarPartSet::destroy() {
    // Only the pointer is dropped, since the chassis is not owned. Resetting an empty unique_ptr
    // does nothing, which lets the destructor follow an explicit call.
    _chassis = nullptr;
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
    for (int i = 0; i < kWheelCount; ++i) {
        // The assembly goes before the wheel and spring it was given pointers to, so it never
        // outlives them.
        _assemblies[i].reset();
        _wheels[i].reset();
        _springs[i].reset();
    }
}

} // namespace VykDynamics
