#pragma once
// Helpers shared by the distance query files.

#include <cfloat>

#include "engine/scene/qm_point3.h"

namespace QmDistanceLocal {

constexpr float kNoDistance = FLT_MAX;      // "no candidate yet"
constexpr float kDegenerate = 1e-5f;        // determinant of a degenerate distance system
constexpr float kParallel = 1e-5f;          // squared cross-product length of parallel lines

// Minimises q(s, t) = a s^2 + 2b st + c t^2 + 2d s + 2e t + f over the unit square.
float MinimizeUnitSquare(float a, float b, float c, float d, float e, float f, float* pfS,
                         float* pfT);

// The 3x3 linear system M x = y solved by cofactors; the returned determinant is signed.
struct Solve3 {
    float afX[3];   // numerators (cofactor solutions before the division)
    float fDet;
};
Solve3 SolveByCofactors(const float aafM[3][3], const float afY[3]);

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
