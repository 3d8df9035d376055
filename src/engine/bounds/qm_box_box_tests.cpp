// Moving box against box (test and find) and the moving box-triangle test, by separating axes.
#include <cmath>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_box_pair_local.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {

constexpr float kBoxSpeedTie = 1e-6f;  // share of the larger speed^2 under which both count as equal
constexpr float kParallelEdges = 1e-6f;
constexpr float kFaceFraction = 0.99f; // of a half-extent: beyond it a point lies on that face

// Candidate axis of a box pair: code 1-3 A's axes, 4-6 B's, 7-15 Ai x Bj.
struct PairAxis {
    QmPoint3 kL;
    int iA;  // index of A's axis in the axis (or -1)
    int iB;  // index of B's axis in the axis (or -1)
};

PairAxis AxisOfCode(const QmBox& a, const QmBox& b, int iCode) {
    if (iCode <= 3) return {a.m_akAxis[iCode - 1], iCode - 1, -1};
    if (iCode <= 6) return {b.m_akAxis[iCode - 4], -1, iCode - 4};
    const int i = (iCode - 7) / 3, j = (iCode - 7) % 3;
    return {a.m_akAxis[i].Cross(b.m_akAxis[j]), i, j};
}

float ProjectedRadius(const QmBox& k, const QmPoint3& kL) {
    return k.m_afExtent[0] * std::fabs(k.m_akAxis[0].Dot(kL)) +
           k.m_afExtent[1] * std::fabs(k.m_akAxis[1].Dot(kL)) +
           k.m_afExtent[2] * std::fabs(k.m_akAxis[2].Dot(kL));
}

// Offsets along a box's axes of its extreme point in direction fSide * L (0 for an axis
// perpendicular to L, which selects the middle of an edge or face).
QmPoint3 ExtremeOffset(const QmBox& k, const QmPoint3& kL, float fSide, int iSkip) {
    QmPoint3 kOffset;
    for (int i = 0; i < 3; i++) {
        if (i != iSkip) {
            kOffset += k.m_akAxis[i] * (fSide * Sign(k.m_akAxis[i].Dot(kL)) * k.m_afExtent[i]);
        }
    }
    return kOffset;
}

}  // namespace

namespace QmBoxPairLocal {

// Contact point for the axis that gave the contact time, with the boxes at that time.
QmPoint3 ContactPoint(const QmBox& a, const QmBox& b, const QmPoint3& kCA, const QmPoint3& kCB,
                      int iCode, float fSide) {
    const PairAxis kAxis = AxisOfCode(a, b, iCode);
    if (iCode <= 3) {
        return kCB + ExtremeOffset(b, kAxis.kL, -fSide, -1);  // B's corner leading towards A
    }
    if (iCode <= 6) {
        return kCA + ExtremeOffset(a, kAxis.kL, fSide, -1);   // A's corner leading towards B
    }
    // Edge against edge: the point of A's edge line nearest B's edge line.
    const QmPoint3 kEdgeA = kCA + ExtremeOffset(a, kAxis.kL, fSide, kAxis.iA);
    const QmPoint3 kEdgeB = kCB + ExtremeOffset(b, kAxis.kL, -fSide, kAxis.iB);
    const QmPoint3& kAi = a.m_akAxis[kAxis.iA];
    const QmPoint3& kBj = b.m_akAxis[kAxis.iB];
    const float c = kAi.Dot(kBj);
    const float fDenom = 1.0f - c * c;
    const QmPoint3 d = kEdgeB - kEdgeA;
    const float s = std::fabs(fDenom) <= kParallelEdges ? 0.0f
                                                        : (kAi.Dot(d) - c * kBj.Dot(d)) / fDenom;
    return kEdgeA + kAi * s;
}

bool Overlaps(const QmBox& a, const QmBox& b, const QmPoint3& kD0, const QmPoint3& kD1) {
    for (int iCode = 1; iCode <= 15; iCode++) {
        const PairAxis kAxis = AxisOfCode(a, b, iCode);
        if (iCode >= 7 && IsNoiseAxis(kAxis.kL, a.m_akAxis[kAxis.iA], b.m_akAxis[kAxis.iB])) {
            continue;
        }
        const QmPoint3& kL = kAxis.kL;
        const float r = ProjectedRadius(a, kL) + ProjectedRadius(b, kL);
        const float p0 = kD0.Dot(kL), p1 = kD1.Dot(kL);
        if ((p0 > r && p1 > r) || (p0 < -r && p1 < -r)) {
            return false;
        }
    }
    return true;
}

bool EntryTime(const QmBox& a, const QmBox& b, const QmPoint3& kD0, const QmPoint3& kD1,
               float fDt, float* pfTime, int* piCode, float* pfSide) {
    float fTime = 0.0f;
    int iBestCode = 0;
    float fSide = 0.0f;
    for (int iCode = 1; iCode <= 15; iCode++) {
        const PairAxis kAxis = AxisOfCode(a, b, iCode);
        if (iCode >= 7 && IsNoiseAxis(kAxis.kL, a.m_akAxis[kAxis.iA], b.m_akAxis[kAxis.iB])) {
            continue;
        }
        const QmPoint3& kL = kAxis.kL;
        const float r = ProjectedRadius(a, kL) + ProjectedRadius(b, kL);
        const float p0 = kD0.Dot(kL), p1 = kD1.Dot(kL);
        if (p0 > r) {
            if (p1 > r) return false;
            const float s = (r - p0) * fDt / (p1 - p0);
            if (LaterEntry(s, fTime)) { fTime = s; iBestCode = iCode; fSide = 1.0f; }
        } else if (p0 < -r) {
            if (p1 < -r) return false;
            const float s = -(p0 + r) * fDt / (p1 - p0);
            if (LaterEntry(s, fTime)) { fTime = s; iBestCode = iCode; fSide = -1.0f; }
        }
    }
    *pfTime = fTime;
    *piCode = iBestCode;
    *pfSide = fSide;
    return true;
}

}  // namespace QmBoxPairLocal

namespace {

// Normal of a box at a contact point: the face directions the point lies beyond 99% of.
QmPoint3 ContactNormal(const QmBox& k, const QmPoint3& kCenterAt, const QmPoint3& kPoint) {
    const QmPoint3 kR = kPoint - kCenterAt;
    QmPoint3 kNormal;
    for (int i = 0; i < 3; i++) {
        const float d = k.m_akAxis[i].Dot(kR);
        if (kFaceFraction * k.m_afExtent[i] - std::fabs(d) < 0.0f) {
            kNormal += QmUnitOrZero(k.m_akAxis[i] * d);
        }
    }
    if (kNormal == QmPoint3::Zero) {
        kNormal = kR;
    }
    return QmUnitOrZero(kNormal);
}

}  // namespace

bool TestBoxBox(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                const QmPoint3& kVB) {
    if (!QmAllFinite(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    const QmBox& a = kA.GetBox();
    const QmBox& b = kB.GetBox();
    const QmPoint3 kD0 = b.m_kCenter - a.m_kCenter;
    return QmBoxPairLocal::Overlaps(a, b, kD0, kD0 + (kVB - kVA) * fDt);
}

namespace {

bool FindBoxBoxFrom(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                    const QmPoint3& kVB, bool bMayBackOff, float* pfTime, QmPoint3* pkPoint,
                    bool bWantNormals, QmPoint3* pkNormalA, QmPoint3* pkNormalB);

}  // namespace

bool FindBoxBox(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                const QmPoint3& kVB, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                QmPoint3* pkNormalA, QmPoint3* pkNormalB) {
    if (!QmAllFinite(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    return FindBoxBoxFrom(kA, kVA, fDt, kB, kVB, true, pfTime, pkPoint, bWantNormals, pkNormalA,
                          pkNormalB);
}

namespace {

bool FindBoxBoxFrom(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                    const QmPoint3& kVB, bool bMayBackOff, float* pfTime, QmPoint3* pkPoint,
                    bool bWantNormals, QmPoint3* pkNormalA, QmPoint3* pkNormalB) {
    const QmBox& a = kA.GetBox();
    const QmBox& b = kB.GetBox();
    const QmPoint3 kD0 = b.m_kCenter - a.m_kCenter;
    const QmPoint3 kD1 = kD0 + (kVB - kVA) * fDt;
    float fTime = 0.0f;
    int iBestCode = 0;
    float fSide = 0.0f;
    if (!QmBoxPairLocal::EntryTime(a, b, kD0, kD1, fDt, &fTime, &iBestCode, &fSide)) {
        return false;
    }
    *pfTime = fTime;
    if (iBestCode != 0) {
        const QmPoint3 kCA = a.m_kCenter + kVA * fTime;
        const QmPoint3 kCB = b.m_kCenter + kVB * fTime;
        *pkPoint = QmBoxPairLocal::ContactPoint(a, b, kCA, kCB, iBestCode, fSide);
        RefineBoxContactPoint(kA, kVA, fDt, kB, kVB, fTime, pkPoint);
    } else {
        // A backed-off copy that still overlaps leaves the answer to its caller.
        if (!bMayBackOff) {
            return false;
        }
        // Overlapping at time 0: back the faster box off along its path (capped), then find
        // where that copy would first touch; equal speeds, exhausted steps or a copy that finds
        // nothing fall back to the middle of the centres.
        const int iFaster = FasterOf(kVA, kVB, kBoxSpeedTie);
        float fScratch;
        bool bFound = false;
        if (iFaster > 0) {
            QmBoxBV kCopy;
            kCopy.CopyFrom(kB);
            kCopy.GetBox().m_kCenter -= kVB;
            int iStep = 0;
            while (TestBoxBox(kA, kVA, fDt, kCopy, QmPoint3::Zero) && iStep++ < kMaxBackOffSteps) {
                kCopy.GetBox().m_kCenter -= kVB;
            }
            bFound = iStep <= kMaxBackOffSteps &&
                     FindBoxBoxFrom(kA, kVA, fDt, kCopy, kVB, false, &fScratch, pkPoint,
                                    bWantNormals, pkNormalA, pkNormalB);
        } else if (iFaster < 0) {
            QmBoxBV kCopy;
            kCopy.CopyFrom(kA);
            kCopy.GetBox().m_kCenter -= kVA;
            int iStep = 0;
            while (TestBoxBox(kCopy, QmPoint3::Zero, fDt, kB, kVB) && iStep++ < kMaxBackOffSteps) {
                kCopy.GetBox().m_kCenter -= kVA;
            }
            bFound = iStep <= kMaxBackOffSteps &&
                     FindBoxBoxFrom(kCopy, kVA, fDt, kB, kVB, false, &fScratch, pkPoint,
                                    bWantNormals, pkNormalA, pkNormalB);
        }
        if (bFound) {
            return true;
        }
        *pkPoint = (a.m_kCenter + b.m_kCenter) * 0.5f;
    }
    if (bWantNormals) {
        const QmPoint3 kCA = a.m_kCenter + kVA * fTime;
        const QmPoint3 kCB = b.m_kCenter + kVB * fTime;
        if (*pkPoint == kCA) {
            *pkNormalA = QmPoint3::UnitZ;
            *pkNormalB = -QmPoint3::UnitZ;
        } else {
            *pkNormalA = ContactNormal(a, kCA, *pkPoint);
            *pkNormalB = ContactNormal(b, kCB, *pkPoint);
        }
    }
    return true;
}

}  // namespace

bool TestBoxTriangle(const QmBoxBV& kBoxBV, const QmPoint3& kVBox, float fDt, const QmPoint3& kP0,
                     const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT) {
    if (!QmAllFinite(kBoxBV, kVBox, fDt, kP0, kP1, kP2, kVT)) {
        return false;
    }
    const QmBox& kBox = kBoxBV.GetBox();
    const QmPoint3 w = kVT - kVBox;
    const QmPoint3 e0 = kP1 - kP0, e1 = kP2 - kP0, e2 = e1 - e0;
    const QmPoint3 kN = e0.Cross(e1);
    QmPoint3 aAxes[13];
    const QmPoint3 aEdges[3] = {e0, e1, e2};
    aAxes[0] = kN;
    for (int i = 0; i < 3; i++) {
        aAxes[1 + i] = kBox.m_akAxis[i];
        aAxes[4 + 3 * i] = kBox.m_akAxis[i].Cross(e0);
        aAxes[5 + 3 * i] = kBox.m_akAxis[i].Cross(e1);
        aAxes[6 + 3 * i] = kBox.m_akAxis[i].Cross(e2);
    }
    const QmPoint3 kD = kP0 - kBox.m_kCenter;
    for (int iAxis = 0; iAxis < 13; iAxis++) {
        const QmPoint3& kL = aAxes[iAxis];
        if (iAxis >= 4 && IsNoiseAxis(kL, kBox.m_akAxis[(iAxis - 4) / 3], aEdges[(iAxis - 4) % 3])) {
            continue;
        }
        const float R = ProjectedRadius(kBox, kL);
        const float d = kD.Dot(kL);
        const float p1 = e0.Dot(kL), p2 = e1.Dot(kL);
        const float fMin = d + std::fmin(0.0f, std::fmin(p1, p2));
        const float fMax = d + std::fmax(0.0f, std::fmax(p1, p2));
        const float fShift = fDt * w.Dot(kL);
        if ((fMax < -R && fMax + fShift < -R) || (fMin > R && fMin + fShift > R)) {
            return false;
        }
    }
    return true;
}
