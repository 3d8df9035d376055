#pragma once
// The program's start-up and its one run: the application object, the locale, the settings
// store, the data folder, the command line, the main frame and the close on SIGTERM.
//
// [x] command line: the first argument not beginning with '-' is the run file to open (paths
//     here begin with '/', so only '-' marks a switch); a failing open ends the program
// [x] settings: "DefaultConfiguration" in the file store under "TOVRANEM3\KorvexChart\Settings";
//     a default that fails to open is forgotten (written empty) and start-up goes on
// [x] SIGTERM closes the program at once with exit code 0, saving nothing
// [x] "-ShowMaximized": the main window is first shown maximised (the game starts it so)
// [x] the configuration and search commands (in the main frame)

#include <string>
#include <vector>

class CMainFrame;
namespace Pellam {
class SettingsStore;
}

namespace KorvexChart {

inline constexpr const char* kSettingsKey = "TOVRANEM3\\KorvexChart\\Settings";
inline constexpr const char* kNoDataFolder = "Did not find KorvexChart data directory!\nRe-install the software";
// Test support: after the main window's first paint its image is written to this PNG path.
inline constexpr const char* kScreenshotVariable = "VYK_KORVEXCHART_SCREENSHOT";
// Test and benchmark support: once the chart view has first drawn a chart with entries, an
// empty file is made at this path (its appearance times the start-up to the first chart).
inline constexpr const char* kFirstChartVariable = "VYK_KORVEXCHART_FIRST_CHART";

// The file named on the command line (arguments after the program's name), "" when none.
std::string CommandLineFile(const std::vector<std::string>& arguments);

// The switch with which a starting program asks for the main window maximised (the game does);
// matched without regard to case, like the other switches.
inline constexpr const char* kShowMaximizedSwitch = "-ShowMaximized";
// Whether the arguments ask for the main window maximised.
bool CommandLineShowsMaximized(const std::vector<std::string>& arguments);

// Whether the start-up splash is shown: not when the program is started embedded or for
// automation ("-Embedding", "-Automation", in any case).
bool CommandLineShowsSplash(const std::vector<std::string>& arguments);

// The start-up's document: the named file, or with none the default configuration, which is
// forgotten (written empty) when it fails to open. False when the named file fails: the
// program ends.
bool OpenStartDocument(CMainFrame& frame, Pellam::SettingsStore& settings, const std::string& file);

// Runs the program; its exit code.
int Run(int argc, char** argv);

} // namespace KorvexChart
