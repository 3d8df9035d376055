/*
 * Checks intersection tests, contact searches and the bookkeeping of the bounding volumes against
 * values that can be worked out by hand. Calls go either through the dispatcher, which picks a
 * routine by the kinds of the two volumes, or straight to the routine of one pair. A test routine
 * answers yes or no for a time step; its find counterpart also gives contact time, point and a
 * normal for each volume. The routine table is shared by all tests in the process, so a test that
 * changes a cell must put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_random_shapes.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_xform.h"

using BV = QmBoundingVolume;

TEST(QmBoundingVolume, RoutineTableCoversEveryPairBeforeAnyTest) {
    const BV::RoutineTable& k = BV::Routines();
    for (int a = 0; a < BV::KIND_COUNT; a++) {
        EXPECT_TRUE(k.apfnCreate[a]) << a;
        EXPECT_TRUE(k.apfnTriangleTest[a]) << a;
        EXPECT_TRUE(k.apfnTriangleFind[a]) << a;
        for (int b = 0; b < BV::KIND_COUNT; b++) {
            // The table is row-major with six kinds. One filled order of a pair is enough, because
            // the dispatcher can swap its arguments.
            EXPECT_TRUE(k.apfnTest[a * 6 + b] || k.apfnTest[b * 6 + a]) << a << "," << b;
            EXPECT_TRUE(k.apfnFind[a * 6 + b] || k.apfnFind[b * 6 + a]) << a << "," << b;
        }
    }
    EXPECT_EQ(BV::RegisterSphere(), 0);  // already registered
}

TEST(QmBoundingVolume, EmptyCellsAnswerFalse) {
    BV::RoutineTable& k = BV::Routines();
    // Cell 0 is sphere against sphere. It is saved and restored because the table outlives this
    // test, and the check in between is an EXPECT so that a failure does not skip the restoring.
    const BV::TestRoutine pfnSaved = k.apfnTest[0];
    k.apfnTest[0] = nullptr;
    const QmSphereBV a, b;
    // The two spheres coincide, so only the missing routine can make the answer false.
    EXPECT_FALSE(BV::TestIntersect(a, QmPoint3::Zero, 1.0f, b, QmPoint3::Zero));
    k.apfnTest[0] = pfnSaved;
    EXPECT_TRUE(BV::TestIntersect(a, QmPoint3::Zero, 1.0f, b, QmPoint3::Zero));
}

TEST(QmBoundingVolume, SwappedDispatchKeepsEachNormalWithItsVolume) {
    const QmSphereBV kSphere(1.0f, QmPoint3(3, 0, 0));
    const QmBoxBV kBox;  // half-extents 1 at the origin
    float fTime;
    QmPoint3 kPoint, kNormalSphere, kNormalBox;
    // The sphere comes first here and the box second. The gap is 3 - 1 - 1 = 1, which a speed of
    // 1.5 closes within the step. If the normals were not swapped back along with the arguments,
    // both signs below would be reversed.
    ASSERT_TRUE(BV::FindIntersect(kSphere, QmPoint3(-1.5f, 0, 0), 1.0f, kBox, QmPoint3::Zero,
                                  &fTime, &kPoint, true, &kNormalSphere, &kNormalBox));
    EXPECT_NEAR(kNormalSphere.x, -1.0f, 1e-5f);
    EXPECT_NEAR(kNormalBox.x, 1.0f, 1e-5f);
}

TEST(QmBoundingVolume, TransformsDebugLinesAndEquality) {
    QmXform x;
    x.m_kRotate.MakeZRotation(QmMath::HalfPi);
    x.m_fScale = 3.0f;
    x.m_kTranslate = QmPoint3(0, 0, 5);
    QmSphereBV s;
    // The centre is scaled, rotated and then translated. With this matrix convention a positive
    // quarter turn about z takes (1,0,0) to (0,-1,0); scaled by 3 and moved by (0,0,5) it ends at
    // (0,-3,5). The radius only takes the scale: 2 * 3 = 6.
    s.TransformFrom(QmSphereBV(2.0f, QmPoint3(1, 0, 0)), x);
    EXPECT_NEAR(s.GetCenter().y, -3.0f, 1e-6f);
    EXPECT_NEAR(s.GetCenter().z, 5.0f, 1e-6f);
    EXPECT_EQ(s.GetRadius(), 6.0f);

    QmBoxBV kBox;
    QmXform kScale;
    kScale.m_fScale = 2.0f;
    kScale.m_kTranslate = QmPoint3(1, 2, 3);
    kBox.TransformFrom(QmBoxBV(), kScale);
    EXPECT_EQ(kBox.GetBox().m_afExtent[1], 2.0f);
    // Scale goes into the extents alone, so the axes stay unit vectors.
    EXPECT_EQ(kBox.GetBox().m_akAxis[0], QmPoint3::UnitX);

    BV::DebugStrings kLines;
    QmSphereBV(1.239f, QmPoint3(1, 2, 3)).AppendDebugStrings("m_pkModelABV->Type", kLines);
    ASSERT_EQ(kLines.size(), 3u);
    EXPECT_EQ(kLines[0], "m_pkModelABV->Type = SPHERE_BV");
    EXPECT_EQ(kLines[1], "     center = (1,2,3)");
    // Values are cut to two decimals, not rounded: 1.239 prints as 1.23.
    EXPECT_EQ(kLines[2], "     radius = 1.23");
    kLines.clear();
    QmSphereBV(-0.005f, QmPoint3::Zero).AppendDebugStrings("s", kLines);
    // A small negative value cut to nothing must print as 0 and not as -0.
    EXPECT_EQ(kLines[2], "     radius = 0");

    QmUnionBV kUnion;
    kUnion.AddBoundingVolume(new QmSphereBV);
    kUnion.AddBoundingVolume(new QmBoxBV);
    kLines.clear();
    kUnion.AppendDebugStrings("u", kLines);
    // One line for the union, three for the sphere (kind, centre, radius) and one for the box make
    // five.
    ASSERT_EQ(kLines.size(), 5u);
    EXPECT_EQ(kLines[1], "   child 0 = SPHERE_BV");
    EXPECT_EQ(kLines[4], "   child 1 = BOX_BV");

    // Same first floats, other kind.
    EXPECT_FALSE(QmSphereBV(1.0f, QmPoint3::Zero).Equals(QmBoxBV()));
    const QmCapsuleBV c1(1.0f, 3.0f, QmPoint3::Zero, QmPoint3::UnitZ);
    // The second argument is the half-length including the round cap, so the segment reaches 3 - 1
    // = 2 from the centre. For c2 it is -1 - 1 = -2 along -Z; the two signs cancel and give the
    // same segment, starting at (0,0,-2).
    const QmCapsuleBV c2(1.0f, -1.0f, QmPoint3::Zero, -QmPoint3::UnitZ);
    EXPECT_TRUE(c1.Equals(c2));
    EXPECT_EQ(c1.GetCapsule().m_kSegment.m_kOrigin, QmPoint3(0, 0, -2));
    const QmLozengeBV l(0.5f, QmPoint3::Zero, QmPoint3::UnitX, 2.0f, QmPoint3::UnitY, 3.0f);
    // Unlike the capsule's length, the lozenge's half-extents leave out the radius: the corner is
    // the centre minus 2 along X and 3 along Y.
    EXPECT_EQ(l.GetLozenge().m_kParallelogram.m_kOrigin, QmPoint3(-2, -3, 0));
    QmHalfSpaceBV h;
    // SetPlane normalises. The normal (0,2,0) has length 2, so normal and constant are both
    // divided by 2.
    h.SetPlane(QmPlane(QmPoint3(0, 2, 0), 4.0f));
    EXPECT_EQ(h.GetPlane().m_kNormal, QmPoint3::UnitY);
    EXPECT_EQ(h.GetPlane().m_fConstant, 2.0f);
}

TEST(QmUnionBV, ChildListAndHitIndex) {
    QmUnionBV kUnion;
    // A union without children meets nothing.
    EXPECT_FALSE(BV::TestIntersect(kUnion, QmPoint3::Zero, 1.0f, QmSphereBV(), QmPoint3::Zero));
    auto* pkFar = new QmSphereBV(1.0f, QmPoint3(10, 0, 0));
    auto* pkNear = new QmSphereBV(1.0f, QmPoint3(0, 0, 0));
    kUnion.AddBoundingVolume(pkFar);
    kUnion.AddBoundingVolume(pkFar);  // held once
    kUnion.AddBoundingVolume(pkNear);
    EXPECT_EQ(kUnion.GetChildCount(), 2u);
    // The sphere at x = 1 is 9 away from the far child and 1 from the near one, so the second
    // child, index 1, is the one hit. The union is the second argument here and still records the
    // index.
    EXPECT_TRUE(BV::TestIntersect(QmSphereBV(1.0f, QmPoint3(1, 0, 0)), QmPoint3::Zero, 1.0f, kUnion,
                                  QmPoint3::Zero));
    EXPECT_EQ(kUnion.LastHitIndex(), 1u);
    kUnion.RemoveBoundingVolume(pkFar);
    // Removing a child empties its slot without moving the others. Indices of the remaining
    // children stay valid, but code that walks the slots must expect null.
    EXPECT_EQ(kUnion.GetUsedTop(), 2u);
    EXPECT_EQ(kUnion.GetChild(0), nullptr);
    kUnion.AddBoundingVolume(new QmBoxBV);  // reuses the empty slot
    EXPECT_EQ(kUnion.GetChild(0)->TypeId(), BV::BOX_BV);
    std::unique_ptr<BV> kCopy(kUnion.Duplicate());
    EXPECT_TRUE(kCopy->Equals(kUnion));
    // CreateDefault makes a fresh volume of the same kind, and CopyFrom must then bring over the
    // whole child list.
    std::unique_ptr<BV> kDefault(kUnion.CreateDefault());
    kDefault->CopyFrom(kUnion);
    EXPECT_TRUE(kDefault->Equals(kUnion));
    QmUnionBV kEmpty, kEmpty2;
    EXPECT_TRUE(kEmpty.Equals(kEmpty2));
}

TEST(QmSphereTests, ContactTimesAndPointsOfMovingSpheres) {
    const QmSphereBV a(1.0f, QmPoint3::Zero), b(1.0f, QmPoint3(3, 0, 0));
    float t;
    QmPoint3 p, na, nb;
    EXPECT_TRUE(TestSphereSphere(a, QmPoint3(2, 0, 0), 1.0f, b, QmPoint3::Zero));
    ASSERT_TRUE(FindSphereSphere(a, QmPoint3(2, 0, 0), 1.0f, b, QmPoint3::Zero, &t, &p, true, &na, &nb));
    // The gap is 3 - 2 = 1 and the speed 2, so contact is at 0.5. The first centre is then at x =
    // 1 and the touching point one radius further, at 2.
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_EQ(na, QmPoint3::UnitX);
    EXPECT_EQ(nb, -QmPoint3::UnitX);
    // In 0.4 the sphere covers only 0.8 of the gap of 1.
    EXPECT_FALSE(TestSphereSphere(a, QmPoint3(2, 0, 0), 0.4f, b, QmPoint3::Zero));
    EXPECT_FALSE(FindSphereSphere(a, QmPoint3(2, 0, 0), 0.4f, b, QmPoint3::Zero, &t, &p, true, &na, &nb));

    // Coincident centres at equal, opposite speeds.
    ASSERT_TRUE(FindSphereSphere(a, QmPoint3(1, 0, 0), 1.0f, a, QmPoint3(-1, 0, 0), &t, &p, true, &na, &nb));
    EXPECT_EQ(p, QmPoint3::Zero);
    // Coincident centres give no direction to derive a normal from, yet the result still has to be
    // a defined unit vector.
    EXPECT_EQ(na, QmPoint3::UnitZ);
    // Same velocity: not approaching.
    ASSERT_TRUE(FindSphereSphere(a, QmPoint3(1, 0, 0), 1.0f, a, QmPoint3(1, 0, 0), &t, &p, true, &na, &nb));
    // With no relative motion the overlap counts as a contact at the start of the step, not as a
    // miss.
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(na, QmPoint3::UnitX);
    EXPECT_EQ(p, QmPoint3(-1, 0, 0));

    // Bound spheres overlapping: midpoint and normals along the offset.
    ASSERT_TRUE(FindBoundSpheres(QmBoundSphere(QmPoint3::Zero, 1), QmPoint3::Zero, 1.0f,
                                 QmBoundSphere(QmPoint3(1, 0, 0), 1), QmPoint3::Zero, &t, &p, true, &na, &nb));
    // The point lies halfway between the centres at 0 and 1.
    EXPECT_EQ(p, QmPoint3(0.5f, 0, 0));
    EXPECT_EQ(na, QmPoint3::UnitX);
}

TEST(QmSphereTests, SphereTriangle) {
    const QmPoint3 p0(0, 0, 0), p1(4, 0, 0), p2(0, 4, 0);
    float t;
    QmPoint3 p, ns, nt;
    // Resting on the plane, no relative motion.
    const QmSphereBV kResting(1.0f, QmPoint3(1, 1, 1));
    // The centre is exactly one radius above the plane z = 0, so mere touching counts as contact.
    EXPECT_TRUE(TestSphereTriangle(kResting, QmPoint3::Zero, 1.0f, p0, p1, p2, QmPoint3::Zero));
    ASSERT_TRUE(FindSphereTriangle(kResting, QmPoint3::Zero, 1.0f, p0, p1, p2, QmPoint3::Zero, &t, &p, true, &ns, &nt));
    EXPECT_EQ(t, 0.0f);
    EXPECT_NEAR((p - QmPoint3(1, 1, 0)).Length(), 0.0f, 1e-6f);
    // The winding p0, p1, p2 sets the side: (4,0,0) x (0,4,0) points along +Z.
    EXPECT_EQ(nt, QmPoint3::UnitZ);
    // Falling onto it: first contact at 0.5 within the bisection's resolution.
    const QmSphereBV kAbove(1.0f, QmPoint3(1, 1, 2));
    ASSERT_TRUE(FindSphereTriangle(kAbove, QmPoint3(0, 0, -2), 1.0f, p0, p1, p2, QmPoint3::Zero, &t, &p, true, &ns, &nt));
    EXPECT_NEAR(t, 0.5f, 1.0f / 16.0f);
    // Moving parallel to the plane: never.
    EXPECT_FALSE(FindSphereTriangle(kAbove, QmPoint3(1, 0, 0), 1.0f, p0, p1, p2, QmPoint3::Zero, &t, &p, true, &ns, &nt));
}

TEST(QmBoxTests, ContactTimesAndNormalsOfMovingBoxes) {
    const QmBoxBV kBox;
    const QmSphereBV kSphere(1.0f, QmPoint3(3, 0, 0));
    float t;
    QmPoint3 p, nb, ns;
    EXPECT_TRUE(TestBoxSphere(kBox, QmPoint3(1.5f, 0, 0), 1.0f, kSphere, QmPoint3::Zero));
    ASSERT_TRUE(FindBoxSphere(kBox, QmPoint3(1.5f, 0, 0), 1.0f, kSphere, QmPoint3::Zero, &t, &p, true, &nb, &ns));
    // The exact contact is at 1 / 1.5 = 0.667, but the time is found in sixteenths of the step,
    // and the first one with contact is 11/16 = 0.6875. The box face has then moved to 1 + 1.5 *
    // 0.6875 = 2.03125, slightly past the true touching point at 2.
    EXPECT_FLOAT_EQ(t, 0.6875f);
    EXPECT_NEAR(p.x, 2.03125f, 1e-5f);
    EXPECT_NEAR(nb.x, 1.0f, 1e-6f);
    EXPECT_NEAR(ns.x, -1.0f, 1e-6f);
    EXPECT_FALSE(TestBoxSphere(kBox, QmPoint3(1.5f, 0, 0), 0.5f, kSphere, QmPoint3::Zero));

    QmBoxBV kB;
    // GetBox gives access to the stored box itself, so the centre can be set in place.
    kB.GetBox().m_kCenter = QmPoint3(3, 0, 0);
    EXPECT_TRUE(TestBoxBox(kBox, QmPoint3(2, 0, 0), 1.0f, kB, QmPoint3::Zero));
    ASSERT_TRUE(FindBoxBox(kBox, QmPoint3(2, 0, 0), 1.0f, kB, QmPoint3::Zero, &t, &p, true, &nb, &ns));
    // The faces are 3 - 1 - 1 = 1 apart and close at speed 2; both are at x = 2 when they meet. In
    // the step of 0.4 below only 0.8 is covered.
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FALSE(TestBoxBox(kBox, QmPoint3(2, 0, 0), 0.4f, kB, QmPoint3::Zero));

    // Triangle falling onto the top face.
    const QmPoint3 q0(-0.5f, 2, -0.5f), q1(0.5f, 2, -0.5f), q2(0, 2, 0.5f);
    EXPECT_TRUE(TestBoxTriangle(kBox, QmPoint3::Zero, 1.0f, q0, q1, q2, QmPoint3(0, -2, 0)));
    ASSERT_TRUE(FindBoxTriangle(kBox, QmPoint3::Zero, 1.0f, q0, q1, q2, QmPoint3(0, -2, 0), &t, &p, true, &nb, &ns));
    // The triangle falls from y = 2 to the top face at y = 1 with speed 2.
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FALSE(TestBoxTriangle(kBox, QmPoint3::Zero, 0.4f, q0, q1, q2, QmPoint3(0, -2, 0)));
    // Each argument picks a face of its axis by sign and 0 leaves the axis out, so an edge gets
    // the normalised sum of two face normals.
    EXPECT_EQ(QmBoxBV().FeatureNormal(1, -1, 0), QmPoint3(0.70710677f, -0.70710677f, 0));
}

// The back-off loops of the overlapping case never ended when the velocity was too small to
// move the copy; now they stop after a fixed number of steps and use the equal-speed rule.
TEST(QmBackOff, TinyVelocityBackOffLoopsEnd) {
    // Neighbouring floats at 0.5 are about 6e-8 apart, so subtracting 1e-9 leaves the coordinate
    // unchanged and a loop that waits for the volumes to separate would make no progress.
    const QmPoint3 kTiny(1e-9f, 0, 0);  // below half a float step at 0.5
    float t;
    QmPoint3 p, na, nb;
    const QmSphereBV a(1.0f, QmPoint3::Zero), b(1.0f, QmPoint3(0.5f, 0, 0));
    ASSERT_TRUE(FindSphereSphere(a, QmPoint3::Zero, 1.0f, b, -kTiny, &t, &p, true, &na, &nb));
    EXPECT_EQ(t, 0.0f);
    // The point is the midpoint between the centres at 0 and 0.5.
    EXPECT_EQ(p, QmPoint3(0.25f, 0, 0));
    QmBoxBV kBox;
    ASSERT_TRUE(FindBoxSphere(kBox, QmPoint3::Zero, 1.0f, b, QmPoint3(0, 0.01f, 0), &t, &p, true, &na, &nb));
    QmBoxBV kOther;
    kOther.GetBox().m_kCenter = QmPoint3(0.5f, 0, 0);
    ASSERT_TRUE(FindBoxBox(kBox, QmPoint3::Zero, 1.0f, kOther, QmPoint3(0, 1e-4f, 0), &t, &p, true, &na, &nb));
    EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(std::isfinite(p.x));
}

// The search answered true with time 2t when none of its probe spheres met the sphere; a
// contact it reports now always lies within the step.
TEST(QmCapsuleTests, CapsuleSphereFindNeverAnswersTimeOutsideTheStep) {
    // A fixed seed makes every run draw the same shapes, so an index printed on failure can be
    // traced again.
    QmRandomShapes kShapes(909);
    int iFound = 0;
    for (int i = 0; i < 2000; i++) {
        const QmCapsuleBV kCapsule(kShapes.Uniform(0.05f, 0.5f), kShapes.Uniform(0.5f, 3.0f),
                                   kShapes.Point(), kShapes.UnitVector());
        const QmSphereBV kSphere(kShapes.Uniform(0.05f, 0.5f), kShapes.Point(3.0f));
        const QmPoint3 kV = kShapes.Point(3.0f);
        const float fDt = kShapes.Uniform(0.1f, 1.0f);
        // Starting from -1, a search that answers true without writing a time fails the range
        // check.
        float t = -1.0f;
        QmPoint3 p, n0, n1;
        if (BV::FindIntersect(kCapsule, QmPoint3::Zero, fDt, kSphere, kV, &t, &p, true, &n0, &n1)) {
            iFound++;
            EXPECT_GE(t, 0.0f) << i;
            EXPECT_LE(t, fDt) << i;
        }
    }
    // Guards against the loop passing only because hardly any pair met.
    EXPECT_GT(iFound, 50);
    // A sphere closing head-on: it reaches the capsule's middle at time 3.
    const QmCapsuleBV kShort(1.0f, 2.0f, QmPoint3(0, 0, 1), QmPoint3::UnitZ);
    float t;
    QmPoint3 p, n0, n1;
    ASSERT_TRUE(BV::FindIntersect(kShort, QmPoint3::Zero, 4.0f, QmSphereBV(1.0f, QmPoint3(5, 0, 1)),
                                  QmPoint3(-1, 0, 0), &t, &p, true, &n0, &n1));
    EXPECT_NEAR(t, 3.0f, 1e-5f);
}

TEST(QmHalfSpaceTests, SpheresAndCapsulesReachingTheGroundPlane) {
    const QmHalfSpaceBV kGround;  // y >= 0 is solid
    float t;
    QmPoint3 p, nh, ns;
    ASSERT_TRUE(BV::FindIntersect(kGround, QmPoint3::Zero, 1.0f, QmSphereBV(1.0f, QmPoint3(0, -1, 0)),
                                  QmPoint3::Zero, &t, &p, true, &nh, &ns));
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(p, QmPoint3::Zero);
    ASSERT_TRUE(BV::FindIntersect(kGround, QmPoint3::Zero, 1.0f, QmSphereBV(1.0f, QmPoint3(0, -3, 0)),
                                  QmPoint3(0, 4, 0), &t, &p, true, &nh, &ns));
    // The top of the sphere is at y = -2 and rises at speed 4, so it reaches the plane after 0.5;
    // a step of 0.4 is too short.
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_FALSE(BV::TestIntersect(kGround, QmPoint3::Zero, 0.4f, QmSphereBV(1.0f, QmPoint3(0, -3, 0)), QmPoint3(0, 4, 0)));
    // Moving away from the solid side never gives a contact.
    EXPECT_FALSE(BV::TestIntersect(kGround, QmPoint3::Zero, 1.0f, QmSphereBV(1.0f, QmPoint3(0, -3, 0)), QmPoint3(0, -1, 0)));
    // A capsule crossing the plane.
    const QmCapsuleBV kCross(0.1f, 2.0f, QmPoint3(0, 0, 0), QmPoint3::UnitY);
    // The segment passes through the plane from y = -1.9 to 1.9, so the crossing itself is the
    // contact point.
    ASSERT_TRUE(BV::FindIntersect(kGround, QmPoint3::Zero, 1.0f, kCross, QmPoint3::Zero, &t, &p, false, &nh, &ns));
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
}

// The lozenge and triangle contact points were moved by the velocity over the whole step
// instead of up to the contact time.
TEST(QmHalfSpaceTests, LozengeAndTriangleContactPointsAtContactTime) {
    const QmHalfSpaceBV kGround;
    float t;
    QmPoint3 p, nh, no;
    const QmLozengeBV kFlat(0.0f, QmPoint3(0, -2, 0), QmPoint3::UnitX, 1.0f, QmPoint3::UnitZ, 1.0f);
    // With radius 0 the flat lozenge at y = -2 arrives after 2 of the 4 time units. Moving its
    // point over the whole step would put it at y = 2 instead of 0.
    ASSERT_TRUE(BV::FindIntersect(kGround, QmPoint3::Zero, 4.0f, kFlat, QmPoint3(0, 1, 0), &t, &p, true, &nh, &no));
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    ASSERT_TRUE(BV::FindTriangle(kGround, QmPoint3::Zero, 4.0f, QmPoint3(0, -2, 0), QmPoint3(1, -3, 0),
                                 QmPoint3(0, -3, 1), QmPoint3(0, 1, 0), &t, &p, true, &nh, &no));
    EXPECT_FLOAT_EQ(t, 2.0f);
    // The first vertex is the highest, so it is the one that arrives, at the origin.
    EXPECT_EQ(p, QmPoint3(0, 0, 0));
}

// Two half-spaces whose normals point the same way divided by 1 - b^2 = 0.
TEST(QmHalfSpaceTests, ParallelHalfSpaceNormalsGiveFinitePoint) {
    QmHalfSpaceBV a, b;
    a.SetPlane(QmPlane(QmPoint3::UnitY, 1.0f));
    b.SetPlane(QmPlane(QmPoint3::UnitY, 3.0f));
    float t;
    QmPoint3 p, na, nb;
    ASSERT_TRUE(BV::FindIntersect(a, QmPoint3::Zero, 1.0f, b, QmPoint3::Zero, &t, &p, true, &na, &nb));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The planes are y = 1 and y = 3, and the point given lies on the second one.
    EXPECT_EQ(p, QmPoint3(0, 3, 0));
}

TEST(QmLozengeTests, SphereTouchingTheLozengeFaceAndEdge) {
    const QmLozengeBV kLozenge;
    float t;
    QmPoint3 p, n0, n1;
    EXPECT_TRUE(BV::TestIntersect(kLozenge, QmPoint3::Zero, 1.0f, QmSphereBV(1.0f, QmPoint3(0, 0, 2)), QmPoint3::Zero));
    ASSERT_TRUE(BV::FindIntersect(kLozenge, QmPoint3::Zero, 1.0f, QmSphereBV(1.0f, QmPoint3(0, 0, 2)),
                                  QmPoint3::Zero, &t, &p, true, &n0, &n1));
    // The point lies halfway between the face plane z = 0 and the sphere's centre at z = 2. In the
    // moving case the centre ends at z = 1, which gives 0.5.
    EXPECT_EQ(p, QmPoint3(0, 0, 1));
    EXPECT_EQ(n0, QmPoint3::UnitZ);
    ASSERT_TRUE(BV::FindIntersect(kLozenge, QmPoint3::Zero, 4.0f, QmSphereBV(1.0f, QmPoint3(0, 0, 5)),
                                  QmPoint3(0, 0, -1), &t, &p, true, &n0, &n1));
    EXPECT_FLOAT_EQ(t, 4.0f);
    EXPECT_EQ(p, QmPoint3(0, 0, 0.5f));
    // In a step of 2 the centre gets only from 5 to 3, which is still out of reach.
    EXPECT_FALSE(BV::FindIntersect(kLozenge, QmPoint3::Zero, 2.0f, QmSphereBV(1.0f, QmPoint3(0, 0, 5)),
                                   QmPoint3(0, 0, -1), &t, &p, true, &n0, &n1));
}

namespace {

// A capsule whose segment runs from kA to kA + kD.
std::unique_ptr<BV> CapsuleAlong(const QmPoint3& kA, const QmPoint3& kD, float fRadius) {
    // The constructor wants the middle, a unit axis and a half-length that includes the radius,
    // hence the added fRadius. kD must not be zero, as it is divided by its length.
    const float fLength = kD.Length();
    return std::make_unique<QmCapsuleBV>(fRadius, fLength * 0.5f + fRadius, kA + kD * 0.5f, kD * (1.0f / fLength));
}

// A lozenge with corner kP and orthogonal edges kE0, kE1.
std::unique_ptr<BV> LozengeAt(const QmPoint3& kP, const QmPoint3& kE0, const QmPoint3& kE1, float fRadius) {
    // Here the half-extents go in without the radius. Both edges must have a length above zero.
    const float f0 = kE0.Length(), f1 = kE1.Length();
    return std::make_unique<QmLozengeBV>(fRadius, kP + kE0 * 0.5f + kE1 * 0.5f, kE0 * (1.0f / f0), f0 * 0.5f,
                       kE1 * (1.0f / f1), f1 * 0.5f);
}

// One placement against the ground and its expected answer. If bMeets is false, the time and point
// are not looked at. The unique_ptr makes a case move-only, which is why the lists are filled with
// push_back and not from an initializer list.
struct GroundCase {
    const char* pcWhat;
    std::unique_ptr<BV> spVolume;
    QmPoint3 kVelocity;
    float fDt;
    bool bMeets;
    float fTime;
    QmPoint3 kPoint;
};

void CheckAgainstGround(const std::vector<GroundCase>& kCases) {
    const QmHalfSpaceBV kGround;  // y >= 0 is solid
    for (const GroundCase& c : kCases) {
        // The yes/no test and the search run separate routines, so both are held to the same
        // expectation.
        EXPECT_EQ(BV::TestIntersect(kGround, QmPoint3::Zero, c.fDt, *c.spVolume, c.kVelocity), c.bMeets) << c.pcWhat;
        float t = -1.0f;
        QmPoint3 p, nh, no;
        const bool bFound = BV::FindIntersect(kGround, QmPoint3::Zero, c.fDt, *c.spVolume, c.kVelocity, &t, &p,
                                              true, &nh, &no);
        // An ASSERT leaves only this helper: the remaining cases of the list are skipped, and the
        // calling test goes on.
        ASSERT_EQ(bFound, c.bMeets) << c.pcWhat;
        if (!bFound) continue;
        EXPECT_NEAR(t, c.fTime, 1e-5f) << c.pcWhat;
        EXPECT_NEAR((p - c.kPoint).Length(), 0.0f, 1e-5f) << c.pcWhat << ": " << p.x << " " << p.y << " " << p.z;
        // The ground's normal points out of the solid, towards negative y.
        EXPECT_EQ(nh, QmPoint3(0, -1, 0)) << c.pcWhat;
    }
}

}  // namespace

// Which end, middle or crossing of a capsule's segment meets the ground plane (radius 0.5).
TEST(QmHalfSpaceTests, CapsuleEndChoices) {
    const QmPoint3 kStill = QmPoint3::Zero, kRising(0, 2, 0);
    std::vector<GroundCase> k;
    // The first end is 0.2 below the plane, within the radius 0.5, and the second at y = -3.2. The
    // contact is the end lifted onto the plane.
    k.push_back({"first end within reach, second far below: sphere at the first end",
                 CapsuleAlong(QmPoint3(0, -0.2f, 0), QmPoint3(3, -3, 0), 0.5f), kStill, 1.0f, true, 0.0f,
                 QmPoint3(0, 0, 0)});
    k.push_back({"both ends within reach: sphere at the middle",
                 CapsuleAlong(QmPoint3(0, -0.2f, 0), QmPoint3(2, -0.2f, 0), 0.5f), kStill, 1.0f, true, 0.0f,
                 QmPoint3(1, 0, 0)});
    k.push_back({"only the second end within reach: sphere at the second end",
                 CapsuleAlong(QmPoint3(0, -3, 0), QmPoint3(1, 2.8f, 0), 0.5f), kStill, 1.0f, true, 0.0f,
                 QmPoint3(1, 0, 0)});
    // The ends are at y = -1 and y = 1, so the crossing is halfway along the segment, at x = 1.
    k.push_back({"ends on opposite sides: the crossing",
                 CapsuleAlong(QmPoint3(0, -1, 0), QmPoint3(2, 2, 0), 0.5f), kStill, 1.0f, true, 0.0f,
                 QmPoint3(1, 0, 0)});
    // The leading end starts at y = -2 and needs 2 - 0.5 = 1.5 at speed 2, so the time is 0.75.
    // The next two cases reach the same height and differ only in which point leads.
    k.push_back({"rising, second end leads", CapsuleAlong(QmPoint3(0, -3, 0), QmPoint3(2, 1, 0), 0.5f),
                 kRising, 1.0f, true, 0.75f, QmPoint3(2, 0, 0)});
    k.push_back({"rising, first end leads", CapsuleAlong(QmPoint3(0, -2, 0), QmPoint3(2, -1, 0), 0.5f),
                 kRising, 1.0f, true, 0.75f, QmPoint3(0, 0, 0)});
    k.push_back({"rising level with the plane: the middle",
                 CapsuleAlong(QmPoint3(0, -2, 0), QmPoint3(2, 0, 0), 0.5f), kRising, 1.0f, true, 0.75f,
                 QmPoint3(1, 0, 0)});
    // The same capsule needs 0.75 but gets a step of 0.5.
    k.push_back({"rising too slowly", CapsuleAlong(QmPoint3(0, -3, 0), QmPoint3(2, 1, 0), 0.5f), kRising,
                 0.5f, false, 0.0f, QmPoint3::Zero});
    CheckAgainstGround(k);
}

// Which corner of a lozenge meets the ground plane (radius 0.25): at rest the first corner in
// the order P, P + E0, P + E1, P + E0 + E1 within reach, moved onto the plane; moving the
// highest corner, the earlier one on a tie, where it is at the contact time.
TEST(QmHalfSpaceTests, LozengeCornerChoices) {
    const QmPoint3 kStill = QmPoint3::Zero, kRising(0, 2, 0);
    std::vector<GroundCase> k;
    // The corners are at y = -2.1, -0.1, -0.6 and 1.4. The second is the first one within 0.25 of
    // the plane, so it wins over the last.
    k.push_back({"at rest, P + E0 first within reach though P + E0 + E1 is higher",
                 LozengeAt(QmPoint3(0, -2.1f, 0), QmPoint3(1.5f, 2, 0), QmPoint3(-2, 1.5f, 0), 0.25f), kStill,
                 1.0f, true, 0.0f, QmPoint3(1.5f, 0, 0)});
    k.push_back({"at rest, only P + E1 within reach",
                 LozengeAt(QmPoint3(0, -2.1f, 0), QmPoint3(2, -1.5f, 0), QmPoint3(1.5f, 2, 0), 0.25f), kStill,
                 1.0f, true, 0.0f, QmPoint3(1.5f, 0, 0)});
    // The corners need 2 - 0.25 = 1.75 at speed 2, which takes 0.875. A moving corner is reported
    // where it is then, at y = -0.25, and not lifted onto the plane as in the cases at rest.
    k.push_back({"rising level with the plane: P",
                 LozengeAt(QmPoint3(0, -2, 0), QmPoint3(2, 0, 0), QmPoint3(0, 0, 2), 0.25f), kRising, 1.0f,
                 true, 0.875f, QmPoint3(0, -0.25f, 0)});
    // The last corner is at (-0.05, -1.4, 0) and needs 1.15 at speed 2, so the time is 0.575.
    k.push_back({"rising, P + E0 + E1 highest",
                 LozengeAt(QmPoint3(0, -3, 0), QmPoint3(0.75f, 1, 0), QmPoint3(-0.8f, 0.6f, 0), 0.25f),
                 kRising, 1.0f, true, 0.575f, QmPoint3(-0.05f, -0.25f, 0)});
    // P + E1 is at y = -2.2 and needs 1.95 at speed 2, so the time is 0.975, just inside the step.
    k.push_back({"rising, P + E1 highest",
                 LozengeAt(QmPoint3(0, -3, 0), QmPoint3(0.8f, -0.6f, 0), QmPoint3(0.6f, 0.8f, 0), 0.25f),
                 kRising, 1.0f, true, 0.975f, QmPoint3(0.6f, -0.25f, 0)});
    k.push_back({"rising too slowly",
                 LozengeAt(QmPoint3(0, -3, 0), QmPoint3(0.8f, -0.6f, 0), QmPoint3(0.6f, 0.8f, 0), 0.25f),
                 kRising, 0.5f, false, 0.0f, QmPoint3::Zero});
    CheckAgainstGround(k);
}
