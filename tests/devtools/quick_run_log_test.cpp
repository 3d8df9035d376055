// The run log's lines: the columns every parser of the log relies on.

#include "devtools/quick_run_log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace VykVORNX;

// Compares the text of the run log's writers with fixed strings, character by character, because a
// reader finds each value by its position in the line. sampleLine() supplies one finished run in
// either tuning form, and the writers print it to a string stream. The header tests vary the
// set-up instead, and the footer test needs only a duration and a run count.
QuickRunLine sampleLine(bool gearRatios) {
    QuickRunLine line;
    line.run = 3;
    line.gearRatios = gearRatios;
    if (gearRatios)
        line.tuning = {1.5f, 2.6f, 1.9f, 1.4f, 1.1f, 4.1f};
    else
        line.tuning = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    line.reactionTime = 0.125f;
    line.time60 = 0.95f;
    line.elapsedTime = 4.75f;
    line.trapSpeed = 305.5f;
    line.deadCylinders = 1;
    line.tdet = 1500.0f;
    line.rpm = 8000.0f;
    line.trackTemp = 95.0f;
    line.facilityCode = 4;
    line.tractionFactor = 0.98f;
    line.weatherFactor = 1.02f;
    line.fps = 30.0f;
    return line;
}

TEST(QuickRunLog, RunLinesHaveTheirSpacingAndAsManyColumnsForEveryCategory) {
    std::ostringstream rail;
    writeRunLine(rail, sampleLine(false));
    EXPECT_EQ(rail.str(),
              "3 1 2 3 4 5 6 7 8   9 10 11 12 13     0.125 0.95 4.75 305.5 1 1500 8000 95 4    0.98 1.02 30 \n");
    std::ostringstream psc;
    writeRunLine(psc, sampleLine(true));
    // The six gear ratios are followed by seven zeros to fill the 13 tuning columns. Reaction time
    // therefore stays in column 15 and both forms have 26 columns.
    EXPECT_EQ(psc.str(), "3 1.5 2.6 1.9 1.4 1.1 4.1 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.125 0.95 4.75 305.5 1 1500 8000 95 4    "
                         "0.98 1.02 30 \n");
    // Extraction skips any run of blanks, so the wider gaps between groups don't count as columns.
    const auto columns = [](const std::string& text) {
        std::istringstream in(text);
        int n = 0;
        for (std::string field; in >> field;)
            ++n;
        return n;
    };
    EXPECT_EQ(columns(rail.str()), columns(psc.str()));
}

TEST(QuickRunLog, OutOfSightLinesHoldTheFactorsAndTheRun) {
    std::ostringstream out;
    writeOutOfSightLine(out, sampleLine(false));
    // Seven fields only: the run number, tuning values, reaction time, 60-ft time, track data and
    // frame rate are left out.
    EXPECT_EQ(out.str(), "0.98 1.02 4.75 305.5 1 1500 8000 \n");
}

TEST(QuickRunLog, SeriesLinesNameTheKindAndItsRunCount) {
    const struct {
        ParametricType kind;
        const char* line;
    } cases[] = {
        {PT_NONE, "# Parametric type: PT_NONE:, maxruns = 5"},
        {PT_CWP, "# Parametric type: PT_CWP, maxruns = 5"},
        {PT_AI_CREWCHIEF_PSUN_ALLFAC, "# Parametric type: PT_AI_CREWCHIEF_PSUN_ALLFAC, maxruns = 5"},
        {PT_AI_OUT_OF_SIGHT,
         "# Parametric type: PT_AI_OUT_OF_SIGHT:  TractionMultiplier, WeatherMultiplier =>  ET_sec, Speed_mph"},
        {PT_FPS_PARAMETRIC, "# Parametric type: PT_FPS_PARAMETRIC, maxruns = 11 from 10 to 60"},
    };
    for (const auto& c : cases) {
        QuickRunSetup setup;
        // The same count is given to every kind to show which lines use it. The frame-rate series
        // prints 11 instead, which fits 10 to 60 in steps of 5, and the out-of-sight line prints
        // no count.
        setup.maxRuns = 5;
        setup.parametricType = c.kind;
        std::ostringstream out;
        writeRunLogHeader(out, setup);
        std::istringstream in(out.str());
        std::string first, second, legend;
        std::getline(in, first);
        std::getline(in, second);
        std::getline(in, legend);
        EXPECT_EQ(first, c.line);
        EXPECT_EQ(second, "# VORNX AI Tuning TopFuel Run Log");
        EXPECT_EQ(legend, "# 1)iRun CWP CWS CT SA CR BO PT 9)TP   10)CV1 PV0 PV1 PV2 AW   15)RT T60 ET V  19)Dam Tdet RPM "
                          "22) TrackTemp WeaFacID  FPS");
    }
    QuickRunSetup tunes;
    tunes.parametricType = PT_LOAD_TUNES;
    // maxRuns is not set here: the 2 in the expected line matches the number of tune files, which
    // are then listed in order.
    tunes.tuneFiles = {"a.xml", "b.xml"};
    std::ostringstream out;
    writeRunLogHeader(out, tunes);
    // Cutting at the title leaves just the series line and the file names to compare.
    EXPECT_EQ(out.str().substr(0, out.str().find("# VORNX")),
              "# Parametric type: PT_LOAD_TUNES, maxruns = 2\n# a.xml\n# b.xml\n");
}

TEST(QuickRunLog, TheFooterGivesTheDurationPerRunAndRunsPerHour) {
    std::ostringstream out;
    // 12 s over 4 runs is 3 s a run, and 3600 / 3 gives 1200 runs an hour.
    writeRunLogFooter(out, 12.0, 4);
    EXPECT_EQ(out.str(), "# Test Duration: 12 sec for 4 runs  \n#  (3 sec per run)\n#  (1200 runs per hour)\n");
}

} // namespace
