// Pair routines of the half-space (solid side n . x - c >= 0) against every kind and a moving
// triangle. u is the other volume's approach speed towards the solid side.
#include <cmath>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_pair_routines_local.h"
#include "engine/bounds/qm_sphere_bv.h"

using BV = QmBoundingVolume;

namespace {

// Cosine for normals about 0.08 degrees short of exactly opposite. Planes further from opposite
// than this cross somewhere or face the same way, so the two solid sides overlap at any time; only
// inside this narrow band does the gap along the normal decide.
constexpr float kOpposite = -0.999999f;  // normals dot below this face each other
constexpr float kLevel = 0.000001f;      // segment ends closer than this lie level with the plane
// Compared with n . axis times the half-extent, so it is a length and not an angle: an axis with
// half-extent 0.01 counts as flat even when n . axis is 0.09.
constexpr float kFlatAxis = 0.001f;      // box axis nearly parallel to the plane

// The cast is unchecked, so the caller must already know that k is a half-space.
const QmPlane& PlaneOf(const BV& k) { return static_cast<const QmHalfSpaceBV&>(k).GetPlane(); }
// This is a true distance only because the stored normal has unit length. It is linear in x, so
// over a segment, parallelogram or triangle its greatest value sits at a corner, which is why the
// routines below look at corners only.
float Side(const QmPlane& k, const QmPoint3& x) { return k.m_kNormal.Dot(x) - k.m_fConstant; }

// Greatest signed distance S of the other volume at time 0; the test of every kind.
bool Reaches(float fS, float fU, float fDt) { return fS >= 0.0f || (fU > 0.0f && fS + fU * fDt >= 0.0f); }

// Reduces the other volume to one number, the signed distance of its point furthest along the
// normal. Zero or more means that it already touches the solid side.
float GreatestSide(const QmPlane& kPlane, const BV& kOther) {
    switch (kOther.TypeId()) {
        case BV::SPHERE_BV: {
            const auto& s = static_cast<const QmSphereBV&>(kOther);
            return Side(kPlane, s.GetCenter()) + s.GetRadius();
        }
        case BV::BOX_BV: {
            const QmBox& b = static_cast<const QmBoxBV&>(kOther).GetBox();
            float R = 0.0f;
            // The box's reach along the normal. The absolute value picks the nearer end of each
            // axis whatever the axis sign: n . axis values 0.6, -0.8, 0 with half-extents 1, 2, 3
            // give 0.6 + 1.6 + 0 = 2.2.
            for (int i = 0; i < 3; i++) R += std::fabs(kPlane.m_kNormal.Dot(b.m_akAxis[i])) * b.m_afExtent[i];
            return Side(kPlane, b.m_kCenter) + R;
        }
        case BV::CAPSULE_BV: {
            const QmCapsule& c = static_cast<const QmCapsuleBV&>(kOther).GetCapsule();
            const float s0 = Side(kPlane, c.m_kSegment.m_kOrigin);
            // The direction carries the segment's full length, so origin plus direction is the far
            // end.
            const float s1 = Side(kPlane, c.m_kSegment.m_kOrigin + c.m_kSegment.m_kDirection);
            return std::fmax(s0, s1) + c.m_fRadius;
        }
        // Any kind not listed above is cast to a lozenge here, so this function may only be
        // reached for the four kinds that the install step pairs with it.
        default: {
            const QmLozenge& l = static_cast<const QmLozengeBV&>(kOther).GetLozenge();
            const QmParallelogram& p = l.m_kParallelogram;
            const float s = std::fmax(std::fmax(Side(kPlane, p.PointAt(0, 0)), Side(kPlane, p.PointAt(1, 0))),
                                      std::fmax(Side(kPlane, p.PointAt(0, 1)), Side(kPlane, p.PointAt(1, 1))));
            return s + l.m_fRadius;
        }
    }
}

// One routine serves four kinds, because only the greatest side differs between them. The velocity
// is taken relative to the half-space, so the plane can be treated as standing still.
bool HalfSpaceOtherTest(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb) {
    const QmPlane& kPlane = PlaneOf(a);
    return Reaches(GreatestSide(kPlane, b), kPlane.m_kNormal.Dot(vb - va), dt);
}

bool HalfSpaceHalfSpaceTest(const BV& a, const QmPoint3& va, float dt, const BV& b,
                            const QmPoint3& vb) {
    const QmPlane& kA = PlaneOf(a);
    const QmPlane& kB = PlaneOf(b);
    // Unless the normals are opposite, the solid sides share points however far the planes are
    // shifted, so neither constants nor velocities matter.
    if (kA.m_kNormal.Dot(kB.m_kNormal) > kOpposite) return true;
    // With nB = -nA, the solid side of b is nA . x <= -cB, so the two overlap when the interval
    // from cA to -cB is not empty. For cA = 1 and cB = -3 it runs from 1 to 3; for cA = 5 and cB =
    // -1 there is a gap of 4.
    if (-kB.m_fConstant >= kA.m_fConstant) return true;
    const float u = kA.m_kNormal.Dot(vb - va);
    return u > 0.0f && kA.m_fConstant <= u * dt - kB.m_fConstant;
}

bool HalfSpaceTriangleTest(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                           const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt) {
    const QmPlane& kPlane = PlaneOf(a);
    // A triangle has no radius, so its furthest vertex alone decides.
    const float fS = std::fmax(Side(kPlane, p0), std::fmax(Side(kPlane, p1), Side(kPlane, p2)));
    return Reaches(fS, kPlane.m_kNormal.Dot(vt - va), dt);
}

// Writes the pair in a fixed order, half-space first. Without bWant the two pointers are never
// touched. Callers pass -n for the half-space, since n points into its solid side.
void Normals(bool bWant, const QmPoint3& kHalf, const QmPoint3& kOther, QmPoint3* pkNA, QmPoint3* pkNB) {
    if (bWant) {
        *pkNA = kHalf;
        *pkNB = kOther;
    }
}

// A sphere (centre M, radius r, velocity vb) against the plane.
bool SphereFind(const QmPlane& kPlane, const QmPoint3& va, float dt, const QmPoint3& M, float r,
                const QmPoint3& vb, float* pfTime, QmPoint3* pkPoint, bool bWant, QmPoint3* pkNA,
                QmPoint3* pkNB) {
    const QmPoint3& n = kPlane.m_kNormal;
    const float s = Side(kPlane, M);
    const float u = n.Dot(vb - va);
    // Overlap at the start gives time 0 and the centre projected onto the plane. For a centre more
    // than r inside the solid side, that point lies outside the sphere.
    if (s >= -r) {
        *pfTime = 0.0f;
        *pkPoint = M - n * s;
    } else {
        if (u <= 0.0f || s + u * dt < -r) return false;
        // The division is defined because u > 0 here, and t is positive because s < -r. With s =
        // -5, r = 1, u = 2 and dt = 3, the end value 1 passes the check, and t = 4 / 2 = 2, when
        // the centre is at -1 and the surface just touches.
        const float t = -(s + r) / u;
        *pfTime = t;
        *pkPoint = M + vb * t + n * r;
    }
    Normals(bWant, -n, n, pkNA, pkNB);
    return true;
}

bool HalfSpaceSphereFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                         float* t, QmPoint3* p, bool n, QmPoint3* na, QmPoint3* nb) {
    const auto& s = static_cast<const QmSphereBV&>(b);
    return SphereFind(PlaneOf(a), va, dt, s.GetCenter(), s.GetRadius(), vb, t, p, n, na, nb);
}

bool HalfSpaceBoxFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                      float* pfTime, QmPoint3* pkPoint, bool bWant, QmPoint3* pkNA, QmPoint3* pkNB) {
    const QmPlane& kPlane = PlaneOf(a);
    const QmPoint3& n = kPlane.m_kNormal;
    const QmBox& kBox = static_cast<const QmBoxBV&>(b).GetBox();
    float afD[3], R = 0.0f;
    // Keeps the signed share of each axis as well as the sum R: the sign later tells which end of
    // the axis leads towards the plane.
    for (int i = 0; i < 3; i++) {
        afD[i] = n.Dot(kBox.m_akAxis[i]) * kBox.m_afExtent[i];
        R += std::fabs(afD[i]);
    }
    const float s = Side(kPlane, kBox.m_kCenter);
    const float u = n.Dot(vb - va);
    if (s >= -R) {
        *pfTime = 0.0f;
        *pkPoint = kBox.m_kCenter - n * s;
        Normals(bWant, -n, n, pkNA, pkNB);
        return true;
    }
    if (u <= 0.0f || s + u * dt < -R) return false;
    const float t = -(s + R) / u;
    QmPoint3 kPoint = kBox.m_kCenter + vb * t;
    for (int i = 0; i < 3; i++) {
        // Starting from the moved centre, this steps to the leading end of each axis. A flat axis
        // is left out, so a box landing on a face reports the middle of that face, and one landing
        // on an edge the middle of that edge, instead of an arbitrary corner.
        if (std::fabs(afD[i]) > kFlatAxis) {
            kPoint += kBox.m_akAxis[i] * (afD[i] > 0.0f ? kBox.m_afExtent[i] : -kBox.m_afExtent[i]);
        }
    }
    *pfTime = t;
    *pkPoint = kPoint;
    Normals(bWant, -n, kPoint - kBox.m_kCenter, pkNA, pkNB);
    return true;
}

bool HalfSpaceCapsuleFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                          float* pfTime, QmPoint3* pkPoint, bool bWant, QmPoint3* pkNA,
                          QmPoint3* pkNB) {
    const QmPlane& kPlane = PlaneOf(a);
    const QmPoint3& n = kPlane.m_kNormal;
    const auto& kCapsuleBV = static_cast<const QmCapsuleBV&>(b);
    const QmCapsule& c = kCapsuleBV.GetCapsule();
    const QmPoint3& A = c.m_kSegment.m_kOrigin;
    const QmPoint3& D = c.m_kSegment.m_kDirection;
    const float r = c.m_fRadius;
    const float sA = Side(kPlane, A), sB = Side(kPlane, A + D);
    // Ends strictly on opposite sides mean that the segment itself crosses the plane, and the
    // contact is the crossing point. For sA = -1 and sB = 3 the fraction is -1 / -4 = 0.25 along
    // D. The strict signs also keep the divisor away from zero.
    if ((sA < 0.0f && sB > 0.0f) || (sA > 0.0f && sB < 0.0f)) {
        *pfTime = 0.0f;
        *pkPoint = A + D * (sA / (sA - sB));
        Normals(bWant, -n, n, pkNA, pkNB);
        return true;
    }
    if (sA >= -r) {
        // With only A within reach, the capsule acts as a sphere at A; with both ends within
        // reach, the capsule's centre stands in for the whole segment.
        const QmPoint3 kCentre = sB < -r ? A : kCapsuleBV.GetCenter();
        return SphereFind(kPlane, va, dt, kCentre, r, vb, pfTime, pkPoint, bWant, pkNA, pkNB);
    }
    if (sB >= -r) {
        return SphereFind(kPlane, va, dt, A + D, r, vb, pfTime, pkPoint, bWant, pkNA, pkNB);
    }
    const float u = n.Dot(vb - va);
    // From here both ends are further than r from the plane, so contact needs an approach that
    // brings at least one of them within r by the end of the step.
    if (u <= 0.0f || (sA < -(r + u * dt) && sB < -(r + u * dt))) return false;
    float t;
    // The end with the greater side value touches first and sets the time. If the ends are level
    // within kLevel, the whole segment lands at once and its middle is reported.
    if (sA <= sB + kLevel) {
        t = -(sB + r) / u;
        *pkPoint = (sB <= sA + kLevel ? A + D * 0.5f : A + D) + vb * t + n * r;
    } else {
        t = -(sA + r) / u;
        *pkPoint = A + vb * t + n * r;
    }
    *pfTime = t;
    Normals(bWant, -n, n, pkNA, pkNB);
    return true;
}

bool HalfSpaceLozengeFind(const BV& a, const QmPoint3& va, float dt, const BV& b, const QmPoint3& vb,
                          float* pfTime, QmPoint3* pkPoint, bool bWant, QmPoint3* pkNA,
                          QmPoint3* pkNB) {
    const QmPlane& kPlane = PlaneOf(a);
    const QmPoint3& n = kPlane.m_kNormal;
    const QmLozenge& l = static_cast<const QmLozengeBV&>(b).GetLozenge();
    const QmParallelogram& p = l.m_kParallelogram;
    const float r = l.m_fRadius;
    const QmPoint3 aCorner[4] = {p.PointAt(0, 0), p.PointAt(1, 0), p.PointAt(0, 1), p.PointAt(1, 1)};
    float afS[4];
    for (int i = 0; i < 4; i++) afS[i] = Side(kPlane, aCorner[i]);
    // The first corner within reach wins, in the order of aCorner, which need not be the deepest
    // one. A corner short of the plane is projected onto it; one already past it is reported as it
    // is.
    for (int i = 0; i < 4; i++) {
        if (afS[i] >= -r) {
            *pfTime = 0.0f;
            *pkPoint = afS[i] < 0.0f ? aCorner[i] - n * afS[i] : aCorner[i];
            Normals(bWant, -n, n, pkNA, pkNB);
            return true;
        }
    }
    const float u = n.Dot(vb - va);
    const float fReach = -(r + u * dt);
    if (u <= 0.0f || (afS[0] < fReach && afS[1] < fReach && afS[2] < fReach && afS[3] < fReach)) {
        return false;
    }
    int iBest;
    // Two comparisons find the greatest of four, because the side value is linear over a
    // parallelogram: if corner 0 is at least corner 1, then corner 2 is at least corner 3 too.
    // Sides -5, -4, -7, -6 go to the second branch and pick corner 1.
    if (afS[0] >= afS[1]) iBest = afS[0] >= afS[2] ? 0 : 2;
    else iBest = afS[1] >= afS[3] ? 1 : 3;
    const float t = -(afS[iBest] + r) / u;
    *pfTime = t;
    // The corner where it is at the contact time (not at the end of the step).
    *pkPoint = aCorner[iBest] + vb * t;
    Normals(bWant, -n, n, pkNA, pkNB);
    return true;
}

bool HalfSpaceHalfSpaceFind(const BV& a, const QmPoint3& va, float dt, const BV& b,
                            const QmPoint3& vb, float* pfTime, QmPoint3* pkPoint, bool bWant,
                            QmPoint3* pkNA, QmPoint3* pkNB) {
    const QmPlane& kA = PlaneOf(a);
    const QmPlane& kB = PlaneOf(b);
    const QmPoint3& nA = kA.m_kNormal;
    const QmPoint3& nB = kB.m_kNormal;
    const float cA = kA.m_fConstant, cB = kB.m_fConstant;
    const float fDot = nA.Dot(nB);
    if (fDot > kOpposite) {
        *pfTime = 0.0f;
        // Solves for the point in the span of both normals that lies on both planes. For nA = (1,
        // 0, 0), cA = 2, nB = (0, 1, 0), cB = 3 it is (2, 3, 0). Near-opposite normals never reach
        // this block, so a tiny denominator means that they point the same way.
        const float fDenom = 1.0f - fDot * fDot;
        if (fDenom > 1e-6f) {
            *pkPoint = (nA * (cA - fDot * cB) + nB * (cB - fDot * cA)) / fDenom;
        } else {
            // Parallel planes facing the same way: the solid sides nest; the inner boundary
            // is a contact point.
            *pkPoint = nA * (cA > cB ? cA : cB);
        }
        Normals(bWant, -nA, -nB, pkNA, pkNB);
        return true;
    }
    if (-cB >= cA) {
        *pfTime = 0.0f;
        *pkPoint = nA * (cA - cB);
        Normals(bWant, nB, nA, pkNA, pkNB);
        return true;
    }
    const float u = nA.Dot(vb - va);
    if (u <= 0.0f || u * dt - cB < cA) return false;
    // The gap cA - (-cB) divided by the closing speed: cA = 5, cB = -1 and u = 2 give t = 2. The
    // contact point is then taken on the plane of a, carried along by va.
    const float t = (cA + cB) / u;
    *pfTime = t;
    *pkPoint = nA * cA + va * t;
    // In this branch nB is almost -nA, so these are the same directions as the -nA, -nB of the
    // crossing case.
    Normals(bWant, nB, nA, pkNA, pkNB);
    return true;
}

bool HalfSpaceTriangleFind(const BV& a, const QmPoint3& va, float dt, const QmPoint3& p0,
                           const QmPoint3& p1, const QmPoint3& p2, const QmPoint3& vt,
                           float* pfTime, QmPoint3* pkPoint, bool bWant, QmPoint3* pkNA,
                           QmPoint3* pkNT) {
    const QmPlane& kPlane = PlaneOf(a);
    const QmPoint3& n = kPlane.m_kNormal;
    const QmPoint3* apP[3] = {&p0, &p1, &p2};
    const float afS[3] = {Side(kPlane, p0), Side(kPlane, p1), Side(kPlane, p2)};
    for (int i = 0; i < 3; i++) {
        // Stops at the first vertex on the solid side, in argument order, even if a later one is
        // deeper.
        if (afS[i] >= 0.0f) {
            *pfTime = 0.0f;
            *pkPoint = *apP[i];
            Normals(bWant, -n, n, pkNA, pkNT);
            return true;
        }
    }
    const float u = n.Dot(vt - va);
    if (u <= 0.0f || (afS[0] < -u * dt && afS[1] < -u * dt && afS[2] < -u * dt)) return false;
    int iBest;
    // Picks the vertex nearest the plane, since it arrives first. Sides -6, -4, -9 select vertex
    // 1, and with u = 2 the contact comes at t = 2.
    if (afS[0] < afS[1]) iBest = afS[1] < afS[2] ? 2 : 1;
    else iBest = afS[0] >= afS[2] ? 0 : 2;
    const float t = -afS[iBest] / u;
    *pfTime = t;
    // The vertex where it is at the contact time (not at the end of the step).
    *pkPoint = *apP[iBest] + vt * t;
    Normals(bWant, -n, n, pkNA, pkNT);
    return true;
}

}  // namespace

namespace QmPairRoutinesLocal {

// Fills the cells with the half-space as first kind, which the casts in the routines above rely
// on. The test cells share one routine, while each find needs its own contact point.
void InstallHalfSpaceRoutines(BV::RoutineTable& k) {
    const int aiOthers[4] = {BV::SPHERE_BV, BV::BOX_BV, BV::CAPSULE_BV, BV::LOZENGE_BV};
    for (int b : aiOthers) k.apfnTest[Cell(BV::HALFSPACE_BV, b)] = HalfSpaceOtherTest;
    k.apfnFind[Cell(BV::HALFSPACE_BV, BV::SPHERE_BV)] = HalfSpaceSphereFind;
    k.apfnFind[Cell(BV::HALFSPACE_BV, BV::BOX_BV)] = HalfSpaceBoxFind;
    k.apfnFind[Cell(BV::HALFSPACE_BV, BV::CAPSULE_BV)] = HalfSpaceCapsuleFind;
    k.apfnFind[Cell(BV::HALFSPACE_BV, BV::LOZENGE_BV)] = HalfSpaceLozengeFind;
    k.apfnTest[Cell(BV::HALFSPACE_BV, BV::HALFSPACE_BV)] = HalfSpaceHalfSpaceTest;
    k.apfnFind[Cell(BV::HALFSPACE_BV, BV::HALFSPACE_BV)] = HalfSpaceHalfSpaceFind;
    k.apfnTriangleTest[BV::HALFSPACE_BV] = HalfSpaceTriangleTest;
    k.apfnTriangleFind[BV::HALFSPACE_BV] = HalfSpaceTriangleFind;
}

}  // namespace QmPairRoutinesLocal
