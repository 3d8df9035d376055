/*
 * Checks a two-stage control loop and a switch that flips after a number of inputs. In
 * Regulator::step the position error gives a rate reference, the rate error feeds an integrator,
 * and both form the output, with a limit and a saturation flag at each stage. The object keeps its
 * integrator, flags and mode fields between steps, so the order of steps within a test matters.
 * NShot likewise keeps its counts and state from one update to the next.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/math/n_shot.h"
#include "core/math/regulator.h"

using VykMath::NShot;
using VykMath::Regulator;

TEST(Regulator, CascadeLaw) {
    Regulator r("Steering", 2.0f, 0.5f, 3.0f, 10.0f, 0, 0, 0, 4.0f, 20.0f);
    EXPECT_EQ(r.name, "Steering");
    // positionError 1.5, reference −3, rateError 1 − (−3) = 4; integrator −0.5·0.1·4 = −0.2;
    // output −0.2 − 3·4 = −12.2, plus bias 0.25.
    const float out = r.step(2.0f, 0.5f, 1.0f, 99.0f, 0.1f, 0.25f);
    EXPECT_FLOAT_EQ(r.positionError, 1.5f);
    EXPECT_FLOAT_EQ(r.reference, -3.0f);
    EXPECT_FLOAT_EQ(r.rateError, 4.0f);
    EXPECT_FLOAT_EQ(r.integrator, -0.2f);
    EXPECT_FLOAT_EQ(out, -12.2f + 0.25f);
    EXPECT_EQ(r.output, out);
    EXPECT_EQ(r.referenceSaturated + r.integratorSaturated + r.outputSaturated, 0);
    EXPECT_FLOAT_EQ(r.dt, 0.1f);
    EXPECT_FLOAT_EQ(r.bias, 0.25f);
}

TEST(Regulator, EachStageSaturatesAtItsLimit) {
    // Copying a Regulator throws, yet this form works: since C++17 the temporary initializes r
    // directly and no copy constructor runs.
    Regulator r = Regulator("Steering", 2.0f, 0.5f, 3.0f, 10.0f, 0, 0, 0, 4.0f, 20.0f);
    // positionError 100 → reference −200 held at −10; rateError 10.
    r.step(100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 5.0f);
    EXPECT_FLOAT_EQ(r.reference, -10.0f);
    EXPECT_EQ(r.referenceSaturated, 1);
    EXPECT_FLOAT_EQ(r.integrator, -4.0f);  // −5 held at −4
    EXPECT_EQ(r.integratorSaturated, 1);
    // The bias is added after the limit, so a bias of the same sign as the output can take it past
    // 20.
    EXPECT_FLOAT_EQ(r.output, -20.0f + 5.0f);  // −34 held at −20, then the bias
    EXPECT_EQ(r.outputSaturated, 1);
    // Back inside every limit the flags clear.
    r.step(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(r.referenceSaturated, 0);
    // The integrator still stands at -4, exactly its limit. A flag marks a value that had to be
    // cut back, not one that merely sits on the limit.
    EXPECT_EQ(r.integratorSaturated, 0);
    EXPECT_EQ(r.outputSaturated, 0);
}

TEST(Regulator, OverrideResetAndHold) {
    Regulator r("Steering", 2.0f, 0.5f, 3.0f, 10.0f, 0, 0, 0, 4.0f, 20.0f);
    r.step(2.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f);
    ASSERT_FLOAT_EQ(r.positionError, 1.5f);

    // Override: command and measured are ignored, positionError stays.
    r.referenceOverride = 1;
    r.step(50.0f, -50.0f, 0.0f, 2.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(r.positionError, 1.5f);
    EXPECT_FLOAT_EQ(r.reference, 2.0f);
    EXPECT_FLOAT_EQ(r.rateError, -2.0f);

    // Reset zeroes the integrator once, then integration resumes.
    r.reset = 1;
    r.step(0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 0.0f);
    EXPECT_EQ(r.integrator, 0.0f);
    EXPECT_EQ(r.reset, 0);
    r.step(0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(r.integrator, 1.0f);

    // Hold keeps the integrator and its flag while the output still follows the rate error.
    r.integratorSaturated = 1;
    r.hold = 1;
    r.step(0.0f, 0.0f, 3.0f, 2.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(r.integrator, 1.0f);
    EXPECT_EQ(r.integratorSaturated, 1);
    EXPECT_FLOAT_EQ(r.output, 1.0f - 3.0f * 1.0f);
}

TEST(Regulator, RefusesDefaultConstructionAndCopies) {
    try {
        Regulator r;
        FAIL() << "default construction succeeded";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Default constructor called unexpectedly");
        EXPECT_EQ(e.getClassName(), "Regulator");
        EXPECT_EQ(e.getMethodName(), "Regulator");
    }
    Regulator a("A", 1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 1.0f, 1.0f);
    try {
        Regulator b(a);
        FAIL() << "copy succeeded";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Unexpected use of copy constructor");
        // Both constructors report the same method name, so just the message tells a copy from a
        // default construction.
        EXPECT_EQ(e.getMethodName(), "Regulator");
    }
    Regulator c("C", 1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 1.0f, 1.0f);
    try {
        c = a;
        FAIL() << "assignment succeeded";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Unexpected use of operator=");
        EXPECT_EQ(e.getMethodName(), "operator=");
    }
}

TEST(NShot, SwitchesAfterARunOfInputs) {
    struct Row {
        bool input;
        bool changed;
        bool state;
    };
    // N = 3, M = 1, only resetRiseOnLow.
    const Row riseRows[] = {{true, false, false}, {true, false, false}, {false, false, false},
                            {true, false, false}, {true, false, false}, {true, true, true},
                            {true, false, true},  {false, true, false}};
    NShot rise(3, 1, true, false);
    for (const Row& row : riseRows) {
        EXPECT_EQ(rise.update(row.input), row.changed);
        EXPECT_EQ(rise.state, row.state);
    }

    // N = M = 2 without resets: interrupted runs still count.
    const Row countRows[] = {{true, false, false}, {false, false, false}, {true, true, true},
                             {false, false, true}, {true, false, true},   {false, true, false}};
    NShot count(2, 2, false, false);
    for (const Row& row : countRows) {
        EXPECT_EQ(count.update(row.input), row.changed);
        EXPECT_EQ(count.state, row.state);
    }

    // N = M = 2 with resetFallOnHigh: a true input restarts the fall count.
    const Row fallRows[] = {{true, false, false}, {true, true, true},  {false, false, true},
                            {true, false, true},  {false, false, true}, {false, true, false}};
    NShot fall(2, 2, true, true);
    for (const Row& row : fallRows) {
        EXPECT_EQ(fall.update(row.input), row.changed);
        EXPECT_EQ(fall.state, row.state);
    }
}
