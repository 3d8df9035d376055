#pragma once
// What the cameras share inside the graphics library only.

namespace VykGraphics {

constexpr float kPi = 3.14159265358979f;
constexpr float kTinyLength = 0.000001f;  // a shorter vector has no direction

// The master clock's step in seconds while it runs; negative when it is absent or stopped.
float runningClockStep();

} // namespace VykGraphics
