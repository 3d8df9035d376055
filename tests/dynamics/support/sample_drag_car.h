#pragma once
// A sample car file's drag car in a simulator of its own: the drag car factory selected for its
// life, the game car described from the file with its controls and put at a place, the race's
// traffic of that one car, the simulator on the test's master clock (striking the car against a
// collision analyzer's scene when one is given) and the car added with its full motion and
// started; it is taken out of the simulator again at the end.

#include "collision/collision_analyzer.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/lone_car_traffic.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/vehicle/car_channel_ids.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace VykDynamicsTest {

class SampleDragCar {
public:
    SampleDragCar(ClockFixture& clocks, const std::string& carFileName, const float position[3],
                  std::int32_t model = VykDynamics::DRProStockCar::kDynamicsModel,
                  VykCollision::CollisionAnalyzer* analyzer = nullptr)
        : carFile(carFileName), simulator(&clocks.master) {
        carFile.describe(game, &device);
        game.setPosition(position);
        if (analyzer != nullptr)
            simulator.setCollisionAnalyzer(analyzer);
        simulator.addVehicle(&game, model, false, VykDynamics::DragRaceCarFactory::kFullMotion, false, false);
        _car = dynamic_cast<VykDynamics::DragRaceCar*>(simulator.findVehicle(&game));
        if (_car == nullptr) {
            simulator.removeVehicle(&game);
            throw std::runtime_error("no drag car");
        }
        simulator.start();
    }
    ~SampleDragCar() { simulator.removeVehicle(&game); }
    SampleDragCar(const SampleDragCar&) = delete;
    SampleDragCar& operator=(const SampleDragCar&) = delete;

    VykDynamics::DragRaceCar& car() const { return *_car; }

private:
    struct FactoryKind {
        FactoryKind() { VykDynamics::DragRaceCarFactory::select(VykDynamics::DragRaceCarFactory::kKind); }
        ~FactoryKind() { VykDynamics::DragRaceCarFactory::release(); }
    } _factoryKind;

public:
    SampleCarFile carFile;
    VykDynamics::BaseCarVirtualInputDevice device{"Car", VykDynamics::CarChannel::kCount};
    DescribedCar game;
    LoneCarTraffic traffic{&game};
    VykDynamics::VehicleDynamicsSimulator simulator;

private:
    VykDynamics::DragRaceCar* _car = nullptr;
};

} // namespace VykDynamicsTest
