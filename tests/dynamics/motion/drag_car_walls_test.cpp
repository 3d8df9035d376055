// The strip's walls hold a drag car: a car steered into a wall at about 100 mph, the steering
// held half a second or on to the wall, is turned along it, and no part of its body passes the
// wall's line. The car's track limits (walls 70 ft either side of the centre line, from the start
// line to the finish) hold it on flat ground and on the sample strip, whose concrete guard walls
// are drawn on the same lines and belong to its collision geometry. Past the finish, in the
// shut-down area, only the concrete holds it: the collision pass strikes the car's body corners
// against the wall's faces, and the wall's edges against the outline the corners span. (The car
// once ran through the concrete at 150 to 190 mph onto the grass and tumbled: nothing applied
// the track limits. Past the finish it still ran through the wall at full speed, as the
// collision pass had no clock and never ran; run, its impacts at the tires' contact patches held
// the car against turning, a struck car ran on into the wall as the impact's change of velocity
// was lost, and one pushed on against the wall sank into it.)

#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_drag_car.h"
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
#include <utility>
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
    float startY;    // ft, where the run-up starts: the car is at speed near the start line, or
                     // near the finish line
    bool pastFinish = false;  // the car meets the wall in the shut-down area
    float steerAfterTouch = 2.0f;  // the steering from the first touch on (2: as before it)
    const char* carFile = "cars\\ProStockCar\\ProStockCar.car";  // the sample car raced
    std::int32_t model = DRProStockCar::kDynamicsModel;            // and its dynamics model
};

// What the run saw of the car.
struct WallRun {
    float speedAtSteer = 0.0f;  // ft/s, when the steering went on
    float reach = -1e9f;        // ft, the furthest any probe point of the body came toward the wall
                                // between the start line and the finish (past it, for a run
                                // into the wall past the finish)
    float heldReach = -1e9f;    // the same over the run's last second, held at the wall
    bool touched = false;       // a probe point came within 0.2 ft of the wall's line
    float speedAfter = 0.0f;    // ft/s, ground speed a second after the first touch
    float intoWallAfter = 0.0f; // ft/s, the velocity's component toward the wall then
    float upright = 1.0f;       // the lowest z of the body's up axis over the run
    float touchY = 0.0f;        // ft, down the strip at the first touch
    float concreteDepth = 0.0f; // ft, the deepest the body's outline and the walls' concrete
                                // overlapped (see concreteDepth)
};

// How deep the body's outline at its corners' height and the guard walls' concrete overlap, in
// ft (0 when apart): the deeper of a body corner inside a wall and a wall's upright edge inside
// the outline (a wall's end met between the corners). The outline is the quadrilateral of the
// four corners, not the rectangle round them: a dragster's nose is narrower than its tail, and a
// wall's end beside the nose stands in the rectangle's empty corner, clear of the car.
float concreteDepth(DragRaceCar& car) {
    using namespace VykTrackBuilder;
    // Each piece of concrete seen from above: its corners counter-clockwise (a box, or the wedge
    // of a left stretch's flared start, its faces running in from its set-back tip).
    using Block = std::vector<std::pair<float, float>>;
    const auto box = [](float x0, float x1, float y0, float y1) { return Block{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; };
    const float out = -kGuardWallX - kGuardWallThickness;
    std::vector<Block> blocks{box(kGuardWallX, kGuardWallX + kGuardWallThickness, kRightWall[0], kRightWall[1])};
    for (std::size_t k = 0; k < std::size(kLeftWalls); ++k) {
        const WallFlare& flare = kLeftWallFlares[k];
        const float y0 = kLeftWalls[k][0], y1 = kLeftWalls[k][1], bend = y0 + flare.length;
        if (flare.length > 0.0f)
            blocks.push_back({{-kGuardWallX - flare.setback, y0}, {-kGuardWallX, bend}, {out, bend}});
        blocks.push_back(box(out, -kGuardWallX, bend, y1));
    }
    // How far a point stands inside a block: its least distance behind the block's sides.
    const auto behindSides = [](const Block& b, float x, float y) {
        float least = 1e9f;
        for (std::size_t k = 0; k < b.size(); ++k) {
            const auto& [ax, ay] = b[k];
            const auto& [bx, by] = b[(k + 1) % b.size()];
            least = std::min(least, ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / std::hypot(bx - ax, by - ay));
        }
        return least;
    };
    const VykMath::Matrix4x3& pose = car.pose();
    float height = 0.0f, depth = 0.0f;
    float cx = 0.0f, cy = 0.0f;
    std::vector<std::pair<float, float>> outline;
    for (int i = Car::kFirstBodyCorner; i <= Car::kLastBodyCorner; ++i) {
        const QmPoint3& p = car.getContactSegment(i).getHead();
        outline.emplace_back(p.x, p.y);
        cx += p.x / 4.0f, cy += p.y / 4.0f;
        height += p.z / 4.0f;
        const float x = p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + pose.row(3)[0];
        const float y = p.x * pose.m[0][1] + p.y * pose.m[1][1] + p.z * pose.m[2][1] + pose.row(3)[1];
        for (const Block& b : blocks)
            depth = std::max(depth, behindSides(b, x, y));
    }
    // Counter-clockwise round the corners' centre; a point's depth inside is its least distance
    // behind the four sides.
    std::sort(outline.begin(), outline.end(), [&](const auto& a, const auto& b) {
        return std::atan2(a.second - cy, a.first - cx) < std::atan2(b.second - cy, b.first - cx);
    });
    const auto inside = [&](float bx, float by) {
        float least = 1e9f;
        for (std::size_t k = 0; k < outline.size(); ++k) {
            const auto& a = outline[k];
            const auto& b = outline[(k + 1) % outline.size()];
            const float length = std::hypot(b.first - a.first, b.second - a.second);
            least = std::min(least, ((b.first - a.first) * (by - a.second) - (b.second - a.second) * (bx - a.first)) / length);
        }
        return least;
    };
    const float z = height * pose.m[2][2] + pose.row(3)[2];  // the corners' height above the ground
    for (const Block& b : blocks)
        for (const auto& [x, y] : b) {
            // Into the body's axes (the pose's rotation is orthonormal: its transpose inverts it).
            const float dx = x - pose.row(3)[0], dy = y - pose.row(3)[1], dz = z - pose.row(3)[2];
            const float bx = dx * pose.m[0][0] + dy * pose.m[0][1] + dz * pose.m[0][2];
            const float by = dx * pose.m[1][0] + dy * pose.m[1][1] + dz * pose.m[1][2];
            depth = std::max(depth, inside(bx, by));
        }
    return depth;
}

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
    const float start[3] = {40.0f * c.side, c.startY, 0.0f};
    VehicleSubSystems::Wheel standIns[2];  // outlive the car, whose differential holds them
    VykDynamicsTest::SampleDragCar sampleCar(clocks, c.carFile, start, c.model, c.strip ? &analyzer : nullptr);
    DragRaceCar* car = &sampleCar.car();
    VehicleDynamicsSimulator& simulator = sampleCar.simulator;
    BaseCarVirtualInputDevice& device = sampleCar.device;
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
        if (c.pastFinish ? y > DragRaceCar::kStripLength : y > 0.0f && y < DragRaceCar::kStripLength)
            run.reach = std::max(run.reach, bodyReach(*car, c.side));
        run.upright = std::min(run.upright, car->pose().m[2][2]);
    };
    for (int t = 0; t < 1200 && wallCarSpeed(*car) < c.speed - 2.0f; ++t)
        drive();
    run.speedAtSteer = wallCarSpeed(*car);
    int touchedAt = -1;
    // At least four seconds, and a second past the touch: a car steered only half a second at
    // speed turns gently (the steering asks no sharper turn than the car takes on its wheels) and
    // may reach the wall late.
    for (int t = 0; t < 240 || (t < 480 && (touchedAt < 0 || t <= touchedAt + 60)); ++t) {
        steering = t < c.steerTicks ? c.side : 0.0f;
        if (touchedAt >= 0 && c.steerAfterTouch < 1.5f)
            steering = c.steerAfterTouch;
        drive();
        if (touchedAt < 0 && bodyReach(*car, c.side) > DragRaceCar::kWallOuter - 0.2f) {
            touchedAt = t;
            run.touchY = car->pose().row(3)[1];
        }
        if (touchedAt >= 0 && t == touchedAt + 60) {
            run.speedAfter = wallCarSpeed(*car);
            run.intoWallAfter = c.side * car->worldVelocity()[0];
        }
        run.concreteDepth = std::max(run.concreteDepth, concreteDepth(*car));

        if (t >= 180)
            run.heldReach = std::max(run.heldReach, bodyReach(*car, c.side));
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
        // Past the finish, where the right wall runs on unbroken to the sand trap.
        {"shut-down area, right wall, steering held", true, 1.0f, 240, kHundredMph, 1100.0f, true},
        {"shut-down area, right wall, 150 mph, steering held", true, 1.0f, 240, 1.5f * kHundredMph, 1100.0f, true},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        WallRun run;
        ASSERT_EQ(VykDynamicsTest::thrownText([&] { run = runIntoWall(c); }), "(nothing thrown)");
        EXPECT_GT(run.speedAtSteer, c.speed - 5.0f);
        ASSERT_TRUE(run.touched) << "the car was steered into the wall";
        if (c.pastFinish) {
            EXPECT_GT(run.touchY, DragRaceCar::kStripLength);
            // The first impact may leave a corner in the concrete, a foot thick, for a step.
            EXPECT_LT(run.reach, DragRaceCar::kWallOuter + 1.0f) << "no part of the body passes through the wall";
        } else {
            EXPECT_GT(run.touchY, 0.0f);
            EXPECT_LT(run.touchY, DragRaceCar::kStripLength);
            EXPECT_LE(run.reach, DragRaceCar::kWallOuter + 0.05f) << "no part of the body passes the wall's line";
        }
        EXPECT_LE(run.heldReach, DragRaceCar::kWallOuter + 0.05f) << "held at the wall's face";
        EXPECT_LT(run.concreteDepth, c.pastFinish ? 1.0f : 0.05f) << "never inside the concrete";
        EXPECT_LT(run.intoWallAfter, 1.0f) << "stopped or turned along the wall, not running on into it";
        EXPECT_GT(run.speedAfter, 50.0f) << "turned along the wall, not stopped dead";
        EXPECT_GT(run.upright, 0.7f) << "the car stays on its wheels";
    }
}

// A car steered into a wall past the finish line, where only the concrete holds it: it meets the
// wall there, on its wheels, and no body corner enters a wall nor any wall's end its outline (a
// corner may reach a little into the concrete at the impact's step).
void runPastTheFinish(const WallCase& c, WallRun& run) {
    ASSERT_EQ(VykDynamicsTest::thrownText([&] { run = runIntoWall(c); }), "(nothing thrown)");
    ASSERT_TRUE(run.touched) << "the car was steered into the wall";
    EXPECT_GT(run.touchY, DragRaceCar::kStripLength);
    EXPECT_LT(run.concreteDepth, 0.3f) << "never inside the concrete";
    EXPECT_GT(run.upright, 0.7f) << "the car stays on its wheels";
}

// Past the finish the left wall opens from 1,600 to 1,720 ft for the crossover to the return
// road. A car sliding along the wall there drifts into the opening and meets the wall's end, a
// face a foot thick, between its front corners, where no probe point strikes it: the end is
// struck by the outline the corners span, and the car is stopped or turned by it, never left
// inside the concrete. (The car once ran on into the wall's end, two to three feet deep.)
TEST(DragCarWalls, ACarSlidingIntoTheOpeningPastTheFinishIsNotLeftInsideTheWallsEnd) {
    const WallCase cases[] = {
        {"steering held on", true, -1.0f, 240, kHundredMph, 1100.0f, true},
        {"let go at the wall", true, -1.0f, 240, kHundredMph, 1000.0f, true, 0.0f},
        {"steered a little on into the wall", true, -1.0f, 240, kHundredMph, 1100.0f, true, -0.1f},
        {"steered on into the wall", true, -1.0f, 240, kHundredMph, 1000.0f, true, -0.3f},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        WallRun run;
        runPastTheFinish(c, run);
        EXPECT_LT(run.touchY, 1720.0f) << "met the wall before its end";
    }
}

// The nitro cars past the finish, steered into the right wall, which runs on unbroken to the
// sand trap, and into the left one, which opens at 1,600 and 2,000 ft: the right wall holds
// them along its face, and neither wall is entered. (A funny car ran through the right wall at
// 100 mph: its body's corners stand lower than a pro stock's, below the diagonal of the wall's
// face, whose lower triangle, 3,000 ft long and 3.5 ft high, the collision body never counted
// among the triangles near it, as the distance to it came out of rounding noise.)
TEST(DragCarWalls, TheNitroCarsAreHeldByTheConcretePastTheFinish) {
    const WallCase cases[] = {
        {"dragster, right wall", true, 1.0f, 240, kHundredMph, 1100.0f, true, 2.0f, "cars\\Dragster\\Dragster.car", 2},
        {"dragster, left wall", true, -1.0f, 240, kHundredMph, 1100.0f, true, 0.0f, "cars\\Dragster\\Dragster.car", 2},
        {"funny car, right wall", true, 1.0f, 240, kHundredMph, 1000.0f, true, 2.0f, "cars\\FunnyCar\\FunnyCar.car", 2},
        {"funny car, left wall", true, -1.0f, 240, kHundredMph, 1100.0f, true, -0.2f, "cars\\FunnyCar\\FunnyCar.car", 2},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        WallRun run;
        runPastTheFinish(c, run);
        // The pass strikes the body's corners: a dragster's rear wheels stand a little wider
        // than its body's rear corners and may reach a little past the face at the ground.
        if (c.side > 0.0f)
            EXPECT_LE(run.heldReach, DragRaceCar::kWallOuter + 1.0f) << "held at the wall's face";
    }
}

} // namespace
