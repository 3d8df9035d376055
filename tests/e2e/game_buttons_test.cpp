// Buttons of the built game that hand work to another program, pressed as a player presses them:
// the results bar's Data Logger converts the run just driven and starts the chart viewer on it.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The file's bytes; what could be read of it when it went away meanwhile (a process's files).
std::string readWhole(const fs::path& file) {
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

// The files under the folder whose names end in `ending`.
std::vector<fs::path> filesEndingIn(const std::string& folder, const std::string& ending) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(entry.path());
    }
    return found;
}

// The run files (the converter's "*.kvx") that the viewer has opened: an open converts the run
// file in place to the viewer's container form, whose first word is 0x3504075C.
std::vector<fs::path> openedRunFiles(const std::string& folder) {
    std::vector<fs::path> opened;
    for (const fs::path& file : filesEndingIn(folder, ".kvx")) {
        std::ifstream in(file, std::ios::binary);
        unsigned char head[4] = {};
        if (in.read(reinterpret_cast<char*>(head), sizeof head) &&
            (head[0] | head[1] << 8 | head[2] << 16 | unsigned(head[3]) << 24) == 0x3504075Cu)
            opened.push_back(file);
    }
    return opened;
}

// The chart viewers the game starts, seen from outside: each viewer process whose arguments
// name the test's data root is recorded with its arguments. Once a viewer has opened its run
// (opening a run converts its file in place to the viewer's container form) or has stopped making progress
// (VykTest::kStallSeconds without using CPU time), a closing watcher closes it as a player would, with SIGTERM (the viewer's "close now"); the game
// only watches it, and its run ends when the viewer's end is seen. A watcher that does not close
// leaves the viewer to the game.
class ViewerWatcher {
public:
    explicit ViewerWatcher(std::string dataRoot, bool closes = true)
        : _dataRoot(std::move(dataRoot)), _closes(closes), _thread([this] { watch(); }) {}
    ~ViewerWatcher() {
        _stop = true;
        _thread.join();
        // A viewer left behind is ended: nothing else would.
        for (const Viewer& viewer : _viewers)
            if (!viewer.closed)
                ::kill(viewer.pid, SIGKILL);
    }
    // The process ids of the viewers seen.
    std::vector<pid_t> pids() {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<pid_t> all;
        for (const Viewer& viewer : _viewers)
            all.push_back(viewer.pid);
        return all;
    }
    // The argument lists of the viewers seen, program first.
    std::vector<std::vector<std::string>> arguments() {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<std::vector<std::string>> all;
        for (const Viewer& viewer : _viewers)
            all.push_back(viewer.arguments);
        return all;
    }

private:
    struct Viewer {
        pid_t pid;
        std::vector<std::string> arguments;
        VykTest::ProgressWatch progress;
        bool closed = false;
    };

    static double seconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void watch() {
        while (!_stop) {
            scan();
            {
                std::lock_guard<std::mutex> lock(_mutex);
                const bool opened = !openedRunFiles(_dataRoot).empty();
                for (Viewer& viewer : _viewers)
                    if (_closes && !viewer.closed &&
                        (viewer.progress.stalled(seconds(), "", VykTest::processCpuSeconds(viewer.pid), false) || opened)) {
                        ::kill(viewer.pid, SIGTERM);
                        viewer.closed = true;
                    }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    void scan() {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string line = readWhole(entry.path() / "cmdline");
            std::vector<std::string> arguments;
            for (std::size_t from = 0; from < line.size();) {
                const std::size_t end = line.find('\0', from);
                arguments.push_back(line.substr(from, end == std::string::npos ? std::string::npos : end - from));
                from = end == std::string::npos ? line.size() : end + 1;
            }
            if (arguments.empty() || arguments[0].size() < 12 || arguments[0].rfind("/korvexchart") != arguments[0].size() - 12)
                continue;
            if (line.find(_dataRoot) == std::string::npos)
                continue;
            const pid_t pid = static_cast<pid_t>(std::stol(name));
            std::lock_guard<std::mutex> lock(_mutex);
            bool known = false;
            for (const Viewer& viewer : _viewers)
                known = known || viewer.pid == pid;
            if (!known)
                _viewers.push_back({pid, arguments, VykTest::ProgressWatch(seconds())});
        }
    }

    const std::string _dataRoot;
    const bool _closes;
    std::mutex _mutex;
    std::vector<Viewer> _viewers;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// A linked run folder whose chart suite works in its own copy of the tools' folder and writes
// into a data root of its own (holding the shipped one's class configurations), so that this
// run's files are the only runs in it. The converter finds the run's telemetry through "..\logs"
// from the tools' folder, which must be this run's logs.
class ChartRunFolder : public VykTest::LinkedRunFolder {
public:
    ChartRunFolder() : dataRoot(path() + "/ChartData/") {
        const fs::path tools = fs::path(path()) / "Korvex";
        const fs::path shared = fs::read_symlink(tools);
        fs::remove(tools);
        fs::create_directory(tools);
        for (const fs::directory_entry& entry : fs::directory_iterator(shared))
            fs::copy_file(entry.path(), tools / entry.path().filename());
        fs::copy(std::string(VYK_RUN_DIR) + "/KorvexData", dataRoot, fs::copy_options::recursive);
    }
    // The game on the folder's script.txt, the chart suite on the folder's data root; the
    // viewer draws on Qt's `platform`.
    VykTest::ProgramRun runGame(const std::string& platform = "offscreen") {
        // Paced as a player's game: the chart viewer it starts opens its run in real time.
        return VykTest::runScriptedGame(path(), path(),
                                        {{"VELTHAR_SCRIPT_UNPACED", "0"},
                                         {"VYK_KORVEX_DATA", dataRoot},
                                         {"XDG_CONFIG_HOME", path() + "/config"},
                                         {"QT_QPA_PLATFORM", platform}});
    }
    const std::string dataRoot;
};

// The script of a test run started from its screen, driven down the strip, whose results show
// from about 22 s on; `then` follows.
std::string testRunScript(const std::string& then) {
    return "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n"
           "12 key Up up\n12.5 key Down down\n23 key Down up\n" + then;
}

// Whether the process runs (a zombie no longer does).
bool processRuns(pid_t pid) {
    const std::string status = readWhole(fs::path("/proc") / std::to_string(pid) / "stat");
    const std::size_t close = status.rfind(')');
    return close != std::string::npos && close + 2 < status.size() && status[close + 2] != 'Z';
}

} // namespace

// After a test run, Data Logger on the results bar, and on the HUD's button row, writes the run's
// telemetry, converts it with the converter into the chart suite's run file of the car's class
// under the data root, and starts the chart viewer on that file; the viewer opens it (and makes
// its container copy). Closing the viewer gives the game back its window; the game then ends
// with 0. No screen of the game opens the button row: the script's start line opens it over the
// race, as a developer does.
TEST(GameButtons, DataLoggerOpensTheRunInTheChartViewer) {
    const struct {
        const char* bar;
        const char* press;
    } cases[] = {
        // Data Logger is the results bar's third button, centred at (0.5825, 0.28) of the
        // 800 x 600 screen,
        {"results bar", "23.5 mouse 466 432\n23.7 button left down\n23.8 button left up\n"},
        // and the button row's fifth, centred at (0.5575, 0.035).
        {"HUD button row", "24 start HUDButtonRowUseCase\n25 mouse 446 579\n25.2 button left down\n25.3 button left up\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        ChartRunFolder folder;
        const std::string& dataRoot = folder.dataRoot;
        folder.write("script.txt", testRunScript(std::string(c.press) + "60 close\n"));
        VykTest::ProgramRun run;
        std::vector<std::vector<std::string>> viewers;
        {
            ViewerWatcher watcher(dataRoot);
            run = folder.runGame();
            viewers = watcher.arguments();
        }
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardError.find("Sanitizer"), std::string::npos) << run.standardError;
        // The converter wrote the run's first lap under the class folder of the data root.
        const std::vector<fs::path> runFiles = filesEndingIn(dataRoot, "_L000.kvx");
        std::string written;
        for (const fs::path& file : runFiles)
            written += file.string() + "\n";
        ASSERT_EQ(runFiles.size(), 1u) << "the converter's first lap under " << dataRoot << ":\n" << written << run.standardError;
        EXPECT_GT(fs::file_size(runFiles[0]), 0u);
        EXPECT_EQ(runFiles[0].parent_path().parent_path().filename(), "Tarnwick");
        ASSERT_EQ(runFiles[0].parent_path().filename(), runFiles[0].filename().string().substr(0, runFiles[0].filename().string().find('_')))
            << "the class folder";
        // One viewer, started maximised on that file, which it opened.
        ASSERT_EQ(viewers.size(), 1u) << run.standardError;
        ASSERT_EQ(viewers[0].size(), 3u);
        EXPECT_EQ(fs::path(viewers[0][1]).lexically_normal(), runFiles[0].lexically_normal());
        EXPECT_EQ(viewers[0][2], "-ShowMaximized");
        EXPECT_EQ(openedRunFiles(dataRoot), runFiles) << "the viewer opened the run, converting it in place";
        EXPECT_TRUE(filesEndingIn(dataRoot, ".kvx.kvx").empty()) << "no second run file beside the run";
    }
}

// A chart viewer the game started does not outlive the game: the game left while the viewer
// still shows the run ends it on its way out.
TEST(GameButtons, TheChartViewerStartedByTheGameEndsWithTheGame) {
    ChartRunFolder folder;
    folder.write("script.txt", testRunScript("23.5 mouse 466 432\n23.7 button left down\n23.8 button left up\n60 close\n"));
    VykTest::ProgramRun run;
    std::vector<pid_t> viewers;
    std::vector<bool> running;
    {
        ViewerWatcher watcher(folder.dataRoot, false);
        run = folder.runGame();
        viewers = watcher.pids();
        for (pid_t pid : viewers)
            running.push_back(processRuns(pid));
    }
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    ASSERT_EQ(viewers.size(), 1u) << run.standardError;
    EXPECT_FALSE(openedRunFiles(folder.dataRoot).empty()) << "the viewer showed the run";
    EXPECT_FALSE(running[0]) << "the viewer outlived the game";
}

// Without a display (the X11 platform and no DISPLAY) the chart viewer dies as it starts: the
// game gives itself back its window and tells the player in its own message box that the viewer
// could not be started, with the viewer's last message; the viewer's errors go to
// logs/korvexchart.log, not to the game's terminal.
TEST(GameButtons, AViewerThatCannotStartIsToldInTheGame) {
    ChartRunFolder folder;
    folder.write("script.txt", testRunScript("23.5 mouse 466 432\n23.7 button left down\n23.8 button left up\n"
                                             "40 screenshot viewer_failed.bmp\n41 close\n"));
    const VykTest::ProgramRun run = folder.runGame("xcb");
    VykTest::expectCleanEnd(run);
    const std::string log = readWhole(fs::path(folder.path()) / "logs/korvexchart.log");
    EXPECT_NE(log.find("could not connect to display"), std::string::npos) << log;
    EXPECT_EQ(run.standardError.find("could not connect to display"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("platform plugin"), std::string::npos) << run.standardError;
    const std::string shot = readWhole(fs::path(folder.path()) / "viewer_failed.bmp");
    ASSERT_FALSE(shot.empty());
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(VykTest::writeBmp(VykTest::boxOf(VykTest::readBmp(shot), 40, 48, 760, 536)),
                                         "dialog_chart_viewer_failed", kTolerance),
              "");
}
