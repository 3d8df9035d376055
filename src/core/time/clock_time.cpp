#include "core/time/clock_time.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace VykTime {

namespace {

constexpr float kLargestWhole = 2147483520.0f;  // s, the largest float below 2^31

// Times beyond the 32-bit range of the parts (and NaN, shown as 0) are held to it instead of
// overflowing the conversions.
float heldInRange(float seconds) {
    if (std::isnan(seconds))
        return 0.0f;
    return std::fmax(-kLargestWhole, std::fmin(kLargestWhole, seconds));
}

} // namespace

ClockTime::ClockTime(float seconds) : _time(seconds) {
    const float held = heldInRange(seconds);
    const std::int32_t whole = static_cast<std::int32_t>(held);  // truncated toward zero
    _minutes = whole / 60;
    _seconds = whole % 60;
    _milliseconds = static_cast<std::int32_t>((held - static_cast<float>(whole)) * 1000.0f);
}

std::string ClockTime::toString() const {
    if (_time == 0.0f)
        return "--" + minuteSeparator + "--" + secondSeparator + "---";
    char minutes[16];
    char seconds[16];
    char milliseconds[16];
    std::snprintf(minutes, sizeof minutes, "%02d", std::abs(_minutes));
    std::snprintf(seconds, sizeof seconds, "%02d", std::abs(_seconds));
    std::snprintf(milliseconds, sizeof milliseconds, "%03d", std::abs(_milliseconds));
    std::string text = _time < 0.0f ? "-" : "";
    text += minutes;
    text += minuteSeparator;
    text += seconds;
    text += secondSeparator;
    text += milliseconds;
    return text;
}

} // namespace VykTime
