// The timed run of a quick run on a stand-in world: a car that stands until released and then
// accelerates evenly down the strip, so every line's crossing time is known exactly.

#include "devtools/quick_run_results.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykVORNX::QuickRunPass;
using VykVORNX::QuickRunResults;

// From the release on, the car moves at constant acceleration a (ft/s²) from rest at y0; its
// engine reports fixed values.
struct EvenPass : QuickRunPass {
    float a = 200.0f;  // ft/s², the finish in 3.6 s
    float y0 = 100.0f;
    float clock = 0.0f;           // s, what the clock was advanced by, each step cut to 0.066 s
    float runTime = 0.0f;         // s since the release
    bool released = false;
    float releasedAtClock = -1.0f;
    int ticks = 0;
    int steps = 0;
    float dt = 0.0f;

    void advanceClock(float step) override {
        clock += std::fmin(step, 0.066f);
        dt = step;
    }
    void releaseDriver() override {
        released = true;
        releasedAtClock = clock;
    }
    void tickDriver() override { ++ticks; }
    void stepSimulation() override {
        ++steps;
        if (released)
            runTime += dt;
    }
    void readStrip(float& y, float& v, float& acceleration) override {
        y = y0 + 0.5f * a * runTime * runTime;
        v = released ? a * runTime : 0.0f;
        acceleration = released ? a : 0.0f;
    }
    int countDeadCylinders() override { return 2; }
    float getTdet() override { return 1234.0f; }
    float getRpm() override { return 8100.0f; }
};

// Time from rest to a distance at constant acceleration.
double timeTo(double distance, double a) { return std::sqrt(2.0 * distance / a); }

TEST(QuickRunResults, EvenAccelerationIsTimedAtEveryLine) {
    EvenPass pass;
    // RAIL constants: 2.6666667 in line offset, 0.6382 ft half roll-out, 0.5 s hold, 5 s run.
    const QuickRunResults results(pass, 2.6666667f, 0.6382f, 0.0f, 0.5f, 5.0f, 60.0f);
    const double startDistance = 2.0 * 0.6382;
    const double h = 2.6666667 / 12.0 - startDistance / 2.0;
    const double reaction = timeTo(startDistance, pass.a);
    const double t60 = timeTo(60.0 - h, pass.a) - reaction;
    const double trapEntry = timeTo(1254.0 - h, pass.a);
    const double finish = timeTo(1320.0 - h, pass.a);
    // Every crossing is timed back from the end of its step along the car's own motion.
    EXPECT_NEAR(results.getReactionTime(), reaction, 2e-3);
    EXPECT_NEAR(results.getTime60(), t60, 2e-3);
    EXPECT_NEAR(results.getElapsedTime(), finish - reaction, 2e-3);
    EXPECT_NEAR(results.getTrapSpeed(), 45.0 / (finish - trapEntry), 0.5);  // mph, of about 490
    EXPECT_EQ(results.getDeadCylinders(), 2);
    EXPECT_EQ(results.getTdet(), 1234.0f);
    EXPECT_EQ(results.getRpm(), 8100.0f);
}

// Run length: under 10 s the run ends in the pass that records the finish; from 10 s on it
// always steps the whole length.
TEST(QuickRunResults, AShortRunEndsAtTheFinishAndATenSecondRunLastsItsLength) {
    struct Case {
        float runLength;
        float fps;
        bool endsAtFinish;
    };
    const Case cases[] = {{5.0f, 60.0f, true}, {10.0f, 60.0f, false}, {12.0f, 30.0f, false}};
    for (const Case& c : cases) {
        EvenPass pass;
        const QuickRunResults results(pass, 2.6666667f, 0.6382f, 0.0f, 0.5f, c.runLength, c.fps);
        ASSERT_GT(results.getElapsedTime(), 0.0f);
        const float passTime = static_cast<float>(pass.steps) / c.fps;
        if (c.endsAtFinish)
            EXPECT_LT(passTime, c.runLength) << c.runLength;
        else
            EXPECT_NEAR(passTime, c.runLength, 1.0f / c.fps + 1e-4f) << c.runLength;
    }
}

TEST(QuickRunResults, ACarThatNeverFinishesKeepsMinusOneAndNoEngineValues) {
    EvenPass pass;
    pass.a = 2.0f;  // 1 s hold, 3 s of run: 9 ft
    const QuickRunResults results(pass, 3.75f, 0.7643f, 0.0f, 1.0f, 4.0f, 30.0f);
    EXPECT_GT(results.getReactionTime(), 0.0f);
    EXPECT_EQ(results.getTime60(), -1.0f);
    EXPECT_EQ(results.getElapsedTime(), -1.0f);
    EXPECT_EQ(results.getTrapSpeed(), -1.0f);
    EXPECT_EQ(results.getDeadCylinders(), 0);
    EXPECT_EQ(results.getTdet(), 0.0f);
    EXPECT_EQ(results.getRpm(), 0.0f);
}

TEST(QuickRunResults, NoRunLengthStepsNothing) {
    EvenPass pass;
    const QuickRunResults results(pass, 2.6666667f, 0.6382f, 0.0f, 1.0f, 0.0f, 30.0f);
    EXPECT_EQ(pass.steps, 0);
    EXPECT_EQ(results.getReactionTime(), -1.0f);
}

// Below 1/0.066 frames a second the clock advances by its maximum step only, while the run time
// counts the whole step; a driver whose hold equals a pass's run time is released in that pass.
TEST(QuickRunResults, SlowFrameRatesCutTheClockStepButNotTheRunTime) {
    EvenPass pass;
    const QuickRunResults results(pass, 2.6666667f, 0.6382f, 0.0f, 0.5f, 1.0f, 10.0f);
    EXPECT_EQ(pass.steps, 10);
    EXPECT_NEAR(pass.clock, 10 * 0.066f, 1e-5f);
    // Passes start at run times 0, 0.1, ... 0.5: the sixth pass releases the driver.
    EXPECT_NEAR(pass.releasedAtClock, 6 * 0.066f, 1e-5f);
    EXPECT_EQ(pass.ticks, 10);
}

TEST(QuickRunResults, CrossingTimeOffsetFollowsTheCarsMotion) {
    struct Case {
        float overshoot, v, a, expected;
    };
    const Case cases[] = {
        {1.0f, 10.0f, 0.0f, 0.1f},    // steady: o / v
        {1.0f, 10.0f, 0.1f, 0.1f},    // at the threshold still steady
        {0.5f, 0.0f, 5.0f, 0.0f},     // standing: no offset
        {1.0f, -3.0f, 5.0f, 0.0f},    // rolling back: no offset
        // accelerating: the time a car at v and a takes to cover o, back from the end of the step
        {1.0f, 10.0f, 20.0f, static_cast<float>((10.0 / 20.0) * (std::sqrt(1.0 + 2.0 * 20.0 * 1.0 / 100.0) - 1.0))},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QuickRunResults::crossingTimeOffset(c.overshoot, c.v, c.a), c.expected, 1e-6f)
            << c.overshoot << " " << c.v << " " << c.a;
}

} // namespace
