#pragma once
// The one shared stand-in for the C library's rand of the platform the game was built for:
// a 32-bit linear congruential state (seed 1 at start) of which each call returns bits 16 to
// Every game call of rand goes through here, never through the host C library, so that
// particle scatter, logger keys and the AI's random factor repeat on every machine.
// Unsynchronised state of the game thread.

#include <cstdint>

namespace VykMath {

inline constexpr int kCrtRandMax = 0x7FFF;

// 0 to kCrtRandMax.
int crtRand();
// Restarts the sequence; the state is seed 1 until called.
void crtSrand(std::uint32_t seed);

} // namespace VykMath
