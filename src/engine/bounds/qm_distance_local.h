#pragma once
// Helpers shared by the distance query files.

#include <cfloat>
#include <cmath>

#include "engine/scene/qm_point3.h"

namespace QmDistanceLocal {

constexpr float kNoDistance = FLT_MAX;      // "no candidate yet"

// Degenerate systems are judged relative to the sizes involved: a determinant counts as zero
// when it is small beside the product of the squared lengths it is built from (a squared sine
// of the angles), so a shape of any scale gets the same answer as its unit-sized copy.
constexpr float kParallel = 1e-5f;      // |d0 x d1|^2 / (|d0|^2 |d1|^2) of parallel lines
constexpr float kFlatPair = 1e-5f;      // 2x2 Gram determinant over the product of its diagonal
constexpr float kFlatTriple = 1e-6f;    // 3x3 Gram determinant over the product of its diagonal

// True when |fDet| is not above fRelative x fScale (also for a zero scale and for NaN).
inline bool IsDegenerate(float fDet, float fScale, float fRelative) {
    return !(std::fabs(fDet) > fRelative * fScale);
}

// Minimises q(s, t) = a s^2 + 2b st + c t^2 + 2d s + 2e t + f over the unit square.
float MinimizeUnitSquare(float a, float b, float c, float d, float e, float f, float* pfS,
                         float* pfT);

// The 3x3 linear system M x = y solved by cofactors; the returned determinant is signed.
struct Solve3 {
    float afX[3];   // numerators (cofactor solutions before the division)
    float fDet;
    float fScale;   // product of the diagonal, the size the determinant is judged against
    bool Degenerate() const { return IsDegenerate(fDet, fScale, kFlatTriple); }
};
Solve3 SolveByCofactors(const float aafM[3][3], const float afY[3]);
// The normal equations of the nearest points of a segment (kOrigin + r m) and a patch
// (kPatchOrigin + s e0 + t e1), solved for r, s and t.
Solve3 SolveSegmentToPatch(const QmPoint3& kOrigin, const QmPoint3& m, const QmPoint3& kPatchOrigin,
                           const QmPoint3& e0, const QmPoint3& e1);

// Keeps the smallest candidate: the first sets it, later ones replace it only when smaller.
struct Best {
    float fDistance = kNoDistance;
    bool bSet = false;
    bool Offer(float fCandidate) {
        if (!bSet || fCandidate < fDistance) {
            fDistance = fCandidate;
            bSet = true;
            return true;
        }
        return false;
    }
};

}  // namespace QmDistanceLocal
