/*
 * Holds the maths helpers to the standard library or to hand-worked values. The constants and the
 * clamped arc cosine are mostly compared exactly, while the fast arc tangent and square root get
 * error bounds over seeded random input. The array helpers are checked for stepping, for zero
 * vectors and for adding to what the target already holds.
 */
#include "engine/scene/qm_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/scene/qm_point3.h"

using QmMath::FastAtan2;
using QmMath::HalfPi;
using QmMath::Pi;

TEST(QmMath, ConstantsMatchArcTangent) {
    EXPECT_EQ(Pi, 4.0f * std::atan(1.0f));
    EXPECT_EQ(HalfPi, Pi / 2.0f);
    EXPECT_EQ(QmMath::TwoPi, 2.0f * Pi);
}

TEST(QmMath, ClampedAcosClampsOutOfRange) {
    // Input outside -1 to 1 gives the nearest end's angle, where std::acos would give NaN.
    EXPECT_EQ(QmMath::ClampedAcos(-1.5f), Pi);
    EXPECT_EQ(QmMath::ClampedAcos(-1.0f), Pi);
    EXPECT_EQ(QmMath::ClampedAcos(1.0f), 0.0f);
    EXPECT_EQ(QmMath::ClampedAcos(2.0f), 0.0f);
    EXPECT_FLOAT_EQ(QmMath::ClampedAcos(0.5f), std::acos(0.5f));
}

TEST(QmMath, FastAtan2OnTheAxesAndDiagonals) {
    struct Case { float y, x, expected; };
    // Fields run y, x, expected, the argument order of the call. The origin has no direction and
    // is expected to answer 0.
    const Case aCases[] = {
        {1, 1, Pi / 4}, {-1, -1, -3 * Pi / 4}, {1, -1, 3 * Pi / 4}, {-1, 1, -Pi / 4},
        {0, 0, 0}, {0, 2, 0}, {3, 0, HalfPi}, {-3, 0, -HalfPi},
    };
    for (const Case& c : aCases) {
        EXPECT_NEAR(FastAtan2(c.y, c.x), c.expected, 2e-5f) << c.y << "," << c.x;
    }
}

// The quadrant rule left the negative x axis at 0 instead of Pi.
TEST(QmMath, FastAtan2ZeroYNegativeXAnswersPi) {
    EXPECT_EQ(FastAtan2(0.0f, -1.0f), Pi);
    EXPECT_EQ(FastAtan2(0.0f, -1e-20f), Pi);
}

TEST(QmMath, FastAtan2AgreesWithAtan2OnRandomPoints) {
    // The fixed seed makes a failing point come back on the next run.
    std::mt19937 kRandom(17);
    std::uniform_real_distribution<float> kCoord(-100.0f, 100.0f);
    for (int i = 0; i < 10000; i++) {
        const float y = kCoord(kRandom), x = kCoord(kRandom);
        EXPECT_NEAR(FastAtan2(y, x), std::atan2(y, x), 2e-5f) << y << "," << x;
    }
}

TEST(QmMath, FastSqrtWithinTableAccuracy) {
    std::mt19937 kRandom(5);
    // Drawing the exponent spreads the arguments evenly over 60 powers of two; a plain range would
    // hardly test small ones.
    std::uniform_real_distribution<float> kExponent(-30.0f, 30.0f);
    for (int i = 0; i < 10000; i++) {
        const float x = std::exp2(kExponent(kRandom));
        const float fExact = std::sqrt(x);
        // Seven mantissa bits of the argument: relative error below 2^-8.
        EXPECT_NEAR(QmMath::FastSqrt(x) / fExact, 1.0f, 1.0f / 256.0f) << x;
    }
    EXPECT_EQ(QmMath::FastSqrt(4.0f), 2.0f);
    EXPECT_EQ(QmMath::FastSqrt(1.0f), 1.0f);
    // Zero and negative arguments both answer 0, so no NaN comes out.
    EXPECT_EQ(QmMath::FastSqrt(0.0f), 0.0f);
    EXPECT_EQ(QmMath::FastSqrt(-4.0f), 0.0f);
}

TEST(QmMath, NormalizeArrayHonoursStrideAndKeepsZero) {
    // The extra float makes the stride larger than a normal, so a loop that ignores the stride
    // would hit fPad. The pads must come back unchanged.
    struct Vertex { QmPoint3 kNormal; float fPad; };
    std::vector<Vertex> kVerts = {{{3, 0, 4}, 7.0f}, {{0, 0, 0}, 8.0f}, {{0, -2, 0}, 9.0f}};
    QmMath::NormalizeArray(&kVerts[0].kNormal, 3, sizeof(Vertex));
    // (3, 0, 4) has length 5, giving 0.6 and 0.8. The wide tolerance admits an approximate length.
    EXPECT_NEAR(kVerts[0].kNormal.x, 0.6f, 0.005f);
    EXPECT_NEAR(kVerts[0].kNormal.z, 0.8f, 0.005f);
    EXPECT_EQ(kVerts[1].kNormal, QmPoint3::Zero);
    EXPECT_NEAR(kVerts[2].kNormal.y, -1.0f, 0.005f);
    EXPECT_EQ(kVerts[0].fPad, 7.0f);
    EXPECT_EQ(kVerts[2].fPad, 9.0f);
}

TEST(QmMath, AddScaledArray) {
    QmPoint3 aDst[2] = {{1, 1, 1}, {0, 0, 0}};
    const QmPoint3 aSrc[2] = {{1, 2, 3}, {-1, 0, 1}};
    // The scaled source is added to the target: 1 + 2 * 1 = 3, 1 + 2 * 2 = 5, 1 + 2 * 3 = 7.
    QmMath::AddScaledArray(aDst, aSrc, 2.0f, 2);
    EXPECT_EQ(aDst[0], QmPoint3(3, 5, 7));
    EXPECT_EQ(aDst[1], QmPoint3(-2, 0, 2));
}
