/*
 * Turns chart columns into delimited text, writes it to a file and can open the result.
 * AsciiSourceOfPlot collects names, a value formatter and the time range; AsciiExportText samples
 * them, and knows nothing of the plot itself. WriteAsciiExport stores that text, and
 * SaveAsciiDataAndOpen adds the launch only after a successful write.
 */
#include "chart/viewer/ascii_export.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_multi_plot.h"
#include "chart/tagpages/process_launcher.h"
#include "platform/fs/temporary_files.h"

#include <cmath>

namespace KorvexChart {

bool AsciiIntervalValid(double interval) {
    // The finite test and both bounds also refuse NaN, infinity, zero and negative values.
    return std::isfinite(interval) && interval >= 0.0001 && interval <= 10.0;
}

AsciiExportSource AsciiSourceOfPlot(CRtMultiRtPlot& plot) {
    AsciiExportSource source;
    source.m_Start = plot.X_Scale_Start();
    source.m_End = plot.X_Scale_End();
    std::vector<std::pair<CRt*, int>> columns;
    for (int i = 0; i < plot.GetSize(); ++i) {
        // An entry without a run still gets its column, under its stored name, so names and
        // columns keep the same index.
        const CPlotEntry& entry = plot.Entry(i);
        source.m_Names.push_back(entry.m_pRt != nullptr ? entry.m_pRt->Channel_Name(entry.m_YChannel)
                                                        : entry.m_sYName);
        columns.emplace_back(entry.m_pRt, entry.m_YChannel);
    }
    // The list of columns is copied into the formatter, but the runs are held by plain pointer:
    // they must outlive the source. A column without a run gives an empty value, which keeps the
    // later columns in place.
    source.m_Value = [columns](int i, double t) {
        std::string out;
        const auto& [rt, channel] = columns[static_cast<std::size_t>(i)];
        if (rt != nullptr) rt->Channel_Format_Out(channel, t, out);
        return out;
    };
    return source;
}

std::string AsciiExportText(const AsciiExportSource& source, const AsciiExportSettings& settings) {
    // A blank follows only the first delimiter, and each name is followed by one, so names A and B
    // give "Time, A,B," with a comma.
    std::string text = "Time";
    text += settings.m_Delimiter;
    text += ' ';
    for (const std::string& name : source.m_Names) {
        text += name;
        text += settings.m_Delimiter;
    }
    text += "\r\n";
    // Needed for the loop below to end: an interval of zero would never advance t. An invalid
    // interval yields the header alone.
    if (!AsciiIntervalValid(settings.m_Interval)) return text;
    for (long long k = 0;; ++k) {
        const double t = source.m_Start + static_cast<double>(k) * settings.m_Interval;
        // The end is exclusive: from 0 to 1 at 0.25 the rows are 0, 0.25, 0.5 and 0.75. Written as
        // a negated "less than", the test also stops on a NaN.
        if (!(t < source.m_End)) break;
        char buffer[64];
        // Left-aligned and padded to ten characters, so time 0 is written as "0.0000" and four
        // blanks.
        std::snprintf(buffer, sizeof buffer, "%-10.4f", t);
        text += buffer;
        text += settings.m_Delimiter;
        text += ' ';
        for (int i = 0; i < static_cast<int>(source.m_Names.size()); ++i) {
            text += source.m_Value ? source.m_Value(i, t) : std::string();
            text += settings.m_Delimiter;
        }
        text += "\r\n";
    }
    return text;
}

bool WriteAsciiExport(const std::string& path, const AsciiExportSource& source,
                      const AsciiExportSettings& settings, std::string* why) {
    // Written beside the file and renamed over it: a full disk leaves the old file whole.
    const std::string cause = VykPlatform::replaceFileContents(path, AsciiExportText(source, settings));
    // An empty cause means success, so a given *why is cleared then and does not keep an earlier
    // message.
    if (why != nullptr)
        *why = cause;
    return cause.empty();
}

std::string AsciiExportExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/run" has no extension, while
    // "/a.b/run.csv" gives ".csv".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot);
}

bool SaveAsciiDataAndOpen(const std::string& path, const AsciiExportSource& source,
                          const AsciiExportSettings& settings, Pellam::ProcessLauncher& launcher, std::string* why) {
    if (!WriteAsciiExport(path, source, settings, why))
        return false;
    // A name without extension has no program to open it; a failed start is not reported.
    if (!AsciiExportExtension(path).empty())
        launcher.Open(path);
    return true;
}

} // namespace KorvexChart
