// The viewer program end to end: a game-written telemetry file goes through the converter, and
// korvexchart, started offscreen on the first top-fuel lap as the game starts it, shows the
// run's tab, its channel buttons and the auto channels' curves; SIGTERM ends it with 0 and
// nothing saved.
#include "chart/viewer/app/korvex_chart_app.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/ud_archive.h"
#include "platform/mfc/message_host.h"
#include "platform/process/child_process.h"
#include "telemetry/telemetry_test_local.h"
#include "telemetry/tm_file.h"

#include <QColor>
#include <QImage>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace VykTelemetryTest;
using VykTelemetry::KorvexFileDataLoggerTmFile;

namespace {

// The game's auto channels of the top-fuel class with their tag colours, and one more channel.
const char* const kChannels[] = {"EngineRPM", "DriveRPM", "LongG", "Speed", "Throttle"};

// Two seconds at 10 ms: rpm ramps, drive rpm follows, g falls off, speed climbs.
float sampleValue(int channel, int s) {
    const float t = 0.01f * static_cast<float>(s);
    switch (channel) {
    case 0: return 2000.0f + 2500.0f * t * (3.0f - t);
    case 1: return 1500.0f * t * t;
    case 2: return 4.0f - 1.5f * t;
    case 3: return 100.0f * t;
    default: return s < 50 ? 0.0f : 100.0f;
    }
}

void writeGameTelemetry(const std::string& path) {
    KorvexFileDataLoggerTmFile image{std::string()};
    for (const char* name : kChannels)
        image.defineChannel(name, 4, 0.0f, 1.0f);
    image.setSamplePeriodMs(10);
    image.setChunkBytes(1 << 20);
    image.setCapacityBytes(1 << 22);
    ASSERT_EQ(image.prepareSave(), 0);
    ASSERT_EQ(image.openDataSet(1, 0, 0, 0), 0);
    float sample[5];
    for (int s = 0; s < 200; ++s) {
        for (int c = 0; c < 5; ++c)
            sample[c] = sampleValue(c, s);
        ASSERT_EQ(image.Add_Data(0, 0, sample, 5), 0);
    }
    image.Write_to_disk(path, {VykTelemetry::PellamTag("Track", "Tarnwick"),
                               VykTelemetry::PellamTag("_AutoOn(EngineRPM)", "RGB(255,0,0)"),
                               VykTelemetry::PellamTag("_AutoOn(DriveRPM)", "RGB(255,200,0)"),
                               VykTelemetry::PellamTag("_AutoOn(LongG)", "RGB(0,125,255)"),
                               VykTelemetry::PellamTag("_AutoOn(Speed)", "RGB(125,255,125)")});
}

// Pixels below the tab pane (the chart's part of the window) whose colour is within 40 of the
// reference in every component.
int countNear(const QImage& image, QColor reference) {
    int count = 0;
    for (int y = image.height() / 5; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - reference.red()) < 40 && std::abs(c.green() - reference.green()) < 40 &&
                std::abs(c.blue() - reference.blue()) < 40)
                ++count;
        }
    return count;
}

// Share of pixels differing by more than 48 in some component.
double differingShare(const QImage& a, const QImage& b) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 48 || std::abs(p.green() - q.green()) > 48 ||
                std::abs(p.blue() - q.blue()) > 48)
                ++differing;
        }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// Waits for the file to appear while the program runs, up to about 60 s.
bool waitForFile(const std::string& path, VykPlatform::ChildProcess& program) {
    for (int i = 0; i < 600; ++i) {
        if (std::filesystem::exists(path))
            return true;
        if (program.waitForEnd(100))
            return false;
    }
    return false;
}

} // namespace

TEST(KorvexChartProgram, CommandLineFileIsTheFirstNonSwitch) {
    EXPECT_EQ(KorvexChart::CommandLineFile({}), "");
    EXPECT_EQ(KorvexChart::CommandLineFile({"-reverse", "/data/run.kvx", "other.kvx"}), "/data/run.kvx");
    EXPECT_EQ(KorvexChart::CommandLineFile({"", "run.kvx"}), "run.kvx");
}

// The shipped class configurations hold, as buffered channels, every channel the game names in
// its "_AutoOn" tags for the class's cars (a run's channel without one is not read).
TEST(KorvexChartProgram, ShippedConfigurationsHoldEveryAutoChannel) {
    struct Case {
        const char* file;
        std::vector<std::string> channels;
    } cases[] = {{"TopFuel.kcg", {"EngineRPM", "DriveRPM", "LongG", "Speed"}},
                 {"ProStock.kcg", {"EngineRPM", "DriveRPM", "LongG", "Speed", "Gear"}}};
    for (const Case& c : cases) {
        CKorvexItemsDoc config;
        VykPlatform::RecordingMessageHost boxes;
        config.SetMessageHost(&boxes);
        ASSERT_TRUE(config.OnOpenDocument(VykTest::runDir() + "/KorvexData/Tarnwick/" + c.file)) << c.file;
        EXPECT_TRUE(config.IsConfigurationMode());
        // The run page and the weather page.
        ASSERT_EQ(config.PageCompiler().Src_GetSize(), 2);
        std::string title;
        config.PageCompiler().Src_GetTitle(0, title);
        EXPECT_EQ(title, "Run");
        for (const std::string& name : c.channels) {
            const int index = config.Channel_ID(name.c_str());
            ASSERT_GE(index, 0) << c.file << " " << name;
            EXPECT_STREQ(config.Channel(index)->Channel_Driver(), "SimpleBuffer") << c.file << " " << name;
        }
        EXPECT_EQ(config.Channel_Unit(config.Channel_ID("EngineRPM")), "rpm");
        EXPECT_EQ(config.Channel_Unit(config.Channel_ID("Speed")), "mph");
        EXPECT_EQ(config.Channel_Unit(config.Channel_ID("LongG")), "g");
    }
}

TEST(KorvexChartProgram, GameRunChartedOffscreenAndClosedBySigterm) {
    TempFolder folder;
    const std::string root = folder.path() + "/KorvexData/";
    std::filesystem::create_directories(root + "Tarnwick/TopFuel");
    std::filesystem::create_directories(root + "Tarnwick/ProStock");
    std::filesystem::create_directories(folder / "Logs");
    std::filesystem::create_directories(folder / "Korvex");
    std::filesystem::create_directories(folder / "config");
    setenv("VYK_KORVEX_DATA", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The shipped class configuration, as the content build wrote it.
    std::filesystem::copy_file(VykTest::runDir() + "/KorvexData/Tarnwick/TopFuel.kcg", root + "Tarnwick/TopFuel.kcg");
    writeGameTelemetry(folder / "Logs/TM_User.TMF");

    VykPlatform::ChildProcess tesmar;
    ASSERT_TRUE(tesmar.start(VykTest::runDir() + "/tesmar", {"tesmar", "..\\Logs\\TM_User.TMF", "TopFuel", "5", "5"},
                             folder / "Korvex"));
    ASSERT_EQ(tesmar.waitForExit(), 0);
    const std::string run = root + "Tarnwick/TopFuel/TopFuel_L000.kvx";
    ASSERT_TRUE(std::filesystem::exists(run));
    const auto runSize = std::filesystem::file_size(run);

    const std::string shot = folder / "shot.png";
    const std::string charted = folder / "first_chart";
    setenv(KorvexChart::kScreenshotVariable, shot.c_str(), 1);
    setenv(KorvexChart::kFirstChartVariable, charted.c_str(), 1);
    VykPlatform::ChildProcess viewer;
    ASSERT_TRUE(viewer.start(VykTest::runDir() + "/korvexchart", {"korvexchart", run}, folder / "Korvex"));
    const bool shown = waitForFile(shot, viewer);
    unsetenv(KorvexChart::kScreenshotVariable);
    unsetenv(KorvexChart::kFirstChartVariable);
    unsetenv("VYK_KORVEX_DATA");
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(shown) << "no window image from korvexchart";
    // The window's image holds the charted run: its chart was drawn, and marked, before it.
    EXPECT_TRUE(std::filesystem::exists(charted)) << "the first chart was not marked";
    ASSERT_TRUE(viewer.isHeld());
    // Its windows are Qt's: SDL, and the sound and display libraries it brings, are not loaded
    // at its start (a message box of the platform layer loads SDL when it is shown).
    {
        std::ifstream maps("/proc/" + std::to_string(viewer.getId()) + "/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(mapped.empty());
        EXPECT_EQ(mapped.find("libSDL2"), std::string::npos) << "SDL loaded by the viewer";
    }
    ASSERT_EQ(::kill(viewer.getId(), SIGTERM), 0);
    EXPECT_EQ(viewer.waitForExit(), 0);
    // The open converted the run file in place (to the viewer's container form, whose first
    // word is 0x3504075C): no second run file stands beside it (TopFuel_L000.kvx.kvx was left
    // beside every run the game handed over).
    std::ifstream converted(run, std::ios::binary);
    unsigned char head[4] = {};
    converted.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(head[0] | head[1] << 8 | head[2] << 16 | unsigned(head[3]) << 24, 0x3504075Cu);
    EXPECT_NE(std::filesystem::file_size(run), runSize);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root + "Tarnwick/TopFuel")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(std::filesystem::exists(run + ".kvx"));

    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB32);
    // Each auto channel's curve is drawn in its tag colour: EngineRPM red, DriveRPM amber,
    // LongG blue, Speed green.
    EXPECT_GT(countNear(image, QColor(255, 0, 0)), 100);
    EXPECT_GT(countNear(image, QColor(255, 200, 0)), 100);
    EXPECT_GT(countNear(image, QColor(0, 125, 255)), 100);
    EXPECT_GT(countNear(image, QColor(125, 255, 125)), 100);

    const std::string golden = std::string(VYK_FIXTURES_DIR) + "/chart/korvexchart_topfuel_run.png";
    QImage reference(QString::fromStdString(golden));
    if (reference.isNull() || reference.size() != image.size() || differingShare(image, reference.convertToFormat(QImage::Format_RGB32)) > 0.01) {
        // Kept beside the test program for a person to look at before it becomes the golden.
        image.save(QStringLiteral("korvexchart_actual.png"), "PNG");
        FAIL() << "the window differs from " << golden << " (the window saved as korvexchart_actual.png)";
    }
}

// SIGTERM ends the viewer at any moment of its start-up, before its event loop runs. Here the
// run names a FIFO as its configuration: the start-up refuses it (it once waited for a writer
// for good, deaf to the signal) and waits in a message box nobody answers.
TEST(KorvexChartProgram, SigtermDuringStartUpEndsTheViewer) {
    TempFolder folder;
    const std::string root = folder.path() + "/KorvexData/";
    std::filesystem::create_directories(root + "Tarnwick");
    std::filesystem::create_directories(folder / "config");
    ASSERT_EQ(::mkfifo((root + "Tarnwick/Pipe.kcg").c_str(), 0600), 0);
    setenv("VYK_KORVEX_DATA", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string run = root + "Tarnwick/run.kvx";
    {
        int header = 1234;
        std::string configuration = "Tarnwick\\Pipe.kcg";
        double offset = 0.0;
        CUDataArchive archive(run.c_str(), CUDataArchive::kWrite, header, configuration, offset);
        archive.Close();
    }
    for (const int delay : {0, 300, 3000}) {
        VykPlatform::ChildProcess viewer;
        ASSERT_TRUE(viewer.start(VykTest::runDir() + "/korvexchart", {"korvexchart", run}, folder.path()));
        // The start-up waits: it does not end by itself.
        EXPECT_FALSE(delay > 0 && viewer.waitForEnd(delay)) << delay;
        ASSERT_EQ(::kill(viewer.getId(), SIGTERM), 0);
        // A lost signal would leave it running for good: after a minute it is killed.
        const bool ended = viewer.waitForEnd(60000);
        if (!ended)
            viewer.terminate(0);
        EXPECT_TRUE(ended) << "SIGTERM after " << delay << " ms was lost";
        // Ended by the program's handler, answering No to everything, or by the signal itself
        // when it came before the program had installed its handler (a loaded machine).
        EXPECT_TRUE(viewer.getExitCode() == 0 || viewer.getExitCode() == 128 + SIGTERM)
            << delay << " ms: " << viewer.getExitCode();
    }
    unsetenv("VYK_KORVEX_DATA");
    unsetenv("XDG_CONFIG_HOME");
}

// Started with the switch the game passes, the main window comes up maximised: its image is the
// size of the (offscreen) screen rather than of the window's own start-up size.
TEST(KorvexChartProgram, ShowMaximizedSwitchMaximisesTheWindow) {
    TempFolder folder;
    const std::string root = folder.path() + "/KorvexData/";
    std::filesystem::create_directories(root);
    std::filesystem::create_directories(folder / "config");
    setenv("VYK_KORVEX_DATA", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    struct Row {
        std::vector<std::string> arguments;
        bool maximised;
    } rows[] = {{{"korvexchart"}, false}, {{"korvexchart", KorvexChart::kShowMaximizedSwitch}, true}};
    QSize sizes[2];
    // With no run there is no chart: the first-chart mark is not made by the window's painting.
    const std::string charted = folder.path() + "/first_chart";
    setenv(KorvexChart::kFirstChartVariable, charted.c_str(), 1);
    for (int i = 0; i < 2; ++i) {
        const std::string shot = folder.path() + "/shot" + std::to_string(i) + ".png";
        setenv(KorvexChart::kScreenshotVariable, shot.c_str(), 1);
        VykPlatform::ChildProcess viewer;
        ASSERT_TRUE(viewer.start(VykTest::runDir() + "/korvexchart", rows[i].arguments, folder.path()));
        const bool shown = waitForFile(shot, viewer);
        unsetenv(KorvexChart::kScreenshotVariable);
        ASSERT_TRUE(shown) << "no window image from korvexchart";
        EXPECT_FALSE(std::filesystem::exists(charted)) << "marked without a chart";
        ASSERT_EQ(::kill(viewer.getId(), SIGTERM), 0);
        EXPECT_EQ(viewer.waitForExit(), 0);
        sizes[i] = QImage(QString::fromStdString(shot)).size();
    }
    unsetenv(KorvexChart::kFirstChartVariable);
    unsetenv("VYK_KORVEX_DATA");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(sizes[0], QSize(1024, 720)) << "the window's own size without the switch";
    // The offscreen platform's screen is 800 pixels wide (the window's least height may pass
    // the screen's 600).
    EXPECT_LE(sizes[1].width(), 800) << "maximised to the screen";
}
