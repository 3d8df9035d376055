/*
 * Turns a two-point scaling into its text form and back. Read accepts what Text writes, so a value
 * survives the round trip to six significant digits.
 */
#include "chart/rundoc/rt_scaling.h"

#include <cstdio>

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::size_t CRtScaling::Read(const char* text, CRtScaling& scaling) {
    if (text == nullptr)
        return 0;
    CRtScaling read;
    int used = 0;
    // sscanf stores %n only after the ")" has matched, so used stays 0 when four numbers are read
    // but the bracket is missing.
    if (std::sscanf(text, " (%lg=>%lg,%lg=>%lg)%n", &read.x1, &read.y1, &read.x2, &read.y2, &used) != 4 || used == 0)
        return 0;
    scaling = read;
    return static_cast<std::size_t>(used);
}

std::string CRtScaling::Text() const {
    return "(" + number(x1) + "=>" + number(y1) + "," + number(x2) + "=>" + number(y2) + ")";
}

std::string CRtScaling::TextWithUnit(const char* separator, double low, double high, const std::string& format,
                                     const std::string& unit) const {
    return Text() + separator + "[(" + number(low) + "," + number(high) + ")," + format + "," + unit + "]";
}

std::string CRtScaling::PageFormat(bool hidden, int before, int after) {
    // With 4 digits before and 2 after, the result is "%-7.2lf".
    return std::string(hidden ? "!" : "%") + "-" + std::to_string(before + after + 1) + "." + std::to_string(after) +
           "lf";
}
