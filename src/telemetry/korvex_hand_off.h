#pragma once
// Hand-off of a run to the tool suite.
//
// startKorvexChart asks the car's motion to write the user telemetry file now, minimises the
// game, runs the converter `tesmar` on it and waits, then starts the chart viewer
// `korvexchart` on the first lap's run file of the car's class, its window maximised, and
// keeps watching it. The screens poll with restoreAfterKorvexChart and isKorvexChartRunning;
// the competitor closes the viewer when the next run begins.
//
// Both programs are started by absolute path from the install folder with an argument vector
// (no shell) in the tool folder as their own working folder; the game's current folder never
// changes. Closing sends SIGTERM to the viewer this process started and has not reaped, waits
// up to 5 s, then sends SIGKILL. A second hand-off closes the viewer of the first. A
// conversion that cannot start, fails, stalls or leaves no fresh run file, a run whose file
// could not be written, and a viewer that is not installed or cannot start, are told to the
// player with the reason and the game window is restored. The viewer's output goes to
// logs/korvexchart.log; a viewer that ends with an error (one that dies at once for want of a
// display, say) is told to the player, with its first message (its last when it had run a
// while), by the poll that sees it end.
//
// The configuration ".\Korvex\TM_Config.xml" is read once, at start-up (loadTelemetryConfig).
// Process-wide state of the game's main thread.

#include "platform/process/child_process.h"

#include <functional>
#include <string>

namespace VykFile {
class Xml;
}

namespace VykTelemetry {

// The user telemetry file, relative to the game's folder: the car motion writes it under the
// logs folder with the game car's file name, and the converter is given the same path. (The
// file layer matches names without case, but a spelling that exists exactly wins, so a "Logs"
// folder made beside "logs" would otherwise split writer and reader.)
inline constexpr const char* kUserTelemetryFile = "logs\\TM_User.tmf";
inline constexpr const char* kTelemetryConfigFile = ".\\Korvex\\TM_Config.xml";
inline constexpr int kViewerCloseGraceMilliseconds = 5000;
// A converter that does nothing for this long waits for something that will not come.
inline constexpr int kConverterStallMilliseconds = 20000;
// Far beyond any conversion of a full telemetry file (a few seconds on a slow disk).
inline constexpr int kConverterLimitMilliseconds = 600000;
// The viewer's switch asking for its main window maximised; the hand-off always passes it.
inline constexpr const char* kViewerShowMaximized = "-ShowMaximized";

// The game window as the hand-off sees it.
class HandOffWindow {
public:
    virtual ~HandOffWindow() = default;
    virtual bool isMinimised() const = 0;
    virtual void minimise() = 0;
    virtual void restore() = 0;
};

struct HandOffSettings {
    std::string installFolder;  // absolute, the programs' folder; "" = this program's folder
    std::string toolFolder;     // absolute, the tools' working folder; "" = <current folder>/Korvex
    std::string dataRoot;       // absolute, closing '/'; "" = the configured data root
    std::string converterName = "tesmar";
    std::string viewerName = "korvexchart";
    std::string logFolder;      // absolute, where the viewer's output goes; "" = <current folder>/logs
};

// The viewer's standard output and error, in the log folder (emptied at each start): its
// messages stay out of the game's terminal, and a viewer that fails says why there.
inline constexpr const char* kViewerLogName = "korvexchart.log";
// The converter's likewise: a conversion that fails is told with its last message.
inline constexpr const char* kConverterLogName = "tesmar.log";
// A viewer that ends with an error within this time of its start never came up: the player is
// told it could not be started (later, that it ended with an error).
inline constexpr long long kViewerStartMilliseconds = 10000;

// Replaces the settings (tests and the application set them; defaults otherwise).
void setHandOffSettings(const HandOffSettings& settings);
// The game window; null uses the application's window when there is one.
void setHandOffWindow(HandOffWindow* window);
// How the player is told of a failure; unset shows a message box.
void setHandOffReporter(std::function<void(const std::string& text)> reporter);
// Asked to write the user telemetry file of the run just driven (the car motion fills it); it
// answers whether the file is on the disk (written now or before).
void setUserRunWriter(std::function<bool()> writer);
// Writes the user telemetry file of the run just driven now, when a car motion keeps one (it
// writes it no more at its end). The hand-off calls it before the conversion, and the race
// screen before the competitors let go of their cars, so the file's run details still name the
// driver and hold the run's times. False when the run's file could not be written, now or at
// the last write since a car motion took the writer: the hand-off then tells the player and
// converts nothing, rather than show an older run.
bool writeUserRun();
// How the hand-off waits (tests pass a fake clock).
void setHandOffSleeper(VykPlatform::ChildProcess::Sleeper sleeper);
// The hand-off's clock in milliseconds (tests pass a fake one); unset, the system's steady clock.
void setHandOffClock(std::function<long long()> milliseconds);
// Back to the defaults; forgets (does not signal) a viewer still held.
void resetHandOff();

// "TopFuel" for vehicle classes 1 and 2, else "ProStock".
std::string korvexClassName(int vehicleClass);

void loadTelemetryConfig();
// Takes the settings of a telemetry configuration document already read (TM_Config.xml's
// tmConfig element); a document without them leaves the settings as they are.
void applyTelemetryConfig(VykFile::Xml& xml);
bool isAutoDefaultChannelSelectionEnabled();
bool isTelemetryConfigLoaded();

// className: "TopFuel" or "ProStock" (korvexClassName of the car's class).
void startKorvexChart(const std::string& className);
// Runs the converter and waits for it while it works: one that shows no work (no CPU time, no
// byte read or written) for kConverterStallMilliseconds, or runs longer than
// kConverterLimitMilliseconds, is closed as the viewer is. "" when it ran to a successful end
// and wrote the class's first-lap run file; otherwise why not, for the player.
std::string runTesmar(const std::string& telemetryFile, const std::string& className);
// 0 when the viewer started; -1 otherwise (the game window restored).
int launchKorvexChart(const std::string& runFile);
// False once the viewer has ended; a viewer that ended with an error is then told to the player
// (once) and the game window restored, as restoreAfterKorvexChart does.
bool isKorvexChartRunning(int milliseconds);
void restoreAfterKorvexChart();
void closeKorvexChart();
bool hasKorvexChartProcess();

// The first lap's run file of a class under the data root (absolute).
std::string korvexRunFile(const std::string& className);

} // namespace VykTelemetry
