/*
 * Advances one shared state with unsigned arithmetic that wraps at 32 bits, so the same seed
 * replays the same sequence.
 */
#include "core/math/crt_rand.h"

namespace VykMath {

namespace {

constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 2531011;

std::uint32_t crtState = 1;

} // namespace

int crtRand() {
    // From state 1 this gives 2745024, and the call returns 41.
    crtState = crtState * kMultiplier + kIncrement;
    return static_cast<int>((crtState >> 16) & kCrtRandMax);
}

void crtSrand(std::uint32_t seed) {
    crtState = seed;
}

} // namespace VykMath
