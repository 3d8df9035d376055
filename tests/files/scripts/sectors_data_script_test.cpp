/*
 * Checks that sector texts are read into records, that records are written back as text, and that
 * malformed texts are rejected at an exact line and column. The helpers build a small valid text
 * from the inside out: an edge body, a sector using it for both Start and End, and a set around
 * that sector. Tests damage or extend this text by searching for a piece of it, so the helpers'
 * spelling, indentation and line breaks are part of what the expected positions rest on.
 */
#include "files/scripts/sectors_data_script.h"

#include "files/scripts/script_test_support.h"
#include "files/scripts/script_values.h"

#include <cmath>
#include <cstdlib>

using VykScript::SectorsDataScript;

namespace {

// The x values 0 to 3 tell the four parts apart. LT has no radius, so it shows the default, and
// the numbers are spelled in several accepted ways: "1.", ".5" and "+0.5".
const std::string kEdge = "{LW{R= 0.0; P(0.0,0.0,0.0);}LT{P(1.,0.,0.);}RT{R= .5; P(2.,0.,0.);}"
                          "RW{R= +0.5; P(3.,0.,0.);}};";

// One sector set holding one sector made of the given entries.
std::string sectorFile(const std::string& sectorEntries,
                       const std::string& setEntries = "  SectorSetName = Main;\n",
                       const std::string& next = "  NextSectorSet(2);\n") {
    return "SectorSet 1 {\n" + setEntries + "  Sector = {\n" + sectorEntries + "  }\n" + next +
           "}\n";
}

// The extra text follows End, so it suits AlternateSector; tests that need a CenterPoint insert it
// before Start themselves.
std::string sector(const std::string& extra = "") {
    return "    SectorName = \"S1\";\n    Start = " + kEdge + "\n    End = " + kEdge + "\n" +
           extra;
}

// The caller owns the returned records, which outlive the local script. The check on parse() is
// not fatal, so callers test the pointer before using it.
std::unique_ptr<VykScript::SectorsData> parseOk(const std::string& text) {
    SectorsDataScript script;
    EXPECT_TRUE(script.parse(text));
    return script.getSectorsData();
}

} // namespace

TEST(SectorsDataScript, ExampleFileReadsAndIsWrittenBackByteForByte) {
    const std::string text = VykScriptTest::readFixture("example.sec");
    const auto data = parseOk(text);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->sectorSets.size(), 1u);
    const VykScript::SECSector& s = data->sectorSets[0].sectors.at(0);
    EXPECT_EQ(s.name, "S1");
    EXPECT_EQ(s.centerPoint.y, 2.5f);
    EXPECT_EQ(s.centerPoint.z, -3.0f);
    EXPECT_EQ(s.start.rightWall.point.x, 3.0f);
    EXPECT_EQ(s.end.leftTrack.radius, 1.5f);
    EXPECT_EQ(s.end.leftTrack.point.y, 10.0f);
    // Holds only while the fixture is in the writer's own layout; readFixture opens it in binary,
    // so line endings count too.
    EXPECT_EQ(SectorsDataScript::formatText(*data), text);
}

TEST(SectorsDataScript, LeftOutPartsTakeTheirDefaults) {
    // The second set has no whitespace at all, not even between the keyword and its number.
    const auto data = parseOk(sectorFile(sector(), "") +
                              "SectorSet3{Sector={SectorName=\"\";Start=" + kEdge + "End=" + kEdge +
                              "AlternateSector(4);}NextSectorSet(1);}");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->time, "");
    EXPECT_EQ(data->displayName, "");
    ASSERT_EQ(data->sectorSets.size(), 2u);
    const VykScript::SECSectorSet& first = data->sectorSets[0];
    EXPECT_EQ(first.name, "");
    EXPECT_EQ(first.nextSectorSet, 2u);
    const VykScript::SECSector& s = first.sectors[0];
    EXPECT_EQ(s.centerPoint.x, 0.0f);
    EXPECT_EQ(s.alternateSector, 0u);
    EXPECT_EQ(s.start.leftTrack.radius, 0.0f);
    EXPECT_EQ(s.start.rightTrack.radius, 0.5f);
    EXPECT_EQ(s.start.rightWall.radius, 0.5f);
    EXPECT_EQ(data->sectorSets[1].id, 3u);
    EXPECT_EQ(data->sectorSets[1].sectors[0].alternateSector, 4u);

    std::string centered = sector();
    // Blanks inside a number are passed over: "1 2.5" reads as 12.5 and "- 1." as -1.
    centered.insert(centered.find("    Start"), "    CenterPoint( 1 2.5, - 1., .25 );\n");
    const auto split = parseOk(sectorFile(centered));
    const VykScript::SECXYZ& center = split->sectorSets[0].sectors[0].centerPoint;
    EXPECT_EQ(center.x, 12.5f);
    EXPECT_EQ(center.y, -1.0f);
    EXPECT_EQ(center.z, 0.25f);
}

TEST(SectorsDataScript, RejectsWhatTheGrammarDoesNotHold) {
    std::string noName = sector();
    noName.erase(0, noName.find("    Start"));
    // The sample file with its first radius written differently.
    auto radius = [](const std::string& written) {
        std::string text = sectorFile(sector());
        // replace() returns a reference to the local text, but the lambda's deduced return type is
        // a plain string, so a copy leaves. The 6 is the length of "R= 0.0".
        return text.replace(text.find("R= 0.0"), 6, written);
    };
    const struct {
        const char* what;
        std::string text;
        std::string firstLine;
    } cases[] = {
        {"radius without period", radius("R= 1"), "Unexpected Terminator, line 5, column 21"},
        {"exponent", radius("R= 1.0e5"), "Unexpected 'e', line 5, column 23"},
        {"no next sector set", sectorFile(sector(), "", ""), "Unexpected '}', line 7, column 1"},
        {"no sector name", sectorFile(noName), "Unexpected StartSegmentKeyword, line 4, column 5"},
        {"negative alternate", sectorFile(sector("    AlternateSector(-1);\n")),
         "Unexpected Negative, line 7, column 21"},
        {"date before time", "Date = d;\nTime = t;\n", "Unexpected 'T', line 2, column 1"},
        {"no sector set", "Time = t;\nDisplayName = x;\n",
         "Missing SectorSetKeyword, line 3, column 1"},
        {"set without sector", "SectorSet 1 {\n  NextSectorSet(2);\n}\n",
         "Missing SectorKeyword, line 2, column 3"},
    };
    for (const auto& c : cases) {
        const auto error = VykScriptTest::syntaxError<SectorsDataScript>(c.text);
        EXPECT_EQ(error.firstLine, c.firstLine) << c.what;
        EXPECT_EQ(error.className, "SectorsDataScript") << c.what;
    }
}

TEST(SectorsDataScript, WrittenRecordsReadBackToTheSameText) {
    VykScript::SectorsData data("t\"1\"", "", "2", "Strip\n", {});
    // The id doubles as the alternate sector, covering both 0, the value a left-out entry gets,
    // and a nonzero one.
    for (std::uint32_t id : {0u, 7u}) {
        std::vector<VykScript::SECSector> sectors;
        // These include values that six decimals cannot hold, such as -1/3, and NaN, which is
        // unequal even to itself. That is why the round trip compares texts and not records.
        for (float v : {0.0f, 2.0f, -1.0f / 3.0f, 9.87654f, 1234567.0f, -0.0f, NAN, -INFINITY}) {
            const VykScript::SECPointRadius p(VykScript::SECXYZ(v, v * 3.0f, -v), v / 7.0f);
            sectors.emplace_back("S", VykScript::SECXYZ(v, 1.0f, 2.0f),
                                 VykScript::SECSegment(p, p, p, p), VykScript::SECSegment(), id);
        }
        data.sectorSets.emplace_back(id, "Set", sectors, id + 1);
    }
    const std::string text = SectorsDataScript::formatText(data);
    const auto back = parseOk(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(SectorsDataScript::formatText(*back), text);
    // The quotes inside the time and the line break ending the display name do not survive the
    // round trip.
    EXPECT_EQ(back->time, "t1");
    EXPECT_EQ(back->displayName, "Strip");
    EXPECT_EQ(back->sectorSets[1].sectors[1].centerPoint.x, 2.0f);
    EXPECT_NE(text.find("CenterPoint(2.000000,1.000000,2.000000);"), std::string::npos);

    // One set without sectors empties the whole output, although the other set still has its
    // sectors.
    data.sectorSets[0].sectors.clear();
    EXPECT_EQ(SectorsDataScript::formatText(data), "");
}

// Fractions are read digit by digit from the last one back, each step rounded to single
// precision, then added to the integer part in single precision: 2.610 reads one step above
// the nearest float that strtof gives. Expected values worked out by hand from that rule.
TEST(SectorsDataScript, FractionDigitsRoundAsTheGrammarReadsThem) {
    struct Case { const char* text; float expected; bool differsFromStrtof; };
    // For 12.345 the steps are 0.5, 0.45, 0.345, then + 12, which lands on strtof's float. The
    // final zero of 2.610 adds nothing, so it equals 2.61.
    const Case cases[] = {
        {"2.610", 2.6100001335144043f, true},  // 0.1f, then (6 + 0.1f) x 0.1 = 0.61000001f, + 2
        {"2.61", 2.6100001335144043f, true},
        {"0.610", 0.6100000143051147f, false},
        {"12.345", 12.345000267028809f, false},
    };
    for (const Case& c : cases) {
        std::string centered = sector();
        centered.insert(centered.find("    Start"),
                        std::string("    CenterPoint(") + c.text + ", 0., 0.);\n");
        const auto data = parseOk(sectorFile(centered));
        ASSERT_TRUE(data) << c.text;
        const float read = data->sectorSets[0].sectors[0].centerPoint.x;
        EXPECT_EQ(read, c.expected) << c.text;
        EXPECT_EQ(read != std::strtof(c.text, nullptr), c.differsFromStrtof) << c.text;
        // The standalone conversion has to agree with the parser to the last bit, hence the exact
        // comparison.
        EXPECT_EQ(VykScript::decimalTextValue(c.text), c.expected) << c.text;
    }
}

TEST(SectorsDataScript, PointTextLeavesTheStreamInFixedSixDecimals) {
    std::ostringstream text;
    // The trailing 2.5f would print as "2.5" on a fresh stream; it shows that the points'
    // formatting stays set. 1e-7 rounds to zero at six decimals.
    text << VykScript::SECXYZ(1.5f, -2.0f, 0.25f) << VykScript::SECXYZ(0.0f, 3.0f, 1e-7f) << 2.5f;
    EXPECT_EQ(text.str(), "(1.500000,-2.000000,0.250000);(0.000000,3.000000,0.000000);2.500000");
}
