// The sand trap past the shut-down area slows a drag car that reaches it over distance: every
// class coasting into the sand at the speeds it can carry there (a nitro car kept on the throttle
// past the finish reaches some 380 mph; the runaway guard stands at 600 ft/s) is brought to rest
// inside the trap at a few g, on its wheels and not standing on its nose, and never meets the
// barrier at the trap's end. (The sand once took a dragster from 279 to 124 mph within a tenth
// of a second, 50 to 85 g; held to the sand's friction it let the car run through the trap and
// stop dead against the end barrier at some 230 mph; dragging at the tires' contact points it
// stood a pro stock truck on its nose.)

#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_drag_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/wheel.h"
#include "engine/scene/qm_node.h"
#include "track_builder/strip_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

namespace {

using namespace VykDynamics;

constexpr float kSandTick = 1.0f / 60.0f;  // s, the game's tick
constexpr float kSandG = 32.174f;          // ft/s²
constexpr int kSandWindow = 6;             // ticks: decelerations are read over a tenth of a second
constexpr int kSandMaxTicks = 1800;        // 30 s at most
constexpr int kSandHeldTicks = 8;          // the car is held at its speed at first
constexpr float kSandRunIn = 250.0f;       // ft of pavement before the sand, where the car gets going

struct SandCase {
    const char* name;
    const char* carFile;
    float speed;  // ft/s when let go on the pavement
    std::int32_t model = DRNoSpringDampersCar::kDynamicsModel;
};

// What the run saw of the car from its first front wheel's touch of the sand.
struct SandRun {
    float entrySpeed = -1.0f;  // ft/s
    float entryY = 0.0f;       // ft, the car's place down the strip then
    float peakDecel = 0.0f;    // g, over any tenth of a second in the sand
    float stopY = -1.0f;       // ft, where it came to rest (under 1 ft/s); negative when it did not
    float noseY = -1e9f;       // ft, the furthest down the strip any body corner came
    float upright = 1.0f;      // the lowest z of the body's up axis
    float noseDown = 0.0f;     // rad, the body's largest nose-down pitch
};

// The car settled on the strip short of the sand, then let go in the right lane at the case's
// speed with its wheels rolling free (the drive line out of the way) and left to coast.
SandRun runIntoSand(const SandCase& c) {
    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::ClockFixture clocks;
    VykTrack::SurfaceTypeResolver surfaces;
    surfaces.load(std::string());
    QmRef<QmNode> scene = VykTrackBuilder::makeStripScene();
    surfaces.attachToScene(scene.Get());
    VykCollision::S2BCollisionAnalyzer analyzer;
    analyzer.setStaticScene(scene.Get());
    const float start[3] = {15.0f, VykTrackBuilder::kSandTrapStart - kSandRunIn, 0.0f};
    VehicleSubSystems::Wheel standIns[2];  // outlive the car, whose differential holds them
    VykDynamicsTest::SampleDragCar sampleCar(clocks, c.carFile, start, c.model, &analyzer);
    DragRaceCar& car = sampleCar.car();
    auto tick = [&] {
        clocks.advance(kSandTick);
        sampleCar.simulator.step(1);
        analyzer.analyze();
        sampleCar.simulator.step(2);
    };
    auto& brake = sampleCar.device.getChannel(CarChannel::kBrake).floatValue;
    for (int t = 0; t < 30; ++t) {
        brake = 1.0f;
        tick();
    }
    brake = 0.0f;
    // The drive line out of the way: every wheel rolls free at the car's speed.
    VehicleSubSystems::Chassis* chassis = car.getChassis();
    chassis->getDifferential()->attach(chassis, &standIns[0], &standIns[1]);
    for (int i = 0; i < Car::kCarWheels; ++i) {
        VehicleSubSystems::Wheel* w = car.parts().getWheel(i);
        w->_selfIntegratedSpin = true;
        w->_driveTorque = 0.0f;
        w->_spinRate = c.speed / w->_tire.getRollingRadius();
    }
    // Let go a little above the ground at the speed, held there for the first ticks: the motion
    // takes a car's speed up by no more than some 11 ft/s a sub-step.
    car.pose().row(3)[2] += 0.3f;
    auto holdSpeed = [&] {
        car.worldVelocity()[0] = 0.0f;
        car.worldVelocity()[1] = c.speed;
        car.worldVelocity()[2] = 0.0f;
        car.refreshBodyFrame();
    };

    SandRun run;
    std::deque<float> speeds;
    for (int t = 0; t < kSandMaxTicks; ++t) {
        if (t < kSandHeldTicks)
            holdSpeed();
        tick();
        const float speed = std::hypot(car.worldVelocity()[0], car.worldVelocity()[1]);
        const float y = car.pose().row(3)[1];
        const VehicleSubSystems::Wheel* front = car.parts().getWheel(0);
        const bool onSand = front->_surfaceType != nullptr && front->_surfaceType->name == "Sand";
        if (run.entrySpeed < 0.0f && onSand) {
            run.entrySpeed = speed;
            run.entryY = y;
        }
        speeds.push_back(speed);
        if (speeds.size() > kSandWindow + 1)
            speeds.pop_front();
        for (int i = Car::kFirstBodyCorner; i <= Car::kLastBodyCorner; ++i) {
            const QmPoint3& p = car.getContactSegment(i).getHead();
            const VykMath::Matrix4x3& pose = car.pose();
            run.noseY = std::max(run.noseY, p.x * pose.m[0][1] + p.y * pose.m[1][1] + p.z * pose.m[2][1] + pose.row(3)[1]);
        }
        if (run.entrySpeed >= 0.0f) {
            run.peakDecel = std::max(run.peakDecel, (speeds.front() - speeds.back()) / (kSandWindow * kSandTick) / kSandG);
            run.upright = std::min(run.upright, car.pose().m[2][2]);
            run.noseDown = std::max(run.noseDown, -std::asin(std::clamp(car.pose().row(1)[2], -1.0f, 1.0f)));
        }
        if (run.entrySpeed >= 0.0f && speed < 1.0f) {
            run.stopY = y;
            break;
        }
    }
    return run;
}

TEST(DragCarSand, TheSandTrapStopsEveryClassOverDistance) {
    const SandCase cases[] = {
        {"pro stock, 60 mph", "cars\\ProStockCar\\ProStockCar.car", 88.0f, DRProStockCar::kDynamicsModel},
        {"pro stock, 220 mph", "cars\\ProStockCar\\ProStockCar.car", 323.0f, DRProStockCar::kDynamicsModel},
        {"pro stock truck, 210 mph", "cars\\ProStockTruck\\ProStockTruck.car", 308.0f, DRProStockCar::kDynamicsModel},
        {"funny car, 330 mph", "cars\\FunnyCar\\FunnyCar.car", 484.0f},
        {"funny car, 370 mph", "cars\\FunnyCar\\FunnyCar.car", 545.0f},
        {"dragster, 380 mph", "cars\\Dragster\\Dragster.car", 560.0f},
        {"dragster, near the runaway guard", "cars\\Dragster\\Dragster.car", 580.0f},
    };
    for (const SandCase& c : cases) {
        SCOPED_TRACE(c.name);
        SandRun run;
        ASSERT_EQ(VykDynamicsTest::thrownText([&] { run = runIntoSand(c); }), "(nothing thrown)");
        ASSERT_GT(run.entrySpeed, 0.9f * c.speed) << "reached the sand at speed";
        // The sand's 2.8 g, and on a nitro car at speed the air's drag on its wing besides.
        EXPECT_LT(run.peakDecel, 6.0f) << "a few g, never a wall";
        ASSERT_GT(run.stopY, 0.0f) << "came to rest";
        // Over distance, but no further than at 2 g with a car's length of creeping at the end.
        const float atTwoG = run.entrySpeed * run.entrySpeed / (2.0f * 2.0f * kSandG);
        EXPECT_LT(run.stopY - run.entryY, atTwoG + 150.0f) << "the sand drags";
        EXPECT_GT(run.stopY - run.entryY, run.entrySpeed * run.entrySpeed / (2.0f * 6.0f * kSandG));
        EXPECT_LT(run.noseY, VykTrackBuilder::kSandTrapEnd - 10.0f) << "short of the end barrier";
        EXPECT_GT(run.upright, 0.95f) << "on its wheels";
        EXPECT_LT(run.noseDown, 0.05f) << "rad: not standing on its nose";
    }
}

} // namespace
