/*
 * Checks how a time in float seconds is split into signed minutes, seconds and milliseconds and
 * written as text with replaceable separators.
 */
#include "core/time/clock_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using VykTime::ClockTime;

TEST(ClockTime, TextOfTimes) {
    struct Case { float seconds; const char* text; };
    // Exactly zero shows dashes. The sign is written apart from the digits, so -0.5 keeps its
    // minus although its minutes and seconds are 0.
    const Case cases[] = {
        {0.0f, "--:--.---"},
        {75.5f, "01:15.500"},
        {-5.25f, "-00:05.250"},
        {3725.25f, "62:05.250"},  // minutes do not wrap into hours
        {0.125f, "00:00.125"},
        {-0.5f, "-00:00.500"},
        {59.999f, "00:59.999"},
        {6000.0f, "100:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockTime(c.seconds).toString(), c.text) << c.seconds;
}

TEST(ClockTime, PartsCarryTheSignOfTheTime) {
    const ClockTime t(-75.5f);
    // Parts are cut toward zero: -75.5 is -1 minute, -15 seconds and -500 milliseconds.
    EXPECT_EQ(t.getMinutes(), -1);
    EXPECT_EQ(t.getSeconds(), -15);
    EXPECT_EQ(t.getMilliseconds(), -500);
}

TEST(ClockTime, SeparatorsCanBeChanged) {
    ClockTime t(75.5f);
    t.minuteSeparator = "'";
    t.secondSeparator = "\"";
    EXPECT_EQ(t.toString(), "01'15\"500");
    ClockTime zero(0.0f);
    zero.minuteSeparator = "m";
    EXPECT_EQ(zero.toString(), "--m--.---");
}

TEST(ClockTime, TimesBeyondTheIntegerRangeDoNotOverflow) {
    // UBSan would report the conversion; the text stays well formed.
    EXPECT_EQ(ClockTime(std::numeric_limits<float>::infinity()).toString(), "35791392:00.000");
    EXPECT_EQ(ClockTime(-1e30f).toString(), "-35791392:00.000");
    EXPECT_EQ(ClockTime(std::nanf("")).toString(), "00:00.000");
}
