#pragma once
// A sample race car built from the sample car file on a race clock, with the race-control
// stand-ins of race_car_fakes.h.

#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/support/sample_dynamics.h"
#include "game/car/race_car_fakes.h"

namespace RaceCarTest {

// The sample car file's descriptor and a race car made from it, on a race clock under a running
// master clock on a fake time source.
struct SampleRaceCar {
    explicit SampleRaceCar(const char* file = "cars\\ProStockCar\\ProStockCar.car", int lane = 0)
        : carFile(file), raceClock(VykTime::TimerFactory::createClock(&clocks.master)),
          car(std::make_unique<VykVORNX::VORNCar>(carFile.tunable(), "Race car", lane, nullptr)) {
        raceClock->start();
        car->setClock(raceClock);
    }
    ~SampleRaceCar() {
        car.reset();
        VykTime::TimerFactory::destroyClock(raceClock);
    }
    SampleRaceCar(const SampleRaceCar&) = delete;
    SampleRaceCar& operator=(const SampleRaceCar&) = delete;

    void advance(float dt) { clocks.advance(dt); }

    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::ClockFixture clocks;
    VykDynamicsTest::SampleCarFile carFile;
    VykTime::Clock* raceClock;
    std::unique_ptr<VykVORNX::VORNCar> car;
};

} // namespace RaceCarTest
