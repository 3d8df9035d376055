/*
 * Checks segment queries against boxes, cylinders, circles and triangle lists, with expected
 * values worked out by hand or by an independent slab calculation. Segments are built head first,
 * then tail, while fractions run from 0 at the tail to 1 at the head. The random box test carries
 * each segment into box coordinates in double precision, finds the entry there and compares it
 * with the float result obtained from the same pose. The remaining tests use small fixed shapes
 * whose crossings can be followed on paper, plus a sweep of segments past a box edge.
 */
#include "collision/line_seg.h"

#include "core/error.h"
#include "engine/bounds/qm_box_bv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using VykCollision::ContactPlane;
using VykCollision::Detection::LineSeg;

// The arguments are half extents. The box is centred on its own origin with unit axes, so its
// place in the world comes from the pose alone.
QmBoxBV makeBox(float ex, float ey, float ez) {
    return QmBoxBV(QmPoint3(ex, ey, ez), QmPoint3(0, 0, 0), QmPoint3(1, 0, 0), QmPoint3(0, 1, 0), QmPoint3(0, 0, 1));
}

// The checks hold whichever rotation applies first, because they read the finished matrix for
// their own conversions.
VykMath::Matrix4x3 rotatedPose(float angleZ, float angleX, const QmPoint3& at) {
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 z;
    z.setRotationZ(angleZ);
    VykMath::Matrix3x3 x;
    x.setRotationX(angleX);
    z.multiply(x, pose);
    pose.setTranslation(at);
    return pose;
}

struct Local {
    double p[3];
};

// Row vector times a rigid inverse, in double precision.
Local toLocal(const QmPoint3& world, const VykMath::Matrix4x3& boxToWorld) {
    // The rows of m are the box axes in world space, so the dot product of the offset with row j
    // is local coordinate j. This needs a rigid pose: with scale in it the transpose would not be
    // the inverse.
    const double q[3] = {world.x - boxToWorld.t[0], world.y - boxToWorld.t[1], world.z - boxToWorld.t[2]};
    Local l{};
    for (int j = 0; j < 3; ++j)  // q · Rᵀ
        l.p[j] = q[0] * boxToWorld.m[j][0] + q[1] * boxToWorld.m[j][1] + q[2] * boxToWorld.m[j][2];
    return l;
}

// First entry of the segment into the box by slabs, in double precision; -1 when none.
double referenceEntry(const Local& tail, const Local& head, const double (&e)[3], int& face, double& margin) {
    // Each axis limits the fractions at which the segment lies between its two faces. The entry is
    // the latest of the three starts and the exit the earliest of the three ends.
    double enter = -1e300;
    double leave = 1e300;
    face = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double d = head.p[axis] - tail.p[axis];
        // A segment parallel to a slab either misses the box outright or is not limited by this
        // axis. Skipping it also avoids dividing by almost zero.
        if (std::fabs(d) < 1e-9) {
            if (std::fabs(tail.p[axis]) > e[axis])
                return -1.0;
            continue;
        }
        double t0 = (-e[axis] - tail.p[axis]) / d;
        double t1 = (e[axis] - tail.p[axis]) / d;
        // Faces are numbered 2 * axis for the negative side and 2 * axis + 1 for the positive, so
        // face / 2 gives the axis back. With half extent 2, tail x = 3 and head x = -3, t0 = 5/6
        // and t1 = 1/6; they are swapped, and the entry is 1/6 through face 1.
        int f = 2 * axis;
        if (t0 > t1) {
            std::swap(t0, t1);
            f = 2 * axis + 1;
        }
        if (t0 > enter) {
            enter = t0;
            face = f;
        }
        leave = std::min(leave, t1);
    }
    // A negative entry means the tail is already inside or the box lies behind it; above 1 the
    // head stops short. A miss leaves margin unwritten, so callers must test the result first.
    if (!(enter <= leave) || enter < 0.0 || enter > 1.0)
        return -1.0;
    // The margin is the distance from the entry point to the nearest edge of the entered face.
    // Near zero, float and double may disagree on whether the box is hit at all.
    margin = 1e300;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == face / 2)
            continue;
        const double c = tail.p[axis] + enter * (head.p[axis] - tail.p[axis]);
        margin = std::min(margin, e[axis] - std::fabs(c));
    }
    return enter;
}

TEST(LineSeg, IntersectBoxMatchesASlabReferenceOnARotatedBox) {
    const QmBoxBV box = makeBox(2.0f, 5.0f, 1.5f);
    const double e[3] = {2.0, 5.0, 1.5};
    const VykMath::Matrix4x3 boxToWorld = rotatedPose(0.7f, 0.3f, QmPoint3(100.0f, -40.0f, 3.0f));
    VykMath::Matrix4x3 worldToBox = boxToWorld;
    // The inversion works in place, hence the copy: both directions are needed below.
    worldToBox.invert();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-9.0f, 9.0f);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const QmPoint3 tail(100.0f + spread(random), -40.0f + spread(random), 3.0f + spread(random) / 3.0f);
        const QmPoint3 head(100.0f + spread(random), -40.0f + spread(random), 3.0f + spread(random) / 3.0f);
        const Local lt = toLocal(tail, boxToWorld);
        const Local lh = toLocal(head, boxToWorld);
        const bool tailInside = std::fabs(lt.p[0]) <= e[0] && std::fabs(lt.p[1]) <= e[1] && std::fabs(lt.p[2]) <= e[2];
        // Tails inside the box have no entry to compare; fixed segments cover them in the next
        // test.
        if (tailInside)
            continue;
        int face = -1;
        double margin = 0.0;
        const double expected = referenceEntry(lt, lh, e, face, margin);
        if (expected >= 0.0 && margin < 1e-3)
            continue;  // grazing an edge: rounding decides
        float t = 0.0f;
        ContactPlane plane;
        const bool hit = LineSeg(head, tail).intersectBox(box, boxToWorld, worldToBox, t, plane, false);
        ASSERT_EQ(hit, expected >= 0.0) << i;
        if (!hit)
            continue;
        ++hits;
        EXPECT_NEAR(t, expected, 1e-4) << i;
        // The plane is the entered face in world space: unit normal, the hit point on it.
        const QmPoint3 point = tail + (head - tail) * t;
        EXPECT_NEAR(plane.n * plane.n, 1.0f, 1e-5f);
        EXPECT_NEAR(plane.n * point, plane.d, 1e-3f) << i;
        EXPECT_LT(plane.n * (head - tail), 0.0f);  // faces against the entering segment
    }
    // Guards against a sample that hardly meets the box, where the plane checks above would rarely
    // run.
    EXPECT_GT(hits, 300);
}

TEST(LineSeg, InsideSegmentsAndFaceHits) {
    const QmBoxBV box = makeBox(2.0f, 1.0f, 1.0f);
    const VykMath::Matrix4x3 identity;
    LineSeg inside(QmPoint3(1.5f, 0.2f, 0.0f), QmPoint3(0.0f, 0.0f, 0.0f));
    float t = 0.0f;
    ContactPlane plane;
    // The last argument decides whether a segment starting inside the box counts as a hit.
    EXPECT_FALSE(inside.intersectBox(box, identity, identity, t, plane, false));
    ASSERT_TRUE(inside.intersectBox(box, identity, identity, t, plane, true));
    EXPECT_FLOAT_EQ(t, -0.1f);
    EXPECT_EQ(plane.n, QmPoint3(1, 0, 0));  // |0.2|/1 < |1.5|/2: the x face
    ASSERT_TRUE(inside.intersectBoxXY(box, identity, identity, t, plane, true));
    // Here t is no fraction but a signed distance: the head at x = 1.5 is 0.5 behind the face at x
    // = 2.
    EXPECT_FLOAT_EQ(t, 1.5f - 2.0f);
    QmPoint3 entry, exit;
    int entryFace = 0, exitFace = 0;
    // Both ends are inside, so no face is crossed and the count is 0, yet the segment still
    // touches the box.
    EXPECT_EQ(inside.getBoxBVHits(box, identity, identity, entry, exit, entryFace, exitFace, true), 0);
    EXPECT_TRUE(inside.touchesBox(box, identity));
    LineSeg through(QmPoint3(-3.0f, 0.5f, 0.0f), QmPoint3(3.0f, 0.0f, 0.0f));
    ASSERT_EQ(through.getBoxBVHits(box, identity, identity, entry, exit, entryFace, exitFace, true), 2);
    EXPECT_EQ(entryFace, 0x02);  // +x first: the tail is at +3
    EXPECT_EQ(exitFace, 0x01);
    EXPECT_NEAR(entry.x, 2.0f, 1e-6f);
    EXPECT_NEAR(exit.x, -2.0f, 1e-6f);
    // The line through this segment would meet the box only behind the tail, at fraction -0.5.
    LineSeg beyond(QmPoint3(5.0f, 0.0f, 0.0f), QmPoint3(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(beyond.intersectBox(box, identity, identity, t, plane, true));
    EXPECT_FALSE(beyond.touchesBox(box, identity));
    LineSeg edge(QmPoint3(-3.0f, 1.0f, 0.0f), QmPoint3(3.0f, 1.0f, 0.0f));  // along the y = +1 face
    EXPECT_FALSE(edge.intersectBox(box, identity, identity, t, plane, false));
}

// Rounding at a box edge can accept a crossing through two faces; the segment then reports
// its first entry and last exit instead of throwing out of the step.
TEST(LineSeg, GetBoxBVHitsNearAnEdgeNeverThrows) {
    const QmBoxBV box = makeBox(1.0f, 1.0f, 1.0f);
    const VykMath::Matrix4x3 pose = rotatedPose(0.9f, 0.2f, QmPoint3(3.0f, 1.0f, 0.0f));
    VykMath::Matrix4x3 inverse = pose;
    inverse.invert();
    for (int i = 0; i < 4000; ++i) {
        // Moves the line sideways from -0.002 to just under 0.002 in steps of a millionth, across
        // the edge where the x and y faces meet. It enters through the bottom at a third of its
        // length and leaves beside that edge at about half.
        const float s = 1e-6f * static_cast<float>(i - 2000);
        // Through the corner (1, 1, z) of the box, in box coordinates, carried to the world.
        const QmPoint3 localTail(1.0f - 2.0f + s, 1.0f - 2.0f - s, -3.0f);
        const QmPoint3 localHead(1.0f + 2.0f + s, 1.0f + 2.0f - s, 3.0f);
        auto world = [&](const QmPoint3& p) {
            return QmPoint3(p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + pose.t[0],
                            p.x * pose.m[0][1] + p.y * pose.m[1][1] + p.z * pose.m[2][1] + pose.t[1],
                            p.x * pose.m[0][2] + p.y * pose.m[1][2] + p.z * pose.m[2][2] + pose.t[2]);
        };
        LineSeg segment(world(localHead), world(localTail));
        QmPoint3 entry, exit;
        int entryFace = 0, exitFace = 0;
        int count = -1;
        ASSERT_NO_THROW(count = segment.getBoxBVHits(box, pose, inverse, entry, exit, entryFace, exitFace, false));
        ASSERT_LE(count, 2);
        if (count == 2) {
            // World z can stand for order along the segment because the 0.2 rad tilt is too small
            // to turn its climb downwards.
            EXPECT_LE(entry.z, exit.z) << i;  // entry before exit along the segment
        }
    }
}

TEST(LineSeg, CylinderCapsAndCircle) {
    const VykCollision::TireCylinder wheel{1.0f, 0.5f};
    const VykMath::Matrix4x3 identity;
    LineSeg across(QmPoint3(0.2f, 0.1f, 2.0f), QmPoint3(0.2f, 0.1f, -2.0f));
    EXPECT_EQ(across.classifyAgainstCylinder(wheel, identity), 4);
    QmPoint3 top, bottom;
    bool topWithin = false, bottomWithin = false;
    EXPECT_EQ(across.intersectCylinderCaps(wheel, identity, top, bottom, topWithin, bottomWithin, false), 4);
    EXPECT_FLOAT_EQ(top.z, 0.5f);
    LineSeg above(QmPoint3(0, 0, 3), QmPoint3(0, 0, 1));
    EXPECT_EQ(above.classifyAgainstCylinder(wheel, identity), 2);
    EXPECT_EQ(above.intersectCylinderCaps(wheel, identity, top, bottom, topWithin, bottomWithin, false), 0);
    // Both ends lie outside the radius but between the cap planes, and the result is 1.
    LineSeg flat(QmPoint3(3, 0, 0.1f), QmPoint3(-3, 0, 0.1f));
    EXPECT_EQ(flat.intersectCylinderCaps(wheel, identity, top, bottom, topWithin, bottomWithin, false), 1);
    // At x = 0.6 a unit circle is crossed at y = -0.8 and 0.8, fractions 0.3 and 0.7 from the tail
    // at y = -2.
    LineSeg vertical(QmPoint3(0.6f, 2.0f, 0.0f), QmPoint3(0.6f, -2.0f, 0.0f));
    int count = 0;
    QmPoint3 p1, p2;
    float t1 = 0, t2 = 0;
    ASSERT_TRUE(vertical.intersectCircleXY(count, p1, p2, t1, t2, 1.0f));
    EXPECT_EQ(count, 2);
    EXPECT_LT(t1, t2);
    EXPECT_NEAR(p1.y, -0.8f, 1e-5f);
    EXPECT_NEAR(p2.y, 0.8f, 1e-5f);
    LineSeg miss(QmPoint3(5, 5, 0), QmPoint3(4, 5, 0));
    EXPECT_FALSE(miss.intersectCircleXY(count, p1, p2, t1, t2, 1.0f));
    // The count is still 2 from the call before, so this shows that a miss resets it.
    EXPECT_EQ(count, 0);
}

// The segment passes through x = y = 0, which lies exactly on the slanted edge of all three
// triangles, so the hits rely on edge points counting as inside.
TEST(LineSeg, IntersectTrianglesNearestStaticAndCrossings) {
    CollisionTriangle lower({-10, -10, 0}, {10, -10, 0}, {-10, 10, 0});
    CollisionTriangle upper({-10, -10, 2}, {10, -10, 2}, {-10, 10, 2});
    CollisionTriangle line({-10, -10, 1}, {10, -10, 1}, {-10, 10, 1});
    CollisionTriangleOwner gate{3};
    line.setOwner(&gate);
    const std::vector<CollisionTriangle*> list = {&lower, &upper, &line};
    LineSeg falling(QmPoint3(0, 0, -1), QmPoint3(0, 0, 3));
    VykCollision::CollisionHit hit;
    VykCollision::CrossingEventList events;
    ASSERT_TRUE(falling.intersectTriangles(hit, list, 3, events, true, true));
    EXPECT_NEAR(hit.fraction, 0.25f, 1e-6f);  // the upper one comes first along the segment
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-5f);
    // Only the triangle with an owner gives an event, and it does so at fraction 0.5, beyond the
    // nearest hit at 0.25.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].entering);
    EXPECT_EQ(events[0].owner, &gate);
    events.clear();
    EXPECT_FALSE(falling.intersectTriangles(hit, list, 3, events, false, false));
    EXPECT_TRUE(events.empty());
    // The count argument limits the search, not the size of the list: three triangles are present
    // and none is tested.
    EXPECT_FALSE(falling.intersectTriangles(hit, list, 0, events, true, true));
}

} // namespace
