/*
 * Compares the text of FCAD drawing records with exact strings, for ordinary input and for values
 * outside the accepted ranges. One const FCAD answers several calls per test, and each shape
 * record carries its own style and colour prefix.
 */
#include <gtest/gtest.h>

#include "core/fcad/fcad.h"

using VykFcad::FCAD;

TEST(FCAD, Records) {
    const FCAD fcad;
    EXPECT_EQ(fcad.header(), "ECOFF;COLOR 5;LSTYLE solid;TSPECH 3.5;;");
    EXPECT_EQ(fcad.end(), "ZEXT;ECON;");
    EXPECT_EQ(fcad.line(0.0f, 0.0f, 20.0f, 1.5f, 8, 0), "LSTYLE solid;COLOR 8;LINE 0,0 20,1.5 ;;");
    EXPECT_EQ(fcad.circle(2.0f, 100.0f, -3.0f, 9, 0), "LSTYLE solid;COLOR 9;CIRR 2 100,-3 ;;;");
    EXPECT_EQ(fcad.text("500", 20.5f, 7.0f, 1, 0), "LSTYLE solid;COLOR 1;TEXTM;500;20.5,7 ;");
}

TEST(FCAD, StyleAndColourAreClamped) {
    const FCAD fcad;
    // Colour goes to the nearest end of 0..15, so -3 gives 0 and 20 gives 15. Style does not clamp
    // that way: both -1 and 2 fall back to solid.
    const struct {
        int colour;
        int style;
        const char* prefix;
    } cases[] = {{-3, 0, "LSTYLE solid;COLOR 0;"}, {20, 0, "LSTYLE solid;COLOR 15;"},
                 {15, 1, "LSTYLE ecw-3;COLOR 15;"}, {0, 2, "LSTYLE solid;COLOR 0;"},
                 {7, -1, "LSTYLE solid;COLOR 7;"}};
    for (const auto& c : cases) {
        const std::string record = fcad.line(1.0f, 2.0f, 3.0f, 4.0f, c.colour, c.style);
        EXPECT_EQ(record, std::string(c.prefix) + "LINE 1,2 3,4 ;;");
    }
}

TEST(FCAD, CoordinatesAreSnappedAndLimited) {
    const FCAD fcad;
    // Both tiny values snap to a plain 0, the negative one without a minus sign, while 0.001 below
    // survives.
    EXPECT_EQ(fcad.line(0.0004f, -0.0009f, 25000.0f, -1e6f, 1, 0), "LSTYLE solid;COLOR 1;LINE 0,0 10000,-10000 ;;");
    EXPECT_EQ(fcad.circle(12345.0f, 0.001f, 1234.5678f, 1, 0), "LSTYLE solid;COLOR 1;CIRR 10000 0.001,1234.57 ;;;");
    // No record carries a line end of its own.
    EXPECT_EQ(fcad.text("a b", -3.25f, 0.0f, 2, 1).find('\n'), std::string::npos);
}
