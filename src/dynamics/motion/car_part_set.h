#pragma once
// The components a race car owns, made and wired in the one order every race car uses: four
// wheels, each with its spring-damper (when the car has them) and the assembly joining the two;
// then, once the car has made its chassis and suspension systems, two anti-roll bars, brakes
// (bias setting 20), steering, engine, the clutch the car data names, differential, race
// ignition, transmission, drive train and fuel tank, wired to the chassis (aerodynamics first,
// engine and clutch a second time so they see what did not exist at the first wiring).
//
// destroy deletes everything and may run twice.

#include "dynamics/core/wheel_order.h"

#include <memory>

namespace VykDynamics {

class BaseCarInterface;
class BaseTireInterface;

namespace VehicleSubSystems {
class Aerodynamics;
class AntiRollBar;
class BrakeSystem;
class Chassis;
class Clutch;
class Differential;
class DriveTrain;
class Engine;
class FuelTank;
class Ignition;
class SpringDamper;
class SteeringSystem;
class SuspensionSystem;
class Transmission;
class Wheel;
class WheelAssembly;
} // namespace VehicleSubSystems

class CarPartSet {
public:
    CarPartSet();
    ~CarPartSet();
    CarPartSet(const CarPartSet&) = delete;
    CarPartSet& operator=(const CarPartSet&) = delete;

    // Four wheels (drag-racing wheels when asked), with spring-dampers when asked.
    void createWheels(bool dragRacingWheels, bool withSpringDampers);
    // The common components on the chassis; the aerodynamics is the car's (kept here).
    void createComponents(VehicleSubSystems::Chassis& chassis, VehicleSubSystems::SuspensionSystem& front,
                          VehicleSubSystems::SuspensionSystem& rear,
                          std::unique_ptr<VehicleSubSystems::Aerodynamics> aerodynamics, BaseCarInterface* car);
    void destroy();

    VehicleSubSystems::Wheel* getWheel(int i) const { return _wheels[i].get(); }
    VehicleSubSystems::SpringDamper* getSpringDamper(int i) const { return _springs[i].get(); }
    VehicleSubSystems::WheelAssembly* getAssembly(int i) const { return _assemblies[i].get(); }
    VehicleSubSystems::AntiRollBar* getAntiRollBar(bool front) const { return _bars[front ? 0 : 1].get(); }
    VehicleSubSystems::Aerodynamics* getAerodynamics() const { return _aerodynamics.get(); }

    // The game's tire at a wheel position; null without a game car.
    static BaseTireInterface* gameTire(BaseCarInterface* car, WheelIndex wheel);

private:
    std::unique_ptr<VehicleSubSystems::Wheel> _wheels[kWheelCount];
    std::unique_ptr<VehicleSubSystems::SpringDamper> _springs[kWheelCount];
    std::unique_ptr<VehicleSubSystems::WheelAssembly> _assemblies[kWheelCount];
    std::unique_ptr<VehicleSubSystems::AntiRollBar> _bars[2];
    std::unique_ptr<VehicleSubSystems::Aerodynamics> _aerodynamics;
    std::unique_ptr<VehicleSubSystems::BrakeSystem> _brakes;
    std::unique_ptr<VehicleSubSystems::SteeringSystem> _steering;
    std::unique_ptr<VehicleSubSystems::Engine> _engine;
    std::unique_ptr<VehicleSubSystems::Clutch> _clutch;
    std::unique_ptr<VehicleSubSystems::Differential> _differential;
    std::unique_ptr<VehicleSubSystems::Ignition> _ignition;
    std::unique_ptr<VehicleSubSystems::Transmission> _transmission;
    std::unique_ptr<VehicleSubSystems::DriveTrain> _driveTrain;
    std::unique_ptr<VehicleSubSystems::FuelTank> _fuelTank;
    VehicleSubSystems::Chassis* _chassis = nullptr;  // wired to, not owned
};

} // namespace VykDynamics
