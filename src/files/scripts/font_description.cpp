#include "files/scripts/font_description.h"

#include <cmath>
#include <limits>

namespace VykScript {

namespace {

// Truncation toward zero into a 32-bit integer; out-of-range values saturate (a plain
// conversion of such a float has no defined result).
std::int32_t truncateToInt(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t FontKernPair::key() const {
    return left * 65536 + (right & 0xFFFF);
}

std::int32_t FontDescription::fontHeight() const {
    return truncateToInt(ascender + descender);
}

std::int32_t truncateFontValue(float value) {
    return truncateToInt(value);
}

} // namespace VykScript
