// A car driven on past the finish line where its driver would lift and pull the chute: steered at
// speed with the throttle, the brake and the chute as a player works them, and held at full
// throttle; and a car steered hard in the run itself, on the strip's prepared surface.

#include "quarter_mile_rig.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/car_controls.h"
#include "dynamics/motion/car_motion_math.h"
#include "telemetry/telemetry_test_local.h"
#include "track_builder/strip_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace QuarterMile;

struct BeyondCase {
    const char* name;
    CarClass carClass;
    int lane;
    PastFinish drive;
};

// The car of the case in its lane beside a top-fuel car that lifts and pulls its chute.
RunResult runBeyond(const BeyondCase& c) {
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[c.lane] = c.carClass;
    options.classes[1 - c.lane] = CarClass::TopFuel;
    options.pastFinish[c.lane] = c.drive;
    options.collisionPass = true;
    return runQuarterMile(options);
}

// A drive past the finish of each lane's car: its class and what its driver does.
struct SteeredRun {
    const char* name;
    CarClass classes[kCars];
    PastFinish drives[kCars];
};

// Keys as a player presses them past the finish: steering at the keyboard's rate from a tenth of a
// second after the finish for `hold` seconds (-1 Left, 1 Right), the throttle held or lifted,
// the brake on or off, the chute pulled or not; the drive ends short of the sand trap or where
// the car has slowed.
constexpr PastFinish steered(float steering, float hold, float throttle, float brake, bool chute) {
    return {true, throttle, steering, 0.1f, hold, 3.0f, hold + 1.6f < 2.5f ? 2.5f : hold + 1.6f, brake, chute};
}
constexpr float kLeft = -1.0f, kRight = 1.0f;
constexpr float kHeld = 1.0f, kLifted = 0.0f, kOn = 1.0f, kOff = 0.0f;

// Every class, both keys, holds of 0.3 to 2 s, the throttle held or lifted, the brake and the
// chute, each lane's car driven. (The nitro cars' front wheels hop under a hard brake with the
// throttle still down.)
const SteeredRun kSteeredRuns[] = {
    {"DragsterLeftHalfSecondOnThrottle_ProStockRightOneSecondOnThrottle",
     {CarClass::TopFuel, CarClass::ProStockCar},
     {steered(kLeft, 0.5f, kHeld, kOff, false), steered(kRight, 1.0f, kHeld, kOff, false)}},
    {"FunnyCarLeftOnThrottle_DragsterLeftIntoTheOtherLane",
     {CarClass::FunnyCar, CarClass::TopFuel},
     {steered(kLeft, 0.3f, kHeld, kOff, false), steered(kLeft, 0.5f, kHeld, kOff, false)}},
    {"DragsterLeftOnThrottleBrakeAndChute_FunnyCarRightOnThrottleAndBrake",
     {CarClass::TopFuel, CarClass::FunnyCar},
     {steered(kLeft, 0.5f, kHeld, kOn, true), steered(kRight, 0.3f, kHeld, kOn, false)}},
    {"DragsterRightOnThrottleBrakeAndChute_FunnyCarLeftOnThrottleAndBrake",
     {CarClass::TopFuel, CarClass::FunnyCar},
     {steered(kRight, 1.0f, kHeld, kOn, true), steered(kLeft, 1.0f, kHeld, kOn, false)}},
    {"ProStockLeftTwoSecondsLifted_DragsterRightTwoSecondsOnTheBrake",
     {CarClass::ProStockCar, CarClass::TopFuel},
     {steered(kLeft, 2.0f, kLifted, kOff, false), steered(kRight, 2.0f, kLifted, kOn, false)}},
    {"FunnyCarLeftWithTheChute_ProStockRightOnBrakeAndChute",
     {CarClass::FunnyCar, CarClass::ProStockCar},
     {steered(kLeft, 1.0f, kLifted, kOff, true), steered(kRight, 0.5f, kLifted, kOn, true)}},
    {"ProStockRightOnThrottleAndBrake_FunnyCarRightTwoSecondsOnBrakeAndChute",
     {CarClass::ProStockCar, CarClass::FunnyCar},
     {steered(kRight, 0.3f, kHeld, kOn, false), steered(kRight, 2.0f, kLifted, kOn, true)}},
    // Across the other lane into the right wall at 220 mph, and into the left wall's opening.
    {"DragsterRightTwoSecondsIntoTheWall_ProStockLeftTwoSecondsLifted",
     {CarClass::TopFuel, CarClass::ProStockCar},
     {steered(kRight, 2.0f, kLifted, kOff, false), steered(kLeft, 2.0f, kLifted, kOff, false)}},
};

class QuarterMileSteered : public testing::TestWithParam<SteeredRun> {};

// A car steered at speed past the finish may slide and turn, but stays on its wheels: the most
// sideways force its tires give (at most some 0.8 g of its weight on these runs) stays well short
// of what would roll it, where that force times the height of the centre of mass outweighs the
// weight times half the track: 1.35 g for a dragster (1.5 ft high; 2.8 and 4.5 ft tracks, 73 %
// on the rear), 1.45 g for a pro stock car (1.65 ft; 4.8 ft) and 2 g for a funny car (1.1 ft;
// 4.55 ft). The path of its place over the ground is its ground
// speed integrated, and a braked front wheel on the ground keeps turning near the ground's speed.
// (A dragster so steered with the throttle down was thrown over within a tenth of a second of
// the key's release by a rear tire at its stop pushing four million pounds; on its roof the
// collision pass then set it back to the same place each frame while its speed ran on, the
// telemetry's distance standing at 1,786 ft as the speed read 173 mph. A front wheel that hopped
// off the strip under a full brake with the throttle down came down turning at 4 ft/s and stayed
// so for the rest of the stop, its wheel speed reading 3 mph while the car ran 280 mph.)
TEST_P(QuarterMileSteered, TheCarStaysOnItsWheelsAndItsFrontWheelsTurn) {
    const SteeredRun& steeredRun = GetParam();
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    for (int c = 0; c < kCars; ++c) {
        options.classes[c] = steeredRun.classes[c];
        options.pastFinish[c] = steeredRun.drives[c];
    }
    options.collisionPass = true;  // the walls past the finish hold the cars
    const RunResult run = runQuarterMile(options);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(c == 0 ? "left lane" : "right lane");
        const CarRecord& car = run.cars[c];
        ASSERT_GE(car.finishTime, 0.0f) << "the car reached the finish";
        EXPECT_GT(car.lowestUpright, 0.9f) << "on its wheels";
        EXPECT_GT(car.travelled, 400.0f) << "ran on past the finish";
        EXPECT_NEAR(car.travelled, car.speedIntegral, 0.01f * car.speedIntegral) << "its path is its speed";
        EXPECT_LT(car.worstDistanceLag, 1.0f) << "ft over any half second";
        EXPECT_EQ(car.frontLocked, 0) << car.firstFrontLocked;
        // The right wall holds it (the left one opens onto the crossover and the return road):
        // a dragster's rear wheels stand a little wider than its body's corners, which the walls
        // strike, and may reach a little past the wall's face.
        EXPECT_LT(car.furthestRight, VykTrackBuilder::kGuardWallX + 1.0f) << "ft right of the centre line";
    }
}

std::string steeredRunName(const testing::TestParamInfo<SteeredRun>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(PastTheFinish, QuarterMileSteered, testing::ValuesIn(kSteeredRuns), steeredRunName);

// The left lane's dragster steered right for 0.3 s from three and a half seconds into its run
// runs across into the right lane's dragster, and both lift past the finish, as a player did into the computer's car:
// the cars meet side by side near the finish at some 300 mph and run on together toward the right
// wall. Where the probe of one met the other, the car was sent back to the start of its step each
// frame with its speed untouched: the cars' paths fell 6 and 11 ft behind their speeds within half
// a second, and a car pressed on into the other stood inside it while its speed read on. Each
// car's path is its speed, neither leaves its wheels, and the right wall holds them.
TEST(QuarterMilePastFinish, ADragsterSteeredIntoTheOtherLanesCarRunsOnAtItsSpeed) {
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[0] = CarClass::TopFuel;
    options.classes[1] = CarClass::TopFuel;
    options.steerInRun[0] = {kRight, 3.5f, 0.3f, 3.0f};
    options.pastFinish[0] = {true, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 3.6f, 0.0f, false};
    options.pastFinish[1] = {true, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 3.6f, 0.0f, false};
    options.collisionPass = true;
    options.carsMeet = true;
    const RunResult run = runQuarterMile(options);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    // The right lane's car, driven straight on, reaches some 18 ft right of the centre line past
    // the finish; it is carried on toward the wall (to 30-34 ft) only when the other car meets it.
    EXPECT_GT(run.cars[1].furthestRight, 25.0f) << "ft right of the centre line: the cars never met";
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(c == 0 ? "left lane" : "right lane");
        const CarRecord& car = run.cars[c];
        ASSERT_GE(car.finishTime, 0.0f) << "the car reached the finish";
        EXPECT_GT(car.lowestUpright, 0.9f) << "on its wheels";
        EXPECT_GT(car.travelled, 400.0f) << "ran on past the finish";
        EXPECT_NEAR(car.travelled, car.speedIntegral, 0.01f * car.speedIntegral) << "its path is its speed";
        EXPECT_LT(car.worstDistanceLag, 1.0f) << "ft over any half second";
        EXPECT_LT(car.furthestRight, VykTrackBuilder::kGuardWallX + 1.0f) << "ft right of the centre line";
    }
}

// Held at full throttle past the finish, each class runs on toward its rev limiter short of the
// sand trap and never meets the runaway speed: its speed keeps growing while its engine pulls,
// where a dragster was once held at exactly 513 ft/s (349.8 mph) for a second and a half (and,
// above 515 ft/s, the car was reset to a standstill). The nitro cars pass that speed.
TEST(QuarterMilePastFinish, EachClassHeldAtFullThrottleNeverMeetsTheRunawaySpeed) {
    using VykDynamics::MotionModels::CarControls;
    namespace Math = VykDynamics::MotionModels::CarMotionMath;
    struct Case {
        BeyondCase beyond;
        float passes;  // ft/s, a speed it runs past
    };
    const Case cases[] = {
        {{"dragster", CarClass::TopFuel, 0, {true, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.4f}}, 513.5f},
        {{"funny car", CarClass::FunnyCar, 1, {true, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.4f}}, 513.5f},
        {{"pro stock car", CarClass::ProStockCar, 0, {true, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.4f}}, 310.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beyond.name);
        const RunResult run = runBeyond(c.beyond);
        ASSERT_EQ(run.thrown, "(nothing thrown)");
        const CarRecord& car = run.cars[c.beyond.lane];
        ASSERT_GT(car.speedsBeyond.size(), 120u);
        EXPECT_GT(car.peakSpeedBeyond, c.passes);
        EXPECT_LT(car.peakSpeedBeyond, Math::kMaxWorldSpeed);
        EXPECT_LT(car.peakSpeedBeyond, CarControls::kRunawaySpeed);
        // Never held at one speed while the engine pulls, nor stopped: over its first second and a
        // half each quarter second is faster than the last.
        for (std::size_t i = 15; i <= 90; i += 15)
            EXPECT_GT(car.speedsBeyond[i], car.speedsBeyond[i - 15] + 1.0f) << "tick " << i;
        EXPECT_GT(car.travelled, 700.0f) << "not stopped dead";
    }
}

// Steered hard on full throttle during the run itself, on the strip's prepared surface (whose
// grip, about twice the bare surface's, holds sideways too), each class turns and slides across
// the strip on its wheels: the steering asks no sharper turn of a car at speed than it can take
// upright. (Full lock from 40 mph turned a dragster at 2 g, a roll moment of 2,330 lb x 2 g x
// 1.5 ft = 6,990 lb ft against the 5,300 lb ft its weight holds it down with over its tracks
// (2,630 lb with the wing's load x 2.02 ft): it rose onto its outer wheels and rolled onto its
// roof by 150 mph.) Judged on the strip, short of the far wall's side of the other lane.
struct SteeredInRun {
    const char* name;
    CarClass carClass;
    SteerInRun steer;
};

TEST(QuarterMileSteeredInTheRun, EachClassTurnsOnItsWheelsOnThePreparedStrip) {
    constexpr float kOnItsWheels = 0.985f;  // z of the body's up axis: tilted under 10 degrees
    constexpr float kJudgedWithin = 55.0f;  // ft either side of the centre line
    constexpr float kTurned = 10.0f;        // ft across the strip from its lane: the steering still steers
    const SteeredInRun cases[] = {
        {"dragster right from 40 mph", CarClass::TopFuel, {1.0f, 0.4f, 2.0f}},
        {"dragster left from 150 mph", CarClass::TopFuel, {-1.0f, 1.1f, 2.0f}},
        {"funny car right from 60 mph", CarClass::FunnyCar, {1.0f, 0.6f, 2.0f}},
        {"pro stock car right from 100 mph", CarClass::ProStockCar, {1.0f, 2.0f, 2.0f}},
    };
    for (const SteeredInRun& c : cases) {
        SCOPED_TRACE(c.name);
        VykTelemetryTest::TempFolder folder;
        RunOptions options{folder / "run"};
        options.classes[0] = c.carClass;
        options.classes[1] = CarClass::ProStockCar;
        options.steerInRun[0] = c.steer;
        options.preparedStrip = true;
        float lowestUpright = 1.0f, startX = 0.0f, furthestAcross = 0.0f;
        bool started = false;
        options.afterTick = [&](int car, Phase phase, VykDynamics::DragRaceCar& state) {
            if (car != 0 || phase != Phase::Run)
                return;
            const float x = state.pose().row(3)[0];
            if (!started)
                startX = x, started = true;
            if (std::fabs(x) < kJudgedWithin) {
                lowestUpright = std::min(lowestUpright, state.pose().m[2][2]);
                furthestAcross = std::max(furthestAcross, std::fabs(x - startX));
            }
        };
        const RunResult run = runQuarterMile(options);
        ASSERT_EQ(run.thrown, "(nothing thrown)");
        EXPECT_GT(lowestUpright, kOnItsWheels) << "on its wheels";
        EXPECT_GT(furthestAcross, kTurned) << "turned across the strip";
    }
}

// A dragster steered for a third of a second from three seconds into its run (longer at full
// lock, as its front tires now turn it, takes it into the wall) and straightened at some 270 mph
// settles back to a straight run: its yaw dies away within the second and a half it is
// judged over, on the strip. With the rear slick's damping faded to a fifth at speed, the spool's
// roll-to-yaw coupling (a roll that loads one rear tire shrinks its rolling radius, so at the
// axle's one spin rate it brakes while the other drives) fed a swing that grew from 0.18 to
// 0.36 rad/s of yaw at 3.75 Hz.
TEST(QuarterMileSteeredInTheRun, ADragsterStraightenedAtSpeedStopsWeaving) {
    struct Case {
        const char* name;
        int lane;
        SteerInRun steer;
    };
    const Case cases[] = {
        {"left lane, left from 3 s", 0, {kLeft, 3.0f, 0.35f, 3.0f}},
        {"right lane, right from 3.25 s", 1, {kRight, 3.25f, 0.35f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VykTelemetryTest::TempFolder folder;
        RunOptions options{folder / "run"};
        options.classes[0] = options.classes[1] = CarClass::TopFuel;
        const PastFinish lifted{true, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 3.0f, 0.0f, false};
        options.pastFinish[0] = options.pastFinish[1] = lifted;
        options.steerInRun[c.lane] = c.steer;
        options.collisionPass = true;
        options.preparedStrip = true;
        // The steering is back at the centre 1/3 s after its hold (the keyboard's ramp).
        const float straight = c.steer.from + c.steer.hold + 1.0f / c.steer.rate;
        float launch = -1.0f, now = 0.0f, lowestUpright = 1.0f;
        float peakAfter = 0.0f, peakLater = 0.0f;  // |yaw rate|, rad/s
        options.afterTick = [&](int car, Phase phase, VykDynamics::DragRaceCar& state) {
            if (car == 0)
                now += kTick;
            if (car != c.lane || (phase != Phase::Run && phase != Phase::Beyond))
                return;
            if (launch < 0.0f)
                launch = now;
            const float t = now - launch;
            const float yaw = std::fabs(state.getMotionState()->angularVelocity[2]);
            if (t <= straight + 1.5f)
                lowestUpright = std::min(lowestUpright, state.pose().m[2][2]);
            if (t > straight + 0.1f && t <= straight + 0.4f)
                peakAfter = std::max(peakAfter, yaw);
            if (t > straight + 1.2f && t <= straight + 1.5f)
                peakLater = std::max(peakLater, yaw);
        };
        const RunResult run = runQuarterMile(options);
        ASSERT_EQ(run.thrown, "(nothing thrown)");
        EXPECT_GT(lowestUpright, 0.985f) << "on its wheels";
        EXPECT_LT(peakLater, 0.5f * peakAfter) << "rad/s of yaw a second later, against " << peakAfter;
    }
}

} // namespace
