// Pair routines of the capsule: against sphere, capsule, lozenge and a moving triangle.
#include "engine/bounds/qm_bisect.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_pair_routines_local.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;
using BV = QmBoundingVolume;

namespace {

// Unchecked downcast: the object must really be a capsule volume. The routines below rely on
// InstallCapsuleRoutines entering them in cells whose first kind is the capsule.
const QmCapsule& CapsuleOf(const BV& k) { return static_cast<const QmCapsuleBV&>(k).GetCapsule(); }

// Holds the capsule still and lets the sphere's centre run along w * dt. The volumes meet when
// that path comes within the summed radii of the capsule's segment; radii 1 and 0.5 give a limit
// of 2.25 on the squared distance, and an exact touch counts.
bool CapsuleSphereTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmCapsule& c = CapsuleOf(a);
    const QmSphereBV& s = SphereOf(b);
    const QmPoint3 w = vb - va;
    float u, v;
    // Without relative motion the path would shrink to a point, so the point query is used instead
    // of a segment of zero length.
    const float d2 = w == QmPoint3::Zero
                         ? QmSqrDistance(s.GetCenter(), c.m_kSegment, &u)
                         : QmSqrDistance(QmSegment{s.GetCenter(), w * dt}, c.m_kSegment, &u, &v);
    return d2 <= Square(c.m_fRadius + s.GetRadius());
}

// Sweeping the second segment along the relative motion covers a parallelogram, so the moving test
// becomes one distance from the first segment to that parallelogram, compared with the summed
// radii.
bool CapsuleCapsuleTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmCapsule& c0 = CapsuleOf(a);
    const QmCapsule& c1 = CapsuleOf(b);
    const QmPoint3 w = vb - va;
    float r, s, t;
    const float d2 =
        w == QmPoint3::Zero
            ? QmSqrDistance(c0.m_kSegment, c1.m_kSegment, &s, &t)
            : QmSqrDistance(c0.m_kSegment,
                            QmParallelogram{c1.m_kSegment.m_kOrigin, c1.m_kSegment.m_kDirection, w * dt},
                            &r, &s, &t);
    return d2 <= Square(c0.m_fRadius + c1.m_fRadius);
}

bool CapsuleLozengeTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmCapsule& c = CapsuleOf(a);
    const QmLozenge& l = LozengeOf(b);
    // The capsule is the swept side here, so the relative velocity is a minus b, the reverse of
    // the sphere and capsule pairs. Swapping the sign would sweep the wrong way.
    const QmPoint3 w = va - vb;
    float r, s, t, u;
    const float d2 =
        w == QmPoint3::Zero
            ? QmSqrDistance(c.m_kSegment, l.m_kParallelogram, &r, &s, &t)
            : QmSqrDistance(QmParallelogram{c.m_kSegment.m_kOrigin, c.m_kSegment.m_kDirection, w * dt},
                            l.m_kParallelogram, &r, &s, &t, &u);
    return d2 <= Square(c.m_fRadius + l.m_fRadius);
}

bool CapsuleTriangleTest(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                         const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt) {
    const QmCapsule& c = CapsuleOf(a);
    const QmTriangle kTri = QmTriangle::FromCorners(p0, p1, p2);
    const QmPoint3 w = va - vt;
    float r, s, t, u;
    const float d2 =
        w == QmPoint3::Zero
            ? QmSqrDistance(c.m_kSegment, kTri, &r, &s, &t)
            : QmSqrDistance(kTri, QmParallelogram{c.m_kSegment.m_kOrigin, c.m_kSegment.m_kDirection, w * dt},
                            &r, &s, &t, &u);
    // The triangle has no thickness, so the capsule's radius alone is the limit.
    return d2 <= Square(c.m_fRadius);
}

// Reduces the capsule to spheres of its own radius placed on its segment and lets FindSphereSphere
// work out time, point and normals for each.
bool CapsuleSphereFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                       float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                       QmPoint3* pkNormalB) {
    const QmCapsule& c = CapsuleOf(a);
    const QmSphereBV& s = SphereOf(b);
    const QmSegment& kSeg = c.m_kSegment;
    const QmPoint3 w = vb - va;
    const float r2 = Square(c.m_fRadius + s.GetRadius());
    float u;
    // Already overlapping at the start: the sphere at the segment point nearest to s overlaps s
    // exactly when the capsule does, so that one probe stands for the whole capsule.
    if (QmSqrDistance(s.GetCenter(), kSeg, &u) < r2) {
        const QmSphereBV kProbe(c.m_fRadius, kSeg.PointAt(u));
        return FindSphereSphere(kProbe, va, dt, s, vb, pfTime, pkPoint, bWantNormals, pkNormalA,
                                pkNormalB);
    }
    if (w == QmPoint3::Zero) {
        return false;
    }
    float fSweep, fOnCapsule;
    // Cheap rejection before any probe is tried. It also yields fOnCapsule, the segment parameter
    // of closest approach, which places the third probe.
    if (QmSqrDistance(QmSegment{s.GetCenter(), w * dt}, kSeg, &fSweep, &fOnCapsule) > r2) {
        return false;
    }
    // Probe spheres of the capsule's radius along its segment: the ends, then the point of
    // closest approach; the earliest contact wins. None finding a contact answers false (the
    // probes can all miss where the swept distance only grazes the summed radius).
    bool bFound = false;
    const float afProbe[3] = {0.0f, 1.0f, fOnCapsule};
    // A closest approach at an end would repeat a probe already in the list: fOnCapsule = 0.4
    // gives three probes, 1.0 gives two.
    const int iProbes = (fOnCapsule != 0.0f && fOnCapsule != 1.0f) ? 3 : 2;
    for (int i = 0; i < iProbes; i++) {
        const QmSphereBV kProbe(c.m_fRadius, kSeg.PointAt(afProbe[i]));
        float fTime;
        QmPoint3 kPoint, kNormalA, kNormalB;
        // Each probe writes to locals, so a later contact cannot overwrite an earlier one.
        // Contacts at 0.3 and then 0.2 leave 0.2. bFound is checked first because *pfTime holds no
        // result until the first contact.
        if (FindSphereSphere(kProbe, va, dt, s, vb, &fTime, &kPoint, bWantNormals, &kNormalA,
                             &kNormalB) &&
            (!bFound || fTime < *pfTime)) {
            bFound = true;
            *pfTime = fTime;
            *pkPoint = kPoint;
            if (bWantNormals) {
                *pkNormalA = kNormalA;
                *pkNormalB = kNormalB;
            }
        }
    }
    return bFound;
}

bool CapsuleCapsuleFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                        float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                        QmPoint3* pkNormalB) {
    const QmCapsule& c0 = CapsuleOf(a);
    const QmCapsule& c1 = CapsuleOf(b);
    const QmPoint3 w = vb - va;
    const float r2 = Square(c0.m_fRadius + c1.m_fRadius);
    // Moving case: the point of the first segment nearest to the swept second one becomes a
    // sphere, and the pair is solved as capsule against sphere.
    if (w != QmPoint3::Zero) {
        float s, r, t;
        const QmParallelogram kSwept{c1.m_kSegment.m_kOrigin, c1.m_kSegment.m_kDirection, w * dt};
        if (QmSqrDistance(c0.m_kSegment, kSwept, &s, &r, &t) > r2) {
            return false;
        }
        const QmSphereBV kProbe(c0.m_fRadius, c0.m_kSegment.PointAt(s));
        // Here b plays the capsule and the probe plays the sphere, so the velocities and the two
        // normal outputs change places with them; otherwise the caller would receive the normals
        // swapped.
        return CapsuleSphereFind(b, vb, dt, kProbe, va, pfTime, pkPoint, bWantNormals, pkNormalB,
                                 pkNormalA);
    }
    float s0, s1;
    // Neither volume moves relative to the other, so an overlap is reported at time 0 and the
    // point is the middle of the two nearest axis points, whatever the radii.
    if (QmSqrDistance(c0.m_kSegment, c1.m_kSegment, &s0, &s1) > r2) {
        return false;
    }
    const QmPoint3 kP0 = c0.m_kSegment.PointAt(s0);
    const QmPoint3 kP1 = c1.m_kSegment.PointAt(s1);
    *pfTime = 0.0f;
    *pkPoint = (kP0 + kP1) * 0.5f;
    if (bWantNormals) {
        *pkNormalA = kP1 == kP0 ? QmPoint3::UnitZ : QmUnitOrZero(kP1 - kP0);
        *pkNormalB = -*pkNormalA;
    }
    return true;
}

// Finds the closest approach over the whole step and reports its time, rather than searching for
// the moment the surfaces first touch.
bool CapsuleLozengeFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                        float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                        QmPoint3* pkNormalB) {
    const QmCapsule& c = CapsuleOf(a);
    const QmLozenge& l = LozengeOf(b);
    const QmPoint3 w = va - vb;
    const float r2 = Square(c.m_fRadius + l.m_fRadius);
    float fTime = 0.0f;
    QmPoint3 kP0, kP1;
    if (w == QmPoint3::Zero) {
        float s, u, v;
        if (QmSqrDistance(c.m_kSegment, l.m_kParallelogram, &s, &u, &v) > r2) return false;
        kP0 = c.m_kSegment.PointAt(s);
        kP1 = l.m_kParallelogram.PointAt(u, v);
    } else {
        float s, fSweep, u, v;
        const QmParallelogram kSwept{c.m_kSegment.m_kOrigin, c.m_kSegment.m_kDirection, w * dt};
        if (QmSqrDistance(kSwept, l.m_kParallelogram, &s, &fSweep, &u, &v) > r2) return false;
        // The sweep parameter is a fraction of the step: 0.25 with dt = 2 gives time 0.5.
        fTime = fSweep * dt;
        // The distance was measured with the lozenge at rest. Moving each point by its own
        // velocity brings both to their world positions at fTime and leaves the offset between
        // them unchanged.
        kP0 = c.m_kSegment.PointAt(s) + va * fTime;
        kP1 = l.m_kParallelogram.PointAt(u, v) + vb * fTime;
    }
    *pfTime = fTime;
    *pkPoint = (kP0 + kP1) * 0.5f;
    if (bWantNormals) {
        *pkNormalA = QmUnitOrZero(kP1 - kP0);
        *pkNormalB = -*pkNormalA;
    }
    return true;
}

// g(time) = segment-triangle distance of the segment moved by w time, minus R^2.
struct CapsuleGap {
    QmSegment kSegment;
    // Capsule velocity relative to the triangle, which therefore stays at its starting place in
    // kTri.
    QmPoint3 kVelocity;
    QmTriangle kTri;
    float fR2;
    // Parameters of the closest points from the latest Evaluate call; CapsuleTriangleFind reads fS
    // and fT for the contact point.
    float fR = 0.0f, fS = 0.0f, fT = 0.0f;
    // Static with an untyped context so it can be handed to the root finder as a plain function.
    // The result is positive while apart, zero at touch and negative in overlap.
    static float Evaluate(void* pv, float fTime) {
        auto* p = static_cast<CapsuleGap*>(pv);
        // Moves a copy, so each call starts from the original segment and times may be asked for
        // in any order.
        QmSegment kMoved = p->kSegment;
        kMoved.m_kOrigin += p->kVelocity * fTime;
        return QmSqrDistance(kMoved, p->kTri, &p->fR, &p->fS, &p->fT) - p->fR2;
    }
};

bool CapsuleTriangleFind(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                         const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt, float* pfTime,
                         QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                         QmPoint3* pkNormalT) {
    const QmCapsule& c = CapsuleOf(a);
    CapsuleGap kGap{c.m_kSegment, va - vt, QmTriangle::FromCorners(p0, p1, p2), Square(c.m_fRadius)};
    // Besides the starting gap this fills fS and fT, which the contact point needs when the shapes
    // already touch and the root search is skipped.
    const float f0 = CapsuleGap::Evaluate(&kGap, 0.0f);
    float fTime = 0.0f;
    if (f0 > 0.0f) {
        if (IsSlow(kGap.kVelocity, c.m_fRadius)) return false;
        const float f1 = CapsuleGap::Evaluate(&kGap, dt);
        QmBisect1D kFinder(CapsuleGap::Evaluate, kRootDepth, kRootSteps, &kGap);
        if (!kFinder.Bisect(0.0f, f0, dt, f1, &fTime)) return false;
        // The finder's last evaluation need not have been at fTime, so the gap is evaluated once
        // more to make fS and fT belong to the reported time.
        CapsuleGap::Evaluate(&kGap, fTime);
    }
    *pfTime = fTime;
    *pkPoint = kGap.kTri.PointAt(kGap.fS, kGap.fT) + vt * fTime;
    // The triangle's own normal is used, so its sign follows the corner order and not the side the
    // capsule came from.
    if (bWantNormals) {
        *pkNormalT = kGap.kTri.UnitNormal();
        *pkNormalA = -*pkNormalT;
    }
    return true;
}

}  // namespace

namespace QmPairRoutinesLocal {

// The first kind of a cell must match the type of the routine's first argument, because the casts
// are unchecked. The triangle tables are indexed by the volume's kind alone.
void InstallCapsuleRoutines(BV::RoutineTable& k) {
    k.apfnTest[Cell(BV::CAPSULE_BV, BV::SPHERE_BV)] = CapsuleSphereTest;
    k.apfnFind[Cell(BV::CAPSULE_BV, BV::SPHERE_BV)] = CapsuleSphereFind;
    k.apfnTest[Cell(BV::CAPSULE_BV, BV::CAPSULE_BV)] = CapsuleCapsuleTest;
    k.apfnFind[Cell(BV::CAPSULE_BV, BV::CAPSULE_BV)] = CapsuleCapsuleFind;
    k.apfnTest[Cell(BV::CAPSULE_BV, BV::LOZENGE_BV)] = CapsuleLozengeTest;
    k.apfnFind[Cell(BV::CAPSULE_BV, BV::LOZENGE_BV)] = CapsuleLozengeFind;
    k.apfnTriangleTest[BV::CAPSULE_BV] = CapsuleTriangleTest;
    k.apfnTriangleFind[BV::CAPSULE_BV] = CapsuleTriangleFind;
}

}  // namespace QmPairRoutinesLocal
