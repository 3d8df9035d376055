/*
 * Checks the driving path script in both directions: text to data through parse, and data to text
 * through formatText. kHead and path() build valid scripts whose single lines can be swapped,
 * which keeps the position in each error case predictable. The last test joins both directions by
 * writing data, reading it and writing it again.
 */
#include "files/scripts/driving_path_data_script.h"

#include "files/scripts/script_test_support.h"

#include <cmath>

using VykScript::DrivingPathDataScript;
using VykScriptTest::ErrorCase;

namespace {

const std::string kHead = "Time = \"09:40:00pm\";\nDate = \"Nov. 7, 2000\";\nVersion = \"1.0\";\n"
                          "DisplayName = \"Path List\";\n";

// A path of one segment; the driving point is on line 8.
std::string path(const std::string& entries = "AP(1); TV(120);\n",
                 const std::string& drivingPoint = "DP(+ 1.0, - .5, 2 .);\n",
                 const std::string& next = "NextPathSet ( 0 ) ;\n") {
    return "PathSet 7 {\n\tPathName = \"\";\n\t" + entries + "\t" + drivingPoint +
           "\tLW(0.0,0.0,0.0);\n\tLT(1.,0.,0.);\n\tCP(2.,0.,0.);\n\tRT(3.,0.,0.);\n"
           "\tRW(4.,0.,0.);\n\t" + next + "}\n";
}

std::unique_ptr<VykScript::DrivingPathData> parseOk(const std::string& text) {
    DrivingPathDataScript script;
    // A failed parse is recorded but does not stop the test, so callers assert the returned
    // pointer before using it. The data is owned by the caller and outlives the local script.
    EXPECT_TRUE(script.parse(text));
    return script.getDrivingPathData();
}

} // namespace

TEST(DrivingPathDataScript, ReadsPathsAndSegments) {
    const auto data = parseOk(kHead + path() + path("AP ( 4294967295 ) ; TV(0);\n"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->date, "Nov. 7, 2000");
    ASSERT_EQ(data->paths.size(), 2u);
    const VykScript::DRPPath& p = data->paths[0];
    EXPECT_EQ(p.id, 7u);
    // An empty path name is valid here, and so is the path id 7 appearing twice in this text.
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.nextPath, 0u);
    ASSERT_EQ(p.segments.size(), 1u);
    EXPECT_EQ(p.segments[0].alternatePath, 1u);
    EXPECT_EQ(p.segments[0].targetVelocity, 120u);
    EXPECT_EQ(p.segments[0].drivingPoint.x, 1.0f);
    EXPECT_EQ(p.segments[0].drivingPoint.y, -0.5f);
    EXPECT_EQ(p.segments[0].drivingPoint.z, 2.0f);
    EXPECT_EQ(p.segments[0].rightWall.x, 4.0f);
    EXPECT_EQ(data->paths[1].segments[0].alternatePath, 4294967295u);
}

TEST(DrivingPathDataScript, SyntaxErrorsNameWhatWasMissingOrUnexpected) {
    // Coordinates need a period, while path numbers and velocities must be unsigned whole numbers.
    // The overflow is reported after the last digit: 4294967296 fills columns 12 to 21, giving
    // column 22.
    const std::vector<ErrorCase> cases = {
        {"coordinate without period", kHead + path("AP(1); TV(1);\n", "DP(1, 0.0, -2.5);\n"),
         "Unexpected Comma, line 8, column 13"},
        {"two coordinates", kHead + path("AP(1); TV(1);\n", "DP(1.0, 0.0);\n"),
         "Missing Comma, line 8, column 20"},
        {"terminator between coordinates",
         kHead + path("AP(1); TV(1);\n", "DP(1.0; 0.0, 0.0);\n"),
         "Unexpected Terminator, line 8, column 15"},
        {"negative velocity", kHead + path("AP(1); TV(-1);\n"),
         "Unexpected Negative, line 7, column 19"},
        {"real velocity", kHead + path("AP(1); TV(1.5);\n"), "Unexpected Period, line 7, column 20"},
        {"entries out of order", kHead + path("TV(1); AP(1);\n"),
         "Missing AlternatePathKeyword, line 7, column 9"},
        {"no next path", kHead + path("AP(1); TV(1);\n", "DP(1.,2.,3.);\n", ""),
         "Unexpected '}', line 14, column 9"},
        {"letters for a path number", kHead + "PathSet A {\n",
         "Unexpected 'A', line 5, column 9"},
        // A whole number past 32 bits once wrapped to another (4294967297 read as 1).
        {"a whole number past 32 bits", kHead + path("AP(4294967296); TV(1);\n"),
         "Number past 4294967295, line 7, column 22"},
    };
    for (const ErrorCase& c : cases) {
        const auto error = VykScriptTest::syntaxError<DrivingPathDataScript>(c.text);
        EXPECT_EQ(error.firstLine, c.firstLine) << c.what;
        EXPECT_EQ(error.className, "DrivingPathDataScript") << c.what;
    }
}

TEST(DrivingPathDataScript, WriterOutputReadsBackToTheSamePaths) {
    VykScript::DrivingPathData data;
    data.time = "09:40:00pm";
    data.date = "Nov. 7, 2000";
    data.version = "1.0";
    data.displayName = "Path \"List\"";
    // Chosen to strain the number formatting: a negative zero, a fraction that never ends in
    // decimal, very small and very large sizes, 16777217, which a float rounds to 16777216, and
    // two values that are not finite. Multiplying -3.4e38 by 7 below also overflows to infinity.
    const float values[] = {0.0f, -0.0f, 1.0f / 3.0f, -1234.5678f, 0.1f, 8.123457f, 1e-7f,
                            -3.4e38f, 16777217.0f, std::nanf(""), INFINITY};
    for (int id = 0; id < 2; ++id) {
        VykScript::DRPPath p;
        p.id = static_cast<std::uint32_t>(id * 10);
        p.name = id == 0 ? "" : "Lane\n2";
        p.nextPath = 4294967295u;
        for (float v : values) {
            VykScript::DRPSegment s;
            s.alternatePath = 3;
            s.targetVelocity = 150;
            s.drivingPoint = VykScript::DRPXYZ(v, -v, v * 7.0f);
            s.rightWall = VykScript::DRPXYZ(v / 9.0f, 1.0f, 2.0f);
            p.segments.push_back(s);
        }
        data.paths.push_back(p);
    }
    const std::string text = DrivingPathDataScript::formatText(data);
    const auto back = parseOk(text);
    ASSERT_TRUE(back);
    // The texts are compared rather than the fields because NaN never equals itself and a plain
    // comparison cannot tell -0 from 0. It shows that a second pass changes nothing, not that the
    // first kept every digit.
    EXPECT_EQ(DrivingPathDataScript::formatText(*back), text);
    // Quotes and line breaks inside a string are dropped on writing, so "Lane\n2" comes back as
    // "Lane2".
    EXPECT_EQ(back->displayName, "Path List");
    ASSERT_EQ(back->paths.size(), 2u);
    EXPECT_EQ(back->paths[1].name, "Lane2");
    EXPECT_EQ(back->paths[1].nextPath, 4294967295u);
    // Segment 3 holds the fourth entry of values.
    EXPECT_NEAR(back->paths[0].segments[3].drivingPoint.x, -1234.5678f, 1e-3f);

    // Nothing readable can be written without a segment.
    data.paths[1].segments.clear();
    // One path without segments empties the whole output, although the other path still has its
    // eleven.
    EXPECT_EQ(DrivingPathDataScript::formatText(data), "");
}
