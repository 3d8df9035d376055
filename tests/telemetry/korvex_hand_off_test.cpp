// The hand-off against small programs that record their arguments and working folder.
#include "files/file_subsystem.h"
#include "platform/process/process_start.h"
#include "telemetry/korvex_hand_off.h"
#include "telemetry_test_local.h"

#include <csignal>
#include <sstream>
#include <thread>

using namespace VykTelemetry;
using namespace VykTelemetryTest;

namespace {

class FakeWindow final : public HandOffWindow {
public:
    bool isMinimised() const override { return minimised; }
    void minimise() override {
        minimised = true;
        calls += "m";
    }
    void restore() override {
        minimised = false;
        calls += "r";
    }
    bool minimised = false;
    std::string calls;
};

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '|'))
        fields.push_back(field);
    return fields;
}

class HandOff : public ::testing::Test {
protected:
    void SetUp() override {
        bin = root / "bin";
        tools = root / "game/Korvex";
        data = root / "data/";
        log = root / "probe.log";
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(tools);
        std::filesystem::create_directories(data);
        const std::string probe = VykPlatform::getProgramFolder() + "handoff_probe";
        std::filesystem::create_symlink(probe, bin + "/tesmar");
        std::filesystem::create_symlink(probe, bin + "/korvexchart");
        setenv("HANDOFF_PROBE_LOG", log.c_str(), 1);
        setenv("HANDOFF_PROBE_TOUCH", (data + "Tarnwick/TopFuel/TopFuel_L000.kvx").c_str(), 1);
        resetHandOff();
        setHandOffSettings({bin, tools, data, "tesmar", "korvexchart", root / "logs"});
        setHandOffClock([this] { return clock; });
        setHandOffWindow(&window);
        setHandOffReporter([this](const std::string& text) { reports.push_back(text); });
        setHandOffSleeper([this](int milliseconds) {
            slept += milliseconds;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    void TearDown() override {
        closeKorvexChart();
        resetHandOff();
        for (const char* name : {"HANDOFF_PROBE_LOG", "HANDOFF_PROBE_TOUCH", "HANDOFF_PROBE_TESMAR_EXIT",
                                 "HANDOFF_PROBE_TESMAR_HANG", "HANDOFF_PROBE_IGNORE_TERM", "HANDOFF_PROBE_VIEWER_MS",
                                 "HANDOFF_PROBE_VIEWER_FAIL"})
            unsetenv(name);
    }
    std::vector<std::vector<std::string>> lines() const {
        std::vector<std::vector<std::string>> out;
        const std::vector<unsigned char> bytes = readBytes(log);
        std::stringstream stream(std::string(bytes.begin(), bytes.end()));
        std::string line;
        while (std::getline(stream, line))
            out.push_back(split(line));
        return out;
    }
    // Waits (real time, bounded) until the viewer has logged its start.
    std::vector<std::string> viewerLine(std::size_t nth = 0) const {
        for (int i = 0; i < 2000; ++i) {
            std::size_t seen = 0;
            for (const auto& fields : lines())
                if (fields[0] == "korvexchart" && seen++ == nth)
                    return fields;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }

    TempFolder root;
    std::string bin, tools, data, log;
    FakeWindow window;
    std::vector<std::string> reports;
    int slept = 0;  // ms of fake time waited
    long long clock = 0;  // the hand-off's clock, ms
};

} // namespace

TEST_F(HandOff, ClassChoosesConverterArgumentsAndRunFile) {
    struct Row {
        int vehicleClass;
        const char* className;
        const char* threshold;
    } rows[] = {{1, "TopFuel", "5"}, {2, "TopFuel", "5"}, {3, "ProStock", "3"}, {4, "ProStock", "3"}};
    const std::filesystem::path gameFolder = std::filesystem::current_path();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.vehicleClass);
        std::filesystem::remove(log);
        const std::string runFile = data + "Tarnwick/" + row.className + "/" + row.className + "_L000.kvx";
        setenv("HANDOFF_PROBE_TOUCH", runFile.c_str(), 1);
        int writes = 0;
        setUserRunWriter([&] {
            ++writes;
            EXPECT_FALSE(std::filesystem::exists(log)) << "the run is written before the conversion";
            return true;
        });
        window.calls.clear();
        startKorvexChart(korvexClassName(row.vehicleClass));
        EXPECT_EQ(writes, 1);
        EXPECT_TRUE(reports.empty());
        const std::vector<std::string> viewer = viewerLine();
        const std::vector<std::string> converter = lines().at(0);
        EXPECT_EQ(converter, (std::vector<std::string>{"tesmar", converter[1], tools, "..\\logs\\TM_User.tmf",
                                                       row.className, "5", row.threshold}));
        EXPECT_EQ(viewer, (std::vector<std::string>{"korvexchart", viewer[1], tools, runFile, kViewerShowMaximized}));
        EXPECT_TRUE(window.minimised);
        EXPECT_TRUE(hasKorvexChartProcess());
        EXPECT_TRUE(isKorvexChartRunning(0));
        EXPECT_EQ(std::filesystem::current_path(), gameFolder) << "the game's folder never changes";
        closeKorvexChart();
        EXPECT_FALSE(hasKorvexChartProcess());
        EXPECT_FALSE(window.minimised);
    }
    // The converter made no folders: the hand-off made both class folders under the data root.
    EXPECT_TRUE(std::filesystem::is_directory(data + "Tarnwick/TopFuel"));
    EXPECT_TRUE(std::filesystem::is_directory(data + "Tarnwick/ProStock"));
}

// The tools get their folder as their own working folder; the game's folder never moves, so
// nothing the game opens by a relative name can land in the tools' folder.
TEST_F(HandOff, HandOffNeverChangesTheGamesFolder) {
    const std::filesystem::path gameFolder = std::filesystem::current_path();
    startKorvexChart("TopFuel");
    EXPECT_EQ(std::filesystem::current_path(), gameFolder);
    EXPECT_EQ(lines().at(0).at(2), tools);
    EXPECT_EQ(viewerLine().at(2), tools);
    closeKorvexChart();
    EXPECT_EQ(std::filesystem::current_path(), gameFolder);
}

// A failed conversion is told to the player with its reason, the game comes back, and no
// viewer starts on an old run. A converter that hangs (waiting on a file that never delivers)
// is closed once it has done nothing for a while: the game is not held minimised for good.
TEST_F(HandOff, FailedConversionIsToldAndRestoresTheGame) {
    struct Row {
        const char* what;
        std::function<void()> arrange;
        std::string reason;
    } rows[] = {
        // Its message goes to its log, not the game's terminal, and its last line to the player.
        {"non-zero exit", [] { setenv("HANDOFF_PROBE_TESMAR_EXIT", "255", 1); },
         "the converter ended with code 255: tesmar: ..\\logs\\TM_User.tmf cannot be opened (see " + (root / "logs/tesmar.log") + ")"},
        {"no fresh run file", [] { unsetenv("HANDOFF_PROBE_TOUCH"); },
         "the converter wrote no new run file " + data + "Tarnwick/TopFuel/TopFuel_L000.kvx"},
        {"hangs", [] { setenv("HANDOFF_PROBE_TESMAR_HANG", "1", 1); }, "the converter stopped working for 20 s and was closed"},
        {"converter missing", [this] { std::filesystem::remove(bin + "/tesmar"); },
         "the converter " + bin + "/tesmar could not be started"},
        {"tool folder missing", [this] { std::filesystem::remove_all(tools); }, "the tool folder " + tools + " is missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.arrange();
        reports.clear();
        window.calls.clear();
        startKorvexChart("TopFuel");
        EXPECT_EQ(reports, (std::vector<std::string>{"The run could not be converted for the chart viewer: " + row.reason + "."}));
        EXPECT_EQ(window.calls, "mr");
        EXPECT_FALSE(hasKorvexChartProcess());
        unsetenv("HANDOFF_PROBE_TESMAR_EXIT");
        unsetenv("HANDOFF_PROBE_TESMAR_HANG");
    }
}

// A data folder named relative by the environment would have put the class folders under the
// game's folder while the converter, run in its own folder, looked elsewhere: it is refused with
// its reason and the converter is not run.
TEST_F(HandOff, ARelativeDataRootIsRefusedWithItsReason) {
    setHandOffSettings({bin, tools, "", "tesmar", "korvexchart", root / "logs"});
    setenv("VYK_KORVEX_DATA", "KorvexData", 1);
    startKorvexChart("TopFuel");
    unsetenv("VYK_KORVEX_DATA");
    EXPECT_EQ(reports, (std::vector<std::string>{"The run could not be converted for the chart viewer: VYK_KORVEX_DATA is "
                                                 "\"KorvexData\", a relative name; the data folder must be given by its "
                                                 "full name (starting with /)."}));
    EXPECT_TRUE(lines().empty()) << "the converter ran";
    EXPECT_FALSE(std::filesystem::exists(tools + "/KorvexData")) << "nothing is made under the tool folder";
}

// A run whose file could not be written (a full disk), now or when the race ended, is told to
// the player, and the converter never runs on the older file left on the disk; the next run's
// writer starts afresh.
TEST_F(HandOff, ARunThatCouldNotBeWrittenIsToldAndNothingIsConverted) {
    const std::string told = "The run could not be saved for the chart viewer: logs/TM_User.tmf";
    int writes = 0;
    setUserRunWriter([&] {
        ++writes;
        return false;
    });
    startKorvexChart("TopFuel");
    EXPECT_EQ(reports, std::vector<std::string>{told});
    EXPECT_EQ(window.calls, "");
    EXPECT_FALSE(std::filesystem::exists(log)) << "no conversion";
    // The race screen wrote the run at its end; the car is gone when the player asks.
    setUserRunWriter(nullptr);
    reports.clear();
    startKorvexChart("TopFuel");
    EXPECT_EQ(reports, std::vector<std::string>{told});
    EXPECT_EQ(writes, 1);
    setUserRunWriter([] { return true; });
    reports.clear();
    startKorvexChart("TopFuel");
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(viewerLine().empty());
}

TEST_F(HandOff, MissingViewerIsToldAndRestoresTheGame) {
    std::filesystem::remove(bin + "/korvexchart");
    startKorvexChart("TopFuel");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "The chart viewer is not installed: " + bin + "/korvexchart");
    EXPECT_FALSE(window.minimised);
    EXPECT_FALSE(hasKorvexChartProcess());
}

// A viewer that ends with an error is told to the player by whichever poll of the screens sees
// it end, and the game is given back its window; its messages go to its log, not to the game's
// terminal. One that dies at once (without a display) could not be started, for the first
// reason it gave; one that fails after it has run a while ended with an error, its last.
TEST_F(HandOff, FailingViewerIsToldWithItsMessage) {
    const std::string viewerLog = root / "logs/korvexchart.log";
    struct Case {
        bool pollByRestore;     // the screens' restore call sees the end, else the running check
        long long ranFor;       // ms on the hand-off's clock before the end is seen
        std::string expected;
    } cases[] = {
        {true, 0, "The chart viewer could not be started: viewer: could not connect to display (see " + viewerLog + ")"},
        {false, 9999, "The chart viewer could not be started: viewer: could not connect to display (see " + viewerLog + ")"},
        {false, 60000, "The chart viewer ended with an error: Available platform plugins are: none. (see " + viewerLog + ")"},
    };
    setenv("HANDOFF_PROBE_VIEWER_FAIL", "3", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        reports.clear();
        startKorvexChart("TopFuel");
        ASSERT_TRUE(reports.empty());
        EXPECT_TRUE(window.minimised);
        clock += c.ranFor;
        ASSERT_FALSE(viewerLine().empty());
        if (c.pollByRestore) {
            while (hasKorvexChartProcess()) {
                restoreAfterKorvexChart();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            while (isKorvexChartRunning(0))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(reports, std::vector<std::string>{c.expected});
        EXPECT_FALSE(window.minimised);
        EXPECT_FALSE(hasKorvexChartProcess());
        // Told once: the next polls find no viewer.
        restoreAfterKorvexChart();
        EXPECT_FALSE(isKorvexChartRunning(0));
        EXPECT_EQ(reports.size(), 1u);
        const std::vector<unsigned char> bytes = readBytes(viewerLog);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                  "viewer: could not connect to display\nviewer: could not load the platform plugin\n"
                  "This viewer failed to start because no platform plugin could be initialized.\n\n"
                  "Available platform plugins are: none.\n");
    }
    // A viewer that ends without an error is not reported.
    unsetenv("HANDOFF_PROBE_VIEWER_FAIL");
    setenv("HANDOFF_PROBE_VIEWER_MS", "0", 1);
    reports.clear();
    startKorvexChart("TopFuel");
    while (isKorvexChartRunning(0))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    restoreAfterKorvexChart();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(hasKorvexChartProcess());
}

TEST_F(HandOff, ViewerIgnoringSigtermIsKilledAfterFiveSeconds) {
    setenv("HANDOFF_PROBE_IGNORE_TERM", "1", 1);
    startKorvexChart("TopFuel");
    ASSERT_FALSE(viewerLine().empty());
    slept = 0;
    closeKorvexChart();
    EXPECT_GE(slept, 5000);
    EXPECT_LE(slept, 5000 + VykPlatform::ChildProcess::kPollMilliseconds);
    EXPECT_FALSE(hasKorvexChartProcess());
    EXPECT_EQ(lines().back(), std::vector<std::string>{"TERM ignored"});
    EXPECT_FALSE(window.minimised);
}

TEST_F(HandOff, ViewerHonouringSigtermEndsBeforeTheGrace) {
    startKorvexChart("TopFuel");
    ASSERT_FALSE(viewerLine().empty());
    slept = 0;
    closeKorvexChart();
    EXPECT_LT(slept, 5000);
    EXPECT_FALSE(hasKorvexChartProcess());
}

TEST_F(HandOff, SecondHandOffClosesTheFirstViewer) {
    startKorvexChart("TopFuel");
    const std::vector<std::string> first = viewerLine(0);
    ASSERT_FALSE(first.empty());
    startKorvexChart("TopFuel");
    ASSERT_FALSE(viewerLine(1).empty());
    const pid_t firstPid = std::stoi(first[1]);
    EXPECT_NE(kill(firstPid, 0), 0) << "the first viewer was closed, not leaked";
    EXPECT_TRUE(hasKorvexChartProcess());
}

TEST_F(HandOff, RestoreAfterViewerTable) {
    // No viewer: nothing at all.
    window.minimised = true;
    restoreAfterKorvexChart();
    EXPECT_EQ(window.calls, "");
    // The viewer ended by itself (seen by the screens' poll): the game is restored and the
    // viewer forgotten.
    setenv("HANDOFF_PROBE_VIEWER_MS", "0", 1);
    startKorvexChart("TopFuel");
    ASSERT_FALSE(viewerLine().empty());
    while (isKorvexChartRunning(10)) {
    }
    EXPECT_TRUE(hasKorvexChartProcess());
    window.calls.clear();
    restoreAfterKorvexChart();
    EXPECT_EQ(window.calls, "r");
    EXPECT_FALSE(hasKorvexChartProcess());
    unsetenv("HANDOFF_PROBE_VIEWER_MS");
    // Still running while the game is minimised: left alone.
    startKorvexChart("TopFuel");
    ASSERT_FALSE(viewerLine(1).empty());
    window.calls.clear();
    restoreAfterKorvexChart();
    EXPECT_TRUE(hasKorvexChartProcess());
    EXPECT_EQ(window.calls, "");
    // The player came back to the game while it runs: it is closed.
    window.minimised = false;
    restoreAfterKorvexChart();
    EXPECT_FALSE(hasKorvexChartProcess());
    EXPECT_FALSE(isKorvexChartRunning(0));
    // With no viewer, closing only restores a minimised game.
    window.minimised = true;
    window.calls.clear();
    closeKorvexChart();
    EXPECT_EQ(window.calls, "r");
}

TEST(TelemetryConfig, ReadOnceAtStartUp) {
    TempFolder game;
    std::filesystem::create_directories(game / "Korvex");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(game.path());
    resetHandOff();
    // No file layer yet: nothing throws, the setting stays.
    EXPECT_NO_THROW(loadTelemetryConfig());
    EXPECT_TRUE(isAutoDefaultChannelSelectionEnabled());

    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(game.path());
    struct Row {
        const char* text;
        bool enabled;
    } rows[] = {
        {"<tmConfig><enableAutoDefaultChannelSelection>0</enableAutoDefaultChannelSelection></tmConfig>", false},
        {"<tmConfig><enableAutoDefaultChannelSelection>7</enableAutoDefaultChannelSelection></tmConfig>", true},
        {"<tmConfig><enableAutoDefaultChannelSelection/></tmConfig>", true},
        {"<other><enableAutoDefaultChannelSelection>0</enableAutoDefaultChannelSelection></other>", true},
        {"not xml", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        resetHandOff();
        const std::string text = row.text;
        writeBytes(game / "Korvex/TM_Config.xml", std::vector<unsigned char>(text.begin(), text.end()));
        loadTelemetryConfig();
        EXPECT_TRUE(isTelemetryConfigLoaded());
        EXPECT_EQ(isAutoDefaultChannelSelectionEnabled(), row.enabled);
    }
    VykFile::FileSubsystem::destroySingleton();
    std::filesystem::current_path(old);
    resetHandOff();
}
