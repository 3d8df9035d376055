#pragma once
// The degradation factors the tire-force model, the tire and the engine torque model share:
// 1 at x = 0, falling (k < 0) or rising (k > 0) with x measured in units of the scale s, never
// below 0. A scale below 0.0001 in magnitude throws Error("Divide By Zero", "Operations", <name>).
//
// Inline: the tire evaluates them many times in every force pass.

#include <algorithm>
#include <cmath>

namespace VykMath {

namespace DegradationDetail {
constexpr float kSmallestScale = 0.0001f;
// Throws the divide-by-zero error named for the function.
[[noreturn]] void throwDivideByZero(const char* function);
} // namespace DegradationDetail

// max(0, 1 + k (x / s)²)
inline float quadraticDegradation(float x, float k, float s) {
    if (std::fabs(s) < DegradationDetail::kSmallestScale)
        DegradationDetail::throwDivideByZero("quadraticDegradation");
    const float r = x / s;
    return std::max(0.0f, 1.0f + k * r * r);
}

// max(0, 1 + k x / s)
inline float linearDegradation(float x, float k, float s) {
    if (std::fabs(s) < DegradationDetail::kSmallestScale)
        DegradationDetail::throwDivideByZero("linearDegradation");
    return std::max(0.0f, 1.0f + k * x / s);
}

} // namespace VykMath
