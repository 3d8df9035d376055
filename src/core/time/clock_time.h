#pragma once
// A time in seconds as the UI's time displays show it: "01:15.500", "-00:05.250", and
// "--:--.---" for exactly 0. Minutes do not wrap into hours.

#include <cstdint>
#include <string>

namespace VykTime {

class ClockTime {
public:
    explicit ClockTime(float seconds = 0.0f);

    std::string toString() const;

    std::int32_t getMinutes() const { return _minutes; }
    std::int32_t getSeconds() const { return _seconds; }
    std::int32_t getMilliseconds() const { return _milliseconds; }
    float getTime() const { return _time; }  // s

    std::string minuteSeparator = ":";  // after the minutes
    std::string secondSeparator = ".";  // after the seconds

private:
    // Truncated toward zero, each carrying the sign of the time.
    std::int32_t _minutes = 0;
    std::int32_t _seconds = 0;
    std::int32_t _milliseconds = 0;
    float _time = 0.0f;  // s
};

} // namespace VykTime
