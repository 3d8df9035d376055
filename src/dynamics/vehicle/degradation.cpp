#include "dynamics/vehicle/degradation.h"

#include "core/error.h"

#include <algorithm>
#include <cmath>

namespace VykMath {

namespace {
constexpr float kSmallestScale = 0.0001f;
}

float quadraticDegradation(float x, float k, float s) {
    if (std::fabs(s) < kSmallestScale)
        throw VykError::Error("Divide By Zero", "Operations", "quadraticDegradation");
    const float r = x / s;
    return std::max(0.0f, 1.0f + k * r * r);
}

float linearDegradation(float x, float k, float s) {
    if (std::fabs(s) < kSmallestScale)
        throw VykError::Error("Divide By Zero", "Operations", "linearDegradation");
    return std::max(0.0f, 1.0f + k * x / s);
}

} // namespace VykMath
