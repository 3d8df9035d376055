/*
 * Stateless scalar helpers for angles, limits, tables, rounding and ordinal texts. findInterval
 * yields the index and fraction that interpolateTable takes, so one search can serve several value
 * tables over the same breakpoints. Both lineHeading overloads go through lineDelta, which throws
 * for coincident points before anything is divided by the length.
 */
#include "core/math/operations.h"

#include <cmath>

#include "core/error.h"
#include "core/values/qm_point2d.h"
#include "core/values/qm_point3.h"

namespace VykMath {

namespace {

constexpr float kSingularDeterminant = 1e-6f;  // invert2x2 refuses below this
constexpr float kCoincidentPoints = 0.00001f;   // |dx| + |dy| below this has no heading
constexpr float kZeroLength = 1e-6f;            // 2D line length treated as none

// Throws when the points coincide; otherwise gives the length of (dx, dy).
void lineDelta(float dx, float dy, float& length) {
    if (std::fabs(dx) + std::fabs(dy) < kCoincidentPoints) {
        throw VykError::Error("Input points coincident", "VykMath::Operations", "lineHeading");
    }
    length = std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Whole turns are taken off the magnitude, then at most one turn is added or subtracted: 7 becomes
// 7 − 6.2832 = 0.7168, while −4 has no whole turn to lose and ends as −4 + 6.2832 = 2.2832.
float wrapAngle(float a) {
    float r = 0.0f;
    if (a >= 0.0f) {
        r = a - std::floor(a / kTwoPi) * kTwoPi;
    } else {
        const float m = std::fabs(a);
        r = -(m - std::floor(m / kTwoPi) * kTwoPi);
    }
    if (r > kPi) {
        return r - kTwoPi;
    }
    if (r < -kPi) {
        return r + kTwoPi;
    }
    return r;
}

float rateLimit(float fallRate, float target, float riseRate, float dt, float current) {
    if (target >= current) {
        const float limit = current + riseRate * dt;
        return target > limit ? limit : target;
    }
    // fallRate is negative, so this limit lies below current: from 10 at −2 over 0.5 s it is 9,
    // and a target of 5 returns 9 while 9.5 is returned as it is.
    const float limit = current + fallRate * dt;
    return target < limit ? limit : target;
}

float floor(float x) {
    return std::floor(x);
}

float ceiling(float x) {
    return std::ceil(x);
}

void findInterval(const float* values, int count, float x, int& index, float& fraction) {
    if (x <= values[0]) {
        index = 0;
        fraction = 0.0f;
        return;
    }
    if (x >= values[count - 1]) {
        // The last interval, not the last entry, so that interpolateTable can still read index +
        // 1.
        index = count - 2;
        fraction = 1.0f;
        return;
    }
    // Bounded so that a NaN argument cannot walk off the table.
    int i = 1;
    // An x equal to an inner breakpoint belongs to the interval above it: in {0, 10, 20}, 10 gives
    // index 1 and fraction 0, and 15 gives index 1 and fraction 0.5.
    while (i < count - 1 && !(x < values[i])) {
        ++i;
    }
    index = i - 1;
    fraction = (x - values[i - 1]) / (values[i] - values[i - 1]);
}

float interpolateTable(int index, const float* values, float fraction) {
    return values[index] + (values[index + 1] - values[index]) * fraction;
}

float interpolate(bool extrapolate, float x, float x0, float x1, float y0, float y1) {
    if (!extrapolate) {
        // x0 and x1 may come in either order. With x0 = 10, x1 = 0 and x = 12, x is above hi = 10,
        // so y0, the value at 10, is returned.
        const bool ascending = x0 < x1;
        const float lo = ascending ? x0 : x1;
        const float hi = ascending ? x1 : x0;
        if (x < lo) {
            return ascending ? y0 : y1;
        }
        if (x > hi) {
            return ascending ? y1 : y0;
        }
    }
    return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

bool invert2x2(float& a, float& b, float& c, float& d) {
    const float determinant = a * d - b * c;
    if (std::fabs(determinant) < kSingularDeterminant) {
        return false;
    }
    // All four quotients are formed before the first write, because a and d trade places.
    const float na = d / determinant;
    const float nb = -b / determinant;
    const float nc = -c / determinant;
    const float nd = a / determinant;
    a = na;
    b = nb;
    c = nc;
    d = nd;
    return true;
}

int quantize(float value, float step, float offset) {
    return static_cast<int>(std::lround((value - offset) / step));
}

float dequantize(int index, float step, float offset) {
    return static_cast<float>(index) * step + offset;
}

float roundToResolution(float value, float resolution) {
    const float sign = value < 0.0f ? -1.0f : 1.0f;
    // Working on the magnitude treats both signs alike: −2.5 at resolution 1 gives trunc(3.0) = 3,
    // then −3. Resolution counts steps per unit, so 1.26 at 10 becomes 13/10 = 1.3.
    return sign * std::trunc(std::fabs(value) * resolution + 0.5f) / resolution;
}

std::string ordinalSuffix(unsigned int n) {
    // 11, 12 and 13 take TH despite their last digit, in every hundred.
    const unsigned int hundreds = n % 100;
    if (hundreds >= 11 && hundreds <= 13) {
        return "TH";
    }
    switch (n % 10) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
    }
}

std::string ordinalText(unsigned int n) {
    return std::to_string(n) + ordinalSuffix(n);
}

float Operations::lineHeading(const QmPoint2D& from, const QmPoint2D& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    float length = 0.0f;
    lineDelta(dx, dy, length);
    if (length <= kZeroLength) {
        return 0.0f;
    }
    return std::atan2(dx / length, dy / length);
}

float Operations::lineHeading(const QmPoint3& from, const QmPoint3& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    float length = 0.0f;
    lineDelta(dx, dy, length);
    return std::atan2(dx / length, dy / length);
}

} // namespace VykMath
