// The quick-run harness end to end, headless: the shipped sample set-up runs a computer-driven
// dragster down the sample strip and leaves a run log whose lines parse; the set-ups that used
// to leave the test half done (no weather facility code, a one-run sun series) end cleanly with
// the game clock given back.

#include "quick_run_world.h"

#include "cardata/tuning_descriptor.h"
#include "cardata/tuning_parameter.h"
#include "core/time/timer_factory.h"
#include "devtools/developer_tools.h"
#include "game/race/developer_tool_hooks.h"
#include "core/developer_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

namespace {

using namespace QuickRunTest;
using VykVORNX::QuickRunManager;

// The run lines of a log (every line not starting with '#'), each parsed.
std::vector<std::vector<double>> runLines(const std::vector<std::string>& lines) {
    std::vector<std::vector<double>> runs;
    for (const std::string& line : lines)
        if (!line.empty() && line[0] != '#')
            runs.push_back(parseRunLine(line));
    return runs;
}

// Runs the harness on the set-up text in a fresh world; the world is returned for its logs.
struct HarnessRun {
    // `files`: further files of the working folder (relative name, text), written first.
    explicit HarnessRun(const std::string& setup, const std::vector<std::pair<std::string, std::string>>& files = {})
        : world(setup) {
        for (const auto& [name, text] : files)
            std::ofstream(world.folder.path() / name) << text;
        previous = VykTime::TimerFactory::createClock(&world.clocks.master);
        previous->start();
        VykTime::GameClock::set(previous);
        QuickRunManager manager(world.harnessWorld());
        try {
            manager.runTestSetup("QuickRunTest.txt");
        } catch (const std::exception& error) {
            thrown = error.what();
        } catch (...) {
            thrown = "(something thrown)";
        }
        clockAfter = VykTime::GameClock::get();
        previousRunning = previous->isRunning();
        trackLeft = VykVORNX::Track::getSingletonPtr() != nullptr;
        if (const VykResource::TuningDescriptor* tuning = QuickRunManager::getTestTuning())
            for (const auto& [name, parameter] : tuning->getParameters())
                steps[name] = parameter.getStep();
    }
    ~HarnessRun() {
        VykTime::GameClock::set(nullptr);
        VykTime::TimerFactory::destroyClock(previous);
        VykTime::TimerFactory::deleteQueuedTimers();
        QuickRunManager::releaseTestTuning();
    }

    World world;
    VykTime::Clock* previous = nullptr;
    VykTime::Clock* clockAfter = nullptr;
    bool previousRunning = false;
    bool trackLeft = true;
    std::string thrown;
    std::map<std::string, int> steps;  // the test tuning's steps after the test
};

constexpr std::size_t kRunLineFields = 23;  // k, 13 tuning values, 7 results, track temperature, facility

TEST(QuickRunHarness, TheSampleSetUpWritesARunLogWhoseLinesParse) {
    HarnessRun run(sampleSetupText());
    EXPECT_EQ(run.thrown, "");
    const std::vector<std::string> lines = run.world.logLines("RunLog.txt");
    ASSERT_FALSE(lines.empty());
    // The header: the note naming the set-up asked for, the series line, the title, the legend.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Quick-run set-up .\\Test.txt (asked for QuickRunTest.txt)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Parametric type: PT_NONE:, maxruns = 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# VORNX AI Tuning TopFuel Run Log"), lines.end());
    const auto runs = runLines(lines);
    std::string log;
    for (const std::string& text : lines)
        log += text + "\n";
    ASSERT_EQ(runs.size(), 1u) << "PT_NONE runs exactly once\n" << log;
    const std::vector<double>& line = runs[0];
    ASSERT_EQ(line.size(), kRunLineFields + 3) << "k, 13 tuning values, 7 results, track temperature, facility, TF, WF, fps";
    for (double value : line)
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(line[0], 1.0);                 // k
    EXPECT_EQ(line[22], 0.0);                // the facility code of the set-up
    EXPECT_DOUBLE_EQ(line[25], 60.0);        // fps
    // The dragster, released from its staged hold, runs the quarter under its computer driver.
    EXPECT_GT(line[14], 0.0) << "reaction time\n" << log;
    EXPECT_GT(line[15], 0.0) << "60-ft time\n" << log;
    EXPECT_GT(line[16], line[15]) << "elapsed time\n" << log;
    EXPECT_GT(line[17], 100.0) << "trap speed, mph\n" << log;
    EXPECT_EQ(run.world.askedVenues, std::vector<std::string>{"Harbor Flats"});
    // The game clock is given back running and the test's track released.
    EXPECT_EQ(run.clockAfter, run.previous);
    EXPECT_TRUE(run.previousRunning);
    EXPECT_FALSE(run.trackLeft);
}

TEST(QuickRunHarness, WithoutASetUpFileNothingIsWrittenAndTheClockIsGivenBack) {
    HarnessRun run("");
    EXPECT_EQ(run.thrown, "");
    EXPECT_FALSE(run.world.logExists("RunLog.txt"));
    EXPECT_EQ(run.clockAfter, run.previous);
    EXPECT_TRUE(run.previousRunning);
}

// A series that takes the weather facility code as written, without one: the first weather
// set-up used to throw out of the harness with the test clock still the game clock.
TEST(QuickRunHarness, MissingFacilityWeatherIDIsRefusedAndTheGameClockRestored) {
    std::string setup = sampleSetupText();
    setup = std::regex_replace(setup, std::regex("<facilityWeatherID>0</facilityWeatherID>"), "");
    setup = std::regex_replace(setup, std::regex("<parametricType>NONE</parametricType>"),
                               "<parametricType>AI_TUNE_CONDITION</parametricType>");
    HarnessRun run(setup);
    EXPECT_EQ(run.thrown, "");
    EXPECT_EQ(run.clockAfter, run.previous);
    EXPECT_TRUE(run.previousRunning);
    EXPECT_FALSE(run.trackLeft);
    const std::vector<std::string> lines = run.world.logLines("RunLog.txt");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "# Quick-run set-up refused: facilityWeatherID -1 is no facility code (0 to 21)"),
              lines.end());
    EXPECT_TRUE(runLines(lines).empty());
}

// A sun series of one run used to divide by T - 1 = 0 and race in a weather that was no number.
TEST(QuickRunHarness, AOneRunSunSeriesRacesAtSunFractionZero) {
    std::string setup = sampleSetupText();
    setup = std::regex_replace(setup, std::regex("<parametricType>NONE</parametricType>"),
                               "<parametricType>AI_CREWCHIEF_PSUN</parametricType>");
    setup = std::regex_replace(setup, std::regex("<tMax>8</tMax>"), "<tMax>0.1</tMax>");
    HarnessRun run(setup);
    EXPECT_EQ(run.thrown, "");
    const auto runs = runLines(run.world.logLines("RunLog.txt"));
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), kRunLineFields + 3);
    for (double value : runs[0])
        EXPECT_TRUE(std::isfinite(value));
}

// Tune names from the set-up are file names under userdata\tune: a name that would reach
// outside it is refused, noted, and never read.
TEST(QuickRunHarness, TuneNamesThatLeaveTheTuneFolderAreRefused) {
    std::string setup = sampleSetupText();
    setup = std::regex_replace(setup, std::regex("<tuneFiles>\\s*</tuneFiles>"),
                               "<tuneFiles><file>..\\..\\secret.xml</file><file>good.xml</file></tuneFiles>");
    setup = std::regex_replace(setup, std::regex("<parametricType>NONE</parametricType>"),
                               "<parametricType>LOAD_TUNES</parametricType>");
    setup = std::regex_replace(setup, std::regex("<tMax>8</tMax>"), "<tMax>0.1</tMax>");
    HarnessRun run(setup);
    EXPECT_EQ(run.thrown, "");
    const std::vector<std::string> lines = run.world.logLines("RunLog.txt");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Tune file refused, not a plain file name: ..\\..\\secret.xml"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Parametric type: PT_LOAD_TUNES, maxruns = 1"), lines.end());
    EXPECT_EQ(runLines(lines).size(), 1u);
}

// A tune file's TUNE children set the steps of the test tuning's parameters of their names, in
// file order; other names and texts that are no step are passed over.
TEST(QuickRunHarness, TuneFilesSetTheStepsOfTheTestTuning) {
    std::string setup = sampleSetupText();
    setup = std::regex_replace(setup, std::regex("<tuneFiles>\\s*</tuneFiles>"),
                               "<tuneFiles><file>fast.xml</file></tuneFiles>");
    setup = std::regex_replace(setup, std::regex("<parametricType>NONE</parametricType>"),
                               "<parametricType>LOAD_TUNES</parametricType>");
    setup = std::regex_replace(setup, std::regex("<tMax>8</tMax>"), "<tMax>0.1</tMax>");
    const std::string tune =
        "<?xml version=\"1.0\"?>\n<TUNE>\n  <!-- the fast tune -->\n  <blowerOverdrive>3</blowerOverdrive>\n"
        "  <noSuchParameter>5</noSuchParameter>\n  <rearWingAngleOfAttack>2</rearWingAngleOfAttack>\n  <revLimiter>fast</revLimiter>\n"
        "  <firstGearRatio/>\n</TUNE>\n";
    HarnessRun run(setup, {{"userdata/tune/fast.xml", tune}});
    EXPECT_EQ(run.thrown, "");
    EXPECT_EQ(runLines(run.world.logLines("RunLog.txt")).size(), 1u);
    ASSERT_EQ(run.steps.count("blowerOverdrive"), 1u);
    EXPECT_EQ(run.steps["blowerOverdrive"], 3);
    EXPECT_EQ(run.steps["rearWingAngleOfAttack"], 2);
    EXPECT_EQ(run.steps.count("noSuchParameter"), 0u);
}

// The tuning-situation table, written once at the test's first run: a facility a line, each with
// the three factors of five sun fractions.
TEST(QuickRunHarness, TheTuningSituationTableHoldsEveryFacility) {
    std::string setup = sampleSetupText();
    setup = std::regex_replace(setup, std::regex("<oneTimeWrittenTuningSituationsTest_ena>0"),
                               "<oneTimeWrittenTuningSituationsTest_ena>1");
    setup = std::regex_replace(setup, std::regex("<tMax>8</tMax>"), "<tMax>0.1</tMax>");
    HarnessRun run(setup);
    EXPECT_EQ(run.thrown, "");
    const std::vector<std::string> lines = run.world.logLines("TuningSituationALLFAC.txt");
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[0], "# facID 5xWeatherFac,5xTractionFac,5xDesiredPowerFac");
    for (std::size_t f = 1; f < lines.size(); ++f) {
        const std::vector<double> values = parseRunLine(lines[f]);
        ASSERT_EQ(values.size(), 16u) << lines[f];
        EXPECT_EQ(values[0], static_cast<double>(f - 1));
        for (double value : values)
            EXPECT_TRUE(std::isfinite(value)) << lines[f];
    }
}

// The game starts the harness from the replay viewer only when both the dynamics file's test
// switch and the developer setting are on.
TEST(QuickRunHarness, TheDynamicsSwitchAloneDoesNotStartTheHarness) {
    struct Case {
        int dynamicsSwitch;
        bool developerMode;
        bool requested;
    };
    const Case cases[] = {{0, false, false}, {1, false, false}, {0, true, false}, {1, true, true}};
    for (const Case& c : cases) {
        std::string text = VykDynamicsTest::SampleDynamics::sampleText();
        text = std::regex_replace(text, std::regex("int0 = 0;"), "int0 = " + std::to_string(c.dynamicsSwitch) + ";");
        VykDynamicsTest::SampleDynamics sample(text);
        VykApplication::setDeveloperModeEnabled(c.developerMode);
        EXPECT_EQ(VykVORNX::isQuickRunRequested(), c.requested) << c.dynamicsSwitch << " " << c.developerMode;
        VykApplication::setDeveloperModeEnabled(false);
    }
}

} // namespace

namespace {

// The sample set-up with another series kind, short runs, and the given extra elements.
std::string seriesSetup(const std::string& kind, const std::string& extra) {
    std::string setup = sampleSetupText();
    setup = std::regex_replace(setup, std::regex("<parametricType>NONE</parametricType>"),
                               "<parametricType>" + kind + "</parametricType>");
    setup = std::regex_replace(setup, std::regex("<tMax>8</tMax>"), "<tMax>0.1</tMax>");
    setup = std::regex_replace(setup, std::regex("<maxRuns>1</maxRuns>"), extra);
    return setup;
}

// How many runs each series kind makes, and the facility code its lines carry.
TEST(QuickRunHarness, EachSeriesKindRunsItsCountOfRuns) {
    const struct {
        const char* kind;
        const char* extra;
        std::size_t runs;
        const char* log;
    } cases[] = {
        {"NONE", "<maxRuns>4</maxRuns>", 1, "RunLog.txt"},
        {"AI_CREWCHIEF", "", 0, "RunLog.txt"},  // maxRuns missing: no run at all
        {"AI_CREWCHIEF", "<maxRuns>3</maxRuns>", 3, "RunLog.txt"},
        {"AI_CREWCHIEF_PSUN", "<maxRuns>5</maxRuns>", 5, "RunLog.txt"},
        {"FACILITY_STD_WEATHER", "<maxRuns>2</maxRuns>", 22, "RunLog.txt"},
        {"AI_OUT_OF_SIGHT", "", 9, "RunLog.txt"},
        {"FPS_PARAMETRIC", "", 4, "RunLog.txt"},
        {"AI_CREWCHIEF_PSUN_ALLFAC", "<maxRuns>1</maxRuns>", 22, "AllFac.txt"},
    };
    for (const auto& c : cases) {
        HarnessRun run(seriesSetup(c.kind, c.extra));
        EXPECT_EQ(run.thrown, "") << c.kind;
        const auto runs = runLines(run.world.logLines(c.log));
        ASSERT_EQ(runs.size(), c.runs) << c.kind << " " << c.extra;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            ASSERT_FALSE(runs[i].empty()) << c.kind << " line " << i;
            for (double value : runs[i])
                EXPECT_TRUE(std::isfinite(value)) << c.kind << " line " << i;
        }
        const std::string kind = c.kind;
        if (kind == "FACILITY_STD_WEATHER" || kind == "AI_CREWCHIEF_PSUN_ALLFAC")
            for (std::size_t i = 0; i < runs.size(); ++i)
                EXPECT_EQ(runs[i][22], static_cast<double>(i)) << c.kind << ": one run per facility code";
        if (kind == "FPS_PARAMETRIC")
            for (std::size_t i = 0; i < runs.size(); ++i)
                EXPECT_DOUBLE_EQ(runs[i].back(), 30.0 + 10.0 * static_cast<double>(i)) << "30 to 60 in 4 runs";
        if (kind == "AI_OUT_OF_SIGHT")
            for (const auto& line : runs)
                EXPECT_EQ(line.size(), 7u) << "TF WF ET V Dam Tdet RPM";
    }
}

} // namespace
