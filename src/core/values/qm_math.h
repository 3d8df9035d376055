#pragma once
// Scalar helpers shared by the engine's geometry, animation and collision code: the angle
// constants, a clamped arc cosine, a polynomial two-argument arc tangent, a table-driven square
// root for bulk normalisation, and two loops over point arrays. All values are 32-bit floats.

#include <cstddef>

class QmPoint3;

namespace QmMath {

// 4 * atan(1) rounded to float; the constants are fixed at compile time so that static
// initialisers in other files may use them.
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float HalfPi = Pi * 0.5f;
inline constexpr float TwoPi = Pi * 2.0f;

// Pi for x <= -1, 0 for x >= 1, acos(x) otherwise.
float ClampedAcos(float fX);

// Arc tangent of y/x in (-Pi, Pi] from a ninth-degree polynomial (error below 1e-5 rad).
// Both zero gives 0; y = 0 with x < 0 gives Pi; x = 0 gives +-HalfPi by the sign of y.
float FastAtan2(float fY, float fX);

// Square root from a 256-entry mantissa table: 7 bits of the argument's mantissa decide,
// so the result is good to about 3 decimal digits. Zero, negative and denormal inputs give 0.
float FastSqrt(float fX);

// Divides each vector by its length (FastSqrt); zero vectors stay zero. uiStrideBytes is the
// distance between consecutive vectors, at least sizeof(QmPoint3).
void NormalizeArray(QmPoint3* pkVectors, unsigned int uiCount, std::size_t uiStrideBytes);

// dst[i] += fScale * src[i] for i below uiCount.
void AddScaledArray(QmPoint3* pkDst, const QmPoint3* pkSrc, float fScale, unsigned int uiCount);

}  // namespace QmMath
