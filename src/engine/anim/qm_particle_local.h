#pragma once
// Helpers shared by the particle sources: the random draws of the particle code, taken from the
// one shared generator of the core (never the host C library's rand).

#include "core/math/crt_rand.h"

namespace QmParticleRandom {

// 1/32767 and 2/32767 as the single-precision constants the draws are scaled by.
constexpr float UNIT_SCALE = 3.0518509e-05f;
constexpr float SIGNED_SCALE = 6.1037019e-05f;

// u in [0, 1].
inline float Unit() { return static_cast<float>(VykMath::crtRand()) * UNIT_SCALE; }
// 2u - 1 in [-1, 1].
inline float Signed() { return static_cast<float>(VykMath::crtRand()) * SIGNED_SCALE - 1.0f; }

}  // namespace QmParticleRandom
