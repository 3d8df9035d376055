// The pro-stock car driven down the strip on its rear wheels with its wheelie bar set high, as a
// crew chief's tune sets it: a pull that lifts its nose a few degrees puts the bar on the ground,
// and the bar carries the car there without sinking into the ground or pulling it down, and lets
// it land without a chatter that throws it off its line.

#include "dynamics/support/factory_car.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheelie_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace VykDynamics;

constexpr float kBarTick = 1.0f / 60.0f;     // s, the game's tick
constexpr float kBarRaised = 0.15f;          // ft: the tune's 0.55 ft bar against the file's 0.4 ft

struct BarRunResult {
    float deepestBar = 0.0f;      // ft below the ground, the deepest any tick left the bar wheel
    float leastBarForce = 0.0f;   // lb, the smallest normal force the bar reported
    float greatestPitch = 0.0f;   // rad, nose up positive
    int barTicks = 0;             // ticks with the bar on the ground
    float speedAtLift = 0.0f;     // ft/s
    float endSpeed = 0.0f;        // ft/s
    float greatestSideways = 0.0f;  // ft/s, world x velocity
    float greatestYawRate = 0.0f;   // rad/s
    float greatestLoad = 0.0f;      // lb, any wheel's load
    bool finite = true;
};

// The car on the brake for a second, then a steady pull of `cruiseTorque` on each rear wheel up to
// about 110 ft/s, a harder pull of `liftTorque` for `liftTicks` ticks, and the steady pull again
// for a second and a half.
BarRunResult runOntoTheBar(float cruiseTorque, float liftTorque, int liftTicks) {
    VehicleSubSystems::Wheel standIns[2];  // outlive the car, whose differential holds them
    VykDynamicsTest::FactoryCar made("cars\\ProStockCar\\ProStockCar.car", DRProStockCar::kDynamicsModel);
    DragRaceCar* car = made.car;
    VehicleSubSystems::Chassis* chassis = car->getChassis();
    VehicleSubSystems::SuspensionSystem* rear = car->getSuspensionSystem(false);
    VehicleSubSystems::WheelieBar* bar = rear->getWheelieBar();
    BarRunResult result;
    if (bar == nullptr)
        return result;
    for (std::int32_t k : {VehicleSubSystems::WheelieBar::kFirstLength, VehicleSubSystems::WheelieBar::kSecondLength})
        bar->setProp(k, bar->getProp(k) + kBarRaised);
    constexpr int kHeld = 60;
    int liftFrom = -1, t = 0;
    const int limit = kHeld + 600;
    for (; t < limit; ++t) {
        const bool held = t < kHeld;
        made.device.getChannel(CarChannel::kBrake).floatValue = held ? 1.0f : 0.0f;
        if (t == kHeld)
            chassis->getDifferential()->attach(chassis, &standIns[0], &standIns[1]);
        if (liftFrom < 0 && !held && car->worldVelocity()[1] >= 110.0f) {
            liftFrom = t;
            result.speedAtLift = car->worldVelocity()[1];
        }
        if (liftFrom >= 0 && t >= liftFrom + liftTicks + 90)
            break;
        const bool lifting = liftFrom >= 0 && t < liftFrom + liftTicks;
        for (int i = 2; i < Car::kCarWheels && !held; ++i) {
            VehicleSubSystems::Wheel* w = car->parts().getWheel(i);
            w->_selfIntegratedSpin = true;
            w->_driveTorque = lifting ? liftTorque : cruiseTorque;
        }
        made.tick(kBarTick);
        const VykMath::Matrix4x3& pose = car->pose();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                result.finite = result.finite && std::isfinite(pose.row(r)[c]);
        if (!result.finite)
            break;
        if (liftFrom < 0)
            continue;
        const float height = rear->getWheelieBarHeight();
        const float force = rear->getWheelieBarForce();
        result.deepestBar = std::max(result.deepestBar, -height);
        result.leastBarForce = std::min(result.leastBarForce, force);
        result.barTicks += force > 0.0f ? 1 : 0;
        result.greatestPitch = std::max(result.greatestPitch, std::asin(std::clamp(pose.row(1)[2], -1.0f, 1.0f)));
        result.greatestSideways = std::max(result.greatestSideways, std::fabs(car->worldVelocity()[0]));
        result.greatestYawRate = std::max(result.greatestYawRate, std::fabs(car->angularVelocity()[2]));
        for (int i = 0; i < Car::kCarWheels; ++i)
            result.greatestLoad = std::max(result.greatestLoad, car->parts().getWheel(i)->getNormalForce());
    }
    result.endSpeed = car->worldVelocity()[1];
    return result;
}

TEST(WheelieBarLanding, AProStockCarNoseUpOnItsRaisedBarNeitherSinksNorIsPulledAndLandsOnItsLine) {
    const BarRunResult r = runOntoTheBar(2450.0f, 5000.0f, 45);
    ASSERT_TRUE(r.finite);
    ASSERT_GE(r.speedAtLift, 105.0f);
    EXPECT_GT(r.barTicks, 0);                        // the pull stood the car on its bar
    EXPECT_GT(r.greatestPitch, 0.07f);
    EXPECT_LT(r.deepestBar, 0.01f);                  // ft: the bar does not sink
    EXPECT_GE(r.leastBarForce, 0.0f);                // the bar only pushes
    EXPECT_LT(r.greatestLoad, 6000.0f);              // lb: no wheel is hammered
    EXPECT_LT(r.greatestSideways, 2.0f);             // ft/s: the car keeps its line
    EXPECT_LT(r.greatestYawRate, 0.1f);              // rad/s
    EXPECT_GT(r.endSpeed, r.speedAtLift);            // and keeps pulling
}

} // namespace
