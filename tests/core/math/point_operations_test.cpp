/*
 * Exercises vector products, scaling, rotation, transforms, angles and the text forms of points.
 * Rotation by quaternion and by matrix are checked against each other, the rest against values
 * worked out by hand. Results that pass through rounding are compared with a tolerance, while
 * exactly representable ones use equality.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/math/math_test_util.h"
#include "core/math/matrix4x3.h"
#include "core/math/operations.h"
#include "core/math/point_operations.h"

using VykMathTest::expectNear;

TEST(PointOperations, CrossFollowsTheRightHandRuleAndMayAlias) {
    QmPoint3 r;
    VykMath::cross(QmPoint3::UnitX, QmPoint3::UnitY, r);
    EXPECT_EQ(r, QmPoint3::UnitZ);
    QmPoint3 a(1.0f, 2.0f, 3.0f);
    // The output is also the first operand, so cross has to read its components before overwriting
    // them. The result is (6.5, -10, 4.5).
    VykMath::cross(a, QmPoint3(-2.0f, 0.5f, 4.0f), a);
    EXPECT_EQ(a, QmPoint3(2.0f * 4.0f - 3.0f * 0.5f, 3.0f * -2.0f - 1.0f * 4.0f, 1.0f * 0.5f - 2.0f * -2.0f));
}

TEST(PointOperations, UnitizeScalesToUnitLength) {
    QmPoint3 v(3.0f, 0.0f, -4.0f);
    VykMath::unitize(v);
    expectNear(v, {0.6f, 0.0f, -0.8f}, 1e-7f);
    QmPoint3 zero;
    VykMath::unitize(zero);
    // A zero vector has no direction; the result is not finite and no exception is raised, so
    // callers must rule out zero length where it matters.
    EXPECT_FALSE(std::isfinite(zero.x));
}

TEST(PointOperations, QuaternionRotationMatchesItsMatrix) {
    QmQuat q(0.7f, -0.1f, 0.5f, 0.3f);
    const float norm = std::sqrt(QmQuat::Dot(q, q));
    // The squares of the components sum to 0.84, not 1. The quaternion is scaled to unit length
    // first, since the two rotation forms agree as pure rotations only then.
    q = q * (1.0f / norm);
    VykMath::Matrix3x3 m;
    m.setQuaternion(q);
    const QmPoint3 vectors[] = {QmPoint3::UnitX, QmPoint3::UnitY, {2.0f, -1.0f, 0.5f}};
    for (const QmPoint3& v : vectors) {
        QmPoint3 byQuat = v;
        VykMath::rotateByQuaternion(byQuat, q);
        QmPoint3 byMatrix;
        VykMath::rotate(v, m, byMatrix);
        expectNear(byQuat, byMatrix, 2e-6f);
    }
}

TEST(PointOperations, TransformRotatesThenTranslates) {
    VykMath::Matrix4x3 t;
    t.setRotationZ(VykMath::kHalfPi);
    t.setTranslation({10.0f, 0.0f, 1.0f});
    QmPoint3 v(1.0f, 0.0f, 0.0f);
    VykMath::transformInPlace(v, t);
    // Rotation takes (1, 0, 0) to (0, 1, 0), and adding (10, 0, 1) gives (10, 1, 1). Translating
    // first would end near (0, 11, 1).
    expectNear(v, {10.0f, 1.0f, 1.0f}, 1e-6f);
}

TEST(PointOperations, AngleBetweenDirections) {
    struct Case {
        QmPoint3 a;
        QmPoint3 b;
        float angle;
    };
    // The angle is unsigned: +X against -Y gives a positive quarter turn. Vectors too short to
    // have a usable direction give 0 instead of a NaN.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}, VykMath::kPi},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
        {{0.001f, 0.0f, 0.0f}, {0.0f, 0.05f, 0.0f}, 0.0f},  // lengths' product within 0.0001
        {{3.0f, 3.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, VykMath::kQuarterPi},
        {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 5.0f}, 0.0f},
        {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, VykMath::kHalfPi},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VykMath::angleBetween(c.a, c.b), c.angle, 1e-6f);
    }
}

TEST(PointOperations, TextFormsUseSixSignificantDigits) {
    EXPECT_EQ(VykMath::formatNamedVector("pos", QmPoint3(1.0f, 2.5f, -3.0f)), "pos = 1, 2.5, -3");
    EXPECT_EQ(VykMath::pointText(QmPoint3(1234567.0f, 0.1f, 1e-7f)), "1.23457e+06, 0.1, 1e-07");
    EXPECT_EQ(VykMath::formatNamedVector("p", QmPoint2D(0.25f, -8.0f)), "p = 0.25, -8");
}

TEST(PointOperations, ParsePointKeepsWhatTheTextDoesNotSupply) {
    struct Case {
        const char* text;
        QmPoint3 expected;
    };
    const QmPoint3 fallback(7.0f, 8.0f, 9.0f);
    // Parsing stops at the first part that does not match, and the remaining components come from
    // the fallback, even when later text holds valid numbers.
    const Case cases[] = {
        {"1.5", {1.5f, 8.0f, 9.0f}},
        {"", fallback},
        {"1,2,3", {1.0f, 2.0f, 3.0f}},
        {"-1, 2,3", {-1.0f, 2.0f, 3.0f}},  // %f skips blanks before a number
        {"1 ,2,3", {1.0f, 8.0f, 9.0f}},    // the comma must follow the number
        {"x,2,3", fallback},
        {"4,5", {4.0f, 5.0f, 9.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VykMath::parsePoint(std::string(c.text), fallback), c.expected) << c.text;
    }
    EXPECT_EQ(VykMath::parsePoint(std::string("3"), QmPoint2D(1.0f, 2.0f)), QmPoint2D(3.0f, 2.0f));
    // A third number is ignored for a 2D point.
    EXPECT_EQ(VykMath::parsePoint(std::string("3,4,5"), QmPoint2D(1.0f, 2.0f)), QmPoint2D(3.0f, 4.0f));
}
