// The strip's walls hold a drag car: a car steered into a wall at about 100 mph, the steering
// held half a second or on to the wall, is turned along it, and no part of its body passes the
// wall's line. The car's track limits (walls 70 ft either side of the centre line, from the start
// line to the finish) hold it on flat ground and on the sample strip, whose concrete guard walls
// are drawn on the same lines and belong to its collision geometry. (The car once ran through
// the concrete at 150 to 190 mph onto the grass and tumbled: nothing applied the track limits.)

#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/lone_car_traffic.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "dynamics/vehicle/wheel.h"
#include "engine/scene/qm_node.h"
#include "track_builder/strip_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace VykDynamics;

constexpr float kWallTick = 1.0f / 60.0f;  // s, the game's tick
constexpr float kHundredMph = 146.67f;     // ft/s

struct WallCase {
    const char* name;
    bool strip;      // on the sample strip's scene, else on flat ground with no static scene
    float side;      // +1 the right wall (steered right), -1 the left wall (steered left)
    int steerTicks;  // how long the steering is held (the drive goes on for four seconds)
    float speed;     // ft/s, held by the drive
    float startY;    // ft, where the run-up starts: the car is at speed near the start line
};

// What the run saw of the car.
struct WallRun {
    float speedAtSteer = 0.0f;  // ft/s, when the steering went on
    float reach = -1e9f;        // ft, the furthest any probe point of the body came toward the wall
                                // between the start line and the finish
    bool touched = false;       // a probe point came within 0.2 ft of the wall's line
    float speedAfter = 0.0f;    // ft/s, ground speed a second after the first touch
    float intoWallAfter = 0.0f; // ft/s, the velocity's component toward the wall then
    float upright = 1.0f;       // the lowest z of the body's up axis over the run
    float touchY = 0.0f;        // ft, down the strip at the first touch
};

float wallCarSpeed(DragRaceCar& car) { return std::hypot(car.worldVelocity()[0], car.worldVelocity()[1]); }

// The furthest the body's probe points (wheels, corners, roof) reach across the strip toward
// the wall on `side`, in ft from the centre line.
float bodyReach(DragRaceCar& car, float side) {
    float reach = -1e9f;
    const VykMath::Matrix4x3& pose = car.pose();
    for (int i = 0; i < Car::kContactPoints; ++i) {
        const QmPoint3& p = car.getContactSegment(i).getHead();
        const float x = p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + pose.row(3)[0];
        reach = std::max(reach, side * x);
    }
    return reach;
}

// The pro stock car settled at (±40 ft, -250 ft) facing up the strip, driven by its rear wheels
// (the drive line out of the way, a torque holding the speed) up to 100 mph, which it reaches
// near the start line, then steered full toward the wall for steerTicks while the drive keeps
// pushing for four seconds.
WallRun runIntoWall(const WallCase& c) {
    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::ClockFixture clocks;
    VykTrack::SurfaceTypeResolver surfaces;
    QmRef<QmNode> scene;
    VykCollision::S2BCollisionAnalyzer analyzer;
    if (c.strip) {
        surfaces.load(std::string());
        scene = VykTrackBuilder::makeStripScene();
        surfaces.attachToScene(scene.Get());
        analyzer.setStaticScene(scene.Get());
    }
    DragRaceCarFactory::select(DragRaceCarFactory::kKind);
    struct Release {
        ~Release() { DragRaceCarFactory::release(); }
    } release;
    VykDynamicsTest::SampleCarFile carFile("cars\\ProStockCar\\ProStockCar.car");
    BaseCarVirtualInputDevice device("Car", CarChannel::kCount);
    VykDynamicsTest::DescribedCar game;
    carFile.describe(game, &device);
    const float start[3] = {40.0f * c.side, c.startY, 0.0f};
    game.setPosition(start);

    VykDynamicsTest::LoneCarTraffic traffic(&game);
    VehicleDynamicsSimulator simulator(&clocks.master);
    if (c.strip)
        simulator.setCollisionAnalyzer(&analyzer);
    simulator.addVehicle(&game, DRProStockCar::kDynamicsModel, false, DragRaceCarFactory::kFullMotion, false, false);
    VehicleSubSystems::Wheel standIns[2];  // outlive the car, whose differential holds them
    struct Remove {
        VehicleDynamicsSimulator& simulator;
        VykDynamicsTest::DescribedCar& game;
        ~Remove() { simulator.removeVehicle(&game); }
    } remove{simulator, game};
    auto* car = dynamic_cast<DragRaceCar*>(simulator.findVehicle(&game));
    if (car == nullptr)
        throw std::runtime_error("no drag car");
    simulator.start();
    auto tick = [&] {
        clocks.advance(kWallTick);
        simulator.step(1);
        if (c.strip)
            analyzer.analyze();
        simulator.step(2);
    };
    auto& brake = device.getChannel(CarChannel::kBrake).floatValue;
    auto& steering = device.getChannel(CarChannel::kSteering).floatValue;
    for (int t = 0; t < 60; ++t) {
        brake = 1.0f;
        tick();
    }
    brake = 0.0f;
    VehicleSubSystems::Chassis* chassis = car->getChassis();
    chassis->getDifferential()->attach(chassis, &standIns[0], &standIns[1]);
    for (int i = 2; i < Car::kCarWheels; ++i)
        car->parts().getWheel(i)->_selfIntegratedSpin = true;
    WallRun run;
    auto drive = [&] {
        const float torque = std::clamp(300.0f * (c.speed - wallCarSpeed(*car)) + 200.0f, -500.0f, 1500.0f);
        for (int i = 2; i < Car::kCarWheels; ++i)
            car->parts().getWheel(i)->_driveTorque = torque;
        tick();
        // Down the strip from the start line to the finish, where the track limits hold.
        const float y = car->pose().row(3)[1];
        if (y > 0.0f && y < DragRaceCar::kStripLength)
            run.reach = std::max(run.reach, bodyReach(*car, c.side));
        run.upright = std::min(run.upright, car->pose().m[2][2]);
    };
    for (int t = 0; t < 1200 && wallCarSpeed(*car) < c.speed - 2.0f; ++t)
        drive();
    run.speedAtSteer = wallCarSpeed(*car);
    int touchedAt = -1;
    for (int t = 0; t < 240; ++t) {
        steering = t < c.steerTicks ? c.side : 0.0f;
        drive();
        if (touchedAt < 0 && bodyReach(*car, c.side) > DragRaceCar::kWallOuter - 0.2f) {
            touchedAt = t;
            run.touchY = car->pose().row(3)[1];
        }
        if (touchedAt >= 0 && t == touchedAt + 60) {
            run.speedAfter = wallCarSpeed(*car);
            run.intoWallAfter = c.side * car->worldVelocity()[0];
        }
    }
    run.touched = touchedAt >= 0;
    return run;
}

TEST(DragCarWalls, ACarSteeredIntoAWallAtAHundredMilesAnHourIsHeldInsideIt) {
    // The strip's drawn walls stand on the lines the track limits hold the cars to.
    EXPECT_EQ(VykTrackBuilder::kGuardWallX, DragRaceCar::kWallOuter);
    const WallCase cases[] = {
        {"flat ground, right wall, steering held", false, 1.0f, 240, kHundredMph, -250.0f},
        {"flat ground, left wall, steered half a second", false, -1.0f, 30, kHundredMph, -250.0f},
        {"strip, right wall, steered half a second", true, 1.0f, 30, kHundredMph, -250.0f},
        {"strip, left wall, steering held", true, -1.0f, 240, kHundredMph, -250.0f},
        // Faster and steeper: the car meets the wall at some 30 degrees.
        {"strip, left wall, 150 mph, steering held", true, -1.0f, 240, 1.5f * kHundredMph, -280.0f},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        WallRun run;
        ASSERT_EQ(VykDynamicsTest::thrownText([&] { run = runIntoWall(c); }), "(nothing thrown)");
        EXPECT_GT(run.speedAtSteer, c.speed - 5.0f);
        ASSERT_TRUE(run.touched) << "the car was steered into the wall";
        EXPECT_GT(run.touchY, 0.0f);
        EXPECT_LT(run.touchY, DragRaceCar::kStripLength);
        EXPECT_LE(run.reach, DragRaceCar::kWallOuter + 0.05f) << "no part of the body passes the wall's line";
        EXPECT_LT(run.intoWallAfter, 1.0f) << "stopped or turned along the wall, not running on into it";
        EXPECT_GT(run.speedAfter, 50.0f) << "turned along the wall, not stopped dead";
        EXPECT_GT(run.upright, 0.7f) << "the car stays on its wheels";
    }
}

} // namespace
