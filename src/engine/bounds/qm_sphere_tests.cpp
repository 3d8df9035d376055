// Moving sphere tests: sphere against sphere (volumes and bound spheres) and sphere against a
// moving triangle.
#include <cmath>

#include "engine/bounds/qm_bisect.h"
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {

// Common form of both sphere types, so that volumes and bound spheres share the routines below.
struct Ball {
    QmPoint3 c;
    float r;
};

// The sphere-pair quantities: w relative velocity, D centre offset, R summed radius.
struct PairTerms {
    // The squared centre distance at time t is a t^2 + 2 b t + c, and the spheres touch where it
    // equals fR2. Unit spheres at x = 0 (at rest) and x = 5 (velocity -1) give a = 1, b = -5, c =
    // 25, fR2 = 4.
    float a, b, c, fR2;
    QmPoint3 w, kD;
    PairTerms(const Ball& kA, const QmPoint3& kVA, const Ball& kB, const QmPoint3& kVB) {
        w = kVB - kVA;
        kD = kB.c - kA.c;
        a = w.Dot(w);
        b = w.Dot(kD);
        c = kD.Dot(kD);
        const float fR = kA.r + kB.r;
        fR2 = fR * fR;
    }
    // b is half the distance's rate of change at time 0. Requiring a > 0 also lets FindApart
    // divide by a.
    bool Approaching() const { return a > 0.0f && b <= 0.0f; }
};

bool TestBalls(const Ball& kA, const QmPoint3& kVA, float fDt, const Ball& kB, const QmPoint3& kVB) {
    const PairTerms k(kA, kVA, kB, kVB);
    if (k.Approaching()) {
        // The closest approach, at -b / a, comes after the step, so the distance at fDt is the
        // smallest. In the example above a step of 2 ends at 25 + 2 (2 - 10) = 9 > 4, no contact;
        // a step of 4 ends at 1, contact.
        if (k.b < -k.a * fDt) {
            return k.c + fDt * (k.a * fDt + 2.0f * k.b) <= k.fR2;
        }
        // The closest approach lies within the step: c - b^2 / a <= fR2, multiplied through by a
        // to avoid the division.
        return k.a * k.fR2 >= k.a * k.c - k.b * k.b;
    }
    // The distance stays the same or grows from here on, so the start decides.
    return k.c <= k.fR2;
}

// Approaching spheres apart at time 0: the time they first touch, clamped to [0, dt].
bool FindApart(const Ball& kA, const QmPoint3& kVA, float fDt, const Ball& kB, const PairTerms& k,
               float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
               QmPoint3* pkNormalB) {
    // A quarter of the usual discriminant, as the linear term is 2 b. Below zero the paths pass
    // without touching. The example gives 25 - 21 = 4.
    const float fDisc = k.b * k.b - (k.c - k.fR2) * k.a;
    if (fDisc < 0.0f) {
        return false;
    }
    // The smaller root is the moment of entry: -(2 - 5) / 1 = 3, when the centres are 2 apart. The
    // callers have ruled out contact after the step, so the clamp only absorbs rounding.
    float fTime = -(std::sqrt(fDisc) + k.b) / k.a;
    fTime = fTime < 0.0f ? 0.0f : (fTime > fDt ? fDt : fTime);
    const QmPoint3 kOffset = k.kD + k.w * fTime;
    *pfTime = fTime;
    *pkPoint = kA.c + kVA * fTime + kOffset * (kA.r / (kA.r + kB.r));
    if (bWantNormals) {
        *pkNormalA = QmUnitOrZero(kOffset);
        *pkNormalB = -*pkNormalA;
    }
    return true;
}

// Spheres overlapping at time 0 with equal speeds: the middle of the centres.
void EqualSpeedContact(const Ball& kA, const Ball& kB, QmPoint3* pkPoint, bool bWantNormals,
                       QmPoint3* pkNormalA, QmPoint3* pkNormalB) {
    *pkPoint = (kA.c + kB.c) * 0.5f;
    // With equal centres the midpoint is A's own centre and gives no direction, so Z stands in for
    // the normal.
    if (bWantNormals) {
        *pkNormalA = *pkPoint == kA.c ? QmPoint3::UnitZ : QmUnitOrZero(*pkPoint - kA.c);
        *pkNormalB = -*pkNormalA;
    }
}

// Sorts the pair into apart and approaching, overlapping and approaching, and not approaching. The
// overlapping case calls this function again on a moved copy with bMayBackOff false, so the
// recursion is one level deep.
bool FindBalls(const Ball& kA, const QmPoint3& kVA, float fDt, const Ball& kB, const QmPoint3& kVB,
               bool bMayBackOff, float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
               QmPoint3* pkNormalB) {
    const PairTerms k(kA, kVA, kB, kVB);
    if (k.Approaching()) {
        if (k.b < -k.a * fDt && k.fR2 < k.c + fDt * (k.a * fDt + 2.0f * k.b)) {
            return false;
        }
        if (k.c - k.fR2 > 0.0f) {
            return FindApart(kA, kVA, fDt, kB, k, pfTime, pkPoint, bWantNormals, pkNormalA,
                             pkNormalB);
        }
        // A backed-off copy that still overlaps leaves the answer to its caller.
        if (!bMayBackOff) {
            return false;
        }
        // Overlapping at time 0: step the faster sphere back along its path until it no longer
        // touches, then find where that copy would first touch. The steps are capped, and when
        // they run out or the copy finds nothing the equal-speed rule answers.
        *pfTime = 0.0f;
        // Squares are enough, as the speeds are only compared.
        const float fSpeedA = kVA.SqrLength(), fSpeedB = kVB.SqrLength();
        // The time found for the copy belongs to its moved path and is dropped; the reported time
        // stays 0.
        float fScratch;
        if (fSpeedB > fSpeedA) {
            // Each step back is one whole velocity vector, whatever fDt is. With unit spheres, A
            // at rest at x = 0, B at x = 1 with velocity -1 and a step of 1, the copy goes to 2,
            // still touches, then clears at 3. From there it touches at x = 2, giving the contact
            // point x = 1.
            Ball kCopy{kB.c - kVB, kB.r};
            int iStep = 0;
            // When the cap ends the loop, the post-increment still runs and leaves iStep at
            // kMaxBackOffSteps + 1. The test after the loop relies on that to tell a spent cap
            // from a cleared copy.
            while (TestBalls(kA, kVA, fDt, kCopy, QmPoint3::Zero) && iStep++ < kMaxBackOffSteps) {
                kCopy.c -= kVB;
            }
            if (iStep <= kMaxBackOffSteps &&
                FindBalls(kA, kVA, fDt, kCopy, kVB, false, &fScratch, pkPoint, bWantNormals, pkNormalA,
                          pkNormalB)) {
                return true;
            }
        } else if (fSpeedA > fSpeedB) {
            // The mirrored case with A faster. The copy is still passed first, so the normals keep
            // their A and B order.
            Ball kCopy{kA.c - kVA, kA.r};
            int iStep = 0;
            while (TestBalls(kCopy, QmPoint3::Zero, fDt, kB, kVB) && iStep++ < kMaxBackOffSteps) {
                kCopy.c -= kVA;
            }
            if (iStep <= kMaxBackOffSteps &&
                FindBalls(kCopy, kVA, fDt, kB, kVB, false, &fScratch, pkPoint, bWantNormals, pkNormalA,
                          pkNormalB)) {
                return true;
            }
        }
        EqualSpeedContact(kA, kB, pkPoint, bWantNormals, pkNormalA, pkNormalB);
        return true;
    }
    if (k.c > k.fR2) {
        return false;
    }
    // Touching at time 0 and not approaching: the contact lies on the slower sphere's surface,
    // towards where the faster one comes from.
    *pfTime = 0.0f;
    // Worked out even when no normals are wanted, because the contact point is built from them.
    QmPoint3 kNormalA, kNormalB;
    if (kVA.SqrLength() < kVB.SqrLength()) {
        // Steps back from B's centre against its motion. With unit spheres, A at rest at x = 0 and
        // B at x = 1 moving at +1, kQ is at x = -1, and so is the contact point.
        const QmPoint3 kQ = kB.c - QmUnitOrZero(kVB) * (2.0f * kA.r);
        kNormalA = QmUnitOrZero(kQ - kA.c);
        *pkPoint = kA.c + kNormalA * kA.r;
        kNormalB = -kNormalA;
    } else {
        // Equal speeds come here too. With both at rest the unit vector is zero, kQ is A's centre,
        // and the contact lies on B's surface towards A.
        const QmPoint3 kQ = kA.c - QmUnitOrZero(kVA) * (2.0f * kB.r);
        kNormalB = QmUnitOrZero(kQ - kB.c);
        *pkPoint = kB.c + kNormalB * kB.r;
        kNormalA = -kNormalB;
    }
    if (bWantNormals) {
        *pkNormalA = kNormalA;
        *pkNormalB = kNormalB;
    }
    return true;
}

Ball BallOf(const QmSphereBV& k) { return {k.GetCenter(), k.GetRadius()}; }
Ball BallOf(const QmBoundSphere& k) { return {k.m_kCenter, k.m_fRadius}; }

// The sphere-triangle gap f(s) = |c + s w - triangle|^2 - r^2, remembering the closest point.
struct TriangleGap {
    QmPoint3 kCenter;
    QmPoint3 kVelocity;
    QmTriangle kTri;
    float fR2;
    float fS = 0.0f;
    float fT = 0.0f;
    // Takes a void pointer to suit QmRootFinder. Each call overwrites fS and fT, so they describe
    // the latest time evaluated.
    static float Evaluate(void* pv, float fTime) {
        auto* p = static_cast<TriangleGap*>(pv);
        return QmSqrDistance(p->kCenter + p->kVelocity * fTime, p->kTri, &p->fS, &p->fT) - p->fR2;
    }
};

}  // namespace

bool TestSphereSphere(const QmSphereBV& kA, const QmPoint3& kVA, float fDt, const QmSphereBV& kB,
                      const QmPoint3& kVB) {
    if (!QmAllFinite(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    return TestBalls(BallOf(kA), kVA, fDt, BallOf(kB), kVB);
}

bool FindSphereSphere(const QmSphereBV& kA, const QmPoint3& kVA, float fDt, const QmSphereBV& kB,
                      const QmPoint3& kVB, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                      QmPoint3* pkNormalA, QmPoint3* pkNormalB) {
    if (!QmAllFinite(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    return FindBalls(BallOf(kA), kVA, fDt, BallOf(kB), kVB, true, pfTime, pkPoint, bWantNormals,
                     pkNormalA, pkNormalB);
}

bool TestBoundSpheres(const QmBoundSphere& kA, const QmPoint3& kVA, float fDt,
                      const QmBoundSphere& kB, const QmPoint3& kVB) {
    if (!QmAllFinite(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    return TestBalls(BallOf(kA), kVA, fDt, BallOf(kB), kVB);
}

// Unlike FindSphereSphere, an overlap at time 0 is not backed off: it reports time 0 and the
// middle of the centres, whichever way the spheres move.
bool FindBoundSpheres(const QmBoundSphere& kA, const QmPoint3& kVA, float fDt,
                      const QmBoundSphere& kB, const QmPoint3& kVB, float* pfTime,
                      QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                      QmPoint3* pkNormalB) {
    if (!QmAllFinite(kA, kVA, fDt, kB, kVB)) {
        return false;
    }
    const Ball a = BallOf(kA), b = BallOf(kB);
    const PairTerms k(a, kVA, b, kVB);
    const bool bOverlapping = k.c - k.fR2 <= 0.0f;
    if (k.Approaching() && !bOverlapping) {
        if (k.b < -k.a * fDt && k.fR2 < k.c + fDt * (k.a * fDt + 2.0f * k.b)) {
            return false;
        }
        return FindApart(a, kVA, fDt, b, k, pfTime, pkPoint, bWantNormals, pkNormalA, pkNormalB);
    }
    if (!bOverlapping) {
        return false;
    }
    *pfTime = 0.0f;
    *pkPoint = (a.c + b.c) * 0.5f;
    if (bWantNormals) {
        *pkNormalA = QmUnitOrZero(k.kD);
        *pkNormalB = -*pkNormalA;
    }
    return true;
}

bool TestSphereTriangle(const QmSphereBV& kS, const QmPoint3& kVS, float fDt, const QmPoint3& kP0,
                        const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT) {
    if (!QmAllFinite(kS, kVS, fDt, kP0, kP1, kP2, kVT)) {
        return false;
    }
    const QmTriangle kTri = QmTriangle::FromCorners(kP0, kP1, kP2);
    const QmPoint3 w = kVS - kVT;
    float r, s, t;
    // Seen from the triangle, the centre sweeps the segment w * fDt, and contact means that this
    // segment comes within the radius. Without relative motion there is no segment, so the point
    // query is used.
    const float fDist = w == QmPoint3::Zero
                            ? QmSqrDistance(kS.GetCenter(), kTri, &s, &t)
                            : QmSqrDistance(QmSegment{kS.GetCenter(), w * fDt}, kTri, &r, &s, &t);
    return fDist <= kS.GetRadius() * kS.GetRadius();
}

bool FindSphereTriangle(const QmSphereBV& kS, const QmPoint3& kVS, float fDt, const QmPoint3& kP0,
                        const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT,
                        float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalS,
                        QmPoint3* pkNormalT) {
    if (!QmAllFinite(kS, kVS, fDt, kP0, kP1, kP2, kVT)) {
        return false;
    }
    // The triangle is held still and the sphere takes the relative velocity; the contact point is
    // carried along by kVT * fTime at the end to return to world space.
    TriangleGap kGap{kS.GetCenter(), kVS - kVT, QmTriangle::FromCorners(kP0, kP1, kP2),
                     kS.GetRadius() * kS.GetRadius()};
    // This call also sets fS and fT, which give the contact point when the sphere already touches.
    const float f0 = TriangleGap::Evaluate(&kGap, 0.0f);
    float fTime = 0.0f;
    if (f0 > 0.0f) {
        if (IsSlow(kGap.kVelocity, kS.GetRadius())) {
            return false;
        }
        // The centre must move towards the triangle's plane.
        const QmPoint3 q = kGap.kCenter - kP0;
        const QmPoint3 n = kGap.kTri.m_kEdge0.Cross(kGap.kTri.m_kEdge1);
        // The product is negative when the velocity heads for the plane from the centre's side, so
        // the corner order does not matter here: height 3 and speed -1 along n give -3, and so do
        // -3 and 1.
        if (n.Dot(q) * n.Dot(kGap.kVelocity) >= 0.0f) {
            return false;
        }
        const float f1 = TriangleGap::Evaluate(&kGap, fDt);
        QmRootFinder kFinder(TriangleGap::Evaluate, kRootDepth, kRootSteps, &kGap);
        if (!kFinder.Bisect(0.0f, f0, fDt, f1, &fTime)) {
            return false;
        }
        // The closest point of the evaluation at the returned time.
        TriangleGap::Evaluate(&kGap, fTime);
    }
    *pfTime = fTime;
    *pkPoint = kGap.kTri.PointAt(kGap.fS, kGap.fT) + kVT * fTime;
    // The triangle's normal follows its corner order, not the side the sphere is on.
    if (bWantNormals) {
        *pkNormalT = kGap.kTri.UnitNormal();
        *pkNormalS = -*pkNormalT;
    }
    return true;
}
