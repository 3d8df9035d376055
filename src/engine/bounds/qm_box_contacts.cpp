// Box contact searches against capsules and lozenges, and the refinement of a box-box contact
// point.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_box_tree.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_surface_mesh.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/scene/qm_math.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {

constexpr float kProbeRadius = 0.01f;      // probe of the contact-point refinement
constexpr float kSnapFraction = 0.99f;     // coordinates beyond this share of h snap to the face
constexpr int kSideSegments = 16;          // segments of the capsule side mesh
constexpr int kSideSearchDepth = 10;

// The earliest contact a mesh search reports, kept in the search's own record rather than a
// process-wide one, so two searches (nested or on two threads) never overwrite each other.
int RecordEarliestContact(QmCollisionRecord& kRecord, void* pvContext) {
    auto* pkEarliest = static_cast<QmCollisionRecord*>(pvContext);
    if (kRecord.m_fTime < pkEarliest->m_fTime) {
        *pkEarliest = kRecord;
    }
    return 0;
}

// Contact of the capsule's cylindrical side with the box: box trees over a surface mesh of the
// box and a side mesh of the capsule, searched to a fixed depth.
bool SideSearch(const QmBox& kBox, const QmPoint3& kVBox, float fDt, const QmCapsule& kCapsule,
                const QmPoint3& kVCapsule, QmCollisionRecord* pkEarliest) {
    QmSurfaceMesh kBoxMesh = QmBuildBoxSurfaceMesh(kBox, 1.0f);
    QmSurfaceMesh kSideMesh = QmBuildCapsuleSideMesh(kCapsule, kSideSegments, 1.0f);
    std::vector<QmPoint3> kBoxWorld = kBoxMesh.kVertices;
    std::vector<QmPoint3> kSideWorld = kSideMesh.kVertices;
    QmBoxTree kBoxTree(static_cast<std::uint32_t>(kBoxMesh.kIndices.size() / 3),
                       kBoxMesh.kIndices.data(), kBoxMesh.kVertices.data(), kBoxWorld.data(), 1);
    QmBoxTree kSideTree(static_cast<std::uint32_t>(kSideMesh.kIndices.size() / 3),
                        kSideMesh.kIndices.data(), kSideMesh.kVertices.data(), kSideWorld.data(), 1);
    kBoxTree.m_fTimeStep = fDt;
    kBoxTree.m_kVelocity = kVBox;
    kSideTree.m_fTimeStep = fDt;
    kSideTree.m_kVelocity = kVCapsule;
    const QmXform kIdentity;
    pkEarliest->m_fTime = 2.0f * fDt;
    QmContactQuery kQuery;
    kQuery.pkWorldA = &kIdentity;
    kQuery.pkWorldB = &kIdentity;
    kQuery.pfnSink = RecordEarliestContact;
    kQuery.pvSinkContext = pkEarliest;
    kBoxTree.FindContacts(&kSideTree, kQuery, kSideSearchDepth, kSideSearchDepth);
    return pkEarliest->m_fTime < 2.0f * fDt;
}

// Snaps a point onto a box's faces where its local coordinates lie beyond 99% of an extent.
QmPoint3 SnapOntoBox(const QmBox& kBox, const QmPoint3& kCenter, const QmPoint3& kPoint) {
    const QmPoint3 p = kPoint - kCenter;
    QmPoint3 kResult = kCenter;
    for (int i = 0; i < 3; i++) {
        float c = p.Dot(kBox.m_akAxis[i]);
        const float h = kBox.m_afExtent[i];
        if (c > kSnapFraction * h) c = h;
        else if (c < -kSnapFraction * h) c = -h;
        kResult += kBox.m_akAxis[i] * c;
    }
    return kResult;
}

}  // namespace

bool FindBoxCapsule(const QmBoxBV& kBoxBV, const QmPoint3& kVBox, float fDt, const QmCapsuleBV& kC,
                    const QmPoint3& kVC, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                    QmPoint3* pkNormalBox, QmPoint3* pkNormalC) {
    if (!QmAllFinite(kBoxBV, kVBox, fDt, kC, kVC)) {
        return false;
    }
    const QmBox& kBox = kBoxBV.GetBox();
    const QmCapsule& kCapsule = kC.GetCapsule();
    const float r = kCapsule.m_fRadius;
    float s, afU[3];
    const float d2 = QmSegmentBoxDistance(kCapsule.m_kSegment, kBox.AsParallelepiped(), &s, afU);
    if (d2 - r * r <= 0.0f) {
        const QmSphereBV kProbe(r, kCapsule.m_kSegment.PointAt(s));
        return FindBoxSphere(kBoxBV, kVBox, fDt, kProbe, kVC, pfTime, pkPoint, bWantNormals,
                             pkNormalBox, pkNormalC);
    }
    // The searches below work on tessellations; a capsule the exact test keeps clear of the box
    // over the step has no contact, whatever a leaf box of the meshes says.
    if (IsSlow(kVC - kVBox, r) || !TestBoxCapsule(kBoxBV, kVBox, fDt, kC, kVC)) {
        return false;
    }
    // End spheres first; a later one counts only when strictly earlier.
    bool bFound = false;
    float fBest = fDt;
    for (float fEnd : {0.0f, 1.0f}) {
        const QmSphereBV kEnd(r, kCapsule.m_kSegment.PointAt(fEnd));
        float fTime;
        QmPoint3 kPoint, kNB, kNC;
        if (FindBoxSphere(kBoxBV, kVBox, fDt, kEnd, kVC, &fTime, &kPoint, bWantNormals, &kNB, &kNC) &&
            (!bFound || fTime < fBest)) {
            bFound = true;
            fBest = fTime;
            *pfTime = fTime;
            *pkPoint = kPoint;
            if (bWantNormals) {
                *pkNormalBox = kNB;
                *pkNormalC = kNC;
            }
        }
    }
    QmCollisionRecord kEarliest;
    if (SideSearch(kBox, kVBox, fDt, kCapsule, kVC, &kEarliest) &&
        (!bFound || kEarliest.m_fTime < fBest)) {
        bFound = true;
        *pfTime = kEarliest.m_fTime;
        *pkPoint = kEarliest.m_kPoint;
        if (bWantNormals) {
            *pkNormalBox = kEarliest.m_kNormal0;
            *pkNormalC = kEarliest.m_kNormal1;
        }
    }
    return bFound;
}

bool FindBoxLozenge(const QmBoxBV& kBoxBV, const QmPoint3& kVBox, float fDt, const QmLozengeBV& kL,
                    const QmPoint3& kVL, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                    QmPoint3* pkNormalBox, QmPoint3* pkNormalL) {
    if (!QmAllFinite(kBoxBV, kVBox, fDt, kL, kVL)) {
        return false;
    }
    const QmParallelepiped kBox = kBoxBV.GetBox().AsParallelepiped();
    const QmParallelogram& kRect = kL.GetLozenge().m_kParallelogram;
    const float r = kL.GetLozenge().m_fRadius;
    const QmPoint3 w = kVL - kVBox;
    float fTime = 0.0f;
    QmPoint3 kOnBox, kOnLozenge;
    if (w == QmPoint3::Zero) {
        float afR[2], afU[3];
        if (QmRectangleBoxDistance(kRect, kBox, afR, afU) > r * r) return false;
        kOnBox = kBox.PointAt(afU[0], afU[1], afU[2]);
        kOnLozenge = kRect.PointAt(afR[0], afR[1]);
    } else {
        // The rectangle swept by its relative motion; the sweep parameter of the closest
        // approach gives the time.
        const QmParallelepiped kSwept{kRect.m_kOrigin, kRect.m_kEdge0, kRect.m_kEdge1, w * fDt};
        float afP[3], afU[3];
        if (QmParallelepipedBoxDistance(kSwept, kBox, afP, afU) > r * r) return false;
        fTime = fDt * afP[2];
        kOnBox = kBox.PointAt(afU[0], afU[1], afU[2]) + kVBox * fTime;
        kOnLozenge = kRect.PointAt(afP[0], afP[1]) + kVL * fTime;
    }
    *pfTime = fTime;
    *pkPoint = (kOnBox + kOnLozenge) * 0.5f;
    if (bWantNormals) {
        *pkNormalBox = QmUnitOrZero(kOnLozenge - kOnBox);
        *pkNormalL = -*pkNormalBox;
    }
    return true;
}

void RefineBoxContactPoint(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                           const QmPoint3& kVB, float fTime, QmPoint3* pkPoint) {
    const QmSphereBV kProbe(kProbeRadius, *pkPoint);
    if (!TestBoxSphere(kA, kVA, fDt, kProbe, QmPoint3::Zero)) {
        *pkPoint = SnapOntoBox(kA.GetBox(), kA.GetBox().m_kCenter + kVA * fTime, *pkPoint);
    }
    if (!TestBoxSphere(kB, kVB, fDt, kProbe, QmPoint3::Zero)) {
        *pkPoint = SnapOntoBox(kB.GetBox(), kB.GetBox().m_kCenter + kVB * fTime, *pkPoint);
    }
}
