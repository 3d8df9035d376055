// The viewer's run document and chart document: a run file's channels, tags and "_AutoOn"
// entries, and the chart they draw.
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_run_doc.h"
#include "chart/viewer/ud_archive.h"
#include "platform/mfc/draw_surface.h"
#include "telemetry/telemetry_test_local.h"

#include <algorithm>
#include <cstdlib>

using namespace VykTelemetryTest;

namespace {

class DataRoot {
public:
    DataRoot() {
        setenv("VYK_KORVEX_DATA", folder.path().c_str(), 1);
        root = folder.path() + "/";
    }
    ~DataRoot() { unsetenv("VYK_KORVEX_DATA"); }
    TempFolder folder;
    std::string root;
};

// Speed 0..100 and Rpm 1000..2000 over 101 samples at 10 ms, Gear at 100 ms; tags as given.
void writeRun(const std::string& path, const std::vector<std::pair<std::string, std::string>>& tags) {
    int header = 0;
    std::string configuration = "Tarnwick\\TopFuel.kcg";
    double offset = 0.0;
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

} // namespace

TEST(KorvexRunDoc, ChannelsTimersAndTagsOfARunFile) {
    DataRoot data;
    writeRun("run.kvx", {{"Track", "Tarnwick"}, {"_AutoOn(EngineRPM)", "RGB(255,0,0)"}, {"_AutoOn(Speed)", "RGB( 0, 125 ,255)"}});
    CKorvexRunDoc run;
    run.LoadRunFile("run.kvx");
    EXPECT_EQ(run.Title(), "run.kvx");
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
    std::vector<CKorvexRunDoc::AutoOn> on = run.AutoOnChannels();
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0].channel, run.Channel_ID("EngineRPM"));
    EXPECT_EQ(on[0].colour, 0x0000FFu);
    EXPECT_EQ(on[1].channel, speed);
    EXPECT_EQ(on[1].colour, 0xFF7D00u);
}

// An "_AutoOn" tag naming a channel the run lacks, or with a colour that does not read, charts
// nothing instead of a wrong channel or colour.
TEST(KorvexRunDoc, AutoOnTagsWithoutChannelOrColourAreSkipped) {
    DataRoot data;
    writeRun("run.kvx", {{"_AutoOn(Boost)", "RGB(1,2,3)"}, {"_AutoOn(Gear)", "RGB(300,0,0)"}, {"_AutoOn(Speed", "RGB(1,2,3)"},
                         {"_AutoOn(Gear)", "RGB(0,255,0)"}});
    CKorvexRunDoc run;
    run.LoadRunFile("run.kvx");
    std::vector<CKorvexRunDoc::AutoOn> on = run.AutoOnChannels();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].channel, run.Channel_ID("Gear"));
    EXPECT_EQ(on[0].colour, 0x00FF00u);
}

TEST(KorvexRunDoc, RgbTextTable) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t colour;
    } cases[] = {{"RGB(255,0,0)", true, 0x0000FF},   {"RGB(0,0,255)", true, 0xFF0000},  {" RGB( 1 , 2 , 3 ) ", true, 0x030201},
                 {"RGB(256,0,0)", false, 0},       {"RGB(1,2)", false, 0},           {"RGB(1,2,3", false, 0},
                 {"RGB(1,2,3)x", false, 0},        {"rgb(1,2,3)", false, 0},         {"RGB(,2,3)", false, 0},
                 {"RGB(00001,2,3)", false, 0}};
    for (const Case& c : cases) {
        std::uint32_t colour = 0;
        EXPECT_EQ(CKorvexRunDoc::ParseRgb(c.text, colour), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(colour, c.colour) << c.text;
    }
}

TEST(KorvexRunDoc, MissingFileIsAClearError) {
    DataRoot data;
    CKorvexRunDoc run;
    try {
        run.LoadRunFile("absent.kvx");
        FAIL() << "no error";
    } catch (const CUData_Error& error) {
        EXPECT_EQ(error.getCode(), CUData_Error::kCouldNotOpen);
    }
}

// The auto channels become one grid in their colours; toggling a channel adds and removes it;
// closing the run removes its entries; drawing puts the curves in the entry colours.
TEST(KorvexChartDoc, AutoOnEntriesToggleAndDraw) {
    DataRoot data;
    writeRun("run.kvx", {{"_AutoOn(EngineRPM)", "RGB(255,0,0)"}, {"_AutoOn(Speed)", "RGB(0,0,255)"}});
    CKorvexRunDoc run;
    run.LoadRunFile("run.kvx");
    CKorvexChartDoc chart;
    chart.ChartAutoOn(run);
    CRtMultiRtPlot& plot = chart.Plot();
    ASSERT_EQ(plot.GetSize(), 2);
    EXPECT_TRUE(plot.Entry(0).m_Flags & CRtMultiRtPlot::kNewChart);
    EXPECT_FALSE(plot.Entry(1).m_Flags & CRtMultiRtPlot::kNewChart);
    EXPECT_EQ(chart.ChannelColour(run, run.Channel_ID("EngineRPM")), 0x0000FFu);
    EXPECT_EQ(chart.ChannelColour(run, run.Channel_ID("Speed")), 0xFF0000u);
    EXPECT_NEAR(plot.X_Scale_Start(), 0.0001, 1e-9);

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
