// Moving triangle pair: separating-axis test and first-contact search.
#include "engine/bounds/qm_triangle_pair.h"

#include <cmath>
#include <utility>

#include "engine/bounds/qm_primitives.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {

// The normals are not unit length, so the limit also scales with the triangles' areas. For two
// normals of length 1 it is reached at a sine of about 0.0032, roughly 0.18 degrees.
constexpr float kParallelPlanes = 0.00001f;  // |N_A x N_B|^2 at or below: parallel planes
constexpr float kSmall = 0.00001f;

}  // namespace

// Keeps the caller's pointers, so vertices and velocities must outlive the record. The used offset
// and velocity start as copies of the set-up pair, and each search resets them before changing
// them.
QmTrianglePair::QmTrianglePair(const QmPoint3* pkP0, const QmPoint3* pkP1, const QmPoint3* pkP2,
                               const QmPoint3* pkVA, const QmPoint3* pkQ0, const QmPoint3* pkQ1,
                               const QmPoint3* pkQ2, const QmPoint3* pkVB)
    : m_apkA{pkP0, pkP1, pkP2}, m_pkVA(pkVA), m_apkB{pkQ0, pkQ1, pkQ2}, m_pkVB(pkVB) {
    m_kD = *pkQ0 - *pkP0;
    m_kW = *pkVB - *pkVA;
    m_kE0 = *pkP1 - *pkP0;
    m_kE1 = *pkP2 - *pkP0;
    m_kF0 = *pkQ1 - *pkQ0;
    m_kF1 = *pkQ2 - *pkQ0;
    m_kNA = m_kE0.Cross(m_kE1);
    m_kNB = m_kF0.Cross(m_kF1);
    m_fNA2 = m_kNA.SqrLength();
    m_fNB2 = m_kNB.SqrLength();
    m_kDUsed = m_kD;
    m_kWUsed = m_kW;
}

bool QmTrianglePair::Finite(float fDt) const {
    return QmAllFinite(fDt, *m_apkA[0], *m_apkA[1], *m_apkA[2], *m_pkVA, *m_apkB[0], *m_apkB[1],
                       *m_apkB[2], *m_pkVB);
}

// The axes in test order: the two normals, then the nine edge axes, or for parallel planes the
// six in-plane axes (see AdvanceToPlane).
int QmTrianglePair::BuildAxes(Axis aAxes[17]) const {
    // The result is 11 axes, or 8 for parallel planes, and both callers read the count 8 as the
    // sign of the parallel case.
    int n = 0;
    aAxes[n++] = {AXIS_NA, m_kNA};
    aAxes[n++] = {AXIS_NB, m_kNB};
    const QmPoint3 aE[3] = {m_kE0, m_kE1, m_kE1 - m_kE0};
    const QmPoint3 aF[3] = {m_kF0, m_kF1, m_kF1 - m_kF0};
    // A triangle of no area has a zero normal and so takes the parallel branch too. Its zero axes
    // separate nothing, since every projection on them is 0.
    if (m_kNA.Cross(m_kNB).SqrLength() > kParallelPlanes) {
        int iId = AXIS_E0F0;
        for (const QmPoint3& e : aE) {
            for (const QmPoint3& f : aF) {
                aAxes[n++] = {iId, e.Cross(f)};
                iId <<= 1;
            }
        }
        return n;
    }
    aAxes[n++] = {AXIS_NBF0, m_kNB.Cross(aF[0])};
    aAxes[n++] = {AXIS_NBF1, m_kNB.Cross(aF[1])};
    aAxes[n++] = {AXIS_NBF2, m_kNB.Cross(aF[2])};
    aAxes[n++] = {AXIS_NAE0, m_kNA.Cross(aE[0])};
    aAxes[n++] = {AXIS_NAE1, m_kNA.Cross(aE[1])};
    aAxes[n++] = {AXIS_NAE2, m_kNA.Cross(aE[2])};
    return n;
}

// Parallel planes: after the two normal axes B is advanced to the moment the planes coincide
// and held there, so the in-plane axes are tested statically at that moment.
void QmTrianglePair::AdvanceToPlane(QmPoint3* pkD, QmPoint3* pkW) const {
    // B's offset along N_A closes at the rate W.N_A: an offset of 6 and a rate of -2 give time 3.
    // The normal axes must be tested first, since nothing here keeps that time inside the step. At
    // a rate near zero both values stay as they were, and the later axes still see the motion.
    const float fClosing = pkW->Dot(m_kNA);
    if (std::fabs(fClosing) > kSmall) {
        *pkD += *pkW * (-pkD->Dot(m_kNA) / fClosing);
        *pkW = QmPoint3::Zero;
    }
}

// The result lies in A's resting frame, so callers use it to decide and measure, and add a
// velocity times t to the points they return.
QmPoint3 QmTrianglePair::PlacedB(int i, float t) const {
    return *m_apkA[0] + m_kDUsed + (*m_apkB[i] - *m_apkB[0]) + m_kWUsed * t;
}

namespace {

void SortThree(const float afIn[3], float afOut[3], int aiOut[3]) {
    int ai[3] = {0, 1, 2};
    // Stable: equal values keep vertex order.
    for (int i = 1; i < 3; i++) {
        for (int j = i; j > 0 && afIn[ai[j]] < afIn[ai[j - 1]]; j--) std::swap(ai[j], ai[j - 1]);
    }
    for (int i = 0; i < 3; i++) {
        afOut[i] = afIn[ai[i]];
        aiOut[i] = ai[i];
    }
}

}  // namespace

// Advances local copies of the offset and velocity, so the values kept from an earlier search are
// not disturbed. The first axis whose gap is still open at the end of the step ends the test.
bool QmTrianglePair::TestIntersection(float fDt) {
    if (!Finite(fDt)) {
        return false;
    }
    Axis aAxes[17];
    const int n = BuildAxes(aAxes);
    QmPoint3 kD = m_kD, kW = m_kW;
    for (int i = 0; i < n; i++) {
        if (i == 2 && n == 8) AdvanceToPlane(&kD, &kW);
        const QmPoint3& L = aAxes[i].kL;
        const float e0 = m_kE0.Dot(L), e1 = m_kE1.Dot(L);
        const float d = kD.Dot(L), f0 = m_kF0.Dot(L), f1 = m_kF1.Dot(L);
        const float a0 = std::fmin(0.0f, std::fmin(e0, e1)), a1 = std::fmax(0.0f, std::fmax(e0, e1));
        const float b0 = d + std::fmin(0.0f, std::fmin(f0, f1)), b1 = d + std::fmax(0.0f, std::fmax(f0, f1));
        const float s = kW.Dot(L);
        // With A at 0..1, B at 3..4 and a step of 1, s = -4 passes, since 3 - 4 = -1 is not above
        // 1. With s = -1 B ends at 2, the gap is still open and the axis separates.
        const bool bMeet = b0 > a1 ? b0 + s * fDt <= a1 : (b1 >= a0 || b1 + s * fDt >= a0);
        if (!bMeet) return false;
    }
    return true;
}

// The time reported is the latest closing time among the axes that start apart, and that axis is
// kept with its sorted projections for ContactPoint. When no axis starts apart the time is 0 and
// the axis stays AXIS_NONE. The normal pointers are used only when bWantNormals is set.
bool QmTrianglePair::FindIntersection(float fDt, float* pfTime, QmPoint3* pkPoint,
                                      bool bWantNormals, QmPoint3* pkNormalA, QmPoint3* pkNormalB) {
    m_iAxis = AXIS_NONE;
    if (!Finite(fDt)) {
        return false;
    }
    Axis aAxes[17];
    const int n = BuildAxes(aAxes);
    float fBest = 0.0f;
    m_kDUsed = m_kD;
    m_kWUsed = m_kW;
    for (int i = 0; i < n; i++) {
        if (i == 2 && n == 8) AdvanceToPlane(&m_kDUsed, &m_kWUsed);
        const QmPoint3& L = aAxes[i].kL;
        const float afA[3] = {0.0f, m_kE0.Dot(L), m_kE1.Dot(L)};
        const float d = m_kDUsed.Dot(L);
        const float afB[3] = {d, d + m_kF0.Dot(L), d + m_kF1.Dot(L)};
        Sorted kA, kB;
        SortThree(afA, kA.af, kA.ai);
        SortThree(afB, kB.af, kB.ai);
        const float s = m_kWUsed.Dot(L);
        float fTau;
        bool bAbove;
        if (kB.af[0] > kA.af[2]) {
            if (kB.af[0] + s * fDt > kA.af[2]) return false;
            // A gap that closes within the step needs motion, so s is not zero here. B's bottom at
            // 3, A's top at 1 and s = -4 give 0.5.
            fTau = (kA.af[2] - kB.af[0]) / s;
            bAbove = true;
        } else if (kB.af[2] >= kA.af[0]) {
            continue;
        } else {
            if (kB.af[2] + s * fDt < kA.af[0]) return false;
            fTau = (kA.af[0] - kB.af[2]) / s;
            bAbove = false;
        }
        // The end-of-step test above accepted the contact; at tiny separations the quotient
        // can round past the step, which would report a contact after the step ends.
        fTau = std::fmin(fTau, fDt);
        // On a tie the axis tested first stays, and the two normals come before the edge axes.
        if (fTau > fBest) {
            fBest = fTau;
            m_iAxis = aAxes[i].iId;
            m_bAbove = bAbove;
            m_kSortedA = kA;
            m_kSortedB = kB;
        }
    }
    *pfTime = fBest;
    *pkPoint = ContactPoint(fBest);
    if (bWantNormals) {
        *pkNormalA = QmUnitOrZero(m_kNA);
        *pkNormalB = QmUnitOrZero(m_kNB);
    }
    return true;
}

QmPoint3 QmTrianglePair::ContactPoint(float t) const {
    if (m_iAxis == AXIS_NONE) {
        // The triangles overlap on every axis at time 0, so the corners of the one with the
        // shorter normal are used, A on a tie, with no motion added.
        const QmPoint3* const* apk = m_fNB2 >= m_fNA2 ? m_apkA : m_apkB;
        return (*apk[0] + *apk[1] + *apk[2]) * kThird;
    }
    // Feature of a sorted triple at its top (places 1, 2) or bottom (places 0, 1):
    // 1 vertex, 2 edge, 3 face; the places of the feature's vertices.
    auto feature = [](const Sorted& k, bool bTop, int* piFirst, int* piSecond) {
        const float* a = k.af;
        if (bTop) {
            *piFirst = 1;
            *piSecond = 2;
            // Exact comparison picks the feature: at the top, sorted values 0, 1, 2 give a vertex,
            // 0, 2, 2 an edge and 2, 2, 2 a face.
            if (a[1] < a[2]) return 1;
            return a[0] < a[1] ? 2 : 3;
        }
        *piFirst = 0;
        *piSecond = 1;
        if (a[0] < a[1]) return 1;
        return a[1] < a[2] ? 2 : 3;
    };
    int iA0, iA1, iB0, iB1;
    // With B above, A's top meets B's bottom, so the two triangles are read from opposite ends.
    const int iFeatureA = feature(m_kSortedA, m_bAbove, &iA0, &iA1);
    const int iFeatureB = feature(m_kSortedB, !m_bAbove, &iB0, &iB1);
    const int iVertexA = m_kSortedA.ai[m_bAbove ? 2 : 0];
    const int iVertexB = m_kSortedB.ai[m_bAbove ? 0 : 2];
    // A lone vertex fixes the point whatever it touches, so the edge and face rules run only when
    // neither side has one.
    if (iFeatureA == 1) return *m_apkA[iVertexA] + *m_pkVA * t;
    if (iFeatureB == 1) return *m_apkB[iVertexB] + *m_pkVB * t;
    const int a0 = m_kSortedA.ai[iA0], a1 = m_kSortedA.ai[iA1];
    const int b0 = m_kSortedB.ai[iB0], b1 = m_kSortedB.ai[iB1];
    if (iFeatureA == 2 && iFeatureB == 2) return EdgeEdge(a0, a1, b0, b1, t);
    if (iFeatureA == 2) return EdgeFace(a0, a1, t);
    if (iFeatureB == 2) return FaceEdge(b0, b1, t);
    return FaceFace(t);
}

QmPoint3 QmTrianglePair::EdgeEdge(int ia, int ia2, int ib, int ib2, float t) const {
    const QmPoint3& a = *m_apkA[ia];
    const QmPoint3& a2 = *m_apkA[ia2];
    const QmPoint3& b = *m_apkB[ib];
    const QmPoint3& b2 = *m_apkB[ib2];
    const QmPoint3 eA = a2 - a;
    const QmPoint3 bt = PlacedB(ib, t);
    const float h = eA.Dot(m_kNB);
    if (std::fabs(h) > kSmall) {
        return a + eA * (m_kNB.Dot(bt - a) / h) + *m_pkVA * t;
    }
    const float u0 = eA.Dot(bt - a);
    const float u1 = eA.Dot(PlacedB(ib2, t) - a2);
    if (u0 > u1) return u1 >= 0.0f ? b2 + *m_pkVB * t : a + *m_pkVA * t;
    return u0 >= 0.0f ? b + *m_pkVB * t : a + *m_pkVA * t;
}

QmPoint3 QmTrianglePair::EdgeFace(int ia, int ia2, float t) const {
    const QmPoint3& a = *m_apkA[ia];
    const QmPoint3& a2 = *m_apkA[ia2];
    const QmPoint3 b0 = PlacedB(0, t);
    // Both coordinates carry a factor of |N_B|^2, which avoids a division. With |N_B|^2 = 4,
    // weights 0.25 and 0.5 appear as 1 and 2, and 1 + 2 <= 4 is inside.
    auto inB = [&](const QmPoint3& x) {
        const QmPoint3 r = x - b0;
        const float fAlpha = r.Cross(m_kF1).Dot(m_kNB);
        const float fBeta = m_kF0.Cross(r).Dot(m_kNB);
        return fAlpha >= 0.0f && fBeta >= 0.0f && fAlpha + fBeta <= m_fNB2;
    };
    if (inB(a)) return a + *m_pkVA * t;
    if (inB(a2)) return a2 + *m_pkVA * t;
    const QmPoint3 kBase = *m_apkB[0] + *m_pkVB * t;
    // No step below gives a point: the edge's first vertex then stands for the contact.
    QmPoint3 kPoint = a + *m_pkVA * t;
    // Both ends of A's edge are outside B here. A line cutting through a triangle crosses at least
    // two of its sides, so it meets one of the two that start at Q0.
    for (const QmPoint3* pkEdge : {&m_kF0, &m_kF1}) {
        const float k = pkEdge->Dot(m_kNA);
        const float m = m_kNA.Dot(a - b0);
        // The range check comes before the division and keeps the fraction in 0..1 for either sign
        // of k: k = -4 and m = -1 give 0.25.
        if ((k > kSmall && m >= 0.0f && m <= k) || (k < -kSmall && m >= k && m <= 0.0f)) {
            return kBase + *pkEdge * (m / k);
        }
        if (std::fabs(k) <= kSmall && std::fabs(m_kNB.Dot(a - b0)) <= kSmall) {
            kPoint = kBase;
        }
    }
    return kPoint;
}

// Mirror of EdgeFace with the roles swapped: B's vertices are placed in A's resting frame for the
// inside test, while a returned vertex is the original one plus B's own motion.
QmPoint3 QmTrianglePair::FaceEdge(int ib, int ib2, float t) const {
    const QmPoint3& b = *m_apkB[ib];
    const QmPoint3& b2 = *m_apkB[ib2];
    const QmPoint3& p0 = *m_apkA[0];
    auto inA = [&](int iVertex) {
        const QmPoint3 y = PlacedB(iVertex, t) - p0;
        const float fAlpha = y.Cross(m_kE1).Dot(m_kNA);
        const float fBeta = m_kE0.Cross(y).Dot(m_kNA);
        return fAlpha >= 0.0f && fBeta >= 0.0f && fAlpha + fBeta <= m_fNA2;
    };
    if (inA(ib)) return b + *m_pkVB * t;
    if (inA(ib2)) return b2 + *m_pkVB * t;
    const QmPoint3 kBase = p0 + *m_pkVA * t;
    const QmPoint3 kRel = PlacedB(ib, t) - p0;
    QmPoint3 kPoint = b + *m_pkVB * t;
    for (const QmPoint3* pkEdge : {&m_kE0, &m_kE1}) {
        const float k = pkEdge->Dot(m_kNB);
        const float m = m_kNB.Dot(kRel);
        if ((k > kSmall && m >= 0.0f && m <= k) || (k < -kSmall && m >= k && m <= 0.0f)) {
            return kBase + *pkEdge * (m / k);
        }
        if (std::fabs(k) <= kSmall && std::fabs(m_kNA.Dot(kRel)) <= kSmall) {
            kPoint = kBase;
        }
    }
    return kPoint;
}

QmPoint3 QmTrianglePair::FaceFace(float t) const {
    const QmPoint3& p0 = *m_apkA[0];
    const QmPoint3 kU = m_kNA.Cross(m_kE0);   // gamma direction
    const QmPoint3 kV = m_kNA.Cross(m_kE1);   // minus beta direction
    const float fN2 = m_fNA2;
    if (!(fN2 > 0.0f)) {
        return p0 + *m_pkVA * t;  // A has no area: no in-plane frame
    }
    // For r = x E0 + y E1, r.U is y |N_A|^2 and r.V is -x |N_A|^2, so the coordinates come out
    // scaled and are compared with fN2 instead of 1.
    auto coords = [&](const QmPoint3& x, float* pfBeta, float* pfGamma) {
        const QmPoint3 r = x - p0;
        *pfGamma = r.Dot(kU);
        *pfBeta = -r.Dot(kV);
    };
    for (int i = 0; i < 3; i++) {
        float fBeta, fGamma;
        coords(PlacedB(i, t), &fBeta, &fGamma);
        if (fBeta >= 0.0f && fGamma >= 0.0f && fBeta + fGamma <= fN2) {
            return *m_apkB[i] + *m_pkVB * t;
        }
    }
    const int aiEdges[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    const QmPoint3 kBase = p0 + *m_pkVA * t;
    for (const auto& aiEdge : aiEdges) {
        float fBeta, fGamma, fBeta2, fGamma2;
        coords(PlacedB(aiEdge[0], t), &fBeta, &fGamma);
        coords(PlacedB(aiEdge[1], t), &fBeta2, &fGamma2);
        const float dBeta = fBeta2 - fBeta, dGamma = fGamma2 - fGamma;
        // Against A's edge p0 p1 (gamma = 0), then p0 p2 (beta = 0).
        if (dGamma != 0.0f) {
            // Beta where the line of B's edge reaches gamma = 0. From (1, -1) to (3, 1) with fN2 =
            // 4 this is (1 * 2 + 2 * 1) / 2 = 2, half way along E0.
            const float fStar = (fBeta * dGamma - dBeta * fGamma) / dGamma;
            if (fStar >= 0.0f && fStar <= fN2) return kBase + m_kE0 * (fStar / fN2);
        } else if (std::fabs(fGamma) <= kSmall) {
            // B's edge runs along the line of A's edge. Its start is used, unless that lies
            // outside and the edge heads inward; then its end is.
            const bool bMove = (dBeta > 0.0f && fBeta < 0.0f) || (dBeta < 0.0f && fBeta > fN2);
            return kBase + m_kE0 * ((bMove ? fBeta + dBeta : fBeta) / fN2);
        }
        if (dBeta != 0.0f) {
            const float fStar = (fGamma * dBeta - dGamma * fBeta) / dBeta;
            if (fStar >= 0.0f && fStar <= fN2) return kBase + m_kE1 * (fStar / fN2);
        } else if (std::fabs(fBeta) <= kSmall) {
            const bool bMove = (dGamma > 0.0f && fGamma < 0.0f) || (dGamma < 0.0f && fGamma > fN2);
            return kBase + m_kE1 * ((bMove ? fGamma + dGamma : fGamma) / fN2);
        }
    }
    return kBase;
}
