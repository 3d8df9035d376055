// A race car made from the sample data and driven headless: the drag-race factory builds the
// dynamics car with its full car motion over the game car, as the race screen's car factory
// does; a scripted throttle on the game car's own "Acceleration" channel moves it down the
// strip, and its per-tick update follows with the dash values and the track position.
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/support/prepared_strip.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/psc_clutch.h"
#include "dynamics/vehicle/wheel.h"
#include "game/car/sample_race_car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    // A second on the brake: the car settles on its four tires.
    void settleOnBrake() {
        for (int t = 0; t < 60; ++t) {
            channel(kBrake).floatValue = 1.0f;
            tick();
        }
    }
    // Brake off, clutch in, and the upshift key pressed and let go until first gear is in.
    void selectFirstGear() {
        channel(kBrake).floatValue = 0.0f;
        channel(kClutch).floatValue = 1.0f;
        for (int t = 0; t < 15 && car->getGear() < 2; ++t) {
            channel(VykDynamics::CarChannel::kUpshift).intValue = 1;
            tick();
            channel(VykDynamics::CarChannel::kUpshift).intValue = -1;
            tick();
        }
    }

    VykDynamics::DragRaceCarFactory* factory = nullptr;
    VykDynamics::Vehicle* vehicle = nullptr;
    VykDynamics::DragRaceCar* dynamicsCar = nullptr;
};

TEST(RaceCarDrive, TheSampleCarStandsOnItsWheelsAndMovesWhenAccelerationRises) {
    DrivenCar made;
    RaceOf race(made.car.get());
    ASSERT_NE(made.dynamicsCar, nullptr);
    VORNCar& car = *made.car;
    made.settleOnBrake();
    EXPECT_TRUE(car.allTiresInContact());
    const float startY = car.getPositionY();
    EXPECT_NEAR(car.getVelocityY(), 0.0f, 0.5f);
    // The script: brake off, clutch in, first gear, then the throttle pressed down.
    made.selectFirstGear();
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

// The line lock (L) of the pro-stock car holds its front brakes at full pressure while it is held,
// with the brake pedal up: a player on keys presses L alone, so the car file asks the lock for its
// full pressure. Staged in first gear on the staging limiter at full throttle, the car stands on
// its front brakes and the HUD's line-lock page reads the full front pressure. (The lock once held
// only what the pedal had pressed as it closed: pressed without the brake it held nothing, and the
// car rolled out of the stage beam.)
TEST(RaceCarDrive, TheLineLockAloneHoldsTheFrontBrakesFullyAndTheStagedCarStill) {
    DrivenCar made;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    made.settleOnBrake();
    made.selectFirstGear();
    ASSERT_EQ(car.getGear(), 2);
    made.dynamicsCar->getChassis()->getClutch()->skipToStaged();
    const VykDynamics::VehicleSubSystems::Chassis& chassis = *made.dynamicsCar->getChassis();
    const VykDynamics::VehicleSubSystems::BrakeSystem& brakes = *chassis.getBrakeSystem();
    float startY = 0.0f;
    for (int t = 0; t < 180; ++t) {
        made.channel(kAcceleration).floatValue = t < 30 ? 0.0f : 1.0f;
        made.channel(kClutch).floatValue = 0.0f;
        made.channel(VykDynamics::CarChannel::kLineLock).intValue = 1;
        made.tick();
        if (t == 29)
            startY = car.getPositionY();
    }
    const float full = brakes.bias * brakes.maxTorque * 2.0f;  // lb ft a front wheel
    EXPECT_NEAR(chassis.getWheel(VykDynamics::WheelIndex::LeftFront)->_brakeTorque, full, 1e-3f);
    EXPECT_NEAR(chassis.getWheel(VykDynamics::WheelIndex::RightFront)->_brakeTorque, full, 1e-3f);
    EXPECT_EQ(chassis.getWheel(VykDynamics::WheelIndex::LeftRear)->_brakeTorque, 0.0f);
    EXPECT_TRUE(car.isLineLockOn());
    EXPECT_NEAR(car.getBrakePressure(), 1.0f, 1e-6f);
    EXPECT_GT(car.getEngineRpm(), 4000.0f) << "held at full throttle";
    EXPECT_LT(std::fabs(car.getPositionY() - startY), 0.1f) << "the car stood on its front brakes";
    // Let go, the lock returns the front brakes to the pedal.
    made.channel(kAcceleration).floatValue = 0.0f;
    made.channel(VykDynamics::CarChannel::kLineLock).intValue = 0;
    made.tick();
    EXPECT_FALSE(car.isLineLockOn());
    EXPECT_EQ(chassis.getWheel(VykDynamics::WheelIndex::LeftFront)->_brakeTorque, 0.0f);
}

// A burnout by keys: in first gear with the clutch's sequence at rest, L and full throttle hold
// the front wheels on the brakes while the slicks spin on their burnout grip, so the car stays
// where it stood with its rear wheels turning many times faster than it moves. Let go of both,
// the sequence stands staged with its clutch released. The car stands on the strip's prepared
// surface, as in a race: on the bare default surface a slick keeping a quarter of its grip in the
// burnout still held, where the strip's surface lets it drive the car off the locked front wheels.
// (With the slick at its full grip the rear tires pulled the car off the locked front wheels and
// the burnout was a launch.)
TEST(RaceCarDrive, TheLineLockAndFullThrottleSpinTheRearTiresInPlace) {
    using VykDynamics::VehicleSubSystems::PscClutch;
    const VykDynamicsTest::PreparedStrip strip;
    DrivenCar made;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    made.settleOnBrake();
    made.selectFirstGear();
    ASSERT_EQ(car.getGear(), 2);
    const VykDynamics::VehicleSubSystems::Chassis& chassis = *made.dynamicsCar->getChassis();
    const auto* clutch = dynamic_cast<const PscClutch*>(chassis.getClutch());
    ASSERT_NE(clutch, nullptr);
    const float startY = car.getPositionY();
    float leastRearSurface = 1e9f;  // ft/s, the slower rear tire's surface speed over the burnout's last second
    float mostCarSpeed = 0.0f;      // ft/s
    for (int t = 0; t < 240; ++t) {
        made.channel(kClutch).floatValue = 0.0f;
        made.channel(VykDynamics::CarChannel::kLineLock).intValue = 1;
        made.channel(kAcceleration).floatValue = t < 20 ? 0.0f : 1.0f;
        made.tick();
        mostCarSpeed = std::max(mostCarSpeed, std::fabs(car.getVelocityY()));
        if (t >= 180)
            for (auto rear : {VykDynamics::WheelIndex::LeftRear, VykDynamics::WheelIndex::RightRear}) {
                const auto* wheel = chassis.getWheel(rear);
                leastRearSurface = std::min(leastRearSurface, std::fabs(wheel->_spinRate) * wheel->_tire.freeRadius);
            }
    }
    EXPECT_EQ(clutch->getState(), VykDynamics::VehicleSubSystems::PSC_BURNOUT);
    EXPECT_TRUE(car.getBurnoutFlag());
    EXPECT_LT(std::fabs(car.getPositionY() - startY), 3.0f) << "the car stayed where it stood";
    EXPECT_LT(mostCarSpeed, 3.0f);
    EXPECT_GT(leastRearSurface, 30.0f) << "the rear tires spun";
    std::printf("burnout: moved %.2f ft, at most %.2f ft/s; rear tires at least %.1f ft/s\n",
                car.getPositionY() - startY, mostCarSpeed, leastRearSurface);
    // Both let go: the sequence releases the clutch, staged for the run.
    for (int t = 0; t < 30; ++t) {
        made.channel(VykDynamics::CarChannel::kLineLock).intValue = 0;
        made.channel(kAcceleration).floatValue = 0.0f;
        made.tick();
    }
    EXPECT_EQ(clutch->getState(), VykDynamics::VehicleSubSystems::PSC_STAGED);
    EXPECT_FALSE(car.getBurnoutFlag());
}

} // namespace
