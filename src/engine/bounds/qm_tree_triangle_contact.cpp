// Moving contact of two box-tree leaf triangles, found through edges: the earliest time at
// which an edge of either triangle, moving relative to the other, meets it.
#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/bounds/qm_box_tree.h"

namespace {
// Taken relative to a times c, this is the squared sine of the angle at p2, so the limit does not
// depend on the triangle's size.
constexpr float kFlatTriangle = 1e-12f;  // relative determinant below which a triangle is flat
}

// Solves the two normal equations for x - p2 along the edges from p2, so a point off the plane
// gets the weights of its foot on it. With p0 = (1,0,0), p1 = (0,1,0), p2 at the origin and x =
// (0.25,0.5,0), a = c = 1 and b = 0 give 0.25, 0.5 and 0.25.
bool QmBarycentric(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& x,
                   QmPoint3* pkWeights) {
    const QmPoint3 f = p0 - p2, e = p1 - p2, g = x - p2;
    const float a = f.Dot(f), b = f.Dot(e), c = e.Dot(e);
    const float fDet = a * c - b * b;
    // A triangle of no area has no barycentric frame.
    if (!(std::fabs(fDet) > kFlatTriangle * a * c) || a <= 0.0f || c <= 0.0f) {
        return false;
    }
    const float fg = f.Dot(g), eg = e.Dot(g);
    const float w0 = (c * fg - b * eg) / fDet;
    const float w1 = (a * eg - b * fg) / fDet;
    *pkWeights = QmPoint3(w0, w1, 1.0f - w0 - w1);
    return true;
}

// Follows the parallelogram swept by edge p q and collects where its border meets the plane, at
// most two points, in time order. n need not be unit length, since only signs and ratios of the
// distances are used. A single crossing fills both outputs; with none they stay unset.
bool QmSweptEdgePlane(const QmPoint3& n, const QmPoint3& v, float fDt, float c, const QmPoint3& p,
                      const QmPoint3& q, float* pfT1, QmPoint3* pkX1, float* pfT2, QmPoint3* pkX2) {
    const QmPoint3 kMove = v * fDt;
    const float dp = n.Dot(p) - c, dq = n.Dot(q) - c;
    const float dp2 = n.Dot(p + kMove) - c, dq2 = n.Dot(q + kMove) - c;
    int iFound = 0;
    auto add = [&](float t, const QmPoint3& x) {
        if (iFound == 0) {
            *pfT1 = t;
            *pkX1 = x;
        } else {
            *pfT2 = t;
            *pkX2 = x;
        }
        iFound++;
    };
    auto finish = [&]() {
        if (*pfT2 < *pfT1) {
            std::swap(*pfT1, *pfT2);
            std::swap(*pkX1, *pkX2);
        }
        return true;
    };
    // Start edge at time 0.
    if (dp * dq <= 0.0f) {
        if (dp == 0.0f && dq == 0.0f) {
            *pfT1 = *pfT2 = 0.0f;
            *pkX1 = p;
            *pkX2 = q;
            return true;
        }
        add(0.0f, p + (q - p) * (dp / (dp - dq)));
    }
    // Path of p.
    if (dp * dp2 <= 0.0f) {
        if (dp == 0.0f && dp2 == 0.0f) {
            *pfT1 = 0.0f; *pkX1 = p; *pfT2 = fDt; *pkX2 = p + kMove;
            return true;
        }
        // The distance changes linearly with time: 2 at the start and -6 at the end of a step of 1
        // give t = 2 / 8 = 0.25.
        const float t = dp * fDt / (dp - dp2);
        add(t, p + v * t);
        if (iFound == 2) return finish();
    }
    // Path of q.
    if (dq * dq2 <= 0.0f) {
        if (dq == 0.0f && dq2 == 0.0f) {
            *pfT1 = 0.0f; *pkX1 = q; *pfT2 = fDt; *pkX2 = q + kMove;
            return true;
        }
        const float t = dq * fDt / (dq - dq2);
        add(t, q + v * t);
        if (iFound == 2) return finish();
    }
    // End edge at time dt.
    if (dp2 * dq2 <= 0.0f) {
        if (dp2 == 0.0f && dq2 == 0.0f) {
            *pfT1 = *pfT2 = fDt;
            *pkX1 = p + kMove;
            *pkX2 = q + kMove;
            return true;
        }
        add(fDt, p + (q - p) * (dp2 / (dp2 - dq2)) + kMove);
        if (iFound == 2) return finish();
    }
    if (iFound == 0) return false;
    *pfT2 = *pfT1;
    *pkX2 = *pkX1;
    return true;
}

// Returns true for a hit even when it is no earlier than *pfBest, which is then left alone. The
// caller must therefore set *pfBest before the first call.
bool QmSweptEdgeTriangle(const QmPoint3& p, const QmPoint3& q, const QmPoint3* const apkTri[3],
                         const QmPoint3& n, float c, const QmPoint3& v, float fDt, float* pfBest,
                         QmPoint3* pkBestPoint) {
    float t1, t2;
    QmPoint3 x1, x2, b1, b2;
    if (!QmSweptEdgePlane(n, v, fDt, c, p, q, &t1, &x1, &t2, &x2)) return false;
    // With a zero normal every plane distance is 0 and the plane search succeeds, so a triangle
    // without area is turned away here.
    if (!QmBarycentric(*apkTri[0], *apkTri[1], *apkTri[2], x1, &b1) ||
        !QmBarycentric(*apkTri[0], *apkTri[1], *apkTri[2], x2, &b2)) {
        return false;
    }
    if (b1.x >= 0.0f && b1.y >= 0.0f && b1.z >= 0.0f) {
        if (t1 < *pfBest) {
            *pfBest = t1;
            *pkBestPoint = x1;
        }
        return true;
    }
    const int k = b1.x < 0.0f ? 0 : (b1.y < 0.0f ? 1 : 2);
    if (b2[k] < 0.0f) return false;
    // Weights change linearly between the two points, and b1[k] < 0 <= b2[k] keeps the divisor
    // from being zero. Weights of -0.25 and 0.75 give s = 0.25.
    const float s = b1[k] / (b1[k] - b2[k]);
    for (int m = 0; m < 3; m++) {
        if (m != k && (1.0f - s) * b1[m] + s * b2[m] < 0.0f) return false;
    }
    const float fTime = (1.0f - s) * t1 + s * t2;
    if (fTime < *pfBest) {
        *pfBest = fTime;
        *pkBestPoint = x1 * (1.0f - s) + x2 * s;
    }
    return true;
}

bool QmSweptTriangleEdges(const QmPoint3* const apkA[3], const QmPoint3* const apkB[3],
                          const QmPoint3& v, float fDt, float* pfBest, QmPoint3* pkBestPoint) {
    const QmPoint3 n = (*apkB[1] - *apkB[0]).Cross(*apkB[2] - *apkB[0]);
    const float c = n.Dot(*apkB[0]);
    // All three calls must run before the results are combined: joined directly by ||, a hit would
    // skip the later edges, and one of those may touch sooner.
    const bool b0 = QmSweptEdgeTriangle(*apkA[0], *apkA[1], apkB, n, c, v, fDt, pfBest, pkBestPoint);
    const bool b1 = QmSweptEdgeTriangle(*apkA[0], *apkA[2], apkB, n, c, v, fDt, pfBest, pkBestPoint);
    const bool b2 = QmSweptEdgeTriangle(*apkA[1], *apkA[2], apkB, n, c, v, fDt, pfBest, pkBestPoint);
    return b0 || b1 || b2;
}

// Two passes are needed: this leaf's edges against the other's face, then the reverse with the
// relative velocity negated. A corner of the other leaf landing in the middle of this face shows
// only in the second. The step comes from this leaf's tree, and on a miss neither output is
// written.
bool QmBoxTreeLeaf::FirstTriangleContact(const QmBoxTreeLeaf& kOther, float* pfTime,
                                         QmPoint3* pkPoint) const {
    const QmBoxTree* pkTree = m_kBox.m_pkTree;
    const float fDt = pkTree->m_fTimeStep;
    const QmPoint3& vX = pkTree->m_kVelocity;
    const QmPoint3& vY = kOther.m_kBox.m_pkTree->m_kVelocity;
    const QmPoint3* const apkX[3] = {m_apkVertex[0], m_apkVertex[1], m_apkVertex[2]};
    const QmPoint3* const apkY[3] = {kOther.m_apkVertex[0], kOther.m_apkVertex[1], kOther.m_apkVertex[2]};
    float fBest1 = FLT_MAX, fBest2 = FLT_MAX;
    QmPoint3 x1, x2;
    const bool bHit1 = QmSweptTriangleEdges(apkX, apkY, vX - vY, fDt, &fBest1, &x1);
    const bool bHit2 = QmSweptTriangleEdges(apkY, apkX, vY - vX, fDt, &fBest2, &x2);
    if (!bHit1 && !bHit2) return false;
    // The point was found on the triangle held still: move it to where that triangle is then.
    if (bHit1 && (!bHit2 || fBest1 <= fBest2)) {
        *pfTime = fBest1;
        *pkPoint = x1 + vY * fBest1;
    } else {
        *pfTime = fBest2;
        *pkPoint = x2 + vX * fBest2;
    }
    return true;
}
