#pragma once
// Squared distances between the geometric pieces of qm_primitives.h, with the parameters of
// the closest points. Every result is >= 0 and every parameter lies in its piece's domain
// ([0, 1], or the triangle's s, t >= 0, s + t <= 1). No state, no allocation.
//
// Degenerate pieces (zero-length edges, zero-area triangles, flat parallelepipeds) are answered
// by the piece they collapse to, never by a division by zero.

#include "engine/bounds/qm_primitives.h"

// Point to segment; t on the segment.
float QmSqrDistance(const QmPoint3& p, const QmSegment& kSeg, float* pfT);
// Segment to segment; s on segment 0, t on segment 1.
float QmSqrDistance(const QmSegment& kSeg0, const QmSegment& kSeg1, float* pfS, float* pfT);
// Point to parallelogram; s, t on the parallelogram.
float QmSqrDistance(const QmPoint3& p, const QmParallelogram& kPgm, float* pfS, float* pfT);
// Segment to parallelogram; r on the segment, s, t on the parallelogram.
float QmSqrDistance(const QmSegment& kSeg, const QmParallelogram& kPgm, float* pfR, float* pfS,
                    float* pfT);
// Parallelogram to parallelogram.
float QmSqrDistance(const QmParallelogram& kPgm0, const QmParallelogram& kPgm1, float* pfS0,
                    float* pfT0, float* pfS1, float* pfT1);
// Point to triangle; s, t on the triangle.
float QmSqrDistance(const QmPoint3& p, const QmTriangle& kTri, float* pfS, float* pfT);
// Segment to triangle; r on the segment, s, t on the triangle.
float QmSqrDistance(const QmSegment& kSeg, const QmTriangle& kTri, float* pfR, float* pfS,
                    float* pfT);
// Triangle to parallelogram; s, t on the triangle, s', t' on the parallelogram.
float QmSqrDistance(const QmTriangle& kTri, const QmParallelogram& kPgm, float* pfS, float* pfT,
                    float* pfS2, float* pfT2);
// Triangle to parallelepiped; s, t on the triangle, a, b, c in the parallelepiped.
float QmSqrDistance(const QmTriangle& kTri, const QmParallelepiped& kPpd, float* pfS, float* pfT,
                    float* pfA, float* pfB, float* pfC);
// Point to parallelepiped.
float QmSqrDistance(const QmPoint3& p, const QmParallelepiped& kPpd, float* pfA, float* pfB,
                    float* pfC);
// Segment to parallelepiped; s on the segment.
float QmSqrDistance(const QmSegment& kSeg, const QmParallelepiped& kPpd, float* pfS, float* pfA,
                    float* pfB, float* pfC);
// Parallelogram to parallelepiped; u, v on the parallelogram.
float QmSqrDistance(const QmParallelogram& kPgm, const QmParallelepiped& kPpd, float* pfU,
                    float* pfV, float* pfA, float* pfB, float* pfC);
// Parallelepiped to parallelepiped; afA on the first, afB on the second.
float QmSqrDistance(const QmParallelepiped& kPpdA, const QmParallelepiped& kPpdB, float afA[3],
                    float afB[3]);

// The names the volume tests use for the same queries.
inline float QmPointTriangleDistance(const QmPoint3& p, const QmTriangle& kTri, float* pfS,
                                     float* pfT) {
    return QmSqrDistance(p, kTri, pfS, pfT);
}
inline float QmSegmentTriangleDistance(const QmSegment& kSeg, const QmTriangle& kTri, float* pfR,
                                       float* pfS, float* pfT) {
    return QmSqrDistance(kSeg, kTri, pfR, pfS, pfT);
}
inline float QmPointBoxDistance(const QmPoint3& p, const QmParallelepiped& kBox, float afU[3]) {
    return QmSqrDistance(p, kBox, &afU[0], &afU[1], &afU[2]);
}
inline float QmSegmentBoxDistance(const QmSegment& kSeg, const QmParallelepiped& kBox, float* pfS,
                                  float afU[3]) {
    return QmSqrDistance(kSeg, kBox, pfS, &afU[0], &afU[1], &afU[2]);
}
inline float QmRectangleBoxDistance(const QmParallelogram& kRect, const QmParallelepiped& kBox,
                                    float afR[2], float afU[3]) {
    return QmSqrDistance(kRect, kBox, &afR[0], &afR[1], &afU[0], &afU[1], &afU[2]);
}
inline float QmParallelepipedBoxDistance(const QmParallelepiped& kPpd, const QmParallelepiped& kBox,
                                         float afP[3], float afU[3]) {
    return QmSqrDistance(kPpd, kBox, afP, afU);
}
