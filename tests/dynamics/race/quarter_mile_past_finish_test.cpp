// A nitro car driven on past the finish line where its driver would lift and pull the chute:
// steered at speed with the throttle still down, and held at full throttle.

#include "quarter_mile_rig.h"
#include "dynamics/motion/car_controls.h"
#include "dynamics/motion/car_motion_math.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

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
    return runQuarterMile(options);
}

// Steered half a second, at the keyboard's rate, from just past the finish at some 320 mph with
// the throttle down, then let go: the car may slide and turn, but stays on its wheels, and the
// path of its place over the ground is its ground speed integrated. (A dragster so steered was
// thrown over within a tenth of a second of the key's release by a rear tire at its stop pushing
// four million pounds; on its roof the collision pass then set it back to the same place each
// frame while its speed ran on, and the telemetry's distance stood at 1,786 ft as the speed read
// 173 mph.) The drive ends short of the sand trap.
TEST(QuarterMilePastFinish, ADragsterSteeredAtSpeedStaysOnItsWheels) {
    const BeyondCase cases[] = {
        {"left lane, steered left", CarClass::TopFuel, 0, {true, 1.0f, -1.0f, 0.1f, 0.5f, 3.0f, 2.0f}},
        {"right lane, steered left", CarClass::TopFuel, 1, {true, 1.0f, -1.0f, 0.1f, 0.5f, 3.0f, 2.0f}},
        {"right lane, steered right at once", CarClass::TopFuel, 1, {true, 1.0f, 1.0f, 0.05f, 0.5f, 0.0f, 2.0f}},
        {"funny car, left lane, steered left", CarClass::FunnyCar, 0, {true, 1.0f, -1.0f, 0.1f, 0.5f, 3.0f, 2.0f}},
    };
    for (const BeyondCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = runBeyond(c);
        ASSERT_EQ(run.thrown, "(nothing thrown)");
        const CarRecord& car = run.cars[c.lane];
        ASSERT_GE(car.finishTime, 0.0f) << "the car reached the finish";
        EXPECT_GT(car.lowestUpright, 0.7f) << "on its wheels";
        EXPECT_GT(car.travelled, 600.0f) << "ran on past the finish";
        EXPECT_NEAR(car.travelled, car.speedIntegral, 0.01f * car.speedIntegral) << "its path is its speed";
        EXPECT_LT(car.worstDistanceLag, 1.0f) << "ft over any half second";
    }
}

// Held at full throttle past the finish, a nitro car runs on to its rev limiter short of the sand
// trap, faster than 349.8 mph, and never meets the runaway speed: its speed keeps growing while
// its engine pulls, where it was once held at exactly 513 ft/s for a second and a half (and, above
// 515 ft/s, the car was reset to a standstill).
TEST(QuarterMilePastFinish, ANitroCarHeldAtFullThrottleNeverMeetsTheRunawaySpeed) {
    using VykDynamics::MotionModels::CarControls;
    namespace Math = VykDynamics::MotionModels::CarMotionMath;
    const BeyondCase cases[] = {
        {"dragster", CarClass::TopFuel, 0, {true, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.4f}},
        {"funny car", CarClass::FunnyCar, 1, {true, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.4f}},
    };
    for (const BeyondCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = runBeyond(c);
        ASSERT_EQ(run.thrown, "(nothing thrown)");
        const CarRecord& car = run.cars[c.lane];
        ASSERT_GT(car.speedsBeyond.size(), 120u);
        EXPECT_GT(car.peakSpeedBeyond, 513.5f) << "past the speed it was held at";
        EXPECT_LT(car.peakSpeedBeyond, Math::kMaxWorldSpeed);
        EXPECT_LT(car.peakSpeedBeyond, CarControls::kRunawaySpeed);
        // Never held at one speed while the engine pulls, nor stopped: over its first second and a
        // half each quarter second is faster than the last.
        for (std::size_t i = 15; i <= 90; i += 15)
            EXPECT_GT(car.speedsBeyond[i], car.speedsBeyond[i - 15] + 1.0f) << "tick " << i;
        EXPECT_GT(car.travelled, 1000.0f) << "not stopped dead";
    }
}

} // namespace
