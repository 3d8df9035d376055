// Chart positions as times of a run: against time the active lap's start is added; against
// distance (the chart's alternate X mode) the run's ValStretch channel answers when the distance
// past the lap's start was reached, and a run without one answers 0.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/rundoc/rt_io.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The default folder of the run document's conversion files, for the life of the object.
class TimesConversionFolder {
public:
    TimesConversionFolder() {
        char pattern[] = "/tmp/vyk_times_XXXXXX";
        path = mkdtemp(pattern);
        CRt::Set_Default_Directory(path.c_str());
        std::ofstream(path + "/track.cnv") << "1000 HARD\n";
    }
    ~TimesConversionFolder() {
        std::filesystem::remove_all(path);
        CRt::Set_Default_Directory("");
    }
    std::string path;
};

} // namespace

TEST(ItemsDocTimes, ChartPositionsAgainstTimeAndAgainstDistance) {
    TimesConversionFolder folder;
    CKorvexChartDoc chart;
    CKorvexItemsDoc run;
    run.SetChart(&chart);
    const std::string timer = run.GetAllocate_Timer("BogoTimer", "T_1", 1.0);
    CRtIo* dist = run.Op_Add("", "Dist", "SimpleBuffer: [m]", "0", timer.c_str(), 0, 1, 0.0);
    run.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
    run.Op_Add("VSTRETCH", "Track", "ValStretch: \"track.cnv\" [m]", "Dist, Laps", "", 0, 0, 0.0);
    run.Op_CompileAll_AB();
    std::vector<float> samples;
    for (int k = 0; k < 200; ++k)
        samples.push_back(10.0f * static_cast<float>(k));  // 10 m each second
    dist->Buf_SetData(samples);
    run.FindLapChannels();
    auto* laps = dynamic_cast<CRtAux_TimeEvent*>(run.TimeEventChannel());
    ASSERT_NE(laps, nullptr);
    ASSERT_NE(run.ValStretchChannel(), nullptr);
    laps->EV_Insert(10.0, 2);
    laps->EV_Insert(118.0, 2);  // 1080 m over the 1000 m lap: stretched by 1000/1080
    run.Op_CompileAll_C();

    run.SetActiveLap(0, 10.0);
    EXPECT_DOUBLE_EQ(run.ChartTimeToDocument(5.0), 15.0);
    run.m_AltAxisChannel = run.Channel_ID("Track");
    chart.SetAltUserScale(-200.0, 1500.0);
    chart.SetAlternateX(true);
    // 500 m into the lap: 540 m measured, reached 54 s after the lap's start.
    EXPECT_NEAR(run.ChartTimeToDocument(500.0), 64.0, 1.0);

    CKorvexItemsDoc plain;
    plain.SetChart(&chart);
    plain.SetActiveLap(-1, 0.0);
    EXPECT_EQ(plain.ChartTimeToDocument(500.0), 0.0);
    chart.SetAlternateX(false);
    EXPECT_EQ(plain.ChartTimeToDocument(2.0), 2.0);
}
