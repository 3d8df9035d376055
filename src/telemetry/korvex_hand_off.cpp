#include "telemetry/korvex_hand_off.h"

#include "platform/fs/regular_file.h"

#include "core/error.h"
#include "core/application_implementation.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "files/xml.h"
#include "platform/fs/data_root.h"
#include "platform/fs/file_system.h"
#include "platform/process/message_box.h"
#include "platform/process/process_start.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace VykTelemetry {

namespace {

constexpr const char* kClassFolderName = "Tarnwick";
constexpr const char* kRunNotWritten = "The run could not be saved for the chart viewer: ";
constexpr const char* kConversionFailed = "The run could not be converted for the chart viewer: ";
constexpr const char* kViewerMissing = "The chart viewer is not installed: ";
constexpr const char* kViewerFailed = "The chart viewer could not be started.";
constexpr const char* kViewerDied = "The chart viewer could not be started: ";
constexpr const char* kViewerEndedBadly = "The chart viewer ended with an error: ";
// The most of the viewer's log read for its message, and the most of that message shown.
constexpr long long kLogPartBytes = 4096;
constexpr std::size_t kShownMessageCharacters = 300;

// The application's game window, when there is an application.
class ApplicationWindow final : public HandOffWindow {
public:
    bool isMinimised() const override {
        VykPlatform::OsWindow* window = platformWindow();
        return window != nullptr && window->isMinimised();
    }
    void minimise() override {
        if (VykPlatform::OsWindow* window = platformWindow())
            window->minimise();
    }
    void restore() override {
        if (VykPlatform::OsWindow* window = platformWindow())
            window->restore();
    }

private:
    static VykPlatform::OsWindow* platformWindow() {
        if (!VykApplication::ApplicationImplementation::exists())
            return nullptr;
        auto* shell = VykApplication::Win32ApplicationImplementation::getSingletonPtr();
        VykApplication::Win32Window* window = shell != nullptr ? shell->getWindow() : nullptr;
        return window != nullptr ? &window->getPlatformWindow() : nullptr;
    }
};

struct HandOffState {
    HandOffSettings settings;
    HandOffWindow* window = nullptr;
    std::function<void(const std::string&)> reporter;
    std::function<bool()> userRunWriter;
    bool userRunLost = false;  // the last run's file could not be written
    VykPlatform::ChildProcess::Sleeper sleeper;
    std::function<long long()> clock;
    long long viewerStartedAt = 0;  // the clock when the viewer was started
    bool autoDefaultChannelSelection = true;
    bool configLoaded = false;
    VykPlatform::ChildProcess viewer;  // signalled only while unreaped
    bool viewerHeld = false;           // kept until the game has seen the viewer end or closed it
};

HandOffState& state() {
    static HandOffState instance;
    return instance;
}

ApplicationWindow& applicationWindow() {
    static ApplicationWindow instance;
    return instance;
}

HandOffWindow& window() { return state().window != nullptr ? *state().window : applicationWindow(); }

const VykPlatform::ChildProcess::Sleeper& sleeper() {
    static const VykPlatform::ChildProcess::Sleeper real = VykPlatform::ChildProcess::realSleep;
    return state().sleeper ? state().sleeper : real;
}

void report(const std::string& text) {
    if (state().reporter)
        state().reporter(text);
    else
        VykPlatform::showMessageBox("Velthar", text, VykPlatform::MessageBoxIcon::Warning);
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string installFolder() {
    const std::string& configured = state().settings.installFolder;
    return withSlash(configured.empty() ? VykPlatform::getProgramFolder() : configured);
}

// The configured folder, else the named folder in the game's current folder ("" when that
// cannot be told).
std::string folderOrInCurrent(const std::string& configured, const char* name) {
    if (!configured.empty())
        return configured;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : VykPlatform::toNativePath((current / name).string());
}

std::string toolFolder() { return folderOrInCurrent(state().settings.toolFolder, "Korvex"); }
std::string logFolder() { return folderOrInCurrent(state().settings.logFolder, "logs"); }

// A tool's log in the log folder, the folder made; "" when the folder cannot be told.
std::string toolLog(const char* name) {
    const std::string folder = logFolder();
    if (folder.empty())
        return std::string();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return withSlash(folder) + name;
}

// The log as the player is pointed to it: relative to the game's folder when it is the default.
std::string shownLog(const std::string& log, const char* name) {
    return state().settings.logFolder.empty() ? std::string("logs/") + name : log;
}

long long now() {
    if (state().clock)
        return state().clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The first line of text (or the last) in the first (or last) few kilobytes of the log,
// printable characters only; "" when there is none.
std::string logMessage(const std::string& log, bool first) {
    // The one safe open: the log the tool wrote may be anything by now (a FIFO would hold the
    // game).
    std::FILE* in = VykPlatform::openSafeStream(log, "rb");
    if (in == nullptr)
        return std::string();
    long long size = std::fseek(in, 0, SEEK_END) == 0 ? static_cast<long long>(std::ftell(in)) : -1;
    if (size <= 0 || std::fseek(in, static_cast<long>(first ? 0LL : std::max(0LL, size - kLogPartBytes)), SEEK_SET) != 0) {
        std::fclose(in);
        return std::string();
    }
    std::string part(static_cast<std::size_t>(std::min(size, kLogPartBytes)), '\0');
    part.resize(std::fread(part.data(), 1, part.size(), in));
    std::fclose(in);
    std::string line;
    std::string found;
    for (char c : part + "\n") {
        if (c != '\n' && c != '\r') {
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && line.size() < kShownMessageCharacters)
                line += c;
            continue;
        }
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos) {
            found = line.substr(start, line.find_last_not_of(' ') + 1 - start);
            if (first)
                break;
        }
        line.clear();
    }
    return found;
}

// The held viewer has ended and been reaped: the game is given back its window and the viewer
// forgotten. A viewer that ended with an error is told to the player with its last message.
void viewerEnded() {
    HandOffState& s = state();
    s.viewerHeld = false;
    window().restore();
    const int code = s.viewer.getExitCode();
    if (code <= 0)
        return;
    // A viewer that dies as it starts fails at its first complaint (no display, say); one that
    // ran a while, at its last.
    const bool atStart = now() - s.viewerStartedAt < kViewerStartMilliseconds;
    const std::string log = toolLog(kViewerLogName);
    const std::string message = logMessage(log, atStart);
    std::string text = atStart ? kViewerDied : kViewerEndedBadly;
    text += message.empty() ? "it ended with code " + std::to_string(code) : message;
    if (!log.empty())
        text += " (see " + shownLog(log, kViewerLogName) + ")";
    report(text);
}

std::string dataRoot() {
    const std::string& configured = state().settings.dataRoot;
    return withSlash(configured.empty() ? VykPlatform::korvexDataFolder(VykPlatform::getProgramFolder()) : configured);
}

bool isDirectory(const std::string& path) { return !path.empty() && VykPlatform::getFileStatus(path).isDirectory; }

// Modification time in ns, -1 when the file is missing.
long long modifiedNs(const std::string& path) {
    struct stat status;
    if (stat(VykPlatform::toNativePath(path).c_str(), &status) != 0)
        return -1;
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

} // namespace

void setHandOffSettings(const HandOffSettings& settings) { state().settings = settings; }
void setHandOffWindow(HandOffWindow* window) { state().window = window; }
void setHandOffReporter(std::function<void(const std::string&)> reporter) { state().reporter = std::move(reporter); }
void setUserRunWriter(std::function<bool()> writer) {
    // A new run starts with nothing lost; clearing the writer keeps what the last write said.
    if (writer)
        state().userRunLost = false;
    state().userRunWriter = std::move(writer);
}
void setHandOffSleeper(VykPlatform::ChildProcess::Sleeper sleeper) { state().sleeper = std::move(sleeper); }
void setHandOffClock(std::function<long long()> milliseconds) { state().clock = std::move(milliseconds); }

bool writeUserRun() {
    if (state().userRunWriter && !state().userRunWriter())
        state().userRunLost = true;
    return !state().userRunLost;
}

void resetHandOff() {
    state().viewer.forget();
    state() = HandOffState();
}

std::string korvexClassName(int vehicleClass) { return vehicleClass == 1 || vehicleClass == 2 ? "TopFuel" : "ProStock"; }

std::string korvexRunFile(const std::string& className) {
    return dataRoot() + kClassFolderName + "/" + className + "/" + className + "_L000.kvx";
}

void loadTelemetryConfig() {
    state().configLoaded = true;
    VykFile::Xml xml;
    try {
        xml.loadFile(kTelemetryConfigFile, false);
    } catch (const VykError::Error&) {
        return;  // no file layer yet: the setting keeps its value
    }
    applyTelemetryConfig(xml);
}

void applyTelemetryConfig(VykFile::Xml& xml) {
    if (xml.hasRootElement() && xml.findSibling("tmConfig") && xml.findChild("enableAutoDefaultChannelSelection"))
        state().autoDefaultChannelSelection = xml.childInt(1) != 0;
}

bool isAutoDefaultChannelSelectionEnabled() { return state().autoDefaultChannelSelection; }
bool isTelemetryConfigLoaded() { return state().configLoaded; }

std::string runTesmar(const std::string& telemetryFile, const std::string& className) {
    const std::string folder = toolFolder();
    if (!isDirectory(folder))
        return "the tool folder " + folder + " is missing";
    // A refused data root would put the class folders under the game's own folder.
    if (state().settings.dataRoot.empty() && !VykPlatform::korvexDataProblem().empty())
        return VykPlatform::korvexDataProblem();
    // The converter makes no folders; the class folders live under the data root.
    const std::string classFolder = dataRoot() + kClassFolderName + "/" + className;
    std::error_code ignored;
    std::filesystem::create_directories(VykPlatform::toNativePath(classFolder), ignored);

    const std::string runFile = korvexRunFile(className);
    const long long before = modifiedNs(runFile);
    const std::string converter = installFolder() + state().settings.converterName;
    // Its output goes to its log, out of the game's terminal; a failure is told with its last line.
    const std::string log = toolLog(kConverterLogName);
    VykPlatform::ChildProcess child;
    if (!child.start(converter, {converter, "..\\" + telemetryFile, className, "5", className == "TopFuel" ? "5" : "3"},
                     folder, log.empty() ? "/dev/null" : log))
        return "the converter " + converter + " could not be started";
    // Waited for while it works: a converter stuck on a file that never delivers, or one that
    // never ends, would hold the game minimised for good.
    constexpr int kCheckMilliseconds = 500;
    long long lastActivity = child.activity();
    int idle = 0;
    for (int waited = 0; !child.waitForEnd(kCheckMilliseconds, sleeper());) {
        waited += kCheckMilliseconds;
        const long long activity = child.activity();
        idle = activity != lastActivity ? 0 : idle + kCheckMilliseconds;
        lastActivity = activity;
        if (idle >= kConverterStallMilliseconds || waited >= kConverterLimitMilliseconds) {
            child.terminate(kViewerCloseGraceMilliseconds, sleeper());
            return idle >= kConverterStallMilliseconds
                       ? "the converter stopped working for " + std::to_string(idle / 1000) + " s and was closed"
                       : "the converter ran for more than " + std::to_string(waited / 1000) + " s and was closed";
        }
    }
    if (child.getExitCode() != 0) {
        const std::string message = logMessage(log, false);
        std::string text = "the converter ended with code " + std::to_string(child.getExitCode());
        if (!message.empty())
            text += ": " + message;
        return log.empty() ? text : text + " (see " + shownLog(log, kConverterLogName) + ")";
    }
    // A fresh first-lap run file, or the viewer would show an older run.
    const long long after = modifiedNs(runFile);
    if (after < 0 || after == before)
        return "the converter wrote no new run file " + runFile;
    return std::string();
}

int launchKorvexChart(const std::string& runFile) {
    window().minimise();
    const std::string viewer = installFolder() + state().settings.viewerName;
    const std::string folder = toolFolder();
    if (!VykPlatform::getFileStatus(viewer).isRegularFile) {
        window().restore();
        report(kViewerMissing + viewer);
        return -1;
    }
    std::vector<std::string> arguments = {viewer};
    if (!runFile.empty())
        arguments.push_back(runFile);
    arguments.emplace_back(kViewerShowMaximized);
    // Its output goes to its log, out of the game's terminal.
    const std::string log = toolLog(kViewerLogName);
    if (!isDirectory(folder) || !state().viewer.start(viewer, arguments, folder, log.empty() ? "/dev/null" : log)) {
        window().restore();
        report(kViewerFailed);
        return -1;
    }
    state().viewerHeld = true;
    state().viewerStartedAt = now();
    return 0;
}

void startKorvexChart(const std::string& className) {
    if (!state().configLoaded)
        loadTelemetryConfig();
    // One viewer at a time: a second start would leave the first running and unwatched.
    if (state().viewerHeld) {
        state().viewer.terminate(kViewerCloseGraceMilliseconds, sleeper());
        state().viewerHeld = false;
    }
    // A run whose file did not reach the disk (a full disk) would show the previous run's file.
    if (!writeUserRun()) {
        report(kRunNotWritten + VykPlatform::toNativePath(kUserTelemetryFile));
        return;
    }
    window().minimise();
    if (const std::string why = runTesmar(kUserTelemetryFile, className); !why.empty()) {
        window().restore();
        report(kConversionFailed + why + ".");
        return;
    }
    launchKorvexChart(korvexRunFile(className));
}

bool isKorvexChartRunning(int milliseconds) {
    HandOffState& s = state();
    if (!s.viewerHeld)
        return false;
    if (!s.viewer.waitForEnd(milliseconds, sleeper()))
        return true;
    // A failed viewer is told now: the screens stop polling once it no longer runs.
    if (s.viewer.getExitCode() > 0)
        viewerEnded();
    return false;
}

void restoreAfterKorvexChart() {
    HandOffState& s = state();
    if (!s.viewerHeld)
        return;
    if (s.viewer.waitForEnd(0, sleeper())) {
        viewerEnded();
        return;
    }
    if (!window().isMinimised())
        closeKorvexChart();
}

void closeKorvexChart() {
    HandOffState& s = state();
    if (s.viewerHeld)
        s.viewer.terminate(kViewerCloseGraceMilliseconds, sleeper());
    s.viewerHeld = false;
    if (window().isMinimised())
        window().restore();
}

bool hasKorvexChartProcess() { return state().viewerHeld; }

} // namespace VykTelemetry
