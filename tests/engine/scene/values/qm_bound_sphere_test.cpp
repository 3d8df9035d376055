/*
 * Checks bounding spheres and similarity transforms against hand-worked cases: fitting to points,
 * merging, moving, plane side, float form and debug text. A seeded random run then asks whether a
 * merged sphere encloses both of its inputs, which the fixed cases alone can't show. The last test
 * turns to QmXform and compares composition and inversion with mapping a point one step at a time,
 * within a small tolerance.
 */
#include "engine/scene/qm_bound_sphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/scene/qm_math.h"
#include "engine/scene/qm_plane.h"
#include "engine/scene/qm_xform.h"

TEST(QmBoundSphere, FitToPointsUsesBoxMiddle) {
    // The box spans 0 to 2 in x and 0 to 4 in y, so its middle is (1, 2, 0). Each of the three
    // points lies sqrt(1 + 4) from it.
    const QmPoint3 a[3] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}};
    QmBoundSphere s;
    s.FitToPoints(3, a);
    EXPECT_EQ(s.m_kCenter, QmPoint3(1, 2, 0));
    EXPECT_FLOAT_EQ(s.m_fRadius, std::sqrt(5.0f));
    // Fitting to no points must reset the sphere, not keep the fit made above.
    s.FitToPoints(0, a);
    EXPECT_EQ(s, QmBoundSphere());
}

TEST(QmBoundSphere, MergeCases) {
    const QmBoundSphere kBig(QmPoint3(0, 0, 0), 5.0f);
    const QmBoundSphere kSmall(QmPoint3(1, 0, 0), 1.0f);
    // The small sphere reaches x = 2 at most, inside the radius of 5. Merging must give the big
    // one exactly, whichever of the two is the target.
    QmBoundSphere s = kBig;
    s.Merge(kSmall);
    EXPECT_EQ(s, kBig);
    s = kSmall;
    s.Merge(kBig);
    EXPECT_EQ(s, kBig);

    // Together these span x from -1 to 5: a diameter of 6, so radius 3 about x = 2.
    s = QmBoundSphere(QmPoint3(0, 0, 0), 1.0f);
    s.Merge(QmBoundSphere(QmPoint3(4, 0, 0), 1.0f));
    EXPECT_NEAR(s.m_fRadius, 3.0f, 1e-6f);
    EXPECT_NEAR(s.m_kCenter.x, 2.0f, 1e-6f);

    // Random merges enclose both inputs.
    std::mt19937 kRandom(7);
    std::uniform_real_distribution<float> kCoord(-10, 10), kRadius(0, 5);
    for (int i = 0; i < 500; i++) {
        const QmBoundSphere a(QmPoint3(kCoord(kRandom), kCoord(kRandom), kCoord(kRandom)), kRadius(kRandom));
        const QmBoundSphere b(QmPoint3(kCoord(kRandom), kCoord(kRandom), kCoord(kRandom)), kRadius(kRandom));
        // Merge changes its target, so a copy is merged and the input stays whole for the checks.
        QmBoundSphere m = a;
        m.Merge(b);
        EXPECT_TRUE(m.Contains(a));
        EXPECT_TRUE(m.Contains(b));
        EXPECT_TRUE(a.IsInside(m));
    }
}

TEST(QmBoundSphere, MergeArrayAndTransform) {
    // The third sphere covers x from 1.5 to 2.5, already inside the merge of the first two, so the
    // radius stays 3.
    const QmBoundSphere a[3] = {{{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {{2, 0, 0}, 0.5f}};
    QmBoundSphere s;
    s.MergeArray(a, 3);
    EXPECT_NEAR(s.m_fRadius, 3.0f, 1e-6f);

    // Scaling takes (1, 0, 0) to (2, 0, 0), the quarter turn takes that to (0, -2, 0), and the
    // translation comes last, unscaled. The radius only scales: 1.5 * 2 = 3.
    QmXform x;
    x.m_kRotate.MakeZRotation(QmMath::HalfPi);
    x.m_kTranslate = QmPoint3(0, 0, 10);
    x.m_fScale = 2.0f;
    QmBoundSphere t;
    t.Transform(QmBoundSphere(QmPoint3(1, 0, 0), 1.5f), x);
    EXPECT_NEAR(t.m_kCenter.x, 0.0f, 1e-6f);
    EXPECT_NEAR(t.m_kCenter.y, -2.0f, 1e-6f);
    EXPECT_NEAR(t.m_kCenter.z, 10.0f, 1e-6f);
    EXPECT_EQ(t.m_fRadius, 3.0f);
}

TEST(QmBoundSphere, WhichSide) {
    // The plane is y = 1, so the signed distance is y - 1. At y = 2 it equals the radius, and such
    // a touching sphere counts as positive, not cut.
    const QmPlane kPlane(QmPoint3::UnitY, 1.0f);
    EXPECT_EQ(QmBoundSphere(QmPoint3(0, 3, 0), 1).WhichSide(kPlane), QmBoundSphere::SIDE_POSITIVE);
    EXPECT_EQ(QmBoundSphere(QmPoint3(0, 2, 0), 1).WhichSide(kPlane), QmBoundSphere::SIDE_POSITIVE);
    EXPECT_EQ(QmBoundSphere(QmPoint3(0, 1.5f, 0), 1).WhichSide(kPlane), QmBoundSphere::SIDE_CUT);
    EXPECT_EQ(QmBoundSphere(QmPoint3(0, -1, 0), 1).WhichSide(kPlane), QmBoundSphere::SIDE_NEGATIVE);
}

TEST(QmBoundSphere, FileFormAndDebugLine) {
    const QmBoundSphere s(QmPoint3(1, 2, 3), 4.5f);
    float af[4];
    s.ToFloats(af);
    QmBoundSphere kBack;
    kBack.FromFloats(af);
    EXPECT_EQ(kBack, s);
    EXPECT_EQ(s.MakeDebugLine("m_kBound"), "m_kBound = (1, 2, 3) , 4.5");
}

TEST(QmXform, ComposeAndInvert) {
    QmXform w;
    w.m_kRotate.FromEulerAnglesXYZ(0.3f, 0.1f, -0.7f);
    w.m_kTranslate = QmPoint3(1, -2, 3);
    w.m_fScale = 2.0f;
    QmXform l;
    l.m_kRotate.MakeYRotation(0.4f);
    l.m_kTranslate = QmPoint3(0.5f, 0.5f, 0);
    l.m_fScale = 0.5f;
    const QmPoint3 p(0.3f, -0.8f, 1.9f);
    // In a product the right-hand transform acts on the point first.
    const QmPoint3 kComposed = (w * l).TransformPoint(p);
    const QmPoint3 kStepwise = w.TransformPoint(l.TransformPoint(p));
    EXPECT_NEAR((kComposed - kStepwise).Length(), 0.0f, 1e-5f);

    QmXform kInv;
    w.Invert(kInv);
    EXPECT_NEAR((kInv.TransformPoint(w.TransformPoint(p)) - p).Length(), 0.0f, 1e-5f);
    EXPECT_TRUE(QmXform() != w);
    EXPECT_EQ(QmXform().m_kRotate, QmMatrix3x3::Identity);
    EXPECT_EQ(QmXform().m_fScale, 1.0f);

    // Nine rotation entries come first, then the translation from index 9, then the scale at index
    // 12.
    float af[13];
    w.ToFloats(af);
    EXPECT_EQ(af[9], 1.0f);
    EXPECT_EQ(af[12], 2.0f);
    QmXform kBack;
    kBack.FromFloats(af);
    EXPECT_EQ(kBack, w);
}
