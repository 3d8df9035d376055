// What one strike of the strip's side wall does to a drag car, against the same car in the same
// state a few yards from the wall. The car is lifted clear of the ground, so that nothing but the
// wall tells the two apart.
//
// The wall pushes in the car's own plane: a car rolled a few degrees toward the wall (leaning in
// a hard turn) has its speed into the wall taken and is turned about its up axis, while its speed
// along its up axis and its roll and pitch rates stay as the free car's. (Pushed along the wall's
// normal as it stands, with its part along the car's up axis, a pro stock car steered into the
// wall at 150 mph was rolled toward it, thrown some 25 ft into the air and came down on its
// roof.) And the wall's friction takes speed along the wall from a car that strikes it. A car
// whose side swings into the wall about its forward axis has that swing stopped by the wall: a
// side flat on the wall or leaning on its foot cannot roll the car on through it.

#include "dynamics/motion/drag_race_car.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_drag_car.h"
#include "dynamics/support/sample_dynamics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace VykDynamics;

constexpr float kTick = 1.0f / 60.0f;  // s, the game's tick
constexpr float kDegree = 3.14159265f / 180.0f;

// The car's state after the strike, world and body axes.
struct AfterStrike {
    float worldVelocity[3] = {};  // ft/s
    float bodyVelocity[3] = {};   // ft/s, body axes (z the car's up)
    float angularVelocity[3] = {};  // rad/s, body axes: roll about y (forward), pitch about x
};

// The sample pro stock car 2 ft above flat ground 500 ft down the strip, its nose turned `yaw`
// degrees toward the right wall and rolled `roll` degrees toward it (its right side down), its
// nearest body corner `gap` ft short of the wall's line, moving `across` ft/s toward the wall and
// `along` ft/s down the strip, turning about its forward axis at `rollRate` rad/s (positive: its
// top toward the wall) and about no other; one game tick later.
AfterStrike strike(float gap, float yaw, float roll, float across, float along, float rollRate = 0.0f) {
    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::ClockFixture clocks;
    const float start[3] = {60.0f, 500.0f, 0.0f};
    VykDynamicsTest::SampleDragCar sampleCar(clocks, "cars\\ProStockCar\\ProStockCar.car", start);
    DragRaceCar* car = &sampleCar.car();

    // Turned about the up axis, then rolled about its forward axis: the rows are the body's axes
    // in the world.
    const float cy = std::cos(yaw * kDegree), sy = std::sin(yaw * kDegree);
    const float c = std::cos(roll * kDegree), s = std::sin(roll * kDegree);
    const float axes[3][3] = {{c * cy, -c * sy, -s}, {sy, cy, 0.0f}, {s * cy, -s * sy, c}};
    VykMath::Matrix4x3& pose = car->pose();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            pose.row(r)[k] = axes[r][k];
    float reach = -1e9f;  // the body corners' furthest reach across, from the car's place
    for (int i = Car::kFirstBodyCorner; i <= Car::kLastBodyCorner; ++i) {
        const QmPoint3& p = car->getContactSegment(i).getHead();
        reach = std::max(reach, p.x * axes[0][0] + p.y * axes[1][0] + p.z * axes[2][0]);
    }
    pose.row(3)[0] = DragRaceCar::kWallOuter - gap - reach;
    pose.row(3)[2] += 2.0f;
    const float velocity[3] = {across, along, 0.0f};
    for (int k = 0; k < 3; ++k) {
        car->worldVelocity()[k] = velocity[k];
        car->angularVelocity()[k] = k == 1 ? rollRate : 0.0f;
    }
    car->refreshBodyFrame();

    clocks.advance(kTick);
    sampleCar.simulator.step(1);
    sampleCar.simulator.step(2);

    AfterStrike after;
    for (int k = 0; k < 3; ++k) {
        after.worldVelocity[k] = car->worldVelocity()[k];
        after.bodyVelocity[k] = car->bodyVelocity()[k];
        after.angularVelocity[k] = car->angularVelocity()[k];
    }
    return after;
}

// Against the wall (its corner a hundredth of a foot short of it) and 8 ft from it.
struct Pair {
    AfterStrike atWall, free;
};
Pair strikeAndMiss(float yaw, float roll, float across, float along, float rollRate = 0.0f) {
    return {strike(0.01f, yaw, roll, across, along, rollRate), strike(8.0f, yaw, roll, across, along, rollRate)};
}

TEST(DragCarWallImpact, TheWallPushesARolledCarInItsOwnPlane) {
    const struct Case {
        const char* name;
        float yaw, roll;  // degrees toward the wall
        float across;     // ft/s into the wall
    } cases[] = {
        {"level and square, 20 ft/s into the wall", 0.0f, 0.0f, 20.0f},
        {"rolled 4 degrees, 20 ft/s into the wall", 0.0f, 4.0f, 20.0f},
        {"turned 5 and rolled 4 degrees, 20 ft/s into the wall", 5.0f, 4.0f, 20.0f},
        {"turned 3 and rolled 8 degrees, 30 ft/s into the wall", 3.0f, 8.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair p = strikeAndMiss(c.yaw, c.roll, c.across, 150.0f);
        // The free car keeps on toward the wall's line; the struck one no longer runs into it.
        EXPECT_GT(p.free.worldVelocity[0], c.across - 1.0f);
        EXPECT_LT(p.atWall.worldVelocity[0], p.free.worldVelocity[0] - 0.25f * c.across) << "the wall took speed into it";
        if (c.yaw == 0.0f)
            EXPECT_LT(p.atWall.worldVelocity[0], 0.2f * c.across) << "square to the wall, all its speed into it";
        // Struck at its front corner, a car turned toward the wall is turned away from it.
        if (c.yaw > 0.0f)
            EXPECT_GT(p.atWall.angularVelocity[2] - p.free.angularVelocity[2], 0.1f) << "turned about its up axis";
        // Along its up axis and about its forward and side axes the wall changes nothing.
        EXPECT_NEAR(p.atWall.bodyVelocity[2], p.free.bodyVelocity[2], 0.02f) << "speed along its up axis";
        EXPECT_NEAR(p.atWall.angularVelocity[1], p.free.angularVelocity[1], 0.005f) << "roll rate";
        EXPECT_NEAR(p.atWall.angularVelocity[0], p.free.angularVelocity[0], 0.005f) << "pitch rate";
    }
}

TEST(DragCarWallImpact, TheWallsFrictionSlowsACarThatStrikesIt) {
    const struct Case {
        const char* name;
        float across, along;  // ft/s
    } cases[] = {
        {"glancing, 5 ft/s into the wall at 150 ft/s", 5.0f, 150.0f},
        {"20 ft/s into the wall at 100 ft/s", 20.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair p = strikeAndMiss(0.0f, 0.0f, c.across, c.along);
        // The car is level and square to the wall: the push is across the strip alone and the
        // friction along it alone. Sliding at 100 ft/s and more, the friction takes its full
        // share of the push, the wall's friction (0.4) times it.
        const float pushed = p.free.worldVelocity[0] - p.atWall.worldVelocity[0];  // ft/s of the car's speed
        const float slowed = p.free.worldVelocity[1] - p.atWall.worldVelocity[1];
        EXPECT_GT(pushed, 0.8f * c.across);
        EXPECT_NEAR(slowed, 0.4f * pushed, 0.05f * pushed) << "the friction takes speed along the wall";
        const float speedAtWall = std::hypot(p.atWall.worldVelocity[0], p.atWall.worldVelocity[1]);
        const float speedFree = std::hypot(p.free.worldVelocity[0], p.free.worldVelocity[1]);
        EXPECT_LT(speedAtWall, speedFree - 0.3f * pushed) << "the struck car is slower than the free one";
    }
}

// A car pressed to the wall and rolling: the wall meets its side from the body's floor to its roof,
// so a side that lies flat on the wall stops rolling either way, and a side leaning away from the
// wall on its foot stops rolling further away, while a lean back toward the wall, its head clear
// of it, is left as the free car's. (Held at the centre of mass's height alone, the wall let a
// dragster pressed to it by its outer rear slick, which pushed it across at 1.6-1.9 times its
// load at ground level, roll away from the wall onto its roof.)
TEST(DragCarWallImpact, TheWallStopsASideSwingingIntoIt) {
    const struct Case {
        const char* name;
        float roll;      // degrees toward the wall
        float rollRate;  // rad/s, positive its top toward the wall
        bool stopped;
    } cases[] = {
        {"level, its top rolling away from the wall", 0.0f, -1.0f, true},
        {"level, its top rolling toward the wall", 0.0f, 1.0f, true},
        {"leaning 4 degrees away, rolling further away", -4.0f, -1.0f, true},
        {"leaning 4 degrees away, rolling back up", -4.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair p = strikeAndMiss(0.0f, c.roll, 5.0f, 150.0f, c.rollRate);
        EXPECT_NEAR(p.free.angularVelocity[1], c.rollRate, 0.05f) << "the free car rolls on";
        if (c.stopped)
            EXPECT_LT(std::fabs(p.atWall.angularVelocity[1]), 0.1f) << "rad/s of roll against the wall";
        else
            EXPECT_NEAR(p.atWall.angularVelocity[1], p.free.angularVelocity[1], 0.005f) << "roll rate";
        EXPECT_LT(p.atWall.worldVelocity[0], p.free.worldVelocity[0] - 1.0f) << "the wall took speed into it";
    }
}

} // namespace
