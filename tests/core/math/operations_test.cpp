/*
 * Checks angle wrapping, rate limiting, table lookup, interpolation, 2x2 inversion, quantizing,
 * ordinal texts and line headings against results worked out by hand. Several tests run a table of
 * cases through one loop and stream the input, so a failure names its case. The table lookup is a
 * pair: findInterval yields an index and a fraction, which interpolateTable then applies to a
 * parallel array of values. No state passes from one test to another.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/math/operations.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"

using namespace VykMath;

TEST(Operations, AngleConstantsAreFloatRoundings) {
    EXPECT_EQ(kPi, static_cast<float>(std::acos(-1.0)));
    EXPECT_EQ(kTwoPi, 2.0f * kPi);
    EXPECT_EQ(kHalfPi, kPi / 2.0f);
    EXPECT_EQ(kQuarterPi, kPi / 4.0f);
    EXPECT_NEAR(kFiveDegrees, 5.0 * std::acos(-1.0) / 180.0, 1e-7);
}

TEST(Operations, WrapAngleStaysWithinPlusMinusPi) {
    struct Case {
        float in;
        float out;
        float tolerance;
    };
    // Both ends of the range are kept as they are: kPi stays kPi and -kPi stays -kPi, with zero
    // tolerance. 100 lies nearest to sixteen turns (about 100.53), so it wraps to about -0.53; its
    // wider tolerance leaves room for rounding over that many turns.
    const Case cases[] = {
        {3.0f * kPi, kPi, 1e-6f},       {-1.5f * kPi, kHalfPi, 1e-6f}, {-kPi, -kPi, 0.0f},
        {kPi, kPi, 0.0f},               {0.5f, 0.5f, 0.0f},            {-0.5f, -0.5f, 0.0f},
        {7.0f, 7.0f - kTwoPi, 1e-6f},   {-7.0f, kTwoPi - 7.0f, 1e-6f}, {0.0f, 0.0f, 0.0f},
        {100.0f, std::remainder(100.0f, kTwoPi), 2e-5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(wrapAngle(c.in), c.out, c.tolerance) << c.in;
    }
}

TEST(Operations, RateLimitHoldsRiseAndFall) {
    // With a step of 0.1 the result may fall by 2 * 0.1 = 0.2 or rise by 5 * 0.1 = 0.5. Targets
    // inside that band, such as 0.3 and -0.1, come back unchanged.
    EXPECT_FLOAT_EQ(rateLimit(-2.0f, 10.0f, 5.0f, 0.1f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(rateLimit(-2.0f, -10.0f, 5.0f, 0.1f, 0.0f), -0.2f);
    EXPECT_FLOAT_EQ(rateLimit(-2.0f, 0.3f, 5.0f, 0.1f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ(rateLimit(-2.0f, -0.1f, 5.0f, 0.1f, 0.0f), -0.1f);
}

TEST(Operations, FindIntervalAndInterpolateTable) {
    const float table[] = {0.0f, 10.0f, 20.0f};
    const float values[] = {1.0f, 3.0f, -1.0f};
    struct Case {
        float x;
        int index;
        float fraction;
        float value;
    };
    // An inner table point belongs to the interval it starts, so 10 gives index 1, fraction 0. The
    // last point has no interval of its own and gives index 1, fraction 1, which keeps index + 1
    // inside the table. Inputs beyond either end are held there. For 15 the value is 3 + 0.5 * (-1
    // - 3) = 1.
    const Case cases[] = {{-5.0f, 0, 0.0f, 1.0f}, {5.0f, 0, 0.5f, 2.0f},  {10.0f, 1, 0.0f, 3.0f},
                          {15.0f, 1, 0.5f, 1.0f}, {20.0f, 1, 1.0f, -1.0f}, {25.0f, 1, 1.0f, -1.0f}};
    for (const Case& c : cases) {
        int index = -1;
        float fraction = -1.0f;
        findInterval(table, 3, c.x, index, fraction);
        EXPECT_EQ(index, c.index) << c.x;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.x;
        EXPECT_FLOAT_EQ(interpolateTable(index, values, fraction), c.value) << c.x;
    }
}

TEST(Operations, FindIntervalStaysInTheTableForANaN) {
    const float table[] = {0.0f, 10.0f, 20.0f, 30.0f};
    int index = -1;
    float fraction = 0.0f;
    // Comparisons with a NaN are false, so a search built on them could run off the end. The index
    // may be 2 at most, because interpolation also reads the entry after it.
    findInterval(table, 4, std::nanf(""), index, fraction);
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 2);
}

TEST(Operations, InterpolateOrdersThePointsBeforeClamping) {
    // The points are (10, 100) and (0, 0), given in descending order. Without extrapolation 15 is
    // held at 10 and gives 100; with it the slope of 10 carries on to 150.
    EXPECT_FLOAT_EQ(interpolate(false, 15.0f, 10.0f, 0.0f, 100.0f, 0.0f), 100.0f);
    EXPECT_FLOAT_EQ(interpolate(true, 15.0f, 10.0f, 0.0f, 100.0f, 0.0f), 150.0f);
    EXPECT_FLOAT_EQ(interpolate(false, -5.0f, 10.0f, 0.0f, 100.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(interpolate(false, 2.5f, 0.0f, 10.0f, 0.0f, 100.0f), 25.0f);
}

TEST(Operations, Invert2x2) {
    float a = 4.0f, b = 7.0f, c = 2.0f, d = 6.0f;
    // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse, written over the inputs, is (6, -7,
    // -2, 4) / 10.
    ASSERT_TRUE(invert2x2(a, b, c, d));
    EXPECT_FLOAT_EQ(a, 0.6f);
    EXPECT_FLOAT_EQ(b, -0.7f);
    EXPECT_FLOAT_EQ(c, -0.2f);
    EXPECT_FLOAT_EQ(d, 0.4f);
    // 4.0000001f rounds to exactly 4.0f, which makes the determinant 0. The call must then return
    // false and leave its arguments as they were.
    float p = 1.0f, q = 2.0f, r = 2.0f, s = 4.0000001f;
    EXPECT_FALSE(invert2x2(p, q, r, s));
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(s, 4.0000001f);
}

TEST(Operations, QuantizeRoundsHalvesAwayFromZero) {
    EXPECT_EQ(quantize(-2.5f, 1.0f, 0.0f), -3);
    EXPECT_EQ(quantize(2.5f, 1.0f, 0.0f), 3);
    EXPECT_EQ(quantize(2.4f, 1.0f, 0.0f), 2);
    // (10.26 - 0.2) / 0.1 is about 100.6, which rounds to 101; going back, 101 * 0.1 + 0.2 = 10.3.
    EXPECT_EQ(quantize(10.26f, 0.1f, 0.2f), 101);
    EXPECT_FLOAT_EQ(dequantize(101, 0.1f, 0.2f), 10.3f);
    EXPECT_FLOAT_EQ(roundToResolution(1.26f, 10.0f), 1.3f);
    EXPECT_FLOAT_EQ(roundToResolution(-1.25f, 10.0f), -1.3f);
    EXPECT_FLOAT_EQ(roundToResolution(-1.24f, 10.0f), -1.2f);
}

TEST(Operations, OrdinalTexts) {
    const struct {
        unsigned int n;
        const char* text;
    } cases[] = {{1, "1ST"},   {2, "2ND"},   {3, "3RD"},   {4, "4TH"},    {11, "11TH"},  {12, "12TH"},
                 {13, "13TH"}, {21, "21ST"}, {111, "111TH"}, {112, "112TH"}, {0, "0TH"}, {102, "102ND"}};
    // Numbers ending in 11, 12 or 13 take TH, hence 111TH, while 21 and 102 go by their last
    // digit.
    for (const auto& c : cases) {
        EXPECT_EQ(ordinalText(c.n), c.text);
    }
}

TEST(Operations, LineHeadingRunsFromPlusYTowardPlusX) {
    const struct {
        QmPoint2D to;
        float heading;
    } cases[] = {{{1.0f, 0.0f}, kHalfPi}, {{0.0f, 1.0f}, 0.0f}, {{0.0f, -1.0f}, kPi}, {{-1.0f, 1.0f}, -kQuarterPi}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Operations::lineHeading(QmPoint2D(0.0f, 0.0f), c.to), c.heading);
        // The heights differ on purpose: the heading depends on x and y alone.
        EXPECT_FLOAT_EQ(Operations::lineHeading(QmPoint3(0.0f, 0.0f, 5.0f), QmPoint3(c.to.x, c.to.y, -3.0f)),
                        c.heading);
    }
    try {
        // The two y values are distinct floats about 1e-6 apart, so points count as coincident
        // within a small distance, not just when equal.
        Operations::lineHeading(QmPoint2D(1.0f, 1.0f), QmPoint2D(1.0f, 1.000001f));
        FAIL() << "coincident points gave a heading";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Input points coincident");
        EXPECT_EQ(e.getClassName(), "VykMath::Operations");
        EXPECT_EQ(e.getMethodName(), "lineHeading");
    }
    EXPECT_THROW(Operations::lineHeading(QmPoint3(1.0f, 1.0f, 0.0f), QmPoint3(1.0f, 1.0f, 9.0f)),
                 VykError::Error);
}
