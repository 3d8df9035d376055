/*
 * Tests the 3x3 matrix from its sign convention up to its eigen solver. The first test fixes which
 * way a positive angle turns, and later ones rest mainly on identities: a matrix times its
 * inverse, angles turned into a matrix and back, or eigenvectors and values multiplied out again.
 * Random matrices come from seeded generators, and draws too close to singular or too short to
 * give an axis are skipped. Degenerate input, such as gimbal lock, a half turn or parallel
 * columns, gets its own cases.
 */
#include "engine/scene/qm_matrix3x3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/scene/qm_math.h"

namespace {

// Comparing entry by entry lets a failure name the row and column that differ.
void ExpectMatrixNear(const QmMatrix3x3& a, const QmMatrix3x3& b, float fTol) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(a(r, c), b(r, c), fTol) << "entry " << r << c;
        }
    }
}

void ExpectPointNear(const QmPoint3& a, const QmPoint3& b, float fTol) {
    EXPECT_NEAR(a.x, b.x, fTol);
    EXPECT_NEAR(a.y, b.y, fTol);
    EXPECT_NEAR(a.z, b.z, fTol);
}

// The generator is taken by reference, so successive calls go on with its sequence and give
// different matrices. Nothing keeps the result away from singular; a caller that inverts it must
// check the determinant.
QmMatrix3x3 RandomMatrix(std::mt19937& kRandom) {
    std::uniform_real_distribution<float> kEntry(-2.0f, 2.0f);
    QmMatrix3x3 m;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            m(r, c) = kEntry(kRandom);
        }
    }
    return m;
}

}  // namespace

TEST(QmMatrix3x3, ElementaryRotationSignPattern) {
    QmMatrix3x3 m;
    // Matrices multiply column vectors from the left, and a positive angle about z takes +x to -y.
    // That is the reverse of the common counter-clockwise convention, and the x and y rotations
    // follow the same sense.
    m.MakeZRotation(QmMath::HalfPi);
    ExpectPointNear(m * QmPoint3::UnitX, QmPoint3(0, -1, 0), 1e-6f);
    m.MakeXRotation(QmMath::HalfPi);
    ExpectPointNear(m * QmPoint3::UnitY, QmPoint3(0, 0, -1), 1e-6f);
    m.MakeYRotation(QmMath::HalfPi);
    ExpectPointNear(m * QmPoint3::UnitZ, QmPoint3(-1, 0, 0), 1e-6f);

    // The axis form agrees with the elementary ones.
    QmMatrix3x3 kAxis;
    // A negative angle and one beyond a quarter turn are included, so a wrong sign in either the
    // sine or the cosine shows up.
    for (float fAngle : {0.3f, -1.2f, 2.5f}) {
        m.MakeXRotation(fAngle);
        kAxis.MakeAxisRotation(fAngle, 1, 0, 0);
        ExpectMatrixNear(m, kAxis, 1e-6f);
        m.MakeYRotation(fAngle);
        kAxis.MakeAxisRotation(fAngle, 0, 1, 0);
        ExpectMatrixNear(m, kAxis, 1e-6f);
        m.MakeZRotation(fAngle);
        kAxis.MakeAxisRotation(fAngle, 0, 0, 1);
        ExpectMatrixNear(m, kAxis, 1e-6f);
    }
}

TEST(QmMatrix3x3, ProductsAndTransposes) {
    std::mt19937 kRandom(3);
    const QmMatrix3x3 a = RandomMatrix(kRandom);
    const QmMatrix3x3 b = RandomMatrix(kRandom);
    const QmPoint3 p(0.5f, -1.5f, 2.0f);
    ExpectPointNear((a * b) * p, a * (b * p), 1e-5f);
    // The TransposeTimes forms must match building the transpose first and then multiplying.
    ExpectPointNear(a.TransposeTimes(p), a.Transpose() * p, 1e-6f);
    ExpectMatrixNear(a.TransposeTimesMatrix(b), a.Transpose() * b, 1e-6f);
    // The argument is the outer matrix: b.SimilarityTransform(a) gives a * b * a^T, not b * a *
    // b^T.
    ExpectMatrixNear(b.SimilarityTransform(a), a * b * a.Transpose(), 1e-5f);
    ExpectMatrixNear((a + b) - b, a, 1e-6f);
    // Doubling a float is exact, so no tolerance is needed here.
    ExpectMatrixNear(a * 2.0f, a + a, 0.0f);
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    QmMatrix3x3 c;
    // Columns go in and a row is read back, which catches swapped indices: row 0 holds the first
    // entry of each column, 1, 4 and 7.
    c.SetColumns(QmPoint3(1, 2, 3), QmPoint3(4, 5, 6), QmPoint3(7, 8, 9));
    EXPECT_EQ(c.GetRow(0), QmPoint3(1, 4, 7));
    c.MakeDiagonal(1, 2, 3);
    EXPECT_EQ(c * QmPoint3::UnitAll, QmPoint3(1, 2, 3));
}

TEST(QmMatrix3x3, InverseOfRandomMatrices) {
    std::mt19937 kRandom(11);
    for (int i = 0; i < 100; i++) {
        const QmMatrix3x3 m = RandomMatrix(kRandom);
        // Rounding errors in an inverse grow as the determinant shrinks, so nearly singular draws
        // could miss the tolerance without any error in the method.
        if (std::fabs(m.Determinant()) < 0.1f) continue;
        QmMatrix3x3 kInv;
        ASSERT_TRUE(m.Inverse(kInv));
        ExpectMatrixNear(m * kInv, QmMatrix3x3::Identity, 1e-4f);
    }
}

TEST(QmMatrix3x3, InverseOfNearlySingularFailsWithAdjugate) {
    QmMatrix3x3 m;
    // The determinant is 1e-7, which Inverse treats as singular. The adjugate's diagonal holds the
    // products of the other two entries: 1 * 1, then 1e-7 * 1 twice.
    m.MakeDiagonal(1e-7f, 1.0f, 1.0f);
    QmMatrix3x3 kOut;
    EXPECT_FALSE(m.Inverse(kOut));
    // The unscaled adjugate stays in the output.
    QmMatrix3x3 kAdjugate;
    kAdjugate.MakeDiagonal(1.0f, 1e-7f, 1e-7f);
    ExpectMatrixNear(kOut, kAdjugate, 1e-12f);
    // The form without an output argument has no flag to return, so failure shows as the zero
    // matrix.
    EXPECT_EQ(m.Inverse(), QmMatrix3x3::Zero);
}

TEST(QmMatrix3x3, ReorthogonalizeMakesOrthonormalColumns) {
    QmMatrix3x3 m;
    m.FromEulerAnglesXYZ(0.4f, -0.2f, 1.1f);
    // Two entries are pushed off a true rotation, spoiling both the lengths and the right angles
    // of the columns.
    m(0, 1) += 0.01f;
    m(2, 2) *= 1.02f;
    ASSERT_TRUE(m.Reorthogonalize());
    // The product of the transpose with the matrix holds the dot products of its columns, so
    // identity means unit length and right angles.
    ExpectMatrixNear(m.TransposeTimesMatrix(m), QmMatrix3x3::Identity, 1e-6f);

    QmMatrix3x3 kFlat;
    // The second column is twice the first, so it has no perpendicular part to scale to unit
    // length and the call must fail.
    kFlat.SetColumns(QmPoint3::UnitX, QmPoint3(2, 0, 0), QmPoint3::UnitZ);
    EXPECT_FALSE(kFlat.Reorthogonalize());
}

TEST(QmMatrix3x3, EulerRoundTripInEveryOrder) {
    using From = void (QmMatrix3x3::*)(float, float, float);
    using To = bool (QmMatrix3x3::*)(float&, float&, float&) const;
    // Pairing each builder with its extractor lets one loop cover the six orders; iOrder in the
    // failure text tells which one broke.
    const std::pair<From, To> aOrders[] = {
        {&QmMatrix3x3::FromEulerAnglesXYZ, &QmMatrix3x3::ToEulerAnglesXYZ},
        {&QmMatrix3x3::FromEulerAnglesXZY, &QmMatrix3x3::ToEulerAnglesXZY},
        {&QmMatrix3x3::FromEulerAnglesYXZ, &QmMatrix3x3::ToEulerAnglesYXZ},
        {&QmMatrix3x3::FromEulerAnglesYZX, &QmMatrix3x3::ToEulerAnglesYZX},
        {&QmMatrix3x3::FromEulerAnglesZXY, &QmMatrix3x3::ToEulerAnglesZXY},
        {&QmMatrix3x3::FromEulerAnglesZYX, &QmMatrix3x3::ToEulerAnglesZYX},
    };
    for (size_t iOrder = 0; iOrder < 6; iOrder++) {
        // The second argument is the middle rotation in each order, which is why a quarter turn
        // there locks all six. The angles 0.1, 0.2 and 0.3 are far from that, so they must come
        // back one by one.
        const auto [pfnFrom, pfnTo] = aOrders[iOrder];
        QmMatrix3x3 m;
        (m.*pfnFrom)(0.1f, 0.2f, 0.3f);
        float a, b, c;
        EXPECT_TRUE((m.*pfnTo)(a, b, c)) << iOrder;
        EXPECT_NEAR(a, 0.1f, 1e-4f) << iOrder;
        EXPECT_NEAR(b, 0.2f, 1e-4f) << iOrder;
        EXPECT_NEAR(c, 0.3f, 1e-4f) << iOrder;

        // At the gimbal lock the last angle is 0 and the rebuilt matrix is the same.
        for (float fMiddle : {QmMath::HalfPi, -QmMath::HalfPi}) {
            QmMatrix3x3 kLocked;
            (kLocked.*pfnFrom)(0.7f, fMiddle, -0.4f);
            // Snap the entry that decides the lock to exactly +-1.
            float a2, b2, c2;
            // The float cosine of HalfPi is about -4e-8, not 0, so a built matrix can miss the
            // lock by rounding. Snapping works on a copy, because kLocked is still needed for the
            // comparison below.
            QmMatrix3x3 kSnapped = kLocked;
            for (int r = 0; r < 3; r++) {
                for (int k = 0; k < 3; k++) {
                    if (std::fabs(kSnapped(r, k)) > 0.99999f) kSnapped(r, k) = std::copysign(1.0f, kSnapped(r, k));
                    if (std::fabs(kSnapped(r, k)) < 1e-6f) kSnapped(r, k) = 0.0f;
                }
            }
            EXPECT_FALSE((kSnapped.*pfnTo)(a2, b2, c2)) << iOrder;
            // At the lock only the sum or difference of the outer angles is fixed. With 0.7 and
            // -0.4 the first comes back as about 0.3 or 1.1 in size, depending on the order and
            // sign, so a2 isn't checked by itself; the rebuilt matrix is.
            EXPECT_NEAR(b2, fMiddle, 1e-6f) << iOrder;
            EXPECT_EQ(c2, 0.0f);
            QmMatrix3x3 kRebuilt;
            (kRebuilt.*pfnFrom)(a2, b2, c2);
            ExpectMatrixNear(kRebuilt, kLocked, 1e-4f);
        }
    }
}

// The gimbal branch negated the x angle of a +HalfPi pitch, so the angles rebuilt another
// rotation.
TEST(QmMatrix3x3, ToEulerAnglesXYZGimbalRebuildsSameMatrix) {
    // The -1 in the top right corner marks a pitch of +HalfPi. The lower rows then hold the sine
    // 0.6 and cosine 0.8 of the x angle, from which it must be recovered with z held at 0.
    QmMatrix3x3 m(0, 0, -1, 0.6f, 0.8f, 0, 0.8f, -0.6f, 0);  // X(asin 0.6) * Y(HalfPi)
    float x, y, z;
    EXPECT_FALSE(m.ToEulerAnglesXYZ(x, y, z));
    EXPECT_EQ(y, QmMath::HalfPi);
    EXPECT_EQ(z, 0.0f);
    EXPECT_NEAR(x, std::asin(0.6f), 1e-5f);
}

TEST(QmMatrix3x3, ExtractAngleAndAxis) {
    std::mt19937 kRandom(23);
    std::uniform_real_distribution<float> kUnit(-1.0f, 1.0f);
    // The range stays clear of 0 and Pi, where the antisymmetric part that gives the axis
    // vanishes.
    std::uniform_real_distribution<float> kAngle(0.01f, 3.1f);
    for (int i = 0; i < 200; i++) {
        QmPoint3 kAxis(kUnit(kRandom), kUnit(kRandom), kUnit(kRandom));
        // A very short draw is skipped, since rounding would weigh heavily in its direction.
        if (kAxis.Unitize() < 0.1f) continue;
        const float fAngle = kAngle(kRandom);
        QmMatrix3x3 m;
        m.MakeAxisRotation(fAngle, kAxis.x, kAxis.y, kAxis.z);
        float fOut, x, y, z;
        m.ExtractAngleAndAxis(fOut, x, y, z);
        // Matrices are compared, not angle and axis, because negating both describes the same
        // rotation.
        QmMatrix3x3 kRebuilt;
        kRebuilt.MakeAxisRotation(fOut, x, y, z);
        ExpectMatrixNear(kRebuilt, m, 2e-3f);
    }
    // A half turn has no antisymmetric part: the axis comes from the diagonal.
    QmMatrix3x3 kHalf;
    // (1, 2, -2) has length 3, so this is a unit axis. Its mixed signs test how the signs are
    // recovered from the matrix.
    const QmPoint3 kDiag = QmPoint3(1, 2, -2) / 3.0f;
    kHalf.MakeAxisRotation(QmMath::Pi, kDiag.x, kDiag.y, kDiag.z);
    float fOut, x, y, z;
    kHalf.ExtractAngleAndAxis(fOut, x, y, z);
    EXPECT_NEAR(fOut, QmMath::Pi, 1e-3f);
    // After a half turn the axis may come back negated, so the check is that the rotation leaves
    // it in place.
    ExpectPointNear(kHalf * QmPoint3(x, y, z), QmPoint3(x, y, z), 1e-3f);
    // No rotation: angle 0 about x.
    QmMatrix3x3::Identity.ExtractAngleAndAxis(fOut, x, y, z);
    EXPECT_EQ(fOut, 0.0f);
    EXPECT_EQ(QmPoint3(x, y, z), QmPoint3::UnitX);
}

TEST(QmMatrix3x3, SymmetricEigenReconstructsRandomMatrices) {
    std::mt19937 kRandom(29);
    for (int i = 0; i < 300; i++) {
        QmMatrix3x3 a = RandomMatrix(kRandom);
        // Adding the transpose makes the matrix symmetric, as the solver requires.
        a = a + a.Transpose();
        if (i % 10 == 0) a(0, 2) = a(2, 0) = 0.0f;  // already tridiagonal
        float afValues[3];
        QmMatrix3x3 v;
        ASSERT_TRUE(a.SymmetricEigen(afValues, v));
        // With orthonormal columns a positive determinant means +1, so the eigenvectors form a
        // rotation and not a reflection.
        EXPECT_GT(v.Determinant(), 0.0f);
        ExpectMatrixNear(v.TransposeTimesMatrix(v), QmMatrix3x3::Identity, 1e-5f);
        QmMatrix3x3 d;
        d.MakeDiagonal(afValues[0], afValues[1], afValues[2]);
        // Multiplying back also proves the pairing: value i must belong to column i. No order of
        // the values is required.
        ExpectMatrixNear(v * d * v.Transpose(), a, 1e-4f);
    }
    // Repeated eigenvalues and a diagonal matrix.
    float afValues[3];
    QmMatrix3x3 v;
    QmMatrix3x3 d;
    // The value 2 occurs twice, so its eigenvectors may be turned freely within their plane. Only
    // the rebuilt matrix can be checked.
    d.MakeDiagonal(2, 2, 5);
    ASSERT_TRUE(d.SymmetricEigen(afValues, v));
    ExpectMatrixNear(v * QmMatrix3x3(afValues[0], 0, 0, 0, afValues[1], 0, 0, 0, afValues[2]) *
                         v.Transpose(), d, 1e-6f);
}

TEST(QmMatrix3x3, BatchTransforms) {
    QmMatrix3x3 m;
    m.MakeZRotation(0.5f);
    const QmPoint3 t(1, 2, 3);
    const QmPoint3 aIn[2] = {{1, 0, 0}, {0, 2, 1}};
    QmPoint3 aPoints[2], aNormals[2];
    // Points get the matrix and then the translation. Normals are multiplied by the transpose,
    // which for a rotation turns them the opposite way, and aren't translated.
    QmMatrix3x3::TransformPointsAndNormals(m, t, 2, aIn, aPoints, aIn, aNormals);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(aPoints[i], m * aIn[i] + t);
        EXPECT_EQ(aNormals[i], m.TransposeTimes(aIn[i]));
    }
}

TEST(QmMatrix3x3, FileFormAndDebugLine) {
    QmMatrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9.5f);
    float af[9];
    m.ToFloats(af);
    // Entries are stored row by row: index 1 is row 0, column 1, and index 3 starts row 1.
    EXPECT_EQ(af[1], 2.0f);
    EXPECT_EQ(af[3], 4.0f);
    QmMatrix3x3 kBack;
    kBack.FromFloats(af);
    EXPECT_EQ(kBack, m);
    EXPECT_EQ(m.MakeDebugLine("m_kRotate"), "m_kRotate = ((1,2,3),(4,5,6),(7,8,9.5))");
}
