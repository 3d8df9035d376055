/*
 * Checks the QmSqrDistance overloads in two ways: against sampled minima on seeded random shapes,
 * and against hand-computed answers for chosen and degenerate shapes. In the random tests, Samples
 * and BruteForce give an estimate that can only err upwards, apart from rounding, because the
 * samples lie on the shapes. The parameters a query writes are turned back into points by PointAt,
 * and ExpectAgrees weighs those points and the reported value against the estimate. Every test
 * builds its own shapes, so the tests share no state and may run in any order.
 */
#include "engine/bounds/qm_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "engine/bounds/qm_random_shapes.h"
#include <cmath>
#include <vector>

namespace {

constexpr int kGrid = 24;  // samples per parameter of the brute-force references

// Smallest squared distance between two sampled point sets.
template <class A, class B>
float BruteForce(A&& pointsOfA, B&& pointsOfB) {
    // FLT_MAX survives if either set is empty. The cost is the product of the set sizes: two
    // parallelograms of 25 x 25 samples take 390,625 pairs.
    float fBest = FLT_MAX;
    for (const QmPoint3& p : pointsOfA) {
        for (const QmPoint3& q : pointsOfB) {
            fBest = std::min(fBest, (p - q).SqrLength());
        }
    }
    return fBest;
}

std::vector<QmPoint3> Samples(const QmPoint3& p) { return {p}; }
std::vector<QmPoint3> Samples(const QmSegment& k) {
    std::vector<QmPoint3> v;
    // The inclusive bound puts both end points in the set, 193 samples in all; without the last
    // one, a nearest point at the far end would be missed.
    for (int i = 0; i <= kGrid * 8; i++) v.push_back(k.PointAt(float(i) / (kGrid * 8)));
    return v;
}
std::vector<QmPoint3> Samples(const QmParallelogram& k) {
    std::vector<QmPoint3> v;
    for (int i = 0; i <= kGrid; i++)
        for (int j = 0; j <= kGrid; j++) v.push_back(k.PointAt(float(i) / kGrid, float(j) / kGrid));
    return v;
}
std::vector<QmPoint3> Samples(const QmTriangle& k) {
    std::vector<QmPoint3> v;
    // Keeping i + j <= kGrid keeps s + t <= 1, so no sample leaves the triangle; that makes 325
    // points.
    for (int i = 0; i <= kGrid; i++)
        for (int j = 0; i + j <= kGrid; j++) v.push_back(k.PointAt(float(i) / kGrid, float(j) / kGrid));
    return v;
}
std::vector<QmPoint3> Samples(const QmParallelepiped& k) {
    // Coarser than kGrid because the count grows with the cube: 11 per edge gives 1,331 points,
    // inner ones included, and two solids already need about 1.77 million pairs.
    const int n = 10;
    std::vector<QmPoint3> v;
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            for (int l = 0; l <= n; l++) v.push_back(k.PointAt(float(i) / n, float(j) / n, float(l) / n));
    return v;
}

// The reported distance must be reached by the reported points (so it is not too small) and
// must not exceed the sampled minimum (so it is not too large).
void ExpectAgrees(float fReported, const QmPoint3& kOnA, const QmPoint3& kOnB, float fBrute,
                  float fGridSlack, const char* pcWhat, int iCase) {
    // The tolerance has an absolute part for results near zero and a relative part for large ones:
    // at a squared distance of 9 it is 0.0019.
    EXPECT_NEAR(fReported, (kOnA - kOnB).SqrLength(), 1e-3f + 1e-4f * fReported)
        << pcWhat << " case " << iCase;
    EXPECT_LE(fReported, fBrute + 1e-4f) << pcWhat << " case " << iCase;
    // Compared as lengths, since the slack is a length: how far the nearest samples may lie from
    // the true nearest points.
    EXPECT_GE(std::sqrt(fReported) + fGridSlack, std::sqrt(fBrute)) << pcWhat << " case " << iCase;
}

// A NaN fails both comparisons, so it is rejected along with values outside the range.
bool InUnit(float f) { return f >= -1e-6f && f <= 1.0f + 1e-6f; }

}  // namespace

TEST(QmDistance, PointToSegmentAndSegmentToSegmentAgainstSampling) {
    QmRandomShapes kShapes(101);
    for (int i = 0; i < 400; i++) {
        const QmPoint3 p = kShapes.Point();
        const QmSegment a = kShapes.Segment();
        const QmSegment b = kShapes.Segment();
        float t;
        const float d = QmSqrDistance(p, a, &t);
        ASSERT_TRUE(InUnit(t));
        // The longest random segment is 2 * sqrt(12) = 6.93 long, so its samples are at most 0.036
        // apart and one lies within 0.018 of the true nearest point, inside the slack of 0.02.
        ExpectAgrees(d, p, a.PointAt(t), BruteForce(Samples(p), Samples(a)), 0.02f, "point-seg", i);
        float s, u;
        const float d2 = QmSqrDistance(a, b, &s, &u);
        ASSERT_TRUE(InUnit(s) && InUnit(u));
        ExpectAgrees(d2, a.PointAt(s), b.PointAt(u), BruteForce(Samples(a), Samples(b)), 0.03f,
                     "seg-seg", i);
    }
}

TEST(QmDistance, ParallelogramQueriesAgainstSampling) {
    QmRandomShapes kShapes(202);
    for (int i = 0; i < 200; i++) {
        const QmPoint3 p = kShapes.Point();
        const QmSegment kSeg = kShapes.Segment();
        const QmParallelogram a = kShapes.Parallelogram();
        const QmParallelogram b = kShapes.Parallelogram();
        float s, t, r, s1, t1;
        const float d0 = QmSqrDistance(p, a, &s, &t);
        ASSERT_TRUE(InUnit(s) && InUnit(t));
        // Edge 0 is at most 2.6 long and edge 1 at most 5.2 (twice edge 0, when parallel). Half a
        // grid step along both is 0.054 + 0.108 = 0.162, which the slack of 0.2 covers.
        ExpectAgrees(d0, p, a.PointAt(s, t), BruteForce(Samples(p), Samples(a)), 0.2f, "pt-pgm", i);
        const float d1 = QmSqrDistance(kSeg, a, &r, &s, &t);
        ASSERT_TRUE(InUnit(r) && InUnit(s) && InUnit(t));
        ExpectAgrees(d1, kSeg.PointAt(r), a.PointAt(s, t), BruteForce(Samples(kSeg), Samples(a)),
                     0.2f, "seg-pgm", i);
        const float d2 = QmSqrDistance(a, b, &s, &t, &s1, &t1);
        ASSERT_TRUE(InUnit(s) && InUnit(t) && InUnit(s1) && InUnit(t1));
        ExpectAgrees(d2, a.PointAt(s, t), b.PointAt(s1, t1), BruteForce(Samples(a), Samples(b)),
                     0.3f, "pgm-pgm", i);
    }
}

TEST(QmDistance, TriangleQueriesAgainstSampling) {
    QmRandomShapes kShapes(303);
    // The sum gets a wider tolerance than the single weights, as it gathers the rounding of both.
    auto inTriangle = [](float s, float t) { return s >= -1e-6f && t >= -1e-6f && s + t <= 1.0f + 1e-5f; };
    for (int i = 0; i < 200; i++) {
        const QmPoint3 p = kShapes.Point();
        const QmSegment kSeg = kShapes.Segment();
        const QmTriangle kTri = kShapes.Triangle();
        const QmParallelogram kPgm = kShapes.Parallelogram();
        float s, t, r, s1, t1;
        const float d0 = QmSqrDistance(p, kTri, &s, &t);
        ASSERT_TRUE(inTriangle(s, t)) << i;
        ExpectAgrees(d0, p, kTri.PointAt(s, t), BruteForce(Samples(p), Samples(kTri)), 0.2f, "pt-tri", i);
        const float d1 = QmSqrDistance(kSeg, kTri, &r, &s, &t);
        ASSERT_TRUE(InUnit(r) && inTriangle(s, t)) << i;
        ExpectAgrees(d1, kSeg.PointAt(r), kTri.PointAt(s, t),
                     BruteForce(Samples(kSeg), Samples(kTri)), 0.2f, "seg-tri", i);
        const float d2 = QmSqrDistance(kTri, kPgm, &s, &t, &s1, &t1);
        ASSERT_TRUE(inTriangle(s, t) && InUnit(s1) && InUnit(t1)) << i;
        ExpectAgrees(d2, kTri.PointAt(s, t), kPgm.PointAt(s1, t1),
                     BruteForce(Samples(kTri), Samples(kPgm)), 0.3f, "tri-pgm", i);
    }
}

TEST(QmDistance, ParallelepipedQueriesAgainstSampling) {
    QmRandomShapes kShapes(404);
    for (int i = 0; i < 60; i++) {
        const QmPoint3 p = kShapes.Point(3.0f);
        const QmSegment kSeg = kShapes.Segment();
        const QmParallelogram kPgm = kShapes.Parallelogram();
        const QmTriangle kTri = kShapes.Triangle();
        const QmParallelepiped kBox = kShapes.Parallelepiped();
        const QmParallelepiped kOther = kShapes.Parallelepiped();
        // Sampled once per case and reused by the comparisons below, instead of rebuilding 1,331
        // points for each.
        const auto kBoxSamples = Samples(kBox);
        float a, b, c, s, t;
        const float d0 = QmSqrDistance(p, kBox, &a, &b, &c);
        ASSERT_TRUE(InUnit(a) && InUnit(b) && InUnit(c)) << i;
        // Inside a solid the sampled minimum is not zero: the grid slack covers it.
        ExpectAgrees(d0, p, kBox.PointAt(a, b, c), BruteForce(Samples(p), kBoxSamples), 0.45f, "pt-ppd", i);
        const float d1 = QmSqrDistance(kSeg, kBox, &s, &a, &b, &c);
        EXPECT_LE(d1, BruteForce(Samples(kSeg), kBoxSamples) + 1e-4f) << i;
        // When the shapes meet, many parameter sets can name a shared point and the grids may
        // still be apart, so points and slack are compared only for a positive distance.
        if (d1 > 0.0f) {
            ExpectAgrees(d1, kSeg.PointAt(s), kBox.PointAt(a, b, c),
                         BruteForce(Samples(kSeg), kBoxSamples), 0.45f, "seg-ppd", i);
        }
        const float d2 = QmSqrDistance(kPgm, kBox, &s, &t, &a, &b, &c);
        EXPECT_LE(d2, BruteForce(Samples(kPgm), kBoxSamples) + 1e-4f) << i;
        if (d2 > 0.0f) {
            ExpectAgrees(d2, kPgm.PointAt(s, t), kBox.PointAt(a, b, c),
                         BruteForce(Samples(kPgm), kBoxSamples), 0.45f, "pgm-ppd", i);
        }
        const float d3 = QmSqrDistance(kTri, kBox, &s, &t, &a, &b, &c);
        EXPECT_LE(d3, BruteForce(Samples(kTri), kBoxSamples) + 1e-4f) << i;
        if (d3 > 0.0f) {
            ExpectAgrees(d3, kTri.PointAt(s, t), kBox.PointAt(a, b, c),
                         BruteForce(Samples(kTri), kBoxSamples), 0.45f, "tri-ppd", i);
        }
        // The outputs follow the argument order: afA belongs to kOther and afB to kBox.
        float afA[3], afB[3];
        const float d4 = QmSqrDistance(kOther, kBox, afA, afB);
        EXPECT_LE(d4, BruteForce(Samples(kOther), kBoxSamples) + 1e-4f) << i;
        if (d4 > 0.0f) {
            ExpectAgrees(d4, kOther.PointAt(afA[0], afA[1], afA[2]),
                         kBox.PointAt(afB[0], afB[1], afB[2]),
                         BruteForce(Samples(kOther), kBoxSamples), 0.6f, "ppd-ppd", i);
        }
    }
}

TEST(QmDistance, SpecificCases) {
    const QmTriangle kTri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    float s, t, r;
    EXPECT_FLOAT_EQ(QmSqrDistance(QmPoint3(0.25f, 0.25f, 1), kTri, &s, &t), 1.0f);
    EXPECT_FLOAT_EQ(s, 0.25f);
    // The nearest point is the corner (1, 0, 0), where s must be exactly 1, not merely close to
    // it.
    EXPECT_FLOAT_EQ(QmSqrDistance(QmPoint3(2, 0, 0), kTri, &s, &t), 1.0f);
    EXPECT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(QmSqrDistance(QmPoint3(-1, -1, 0), kTri, &s, &t), 2.0f);
    // The segment runs from z = 1 to z = -1 and pierces the triangle halfway, at 1 - 2 * 0.5 = 0.
    EXPECT_FLOAT_EQ(QmSqrDistance(QmSegment{{0.25f, 0.25f, 1}, {0, 0, -2}}, kTri, &r, &s, &t), 0.0f);
    EXPECT_FLOAT_EQ(r, 0.5f);

    float u;
    // Parallel segments covering x in [0, 2] and [1, 3] have many nearest pairs at distance 1. The
    // checks below pin one of them, x = 1, so a new tie rule fails here even if the distance stays
    // right.
    EXPECT_FLOAT_EQ(QmSqrDistance(QmSegment{{0, 0, 0}, {2, 0, 0}}, QmSegment{{1, 1, 0}, {2, 0, 0}}, &s, &u), 1.0f);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_EQ(u, 0.0f);

    const QmParallelepiped kCube{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float a, b, c;
    EXPECT_FLOAT_EQ(QmSqrDistance(QmPoint3(2, 0.5f, 0.5f), kCube, &a, &b, &c), 1.0f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(QmSqrDistance(QmPoint3(2, 2, 2), kCube, &a, &b, &c), 3.0f);
    // For a point inside, the distance is exactly 0 and the parameters are the point's own
    // coordinates in the cube.
    EXPECT_EQ(QmSqrDistance(QmPoint3(0.2f, 0.3f, 0.4f), kCube, &a, &b, &c), 0.0f);
    EXPECT_FLOAT_EQ(b, 0.3f);
    float afA[3], afB[3];
    const QmParallelepiped kShifted{{2, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_FLOAT_EQ(QmSqrDistance(kCube, kShifted, afA, afB), 1.0f);
}

// A triangle of no area divided by zero; its distance is that of its longest edge.
TEST(QmDistance, PointTriangleZeroAreaUsesLongestEdge) {
    const QmTriangle aFlat[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}},    // collinear, edge 0 longest
        {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},    // collinear, edge 1 longest
        {{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}},   // collinear, the third edge longest
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},    // a point
    };
    const QmPoint3 p(0.5f, 1.0f, 0.0f);
    for (const QmTriangle& kTri : aFlat) {
        float s, t;
        const float d = QmSqrDistance(p, kTri, &s, &t);
        ASSERT_TRUE(std::isfinite(d));
        ASSERT_TRUE(std::isfinite(s) && std::isfinite(t));
        // Collinear edges let different s and t name the same point, so the point they give is
        // checked, not their values.
        EXPECT_NEAR(d, (p - kTri.PointAt(s, t)).SqrLength(), 1e-6f);
        // The first three shapes contain x = 0.5 on the axis, 1 below p. The last is the origin
        // alone: 0.25 + 1 = 1.25.
        const float fExpected = kTri.m_kEdge0 == QmPoint3::Zero ? 1.25f : 1.0f;
        EXPECT_FLOAT_EQ(d, fExpected);
    }
}

// A long, narrow triangle: half of a wall's face 3,000 ft long and 3.5 ft high. A point 5.1 ft in
// front of the face, below its diagonal, is 5.1 ft from it, its closest point the point straight
// in front of it; a point beyond the far end is measured to the end's corner. In float a·c and b²
// agreed in their first seven digits, and the point in front came out hundreds of feet away.
TEST(QmDistance, PointToALongNarrowTriangleIsItsTrueDistance) {
    // The edges from the first corner have squared lengths 9,000,000 and 9,000,012.25 and dot
    // product 9,000,000, so a·c - b² is about 1.1e8 out of 8.1e13, near the limit of float
    // precision.
    const QmTriangle kFace = QmTriangle::FromCorners({70, 2900, 0}, {70, -100, 0}, {70, -100, 3.5f});
    float s, t;
    // At y = 1668 the diagonal is 3.5 * 1232 / 3000 = 1.44 high, so the foot at z = 1.1 lies
    // inside the triangle.
    EXPECT_NEAR(QmSqrDistance(QmPoint3(64.9f, 1668, 1.1f), kFace, &s, &t), 5.1f * 5.1f, 0.01f);
    const QmPoint3 kClosest = kFace.PointAt(s, t);
    EXPECT_NEAR(kClosest.x, 70.0f, 1e-3f);
    EXPECT_NEAR(kClosest.y, 1668.0f, 0.05f);
    EXPECT_NEAR(kClosest.z, 1.1f, 0.01f);
    EXPECT_NEAR(QmSqrDistance(QmPoint3(70, 2910, 0), kFace, &s, &t), 100.0f, 0.01f);
    EXPECT_NEAR(s, 0.0f, 1e-6f);
    EXPECT_NEAR(t, 0.0f, 1e-6f);
}

// A box flattened along one edge was measured against a face of zero area, and the
// parameters of a flat box could stay unwritten.
TEST(QmDistance, DegenerateParallelepipedUsesItsSpanningFace) {
    const QmParallelepiped kFlat{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}};  // edge 1 is zero
    // The start values lie outside [0, 1], so a parameter left unwritten fails the checks.
    float a = -7, b = -7, c = -7;
    const float d = QmSqrDistance(QmPoint3(0.5f, 2.0f, 0.5f), kFlat, &a, &b, &c);
    EXPECT_FLOAT_EQ(d, 4.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    // Edge 1 is zero, so any b gives the same point; only its range matters.
    EXPECT_TRUE(InUnit(b));
    const QmParallelepiped kFlatZ{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    EXPECT_FLOAT_EQ(QmSqrDistance(QmPoint3(0.5f, 0.5f, -3.0f), kFlatZ, &a, &b, &c), 9.0f);
    // c held 0.5 from the call before, so 0 shows that this call wrote it.
    EXPECT_EQ(c, 0.0f);
}

// Parallel edges of a collapsed parallelogram: the longer edge alone misses part of it.
TEST(QmDistance, CollapsedParallelogramCoversBothEdges) {
    const QmParallelogram kLine{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}};  // spans x in [0, 3]
    float s, t;
    // x = 3 needs s = t = 1. Edge 0 alone ends at x = 2 and would give 1 + 1 = 2.
    EXPECT_FLOAT_EQ(QmSqrDistance(QmPoint3(3, 1, 0), kLine, &s, &t), 1.0f);
    EXPECT_FLOAT_EQ((kLine.PointAt(s, t) - QmPoint3(3, 0, 0)).Length(), 0.0f);
}

// A segment of no length is a point; the parallel rule pinned the other parameter to 0.
TEST(QmDistance, ZeroLengthSegmentIsAPoint) {
    float s, t;
    const QmSegment kPoint{{0, 1, 0}, {0, 0, 0}};
    const QmSegment kLine{{-1, 0, 0}, {2, 0, 0}};
    EXPECT_FLOAT_EQ(QmSqrDistance(kPoint, kLine, &s, &t), 1.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // The same pair swapped, so the zero-length segment is tried in both argument positions; s now
    // belongs to kLine.
    EXPECT_FLOAT_EQ(QmSqrDistance(kLine, kPoint, &s, &t), 1.0f);
    EXPECT_FLOAT_EQ(s, 0.5f);
}
