#pragma once
// Constants and small helpers shared by the pair routines and the box tree.

#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_primitives.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/scene/qm_bound_sphere.h"

// Finite-number checks of whole volumes, for QmAllFinite over a routine's arguments.
inline bool QmIsFinite(const QmBoundingVolume& k) { return k.IsFinite(); }
inline bool QmIsFinite(const QmBoundSphere& k) { return QmAllFinite(k.m_kCenter, k.m_fRadius); }

namespace QmVolumeTestsLocal {

// The overlapping-at-start searches step a copy back along its path until it no longer touches;
// a velocity too small to move the copy in single precision would never end that, so the steps
// are capped and the equal-speed rule answers instead. The copy's own search may not back off
// again: it answers false when the copy still touches, so no search recurses more than once.
constexpr int kMaxBackOffSteps = 64;
// Root finder of the first-contact searches: subdivision depth and bisection count.
constexpr int kRootDepth = 4;
constexpr int kRootSteps = 4;

// Speed rules, relative so that a scene scaled down (positions and velocities alike) keeps its
// answers: a relative velocity w counts as standing still when w.w <= 1e-5 r^2 (r the rounded
// volume's radius; for a unit radius the plain 1e-5 rule), and two speeds count as equal when
// their squares differ by at most 1e-5 of the larger square.
constexpr float kSlowRelative = 1e-5f;
constexpr float kSpeedTie = 1e-5f;
inline bool IsSlow(const QmPoint3& w, float fRadius) {
    return w.SqrLength() <= kSlowRelative * fRadius * fRadius;
}
// +1 when speed B is clearly the larger, -1 when speed A is, 0 for a tie.
inline int FasterOf(const QmPoint3& kVA, const QmPoint3& kVB, float fTie = kSpeedTie) {
    const float fA = kVA.SqrLength(), fB = kVB.SqrLength();
    const float fM = fB - fA;
    const float fLimit = fTie * (fA > fB ? fA : fB);
    return fM > fLimit ? 1 : (fM < -fLimit ? -1 : 0);
}
constexpr float kThird = 0.33333334f;
constexpr float kShortVector = 1e-6f;   // a vector not longer than this has no direction

// Separating-axis searches keep the earlier axis on a tie: a later axis takes over only when its
// entry time is later by more than rounding (a share of 1e-4 of the time so far).
constexpr float kAxisTie = 1e-4f;
inline bool LaterEntry(float fTime, float fBest) { return fTime > fBest + kAxisTie * fBest; }

// A cross-product axis of two nearly parallel directions is rounding noise: its projections
// can claim a separation or an entry time that does not exist. Such an axis is skipped; the
// face axes then decide, as they do for exactly parallel directions.
constexpr float kParallelAxes = 1e-8f;  // |u x v|^2 / (|u|^2 |v|^2)
inline bool IsNoiseAxis(const QmPoint3& kCross, const QmPoint3& u, const QmPoint3& v) {
    return !(kCross.SqrLength() > kParallelAxes * u.SqrLength() * v.SqrLength());
}

inline float Sign(float f) { return f > 0.0f ? 1.0f : (f < 0.0f ? -1.0f : 0.0f); }
inline float Square(float f) { return f * f; }

inline const QmSphereBV& SphereOf(const QmBoundingVolume& k) {
    return static_cast<const QmSphereBV&>(k);
}
inline const QmLozenge& LozengeOf(const QmBoundingVolume& k) {
    return static_cast<const QmLozengeBV&>(k).GetLozenge();
}

}  // namespace QmVolumeTestsLocal
