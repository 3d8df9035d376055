// A race car made from the sample data and driven headless: the drag-race factory builds the
// dynamics car with its full car motion over the game car, as the race screen's car factory
// does; a scripted throttle on the game car's own "Acceleration" channel moves it down the
// strip, and its per-tick update follows with the dash values and the track position.
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "game/car/sample_race_car.h"

#include <gtest/gtest.h>

using namespace VykVORNX;
using namespace RaceCarTest;
using VykDynamics::CarChannel::kAcceleration;
using VykDynamics::CarChannel::kBrake;
using VykDynamics::CarChannel::kClutch;

namespace {

struct DrivenCar : SampleRaceCar {
    DrivenCar() {
        using VykDynamics::DragRaceCarFactory;
        factory = dynamic_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(DragRaceCarFactory::kKind));
        vehicle = factory->createCar(nullptr, car.get(), VykDynamics::DRProStockCar::kDynamicsModel, false,
                                     DragRaceCarFactory::kFullMotion, false, false);
        dynamicsCar = dynamic_cast<VykDynamics::DragRaceCar*>(vehicle);
        dynamicsCar->setClock(&clocks.master);
        car->activate(raceClock);
    }
    ~DrivenCar() {
        factory->destroyVehicle(vehicle);
        VykDynamics::DragRaceCarFactory::release();
    }
    // One game tick: the clocks, the dynamics passes, then the car's own update.
    void tick() {
        advance(1.0f / 60.0f);
        dynamicsCar->stepPass1();
        dynamicsCar->stepPass2();
        car->update();
    }
    VykInput::VirtualInputChannel& channel(int id) { return car->getInputDevice()->getChannel(id); }

    VykDynamics::DragRaceCarFactory* factory = nullptr;
    VykDynamics::Vehicle* vehicle = nullptr;
    VykDynamics::DragRaceCar* dynamicsCar = nullptr;
};

TEST(RaceCarDrive, TheSampleCarStandsOnItsWheelsAndMovesWhenAccelerationRises) {
    DrivenCar made;
    RaceOf race(made.car.get());
    ASSERT_NE(made.dynamicsCar, nullptr);
    VORNCar& car = *made.car;
    // A second on the brake: the car settles on its four tires.
    for (int t = 0; t < 60; ++t) {
        made.channel(kBrake).floatValue = 1.0f;
        made.tick();
    }
    EXPECT_TRUE(car.allTiresInContact());
    const float startY = car.getPositionY();
    EXPECT_NEAR(car.getVelocityY(), 0.0f, 0.5f);
    // The script: brake off, clutch in, first gear, then the throttle pressed down.
    made.channel(kBrake).floatValue = 0.0f;
    made.channel(kClutch).floatValue = 1.0f;
    for (int t = 0; t < 15 && car.getGear() < 2; ++t) {
        made.channel(VykDynamics::CarChannel::kUpshift).intValue = 1;
        made.tick();
        made.channel(VykDynamics::CarChannel::kUpshift).intValue = -1;
        made.tick();
    }
    EXPECT_EQ(car.getGear(), 2);
    // The pro-stock car's automatic clutch, staged as after a burn-out: the engine revs on the
    // line lock, and the lock let go at full throttle engages the clutch.
    made.dynamicsCar->getChassis()->getClutch()->skipToStaged();
    for (int t = 0; t < 150; ++t) {
        made.channel(kAcceleration).floatValue = 1.0f;
        made.channel(kClutch).floatValue = t < 10 ? 1.0f - t / 10.0f : 0.0f;
        made.channel(VykDynamics::CarChannel::kLineLock).intValue = t < 30 ? 1 : 0;
        made.tick();
    }
    EXPECT_GT(car.getThrottle(), 0.9f);
    EXPECT_GT(car.getVelocityY(), 10.0f);
    EXPECT_GT(car.getPositionY() - startY, 10.0f);
    // The update followed: the track position and the dash values.
    EXPECT_NEAR(car.getDistance(), car.getDistanceOffset() - (car.getReferenceOffset() - car.getWheelbase() * 0.5f) + car.getPositionY(), 1e-3f);
    EXPECT_GT(car.getOilPressure(), 25.0f);
}

} // namespace
