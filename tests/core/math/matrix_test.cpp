/*
 * Checks rotation matrices and transforms that act on row vectors, where the left factor of a
 * product applies first and the translation forms a fourth row. Most expectations compare two
 * independent routes to one result, such as an axis-angle matrix against a quaternion matrix, or a
 * product against two mappings in turn. Operations differ in what they do with the translation:
 * some keep it, some clear it and some combine it. The matrix comparison sees the 3x3 part alone,
 * so translations are checked separately.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/math/math_test_util.h"
#include "core/math/matrix4x3.h"
#include "core/math/operations.h"
#include "core/math/point_operations.h"
#include "engine/scene/qm_quat.h"

using VykMath::Matrix3x3;
using VykMath::Matrix4x3;
using VykMathTest::expectNear;

namespace {

// A general matrix, neither symmetric nor a rotation, so swapped indices would show: with base 1,
// element [0][1] is 1.5 and [1][0] is 2.5.
Matrix3x3 sampleMatrix(float base) {
    Matrix3x3 a;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            a.m[i][j] = base + static_cast<float>(3 * i + j) * 0.5f - static_cast<float>(i * j);
        }
    }
    return a;
}

// Works on a copy, so the same point can be sent through several transforms.
QmPoint3 mapped(const QmPoint3& v, const Matrix4x3& t) {
    QmPoint3 p = v;
    VykMath::transformInPlace(p, t);
    return p;
}

// The scalar part comes first, and half the angle is used. The axis must have unit length, or the
// quaternion would not.
QmQuat axisAngleQuat(const QmPoint3& axis, float angle) {
    const float s = std::sin(angle / 2.0f);
    return {std::cos(angle / 2.0f), axis.x * s, axis.y * s, axis.z * s};
}

} // namespace

TEST(Matrix3x3, ProductIntoOperandMatchesProductIntoSeparateMatrix) {
    const Matrix3x3 a = sampleMatrix(1.0f);
    const Matrix3x3 b = sampleMatrix(-2.0f);
    Matrix3x3 separate;
    a.multiply(b, separate);
    Matrix3x3 left = a;
    // The output is also an operand here, and below it is the other one. Elements written before
    // the last read of their row or column would spoil the rest, so the zero tolerance shows that
    // the inputs are read in time.
    left.multiply(b, left);
    Matrix3x3 right = b;
    a.multiply(right, right);
    expectNear(left, separate, 0.0f);
    expectNear(right, separate, 0.0f);
    EXPECT_FLOAT_EQ(separate.m[0][1], a.m[0][0] * b.m[0][1] + a.m[0][1] * b.m[1][1] + a.m[0][2] * b.m[2][1]);
}

TEST(Matrix3x3, RowVectorProductAppliesTheLeftMatrixFirst) {
    Matrix3x3 turnZ;
    turnZ.setRotationZ(VykMath::kHalfPi);
    Matrix3x3 turnX;
    turnX.setRotationX(VykMath::kHalfPi);
    // A quarter turn about Z takes +X to +Y (counter-clockwise seen from above); then a quarter
    // turn about X takes +Y to +Z.
    QmPoint3 v = QmPoint3::UnitX;
    VykMath::rotateInPlace(v, turnZ);
    expectNear(v, QmPoint3::UnitY, 1e-6f);
    Matrix3x3 both;
    turnZ.multiply(turnX, both);
    VykMath::rotate(QmPoint3::UnitX, both, v);
    expectNear(v, QmPoint3::UnitZ, 1e-6f);
}

TEST(Matrix3x3, AxisAngleAndQuaternionAndAxisRotationsAgree) {
    struct Case {
        QmPoint3 axis;
        float angle;
    };
    QmPoint3 skew(1.0f, -2.0f, 0.5f);
    skew.Unitize();
    const Case cases[] = {{QmPoint3::UnitX, 0.3f}, {QmPoint3::UnitY, -1.2f}, {QmPoint3::UnitZ, 2.5f},
                          {skew, 0.9f}};
    for (const Case& c : cases) {
        Matrix3x3 fromAxis;
        // The cosine comes before the sine here, while rotateAboutAxis takes the sine first.
        fromAxis.setAxisAngle(c.axis, std::cos(c.angle), std::sin(c.angle));
        Matrix3x3 fromQuat;
        fromQuat.setQuaternion(axisAngleQuat(c.axis, c.angle));
        expectNear(fromAxis, fromQuat, 2e-6f);
        EXPECT_TRUE(fromAxis.isOrthonormal());
    }
    Matrix3x3 axis;
    Matrix3x3 fixed;
    axis.setAxisAngle(QmPoint3::UnitX, std::cos(0.7f), std::sin(0.7f));
    fixed.setRotationX(0.7f);
    expectNear(axis, fixed, 1e-6f);
    axis.setAxisAngle(QmPoint3::UnitY, std::cos(0.7f), std::sin(0.7f));
    fixed.setRotationY(0.7f);
    expectNear(axis, fixed, 1e-6f);
    axis.setAxisAngle(QmPoint3::UnitZ, std::cos(0.7f), std::sin(0.7f));
    fixed.setRotationZ(0.7f);
    expectNear(axis, fixed, 1e-6f);
}

TEST(Matrix3x3, QuaternionRateIsTheDerivativeOfTheQuaternionMatrix) {
    Matrix3x3 identity;
    identity.setQuaternion(QmQuat(1.0f, 0.0f, 0.0f, 0.0f));
    expectNear(identity, Matrix3x3(), 0.0f);

    Matrix3x3 rate;
    // For a unit quaternion at rest, a z rate of 0.5 means turning about Z at 1 rad per unit of
    // time, because a quaternion holds half angles. The sine elements [0][1] and [1][0] thus
    // change at +1 and -1.
    rate.setQuaternionRate(QmQuat(1.0f, 0.0f, 0.0f, 0.0f), QmQuat(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(rate.m[0][1], 1.0f);
    EXPECT_FLOAT_EQ(rate.m[1][0], -1.0f);

    // Central difference of setQuaternion along dq.
    const QmQuat q(0.8f, 0.2f, -0.4f, 0.4f);
    const QmQuat dq(0.3f, -0.5f, 0.1f, 0.7f);
    const float h = 1e-3f;
    Matrix3x3 ahead;
    Matrix3x3 behind;
    ahead.setQuaternion(q + dq * h);
    behind.setQuaternion(q - dq * h);
    Matrix3x3 numeric;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Dividing by 0.002 magnifies rounding 500 times, hence the looser tolerance of the
            // comparison below.
            numeric.m[i][j] = (ahead.m[i][j] - behind.m[i][j]) / (2.0f * h);
        }
    }
    rate.setQuaternionRate(q, dq);
    expectNear(rate, numeric, 2e-3f);
    Matrix3x3 swapped;
    // The matrix is quadratic in the quaternion, so its rate is made of products of one component
    // of each argument, and exchanging the two gives the same sums.
    swapped.setQuaternionRate(dq, q);
    expectNear(swapped, rate, 1e-6f);
}

TEST(Matrix3x3, EulerAnglesRoundTripInsideThePitchRange) {
    // The middle angle stays inside ±π/2, up to 1.5 against 1.5708. Beyond that, another set of
    // angles describes the same matrix and the round trip would return that set instead.
    const float angles[][3] = {{0.3f, -0.4f, 2.0f}, {-2.5f, 1.2f, -0.1f}, {1.0f, -1.5f, 3.0f}};
    for (const auto& a : angles) {
        Matrix3x3 m;
        m.setEulerAngles(a[0], a[1], a[2]);
        EXPECT_TRUE(m.isOrthonormal());
        float x = 0.0f, y = 0.0f, z = 0.0f;
        m.getEulerAngles(x, y, z);
        EXPECT_NEAR(x, a[0], 2e-5f);
        EXPECT_NEAR(y, a[1], 2e-5f);
        EXPECT_NEAR(z, a[2], 2e-5f);
        Matrix3x3 again;
        again.setEulerAngles(x, y, z);
        expectNear(again, m, 2e-6f);
    }
    // Yaw alone is the Z rotation.
    Matrix3x3 yaw;
    yaw.setEulerAngles(0.0f, 0.0f, 0.6f);
    Matrix3x3 z;
    z.setRotationZ(0.6f);
    expectNear(yaw, z, 1e-7f);
}

TEST(Matrix3x3, OrthonormalTestLooksAtRowLengthsOnly) {
    Matrix3x3 sheared;
    const float r = std::sqrt(0.5f);
    sheared.m[1][0] = r;
    sheared.m[1][1] = r;  // unit rows, rows 0 and 1 not perpendicular
    // Row 1 is (0.707, 0.707, 0) with length 1, but its product with row 0 is 0.707, not 0. A true
    // result therefore does not prove that the rows are perpendicular.
    EXPECT_TRUE(sheared.isOrthonormal());
    Matrix3x3 scaled;
    scaled.m[2][2] = 1.01f;
    EXPECT_FALSE(scaled.isOrthonormal());

    Matrix3x3 drifted;
    drifted.setEulerAngles(0.2f, 0.3f, 0.4f);
    drifted.m[0][0] *= 1.02f;
    drifted.m[2][1] += 0.01f;
    EXPECT_FALSE(drifted.isOrthonormal());
    drifted.orthonormalize();
    EXPECT_TRUE(drifted.isOrthonormal());
}

TEST(Matrix3x3, TransposeIsTheInverseOfARotation) {
    Matrix3x3 m;
    m.setEulerAngles(0.5f, -0.2f, 1.1f);
    Matrix3x3 t = m;
    t.transpose();
    EXPECT_FLOAT_EQ(t.m[0][2], m.m[2][0]);
    // With orthonormal rows, element [i][j] of m times its transpose is the product of rows i and
    // j: 1 on the diagonal and 0 elsewhere.
    m.multiplyBy(t);
    expectNear(m, Matrix3x3(), 2e-7f);
    EXPECT_TRUE(m.isFinite());
    m.m[1][1] = std::nanf("");
    EXPECT_FALSE(m.isFinite());
}

TEST(Matrix4x3, TranslationIsTheFourthRowAndFollowsEachOperation) {
    Matrix4x3 t;
    t.setTranslation({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(t.row(3), t.t);
    EXPECT_EQ(t.row(1), t.m[1]);

    // Cosine 0 and sine 1 make a quarter turn.
    t.setAxisAngle(QmPoint3::UnitZ, 0.0f, 1.0f);
    EXPECT_EQ(t.getTranslation(), QmPoint3(1.0f, 2.0f, 3.0f));  // kept
    t.setEulerAngles(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(t.getTranslation(), QmPoint3(1.0f, 2.0f, 3.0f));  // kept
    t.setQuaternion(QmQuat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.getTranslation(), QmPoint3::Zero);  // cleared

    t.setTranslation({1.0f, 2.0f, 3.0f});
    t.setRotationY(0.4f);  // through the identity, which clears the translation
    EXPECT_EQ(t.getTranslation(), QmPoint3::Zero);

    t.setTranslation({1.0f, 2.0f, 3.0f});
    // The NaN sits in the translation alone, so the finite test has to look at the fourth row as
    // well.
    t.t[2] = std::nanf("");
    EXPECT_FALSE(t.isFinite());
    t.setZero();
    EXPECT_EQ(t.getTranslation(), QmPoint3::Zero);
    EXPECT_TRUE(t.isFinite());
}

TEST(Matrix4x3, InverseUndoesTheTransform) {
    Matrix4x3 t;
    t.setRotationZ(VykMath::kHalfPi);
    // Set after the rotation, since a rotation setter may clear the translation, as setRotationY
    // does above.
    t.setTranslation({1.0f, 2.0f, 3.0f});
    Matrix4x3 inverse = t;
    inverse.invert();
    const QmPoint3 points[] = {QmPoint3::Zero, {5.0f, -1.0f, 2.0f}, {-3.0f, 7.0f, 0.5f}};
    for (const QmPoint3& p : points) {
        // For example, (5, -1, 2) turns to (1, 5, 2) and moves to (2, 7, 5); the inverse has to
        // subtract the translation before it turns back.
        expectNear(mapped(mapped(p, t), inverse), p, 1e-5f);
    }
    Matrix4x3 product;
    t.multiply(inverse, product);
    expectNear(product, Matrix4x3(), 1e-6f);
    expectNear(product.getTranslation(), QmPoint3::Zero, 1e-6f);
}

TEST(Matrix4x3, ProductAppliesThisTransformFirstAndMayAliasEitherOperand) {
    Matrix4x3 a;
    a.setEulerAngles(0.3f, 0.1f, -0.7f);
    a.setTranslation({1.0f, -2.0f, 0.5f});
    Matrix4x3 b;
    b.setEulerAngles(-0.2f, 0.4f, 1.3f);
    b.setTranslation({-3.0f, 0.0f, 4.0f});
    const QmPoint3 p(2.0f, 3.0f, -1.0f);

    Matrix4x3 ab;
    a.multiply(b, ab);
    // The product maps a point through a and then through b, so a's translation is itself rotated
    // by b before b's is added.
    expectNear(mapped(p, ab), mapped(mapped(p, a), b), 1e-5f);

    Matrix4x3 intoA = a;
    intoA.multiply(b, intoA);
    Matrix4x3 intoB = b;
    a.multiply(intoB, intoB);
    expectNear(intoA, ab, 0.0f);
    expectNear(intoB, ab, 0.0f);
    EXPECT_EQ(intoA.getTranslation(), ab.getTranslation());
    EXPECT_EQ(intoB.getTranslation(), ab.getTranslation());

    // multiplyBy works on the rotations only.
    Matrix4x3 rotated = a;
    rotated.multiplyBy(b);
    expectNear(rotated, ab, 0.0f);
    EXPECT_EQ(rotated.getTranslation(), a.getTranslation());
}

TEST(Matrix4x3, RotationProductsClearTheTranslation) {
    Matrix4x3 a;
    a.setEulerAngles(0.3f, 0.1f, -0.7f);
    a.setTranslation({1.0f, -2.0f, 0.5f});
    Matrix3x3 m;
    m.setRotationX(0.5f);

    Matrix4x3 left;
    // The argument goes on the left: the result is m times a, so m applies first although the call
    // is made on a. The Right variant below gives a times m.
    a.multiplyRotation(m, left);
    Matrix3x3 expected;
    m.multiply(a, expected);
    expectNear(left, expected, 0.0f);
    EXPECT_EQ(left.getTranslation(), QmPoint3::Zero);

    Matrix4x3 right = a;
    right.multiplyRotationRight(m, right);
    // The qualified name selects the plain 3x3 product, which writes into a Matrix3x3; the
    // transform's own multiply combines translations too.
    a.Matrix3x3::multiply(m, expected);
    expectNear(right, expected, 0.0f);
    EXPECT_EQ(right.getTranslation(), QmPoint3::Zero);
}

TEST(Matrix4x3, ComposeTakesTheTransformsTranslation) {
    Matrix4x3 transform;
    transform.setRotationZ(0.8f);
    transform.setTranslation({4.0f, 5.0f, 6.0f});
    Matrix3x3 m;
    m.setRotationY(-0.3f);

    Matrix4x3 after;
    // The rotation is the transform's followed by m, yet the translation is taken over as it
    // stands. A full product would have rotated it by m.
    m.composeAfter(transform, after);
    Matrix3x3 expected;
    transform.Matrix3x3::multiply(m, expected);
    expectNear(after, expected, 0.0f);
    EXPECT_EQ(after.getTranslation(), transform.getTranslation());

    Matrix4x3 before;
    m.composeBefore(transform, before);
    m.multiply(transform, expected);
    expectNear(before, expected, 0.0f);
    EXPECT_EQ(before.getTranslation(), transform.getTranslation());
}

TEST(Matrix4x3, RotationAboutAnAxisKeepsTheAxisInPlace) {
    Matrix4x3 t;
    t.setEulerAngles(0.2f, -0.3f, 0.9f);
    t.setTranslation({10.0f, -4.0f, 2.0f});
    const QmPoint3 pivot(3.0f, 1.0f, -2.0f);
    QmPoint3 axis(0.3f, -1.0f, 0.6f);
    axis.Unitize();
    const QmPoint3 off(7.0f, 2.0f, 1.0f);  // not on the axis

    // The images are recorded before t changes. The pivot and axis are given in the space before
    // the transform, which is why they are mapped through t as well.
    const QmPoint3 pivotImage = mapped(pivot, t);
    const QmPoint3 alongImage = mapped(pivot + axis, t);
    const QmPoint3 offImage = mapped(off, t);
    const float angle = 0.6f;
    // Sine first, then cosine.
    t.rotateAboutAxis(pivot, axis, std::sin(angle), std::cos(angle));

    expectNear(mapped(pivot, t), pivotImage, 1e-5f);
    expectNear(mapped(pivot + axis, t), alongImage, 1e-5f);
    const QmPoint3 moved = mapped(off, t);
    // Without this check, a call that changed nothing would pass all the others.
    EXPECT_GT((moved - offImage).Length(), 0.1f);
    // Distance to the pivot is kept: it is a rotation.
    EXPECT_NEAR((moved - pivotImage).Length(), (offImage - pivotImage).Length(), 1e-4f);
    EXPECT_TRUE(t.isOrthonormal());
}
