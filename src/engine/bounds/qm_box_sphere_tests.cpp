// Moving box against sphere, capsule and lozenge: each rounded volume is a core (point,
// segment, rectangle) grown by a radius, so each test compares the squared distance between
// the box and the core's relative path with the radius squared.
#include <cmath>

#include "engine/bounds/qm_bisect.h"
#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {

constexpr float kFaceTolerance = 1e-4f;  // of |R|: how close to a face pair the point must be

// f(s) = squared distance from the moving sphere centre to the box at its time-0 place - r^2.
struct BoxGap {
    QmParallelepiped kBox;
    QmPoint3 kCenter;
    QmPoint3 kVelocity;
    float fR2;
    static float Evaluate(void* pv, float fTime) {
        auto* p = static_cast<BoxGap*>(pv);
        float afU[3];
        return QmPointBoxDistance(p->kCenter + p->kVelocity * fTime, p->kBox, afU) - p->fR2;
    }
};

// Normal of the box at a point on (or near) its surface: the sum of the face directions whose
// faces the point lies on.
QmPoint3 BoxSurfaceNormal(const QmBox& kBox, const QmPoint3& kCenter, const QmPoint3& kPoint) {
    const QmPoint3 kR = kPoint - kCenter;
    const float fTolerance = kR.Length() * kFaceTolerance;
    QmPoint3 kNormal;
    for (int i = 0; i < 3; i++) {
        const float d = kBox.m_akAxis[i].Dot(kR);
        if (kBox.m_afExtent[i] - std::fabs(d) < fTolerance) {
            kNormal += QmUnitOrZero(kBox.m_akAxis[i] * d);
        }
    }
    return QmUnitOrZero(kNormal);
}

// Sphere and box overlapping at time 0 at (nearly) equal speeds: the middle of the centres.
void EqualSpeedContact(const QmBox& kBox, const QmPoint3& kS, QmPoint3* pkPoint,
                       bool bWantNormals, QmPoint3* pkNormalBox, QmPoint3* pkNormalS) {
    *pkPoint = (kS + kBox.m_kCenter) * 0.5f;
    if (bWantNormals) {
        *pkNormalS = QmUnitOrZero(*pkPoint - kS);
        *pkNormalBox = -*pkNormalS;
    }
}

bool FindBoxSphereFrom(const QmBoxBV& kBoxBV, const QmPoint3& kVBox, float fDt,
                       const QmSphereBV& kS, const QmPoint3& kVS, bool bMayBackOff, float* pfTime,
                       QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalBox,
                       QmPoint3* pkNormalS);

}  // namespace

bool TestBoxSphere(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmSphereBV& kS,
                   const QmPoint3& kVS) {
    if (!QmAllFinite(kBox, kVBox, fDt, kS, kVS)) {
        return false;
    }
    const QmParallelepiped kPpd = kBox.GetBox().AsParallelepiped();
    const QmPoint3 w = kVS - kVBox;
    float s, afU[3];
    const float fDist = w == QmPoint3::Zero
                            ? QmPointBoxDistance(kS.GetCenter(), kPpd, afU)
                            : QmSegmentBoxDistance(QmSegment{kS.GetCenter(), w * fDt}, kPpd, &s, afU);
    return fDist <= kS.GetRadius() * kS.GetRadius();
}

bool TestBoxCapsule(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmCapsuleBV& kC,
                    const QmPoint3& kVC) {
    if (!QmAllFinite(kBox, kVBox, fDt, kC, kVC)) {
        return false;
    }
    const QmParallelepiped kPpd = kBox.GetBox().AsParallelepiped();
    const QmSegment& kSeg = kC.GetCapsule().m_kSegment;
    const QmPoint3 w = kVC - kVBox;
    float s, afR[2], afU[3];
    const float fDist =
        w == QmPoint3::Zero
            ? QmSegmentBoxDistance(kSeg, kPpd, &s, afU)
            : QmRectangleBoxDistance(QmParallelogram{kSeg.m_kOrigin, kSeg.m_kDirection, w * fDt},
                                     kPpd, afR, afU);
    const float r = kC.GetCapsule().m_fRadius;
    return fDist <= r * r;
}

bool TestBoxLozenge(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmLozengeBV& kL,
                    const QmPoint3& kVL) {
    if (!QmAllFinite(kBox, kVBox, fDt, kL, kVL)) {
        return false;
    }
    const QmParallelepiped kPpd = kBox.GetBox().AsParallelepiped();
    const QmParallelogram& kRect = kL.GetLozenge().m_kParallelogram;
    const QmPoint3 w = kVL - kVBox;
    float afR[3], afU[3];
    const float fDist =
        w == QmPoint3::Zero
            ? QmRectangleBoxDistance(kRect, kPpd, afR, afU)
            : QmParallelepipedBoxDistance(
                  QmParallelepiped{kRect.m_kOrigin, kRect.m_kEdge0, kRect.m_kEdge1, w * fDt}, kPpd,
                  afR, afU);
    const float r = kL.GetLozenge().m_fRadius;
    return fDist <= r * r;
}

bool FindBoxSphere(const QmBoxBV& kBoxBV, const QmPoint3& kVBox, float fDt, const QmSphereBV& kS,
                   const QmPoint3& kVS, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                   QmPoint3* pkNormalBox, QmPoint3* pkNormalS) {
    if (!QmAllFinite(kBoxBV, kVBox, fDt, kS, kVS)) {
        return false;
    }
    return FindBoxSphereFrom(kBoxBV, kVBox, fDt, kS, kVS, true, pfTime, pkPoint, bWantNormals,
                             pkNormalBox, pkNormalS);
}

namespace {

bool FindBoxSphereFrom(const QmBoxBV& kBoxBV, const QmPoint3& kVBox, float fDt,
                       const QmSphereBV& kS, const QmPoint3& kVS, bool bMayBackOff, float* pfTime,
                       QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalBox,
                       QmPoint3* pkNormalS) {
    const QmBox& kBox = kBoxBV.GetBox();
    const float r = kS.GetRadius();
    BoxGap kGap{kBox.AsParallelepiped(), kS.GetCenter(), kVS - kVBox, r * r};
    const float f0 = BoxGap::Evaluate(&kGap, 0.0f);
    if (f0 > 0.0f) {
        if (IsSlow(kGap.kVelocity, r)) {
            return false;
        }
        const float f1 = BoxGap::Evaluate(&kGap, fDt);
        float fTime = 0.0f;
        QmRootFinder kFinder(BoxGap::Evaluate, kRootDepth, kRootSteps, &kGap);
        if (!kFinder.Bisect(0.0f, f0, fDt, f1, &fTime)) {
            return false;
        }
        // Both moved to the contact time; the point is the box point nearest the centre.
        QmParallelepiped kMoved = kGap.kBox;
        kMoved.m_kOrigin += kVBox * fTime;
        const QmPoint3 kSphereAt = kS.GetCenter() + kVS * fTime;
        float afU[3];
        QmPointBoxDistance(kSphereAt, kMoved, afU);
        *pfTime = fTime;
        *pkPoint = kMoved.PointAt(afU[0], afU[1], afU[2]);
        if (bWantNormals) {
            *pkNormalS = QmUnitOrZero(*pkPoint - kSphereAt);
            *pkNormalBox = BoxSurfaceNormal(kBox, kBox.m_kCenter + kVBox * fTime, *pkPoint);
        }
        return true;
    }
    // Touching at time 0. A backed-off copy that still touches (rounding between the test and
    // the distance) leaves the answer to its caller.
    if (!bMayBackOff) {
        return false;
    }
    *pfTime = 0.0f;
    const int iFaster = FasterOf(kVBox, kVS);
    if (iFaster > 0) {
        // The sphere is faster: back it off along its path, capped (see kMaxBackOffSteps).
        QmSphereBV kScratch(r, kS.GetCenter() - kVS);
        int iStep = 0;
        while (TestBoxSphere(kBoxBV, kVBox, fDt, kScratch, QmPoint3::Zero) &&
               iStep++ < kMaxBackOffSteps) {
            kScratch.SetCenter(kScratch.GetCenter() - kVS);
        }
        float fScratchTime;
        if (iStep <= kMaxBackOffSteps &&
            FindBoxSphereFrom(kBoxBV, kVBox, fDt, kScratch, kVS, false, &fScratchTime, pkPoint,
                              bWantNormals, pkNormalBox, pkNormalS)) {
            return true;
        }
        EqualSpeedContact(kBox, kS.GetCenter(), pkPoint, bWantNormals, pkNormalBox, pkNormalS);
        return true;
    }
    if (iFaster == 0) {
        EqualSpeedContact(kBox, kS.GetCenter(), pkPoint, bWantNormals, pkNormalBox, pkNormalS);
        return true;
    }
    // The box is faster: the contact lies on the sphere, towards where the box comes from.
    const QmPoint3 kQ = kBox.m_kCenter - QmUnitOrZero(kVBox) * (2.0f * r);
    const QmPoint3 kNormalS = QmUnitOrZero(kQ - kS.GetCenter());
    *pkPoint = kS.GetCenter() + kNormalS * r;
    if (bWantNormals) {
        *pkNormalS = kNormalS;
        *pkNormalBox = -kNormalS;
    }
    return true;
}

}  // namespace
