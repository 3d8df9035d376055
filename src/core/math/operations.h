#pragma once
// Scalar side of the numeric library: angle constants and wrapping, a rate limiter, table
// lookup with linear interpolation, line headings, a 2x2 inverse, value quantisation and
// ordinal texts. All values are 32-bit floats; angles in rad. Only lineHeading throws.
//
// Heading convention: measured in the X-Y plane from +Y toward +X, so heading 0 points along
// +Y and π/2 along +X (Z is up); a heading is atan2(dx, dy).

#include <string>

class QmPoint2D;
class QmPoint3;

namespace VykMath {

inline constexpr float kPi = 3.14159265358979323846f;  // acos(−1) rounded to a float
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kHalfPi = kPi / 2.0f;
inline constexpr float kQuarterPi = kPi / 4.0f;
inline constexpr float kFiveDegrees = kPi * 0.027777778f;  // π/36

// a wrapped into [−π, π]; ±π themselves are kept.
float wrapAngle(float a);
// target, moved away from current by at most riseRate·dt upward and fallRate·dt downward
// (fallRate is signed: negative for a fall).
float rateLimit(float fallRate, float target, float riseRate, float dt, float current);
float floor(float x);
float ceiling(float x);
// The interval of the ascending table (count ≥ 2) that brackets x, and x's fraction across
// it; below the table (0, 0), above it (count − 2, 1).
void findInterval(const float* values, int count, float x, int& index, float& fraction);
// values[index] + (values[index + 1] − values[index])·fraction
float interpolateTable(int index, const float* values, float fraction);
// Linear through (x0, y0) and (x1, y1); clamped to the end values unless extrapolate.
float interpolate(bool extrapolate, float x, float x0, float x1, float y0, float y1);
// Inverts [[a, b], [c, d]] in place; false (matrix unchanged) when |a·d − b·c| < 1e-6.
bool invert2x2(float& a, float& b, float& c, float& d);
// The integer nearest to (value − offset)/step, halves away from zero.
int quantize(float value, float step, float offset);
float dequantize(int index, float step, float offset);
// value rounded to the nearest 1/resolution, halves away from zero.
float roundToResolution(float value, float resolution);
// "ST", "ND", "RD" or "TH".
std::string ordinalSuffix(unsigned int n);
// "1ST", "112TH", ...
std::string ordinalText(unsigned int n);

class Operations {
public:
    // Heading in rad of the line from one point to the other (Z ignored). Throws
    // VykError::Error "Input points coincident" when the points (nearly) coincide.
    static float lineHeading(const QmPoint2D& from, const QmPoint2D& to);
    static float lineHeading(const QmPoint3& from, const QmPoint3& to);
};

} // namespace VykMath
