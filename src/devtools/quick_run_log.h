#pragma once
// The lines of the quick-run harness's run log (Logs\RunLog.txt) and of the all-facility log
// (Logs\AllFac.txt). Every line ends with a line feed; floats are written in the stream's
// default form (as printf's %g with precision 6) in the "C" locale, integers in decimal. Lines
// starting with '#' are headers, legends, footers and notes; every other line is one run.

#include "devtools/quick_run_setup.h"

#include <ostream>
#include <string>
#include <vector>

namespace VykVORNX {

// One run's line (all series kinds but PT_AI_OUT_OF_SIGHT).
struct QuickRunLine {
    int run = 0;                  // k, from 1 within the series
    std::vector<float> tuning;    // RAIL/FC: the 13 logged values; PSC: the six gear ratios
    bool gearRatios = false;      // PSC: six ratios followed by seven "0.0 " fields
    float reactionTime = -1.0f;   // s
    float time60 = -1.0f;         // s
    float elapsedTime = -1.0f;    // s
    float trapSpeed = -1.0f;      // mph
    int deadCylinders = 0;
    float tdet = 0.0f;
    float rpm = 0.0f;
    float trackTemp = 0.0f;       // °F, the weather's
    int facilityCode = 0;
    float tractionFactor = 1.0f;  // TF
    float weatherFactor = 1.0f;   // WF
    float fps = 30.0f;            // 1/s
};

// The labels of the series kinds as the log prints them ("PT_NONE" ...).
const char* parametricTypeName(int kind);

// The run log's header: the series line, the title and the legend.
void writeRunLogHeader(std::ostream& out, const QuickRunSetup& setup);
// The all-facility log's header (written once, for the first facility).
void writeAllFacHeader(std::ostream& out, int runsPerSeries);
void writeRunLine(std::ostream& out, const QuickRunLine& line);
// The PT_AI_OUT_OF_SIGHT line: TF, WF, elapsed time, trap speed, dead cylinders, Tdet, RPM.
void writeOutOfSightLine(std::ostream& out, const QuickRunLine& line);
// The footer, for d > 0 s and N > 0 runs.
void writeRunLogFooter(std::ostream& out, double duration, int runs);
void writeAllFacFooterLine(std::ostream& out, int runsPerSeries);
// A note line ("# " + text).
void writeNote(std::ostream& out, const std::string& text);

} // namespace VykVORNX
