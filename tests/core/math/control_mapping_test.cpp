/*
 * Checks a control curve y = a2·x² + a1·x + a0 that is fitted through two end points and a slope
 * at a chosen input, then evaluated, inverted and dumped as a table. Fitting comes first in each
 * test except where the default identity is wanted, because evaluation, inverse and table all read
 * the stored end points and coefficients. Refused fits are checked for their message and for the
 * state they leave behind.
 */
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/math/control_mapping.h"

using VykDynamics::VehicleSubSystems::ControlMapping;

namespace {

// FAIL records the failure and returns from this helper, not from the calling test, so the test
// goes on with its next check. An exception of another type passes through the handler to the test
// framework.
void expectError(const std::function<void()>& call, const std::string& message, const std::string& method) {
    try {
        call();
        FAIL() << "no error, expected: " << message;
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), message);
        EXPECT_EQ(e.getClassName(), "ControlMapping");
        EXPECT_EQ(e.getMethodName(), method);
    }
}

} // namespace

TEST(ControlMapping, IdentityClampsToTheUnitRange) {
    ControlMapping byDefault;
    ControlMapping bySlope;
    bySlope.initBySlope(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    for (ControlMapping* m : {&byDefault, &bySlope}) {
        const float in[] = {-0.5f, 0.0f, 0.3f, 1.0f, 1.7f};
        const float out[] = {0.0f, 0.0f, 0.3f, 1.0f, 1.0f};
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(m->map(in[i]), out[i]);
            // The stored input is the clamped one: after map(1.7) it holds 1. On the identity it
            // therefore equals the output, so one array serves both checks.
            EXPECT_FLOAT_EQ(m->lastInput, out[i]);
        }
        EXPECT_FLOAT_EQ(m->getMappingInverse(0.3f), 0.3f);  // a straight mapping inverts too
    }
}

TEST(ControlMapping, StraightMappingInverseDoesNotDivideByZero) {
    // y = 0.5 x: the quadratic term is 0, so the root formula would divide by 2 a2 = 0.
    ControlMapping m;
    m.initBySlope(0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.5f);
    // Stops here if the quadratic term is not exactly 0, since the inverses below would then not
    // exercise the straight case. With a1 = 0.5 the inverse is y / a1, so 0.25 gives 0.5.
    ASSERT_EQ(m.a2, 0.0f);
    EXPECT_FLOAT_EQ(m.getMappingInverse(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(m.getMappingInverse(0.5f), 1.0f);
    const std::string table = m.formatTable();
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 202);  // header and 201 rows
}

TEST(ControlMapping, SlopeSetsTheCurveThroughBothEnds) {
    struct Case {
        float slope;
        float a2;
        float a1;
    };
    // Through (0,0) and (1,1), a2 + a1 = 1 and 2·a2 + a1 = slope, so a2 = slope - 1 and a1 = 2 -
    // slope. Slope 0.5 gives -0.5 and 1.5.
    for (const Case& c : {Case{2.0f, 1.0f, 0.0f}, Case{0.0f, -1.0f, 2.0f}, Case{0.5f, -0.5f, 1.5f}}) {
        ControlMapping m;
        m.initBySlope(0.0f, 0.0f, 1.0f, c.slope, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(m.a2, c.a2);
        EXPECT_FLOAT_EQ(m.a1, c.a1);
        EXPECT_FLOAT_EQ(m.a0, 0.0f);
        EXPECT_FLOAT_EQ(m.slopeAt(1.0f), c.slope);
    }
    // A general curve: both end points and the slope at the slope point.
    ControlMapping m;
    m.initBySlope(-1.0f, -2.0f, 0.25f, 0.8f, 3.0f, 5.0f);
    EXPECT_NEAR(m.map(-1.0f), -2.0f, 1e-5f);
    EXPECT_NEAR(m.map(3.0f), 5.0f, 1e-5f);
    // Dividing by 0.0002 magnifies the rounding of outputs near -2 by 5000, which is why this
    // tolerance is far wider than the one for slopeAt.
    EXPECT_NEAR((m.map(0.2501f) - m.map(0.2499f)) / 0.0002f, 0.8f, 2e-2f);
    EXPECT_NEAR(m.slopeAt(0.25f), 0.8f, 1e-6f);
}

TEST(ControlMapping, LineThroughTheOriginBelowAPositiveStart) {
    ControlMapping m;
    // Below the start input 0.2 the output follows y = (0.1 / 0.2)·x, so 0.1 gives 0.05 and the
    // slope there is 0.5. Negative input stops at 0, not at the start point.
    m.initBySlope(0.2f, 0.1f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(m.map(0.1f), 0.05f);
    EXPECT_FLOAT_EQ(m.map(0.2f), 0.1f);
    EXPECT_FLOAT_EQ(m.map(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(m.map(4.0f), 1.0f);
    EXPECT_FLOAT_EQ(m.slopeAt(0.1f), 0.5f);
    EXPECT_FLOAT_EQ(m.getMappingInverse(0.05f), 0.1f);
    EXPECT_NEAR(m.getMappingInverse(m.map(0.6f)), 0.6f, 1e-5f);
}

TEST(ControlMapping, InverseUndoesTheMapping) {
    ControlMapping m;
    m.initBySlope(0.0f, 0.0f, 1.0f, 2.0f, 1.0f, 1.0f);  // x²
    for (float x : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(m.getMappingInverse(m.map(x)), x, 1e-6f) << x;
    }
    // Outputs beyond the range clamp to its ends.
    EXPECT_NEAR(m.getMappingInverse(4.0f), 1.0f, 1e-6f);
}

TEST(ControlMapping, Faults) {
    ControlMapping m;
    expectError([&] { m.initBySlope(0.0f, 0.0f, 1.5f, 1.0f, 1.0f, 1.0f); },
                "Input slope point must be within input constraints", "initBySlope");
    m.initBySlope(0.0f, 0.0f, 1.0f, 2.0f, 1.0f, 1.0f);
    // A parabola's slope at the midpoint of an interval equals the chord slope whatever a2 is.
    // Here that is (2 - 0.5) / 1 = 1.5, so asking for 3 at input 0.5 leaves a2 undetermined: its
    // divisor is 1 - 2·0.5 = 0.
    expectError([&] { m.initBySlope(0.0f, 0.5f, 0.5f, 3.0f, 1.0f, 2.0f); },
                "Mapping is singular (divide by zero)", "initBySlope");
    // The end points are stored, the coefficients of the previous curve stay.
    EXPECT_FLOAT_EQ(m.y0, 0.5f);
    EXPECT_FLOAT_EQ(m.y1, 2.0f);
    EXPECT_FLOAT_EQ(m.a2, 1.0f);

    ControlMapping hump;
    hump.initBySlope(0.0f, 0.0f, 0.0f, 4.0f, 1.0f, 1.0f);  // rises to 4/3 and falls back to 1
    // The inverse clamps to the stored end outputs, so 1.9 would become 1 without this change. The
    // curve is -3x² + 4x, and for 1.9 the root's argument is 16 - 4·3·1.9 = -6.8.
    hump.y1 = 2.0f;  // asks for an output the curve never reaches
    expectError([&] { hump.getMappingInverse(1.9f); },
                "sqrt(-1) when inverting ControlMapping. Mapping not invertible", "getMappingInverse");
}

TEST(ControlMapping, TableDump) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("control_mapping_" + std::to_string(::getpid()) + ".gnu");
    {
        // The existing file is longer than the new table, so leftovers from an overwrite in place
        // would show up as extra rows.
        std::ofstream old(file);
        old << "an older, longer dump\n" << std::string(10000, 'x');
    }
    ControlMapping m;
    m.initBySlope(0.0f, 0.0f, 1.0f, 2.0f, 1.0f, 1.0f);
    m.writeTable(file.string());
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "# input, output, calculated slope, interpolated slope");
    int rows = 0;
    std::string last;
    std::string middle;
    while (std::getline(in, line)) {
        if (rows == 100) {
            middle = line;
        }
        last = line;
        ++rows;
    }
    EXPECT_EQ(rows, 201);
    // Row 100 of 0..200 is input 0.5. The 1.01 matches a forward difference over 0.01, (0.2601 -
    // 0.25) / 0.01. In the last row the input ahead clamps to 1, so that difference is 0.
    EXPECT_EQ(middle, "0.5 0.25 1 1.01 0.5");
    EXPECT_EQ(last, "1 1 2 0 1");
    std::filesystem::remove(file);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}
