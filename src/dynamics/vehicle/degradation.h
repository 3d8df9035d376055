#pragma once
// The degradation factors the tire-force model, the tire and the engine torque model share:
// 1 at x = 0, falling (k < 0) or rising (k > 0) with x measured in units of the scale s, never
// below 0. A scale below 0.0001 in magnitude throws Error("Divide By Zero", "Operations", <name>).

namespace VykMath {

// max(0, 1 + k (x / s)²)
float quadraticDegradation(float x, float k, float s);
// max(0, 1 + k x / s)
float linearDegradation(float x, float k, float s);

} // namespace VykMath
