// Contact search of a moving box against a moving triangle over thirteen separating axes: the
// first contact time is the latest per-axis time at which the projections start to meet, and
// the contact point follows from the kind of the axis that gave it.
#include <cmath>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {

constexpr float kPointTolerance = 1e-3f;  // of the shapes' summed size, for a point to count as on them

// The triangle feature at an extreme of its projection on one axis.
enum Feature { VERTEX_0, VERTEX_1, VERTEX_2, EDGE, THIRD_VERTEX };

struct Search {
    float fTime = 0.0f;
    int iAxis = 0;  // 1 the normal, 2-4 the box axes, 5-13 box axis x triangle edge
    float fSide = 0.0f;
    Feature eFeature = VERTEX_0;
};

// Highest and lowest vertex on a box axis, from e0 = E0.L and e1 = E1.L.
Feature HighestVertex(float e0, float e1) {
    if (e0 > 0.0f && e0 > e1) return VERTEX_1;
    if ((e1 > 0.0f && e1 >= e0) || (e0 <= 0.0f && e1 > 0.0f)) return VERTEX_2;
    return VERTEX_0;
}
Feature LowestVertex(float e0, float e1) {
    if (e0 < 0.0f && e0 < e1) return VERTEX_1;
    if ((e1 < 0.0f && e1 <= e0) || (e0 >= 0.0f && e1 < 0.0f)) return VERTEX_2;
    return VERTEX_0;
}

// The point an axis gives lies on both shapes when they first touch at a vertex, or where two
// edges cross. When a triangle edge or the whole triangle meets the box flat (an edge
// perpendicular to the axis), several features tie as the extreme one and the chosen vertex
// may lie beside the box; a crossing point, which is not clamped to the edges, may lie beside
// the triangle. Such a point is replaced by the middle of the two shapes' closest points at the
// contact time, so the reported contact is where they touch.
void KeepPointOnBothShapes(const QmBox& kBox, const QmPoint3& kVBox, const QmPoint3& kP0, const QmPoint3& kP1,
                           const QmPoint3& kP2, const QmPoint3& kVT, float t, QmPoint3& kPoint) {
    QmParallelepiped kBoxAt = kBox.AsParallelepiped();
    kBoxAt.m_kOrigin += kVBox * t;
    const QmTriangle kTriAt = QmTriangle::FromCorners(kP0 + kVT * t, kP1 + kVT * t, kP2 + kVT * t);
    // Off by more than a thousandth of the shapes' size.
    const float fSize = kBox.m_afExtent[0] + kBox.m_afExtent[1] + kBox.m_afExtent[2] + kTriAt.m_kEdge0.Length() +
                        kTriAt.m_kEdge1.Length();
    const float fTolerance2 = Square(kPointTolerance * fSize);
    float a, b, c, s, u;
    if (QmSqrDistance(kPoint, kBoxAt, &a, &b, &c) <= fTolerance2 && QmSqrDistance(kPoint, kTriAt, &s, &u) <= fTolerance2) {
        return;
    }
    QmSqrDistance(kTriAt, kBoxAt, &s, &u, &a, &b, &c);
    kPoint = (kTriAt.PointAt(s, u) + kBoxAt.PointAt(a, b, c)) * 0.5f;
}

}  // namespace

bool FindBoxTriangle(const QmBoxBV& kBoxBV, const QmPoint3& kVBox, float fDt, const QmPoint3& kP0,
                     const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT, float* pfTime,
                     QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalBox,
                     QmPoint3* pkNormalT) {
    if (!QmAllFinite(kBoxBV, kVBox, fDt, kP0, kP1, kP2, kVT)) {
        return false;
    }
    *pfTime = 0.0f;
    const QmBox& kBox = kBoxBV.GetBox();
    const QmPoint3 kD = kP0 - kBox.m_kCenter;
    const QmPoint3 kW = kVT - kVBox;
    const QmPoint3 aEdge[3] = {kP1 - kP0, kP2 - kP0, (kP2 - kP0) - (kP1 - kP0)};
    const QmPoint3 kN = aEdge[0].Cross(aEdge[1]);
    const QmPoint3* apVertex[3] = {&kP0, &kP1, &kP2};
    Search kBest;

    for (int iAxis = 1; iAxis <= 13; iAxis++) {
        QmPoint3 kL;
        int iBoxAxis = -1, iEdge = -1;
        if (iAxis == 1) {
            kL = kN;
        } else if (iAxis <= 4) {
            iBoxAxis = iAxis - 2;
            kL = kBox.m_akAxis[iBoxAxis];
        } else {
            iBoxAxis = (iAxis - 5) / 3;
            iEdge = (iAxis - 5) % 3;
            kL = kBox.m_akAxis[iBoxAxis].Cross(aEdge[iEdge]);
            if (IsNoiseAxis(kL, kBox.m_akAxis[iBoxAxis], aEdge[iEdge])) continue;
        }
        float R = 0.0f;
        for (int k = 0; k < 3; k++) {
            if (iAxis >= 5 && k == iBoxAxis) continue;  // the edge's own axis projects to 0
            R += kBox.m_afExtent[k] * std::fabs(kBox.m_akAxis[k].Dot(kL));
        }
        // Triangle projections relative to the box centre, with the feature giving each extreme.
        const float s = kD.Dot(kL);
        float fLow = s, fHigh = s;
        Feature eLow = VERTEX_0, eHigh = VERTEX_0;
        if (iAxis >= 2 && iAxis <= 4) {
            const float e0 = aEdge[0].Dot(kL), e1 = aEdge[1].Dot(kL);
            eLow = LowestVertex(e0, e1);
            eHigh = HighestVertex(e0, e1);
            const float afValue[3] = {s, s + e0, s + e1};
            fLow = afValue[eLow];
            fHigh = afValue[eHigh];
        } else if (iAxis >= 5) {
            // The edge's two vertices share one value, the third vertex has the other.
            const int iThird = iEdge == 0 ? 2 : (iEdge == 1 ? 1 : 0);
            const float fEdge = (iEdge == 2 ? *apVertex[1] - kBox.m_kCenter : kD).Dot(kL);
            const float fThird = (*apVertex[iThird] - kBox.m_kCenter).Dot(kL);
            fLow = fEdge <= fThird ? fEdge : fThird;
            fHigh = fEdge <= fThird ? fThird : fEdge;
            eLow = fEdge <= fThird ? EDGE : THIRD_VERTEX;
            eHigh = fEdge <= fThird ? THIRD_VERTEX : EDGE;
        }
        const float w = kW.Dot(kL);
        float fTau;
        float fSide;
        Feature eFeature;
        if (fLow > R) {
            if (fLow + w * fDt > R) return false;
            fTau = (R - fLow) / w;
            fSide = 1.0f;
            eFeature = eLow;
        } else if (fHigh < -R) {
            if (fHigh + w * fDt < -R) return false;
            fTau = -(fHigh + R) / w;
            fSide = -1.0f;
            eFeature = eHigh;
        } else {
            continue;
        }
        if (LaterEntry(fTau, kBest.fTime)) {
            kBest = {fTau, iAxis, fSide, eFeature};
        }
    }

    const float t = kBest.fTime;
    *pfTime = t;
    const QmPoint3 kBoxAt = kBox.m_kCenter + kVBox * t;
    if (kBest.iAxis == 0) {
        *pkPoint = (kBox.m_kCenter + (kP0 + kP1 + kP2) * kThird) * 0.5f;
    } else if (kBest.iAxis == 1) {
        QmPoint3 kPoint = kBoxAt;
        for (int i = 0; i < 3; i++) {
            kPoint += kBox.m_akAxis[i] *
                      (kBest.fSide * Sign(kN.Dot(kBox.m_akAxis[i])) * kBox.m_afExtent[i]);
        }
        *pkPoint = kPoint;
    } else if (kBest.iAxis <= 4) {
        *pkPoint = *apVertex[kBest.eFeature] + kVT * t;
    } else {
        const int i = (kBest.iAxis - 5) / 3;
        const int j = (kBest.iAxis - 5) % 3;
        const QmPoint3 kL = kBox.m_akAxis[i].Cross(aEdge[j]);
        const int iThird = j == 0 ? 2 : (j == 1 ? 1 : 0);
        const QmPoint3& kFeature = kBest.eFeature == EDGE ? (j == 2 ? kP1 : kP0) : *apVertex[iThird];
        const QmPoint3 kP = kFeature + kVT * t - kBoxAt;  // relative to the box centre at t
        float afC[3] = {0.0f, 0.0f, 0.0f};
        float fOther = 0.0f;
        for (int k = 0; k < 3; k++) {
            if (k == i) continue;
            afC[k] = kBest.fSide * Sign(kL.Dot(kBox.m_akAxis[k])) * kBox.m_afExtent[k];
            fOther += afC[k] * kBox.m_akAxis[k].Cross(aEdge[j]).Dot(kL);
        }
        const float fLength2 = kL.Dot(kL);
        afC[i] = fLength2 > 0.0f ? (kP.Cross(aEdge[j]).Dot(kL) - fOther) / fLength2 : 0.0f;
        *pkPoint = kBoxAt + kBox.m_akAxis[0] * afC[0] + kBox.m_akAxis[1] * afC[1] +
                   kBox.m_akAxis[2] * afC[2];
    }
    if (kBest.iAxis != 0) {
        KeepPointOnBothShapes(kBox, kVBox, kP0, kP1, kP2, kVT, t, *pkPoint);
    }
    if (bWantNormals) {
        *pkNormalT = QmUnitOrZero(kN);
        *pkNormalBox = -*pkNormalT;
    }
    return true;
}
