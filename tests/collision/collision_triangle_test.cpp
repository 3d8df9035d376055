/*
 * Compares the triangle's barycentric frame, its XY lookup and its segment test with independently
 * worked values, and checks how list registry indices move when a list dies. The frame tests call
 * prepare3D() before they read the determinant or the matrix; the XY and segment tests query a
 * freshly built triangle. Reference weights come from double-precision areas, so the tolerances
 * have to cover little more than the triangle's own float rounding.
 */
#include "collision/collision_triangle.h"
#include "collision/line_seg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using VykCollision::Detection::LineSeg;

struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec vec(const QmPoint3& p) { return {p.x, p.y, p.z}; }

// Barycentric weights of a point of the triangle's plane, in double precision from areas.
void referenceWeights(const QmPoint3 (&v)[3], const QmPoint3& p, double (&w)[3]) {
    const Vec a = vec(v[0]), b = vec(v[1]), c = vec(v[2]), q = vec(p);
    // The length of n is twice the triangle's area, and each cross product below is twice the area
    // of the part opposite one corner, signed along n. For (0,0,0), (10,0,0), (0,10,0) and the
    // point (3,5,0), n is (0,0,100) and w[1] is 30 * 100 / 10000 = 0.3. A triangle without area
    // would divide by zero here.
    const Vec n = cross(b - a, c - a);
    const double area = dot(n, n);
    w[0] = dot(cross(c - b, q - b), n) / area;
    w[1] = dot(cross(a - c, q - c), n) / area;
    w[2] = dot(cross(b - a, q - a), n) / area;
}

QmPoint3 combine(const QmPoint3 (&v)[3], double u, double w1, double w2) {
    return QmPoint3(static_cast<float>(u * v[0].x + w1 * v[1].x + w2 * v[2].x),
                    static_cast<float>(u * v[0].y + w1 * v[1].y + w2 * v[2].y),
                    static_cast<float>(u * v[0].z + w1 * v[1].z + w2 * v[2].z));
}

TEST(CollisionTriangle, BarycentricWeightsMatchAnAreaReference) {
    const QmPoint3 triangles[][3] = {
        {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}},                    // flat, normal up
        {{0, 0, 5}, {0, 10, 5}, {10, 0, 5}},                    // flat, normal down: half turn
        {{100, 200, 3}, {140, 210, 9}, {110, 260, -4}},         // tilted, far from the origin
        {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}},                    // a wall
        {{-3.5f, 2, 1}, {7, -1.25f, 4}, {2, 9, -6}},            // skewed, non-unit
    };
    // Each row sums to 1, which keeps the point in the triangle's plane; a negative weight puts it
    // outside.
    const double samples[][3] = {{0.2, 0.3, 0.5}, {0.9, 0.05, 0.05}, {0.0, 0.5, 0.5}, {-0.1, 0.6, 0.5},
                                 {0.4, 0.7, -0.1}, {1.0, 0.0, 0.0}};
    for (const auto& v : triangles) {
        CollisionTriangle triangle(v[0], v[1], v[2]);
        triangle.prepare3D();
        ASSERT_NE(triangle.getDet3D(), 0.0f);
        for (const auto& s : samples) {
            // Rounding to float moves the point slightly, so the expected weights are computed
            // again from p instead of being taken from s.
            const QmPoint3 p = combine(v, s[0], s[1], s[2]);
            double w[3];
            referenceWeights(v, p, w);
            const VykMath::Matrix4x3& m = triangle.getToBarycentric();
            for (int j = 0; j < 3; ++j) {
                const double got = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.t[j];
                EXPECT_NEAR(got, w[j], 1e-4) << j;
            }
            const bool inside = s[0] >= 0 && s[1] >= 0 && s[2] >= 0;
            // With a zero weight the point lies on an edge, where rounding can tip it to either
            // side, so containsPoint() is not checked for it.
            if (s[0] != 0.0 && s[1] != 0.0 && s[2] != 0.0) {  // clear of the edges
                EXPECT_EQ(triangle.containsPoint(p), inside) << s[0] << " " << s[1] << " " << s[2];
            }
        }
    }
}

TEST(CollisionTriangle, XYWeightsAndWalls) {
    CollisionTriangle floor({0, 0, 2}, {4, 0, 3}, {0, 4, 1});
    float u = -1, v = -1, w = -1;
    // The point's z of 99 plays no part. In XY the weights of corners 1 and 2 are 1/4 each, which
    // leaves 0.5 for corner 0.
    EXPECT_TRUE(floor.barycentricXY(QmPoint3(1, 1, 99), u, v, w));
    EXPECT_NEAR(u, 0.5f, 1e-6f);
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    EXPECT_NEAR(w, 0.25f, 1e-6f);
    EXPECT_TRUE(floor.containsXY(QmPoint3(2, 0, 0)));  // on an edge
    EXPECT_TRUE(floor.containsXY(QmPoint3(4, 0, 0)));  // a vertex
    EXPECT_FALSE(floor.containsXY(QmPoint3(3, 3, 0)));
    CollisionTriangle wall({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
    // All corners have y = 0, so in XY the wall shrinks to a line with determinant 0 and contains
    // nothing, not even this point on its bottom edge.
    EXPECT_FALSE(wall.containsXY(QmPoint3(1, 0, 0)));
    EXPECT_EQ(wall.getDet2D(), 0.0f);
    QmPoint3 p;
    floor.getVertex(p, 1);
    EXPECT_EQ(p, QmPoint3(4, 0, 3));
}

TEST(CollisionTriangle, SegmentHits) {
    CollisionTriangle down({0, 0, 5}, {0, 10, 5}, {10, 0, 5});  // normal down
    struct Case {
        QmPoint3 head, tail;
        bool hit;
        // Runs from 0 at the tail to 1 at the head: from z = 10 down to z = 6, the plane at 5 is
        // reached at 5 / 4 = 1.25, past the head and so no hit. A segment parallel to the plane
        // gives 1e10.
        float t;
    } cases[] = {
        {{2, 2, 0}, {2, 2, 10}, true, 0.5f},
        {{2, 2, 5}, {2, 2, 10}, true, 1.0f},            // ends on the plane
        {{2, 2, 4.9999f}, {2, 2, 10}, true, 1.0f},
        {{9, 9, 0}, {9, 9, 10}, false, 0.5f},           // outside the triangle, t still written
        {{2, 2, 6}, {2, 2, 10}, false, 1.25f},          // would reach it beyond the head
        {{2, 2, 5}, {8, 1, 5}, false, 1e10f},           // in the plane
    };
    for (const Case& c : cases) {
        LineSeg segment(c.head, c.tail);
        // A start value that no case expects, so a t left unwritten shows up even where there is
        // no hit.
        float t = -5.0f;
        QmPoint3 point;
        EXPECT_EQ(down.segmentHit(segment, t, point), c.hit);
        EXPECT_NEAR(t, c.t, 1e-4f);
    }
}

// A triangle without area: no barycentric frame (all zero), nothing contained, nothing hit.
TEST(CollisionTriangle, DegenerateTriangleHasNoFrameAndIsNeverHit) {
    CollisionTriangle line({0, 0, 0}, {1, 1, 0}, {2, 2, 0});
    line.prepare3D();
    EXPECT_EQ(line.getDet3D(), 0.0f);
    const VykMath::Matrix4x3& m = line.getToBarycentric();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.m[r][c], 0.0f);
        }
    }
    EXPECT_FALSE(line.containsPoint(QmPoint3(1, 1, 0)));
    float t = 0.0f;
    QmPoint3 point;
    // The segment passes straight through the middle corner and still misses; t gets the same 1e10
    // as for a parallel segment.
    EXPECT_FALSE(line.segmentHit(LineSeg(QmPoint3(1, 1, -1), QmPoint3(1, 1, 1)), t, point));
    EXPECT_EQ(t, 1e10f);
}

TEST(CollisionTriangleList, RegistryIndicesCloseUp) {
    // Indices are compared relative to this count, so lists that are already alive don't disturb
    // the test.
    const int before = CollisionTriangleList::liveCount();
    auto first = std::make_unique<CollisionTriangleList>();
    auto second = std::make_unique<CollisionTriangleList>();
    auto third = std::make_unique<CollisionTriangleList>();
    EXPECT_EQ(third->getRegistryIndex(), before + 2);
    second.reset();
    // Destroying a list moves the later ones down by one, so an index kept from before is out of
    // date.
    EXPECT_EQ(third->getRegistryIndex(), before + 1);
    EXPECT_EQ(first->getRegistryIndex(), before);
    EXPECT_EQ(CollisionTriangleList::liveCount(), before + 2);
}

} // namespace
