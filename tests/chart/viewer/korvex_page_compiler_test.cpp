// The items document's page compiler: "$" values over the run, the channel enumerations, the
// CUSTOM links, the sensor-network name list and the recompiling of page values.
#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"
#include "platform/mfc/message_host.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Speed (mph) with samples 0, 10, 20, ... at 0.1 s, a TimeEvent channel with laps at 1, 4 and
// 9 s and a segment marker at 2 s.
struct PageRun {
    PageRun() {
        doc.SetMessageHost(&boxes);
        const std::string timer = doc.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
        doc.Op_Add("SPEED", "Speed", "SimpleBuffer: [%.1lf,mph]", "0", timer.c_str(), 0, 1, 0.0);
        doc.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
        doc.Op_CompileAll_AB();
        doc.Op_CompileAll_C();
        std::vector<float> samples;
        for (int k = 0; k < 100; ++k)
            samples.push_back(10.0f * static_cast<float>(k));
        doc.Channel(doc.Channel_ID("Speed"))->Buf_SetData(samples);
        doc.FindLapChannels();
        auto* events = static_cast<CRtAux_TimeEvent*>(doc.TimeEventChannel());
        events->EV_Insert(1.0, 2);
        events->EV_Insert(2.0, 1);
        events->EV_Insert(4.0, 2);
        events->EV_Insert(9.0, 2);
    }
    std::string get(const char* key) { return doc.PageCompiler().FormOut_Get(key); }
    CKorvexItemsDoc doc;
    VykPlatform::RecordingMessageHost boxes;
};

} // namespace

TEST(KorvexPageCompiler, DollarValuesTable) {
    PageRun run;
    run.doc.PageCompiler().ParseIONames("");
    struct Case {
        const char* key;
        std::string value;
    } cases[] = {
        {"$Lap", "0"},
        {"$LapTime(1)", "3"},
        {"$LapTime(2)", "5"},
        {"$LapTime(0)", ""},
        {"$LapStartTime(2)", "4"},
        {"$LapSegTime(1,1)", "1"},
        {"$LapSegTime(1,2)", "2"},
        {"$LapSegTime(1,3)", ""},
        {"$LapStartTime", "0"},
        {"$LapEndTime", "0"},
        {"$BestTimer", "T_0.1"},
        {"$IOIndex2Name(1)", "Speed"},
        {"$IOIndex2Name(7)", "-Undefined-"},
        {"$IOType2Name(SPEED,0)", "Speed"},
        {"$IOType2Name(SPEED,1)", "-Undefined-"},
        {"$IOName2FmtVal(Speed,0.5)", "50.0"},
        {"$Nothing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run.get(c.key), c.value) << c.key;
    run.doc.SetActiveLap(1, 4.0);
    EXPECT_EQ(run.get("$Lap"), "2");
    EXPECT_EQ(run.get("$LapStartTime"), "4");
    EXPECT_EQ(run.get("$LapEndTime"), "9");
    // Rt_Constant reads the same values.
    double value = 0.0;
    run.doc.Rt_Constant("$LapTime(2)", value);
    EXPECT_EQ(value, 5.0);
}

// "$ChartName" names the run (its header) and is not stored; other "$" keys are ignored.
TEST(KorvexPageCompiler, ChartNameSetsTheHeader) {
    PageRun run;
    EXPECT_EQ(run.doc.PageCompiler().FormOut_Set("$ChartName", "Pass 3"), 0);
    EXPECT_EQ(run.doc.Get_Header(), "Pass 3");
    EXPECT_EQ(run.doc.PageCompiler().FormOut_GetSize(), 0);
}

TEST(KorvexPageCompiler, EnumerationsAndCustomLinks) {
    PageRun run;
    std::vector<std::string> texts, values;
    run.doc.PageCompiler().Custom_Enum("IOChannels(SPEED)", texts, values);
    EXPECT_EQ(texts, (std::vector<std::string>{"-Disconnected-", "Speed"}));
    EXPECT_EQ(values, (std::vector<std::string>{"-Disabled-", "SPEED:0"}));
    texts.clear();
    values.clear();
    run.doc.PageCompiler().Custom_Enum("IONames()", texts, values);
    EXPECT_EQ(texts, (std::vector<std::string>{"T_0.1", "Speed", "Laps"}));
    int changed = 0;
    EXPECT_EQ(run.doc.PageCompiler().Execute_Link("CUSTOM", "EditIOName(Boost)", changed), 1);
    EXPECT_EQ(changed, 1) << "the page shows its values again";
    changed = 0;
    EXPECT_EQ(run.doc.PageCompiler().Execute_Link("CUSTOM", "Format(C:)", changed), 1);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(run.boxes.m_Boxes.size(), 2u);
    EXPECT_EQ(run.boxes.m_Boxes[0].text, "Channel Boost does not exist in this file");
    EXPECT_EQ(run.boxes.m_Boxes[1].text, "Unknown CUSTOM Hyperlink: Format(C:)");
}

// The "$" values read through the document's chart: the cursor, the X range and the averaging
// window as times of the run, and channel ranges, extremes and statistics by name.
TEST(KorvexPageCompiler, ChartAndChannelStatisticsValues) {
    PageRun run;
    CKorvexChartDoc chart;
    run.doc.SetChart(&chart);
    chart.SetCursorTime(2.0);
    chart.SetAverageStart();
    chart.SetCursorTime(3.0);
    chart.SetAverageEnd();
    chart.SetCursorTime(2.0);
    run.doc.PageCompiler().FormOut_Set("Sel", "SPEED:0");
    run.doc.PageCompiler().FormOut_Set("Odd", "no instance");
    const std::pair<const char*, const char*> rows[] = {
        {"$CarretTime", "2"},
        {"$IOName2Value(Speed)", "200"},
        {"$IOName2Value(Speed,3)", "300"},
        {"$AvgTimeMin", "2"},
        {"$AvgTimeMax", "3"},
        {"$ChannelTimeMin(Speed)", "0.001"},  // the buffer's own start and end times
        {"$ChannelTimeMax(Speed)", "9.999"},
        {"$ChannelTimeMin(Nope)", "0"},
        {"$IOName2Max(Speed)", "990"},
        {"$IOName2Min(Speed)", "0"},
        {"$IOChanMax(Speed,1,2)", "190.0"},  // the window ends before 2 s
        {"$IOChanMin(Speed,1,2)", "100.0"},
        {"$IOXType2Name(Sel)", "Speed"},
        {"$IOXType2Name(Odd)", "-Disconnected-"},
        {"$IODType2Name(SPEED,0)", "Speed"},
        {"$IODType2Name(SPEED,4)", "-Undefined-"},
        {"$IOBytesPerSec", "0"},
        {"$GridChannel", ""},
        {"$LapLength", "0"},
    };
    for (const auto& [key, value] : rows)
        EXPECT_EQ(run.get(key), value) << key;
    run.doc.SetChart(nullptr);
    EXPECT_EQ(run.get("$CarretTime"), "0") << "without a chart the cursor is at 0";
}

// Page charts draw channel series: sample by sample over the time the channels share, within the
// range asked for; an unknown channel or an empty range gives no series.
TEST(KorvexPageCompiler, PageChartSeries) {
    PageRun run;
    CKorvexPageCompiler& pages = run.doc.PageCompiler();
    std::vector<std::pair<double, double>> drawn;  // time, value
    ASSERT_EQ(pages.FormOut_InitDraw("Speed", 2.0, 2.5), 0);
    for (int done = 0, guard = 0; !done && guard < 100; ++guard) {
        double v = 0.0;
        done = pages.FormOut_NextDraw(v);
        drawn.emplace_back(pages.FormOut_EndTimeDraw(), v);
    }
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_DOUBLE_EQ(drawn.front().first, 2.0);
    EXPECT_NEAR(drawn.front().second, 200.0, 1e-3);
    EXPECT_LT(drawn.back().first, 2.5);
    for (std::size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GT(drawn[i].first, drawn[i - 1].first) << "times only grow";

    ASSERT_EQ(pages.FormOut_InitDraw("Speed", "Speed", 1.0, 1.3), 0);
    double a = 0.0, b = 0.0;
    pages.FormOut_NextDraw(a, b);
    EXPECT_EQ(a, b);
    EXPECT_NEAR(a, 100.0, 1e-3);

    EXPECT_EQ(pages.FormOut_InitDraw("Nope", 0.0, 1.0), 1);
    EXPECT_EQ(pages.FormOut_InitDraw("Speed", "Nope", 0.0, 1.0), 1);
    EXPECT_EQ(pages.FormOut_InitDraw("Speed", 3.0, 3.0), 1) << "an empty range";
    EXPECT_EQ(pages.FormOut_InitDraw("Speed", 50.0, 60.0), 1) << "past the data";
}

// SendConfig downloads only from a configuration and only to the two dash loggers; the program's
// download is told which one.
TEST(KorvexPageCompiler, SendConfigReachesTheDownloadFromConfigurationsOnly) {
    PageRun run;
    std::vector<std::pair<CKorvexItemsDoc*, bool>> downloads;
    CKorvexPageCompiler::SetConfigDownload([&](CKorvexItemsDoc& doc, bool canGauges) { downloads.emplace_back(&doc, canGauges); });
    struct Row {
        bool configuration;
        const char* link;
        const char* message;  // "" for none
    };
    const Row rows[] = {
        {false, "SendConfig(Dash)", "You can only do this from configuration files\nThis is a run file"},
        {true, "SendConfig(Pager)", "Unknown SendConfig Hardware Type: Pager"},
        {true, "SendConfig(Dash)", ""},
        {true, "SendConfig(CANDash)", ""},
    };
    for (const Row& row : rows) {
        run.boxes.m_Boxes.clear();
        run.doc.SetConfigurationMode(row.configuration);
        int changed = 0;
        run.doc.PageCompiler().Execute_Link("CUSTOM", row.link, changed);
        if (*row.message == '\0') {
            EXPECT_TRUE(run.boxes.m_Boxes.empty()) << row.link;
        } else {
            ASSERT_EQ(run.boxes.m_Boxes.size(), 1u) << row.link;
            EXPECT_EQ(run.boxes.m_Boxes[0].text, row.message);
        }
    }
    CKorvexPageCompiler::SetConfigDownload(nullptr);
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0], std::make_pair(&run.doc, false));
    EXPECT_EQ(downloads[1], std::make_pair(&run.doc, true));
}

// "HWCAN.txt": name and "type:instance" in double quotation marks, one blank between; the list
// ends at the first line that does not read, and a device that is not a channel answers
// "$IOType2Name".
TEST(KorvexPageCompiler, SensorNetworkNamesList) {
    const auto list = CKorvexPageCompiler::ParseIONames("\"Oil Pressure\" \"CANPRESS:2\"\n\"Wheel LF\" \"CANSPEED:0\"\r\n"
                                                         "broken line\n\"Late\" \"X:1\"\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Oil Pressure");
    EXPECT_EQ(list[0].type, "CANPRESS");
    EXPECT_EQ(list[0].instance, 2);
    EXPECT_EQ(list[1].name, "Wheel LF");
    EXPECT_TRUE(CKorvexPageCompiler::ParseIONames("\"" + std::string(200, 'x') + "\" \"A:1\"\n").empty());
}

// "IOChannelsCAN()" offers the enabled scaled buffers that go on the bus, then the devices of
// the network's name list; disabled inputs, inputs held off the bus and other channels are left
// out.
TEST(KorvexPageCompiler, CanChannelsEnumeration) {
    PageRun run;
    const std::string timer = run.doc.Channel(run.doc.Channel_ID("Speed"))->Channel_Timer();
    run.doc.Op_Add("ANALOG", "Oil", "ScaledBuffer: (0=>0,1=>1) [%.1lf,psi]", "0", timer.c_str(), 0, 1, 0.0);
    run.doc.Op_Add("ANALOG", "Fuel", "ScaledBuffer: (0=>0,1=>1) [%.1lf,psi]", "0", timer.c_str(), 0, 1, 0.0);
    run.doc.Op_Add("ANALOG", "Water", "ScaledBuffer: (0=>0,1=>1) [%.1lf,F]", "0", timer.c_str(), 0, 1, 0.0);
    run.doc.Op_Add("ANALOG", "Boost", "ScaledBuffer: (0=>0,1=>1) [%.1lf,psi]", "0", timer.c_str(), 0, 1, 0.0);
    run.doc.Op_CompileAll_AB();
    run.doc.Op_CompileAll_C();
    auto scaled = [&](const char* name) { return dynamic_cast<CRtAux_ScaledBuffer*>(run.doc.Channel(run.doc.Channel_ID(name))); };
    ASSERT_NE(scaled("Oil"), nullptr);
    scaled("Oil")->m_sSubType = "Voltage";
    scaled("Fuel")->m_sSubType = "Voltage";
    scaled("Fuel")->m_sBusID = "Do Not Send";
    scaled("Water")->m_sSubType = "Disabled";
    scaled("Boost")->m_sSubType = "Voltage";
    VykTelemetryTest::TempFolder folder;
    const std::string names = folder.path() + "/HWCAN.txt";
    std::ofstream(names) << "\"Wheel LF\" \"CANSPEED:0\"\n";
    run.doc.PageCompiler().ReadIONames(names);
    std::vector<std::string> texts, values;
    run.doc.PageCompiler().Custom_Enum("IOChannelsCAN()", texts, values);
    EXPECT_EQ(texts, (std::vector<std::string>{"-Disconnected-", "Oil", "Boost", "Wheel LF"}));
    EXPECT_EQ(values, (std::vector<std::string>{"-Disabled-", "ANALOG:0", "ANALOG:3", "CANSPEED:0"}));
}

// A page value that a channel's arguments use compiles the run again and the chart is told once:
// its curve reads the new value and the views are redrawn. A value no channel uses changes
// neither. A channel edited from a page link is found again the same way.
TEST(KorvexPageCompiler, PageValueInAChannelRecompilesTheChart) {
    PageRun run;
    CKorvexPageCompiler& pages = run.doc.PageCompiler();
    pages.FormOut_Set("Gain", "1");
    const std::string timer = run.doc.Channel(run.doc.Channel_ID("Speed"))->Channel_Timer();
    run.doc.Op_Add("", "Scaled", "Calculation: [mph]", "Speed*Gain", timer.c_str(), 0, 0, 0.0);
    run.doc.Op_CompileAll_AB();
    run.doc.Op_CompileAll_C();
    CKorvexChartDoc chart;
    run.doc.SetChart(&chart);
    int redraws = 0;
    chart.SetViewUpdate([&redraws] { ++redraws; });
    const int scaled = run.doc.Channel_ID("Scaled");
    chart.ToggleChannel(run.doc, scaled);
    ASSERT_EQ(chart.Plot().GetSize(), 1);
    const double before = chart.Plot().Y_Scale_End(0);
    pages.FormOut_Set("Track", "Tarnwick");
    EXPECT_EQ(redraws, 0) << "no channel uses Track";
    pages.FormOut_Set("Gain", "2");
    EXPECT_EQ(redraws, 1);
    ASSERT_EQ(chart.Plot().GetSize(), 1);
    EXPECT_NEAR(chart.Plot().Y_pyChannel(0)->Value(0.5, 0), 100.0, 1e-9);
    EXPECT_GT(chart.Plot().Y_Scale_End(0), before) << "the curve was scaled to its new data";
    pages.FormOut_Set("Gain", "2");
    EXPECT_EQ(redraws, 1) << "an unchanged value recompiles nothing";
    // A page link that edits a channel tells the chart too, once the page ends with OK.
    struct Ok : CRtPageHost {
        int ShowChannelPage(const std::string&, CRtParms&) override { return 1; }
    } ok;
    run.doc.SetPageHost(&ok);
    int changed = 0;
    pages.Execute_Link("CUSTOM", "EditIOName(Scaled)", changed);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(chart.Plot().GetSize(), 1);
    EXPECT_TRUE(run.boxes.m_Boxes.empty());
    run.doc.SetPageHost(nullptr);
    run.doc.SetChart(nullptr);
}
