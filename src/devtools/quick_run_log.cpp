/*
 * Turns quick-run settings and results into the text of the run log and the all-facility log. The
 * functions keep no state between calls and write to whatever stream the caller passes, so the
 * caller decides which log is open and in what order header, run lines and footer appear. Numbers
 * are separated by spaces, so a field's position is what ties it to the legend.
 */
#include "devtools/quick_run_log.h"

#include <locale>

namespace VykVORNX {

namespace {

// Holds no line end, because each header appends its own last columns.
const char* const kLegend =
    "# 1)iRun CWP CWS CT SA CR BO PT 9)TP   10)CV1 PV0 PV1 PV2 AW   15)RT T60 ET V  19)Dam Tdet RPM 22) TrackTemp "
    "WeaFacID";

// Indexed directly by the kind's value, so the order must follow the enum.
const char* const kKindNames[] = {
    "PT_NONE", "PT_AI_DETUNING", "PT_REAR_WING", "PT_CWP", "PT_FACILITY_STD_WEATHER", "PT_FACILITY_WEATHER_RANDOM",
    "PT_AI_CREWCHIEF", "PT_AI_CREWCHIEF_PSUN", "PT_AI_CREWCHIEF_PSUN_ALLFAC", "PT_AI_TUNE_CONDITION",
    "PT_AI_OUT_OF_SIGHT", "PT_LOAD_TUNES", "PT_FPS_PARAMETRIC",
};

// Numbers in the "C" form whatever the program's locale.
void classic(std::ostream& out) { out.imbue(std::locale::classic()); }

} // namespace

const char* parametricTypeName(int kind) {
    return kind >= PT_NONE && kind <= PT_FPS_PARAMETRIC ? kKindNames[kind] : "unknown";
}

void writeRunLogHeader(std::ostream& out, const QuickRunSetup& setup) {
    // Set before any number goes out: a locale with digit grouping or a decimal comma would split
    // or alter fields.
    classic(out);
    const int kind = setup.parametricType;
    switch (kind) {
    case PT_AI_OUT_OF_SIGHT:
        out << "# Parametric type: PT_AI_OUT_OF_SIGHT:  TractionMultiplier, WeatherMultiplier =>  ET_sec, Speed_mph\n";
        break;
    case PT_LOAD_TUNES:
        out << "# Parametric type: PT_LOAD_TUNES, maxruns = " << setup.tuneFiles.size() << "\n";
        for (const std::string& name : setup.tuneFiles)
            out << "# " << name << "\n";
        break;
    case PT_FPS_PARAMETRIC:
        out << "# Parametric type: PT_FPS_PARAMETRIC, maxruns = " << setup.rangeFPS.num << " from "
            << setup.rangeFPS.min << " to " << setup.rangeFPS.max << "\n";
        break;
    default:
        // PT_NONE's label ends with a colon, as it always has.
        out << "# Parametric type: " << parametricTypeName(kind) << (kind == PT_NONE ? ":" : "")
            << ", maxruns = " << setup.maxRuns << "\n";
        break;
    }
    out << "# VORNX AI Tuning TopFuel Run Log\n";
    out << kLegend << "  FPS\n";
}

void writeAllFacHeader(std::ostream& out, int runsPerSeries) {
    classic(out);
    // The facility is a constant 0 because the run manager writes this header only in its first
    // outer pass.
    out << "# Parametric type: PT_AI_CREWCHIEF_PSUN_ALLFAC facility =" << 0 << ", maxruns = " << runsPerSeries << "\n";
    out << kLegend << " 24) TF WF\n";
}

void writeRunLine(std::ostream& out, const QuickRunLine& line) {
    classic(out);
    out << line.run << " ";
    // Both branches write 13 fields, so reaction time is field 15 for either kind of car.
    if (line.gearRatios) {
        for (std::size_t i = 0; i < 6; ++i)
            out << (i < line.tuning.size() ? line.tuning[i] : 0.0f) << " ";
        for (int i = 0; i < 7; ++i)
            out << "0.0 ";
    } else {
        // Counts to 13 whatever the vector holds, with 0 for missing values, so a short vector
        // shifts nothing. The wider gaps follow fields 9 and 14 (i = 7 and 12, after the run
        // number).
        for (std::size_t i = 0; i < 13; ++i) {
            out << (i < line.tuning.size() ? line.tuning[i] : 0.0f);
            out << (i == 7 ? "   " : i == 12 ? "     " : " ");
        }
    }
    out << line.reactionTime << " " << line.time60 << " " << line.elapsedTime << " " << line.trapSpeed << " "
        << line.deadCylinders << " " << line.tdet << " " << line.rpm << " ";
    out << line.trackTemp << " " << line.facilityCode << "    ";
    out << line.tractionFactor << " " << line.weatherFactor << " " << line.fps << " \n";
}

void writeOutOfSightLine(std::ostream& out, const QuickRunLine& line) {
    classic(out);
    // The two factors are those computed from the weather after the run, not the multipliers asked
    // for.
    out << line.tractionFactor << " " << line.weatherFactor << " " << line.elapsedTime << " " << line.trapSpeed << " "
        << line.deadCylinders << " " << line.tdet << " " << line.rpm << " \n";
}

void writeRunLogFooter(std::ostream& out, double duration, int runs) {
    classic(out);
    // Floating-point division: 90 s for 30 runs gives 3 s per run and 1200 runs per hour.
    const double perRun = duration / runs;
    out << "# Test Duration: " << duration << " sec for " << runs << " runs  \n";
    out << "#  (" << perRun << " sec per run)\n";
    out << "#  (" << 3600.0 / perRun << " runs per hour)\n";
}

void writeAllFacFooterLine(std::ostream& out, int runsPerSeries) {
    classic(out);
    // The count is for one facility's series, while the footer after it gives the total.
    out << "# Parametric type: PT_AI_CREWCHIEF_PSUN_ALLFAC " << ", maxruns = " << runsPerSeries << "\n";
}

// Only the start gets the '#', so a line feed inside the text would begin a line that reads as a
// run.
void writeNote(std::ostream& out, const std::string& text) { out << "# " << text << "\n"; }

} // namespace VykVORNX
