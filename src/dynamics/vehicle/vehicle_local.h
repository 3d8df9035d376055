#pragma once
// Constants and helpers shared by the car's component sources (internal to this folder).

#include "core/math/pseudo_random_number.h"

namespace VykDynamics::VehicleSubSystems::Local {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kRpmPerRadPerSecond = 9.55f;         // drive-line speed conversions
inline constexpr float kRadPerSecondPerRpm = 0.10471204f;
inline constexpr float kTwoPiOver60 = kTwoPi / 60.0f;       // rad/s per rpm, the clutches' capacity
inline constexpr float kHorsepowerDivisor = 5252.0f;        // rpm x lb·ft per hp
inline constexpr float kMphToFtPerSecond = 1.4666667f;

// Uniform in [0, 1) from the shared generator, continuing its sequence.
inline float uniformDraw() {
    return VykMath::PseudoRandomNumber::next(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
}

inline float signOf(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}

} // namespace VykDynamics::VehicleSubSystems::Local
