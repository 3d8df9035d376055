/*
 * Feeds constant inputs to a first-order low-pass filter and compares the results with the
 * exponential solution. The filter keeps its value between updates and takes the time step with
 * each one, so the elapsed time should decide the result, not the number of updates.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/math/math_test_util.h"
#include "core/math/multirate_low_pass_filter.h"

using VykMath::MultirateLowPassFilter;

TEST(MultirateLowPassFilter, ZeroStepKeepsAndHugeStepJumps) {
    MultirateLowPassFilter<float> filter(1.0f, 3.0f);
    EXPECT_EQ(filter.update(10.0f, 0.0f), 3.0f);
    // The kept share e^(-2π·1000) underflows to 0 in float, so the jump is exact.
    EXPECT_EQ(filter.update(10.0f, 1000.0f), 10.0f);
}

TEST(MultirateLowPassFilter, StepResponseIsIndependentOfTheTickRate) {
    // A first-order lag answers a unit step with 1 − e^(−2π·fc·t) however t is sliced.
    const float fc = 0.5f;
    const float expected = 1.0f - std::exp(-2.0f * 3.14159265f * fc * 1.0f);
    const float steps[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.25f};
    for (const float dt : steps) {
        MultirateLowPassFilter<float> filter(fc, 0.0f);
        float value = 0.0f;
        // Rounded, because truncating a quotient just below a whole number would drop one step and
        // end before 1 s.
        const int count = static_cast<int>(std::lround(1.0f / dt));
        for (int i = 0; i < count; ++i) {
            value = filter.update(1.0f, dt);
        }
        EXPECT_NEAR(value, expected, 2e-5f) << dt;
    }
    // Mixed intervals reach the same value.
    MultirateLowPassFilter<float> mixed(fc, 0.0f);
    mixed.update(1.0f, 0.3f);
    mixed.update(1.0f, 0.05f);
    // The three steps add up to the same 1 s: 0.3 + 0.05 + 0.65.
    mixed.update(1.0f, 0.65f);
    EXPECT_NEAR(mixed.getValue(), expected, 2e-5f);
}

TEST(MultirateLowPassFilter, PointsFilterComponentwise) {
    MultirateLowPassFilter<QmPoint3> filter(1.0f, QmPoint3(0.0f, 10.0f, -2.0f));
    const float dt = 0.1f;
    // The share of the old value that remains, about 0.53; z goes from -2 towards 2 and so reaches
    // 2 - 4m.
    const float m = std::exp(-2.0f * 3.14159265f * 1.0f * dt);
    const QmPoint3 value = filter.update(QmPoint3(4.0f, 0.0f, 2.0f), dt);
    VykMathTest::expectNear(value, QmPoint3(4.0f * (1.0f - m), 10.0f * m, 2.0f - 4.0f * m), 1e-6f);
}
