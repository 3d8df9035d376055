// Pair routines of the lozenge: against sphere, lozenge and a moving triangle. A moving find
// reports the time of closest approach within the step and the middle of the closest points.
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_pair_routines_local.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests_local.h"

using BV = QmBoundingVolume;

using namespace QmVolumeTestsLocal;

namespace {


// The solid covered by the parallelogram as it slides along kSweep. Its third parameter is the
// fraction of the sweep, which the find routines turn into a time.
QmParallelepiped Swept(const QmParallelogram& k, const QmPoint3& kSweep) {
    return {k.m_kOrigin, k.m_kEdge0, k.m_kEdge1, kSweep};
}

// Shared ending of the sphere and lozenge finds. kP0 belongs to a and kP1 to b, both already moved
// to fTime, so the normal of a points towards b. The reported point is halfway between them
// whatever the two radii are. The normal pointers are written only when bWantNormals is set.
void Deliver(const QmPoint3& kP0, const QmPoint3& kP1, float fTime, float* pfTime,
             QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA, QmPoint3* pkNormalB) {
    *pfTime = fTime;
    *pkPoint = (kP0 + kP1) * 0.5f;
    if (bWantNormals) {
        *pkNormalA = QmUnitOrZero(kP1 - kP0);
        *pkNormalB = -*pkNormalA;
    }
}

// Holds the lozenge still and lets the sphere centre trace the segment w * dt. Both radii move
// into the limit, so a point or segment against a bare parallelogram is enough: radii 1 and 2 give
// a limit of 9, and a distance of 2.5 hits with 6.25.
bool LozengeSphereTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmLozenge& l = LozengeOf(a);
    const QmSphereBV& s = SphereOf(b);
    const QmPoint3 w = vb - va;
    float r, u, v;
    // Equal velocities leave no sweep, so the plain point query is used instead of a segment of
    // zero length.
    const float d2 = w == QmPoint3::Zero
                         ? QmSqrDistance(s.GetCenter(), l.m_kParallelogram, &u, &v)
                         : QmSqrDistance(QmSegment{s.GetCenter(), w * dt}, l.m_kParallelogram, &r, &u, &v);
    return d2 <= Square(l.m_fRadius + s.GetRadius());
}

// Only b is swept, by the relative motion. Two parallelograms closer than the sum of the radii at
// some moment of the step are a hit.
bool LozengeLozengeTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmLozenge& l0 = LozengeOf(a);
    const QmLozenge& l1 = LozengeOf(b);
    const QmPoint3 w = vb - va;
    float s0, t0, s1, t1, c;
    const float d2 = w == QmPoint3::Zero
                         ? QmSqrDistance(l0.m_kParallelogram, l1.m_kParallelogram, &s0, &t0, &s1, &t1)
                         : QmSqrDistance(l0.m_kParallelogram, Swept(l1.m_kParallelogram, w * dt),
                                         &s0, &t0, &s1, &t1, &c);
    return d2 <= Square(l0.m_fRadius + l1.m_fRadius);
}

bool LozengeTriangleTest(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                         const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt) {
    const QmLozenge& l = LozengeOf(a);
    const QmTriangle kTri = QmTriangle::FromCorners(p0, p1, p2);
    // The order is reversed from the other pairs: here the lozenge is swept and the triangle
    // stands still, so the relative velocity is that of a seen from the triangle.
    const QmPoint3 w = va - vt;
    float s, t, u, v, c;
    const float d2 = w == QmPoint3::Zero
                         ? QmSqrDistance(kTri, l.m_kParallelogram, &s, &t, &u, &v)
                         : QmSqrDistance(kTri, Swept(l.m_kParallelogram, w * dt), &s, &t, &u, &v, &c);
    // The triangle has no thickness, so the lozenge radius alone is the limit.
    return d2 <= Square(l.m_fRadius);
}

bool LozengeSphereFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                       float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                       QmPoint3* pkNormalB) {
    const QmLozenge& l = LozengeOf(a);
    const QmSphereBV& s = SphereOf(b);
    const QmPoint3 w = vb - va;
    const float r2 = Square(l.m_fRadius + s.GetRadius());
    float u, v;
    if (w == QmPoint3::Zero) {
        // Without relative motion the distance stays the same through the step, so a hit is
        // reported at time 0.
        if (QmSqrDistance(s.GetCenter(), l.m_kParallelogram, &u, &v) > r2) return false;
        Deliver(l.m_kParallelogram.PointAt(u, v), s.GetCenter(), 0.0f, pfTime, pkPoint,
                bWantNormals, pkNormalA, pkNormalB);
        return true;
    }
    float fSweep;
    if (QmSqrDistance(QmSegment{s.GetCenter(), w * dt}, l.m_kParallelogram, &fSweep, &u, &v) > r2) {
        return false;
    }
    // fSweep is a fraction of the step: 0.25 with dt = 2 gives time 0.5. As it marks the closest
    // approach, the volumes may already have touched earlier.
    const float fTime = fSweep * dt;
    // The query ran with the lozenge held still, so each closest point is now moved by its own
    // velocity to get back to world positions.
    Deliver(l.m_kParallelogram.PointAt(u, v) + va * fTime, s.GetCenter() + vb * fTime, fTime,
            pfTime, pkPoint, bWantNormals, pkNormalA, pkNormalB);
    return true;
}

bool LozengeLozengeFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                        float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                        QmPoint3* pkNormalB) {
    const QmLozenge& l0 = LozengeOf(a);
    const QmLozenge& l1 = LozengeOf(b);
    const QmPoint3 w = vb - va;
    const float r2 = Square(l0.m_fRadius + l1.m_fRadius);
    float s0, t0, s1, t1;
    if (w == QmPoint3::Zero) {
        if (QmSqrDistance(l0.m_kParallelogram, l1.m_kParallelogram, &s0, &t0, &s1, &t1) > r2) {
            return false;
        }
        Deliver(l0.m_kParallelogram.PointAt(s0, t0), l1.m_kParallelogram.PointAt(s1, t1), 0.0f,
                pfTime, pkPoint, bWantNormals, pkNormalA, pkNormalB);
        return true;
    }
    float fSweep;
    // s0, t0 locate the point on the parallelogram of a, and s1, t1 the point on that of b before
    // its sweep; fSweep says how far along the sweep the closest approach lies.
    if (QmSqrDistance(l0.m_kParallelogram, Swept(l1.m_kParallelogram, w * dt), &s0, &t0, &s1, &t1,
                      &fSweep) > r2) {
        return false;
    }
    const float fTime = fSweep * dt;
    // The sweep used relative motion, so adding va to one point and vb to the other restores where
    // both are at fTime.
    Deliver(l0.m_kParallelogram.PointAt(s0, t0) + va * fTime,
            l1.m_kParallelogram.PointAt(s1, t1) + vb * fTime, fTime, pfTime, pkPoint,
            bWantNormals, pkNormalA, pkNormalB);
    return true;
}

bool LozengeTriangleFind(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                         const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt, float* pfTime,
                         QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                         QmPoint3* pkNormalT) {
    const QmLozenge& l = LozengeOf(a);
    const QmTriangle kTri = QmTriangle::FromCorners(p0, p1, p2);
    const QmPoint3 w = va - vt;
    const float r2 = Square(l.m_fRadius);
    // fSweep starts at zero because the query without motion does not set it; the code after the
    // distance check then yields time 0 for that case without a branch of its own.
    float s, t, u, v, fSweep = 0.0f;
    const float d2 = w == QmPoint3::Zero
                         ? QmSqrDistance(kTri, l.m_kParallelogram, &s, &t, &u, &v)
                         : QmSqrDistance(kTri, Swept(l.m_kParallelogram, w * dt), &s, &t, &u, &v, &fSweep);
    if (d2 > r2) {
        return false;
    }
    const float fTime = fSweep * dt;
    *pfTime = fTime;
    *pkPoint = kTri.PointAt(s, t) + vt * fTime;
    // Unlike in Deliver, the normals come from the triangle's face and not from the line between
    // the closest points, and the reported point lies on the triangle itself.
    if (bWantNormals) {
        *pkNormalT = QmUnitOrZero(kTri.UnitNormal());
        *pkNormalA = -*pkNormalT;
    }
    return true;
}

}  // namespace

namespace QmPairRoutinesLocal {

// Covers the pairs in which the lozenge comes first. Its pairs with the box and the half-space are
// installed under those kinds, with the lozenge as second volume.
void InstallLozengeRoutines(BV::RoutineTable& k) {
    k.apfnTest[Cell(BV::LOZENGE_BV, BV::SPHERE_BV)] = LozengeSphereTest;
    k.apfnFind[Cell(BV::LOZENGE_BV, BV::SPHERE_BV)] = LozengeSphereFind;
    k.apfnTest[Cell(BV::LOZENGE_BV, BV::LOZENGE_BV)] = LozengeLozengeTest;
    k.apfnFind[Cell(BV::LOZENGE_BV, BV::LOZENGE_BV)] = LozengeLozengeFind;
    k.apfnTriangleTest[BV::LOZENGE_BV] = LozengeTriangleTest;
    k.apfnTriangleFind[BV::LOZENGE_BV] = LozengeTriangleFind;
}

}  // namespace QmPairRoutinesLocal
