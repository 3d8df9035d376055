// Distances from points, segments, parallelograms and parallelepipeds to triangles.
#include <cmath>

#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_distance_local.h"

using namespace QmDistanceLocal;

namespace {

// As an angle the limit is about 0.001 radian from zero or from a straight line. It is multiplied
// by a * c before use, so the size of the triangle does not matter.
constexpr float kFlatTriangle = 1e-6f;  // sin^2 of the corner angle below which a triangle is flat

// A triangle of (nearly) no area: the distance to its longest edge, which covers the other two.
float PointToFlatTriangle(const QmPoint3& p, const QmTriangle& kTri, float* pfS, float* pfT) {
    const QmPoint3 kEdge2 = kTri.m_kEdge1 - kTri.m_kEdge0;
    const float a = kTri.m_kEdge0.SqrLength();
    const float c = kTri.m_kEdge1.SqrLength();
    const float g = kEdge2.SqrLength();
    float u;
    // Ties go to the earlier edge. A triangle shrunk to a point has three zero lengths and ends
    // here, where the segment query answers it as a point.
    if (a >= c && a >= g) {
        const float d = QmSqrDistance(p, QmSegment{kTri.m_kOrigin, kTri.m_kEdge0}, &u);
        *pfS = u;
        *pfT = 0.0f;
        return d;
    }
    if (c >= g) {
        const float d = QmSqrDistance(p, QmSegment{kTri.m_kOrigin, kTri.m_kEdge1}, &u);
        *pfS = 0.0f;
        *pfT = u;
        return d;
    }
    // This edge runs from the e0 corner to the e1 corner, so moving along it trades s for t and s
    // + t stays 1.
    const float d = QmSqrDistance(p, QmSegment{kTri.m_kOrigin + kTri.m_kEdge0, kEdge2}, &u);
    *pfS = 1.0f - u;
    *pfT = u;
    return d;
}

}  // namespace

// The direction follows the right-hand rule from edge 0 to edge 1, so exchanging the edges flips
// it. For a triangle of no area the cross product is zero and has no direction.
QmPoint3 QmTriangle::UnitNormal() const {
    return QmUnitOrZero(m_kEdge0.Cross(m_kEdge1));
}

float QmSqrDistance(const QmPoint3& p, const QmTriangle& kTri, float* pfS, float* pfT) {
    // In double: for a long, narrow triangle (a wall's face, thousands of feet long and a few
    // high) a·c and b² agree in their first seven digits, and in float their difference and the
    // parameters s and t below were rounding noise: a point beside the face was answered far
    // from it, and a body there never met the face.
    const double kD[3] = {double(kTri.m_kOrigin.x) - p.x, double(kTri.m_kOrigin.y) - p.y, double(kTri.m_kOrigin.z) - p.z};
    const double e0[3] = {kTri.m_kEdge0.x, kTri.m_kEdge0.y, kTri.m_kEdge0.z};
    const double e1[3] = {kTri.m_kEdge1.x, kTri.m_kEdge1.y, kTri.m_kEdge1.z};
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    const double a = dot(e0, e0);
    const double b = dot(e0, e1);
    const double c = dot(e1, e1);
    const double d = dot(e0, kD);
    const double e = dot(e1, kD);
    const double f = dot(kD, kD);
    const double fDet = std::fabs(a * c - b * b);
    // Written as a negated comparison so that a NaN determinant also takes the flat path. Past
    // this test a, c and fDet are positive and can be divided by.
    if (!(fDet > kFlatTriangle * a * c) || a <= 0.0f || c <= 0.0f) {
        return PointToFlatTriangle(p, kTri, pfS, pfT);
    }
    // Numerators of the unconstrained minimum. Their signs and the sum s + t against fDet pick one
    // of seven regions: the inside, three beside an edge and three beyond a corner.
    double s = b * e - c * d;
    double t = b * d - a * e;
    auto q = [&](double fS, double fT) {
        return std::fabs(a * fS * fS + 2.0f * b * fS * fT + c * fT * fT + 2.0f * d * fS +
                         2.0f * e * fT + f);
    };
    // The values of q at the corners (1, 0) and (0, 1), where the searches along the slanted edge
    // start or end.
    const double q10 = a + 2.0 * d + f;
    const double q01 = c + 2.0 * e + f;
    double fResult;
    // Edge A (t = 0) with s clamped.
    auto edgeA = [&]() {
        // The lambda writes the enclosing s and t. It has no clamp at s = 0, so it may be called
        // only when d < 0, as both callers ensure.
        t = 0.0f;
        if (a <= -d) { s = 1.0f; return std::fabs(q10); }
        s = -d / a;
        return std::fabs(f - d * d / a);
    };
    if (s + t <= fDet) {
        if (s >= 0.0f && t >= 0.0f) {
            s /= fDet;
            t /= fDet;
            fResult = q(s, t);
        } else if (s < 0.0f && t < 0.0f && d < 0.0f) {
            // Beyond the corner at the origin, d < 0 means q falls along edge A. Otherwise the
            // next branch searches edge B, which also covers the corner itself.
            fResult = edgeA();
        } else if (s < 0.0f) {
            s = 0.0f;
            if (e >= 0.0f) { t = 0.0f; fResult = std::fabs(f); }
            else if (c <= -e) { t = 1.0f; fResult = std::fabs(q01); }
            else { t = -e / c; fResult = std::fabs(f - e * e / c); }
        } else {
            if (d >= 0.0f) { s = 0.0f; t = 0.0f; fResult = std::fabs(f); }
            else { fResult = edgeA(); }
        }
    } else {
        // The squared length of the slanted edge from (1, 0) to (0, 1). It is positive because
        // flat triangles have already left.
        const double g = a - 2.0 * b + c;
        if (s < 0.0f) {
            // Compares the slopes in t and s at the corner (0, 1). If the one in t is larger, q
            // falls along the slanted edge towards (1, 0); if not, the minimum is on edge B.
            if (c + e > b + d) {
                const double n = (c + e) - (b + d);
                if (n >= g) { s = 1.0f; t = 0.0f; fResult = std::fabs(q10); }
                else { s = n / g; t = 1.0f - s; fResult = std::fabs(q01 - n * s); }
            } else {
                s = 0.0f;
                if (c + e <= 0.0f) { t = 1.0f; fResult = std::fabs(q01); }
                else if (e >= 0.0f) { t = 0.0f; fResult = std::fabs(f); }
                else { t = -e / c; fResult = std::fabs(f - e * e / c); }
            }
        } else if (t < 0.0f) {
            // The mirror case at the corner (1, 0): n and t measure the way back towards (0, 1),
            // and the alternative is edge A.
            if (a + d > b + e) {
                const double n = (a + d) - (b + e);
                if (n >= g) { t = 1.0f; s = 0.0f; fResult = std::fabs(q01); }
                else { t = n / g; s = 1.0f - t; fResult = std::fabs(q10 - n * t); }
            } else {
                t = 0.0f;
                if (a + d <= 0.0f) { s = 1.0f; fResult = std::fabs(q10); }
                else if (d >= 0.0f) { s = 0.0f; fResult = std::fabs(f); }
                else { s = -d / a; fResult = std::fabs(f - d * d / a); }
            }
        } else {
            // Only the slanted edge is left. For e0 = (1, 0, 0), e1 = (0, 1, 0) at the origin and
            // the point (1, 1, 0), n = 1 and g = 2, so s = t = 0.5; q01 is 1 and the result 0.5.
            const double n = (c + e) - (b + d);
            if (n <= 0.0f) { s = 0.0f; t = 1.0f; fResult = std::fabs(q01); }
            else if (n >= g) { s = 1.0f; t = 0.0f; fResult = std::fabs(q10); }
            else { s = n / g; t = 1.0f - s; fResult = std::fabs(q01 - n * s); }
        }
    }
    *pfS = static_cast<float>(s);
    *pfT = static_cast<float>(t);
    return static_cast<float>(fResult);
}

namespace {

// Triangle edges as segments: A = (origin, e0), B = (origin, e1), C = (origin + e0, e1 - e0).
enum TriangleEdge { EDGE_A, EDGE_B, EDGE_C };

// The start and direction chosen here fix what u means in EdgeParameters, so the two switches must
// change together.
QmSegment EdgeSegment(const QmTriangle& kTri, TriangleEdge eEdge) {
    switch (eEdge) {
        case EDGE_A: return {kTri.m_kOrigin, kTri.m_kEdge0};
        case EDGE_B: return {kTri.m_kOrigin, kTri.m_kEdge1};
        default: return {kTri.m_kOrigin + kTri.m_kEdge0, kTri.m_kEdge1 - kTri.m_kEdge0};
    }
}

// Turns a position on an edge back into triangle parameters: u = 0.25 on edge C gives s = 0.75, t
// = 0.25.
void EdgeParameters(TriangleEdge eEdge, float u, float* pfS, float* pfT) {
    switch (eEdge) {
        case EDGE_A: *pfS = u; *pfT = 0.0f; break;
        case EDGE_B: *pfS = 0.0f; *pfT = u; break;
        default: *pfS = 1.0f - u; *pfT = u; break;
    }
}

}  // namespace

// Finds where the segment's line crosses the triangle's plane and accepts it if it lies within
// both pieces. Otherwise the limits that the crossing passes supply the candidates.
float QmSqrDistance(const QmSegment& kSeg, const QmTriangle& kTri, float* pfR, float* pfS,
                    float* pfT) {
    const QmPoint3& m = kSeg.m_kDirection;
    const QmPoint3& e0 = kTri.m_kEdge0;
    const QmPoint3& e1 = kTri.m_kEdge1;
    const QmPoint3 kD = kSeg.m_kOrigin - kTri.m_kOrigin;
    const Solve3 kSol = SolveSegmentToPatch(kSeg.m_kOrigin, m, kTri.m_kOrigin, e0, e1);

    Best kBest;
    auto offerEdge = [&](TriangleEdge eEdge) {
        float r, u;
        if (kBest.Offer(QmSqrDistance(kSeg, EdgeSegment(kTri, eEdge), &r, &u))) {
            *pfR = r;
            EdgeParameters(eEdge, u, pfS, pfT);
        }
    };
    auto offerEnd = [&](float fR) {
        float s, t;
        if (kBest.Offer(QmSqrDistance(kSeg.PointAt(fR), kTri, &s, &t))) {
            *pfR = fR;
            *pfS = s;
            *pfT = t;
        }
    };

    // Covers a segment parallel to the plane, a segment of zero length and a flat triangle. The
    // nearest pair then involves an edge of the triangle or an end of the segment, so all five are
    // compared.
    if (kSol.Degenerate()) {
        offerEdge(EDGE_A);
        offerEdge(EDGE_B);
        offerEdge(EDGE_C);
        offerEnd(0.0f);
        offerEnd(1.0f);
        return kBest.fDistance;
    }
    const float r = kSol.afX[0] / kSol.fDet;
    const float s = kSol.afX[1] / kSol.fDet;
    const float t = kSol.afX[2] / kSol.fDet;
    const bool bInside = s >= 0.0f && t >= 0.0f && s + t <= 1.0f;
    if (bInside && r >= 0.0f && r <= 1.0f) {
        *pfR = r;
        *pfS = s;
        *pfT = t;
        // The three directions are independent here, so this is a true crossing and the value is
        // zero but for rounding.
        return (kD + m * r - e0 * s - e1 * t).SqrLength();
    }
    if (!bInside) {
        if (s + t > 1.0f) {
            // Past a corner two edges meet, and either may be nearer to the segment, so both are
            // offered. Beside one edge that edge is enough.
            if (s < 0.0f) { offerEdge(EDGE_B); offerEdge(EDGE_C); }
            else if (t < 0.0f) { offerEdge(EDGE_A); offerEdge(EDGE_C); }
            else { offerEdge(EDGE_C); }
        } else if (s < 0.0f && t < 0.0f) {
            offerEdge(EDGE_B);
            offerEdge(EDGE_A);
        } else if (s < 0.0f) {
            offerEdge(EDGE_B);
        } else {
            offerEdge(EDGE_A);
        }
    }
    // Tested apart from the edges, since the crossing can miss both pieces at once. If it is
    // inside the triangle but off the segment, this end is the only candidate.
    if (r < 0.0f) offerEnd(0.0f);
    else if (r > 1.0f) offerEnd(1.0f);
    return kBest.fDistance;
}

// Compares the three triangle edges with the parallelogram and then its four edges with the
// triangle. If the pieces cross, an edge of one passes through the other and its test finds the
// contact.
float QmSqrDistance(const QmTriangle& kTri, const QmParallelogram& kPgm, float* pfS, float* pfT,
                    float* pfS2, float* pfT2) {
    Best kBest;
    const TriangleEdge aeEdges[3] = {EDGE_A, EDGE_B, EDGE_C};
    for (TriangleEdge eEdge : aeEdges) {
        float r, s, t;
        if (kBest.Offer(QmSqrDistance(EdgeSegment(kTri, eEdge), kPgm, &r, &s, &t))) {
            EdgeParameters(eEdge, r, pfS, pfT);
            *pfS2 = s;
            *pfT2 = t;
        }
    }
    // Parallelogram edges at t' = 0, s' = 0, t' = 1, s' = 1.
    const QmSegment aPgmEdges[4] = {
        {kPgm.m_kOrigin, kPgm.m_kEdge0}, {kPgm.m_kOrigin, kPgm.m_kEdge1},
        {kPgm.m_kOrigin + kPgm.m_kEdge1, kPgm.m_kEdge0}, {kPgm.m_kOrigin + kPgm.m_kEdge0, kPgm.m_kEdge1}};
    // The roles are reversed: u runs along a parallelogram edge and becomes s' or t', while s and
    // t come straight from the triangle. Equal distances keep the answer of the first loop.
    for (int i = 0; i < 4; i++) {
        float u, s, t;
        if (kBest.Offer(QmSqrDistance(aPgmEdges[i], kTri, &u, &s, &t))) {
            *pfS = s;
            *pfT = t;
            *pfS2 = (i == 0 || i == 2) ? u : (i == 3 ? 1.0f : 0.0f);
            *pfT2 = (i == 1 || i == 3) ? u : (i == 2 ? 1.0f : 0.0f);
        }
    }
    return kBest.fDistance;
}
