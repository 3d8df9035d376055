/*
 * Builds planes from a point array, from a point with a normal, and from three points, then checks
 * the unit normal n and the offset d, where d is the dot product of n with a point on the plane.
 * It also covers too few points, collinear points and the meeting point of three planes.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/math/math_test_util.h"
#include "core/math/plane3.h"

using VykMath::Plane3;
using VykMathTest::expectNear;

TEST(Plane3, SetNeedsThreePoints) {
    Plane3 plane;
    const QmPoint3 two[] = {QmPoint3::Zero, QmPoint3::UnitX};
    try {
        plane.set(two, 2);
        FAIL() << "two points gave a plane";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "invalid number of points to Plane3::set, need at least three");
        EXPECT_EQ(e.getClassName(), "Plane3");
        EXPECT_EQ(e.getMethodName(), "set");
    }
}

TEST(Plane3, SetSpansTheWidestTriangleOfThePoints) {
    // Points of the plane z = 2 with two near-coincident ones first: a naive choice of the first
    // three points would give a poor normal.
    const std::vector<QmPoint3> points = {{0.0f, 0.0f, 2.0f}, {0.001f, 0.0f, 2.0f}, {10.0f, 0.0f, 2.0f},
                                          {0.002f, 0.001f, 2.0f}, {3.0f, 8.0f, 2.0f}};
    Plane3 plane;
    plane.set(points.data(), static_cast<int>(points.size()));
    expectNear(plane.n, QmPoint3::UnitZ, 1e-6f);
    EXPECT_NEAR(plane.d, 2.0f, 1e-6f);
}

TEST(Plane3, CollinearPointsGiveANonFiniteNormal) {
    const QmPoint3 points[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}};
    Plane3 plane;
    plane.set(points, 3);
    // Collinear points span no area, so the normal has no length to be scaled by. No exception is
    // thrown; a caller has to test the result itself.
    EXPECT_FALSE(std::isfinite(plane.n.x) && std::isfinite(plane.n.y) && std::isfinite(plane.n.z));
}

TEST(Plane3, PointNormalAndPointsDescribeTheSamePlane) {
    Plane3 a;
    // The normal is scaled to length 1, and d = -1 * 3 = -3.
    a.setFromPointNormal({1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, -5.0f});
    expectNear(a.n, {0.0f, 0.0f, -1.0f}, 0.0f);
    EXPECT_FLOAT_EQ(a.d, -3.0f);

    Plane3 b;
    // The normal follows (second - first) x (third - first): (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    // Swapping the last two points would flip both n and d.
    b.setFromPoints({0.0f, 0.0f, 3.0f}, {0.0f, 1.0f, 3.0f}, {1.0f, 0.0f, 3.0f});  // turns clockwise
    expectNear(b.n, a.n, 1e-7f);
    EXPECT_FLOAT_EQ(b.d, a.d);
}

TEST(Plane3, ThreePlanesMeetInOnePoint) {
    Plane3 a;
    Plane3 b;
    Plane3 c;
    const QmPoint3 corner(2.0f, -3.0f, 5.0f);
    // The three normals must be linearly independent for a single meeting point to exist; here
    // their determinant is -2.
    a.setFromPointNormal(corner, {1.0f, 1.0f, 0.0f});
    b.setFromPointNormal(corner, {0.0f, 1.0f, 2.0f});
    c.setFromPointNormal(corner, {-1.0f, 0.5f, 1.0f});
    QmPoint3 meet;
    a.intersect(b, c, meet);
    expectNear(meet, corner, 1e-5f);
}
