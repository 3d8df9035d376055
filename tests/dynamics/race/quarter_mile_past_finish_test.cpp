// A nitro car driven on past the finish line where its driver would lift and pull the chute:
// steered at speed with the throttle still down, and held at full throttle.

#include "quarter_mile_rig.h"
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

} // namespace
