#pragma once
// "Save Ascii Data": the charted channels sampled at a fixed interval over the chart's visible
// time range, written as delimited text with carriage-return line-feed line ends.
//
// [x] header "Time", delimiter, blank, then every entry's Y channel name followed by the delimiter
// [x] rows for t = start + k * interval while t < end, time as "%-10.4lf", values in each
//     channel's own display format; the time is computed, not summed, so rounding cannot add a row
// [x] interval range 0.0001 .. 10 inclusive
// [x] the written file opened with the desktop's program (the path handed over as one argument)
// [x] written beside the file and renamed over it: a failed write (a full disk) keeps the old
//     file and says why

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class CRtMultiRtPlot;

namespace Pellam {
class ProcessLauncher;
}

namespace KorvexChart {

struct AsciiExportSettings {
    double m_Interval = 0.01;
    char m_Delimiter = ',';
};

// True when the dialog's range check accepts the interval.
bool AsciiIntervalValid(double interval);

// The columns of an export: names in position order and a formatter of column i at time t.
struct AsciiExportSource {
    std::vector<std::string> m_Names;
    std::function<std::string(int, double)> m_Value;
    double m_Start = 0.0;
    double m_End = 50.0;
};

// The columns of the chart: its entries' Y channels and the plot's X scale.
AsciiExportSource AsciiSourceOfPlot(CRtMultiRtPlot& plot);

// The whole text of the export (the interval must be valid).
std::string AsciiExportText(const AsciiExportSource& source, const AsciiExportSettings& settings);

// Writes the export to `path` (through a temporary beside it, renamed over the file once
// written whole); false when it cannot be created or written, with the cause in *why: the file
// that was there then stays as it was.
bool WriteAsciiExport(const std::string& path, const AsciiExportSource& source,
                      const AsciiExportSettings& settings, std::string* why = nullptr);

// The extension of the file name in path, dot included ("" when the name has none).
std::string AsciiExportExtension(const std::string& path);

// Writes the export, then opens the written file with the desktop's program for its type when
// its name has an extension (the launcher takes the path as one argument: no command line is
// built from it). False when the file cannot be created or written (the cause in *why);
// nothing is opened then.
bool SaveAsciiDataAndOpen(const std::string& path, const AsciiExportSource& source,
                          const AsciiExportSettings& settings, Pellam::ProcessLauncher& launcher,
                          std::string* why = nullptr);

} // namespace KorvexChart
