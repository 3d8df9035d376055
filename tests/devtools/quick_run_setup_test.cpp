// Reading the quick-run set-up: values, defaults, fallbacks, and the checks made before a test.

#include "devtools/quick_run_setup.h"
#include "files/xml.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace VykVORNX;

// The document is gone when this returns, so the setup must own its texts. What parseText answers
// is not looked at here. Whatever a test finds in the result is either a starting value of
// QuickRunSetup or something read() stored.
QuickRunSetup readText(const char* text) {
    VykFile::Xml document;
    document.parseText(text);
    QuickRunSetup setup;
    setup.read(document);
    return setup;
}

TEST(QuickRunSetup, ElementsAreFoundByNameInAnyOrder) {
    // The elements stand out of any natural order: conditions come before type, and maxRuns
    // appears at both ends with 7 and 99. The empty file element between a.xml and b.xml is there
    // to be dropped.
    const QuickRunSetup setup = readText(
        "<testSetup><maxRuns>7</maxRuns><conditions><relHumid>0.3</relHumid><facility>DUNMARSH</facility>"
        "<facilityWeatherID>12</facilityWeatherID><trackTemp>101.5</trackTemp></conditions>"
        "<type>PSC</type><parametricType>REAR_WING</parametricType><fps>45</fps>"
        "<parametricRangeFPS><num>2</num><min>20</min></parametricRangeFPS>"
        "<AiCrewChief><tireSmokeFraction>0.1</tireSmokeFraction></AiCrewChief>"
        "<tuneFiles><file>a.xml</file><file></file><file>b.xml</file></tuneFiles>"
        "<maxRuns>99</maxRuns></testSetup>");
    EXPECT_EQ(setup.maxRuns, 7) << "of two elements of one name the first counts";
    EXPECT_EQ(setup.type, "PSC");
    EXPECT_STREQ(setup.category().type, "PSC");
    EXPECT_EQ(setup.parametricType, PT_REAR_WING);
    EXPECT_EQ(setup.fps, 45.0f);
    EXPECT_EQ(setup.facilityIndex, 7);
    EXPECT_EQ(setup.facilityWeatherID, 12);
    EXPECT_EQ(setup.trackTemp, 101.5f);
    EXPECT_EQ(setup.relHumid, 0.3f);
    EXPECT_EQ(setup.airTemp, 85.0f) << "missing: its default";
    EXPECT_EQ(setup.rangeFPS.num, 2);
    EXPECT_EQ(setup.rangeFPS.min, 20.0f);
    // The text gives this range num and min but no max. Each field falls back by itself, so a
    // partly written element keeps what it has and gets 60 for the rest.
    EXPECT_EQ(setup.rangeFPS.max, 60.0f);
    EXPECT_EQ(setup.crewChiefEfficiency, 1.0f);
    EXPECT_EQ(setup.crewChiefTireSmokeFraction, 0.1f);
    // The empty name leaves no gap, and the order of the text is kept.
    EXPECT_EQ(setup.tuneFiles, (std::vector<std::string>{"a.xml", "b.xml"}));
}

TEST(QuickRunSetup, UnknownTextsFallBackAndNoRootElementLeavesTheDefaults) {
    const QuickRunSetup setup = readText(
        "<testSetup><type>DRAGBIKE</type><parametricType>SIDEWAYS</parametricType>"
        "<conditions><facility>NOWHERE</facility></conditions></testSetup>");
    // DRAGBIKE matches no category, and category() still answers one, so callers get RAIL here.
    EXPECT_STREQ(setup.category().type, "RAIL");
    EXPECT_EQ(setup.parametricType, PT_NONE);
    // An unknown facility name reads as 19, while a setup whose root is not testSetup keeps 0, as
    // checked further down. The two cases can be told apart by the index.
    EXPECT_EQ(setup.facilityIndex, 19);
    // A testSetup without maxRuns gives 0, unlike a missing testSetup, which gives 1.
    EXPECT_EQ(setup.maxRuns, 0);

    // The 4 sits under a foreign root and must not be picked up.
    const QuickRunSetup other = readText("<somethingElse><maxRuns>4</maxRuns></somethingElse>");
    EXPECT_EQ(other.maxRuns, 1) << "without testSetup only maxRuns changes";
    EXPECT_EQ(other.facilityIndex, 0);
    EXPECT_EQ(other.facilityWeatherID, -1);
    EXPECT_EQ(other.fps, 30.0f);
    EXPECT_EQ(other.runLength(), 10.0f);
}

TEST(QuickRunSetup, RangesInterpolateBetweenTheirEnds) {
    // The fields are min, max and num. Eleven runs have ten steps between 10 and 60, so each step
    // is 5 and run 5 gives 10 + 5 * 5 = 35. Indexes -1 and 12 lie outside the series and are held
    // at its ends.
    const QuickRunRange range{10.0f, 60.0f, 11};
    const struct {
        int i;
        float value;
    } cases[] = {{-1, 10.0f}, {0, 10.0f}, {1, 15.0f}, {5, 35.0f}, {10, 60.0f}, {12, 60.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(range.interpolate(c.i), c.value) << c.i;
    EXPECT_EQ((QuickRunRange{20.0f, 40.0f, 1}).interpolate(0), 20.0f) << "one run at min";
}

TEST(QuickRunSetup, SunFractionsSpreadOverTheSeriesAndAOneRunSeriesRacesAtZero) {
    const float five[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // Runs count from 1 here, unlike the index of interpolate: run 2 of 5 is (2 - 1) / (5 - 1) =
    // 0.25.
    for (int k = 1; k <= 5; ++k)
        EXPECT_FLOAT_EQ(sunFractionOfRun(k, 5), five[k - 1]);
    // With one run the same division would be 0 / 0, so this case needs its own answer.
    EXPECT_EQ(sunFractionOfRun(1, 1), 0.0f);
    EXPECT_TRUE(std::isfinite(sunFractionOfRun(1, 1)));
}

TEST(QuickRunSetup, TuneFileNamesMustStayInTheTuneFolder) {
    // Either slash, a colon or two dots in a row refuse a name, even inside a..b.xml, where the
    // dots climb nowhere. Spaces are allowed, and an empty name is refused.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"fast.xml", true}, {"my tune 2.xml", true}, {"..\\evil.xml", false}, {"../evil.xml", false},
        {"sub\\x.xml", false}, {"sub/x.xml", false}, {"c:x.xml", false}, {"..", false}, {"a..b.xml", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainTuneFileName(c.name), c.plain) << c.name;
    // A refused name is left out of tuneFiles but kept as written in refusedTuneFiles, so it can
    // still be reported.
    const QuickRunSetup setup =
        readText("<testSetup><tuneFiles><file>..\\..\\x.xml</file><file>ok.xml</file></tuneFiles></testSetup>");
    EXPECT_EQ(setup.tuneFiles, std::vector<std::string>{"ok.xml"});
    EXPECT_EQ(setup.refusedTuneFiles, std::vector<std::string>{"..\\..\\x.xml"});
}

// The series that take the facility code as written need one of the weather table; the others
// clamp it and run without it.
TEST(QuickRunSetup, TheCheckRefusesAFacilityCodeTheWeatherTableDoesNotHave) {
    // Code 21 is accepted and 22 refused, and -1 is what a setup holds when no code was read.
    // PT_AI_CREWCHIEF_PSUN appears with both a refused and an accepted code, which shows that the
    // code decides and not the series alone.
    const struct {
        ParametricType kind;
        int facilityWeatherID;
        bool runs;
    } cases[] = {
        {PT_AI_TUNE_CONDITION, -1, false}, {PT_LOAD_TUNES, 22, false}, {PT_FPS_PARAMETRIC, -1, false},
        {PT_FACILITY_WEATHER_RANDOM, -1, false}, {PT_AI_CREWCHIEF_PSUN, -1, false}, {PT_AI_CREWCHIEF_PSUN, 21, true},
        {PT_NONE, -1, true}, {PT_AI_CREWCHIEF, -1, true}, {PT_FACILITY_STD_WEATHER, -1, true},
        {PT_AI_CREWCHIEF_PSUN_ALLFAC, -1, true},
    };
    for (const auto& c : cases) {
        QuickRunSetup setup;
        setup.parametricType = c.kind;
        setup.facilityWeatherID = c.facilityWeatherID;
        EXPECT_EQ(setup.check().empty(), c.runs) << c.kind << " " << c.facilityWeatherID;
    }
    QuickRunSetup backwards;
    backwards.fps = -30.0f;
    EXPECT_FALSE(backwards.check().empty()) << "a frame rate below 0 would step the run time backwards forever";
}

} // namespace

namespace {

TEST(QuickRunSetup, TuneElementNamesAreTheDirectChildrenInOrder) {
    // Attributes and a self-closed element do not hide a name. Comments, processing instructions,
    // the root and nested elements such as inner are not listed. Text that breaks off inside a tag
    // still gives the names completed before it.
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"<TUNE><a>1</a><b x=\"2\">3</b><c/></TUNE>", {"a", "b", "c"}},
        {"<TUNE>\n <!-- <skipped>1</skipped> -->\n <a>1</a>\n <?pi x?><b><inner>2</inner></b></TUNE>", {"a", "b"}},
        {"<TUNE></TUNE>", {}},
        {"<TUNE><a>1</a><b", {"a"}},  // cut off inside a tag
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VykVORNX::tuneElementNames(c.text), c.names) << c.text;
}

} // namespace
