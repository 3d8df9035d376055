#pragma once
// Helpers the drawn instruments share.

#include <cstdio>
#include <string>

namespace PellamDraw {

constexpr double kHalfMax = 8.988465674311579e307;  // half the largest double
constexpr unsigned kBlack = 0;
constexpr unsigned kRed = 255;
constexpr unsigned kBlue = 16711680;

// "%lg" of a value.
inline std::string FormatG(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Truncation toward zero that stays defined for values far outside the pixel range.
inline int ToInt(double v) {
    if (!(v > -2e9)) {
        return -2000000000;
    }
    if (!(v < 2e9)) {
        return 2000000000;
    }
    return static_cast<int>(v);
}

} // namespace PellamDraw
