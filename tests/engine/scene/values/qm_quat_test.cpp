/*
 * Tests quaternion products, conversions and interpolation. Most expected values are rotations
 * about a single axis, where angles simply add and a blend can be worked out by hand; random unit
 * quaternions cover the matrix and logarithm round trips. Since q and -q are the same rotation but
 * compare as different, the sign matters in several of the checks.
 */
#include "engine/scene/qm_quat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/scene/qm_math.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_point3.h"

namespace {

// Compares components, so q and -q don't match; a caller that accepts either must align the signs
// first.
void ExpectQuatNear(const QmQuat& a, const QmQuat& b, float fTol) {
    EXPECT_NEAR(a.w, b.w, fTol);
    EXPECT_NEAR(a.x, b.x, fTol);
    EXPECT_NEAR(a.y, b.y, fTol);
    EXPECT_NEAR(a.z, b.z, fTol);
}

QmQuat RandomUnitQuat(std::mt19937& kRandom) {
    std::uniform_real_distribution<float> kUnit(-1.0f, 1.0f);
    // Draws again until the length is over 0.2, so that scaling to unit length never divides by
    // something near zero.
    for (;;) {
        QmQuat q(kUnit(kRandom), kUnit(kRandom), kUnit(kRandom), kUnit(kRandom));
        const float fLength = std::sqrt(QmQuat::Dot(q, q));
        if (fLength > 0.2f) return q * (1.0f / fLength);
    }
}

}  // namespace

TEST(QmQuat, HamiltonProductOfUnitQuaternions) {
    // The constructor takes w first. Swapping the factors flips the sign, so the order of a
    // product matters.
    const QmQuat i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    EXPECT_EQ(i * j, k);
    EXPECT_EQ(j * i, -k);
    EXPECT_EQ(i * i, QmQuat(-1, 0, 0, 0));
    EXPECT_EQ(QmQuat(1, 2, 3, 4).Conjugate(), QmQuat(1, -2, -3, -4));
}

TEST(QmQuat, RotationMatrixRoundTrip) {
    std::mt19937 kRandom(41);
    for (int i = 0; i < 500; i++) {
        QmQuat q = RandomUnitQuat(kRandom);
        QmMatrix3x3 m;
        q.MakeRotationMatrix(m);
        QmQuat kBack;
        kBack.FromRotation(m);
        // The matrix is the same for q and -q, so FromRotation may answer either one.
        if (QmQuat::Dot(q, kBack) < 0.0f) kBack = -kBack;
        ExpectQuatNear(kBack, q, 1e-5f);
    }
}

TEST(QmQuat, AngleAxisRoundTrip) {
    QmQuat q;
    const QmPoint3 kAxis = QmPoint3(2, -1, 2) / 3.0f;
    q.FromAngleAxis(1.3f, kAxis);
    float fAngle;
    QmPoint3 kOut;
    q.ToAngleAxis(fAngle, kOut);
    EXPECT_NEAR(fAngle, 1.3f, 1e-5f);
    EXPECT_NEAR((kOut - kAxis).Length(), 0.0f, 1e-5f);
    // No rotation gives a zero axis here, while the matrix's ExtractAngleAndAxis answers the x
    // axis.
    QmQuat::Identity.ToAngleAxis(fAngle, kOut);
    EXPECT_EQ(fAngle, 0.0f);
    EXPECT_EQ(kOut, QmPoint3::Zero);
}

TEST(QmQuat, SlerpEndsHalfwayAndEqualInputs) {
    QmQuat p, q;
    p.FromAngleAxis(0.2f, QmPoint3::UnitZ);
    q.FromAngleAxis(1.4f, QmPoint3::UnitZ);
    ExpectQuatNear(QmQuat::Slerp(0.0f, p, q), p, 1e-6f);
    ExpectQuatNear(QmQuat::Slerp(1.0f, p, q), q, 1e-6f);
    QmQuat kMid;
    // Halfway between 0.2 and 1.4 is 0.8.
    kMid.FromAngleAxis(0.8f, QmPoint3::UnitZ);
    ExpectQuatNear(QmQuat::Slerp(0.5f, p, q), kMid, 1e-6f);
    // Equal inputs have no angle between them, and dividing by its sine would give NaN.
    EXPECT_EQ(QmQuat::Slerp(0.5f, p, p), p);
    // No flip to the shorter arc: the negated target is reached the long way round.
    const QmQuat kLong = QmQuat::Slerp(0.5f, p, -q);
    // As quaternions p and q are 0.6 apart, so p and -q are Pi - 0.6 apart. Halfway along that arc
    // lies a quarter turn from kMid, so the dot product is near 0.
    EXPECT_LT(QmQuat::Dot(kLong, kMid), 0.1f);
}

TEST(QmQuat, LogAndExpAreInverse) {
    std::mt19937 kRandom(43);
    for (int i = 0; i < 100; i++) {
        const QmQuat q = RandomUnitQuat(kRandom);
        // Near w = 1 or -1 the vector part is almost zero and gives a poor axis, so these draws
        // are skipped.
        if (q.w < -0.99f || q.w > 0.99f) continue;
        ExpectQuatNear(q.Log().Exp(), q, 1e-5f);
    }
    EXPECT_EQ(QmQuat::Identity.Log(), QmQuat(0, 0, 0, 0));
}

TEST(QmQuat, SquadPassesThroughKeys) {
    QmQuat a, b, c;
    a.FromAngleAxis(0.1f, QmPoint3::UnitX);
    b.FromAngleAxis(0.6f, QmPoint3::UnitX);
    c.FromAngleAxis(1.0f, QmPoint3::UnitX);
    // The first key has no predecessor and stands in for its own.
    const QmQuat s0 = QmQuat::Intermediate(a, a, b);
    const QmQuat s1 = QmQuat::Intermediate(a, b, c);
    ExpectQuatNear(QmQuat::Squad(0.0f, a, s0, s1, b), a, 1e-6f);
    ExpectQuatNear(QmQuat::Squad(1.0f, a, s0, s1, b), b, 1e-6f);
    // About one axis the intermediate of evenly spaced keys is the key itself.
    QmQuat d;
    // The keys 0.1, 0.6 and 1.1 are 0.5 apart, so the pulls from both sides cancel. The key c at
    // 1.0 would not do.
    d.FromAngleAxis(1.1f, QmPoint3::UnitX);
    ExpectQuatNear(QmQuat::Intermediate(a, b, d), b, 1e-5f);
}

TEST(QmQuat, FileFormAndDebugLine) {
    const QmQuat q(1, 2, 3, 4);
    float af[4];
    // The order is w, x, y, z.
    q.ToFloats(af);
    EXPECT_EQ(af[0], 1.0f);
    EXPECT_EQ(af[3], 4.0f);
    // The given name doesn't appear in the text.
    EXPECT_EQ(q.MakeDebugLine("m_kRot"), "(w=1,x=2,y=3,z=4)");
}
