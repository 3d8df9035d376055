// The sample drag cars steer: each class's car file gives its front wheels a lock of some
// degrees, and a car rolling on its rear wheels with its steering held turns the way it is
// steered, its yaw rate what a kinematic bicycle gives at low speed (speed × tan(steer angle) /
// wheelbase) and somewhat less, as its front tires slip, at a moderate speed.

#include "dynamics/support/factory_car.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace VykDynamics;

constexpr float kSteerTick = 1.0f / 60.0f;  // s, the game's tick
constexpr float kSteerPi = 3.14159265f;

// The car's heading on the ground, rad, counter-clockwise seen from above (a right turn lowers it).
float groundHeading(DragRaceCar& car) {
    const float* forward = car.pose().row(1);
    return std::atan2(-forward[0], forward[1]);
}

float groundSpeed(DragRaceCar& car) { return std::hypot(car.worldVelocity()[0], car.worldVelocity()[1]); }

struct TurnRun {
    float limit = 0.0f;        // rad, the steering's full lock
    float steerAngle = 0.0f;   // rad, the steering's centre angle while held
    float wheelbase = 0.0f;    // ft
    float yawRate = 0.0f;      // rad/s, counter-clockwise, over the watched seconds
    float speed = 0.0f;        // ft/s, mean over the watched seconds
};

// The car in `file` settled on its brake, brought up to `speed` on its rear wheels (the drive
// line out of the way, a torque holding the speed), then steered with `input` for two seconds,
// of which the second is watched.
TurnRun runTurn(const char* file, std::int32_t model, float speed, float input) {
    constexpr int kSettleTicks = 60, kRunUpTicks = 600, kTurnTicks = 60, kWatchedTicks = 60;
    VehicleSubSystems::Wheel standIns[2];  // outlive the car, whose differential holds them
    VykDynamicsTest::FactoryCar made(file, model);
    DragRaceCar* car = made.car;
    VehicleSubSystems::Chassis* chassis = car->getChassis();
    auto& brake = made.device.getChannel(CarChannel::kBrake).floatValue;
    auto& steering = made.device.getChannel(CarChannel::kSteering).floatValue;
    for (int t = 0; t < kSettleTicks; ++t) {
        brake = 1.0f;
        made.tick(kSteerTick);
    }
    brake = 0.0f;
    chassis->getDifferential()->attach(chassis, &standIns[0], &standIns[1]);
    for (int i = 2; i < Car::kCarWheels; ++i)
        car->parts().getWheel(i)->_selfIntegratedSpin = true;
    auto drive = [&] {
        // ft lb a wheel: a push in proportion to the speed missing, enough to carry the drag.
        const float torque = std::clamp(150.0f * (speed - groundSpeed(*car)) + 40.0f, -200.0f, 600.0f);
        for (int i = 2; i < Car::kCarWheels; ++i)
            car->parts().getWheel(i)->_driveTorque = torque;
        made.tick(kSteerTick);
    };
    for (int t = 0; t < kRunUpTicks && groundSpeed(*car) < speed; ++t)
        drive();
    steering = input;
    for (int t = 0; t < kTurnTicks; ++t)
        drive();
    TurnRun run;
    const VehicleSubSystems::SteeringSystem* system = chassis->getSteeringSystem();
    run.limit = system->getProp(2);
    run.steerAngle = system->steerAngle;
    run.wheelbase = chassis->getWheelbase();
    float turned = 0.0f, previous = groundHeading(*car);
    for (int t = 0; t < kWatchedTicks; ++t) {
        drive();
        float step = groundHeading(*car) - previous;
        step -= step > kSteerPi ? 2.0f * kSteerPi : step < -kSteerPi ? -2.0f * kSteerPi : 0.0f;
        turned += step;
        previous = groundHeading(*car);
        run.speed += groundSpeed(*car) / kWatchedTicks;
    }
    run.yawRate = turned / (kWatchedTicks * kSteerTick);
    return run;
}

const struct SteeredCar {
    const char* file;
    std::int32_t model;
} kSteeredCars[] = {
    {"cars\\ProStockCar\\ProStockCar.car", DRProStockCar::kDynamicsModel},
    {"cars\\ProStockTruck\\ProStockTruck.car", DRProStockCar::kDynamicsModel},
    {"cars\\FunnyCar\\FunnyCar.car", DRNoSpringDampersCar::kDynamicsModel},
    {"cars\\Dragster\\Dragster.car", DRNoSpringDampersCar::kDynamicsModel},
};

// The car files once gave the lock as 0.35, read as degrees: a third of a degree at full
// steering, and a car held on full lock kept its heading to within half a degree a second.
// A positive steering input turns the car to the right (clockwise seen from above).
TEST(DragCarSteering, ACarRollingWithItsSteeringHeldTurnsTheWaySteered) {
    const struct {
        float speed;  // ft/s
        float input;  // the steering channel, -1..1
        float low, high;  // the yaw rate's bounds as fractions of the kinematic bicycle's
    } cases[] = {
        {12.0f, 1.0f, 0.75f, 1.1f},   // walking pace, full lock: the front tires hardly slip
        {12.0f, -1.0f, 0.75f, 1.1f},
        {12.0f, 0.8f, 0.75f, 1.1f},
        {45.0f, 0.7f, 0.5f, 1.1f},    // 30 mph, a few degrees: the front tires slip, the car understeers
        {45.0f, -0.7f, 0.5f, 1.1f},
    };
    for (const SteeredCar& car : kSteeredCars) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(car.file) + " at " + std::to_string(c.speed) + " ft/s, steering " +
                         std::to_string(c.input));
            TurnRun run;
            ASSERT_EQ(VykDynamicsTest::thrownText([&] { run = runTurn(car.file, car.model, c.speed, c.input); }),
                      "(nothing thrown)");
            // A lock of some degrees, as the car files give it; a dragster's is the smallest.
            EXPECT_GE(run.limit, 5.0f * kSteerPi / 180.0f);
            EXPECT_LE(run.limit, 40.0f * kSteerPi / 180.0f);
            ASSERT_GT(run.wheelbase, 5.0f);
            EXPECT_NEAR(run.speed, c.speed, 0.1f * c.speed);
            const float kinematic = -run.speed * std::tan(run.steerAngle) / run.wheelbase;
            ASSERT_GT(std::fabs(kinematic), 0.02f) << "the steering turned the wheels by " << run.steerAngle << " rad";
            EXPECT_GT(run.yawRate * kinematic, 0.0f) << "turned " << run.yawRate << " rad/s against " << kinematic;
            EXPECT_GE(run.yawRate / kinematic, c.low) << "turned " << run.yawRate << " rad/s against " << kinematic;
            EXPECT_LE(run.yawRate / kinematic, c.high) << "turned " << run.yawRate << " rad/s against " << kinematic;
        }
    }
}

} // namespace
