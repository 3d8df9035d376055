// The viewer's items document and chart document: configurations and runs in the container
// form, run files in the archive form opened through their configuration, and the chart they draw.
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/korvex_search_log.h"
#include "chart/viewer/ud_archive.h"
#include "platform/mfc/draw_surface.h"
#include "platform/mfc/message_host.h"
#include "support/file_size_limit.h"
#include "support/locked_folder.h"
#include "telemetry/telemetry_test_local.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace VykTelemetryTest;

namespace {

std::vector<unsigned char> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the file still begins with the archive form's first word (0xA745C6DE), as the
// converter wrote it: an open that failed changed nothing of it.
bool archiveForm(const std::string& path) {
    const std::vector<unsigned char> bytes = readFileBytes(path);
    return bytes.size() >= 4 && bytes[0] == 0xDE && bytes[1] == 0xC6 && bytes[2] == 0x45 && bytes[3] == 0xA7;
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A configuration of the class folder: Speed (mph), EngineRPM (rpm) and Gear as buffered
// channels on a 25 ms timer, one page value and one page.
void writeConfiguration(const std::string& path) {
    CKorvexItemsDoc config;
    const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.025", 0.025);
    config.Op_Add("", "Speed", "SimpleBuffer: [%.1lf,mph]", "0", timer.c_str(), 0, 1, 0.0);
    config.Op_Add("", "EngineRPM", "SimpleBuffer: [%.0lf,rpm]", "0", timer.c_str(), 0, 1, 0.0);
    config.Op_Add("", "Gear", "SimpleBuffer: [%.0lf,]", "0", timer.c_str(), 0, 1, 0.0);
    config.Op_CompileAll_AB();
    config.Op_CompileAll_C();
    config.PageCompiler().FormOut_Set("Track", "Default");
    config.PageCompiler().Src_Add("<TITLE>Car</TITLE>");
    ASSERT_TRUE(config.OnSaveDocument(path));
}

class DataRoot {
public:
    DataRoot() {
        setenv("VYK_KORVEX_DATA", folder.path().c_str(), 1);
        root = folder.path() + "/";
        std::filesystem::create_directories(root + "Tarnwick");
        writeConfiguration(root + "Tarnwick/TopFuel.kcg");
    }
    ~DataRoot() { unsetenv("VYK_KORVEX_DATA"); }
    TempFolder folder;
    std::string root;
};

// Speed 0..100 and Rpm 1000..2000 over 101 samples at 10 ms, Gear at 100 ms; tags as given.
void writeRun(const std::string& path, const std::vector<std::pair<std::string, std::string>>& tags,
              double offset = 0.0) {
    int header = 0;
    std::string configuration = "Tarnwick\\TopFuel.kcg";
    CUDataArchive archive(path.c_str(), CUDataArchive::kWrite, header, configuration, offset);
    for (auto [name, value] : tags)
        archive.Tag(name, value);
    std::vector<float> speed, rpm, gear;
    for (int k = 0; k <= 100; ++k) {
        speed.push_back(static_cast<float>(k));
        rpm.push_back(1000.0f + 10.0f * static_cast<float>(k));
    }
    for (int k = 0; k < 10; ++k)
        gear.push_back(static_cast<float>(1 + k / 3));
    double second = 0.0;
    double fast = 0.01;
    double slow = 0.1;
    std::string n1 = "Speed", n2 = "EngineRPM", n3 = "Gear";
    archive.Channel(n1, fast, speed, second);
    archive.Channel(n2, fast, rpm, second);
    archive.Channel(n3, slow, gear, second);
    archive.Close();
}

// Opens a.kvx and b.kvx (written by the test) and charts each run's auto-on channels.
void openAndChartTwoRuns(CKorvexItemsDoc& a, CKorvexItemsDoc& b, CKorvexChartDoc& chart) {
    ASSERT_TRUE(a.OnOpenDocument("a.kvx"));
    ASSERT_TRUE(b.OnOpenDocument("b.kvx"));
    chart.ChartAutoOn(a);
    chart.ChartAutoOn(b);
}

// Gives a run Speed (mph) and Dist (ft) on a 0.1 s timer, compiled; the timer's name.
std::string addSpeedAndDistance(CKorvexItemsDoc& run) {
    const std::string timer = run.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
    run.Op_Add("", "Speed", "SimpleBuffer: [%.1lf,mph]", "0", timer.c_str(), 0, 1, 0.0);
    run.Op_Add("", "Dist", "SimpleBuffer: [%.1lf,ft]", "0", timer.c_str(), 0, 1, 0.0);
    run.Op_CompileAll_AB();
    run.Op_CompileAll_C();
    return timer;
}

} // namespace

TEST(KorvexItemsDoc, ChannelsTimersAndTagsOfARunFile) {
    DataRoot data;
    writeRun("run.kvx", {{"Track", "Tarnwick"}, {"_AutoOn(EngineRPM)", "RGB(255,0,0)"}, {"_AutoOn(Speed)", "RGB( 0, 125 ,255)"}});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    // The run is converted in place: kept in container form under its own name, with no second
    // run file beside it.
    EXPECT_EQ(run.Title(), "run.kvx");
    EXPECT_FALSE(std::filesystem::exists(data.root + "run.kvx.kvx"));
    EXPECT_FALSE(run.IsConfigurationMode());
    EXPECT_FALSE(run.IsModified());
    // Units and formats come from the configuration's channel definitions.
    EXPECT_EQ(run.Channel_Unit(run.Channel_ID("Speed")), "mph");
    EXPECT_EQ(run.Channel_Unit(run.Channel_ID("EngineRPM")), "rpm");
    EXPECT_EQ(run.TagValue("Track"), "Tarnwick");
    ASSERT_EQ(run.DataChannels().size(), 3u);
    const int speed = run.Channel_ID("Speed");
    const int gear = run.Channel_ID("Gear");
    ASSERT_GE(speed, 0);
    ASSERT_GE(gear, 0);
    // Two sample periods give two timers; each channel runs on the timer of its own period.
    EXPECT_NE(run.Channel(speed)->Channel_Timer(), run.Channel(gear)->Channel_Timer());
    EXPECT_EQ(run.Channel(run.Channel_ID("EngineRPM"))->Channel_Timer(), run.Channel(speed)->Channel_Timer());
    // Sample k of Speed is k, at k x 10 ms; sample 2 of Gear (at 0.2 s) is 1, sample 3 is 2.
    EXPECT_NEAR(run.Channel(speed)->Value(0.5, 0), 50.0, 1e-3);
    EXPECT_NEAR(run.Channel(gear)->Value(0.2, 0), 1.0, 1e-3);
    EXPECT_NEAR(run.Channel(gear)->Value(0.3, 0), 2.0, 1e-3);
    std::vector<CKorvexItemsDoc::AutoOn> on = run.AutoOnChannels();
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0].channel, run.Channel_ID("EngineRPM"));
    EXPECT_EQ(on[0].colour, 0x0000FFu);
    EXPECT_EQ(on[1].channel, speed);
    EXPECT_EQ(on[1].colour, 0xFF7D00u);
}

// An "_AutoOn" tag naming a channel the run lacks, or with a colour that does not compile,
// charts nothing instead of a wrong channel or colour.
TEST(KorvexItemsDoc, AutoOnTagsWithoutChannelOrColourAreSkipped) {
    DataRoot data;
    writeRun("run.kvx", {{"_AutoOn(Boost)", "RGB(1,2,3)"}, {"_AutoOn(Gear)", "RGB(300,0"}, {"_AutoOn(Speed", "RGB(1,2,3)"},
                         {"_AutoOn(Gear)", "RGB(0,255,0)"}});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    std::vector<CKorvexItemsDoc::AutoOn> on = run.AutoOnChannels();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].channel, run.Channel_ID("Gear"));
    EXPECT_EQ(on[0].colour, 0x00FF00u);
}

// The file's time offset moves the run's time 0: with -0.5 s, Speed reads 50 at time 0.
TEST(KorvexItemsDoc, TimeOffsetIsTheTimeBase) {
    DataRoot data;
    writeRun("run.kvx", {}, -0.5);
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    EXPECT_EQ(run.Channel_FileStartTime(), -0.5);
    const int speed = run.Channel_ID("Speed");
    EXPECT_NEAR(run.Channel(speed)->Value(0.0, 0), 50.0, 1e-3);
    EXPECT_NEAR(run.Channel(speed)->Value(0.25, 0), 75.0, 1e-3);
    EXPECT_EQ(run.Channel(speed)->Channel_Timer(), "T_0.01");
}

// An offset that is not a number would shift every time of the run to no time at all, every
// channel showing "N/S": the file is refused, saying so.
TEST(KorvexItemsDoc, TimeOffsetThatIsNotANumberRefusesTheFile) {
    DataRoot data;
    for (double offset : {std::nan(""), static_cast<double>(INFINITY)}) {
        writeRun("run.kvx", {}, offset);
        CKorvexItemsDoc run;
        VykPlatform::RecordingMessageHost boxes;
        run.SetMessageHost(&boxes);
        EXPECT_FALSE(run.OnOpenDocument("run.kvx"));
        ASSERT_EQ(boxes.m_Boxes.size(), 2u);
        EXPECT_EQ(boxes.m_Boxes[0].text, "Token Mismatch: the time offset is " + std::to_string(offset));
        EXPECT_TRUE(archiveForm(data.root + "run.kvx"));
    }
}

// A channel record with a period of 0, below 0 or not a number would give its timer no time
// step (a division by zero on every read), and a second record of a name already read would
// be charted as the first one: the file is refused as damaged, with a clear error.
TEST(KorvexItemsDoc, BadPeriodOrRepeatedChannelRefusesTheFile) {
    DataRoot data;
    struct Case {
        double period;
        const char* second;
        const char* message;
    } cases[] = {{0.0, "Rpm", "Token Mismatch: channel \"Rpm\" has the sample period 0.000000 s"},
                 {-0.01, "Rpm", "Token Mismatch: channel \"Rpm\" has the sample period -0.010000 s"},
                 {std::nan(""), "Rpm", "Token Mismatch: channel \"Rpm\" has the sample period nan s"},
                 {INFINITY, "Rpm", "Token Mismatch: channel \"Rpm\" has the sample period inf s"},
                 {0.01, "Speed", "Token Mismatch: channel \"Speed\" is recorded twice"}};
    for (const Case& c : cases) {
        {
            int header = 0;
            std::string configuration = "Tarnwick\\TopFuel.kcg";
            double offset = 0.0;
            CUDataArchive archive("bad.kvx", CUDataArchive::kWrite, header, configuration, offset);
            std::vector<float> samples(10, 1.0f);
            double good = 0.01, period = c.period, second = 0.0;
            std::string first = "Speed", other = c.second;
            archive.Channel(first, good, samples, second);
            archive.Channel(other, period, samples, second);
            archive.Close();
        }
        CKorvexItemsDoc run;
        VykPlatform::RecordingMessageHost boxes;
        run.SetMessageHost(&boxes);
        EXPECT_FALSE(run.OnOpenDocument("bad.kvx")) << "opened with period " << c.period << " and channel " << c.second;
        ASSERT_EQ(boxes.m_Boxes.size(), 2u);
        EXPECT_EQ(boxes.m_Boxes[0].text, c.message);
        EXPECT_EQ(boxes.m_Boxes[1].text, "Failed to open document: " + data.root + "bad.kvx");
        EXPECT_EQ(run.Total_Channels(), 0);
        EXPECT_TRUE(archiveForm(data.root + "bad.kvx"));
    }
}

// An "_AutoOn" value is an expression of the pages, truncated to a colour: RGB() puts red in the
// low byte, a plain number is the colour itself, RED() is the palette's red, a page value may
// name it, -1 takes the chart's next colour. A value that does not compile, or that no colour
// word holds, charts nothing.
TEST(KorvexItemsDoc, AutoOnColourIsAnExpressionOfThePages) {
    DataRoot data;
    writeRun("run.kvx", {});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    run.PageCompiler().FormOut_Set("Shade", "65280");
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t colour;
    } cases[] = {{"RGB(255,0,0)", true, 0x0000FF},
                 {" RGB( 0, 125 ,255) ", true, 0xFF7D00},
                 {"255", true, 0x0000FF},
                 {"255.9", true, 0x0000FF},
                 {"RED()", true, 200},
                 {"Shade", true, 0x00FF00},
                 {"-1", true, CKorvexItemsDoc::kNextChartColour},
                 {"RGB(1,2)", false, 0},
                 {"RGB(1,2,3", false, 0},
                 {"-2", false, 0},
                 {"1e20", false, 0}};
    for (const Case& c : cases) {
        std::uint32_t colour = 0;
        EXPECT_EQ(run.AutoOnColour(c.text, colour), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(colour, c.colour) << c.text;
    }
}

// The chart takes the colours the values give: 255 is pure red, -1 the next colour of the
// chart's selection; a key naming a channel the run lacks plots nothing, nor does a configuration.
TEST(KorvexChartDoc, AutoOnValuesChartInTheirColours) {
    DataRoot data;
    writeRun("run.kvx", {{"_AutoOn(Speed)", "255"}, {"_AutoOn(EngineRPM)", "-1"}, {"_AutoOn(Boost)", "255"}});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    CKorvexChartDoc chart;
    ASSERT_EQ(chart.Colours().LoadText("N 1 2 3\nY 0 128 0\nY 9 9 9\n"), 3);
    chart.ChartAutoOn(run);
    ASSERT_EQ(chart.Plot().GetSize(), 2);
    EXPECT_EQ(chart.ChannelColour(run, run.Channel_ID("Speed")), 0x0000FFu);
    EXPECT_EQ(chart.ChannelColour(run, run.Channel_ID("EngineRPM")), 0x008000u) << "the first colour switched on";
    run.SetConfigurationMode(true);
    EXPECT_TRUE(run.AutoOnChannels().empty()) << "a configuration charts nothing by itself";
}

TEST(KorvexItemsDoc, MissingFileIsAClearError) {
    DataRoot data;
    CKorvexItemsDoc run;
    VykPlatform::RecordingMessageHost boxes;
    run.SetMessageHost(&boxes);
    EXPECT_FALSE(run.OnOpenDocument("absent.kvx"));
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text, "Failed to open document: " + data.root + "absent.kvx");
}

// The auto channels become one grid in their colours; toggling a channel adds and removes it;
// closing the run removes its entries; drawing puts the curves in the entry colours.
TEST(KorvexChartDoc, AutoOnEntriesToggleAndDraw) {
    DataRoot data;
    writeRun("run.kvx", {{"_AutoOn(EngineRPM)", "RGB(255,0,0)"}, {"_AutoOn(Speed)", "RGB(0,0,255)"}});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    CKorvexChartDoc chart;
    chart.ChartAutoOn(run);
    CRtMultiRtPlot& plot = chart.Plot();
    ASSERT_EQ(plot.GetSize(), 2);
    EXPECT_TRUE(plot.Entry(0).m_Flags & CRtMultiRtPlot::kNewChart);
    EXPECT_FALSE(plot.Entry(1).m_Flags & CRtMultiRtPlot::kNewChart);
    EXPECT_EQ(chart.ChannelColour(run, run.Channel_ID("EngineRPM")), 0x0000FFu);
    EXPECT_EQ(chart.ChannelColour(run, run.Channel_ID("Speed")), 0xFF0000u);
    // The first entry of an empty chart puts it on the time axis's user scale (no X range is
    // remembered yet), which is remembered.
    EXPECT_DOUBLE_EQ(plot.X_Scale_Start(), -0.5);
    EXPECT_DOUBLE_EQ(plot.X_Scale_End(), 10.0);
    EXPECT_DOUBLE_EQ(chart.LastXStart(), -0.5);
    EXPECT_DOUBLE_EQ(chart.LastXEnd(), 10.0);

    VykPlatform::RecordingDrawSurface surface;
    EXPECT_EQ(chart.Draw(surface, VykPlatform::DrawRect{0, 0, 600, 400}), 0);  // one grid, led by entry 0
    auto pens = [&](const std::string& pen) {
        return std::count_if(surface.m_Calls.begin(), surface.m_Calls.end(),
                             [&](const std::string& c) { return c.rfind(pen, 0) == 0; });
    };
    EXPECT_GT(pens("pen 0000FF "), 0);
    EXPECT_GT(pens("pen FF0000 "), 0);

    const int gear = run.Channel_ID("Gear");
    EXPECT_TRUE(chart.ToggleChannel(run, gear));
    EXPECT_TRUE(chart.IsCharted(run, gear));
    EXPECT_EQ(plot.GetSize(), 3);
    EXPECT_FALSE(chart.ToggleChannel(run, gear));
    EXPECT_FALSE(chart.IsCharted(run, gear));
    chart.RemoveRun(run);
    EXPECT_EQ(plot.GetSize(), 0);
    VykPlatform::RecordingDrawSurface empty;
    EXPECT_EQ(chart.Draw(empty, VykPlatform::DrawRect{0, 0, 600, 400}), -1);
}

// Live charting follows the newest data: once it passes the last sixth of the X range, the range
// moves so that it sits at two thirds of the width; the chart looks every eleventh tick.
TEST(KorvexChartDoc, LiveChartingFollowsTheNewestData) {
    struct Row {
        double latest, start, end;
        bool moved;
        double newStart, newEnd;
    };
    const Row rows[] = {
        {5.0, 0.0, 30.0, false, 0.0, 30.0},
        {25.0, 0.0, 30.0, false, 0.0, 30.0},  // exactly at the last sixth: not yet
        {26.0, 0.0, 30.0, true, 6.0, 36.0},
        {100.0, 10.0, 16.0, true, 96.0, 102.0},
    };
    for (const Row& r : rows) {
        double start = r.start, end = r.end;
        EXPECT_EQ(CKorvexChartDoc::FollowRange(r.latest, start, end), r.moved) << r.latest;
        EXPECT_DOUBLE_EQ(start, r.newStart) << r.latest;
        EXPECT_DOUBLE_EQ(end, r.newEnd) << r.latest;
    }

    DataRoot data;
    writeRun("run.kvx", {{"_AutoOn(Speed)", "RGB(0,0,255)"}});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    CKorvexChartDoc chart;
    chart.ChartAutoOn(run);
    chart.Plot().Set_X_Scale(0.0, 0.3, 1);
    chart.StartLive(&run);
    for (int tick = 1; tick <= CKorvexChartDoc::kFollowTicks; ++tick)
        EXPECT_FALSE(chart.LiveTick()) << tick;
    EXPECT_TRUE(chart.LiveTick());
    EXPECT_GT(chart.Plot().X_Scale_End(), 1.0) << "the range moved on to the run's last second";
    EXPECT_DOUBLE_EQ(chart.Plot().X_Scale_End() - chart.Plot().X_Scale_Start(), 0.3);
    chart.RemoveRun(run);
    EXPECT_EQ(chart.LiveRun(), nullptr) << "a closed run is no longer charted live";
}

// Change Grid Legend walks the grid mark (and, apart from it, the second-grid mark) through the
// entries and wraps; Clear All Graphs clears the current run's lap alone, but everything when a
// second clear follows within 400 ms, and the colour sequence starts again.
TEST(KorvexChartDoc, ChangeGridAndClearAllGraphs) {
    DataRoot data;
    writeRun("a.kvx", {{"_AutoOn(EngineRPM)", "RGB(255,0,0)"}, {"_AutoOn(Speed)", "RGB(0,0,255)"}});
    writeRun("b.kvx", {{"_AutoOn(Speed)", "RGB(0,255,0)"}});
    CKorvexItemsDoc a, b;
    CKorvexChartDoc chart;
    ASSERT_NO_FATAL_FAILURE(openAndChartTwoRuns(a, b, chart));
    CRtMultiRtPlot& plot = chart.Plot();
    ASSERT_EQ(plot.GetSize(), 3);
    auto marked = [&](int flag) {
        std::vector<int> at;
        for (int i = 0; i < plot.GetSize(); ++i)
            if (plot.Entry(i).m_Flags & flag)
                at.push_back(i);
        return at;
    };
    for (int flag : {int(CRtMultiRtPlot::kXMaster), int(CRtMultiRtPlot::kRightAxisEntry)}) {
        const bool second = flag == CRtMultiRtPlot::kRightAxisEntry;
        for (int expected : {1, 2, 0, 1}) {
            chart.ChangeGrid(second);
            EXPECT_EQ(marked(flag), std::vector<int>{expected}) << "flag " << flag;
        }
    }
    EXPECT_EQ(marked(CRtMultiRtPlot::kXMaster), std::vector<int>{1}) << "the second-grid mark moved alone";
    EXPECT_FALSE(chart.DoubleGrid());
    chart.SetDoubleGrid(true);
    EXPECT_TRUE(chart.DoubleGrid());

    const std::uint32_t first = chart.Colours().NextColour();
    chart.Colours().NextColour();
    EXPECT_EQ(chart.ClearGraphs(&a, -1, 10000), 2) << "only the current run's entries";
    ASSERT_EQ(plot.GetSize(), 1);
    EXPECT_EQ(plot.Entry(0).m_pRt, &b);
    EXPECT_EQ(chart.Colours().NextColour(), first) << "the colour sequence starts again";
    chart.ChartAutoOn(a);
    EXPECT_EQ(chart.ClearGraphs(&a, 0, 20000), 0) << "no entry of lap 0";
    EXPECT_EQ(chart.ClearGraphs(&a, 0, 20000 + CKorvexChartDoc::kDoubleClearMs - 1), 3)
        << "a second clear within 400 ms clears every file";
    chart.ChartAutoOn(a);
    chart.ChartAutoOn(b);
    EXPECT_EQ(chart.ClearGraphs(&b, -1, 30000), 1);
    EXPECT_EQ(chart.ClearGraphs(&b, -1, 30000 + CKorvexChartDoc::kDoubleClearMs), 0) << "400 ms apart: not a double";
    EXPECT_EQ(chart.ClearGraphs(nullptr, -1, 40000), 2) << "no current run: everything";
    chart.ChangeGrid();
    EXPECT_EQ(plot.GetSize(), 0);
}

// Putting the grid on a channel marks that channel's entries of the run, every lap of it, and
// no other; removing one lap's entries leaves the run's other laps and the other run charted.
TEST(KorvexChartDoc, GridOnAChannelAndRemovingOneLap) {
    DataRoot data;
    writeRun("a.kvx", {{"_AutoOn(Speed)", "RGB(255,0,0)"}});
    writeRun("b.kvx", {{"_AutoOn(Speed)", "RGB(0,255,0)"}});
    CKorvexItemsDoc a, b;
    CKorvexChartDoc chart;
    ASSERT_NO_FATAL_FAILURE(openAndChartTwoRuns(a, b, chart));
    const int speed = a.Channel_ID("Speed");
    const int rpm = a.Channel_ID("EngineRPM");
    ASSERT_TRUE(chart.ToggleChannel(a, speed, 1));
    ASSERT_TRUE(chart.ToggleChannel(a, rpm, 1));
    ASSERT_TRUE(chart.ToggleChannel(a, speed, 2));
    CRtMultiRtPlot& plot = chart.Plot();
    // a: Speed -1, Speed 1, Rpm 1, Speed 2; b: Speed -1.
    ASSERT_EQ(plot.GetSize(), 5);
    auto grid = [&] {
        std::vector<int> at;
        for (int i = 0; i < plot.GetSize(); ++i)
            if (plot.Entry(i).m_Flags & CRtMultiRtPlot::kXMaster)
                at.push_back(i);
        return at;
    };
    chart.ChangeGrid();
    chart.SetGrid(a, speed);
    EXPECT_EQ(grid(), (std::vector<int>{0, 1, 3})) << "every lap of the run's channel, not the other run's";
    chart.SetGrid(b, b.Channel_ID("Speed"));
    EXPECT_EQ(grid(), std::vector<int>{4});
    chart.SetGrid(a, a.Channel_ID("Gear"));
    EXPECT_TRUE(grid().empty()) << "a channel not charted takes the grid from every entry";

    EXPECT_EQ(chart.RemoveRunLap(a, 3), 0);
    EXPECT_EQ(chart.RemoveRunLap(a, 1), 2);
    std::vector<std::pair<const CRt*, int>> left;
    for (int i = 0; i < plot.GetSize(); ++i)
        left.emplace_back(plot.Entry(i).m_pRt, plot.Entry(i).m_TimeSection);
    EXPECT_EQ(left, (std::vector<std::pair<const CRt*, int>>{{&a, -1}, {&a, 2}, {&b, -1}}));
    EXPECT_EQ(chart.RemoveRunLap(a, -1), 1) << "-1 is the whole run's entries, not its laps'";
    EXPECT_TRUE(chart.IsCharted(a, speed, 2));
    chart.RemoveRun(a);
    chart.RemoveRun(b);
}

// Nudge Up on a grid channel scaled 0 .. 100 shifts its scaling by 0.25, Down back; Reset
// restores the definition; a channel whose scaling cannot shift is left alone.
TEST(KorvexChartDoc, NudgesShiftTheGridChannel) {
    CKorvexItemsDoc run;
    const std::string timer = run.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
    run.Op_Add("", "Oil", "ScaledBuffer: (0=>0,1=>1) [(0,100),%.2lf,PSI]", "0.0", timer.c_str(), 0, 1, 0.0);
    run.Op_Add("", "Plain", "SimpleBuffer: [%.1lf,]", "0", timer.c_str(), 0, 1, 0.0);
    run.Op_CompileAll_AB();
    run.Op_CompileAll_C();
    CKorvexChartDoc chart;
    EXPECT_FALSE(chart.NudgeGrid(true)) << "empty chart";
    EXPECT_FALSE(chart.ResetGridScaling());
    ASSERT_TRUE(chart.ToggleChannel(run, run.Channel_ID("Oil")));
    chart.Plot().Entry(0).m_Plot.m_YStart = 0.0;
    chart.Plot().Entry(0).m_Plot.m_YEnd = 100.0;
    const std::string before = run.Channel(run.Channel_ID("Oil"))->Channel_Definition();
    ASSERT_TRUE(chart.NudgeGrid(true));
    EXPECT_TRUE(run.IsModified());
    const CRtIo* oil = run.Channel(run.Channel_ID("Oil"));
    EXPECT_NE(oil->Channel_Definition().find("(0=>0.25,1=>1.25)"), std::string::npos) << oil->Channel_Definition();
    ASSERT_TRUE(chart.NudgeGrid(false));
    EXPECT_NE(run.Channel(run.Channel_ID("Oil"))->Channel_Definition().find("(0=>0,1=>1)"), std::string::npos);
    ASSERT_TRUE(chart.NudgeGrid(true));
    ASSERT_TRUE(chart.ResetGridScaling());
    EXPECT_EQ(run.Channel(run.Channel_ID("Oil"))->Channel_Definition(), before);

    chart.RemoveRun(run);
    ASSERT_TRUE(chart.ToggleChannel(run, run.Channel_ID("Plain")));
    run.SetModifiedFlag(false);
    EXPECT_FALSE(chart.NudgeGrid(true));
    EXPECT_FALSE(run.IsModified());
    chart.RemoveRun(run);
}

// Alternate X mode: entries move to their run's distance channel and back to their timer, the
// X scale takes the mode's user scale; a run without a distance channel cannot be charted in
// that mode and says so.
TEST(KorvexChartDoc, AlternateXModeChartsAgainstTheDistanceChannel) {
    VykPlatform::RecordingMessageHost boxes;
    CKorvexItemsDoc run;
    run.SetMessageHost(&boxes);
    addSpeedAndDistance(run);
    CKorvexItemsDoc plain;
    plain.SetMessageHost(&boxes);
    plain.Op_Add("", "Speed", "SimpleBuffer: [%.1lf,mph]", "0", plain.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1).c_str(),
                 0, 1, 0.0);
    plain.Op_CompileAll_AB();
    plain.Op_CompileAll_C();
    run.m_AltAxisChannel = run.Channel_ID("Dist");
    CKorvexChartDoc chart;
    ASSERT_TRUE(chart.ToggleChannel(run, run.Channel_ID("Speed")));
    const int timerIndex = chart.Plot().Entry(0).m_XChannel;
    EXPECT_NE(timerIndex, run.Channel_ID("Dist"));
    chart.SetAlternateX(true);
    EXPECT_TRUE(chart.AlternateX());
    EXPECT_EQ(chart.Plot().Entry(0).m_XChannel, run.Channel_ID("Dist"));
    EXPECT_DOUBLE_EQ(chart.Plot().X_Scale_Start(), -200.0);
    EXPECT_DOUBLE_EQ(chart.Plot().X_Scale_End(), 1500.0);

    EXPECT_FALSE(chart.ToggleChannel(plain, plain.Channel_ID("Speed")));
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text.rfind("Selected file does not support alternate(non-time) X axis", 0), 0u);
    EXPECT_EQ(chart.Plot().GetSize(), 1);

    chart.SetAlternateX(false);
    EXPECT_EQ(chart.Plot().Entry(0).m_XChannel, timerIndex);
    EXPECT_TRUE(chart.ToggleChannel(plain, plain.Channel_ID("Speed")));
    chart.RemoveRun(plain);
    chart.RemoveRun(run);
}

// The last X range: the first curve of an empty chart takes the user scale until a range is
// remembered, later curves leave the X axis where it is, and a recompile (which scales every
// entry to its data) or a chart emptied and charted again puts the remembered range back; a
// reset goes to the user scale. The log pages' chart-time fields are refreshed with every
// remembered range.
TEST(KorvexChartDoc, LastXRangeIsRememberedAndPutBack) {
    DataRoot data;
    writeRun("run.kvx", {{"_AutoOn(Speed)", "RGB(0,0,255)"}});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    CKorvexChartDoc chart;
    std::vector<std::string> refreshed;
    chart.SetPageRefresh([&refreshed](const char* key) { refreshed.emplace_back(key); });
    chart.SetUserScale(1.0, 4.0);
    CRtMultiRtPlot& plot = chart.Plot();
    auto range = [&plot] { return std::make_pair(plot.X_Scale_Start(), plot.X_Scale_End()); };
    using Range = std::pair<double, double>;

    chart.ChartAutoOn(run);
    EXPECT_EQ(range(), Range(1.0, 4.0));
    EXPECT_EQ(refreshed, (std::vector<std::string>{"$ChartTimeMin", "$ChartTimeMax"}));

    plot.Set_X_Scale(0.2, 0.8, 1);  // a zoom
    chart.RememberXRange();
    EXPECT_EQ(Range(chart.LastXStart(), chart.LastXEnd()), Range(0.2, 0.8));
    ASSERT_TRUE(chart.ToggleChannel(run, run.Channel_ID("Gear")));
    EXPECT_EQ(range(), Range(0.2, 0.8)) << "a second curve leaves the X axis";
    chart.Recompile();
    EXPECT_EQ(range(), Range(0.2, 0.8)) << "rescaled to the data, then the remembered range";
    EXPECT_EQ(plot.GetSize(), 2);

    chart.RemoveRun(run);
    ASSERT_TRUE(chart.ToggleChannel(run, run.Channel_ID("EngineRPM")));
    EXPECT_EQ(range(), Range(0.2, 0.8)) << "the first curve again: the remembered range, not the user scale";

    chart.SetCursorTime(0.5);
    refreshed.clear();
    chart.ResetScale();
    EXPECT_EQ(range(), Range(1.0, 4.0));
    EXPECT_EQ(chart.CursorTime(), 0.0);
    EXPECT_EQ(Range(chart.LastXStart(), chart.LastXEnd()), Range(1.0, 4.0));
    EXPECT_EQ(refreshed.size(), 2u);
    chart.RemoveRun(run);
}

// The entries stay grouped by run and ordered by lap: one channel charted over laps 3, 1 and 2
// is drawn in the order 1, 2, 3, after the run's whole-run entries and before another run's.
TEST(KorvexChartDoc, EntriesOfARunAreOrderedByLap) {
    DataRoot data;
    writeRun("a.kvx", {{"_AutoOn(Speed)", "RGB(255,0,0)"}});
    writeRun("b.kvx", {{"_AutoOn(Speed)", "RGB(0,255,0)"}});
    CKorvexItemsDoc a, b;
    CKorvexChartDoc chart;
    ASSERT_NO_FATAL_FAILURE(openAndChartTwoRuns(a, b, chart));
    const int rpm = a.Channel_ID("EngineRPM");
    for (int lap : {3, 1, 2})
        ASSERT_TRUE(chart.ToggleChannel(a, rpm, lap));
    ASSERT_TRUE(chart.ToggleChannel(a, a.Channel_ID("Gear"), 1));
    std::vector<std::pair<const CRt*, int>> order;
    for (int i = 0; i < chart.Plot().GetSize(); ++i)
        order.emplace_back(chart.Plot().Entry(i).m_pRt, chart.Plot().Entry(i).m_TimeSection);
    const std::vector<std::pair<const CRt*, int>> expected = {{&a, -1}, {&a, 1}, {&a, 1}, {&a, 2}, {&a, 3}, {&b, -1}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(chart.Plot().Entry(2).m_YChannel, a.Channel_ID("Gear")) << "after the lap's first entry, in its grid";
    EXPECT_FALSE(chart.Plot().Entry(2).m_Flags & CRtMultiRtPlot::kNewChart);
    EXPECT_TRUE(chart.Plot().Entry(3).m_Flags & CRtMultiRtPlot::kNewChart);
    EXPECT_TRUE(chart.Plot().Entry(5).m_Flags & CRtMultiRtPlot::kNewChart) << "the other run keeps its own grid";
    chart.RemoveRun(a);
    chart.RemoveRun(b);
}

// A run whose distance channel is a lap-stretch channel of lap length 1320 sets the alternate
// user scale to a tenth of a lap on either side: -132 .. 1452.
TEST(KorvexChartDoc, LapStretchDistanceSetsTheAlternateUserScale) {
    CKorvexItemsDoc run;
    VykPlatform::RecordingMessageHost boxes;
    run.SetMessageHost(&boxes);
    const std::string timer = addSpeedAndDistance(run);
    CKorvexChartDoc chart;
    run.m_AltAxisChannel = run.Channel_ID("Dist");
    ASSERT_TRUE(chart.ToggleChannel(run, run.Channel_ID("Speed")));
    EXPECT_EQ(chart.AltUserStart(), -200.0) << "a plain distance channel leaves the alternate scale";
    chart.RemoveRun(run);

    CRtAux_ValStretch::Enable();
    run.Op_Add("", "Track", "ValStretch: \"none.cnv\" [ft]", "Dist", timer.c_str(), 0, 1, 0.0);
    const int track = run.Channel_ID("Track");
    ASSERT_GE(track, 0);
    auto* stretch = dynamic_cast<CRtAux_ValStretch*>(run.Channel(track));
    ASSERT_NE(stretch, nullptr);
    stretch->Read_ConvText("1000 HARD\n320 SOFT\n");
    ASSERT_DOUBLE_EQ(stretch->LapLength(), 1320.0);
    run.m_AltAxisChannel = track;
    ASSERT_TRUE(chart.ToggleChannel(run, run.Channel_ID("Speed")));
    EXPECT_DOUBLE_EQ(chart.AltUserStart(), -132.0);
    EXPECT_DOUBLE_EQ(chart.AltUserEnd(), 1452.0);
    chart.RemoveRun(run);
}

// The container form byte by byte: magic 5C 07 04 35, version 34 32 40 8A, the page values as a
// count and pairs of counted strings, the page sources as a count and counted strings, then the
// run document (its channel count first).
TEST(KorvexItemsDoc, ContainerFormLaidOutFieldByField) {
    DataRoot data;
    CKorvexItemsDoc doc;
    const std::string timer = doc.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
    doc.Op_Add("", "Speed", "SimpleBuffer: [%.1lf,mph]", "0", timer.c_str(), 0, 1, 0.0);
    doc.Op_CompileAll_AB();
    doc.Op_CompileAll_C();
    doc.PageCompiler().FormOut_Set("_ZBUS_BAUD", "9600");
    doc.PageCompiler().Src_Add("<p>");
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnSaveDocument(data.root + "a.kcg"));
    EXPECT_FALSE(doc.IsModified());
    const std::vector<unsigned char> bytes = readFileBytes(data.root + "a.kcg");
    const std::vector<unsigned char> expected = {0x5C, 0x07, 0x04, 0x35, 0x34, 0x32, 0x40, 0x8A,
                                                 0x01, 0x00, 10, '_', 'Z', 'B', 'U', 'S', '_', 'B', 'A', 'U', 'D',
                                                 4, '9', '6', '0', '0', 0x01, 0x00, 3, '<', 'p', '>',
                                                 0x02, 0x00, 0x00, 0x00};  // two channels: the timer and Speed
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    // Saving set the link's baud rate from the page value.
    EXPECT_EQ(doc.m_BaudRate, 9600u);
}

// A file of the oldest version has no page section: it opens with its channels and no pages,
// and is written back in the current version with an empty page section. Only a name ending
// exactly in ".kcg" opens as a configuration.
TEST(KorvexItemsDoc, OldestVersionOpensWithoutPagesAndConfigurationModeFollowsTheName) {
    DataRoot data;
    std::vector<unsigned char> current = readFileBytes(data.root + "Tarnwick/TopFuel.kcg");
    // Page values: one pair ("Track", "Default"); sources: one page.
    const std::size_t pagesEnd = 8 + 2 + 1 + 5 + 1 + 7 + 2 + 1 + std::string("<TITLE>Car</TITLE>").size();
    std::vector<unsigned char> oldest(current.begin(), current.begin() + 8);
    oldest[4] = 0x32;
    oldest.insert(oldest.end(), current.begin() + static_cast<std::ptrdiff_t>(pagesEnd), current.end());
    // The oldest run data has no time base: after the channel records (flags, five short
    // strings, priority, start value) and the six texts, drop the 8 bytes of the time base.
    std::size_t at = 8;
    const unsigned count = oldest[at];
    at += 4;
    for (unsigned c = 0; c < count; ++c) {
        at += 4;
        for (int text = 0; text < 5; ++text)
            at += 1 + oldest[at];
        at += 4 + 8;
    }
    for (int text = 0; text < 6; ++text)
        at += 1 + oldest[at];
    const std::vector<unsigned char> timeBase(oldest.begin() + static_cast<std::ptrdiff_t>(at),
                                              oldest.begin() + static_cast<std::ptrdiff_t>(at + 8));
    EXPECT_EQ(timeBase, std::vector<unsigned char>(8, 0));
    oldest.erase(oldest.begin() + static_cast<std::ptrdiff_t>(at), oldest.begin() + static_cast<std::ptrdiff_t>(at + 8));
    writeFileBytes(data.root + "old.kcg", oldest);
    writeFileBytes(data.root + "old.KCG", oldest);

    CKorvexItemsDoc config;
    ASSERT_TRUE(config.OnOpenDocument(data.root + "old.kcg"));
    EXPECT_TRUE(config.IsConfigurationMode());
    EXPECT_EQ(config.PageCompiler().Src_GetSize(), 0);
    EXPECT_EQ(config.PageCompiler().FormOut_GetSize(), 0);
    EXPECT_GE(config.Channel_ID("Gear"), 0);
    EXPECT_EQ(config.DataChannels().size(), 3u);  // a configuration lists its channels without data
    EXPECT_EQ(config.PathName(), data.root + "old.kcg");
    ASSERT_TRUE(config.OnSaveDocument(data.root + "saved.kcg"));
    const std::vector<unsigned char> saved = readFileBytes(data.root + "saved.kcg");
    const std::vector<unsigned char> head = {0x5C, 0x07, 0x04, 0x35, 0x34, 0x32, 0x40, 0x8A, 0, 0, 0, 0};
    ASSERT_GE(saved.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
    EXPECT_TRUE(std::equal(saved.begin() + 12, saved.end(), current.begin() + static_cast<std::ptrdiff_t>(pagesEnd), current.end()));

    CKorvexItemsDoc capitals;
    ASSERT_TRUE(capitals.OnOpenDocument(data.root + "old.KCG"));
    EXPECT_FALSE(capitals.IsConfigurationMode());
}

// Opening a run file: its channel records redefine the configuration's buffered channels of the
// same name; a record for another name, or for a channel that is no buffer (the timer), is
// skipped but still adds the timer of its period; a tag overwrites the configuration's page
// value; the container copy reopens with the same data.
TEST(KorvexItemsDoc, RunFileOpensThroughItsConfigurationAndIsKeptInContainerForm) {
    DataRoot data;
    {
        int header = 1234;
        std::string configuration = "  Tarnwick\\TopFuel.kcg ";
        double offset = 0.0;
        CUDataArchive archive("run.kvx", CUDataArchive::kWrite, header, configuration, offset);
        std::string track = "Track", tarnwick = "Tarnwick";
        archive.Tag(track, tarnwick);
        std::vector<float> speed = {0.0f, 10.0f, 20.0f, 30.0f};
        std::vector<float> other = {5.0f, 5.0f};
        double period = 0.05, slow = 0.5, second = 0.0;
        std::string n1 = "Speed", n2 = "Boost", n3 = "T_0.025";
        archive.Channel(n1, period, speed, second);
        archive.Channel(n2, slow, other, second);
        archive.Channel(n3, period, other, second);
        archive.Close();
    }
    CKorvexItemsDoc run;
    VykPlatform::RecordingMessageHost boxes;
    run.SetMessageHost(&boxes);
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    EXPECT_TRUE(boxes.m_Boxes.empty());
    EXPECT_EQ(run.PathName(), data.root + "run.kvx");
    EXPECT_EQ(run.TagValue("Track"), "Tarnwick");
    EXPECT_EQ(run.Channel_ID("Boost"), -1);
    EXPECT_GE(run.Channel_ID("T_0.5"), 0);  // the skipped record's period still has its timer
    const int speed = run.Channel_ID("Speed");
    EXPECT_EQ(run.Channel(speed)->Channel_Timer(), "T_0.05");
    EXPECT_EQ(run.Channel_Unit(speed), "mph");
    EXPECT_NEAR(run.Channel(speed)->Value(0.1, 0), 20.0, 1e-4);
    EXPECT_EQ(run.DataChannels(), std::vector<int>{speed});  // only channels holding data
    EXPECT_EQ(run.PageCompiler().Src_GetSize(), 1);

    const std::vector<unsigned char> copy = readFileBytes(data.root + "run.kvx");
    ASSERT_GE(copy.size(), 8u);
    EXPECT_EQ(copy[0], 0x5C);
    EXPECT_EQ(copy[7], 0x8A);
    CKorvexItemsDoc again;
    ASSERT_TRUE(again.OnOpenDocument(data.root + "run.kvx"));
    EXPECT_EQ(again.PathName(), data.root + "run.kvx");
    EXPECT_FALSE(std::filesystem::exists(data.root + "run.kvx.kvx"));
    EXPECT_NEAR(again.Channel(again.Channel_ID("Speed"))->Value(0.1, 0), 20.0, 1e-4);
    EXPECT_EQ(again.TagValue("Track"), "Tarnwick");
}

// A run whose configuration is missing, is no configuration, or is no regular file (a device
// would fill the memory, a FIFO would wait for good) opens no document and leaves no copy; the
// messages name the file.
TEST(KorvexItemsDoc, RunWithoutUsableConfigurationFailsToOpen) {
    DataRoot data;
    writeFileBytes(data.root + "Tarnwick/Broken.kcg", {'n', 'o', 't', ' ', 'a', ' ', 'c', 'o', 'n', 'f'});
    ASSERT_EQ(::mkfifo((data.root + "Tarnwick/Pipe.kcg").c_str(), 0600), 0);
    struct Case {
        const char* configuration;
        std::string message;
    } cases[] = {{"Tarnwick\\Absent.kcg", "Failed reading file: " + data.root + "Tarnwick\\Absent.kcg: it cannot be opened"},
                 {"Tarnwick\\Broken.kcg", "File " + data.root + "Tarnwick\\Broken.kcg is not a valid configuration"},
                 {"/dev/zero", "Failed reading file: /dev/zero: it is not a regular file"},
                 {"Tarnwick\\Pipe.kcg", "Failed reading file: " + data.root + "Tarnwick\\Pipe.kcg: it is not a regular file"}};
    for (const Case& c : cases) {
        {
            int header = 0;
            std::string configuration = c.configuration;
            double offset = 0.0;
            CUDataArchive archive("run.kvx", CUDataArchive::kWrite, header, configuration, offset);
            archive.Close();
        }
        CKorvexItemsDoc run;
        VykPlatform::RecordingMessageHost boxes;
        run.SetMessageHost(&boxes);
        EXPECT_FALSE(run.OnOpenDocument("run.kvx"));
        ASSERT_EQ(boxes.m_Boxes.size(), 2u);
        EXPECT_EQ(boxes.m_Boxes[0].text, c.message);
        EXPECT_EQ(run.Total_Channels(), 0);
        EXPECT_TRUE(archiveForm(data.root + "run.kvx"));
    }
}

// A page-value count far beyond the bytes in the file is refused before anything is allocated,
// as is a channel count; the open fails with a message instead of running out of memory.
TEST(KorvexItemsDoc, CountsBeyondTheFileAreRefusedAsDamaged) {
    DataRoot data;
    const std::vector<std::vector<unsigned char>> files = {
        {0x5C, 0x07, 0x04, 0x35, 0x34, 0x32, 0x40, 0x8A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
        {0x5C, 0x07, 0x04, 0x35, 0x34, 0x32, 0x40, 0x8A, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
        {0x5C, 0x07, 0x04, 0x35, 0x34, 0x32, 0x40, 0x8A, 0, 0, 1, 0, 0xFF, 0xFF, 0x00, 0x10}};
    for (const auto& file : files) {
        writeFileBytes(data.root + "big.kcg", file);
        CKorvexItemsDoc doc;
        VykPlatform::RecordingMessageHost boxes;
        doc.SetMessageHost(&boxes);
        EXPECT_FALSE(doc.OnOpenDocument(data.root + "big.kcg"));
        ASSERT_FALSE(boxes.m_Boxes.empty());
        EXPECT_EQ(boxes.m_Boxes.back().text, "Failed to open document: " + data.root + "big.kcg");
    }
}

// Shared pages: with "_LOGSRC_OVERWRITE" 1 the pages of "_LOGSRC_FILE" are shown; when that file
// is gone the flag is reset and the document's own pages stay. Rt_Constant reads page values,
// 0.0 for a name without one, and knows every name.
TEST(KorvexItemsDoc, SharedPagesConstantsAndBaudRate) {
    DataRoot data;
    CKorvexItemsDoc doc;
    doc.Op_CompileAll_AB();
    doc.Op_CompileAll_C();
    doc.PageCompiler().Src_Add("<own>");
    doc.PageCompiler().FormOut_Set("_LOGSRC_OVERWRITE", "1");
    doc.PageCompiler().FormOut_Set("_LOGSRC_FILE", "Tarnwick\\TopFuel.kcg");
    doc.PageCompiler().FormOut_Set("_ZBUS_BAUD", "19200");
    doc.PageCompiler().FormOut_Set("Weight", "2310.5 lb");
    ASSERT_TRUE(doc.OnSaveDocument(data.root + "shared.kvx"));
    doc.PageCompiler().FormOut_Set("_LOGSRC_FILE", "Tarnwick\\Gone.kcg");
    ASSERT_TRUE(doc.OnSaveDocument(data.root + "gone.kvx"));

    CKorvexItemsDoc shared;
    ASSERT_TRUE(shared.OnOpenDocument(data.root + "shared.kvx"));
    EXPECT_TRUE(shared.HasCommonPages());
    EXPECT_STREQ(shared.PageCompiler().Src_GetAt(0), "<TITLE>Car</TITLE>");
    EXPECT_EQ(shared.m_BaudRate, 19200u);
    double value = -1.0;
    EXPECT_EQ(shared.Rt_Constant("Weight", value), 0);
    EXPECT_EQ(value, 2310.5);
    EXPECT_EQ(shared.Rt_Constant("Nothing", value), 0);
    EXPECT_EQ(value, 0.0);
    // Saving puts the document's own pages back before they are written.
    ASSERT_TRUE(shared.OnSaveDocument(data.root + "shared.kvx"));
    EXPECT_STREQ(shared.PageCompiler().Src_GetAt(0), "<TITLE>Car</TITLE>");

    CKorvexItemsDoc gone;
    ASSERT_TRUE(gone.OnOpenDocument(data.root + "gone.kvx"));
    EXPECT_FALSE(gone.HasCommonPages());
    EXPECT_EQ(gone.TagValue("_LOGSRC_OVERWRITE"), "0");
    EXPECT_STREQ(gone.PageCompiler().Src_GetAt(0), "<own>");

    // Shared pages named as a device or a FIFO are not read: the document's own pages stay.
    ASSERT_EQ(::mkfifo((data.root + "Tarnwick/Pipe.kcg").c_str(), 0600), 0);
    for (const char* source : {"/dev/zero", "Tarnwick\\Pipe.kcg"}) {
        doc.PageCompiler().FormOut_Set("_LOGSRC_FILE", source);
        ASSERT_TRUE(doc.OnSaveDocument(data.root + "device.kvx"));
        CKorvexItemsDoc device;
        ASSERT_TRUE(device.OnOpenDocument(data.root + "device.kvx")) << source;
        EXPECT_FALSE(device.HasCommonPages()) << source;
        EXPECT_STREQ(device.PageCompiler().Src_GetAt(0), "<own>") << source;
    }
}

// Saving a document over its file on a full disk (files may not grow past 4 KiB) or in a locked
// folder keeps the old file and no temporary, and the box tells the file and the system's cause.
TEST(KorvexItemsDoc, AFailedSaveKeepsTheOldFileAndTellsTheCause) {
    DataRoot data;
    std::filesystem::create_directories(data.root + "runs");
    const std::string path = data.root + "runs/own.kvx";
    {
        std::ofstream old(path, std::ios::binary);
        old << "old document";
    }
    for (const int cause : {EFBIG, EACCES}) {
        SCOPED_TRACE(cause);
        const auto told = [&] {
            CKorvexItemsDoc doc;
            VykPlatform::RecordingMessageHost boxes;
            doc.SetMessageHost(&boxes);
            doc.Op_CompileAll_AB();
            doc.Op_CompileAll_C();
            doc.PageCompiler().Src_Add(std::string(9600, 'p').c_str());
            return !doc.OnSaveDocument(path) && boxes.m_Boxes.size() == 1 &&
                   boxes.m_Boxes[0].text.rfind("Failed writing to file: " + path + "\n\nIt could not be written: ", 0) == 0 &&
                   boxes.m_Boxes[0].text.find(std::strerror(cause)) != std::string::npos;
        };
        EXPECT_EQ(cause == EFBIG ? VykTest::runWithFileSizeLimit(4096, told)
                                 : VykTest::runInLockedFolder(data.root + "runs", told),
                  1);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old document");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.root + "runs"), std::filesystem::directory_iterator()), 1);
    }
}

// When the container copy of a foreign file cannot be written (a folder stands in its place), the
// run still opens under its own name and stays modified, so its data is not taken as saved.
TEST(KorvexItemsDoc, UnwritableCopyLeavesTheRunModified) {
    DataRoot data;
    writeRun("run.dat", {});
    std::filesystem::create_directories(data.root + "run.dat.kvx");
    CKorvexItemsDoc run;
    VykPlatform::RecordingMessageHost boxes;
    run.SetMessageHost(&boxes);
    EXPECT_TRUE(run.OnOpenDocument("run.dat"));
    EXPECT_EQ(run.PathName(), data.root + "run.dat");
    EXPECT_TRUE(run.IsModified());
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text, "Failed writing to file: " + data.root + "run.dat.kvx\n\nIt could not be written: " +
                                         std::strerror(EISDIR) + ".\nThe file on the disk was not changed.");
    EXPECT_TRUE(std::filesystem::is_directory(data.root + "run.dat.kvx"));
}

// The viewer shows a run before it writes the run's container copy: the open takes the copy's
// name (the run file's own) and leaves the copy to be written afterwards, once, over the run;
// when a copy beside a foreign file cannot be written, the run keeps its own name and stays
// modified.
TEST(KorvexItemsDoc, DeferredCopyIsWrittenAfterTheOpen) {
    DataRoot data;
    writeRun("run.kvx", {});
    CKorvexItemsDoc run;
    run.DeferContainerCopy(true);
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    EXPECT_EQ(run.PathName(), data.root + "run.kvx");
    EXPECT_TRUE(run.HasPendingCopy());
    EXPECT_TRUE(archiveForm(data.root + "run.kvx")) << "nothing written inside the open";
    EXPECT_TRUE(run.WritePendingCopy());
    EXPECT_FALSE(run.HasPendingCopy());
    EXPECT_FALSE(run.IsModified());
    EXPECT_FALSE(archiveForm(data.root + "run.kvx"));
    EXPECT_FALSE(std::filesystem::exists(data.root + "run.kvx.kvx"));
    CKorvexItemsDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(data.root + "run.kvx"));
    EXPECT_EQ(copy.Channel_ID("Speed") >= 0, true);
    EXPECT_FALSE(copy.HasPendingCopy()) << "a run in container form is not written again";

    writeRun("run.dat", {});
    std::filesystem::create_directories(data.root + "run.dat.kvx");
    CKorvexItemsDoc blocked;
    VykPlatform::RecordingMessageHost boxes;
    blocked.SetMessageHost(&boxes);
    blocked.DeferContainerCopy(true);
    ASSERT_TRUE(blocked.OnOpenDocument("run.dat"));
    EXPECT_EQ(blocked.PathName(), data.root + "run.dat.kvx");
    EXPECT_FALSE(blocked.WritePendingCopy());
    EXPECT_EQ(blocked.PathName(), data.root + "run.dat");
    EXPECT_TRUE(blocked.IsModified());
    EXPECT_TRUE(blocked.WritePendingCopy()) << "tried once";
}

// A foreign file (one not named as a run file) opened again finds the container copy beside it
// written by the earlier open (or saved over by the user since): the copy is kept, not written
// out once more. A file converted again since (newer than its copy) gets its copy written anew.
TEST(KorvexItemsDoc, ACurrentCopyIsKeptAndAStaleOneWrittenAgain) {
    DataRoot data;
    writeRun("run.dat", {});
    const std::string copyPath = data.root + "run.dat.kvx";
    {
        CKorvexItemsDoc first;
        ASSERT_TRUE(first.OnOpenDocument("run.dat"));
    }
    ASSERT_TRUE(std::filesystem::exists(copyPath));
    // The user's save over the copy: its bytes mark it.
    std::vector<unsigned char> saved = readFileBytes(copyPath);
    saved.push_back(0x42);
    {
        std::ofstream(copyPath, std::ios::binary).write(reinterpret_cast<const char*>(saved.data()),
                                                        static_cast<std::streamsize>(saved.size()));
    }
    const auto runTime = std::filesystem::last_write_time(data.root + "run.dat");
    std::filesystem::last_write_time(copyPath, runTime + std::chrono::seconds(5));
    for (const bool deferred : {false, true}) {
        CKorvexItemsDoc again;
        again.DeferContainerCopy(deferred);
        ASSERT_TRUE(again.OnOpenDocument("run.dat"));
        EXPECT_EQ(again.PathName(), copyPath);
        EXPECT_FALSE(again.HasPendingCopy()) << deferred;
        EXPECT_FALSE(again.IsModified());
        EXPECT_EQ(readFileBytes(copyPath), saved) << "the copy is not written again, deferred " << deferred;
    }

    std::filesystem::last_write_time(copyPath, runTime - std::chrono::seconds(5));
    CKorvexItemsDoc converted;
    ASSERT_TRUE(converted.OnOpenDocument("run.dat"));
    EXPECT_NE(readFileBytes(copyPath), saved) << "an older copy is written from the run again";
    EXPECT_GT(std::filesystem::last_write_time(copyPath), runTime);
}

// Set Start Time makes the cursor's moment time 0; a nudge moves the run by a thousandth of
// the chart's X range.
TEST(KorvexItemsDocCommands, StartTimeAndNudgesMoveTheRun) {
    DataRoot data;
    writeRun("run.kvx", {});
    CKorvexItemsDoc run;
    ASSERT_TRUE(run.OnOpenDocument("run.kvx"));
    const int speed = run.Channel_ID("Speed");
    run.SetStartTime(0.25);
    EXPECT_TRUE(run.IsModified());
    EXPECT_NEAR(run.Channel(speed)->Value(0.0, 0), 25.0, 1e-3);  // the former 0.25 s at 0
    run.Nudge(0.0, 10.0, true);
    EXPECT_NEAR(run.Channel_FileStartTime(), -0.24, 1e-12);
    run.Nudge(0.0, 10.0, false);
    run.Nudge(0.0, 10.0, false);
    EXPECT_NEAR(run.Channel_FileStartTime(), -0.26, 1e-12);
}

// Segment times over the lap markers (codes 2 and up) and segment markers (code 1): with a lap
// marker at 1 s, a segment marker at 3 s and a lap marker at 6 s, lap 0's first segment takes
// 2 s, its second 3 s and there is no third.
TEST(KorvexItemsDocCommands, LapSegmentTimeTable) {
    DataRoot data;
    CKorvexItemsDoc doc;
    EXPECT_EQ(doc.LapSegmentTime(0, 1), 1.7976931348623157e308);  // no TimeEvent channel
    doc.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
    doc.Op_CompileAll_AB();
    doc.Op_CompileAll_C();
    doc.FindLapChannels();
    ASSERT_NE(doc.TimeEventChannel(), nullptr);
    EXPECT_EQ(doc.LapSegmentTime(0, 1), 0.0);  // no events
    auto* events = static_cast<CRtAux_TimeEvent*>(doc.TimeEventChannel());
    events->EV_Insert(1.0, 2);
    events->EV_Insert(3.0, 1);
    events->EV_Insert(6.0, 2);
    const double none = 1.7976931348623157e308;
    struct Case {
        int lap, segment;
        double expected;
    } cases[] = {{0, 1, 2.0}, {0, 2, 3.0}, {0, 3, none}, {1, 1, none}, {5, 1, none}, {0, 0, 0.0}, {-1, 1, none}};
    for (const Case& c : cases)
        EXPECT_EQ(doc.LapSegmentTime(c.lap, c.segment), c.expected) << c.lap << "," << c.segment;
}

// The CUSTOM links name channels by name or type; a channel the file lacks is reported with
// the file's wording and nothing is edited.
TEST(KorvexItemsDocCommands, EditingAMissingChannelIsReported) {
    DataRoot data;
    CKorvexItemsDoc doc;
    VykPlatform::RecordingMessageHost boxes;
    doc.SetMessageHost(&boxes);
    EXPECT_FALSE(doc.EditChannelByName("Boost"));
    EXPECT_FALSE(doc.EditChannelByType("VSTRETCH", 2));
    ASSERT_EQ(boxes.m_Boxes.size(), 2u);
    EXPECT_EQ(boxes.m_Boxes[0].text, "Channel Boost does not exist in this file");
    EXPECT_EQ(boxes.m_Boxes[0].caption, "Error searching IO");
    EXPECT_EQ(boxes.m_Boxes[1].text, "Channel 2 of type VSTRETCH does not exist in this file");
    EXPECT_FALSE(doc.IsModified());
}

// Force Common Log Def. switches to the pages of "_LOGSRC_FILE" and back to the document's
// own (read again from its file); an unreadable file switches nothing.
TEST(KorvexItemsDocCommands, CommonPagesSwitch) {
    DataRoot data;
    CKorvexItemsDoc doc;
    doc.Op_CompileAll_AB();
    doc.Op_CompileAll_C();
    doc.PageCompiler().Src_Add("<own>");
    doc.PageCompiler().FormOut_Set("_LOGSRC_FILE", "Tarnwick\\Gone.kcg");
    ASSERT_TRUE(doc.OnSaveDocument(data.root + "own.kvx"));
    ASSERT_TRUE(doc.OnOpenDocument(data.root + "own.kvx"));
    EXPECT_FALSE(doc.ToggleCommonPages());
    EXPECT_EQ(doc.TagValue("_LOGSRC_OVERWRITE"), "");
    doc.PageCompiler().FormOut_Set("_LOGSRC_FILE", "Tarnwick\\TopFuel.kcg");
    EXPECT_TRUE(doc.ToggleCommonPages());
    EXPECT_TRUE(doc.HasCommonPages());
    EXPECT_EQ(doc.TagValue("_LOGSRC_OVERWRITE"), "1");
    EXPECT_STREQ(doc.PageCompiler().Src_GetAt(0), "<TITLE>Car</TITLE>");
    EXPECT_TRUE(doc.ToggleCommonPages());
    EXPECT_FALSE(doc.HasCommonPages());
    EXPECT_EQ(doc.TagValue("_LOGSRC_OVERWRITE"), "0");
    EXPECT_STREQ(doc.PageCompiler().Src_GetAt(0), "<own>");
}

// An old data file of the cartridge loggers opens as a run: its image's channels filled from
// its records, its notes pages as tag pages, kept in container form beside it; a file of no
// known kind is refused with the file-type error.
TEST(KorvexItemsDoc, OldCartridgeDataFilesOpenAsRuns) {
    DataRoot data;
    std::vector<unsigned char> file = {2};
    std::vector<unsigned char> image(4530, 0);
    const char name[] = "Oil";
    std::copy(name, name + 3, image.begin() + 40);
    image[40 + 26] = 3;  // VOLTAGE
    const float points[] = {0.0f, 0.0f, 5.0f, 100.0f};
    std::memcpy(image.data() + 40 + 30, points, sizeof points);
    image[4264] = 1;  // one descriptor
    file.insert(file.end(), image.begin(), image.end());
    std::vector<unsigned char> notes(18860, 0);
    const char label[] = "Driver";
    std::copy(label, label + 6, notes.begin() + 40 + 20);
    std::copy(name, name + 3, notes.begin() + 40 + 270);
    file.insert(file.end(), notes.begin(), notes.end());
    const std::vector<unsigned char> descriptor = {3, 0, 10, 0, 2, 0, 0, 0, 0, 0};
    file.insert(file.end(), descriptor.begin(), descriptor.end());
    file.push_back(64);
    file.push_back(128);
    writeFileBytes(data.root + "old.dat", file);

    VykPlatform::RecordingMessageHost boxes;
    CKorvexItemsDoc doc;
    doc.SetMessageHost(&boxes);
    ASSERT_TRUE(doc.OnOpenDocument(data.root + "old.dat"));
    EXPECT_TRUE(boxes.m_Boxes.empty());
    EXPECT_EQ(doc.PathName(), data.root + "old.dat.kvx");
    const CRtIo* oil = doc.Channel(doc.Channel_ID("Oil"));
    ASSERT_NE(oil, nullptr);
    EXPECT_NEAR(oil->Buffer().At(1), 128 * 5.0 / 256, 1e-6);
    ASSERT_EQ(doc.PageCompiler().Src_GetSize(), 1);
    EXPECT_EQ(doc.TagValue("_Converted_S0_P0_Q0"), "Oil");

    writeFileBytes(data.root + "odd.dat", {7, 1, 2, 3});
    CKorvexItemsDoc odd;
    odd.SetMessageHost(&boxes);
    EXPECT_FALSE(odd.OnOpenDocument(data.root + "odd.dat"));
    ASSERT_FALSE(boxes.m_Boxes.empty());
    EXPECT_EQ(boxes.m_Boxes[0].caption, "RT Error");
    EXPECT_NE(boxes.m_Boxes[0].text.find("Do not know how to open this file type"), std::string::npos)
        << boxes.m_Boxes[0].text;
}

// An old set-up file: after its first byte, each configuration image becomes a configuration
// named by the text at its start; a name that would leave the folder is refused, a missing file
// reported.
TEST(KorvexItemsDoc, OldSetUpFileBecomesConfigurationFiles) {
    DataRoot data;
    std::vector<unsigned char> file = {0};
    for (const char* name : {"Alpha", "../Evil"}) {
        std::vector<unsigned char> image(4530, 0);
        std::copy(name, name + std::strlen(name), image.begin());
        const char channel[] = "Oil";
        std::copy(channel, channel + 3, image.begin() + 40);
        image[40 + 26] = 6;  // COUNT
        file.insert(file.end(), image.begin(), image.end());
    }
    file.push_back(0);  // a tail shorter than an image is not one
    writeFileBytes(data.root + "Kosetup.dat", file);
    std::filesystem::create_directories(data.root + "OldConfigs");
    VykPlatform::RecordingMessageHost boxes;
    EXPECT_EQ(CKorvexItemsDoc::ConvertOldConfigurations(data.root + "Kosetup.dat", data.root + "OldConfigs/", boxes), 1);
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text.rfind("Failed writing to file: ", 0), 0u) << boxes.m_Boxes[0].text;
    EXPECT_FALSE(std::filesystem::exists(data.root + "Evil.kcg"));
    CKorvexItemsDoc alpha;
    alpha.SetMessageHost(&boxes);
    ASSERT_TRUE(alpha.LoadConfiguration(data.root + "OldConfigs/Alpha.kcg"));
    EXPECT_GE(alpha.Channel_ID("Oil"), 0);

    boxes.m_Boxes.clear();
    EXPECT_EQ(CKorvexItemsDoc::ConvertOldConfigurations(data.root + "missing.dat", data.root + "OldConfigs/", boxes), 0);
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text, "Cannot open file: " + data.root + "missing.dat");
}

// The search object reads the page values of container files, runs and configurations alike;
// a file of another form holds no values, even right after a file that matched.
TEST(KorvexSearchLog, ContainerFilesAreSearchedByTheirValues) {
    DataRoot data;
    auto save = [&](const std::string& name, const char* track) {
        CKorvexItemsDoc doc;
        doc.PageCompiler().FormOut_Set("Track", track);
        doc.PageCompiler().Src_Add("<TITLE>Run</TITLE>");
        doc.Op_CompileAll_AB();
        doc.Op_CompileAll_C();
        ASSERT_TRUE(doc.OnSaveDocument(data.root + name));
    };
    save("a.kvx", "Oval");
    save("b.kvx", "Strip");
    // Sorted after a.kvx, a file of another form that a stale value would let through.
    writeFileBytes(data.root + "a_old.kvx", {1, 2, 3, 4, 5, 6, 7, 8, 9});

    CKorvexSearchLog search;
    ASSERT_EQ(search.File_Read((data.root + "a.kvx").c_str()), 0);
    EXPECT_STREQ(search.FormOut_Get("Track"), "Oval");
    EXPECT_EQ(search.Src_GetSize(), 1);
    EXPECT_EQ(search.GetSubsetType(), 100);
    ASSERT_EQ(search.File_Read((data.root + "a_old.kvx").c_str()), 0);
    EXPECT_STREQ(search.FormOut_Get("Track"), "");
    EXPECT_EQ(search.Src_GetSize(), 0);

    search.Conditions_ForceSize(1);
    search.Conditions_Set(0, 1, "Track", "Oval", "");
    std::vector<std::string> found;
    search.Search(found, data.root.c_str(), "kvx");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].ends_with("a.kvx")) << found[0];
    EXPECT_TRUE(search.Unreadable().empty());
}
