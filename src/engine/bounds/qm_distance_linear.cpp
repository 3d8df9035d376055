// Distances between points, segments and parallelograms.
#include <cmath>

#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_distance_local.h"

using namespace QmDistanceLocal;

namespace QmDistanceLocal {

namespace {

// In exact arithmetic q is a squared distance and cannot be negative, but near contact the large
// terms cancel and rounding can leave a tiny negative sum. The absolute value keeps the promise
// that every result is >= 0.
float Quadratic(float a, float b, float c, float d, float e, float f, float s, float t) {
    return std::fabs(a * s * s + 2.0f * b * s * t + c * t * t + 2.0f * d * s + 2.0f * e * t + f);
}

// Edge searches of the unit square; the free parameter is clamped to [0, 1].
float EdgeT0(float a, float d, float f, float* pfS, float* pfT) {
    *pfT = 0.0f;
    // d is half the slope of q at s = 0, so d >= 0 puts the minimum at the start of the edge. This
    // also answers an edge of zero length, where a and d are both 0, before anything divides by a.
    if (d >= 0.0f) { *pfS = 0.0f; return std::fabs(f); }
    if (-d >= a) { *pfS = 1.0f; return std::fabs(a + 2.0f * d + f); }
    *pfS = -d / a;
    // Putting s = -d / a into q leaves f - d * d / a. With a = 4, d = -1 and f = 1 the minimum is
    // at s = 0.25 and the value is 0.75.
    return std::fabs(f - d * d / a);
}

// With t fixed at 1, q becomes a s^2 + 2(b + d) s + (c + 2e + f), so this is the t = 0 search with
// b + d as the half slope and c + 2e + f as the constant.
float EdgeT1(float a, float b, float c, float d, float e, float f, float* pfS, float* pfT) {
    *pfT = 1.0f;
    const float j = b + d;
    if (j >= 0.0f) { *pfS = 0.0f; return std::fabs(c + 2.0f * e + f); }
    if (-j >= a) { *pfS = 1.0f; return std::fabs(a + c + f + 2.0f * (b + d + e)); }
    *pfS = -j / a;
    return std::fabs(c + 2.0f * e + f - j * j / a);
}

// The t = 0 search with the two parameters exchanged: c and e take the places of a and d, and t is
// the one that is clamped.
float EdgeS0(float c, float e, float f, float* pfS, float* pfT) {
    *pfS = 0.0f;
    if (e >= 0.0f) { *pfT = 0.0f; return std::fabs(f); }
    if (-e >= c) { *pfT = 1.0f; return std::fabs(c + 2.0f * e + f); }
    *pfT = -e / c;
    return std::fabs(f - e * e / c);
}

float EdgeS1(float a, float b, float c, float d, float e, float f, float* pfS, float* pfT) {
    *pfS = 1.0f;
    // Half the slope of q in t at the corner (1, 0). The constant term along this edge is a + 2d +
    // f.
    const float g = b + e;
    if (g >= 0.0f) { *pfT = 0.0f; return std::fabs(a + 2.0f * d + f); }
    if (-g >= c) { *pfT = 1.0f; return std::fabs(a + c + f + 2.0f * (b + d + e)); }
    *pfT = -g / c;
    return std::fabs(a + 2.0f * d + f - g * g / c);
}

}  // namespace

// Solves for the point where both slopes of q vanish and, if that lies outside the square,
// searches the one edge that must hold the minimum. For a = 1, b = 0, c = 1, d = -2, e = -0.5, f =
// 4.25 (a point at (2, 0.5) beside a unit square) s is 2 against a determinant of 1, so edge s = 1
// is searched and gives t = 0.5 and the value 1.
float MinimizeUnitSquare(float a, float b, float c, float d, float e, float f, float* pfS,
                         float* pfT) {
    const float fDet = std::fabs(a * c - b * b);
    // Both are still multiplied by fDet, so the range tests compare with fDet instead of 1 and the
    // division waits until the determinant is known to be positive.
    const float s = b * e - c * d;
    const float t = b * d - a * e;
    const bool bSLow = s < 0.0f, bSHigh = s > fDet;
    const bool bTLow = t < 0.0f, bTHigh = t > fDet;
    if (!bSLow && !bSHigh && !bTLow && !bTHigh && fDet > 0.0f) {
        *pfS = s / fDet;
        *pfT = t / fDet;
        return Quadratic(a, b, c, d, e, f, *pfS, *pfT);
    }
    if (bSHigh) {
        if (bTLow) {
            // Beyond the corner (1, 0) two edges compete. a + d is half the slope in s at that
            // corner: when it is positive, q falls on moving back along t = 0, so that edge wins.
            // The other corner regions choose by the same slope test at their own corner.
            return -d < a ? EdgeT0(a, d, f, pfS, pfT) : EdgeS1(a, b, c, d, e, f, pfS, pfT);
        }
        if (bTHigh) {
            return a >= -(b + d) ? EdgeT1(a, b, c, d, e, f, pfS, pfT)
                                 : EdgeS1(a, b, c, d, e, f, pfS, pfT);
        }
        return EdgeS1(a, b, c, d, e, f, pfS, pfT);
    }
    if (bSLow) {
        if (bTHigh) {
            return b + d < 0.0f ? EdgeT1(a, b, c, d, e, f, pfS, pfT) : EdgeS0(c, e, f, pfS, pfT);
        }
        if (bTLow) {
            return d < 0.0f ? EdgeT0(a, d, f, pfS, pfT) : EdgeS0(c, e, f, pfS, pfT);
        }
        return EdgeS0(c, e, f, pfS, pfT);
    }
    if (bTLow) {
        return EdgeT0(a, d, f, pfS, pfT);
    }
    if (bTHigh) {
        return EdgeT1(a, b, c, d, e, f, pfS, pfT);
    }
    // In range with a zero determinant: only s = t = 0 gets here.
    *pfS = 0.0f;
    *pfT = 0.0f;
    return std::fabs(f);
}

// Cramer's rule: each unknown is a column of cofactors times y. The division is left to the
// caller, which must ask Degenerate() first because fDet may be zero.
Solve3 SolveByCofactors(const float m[3][3], const float y[3]) {
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float c10 = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    const float c11 = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    const float c12 = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    const float c20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    const float c21 = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    const float c22 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    Solve3 k;
    k.fDet = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // For a matrix of dot products the diagonal holds the squared lengths, so this is the largest
    // value the determinant can reach, met when the three directions are perpendicular.
    k.fScale = std::fabs(m[0][0] * m[1][1] * m[2][2]);
    k.afX[0] = c00 * y[0] + c10 * y[1] + c20 * y[2];
    k.afX[1] = c01 * y[0] + c11 * y[1] + c21 * y[2];
    k.afX[2] = c02 * y[0] + c12 * y[1] + c22 * y[2];
    return k;
}

// Each row sets one derivative of |kD + r m - s e0 - t e1|^2 to zero, in the order r, s, t. The
// minus signs come from the patch being subtracted and keep the matrix symmetric.
Solve3 SolveSegmentToPatch(const QmPoint3& kOrigin, const QmPoint3& m, const QmPoint3& kPatchOrigin,
                           const QmPoint3& e0, const QmPoint3& e1) {
    const QmPoint3 kD = kOrigin - kPatchOrigin;
    const float aafM[3][3] = {{m.Dot(m), -m.Dot(e0), -m.Dot(e1)},
                              {-e0.Dot(m), e0.Dot(e0), e0.Dot(e1)},
                              {-e1.Dot(m), e1.Dot(e0), e1.Dot(e1)}};
    const float afY[3] = {-m.Dot(kD), e0.Dot(kD), e1.Dot(kD)};
    return SolveByCofactors(aafM, afY);
}

}  // namespace QmDistanceLocal

float QmSqrDistance(const QmPoint3& p, const QmSegment& kSeg, float* pfT) {
    const QmPoint3 w = p - kSeg.m_kOrigin;
    float t = w.Dot(kSeg.m_kDirection);
    // A segment of zero length gives a dot product of 0 and returns here, so the division by
    // fLength below never sees zero.
    if (t <= 0.0f) {
        *pfT = 0.0f;
        return w.SqrLength();
    }
    const float fLength = kSeg.m_kDirection.SqrLength();
    if (t >= fLength) {
        *pfT = 1.0f;
        return (w - kSeg.m_kDirection).SqrLength();
    }
    // The direction is not of unit length, so the dot product is divided by the squared length.
    // For direction (4, 0, 0) from the origin and the point (1, 2, 0), t is 4 / 16 = 0.25 and the
    // result is 4.
    t /= fLength;
    *pfT = t;
    return (w - kSeg.m_kDirection * t).SqrLength();
}

float QmSqrDistance(const QmSegment& kSeg0, const QmSegment& kSeg1, float* pfS, float* pfT) {
    const QmPoint3& d0 = kSeg0.m_kDirection;
    const QmPoint3& d1 = kSeg1.m_kDirection;
    const QmPoint3 kDelta = kSeg0.m_kOrigin - kSeg1.m_kOrigin;
    // Coefficients of |kDelta + s d0 - t d1|^2. Because d1 is subtracted, b is positive when the
    // two directions oppose each other, which the parallel case relies on.
    const float a = d0.Dot(d0), b = -d0.Dot(d1), c = d1.Dot(d1);
    const float d = d0.Dot(kDelta), e = -d1.Dot(kDelta), f = kDelta.Dot(kDelta);
    if (!IsDegenerate(d0.Cross(d1).SqrLength(), a * c, kParallel)) {
        return MinimizeUnitSquare(a, b, c, d, e, f, pfS, pfT);
    }
    // A segment of no length is a point: the parallel rule below would divide by its length.
    if (a <= 0.0f) {
        *pfS = 0.0f;
        return QmSqrDistance(kSeg0.m_kOrigin, kSeg1, pfT);
    }
    if (c <= 0.0f) {
        *pfT = 0.0f;
        // The roles are exchanged: segment 1 is the point, so the parameter that comes back
        // belongs to segment 0.
        return QmSqrDistance(kSeg1.m_kOrigin, kSeg0, pfS);
    }
    float s, t;
    // For parallel lines the start of segment 1 falls at s = -d / a on segment 0, and b > 0 means
    // segment 1 runs back from there. With d0 = (4, 0, 0) at the origin and segment 1 from (6, 1,
    // 0) along (-4, 0, 0), a = 16, b = 16 and d = -24, so s = 1, t = 8 / 16 = 0.5 and the squared
    // distance is 1.
    if (b > 0.0f) {
        if (d >= 0.0f) {
            s = 0.0f; t = 0.0f;
        } else if (-d > a) {
            s = 1.0f;
            t = b <= -(d + a) ? 1.0f : -(d + a) / b;
        } else {
            s = -d / a; t = 0.0f;
        }
    } else {
        // Both segments run the same way. If segment 1 starts at or past the far end it only moves
        // away; if it starts before segment 0, t advances until it draws level with s = 0 or
        // segment 1 ends.
        if (-d >= a) {
            s = 1.0f; t = 0.0f;
        } else if (d > 0.0f) {
            s = 0.0f;
            t = d < -b ? -d / b : 1.0f;
        } else {
            s = -d / a; t = 0.0f;
        }
    }
    *pfS = s;
    *pfT = t;
    return std::fabs(a * s * s + 2.0f * b * s * t + c * t * t + 2.0f * d * s + 2.0f * e * t + f);
}

float QmSqrDistance(const QmPoint3& p, const QmParallelogram& kPgm, float* pfS, float* pfT) {
    const QmPoint3& e0 = kPgm.m_kEdge0;
    const QmPoint3& e1 = kPgm.m_kEdge1;
    const QmPoint3 w = kPgm.m_kOrigin - p;
    const float a = e0.Dot(e0), b = e0.Dot(e1), c = e1.Dot(e1);
    const float d = e0.Dot(w), e = e1.Dot(w), f = w.Dot(w);
    // a * c - b * b is the squared area of the parallelogram, and against a * c it measures the
    // squared sine between the edges.
    if (!IsDegenerate(a * c - b * b, a * c, kFlatPair)) {
        return MinimizeUnitSquare(a, b, c, d, e, f, pfS, pfT);
    }
    // Collapsed to a line: the longer edge first, then the three others, since with parallel
    // edges the longer one alone need not cover the whole shape.
    const QmSegment aEdges[4] = {
        {kPgm.m_kOrigin, e0}, {kPgm.m_kOrigin, e1},
        {kPgm.m_kOrigin + e1, e0}, {kPgm.m_kOrigin + e0, e1}};
    // The first candidate wins a tie, so this order also decides which parameters are reported.
    // Edges (1, 0, 0) and (2, 0, 0) show why the rest are needed: the shape reaches x = 3, the
    // longer edge only x = 2. Index 2 here is the side t = 1 and index 3 the side s = 1.
    const int aiOrder[4] = {c <= a ? 0 : 1, c <= a ? 1 : 0, 2, 3};
    Best kBest;
    for (int iEdge : aiOrder) {
        float u;
        if (kBest.Offer(QmSqrDistance(p, aEdges[iEdge], &u))) {
            *pfS = (iEdge == 0 || iEdge == 2) ? u : (iEdge == 3 ? 1.0f : 0.0f);
            *pfT = (iEdge == 1 || iEdge == 3) ? u : (iEdge == 2 ? 1.0f : 0.0f);
        }
    }
    return kBest.fDistance;
}

float QmSqrDistance(const QmSegment& kSeg, const QmParallelogram& kPgm, float* pfR, float* pfS,
                    float* pfT) {
    const QmPoint3& m = kSeg.m_kDirection;
    const QmPoint3& e0 = kPgm.m_kEdge0;
    const QmPoint3& e1 = kPgm.m_kEdge1;
    const QmPoint3 kD = kSeg.m_kOrigin - kPgm.m_kOrigin;
    const Solve3 kSol = SolveSegmentToPatch(kSeg.m_kOrigin, m, kPgm.m_kOrigin, e0, e1);

    const QmSegment kEdgeT0{kPgm.m_kOrigin, e0};
    const QmSegment kEdgeS0{kPgm.m_kOrigin, e1};
    const QmSegment kEdgeT1{kPgm.m_kOrigin + e1, e0};
    const QmSegment kEdgeS1{kPgm.m_kOrigin + e0, e1};
    Best kBest;
    // u is the position along the offered edge. bEdgeAlongS says whether it stands for s or t, and
    // fFixed is the value of the other one. The outputs change only when the candidate is
    // accepted, so they stay matched to the best distance.
    auto offerEdge = [&](const QmSegment& kEdge, bool bEdgeAlongS, float fFixed) {
        float r, u;
        if (kBest.Offer(QmSqrDistance(kSeg, kEdge, &r, &u))) {
            *pfR = r;
            *pfS = bEdgeAlongS ? u : fFixed;
            *pfT = bEdgeAlongS ? fFixed : u;
        }
    };
    auto offerEnd = [&](float fR) {
        float s, t;
        if (kBest.Offer(QmSqrDistance(kSeg.PointAt(fR), kPgm, &s, &t))) {
            *pfR = fR;
            *pfS = s;
            *pfT = t;
        }
    };

    // A segment of zero length and a collapsed parallelogram come here too, since their
    // determinant is also negligible. No single crossing point exists, so every edge and both ends
    // are tried.
    if (kSol.Degenerate()) {
        // Segment parallel to the plane.
        offerEdge(kEdgeT0, true, 0.0f);
        offerEdge(kEdgeS0, false, 0.0f);
        offerEdge(kEdgeT1, true, 1.0f);
        offerEdge(kEdgeS1, false, 1.0f);
        offerEnd(0.0f);
        offerEnd(1.0f);
        return kBest.fDistance;
    }
    const float r = kSol.afX[0] / kSol.fDet;
    const float s = kSol.afX[1] / kSol.fDet;
    const float t = kSol.afX[2] / kSol.fDet;
    if (r >= 0.0f && r <= 1.0f && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f) {
        *pfR = r;
        *pfS = s;
        *pfT = t;
        // With three independent directions the line crosses the plane at exactly this point, so
        // the result is zero apart from rounding.
        return (kD + m * r - e0 * s - e1 * t).SqrLength();
    }
    // The crossing lies outside at least one range, and only the limits it passes are tried. With
    // r = 2 and s = t = 0.5, the far end of the segment is the sole candidate.
    if (s < 0.0f) offerEdge(kEdgeS0, false, 0.0f);
    else if (s > 1.0f) offerEdge(kEdgeS1, false, 1.0f);
    if (t < 0.0f) offerEdge(kEdgeT0, true, 0.0f);
    else if (t > 1.0f) offerEdge(kEdgeT1, true, 1.0f);
    if (r < 0.0f) offerEnd(0.0f);
    else if (r > 1.0f) offerEnd(1.0f);
    return kBest.fDistance;
}

// Two flat patches always have a nearest pair with a point on an edge of one of them, so testing
// each one's four edges against the other covers crossings as well as gaps.
float QmSqrDistance(const QmParallelogram& kPgm0, const QmParallelogram& kPgm1, float* pfS0,
                    float* pfT0, float* pfS1, float* pfT1) {
    Best kBest;
    // Edges of one parallelogram, in the order t = 0, s = 0, s = 1, t = 1.
    auto edges = [](const QmParallelogram& k, QmSegment aOut[4]) {
        aOut[0] = {k.m_kOrigin, k.m_kEdge0};
        aOut[1] = {k.m_kOrigin, k.m_kEdge1};
        aOut[2] = {k.m_kOrigin + k.m_kEdge0, k.m_kEdge1};
        aOut[3] = {k.m_kOrigin + k.m_kEdge1, k.m_kEdge0};
    };
    // Maps an edge parameter u of edge i to the (s, t) of its parallelogram.
    auto onEdge = [](int i, float u, float* pfS, float* pfT) {
        // -1 marks the parameter that follows u: edge 2 with u = 0.3 gives s = 1, t = 0.3. The
        // tables must keep the order of the edges lambda, which differs from the order in the
        // point query.
        static const float afFixedS[4] = {-1.0f, 0.0f, 1.0f, -1.0f};
        static const float afFixedT[4] = {0.0f, -1.0f, -1.0f, 1.0f};
        *pfS = afFixedS[i] < 0.0f ? u : afFixedS[i];
        *pfT = afFixedT[i] < 0.0f ? u : afFixedT[i];
    };
    QmSegment aEdges[4];
    edges(kPgm0, aEdges);
    for (int i = 0; i < 4; i++) {
        float u, s, t;
        if (kBest.Offer(QmSqrDistance(aEdges[i], kPgm1, &u, &s, &t))) {
            onEdge(i, u, pfS0, pfT0);
            *pfS1 = s;
            *pfT1 = t;
        }
    }
    // The same kBest carries on, so this pass replaces the first answer only with a smaller
    // distance. The edge parameter now belongs to the second parallelogram.
    edges(kPgm1, aEdges);
    for (int i = 0; i < 4; i++) {
        float u, s, t;
        if (kBest.Offer(QmSqrDistance(aEdges[i], kPgm0, &u, &s, &t))) {
            onEdge(i, u, pfS1, pfT1);
            *pfS0 = s;
            *pfT0 = t;
        }
    }
    return kBest.fDistance;
}
