#pragma once
// A sample drag car as the game makes it: its car file through the resource registry with the
// sample dynamics configuration, the game car with its input device, and the drag-race
// factory's car with its full car motion (and, when asked, its simple motion) on a fake clock.
// The factory is installed for the car's lifetime.

#include "dynamics/motion/car_motion.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/engine.h"

#include <cstdint>
#include <stdexcept>

namespace VykDynamicsTest {

struct FactoryCar {
    FactoryCar(const char* file, std::int32_t model, bool simpleMotion = false) : carFile(file) {
        using VykDynamics::DragRaceCarFactory;
        carFile.describe(game, &device);
        factory = dynamic_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(DragRaceCarFactory::kKind));
        try {
            vehicle = factory->createCar(nullptr, &game, model, false, DragRaceCarFactory::kFullMotion, simpleMotion,
                                        false);
            car = dynamic_cast<VykDynamics::DragRaceCar*>(vehicle);
            motion = car != nullptr ? dynamic_cast<VykDynamics::MotionModels::CarMotion*>(car->getFullMotion()) : nullptr;
            if (motion == nullptr)
                throw std::runtime_error("the factory made no drag car with a car motion");
        } catch (...) {
            factory->destroyVehicle(vehicle);
            DragRaceCarFactory::release();
            throw;
        }
        car->setClock(&clocks.master);
    }
    ~FactoryCar() {
        factory->destroyVehicle(vehicle);
        VykDynamics::DragRaceCarFactory::release();
    }
    FactoryCar(const FactoryCar&) = delete;
    FactoryCar& operator=(const FactoryCar&) = delete;

    // One game tick of `dt` seconds: the clock, then the car's two passes.
    void tick(float dt) {
        clocks.advance(dt);
        car->stepPass1();
        car->stepPass2();
    }
    const VykDynamics::VehicleSubSystems::Engine& engine() const { return *car->getChassis()->getEngine(); }

    SampleDynamics sample;
    ClockFixture clocks;  // outlives the descriptors, which read it on release
    SampleCarFile carFile;
    DescribedCar game;
    VykDynamics::BaseCarVirtualInputDevice device{"Car", VykDynamics::CarChannel::kCount};
    VykDynamics::DragRaceCarFactory* factory = nullptr;
    VykDynamics::Vehicle* vehicle = nullptr;
    VykDynamics::DragRaceCar* car = nullptr;
    VykDynamics::MotionModels::CarMotion* motion = nullptr;
};

} // namespace VykDynamicsTest
