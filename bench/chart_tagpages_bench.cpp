// Tag pages as the viewer feels them: compiling and building a page of 100 controls (fields,
// choices, lists and instruments) and painting its instruments, against creating the same
// controls directly without a page, and a fixed gauge against the page-bound one.
#include "chart/tagpages/gauge_ctrl.h"
#include "chart/tagpages/recording_page_window.h"
#include "chart/tagpages/tag_handlers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Each of the 20 rows adds five controls (text field, check box, select, expression and gauge),
// which makes the 100. The row number ends every control name, so row 3 gives F3, C3, S3, E3 and
// G3 and no name repeats.
std::string hundredControls() {
    std::string page = "<TITLE>Bench</TITLE>";
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        page += "Field " + n + ": <INPUT TYPE=text NAME=F" + n + " SIZE=10 UPDATEDBY=Rpm>";
        page += "<INPUT TYPE=check NAME=C" + n + ">on";
        page += "<SELECT NAME=S" + n + "><OPTION VALUE=1>one<OPTION VALUE=2>two</SELECT>";
        page += "<INPUT TYPE=expression NAME=E" + n + " VALUE=\"Rpm/60+" + n + "\" UPDATEDBY=Rpm>";
        page += "<GAUGE NAME=G" + n + " VALUE=@Rpm MIN=0 MAX=8000 ROWS=8 COLS=16 UPDATEDBY=Rpm><BR>";
    }
    return page;
}

void BM_CompileAndBuildAPageOf100Controls(benchmark::State& state) {
    CTagCompiler c(CPellam_TagTable, kPellamTagCount);
    // Rpm is set before the page is built because the expressions and the gauges' @Rpm refer to it
    // by name.
    c.FormOut_Set("Rpm", "6000");
    c.Src_Add(hundredControls().c_str());
    Pellam::RecordingPageWindow window;
    for (auto _ : state) {
        // The source is added once outside the loop, so an iteration times one Edit_Begin and
        // Edit_End pair, closing included.
        c.Edit_Begin(&window, 0, "");
        benchmark::DoNotOptimize(c.SeqDraw()->ItemCount());
        c.Edit_End(0);
    }
}
BENCHMARK(BM_CompileAndBuildAPageOf100Controls);

// The baseline: the same 100 controls made and registered directly.
void BM_BuildTheSameControlsWithoutAPage(benchmark::State& state) {
    Pellam::RecordingPageWindow window;
    for (auto _ : state) {
        CSequentialDraw d;
        d.Begin(&window, 6, 4, 0, 3);
        // The count matches the page's 20 rows of five, so the two times can be compared directly.
        for (int i = 0; i < 100; ++i) {
            Pellam::ControlSpec spec;
            spec.type = Pellam::ControlType::Edit;
            spec.rect = d.PlaceCell(10, 1, -2, -2, 2, 2);
            spec.id = d.AddItem("F" + std::to_string(i), 1, "", "", "", "");
            window.CreateControl(spec)->SetText("6000");
            d.Advance();
        }
        benchmark::DoNotOptimize(d.ItemCount());
        // The window outlives the iteration, so its controls are destroyed here, inside the timed
        // loop, before the next hundred are created.
        window.DestroyControls();
    }
}
BENCHMARK(BM_BuildTheSameControlsWithoutAPage);

void BM_PaintThePagesTwentyGauges(benchmark::State& state) {
    CTagCompiler c(CPellam_TagTable, kPellamTagCount);
    c.FormOut_Set("Rpm", "6000");
    c.Src_Add(hundredControls().c_str());
    Pellam::RecordingPageWindow window;
    // The page is built once, untimed, and stays open until after the loop because the painting
    // reads the window's controls.
    c.Edit_Begin(&window, 0, "");
    for (auto _ : state) {
        // A new surface for each pass keeps m_Calls to the calls of that pass alone.
        Pellam::RecordingPaintSurface s;
        for (const auto& control : window.m_Controls) {
            // Controls without an instrument are skipped.
            if (control->m_Spec.instrument) {
                control->m_Spec.instrument->Paint(s, 240, 120);
            }
        }
        benchmark::DoNotOptimize(s.m_Calls.size());
    }
    c.Edit_End(0);
}
BENCHMARK(BM_PaintThePagesTwentyGauges);

// The baseline: twenty gauges with fixed limits, no expressions.
void BM_PaintTwentyFixedGauges(benchmark::State& state) {
    std::vector<CGaugeCtrl> gauges(20);
    for (CGaugeCtrl& g : gauges) {
        g.SetRange(0, 8000, 8000);
        g.SetValue(6000);
    }
    for (auto _ : state) {
        Pellam::RecordingPaintSurface s;
        for (CGaugeCtrl& g : gauges) {
            // Setting the range is part of the timed work, alongside painting at the same 240 by
            // 120 size as the page's gauges.
            g.SetRange(0, 8000, 8000);
            g.Paint(s, 240, 120);
        }
        benchmark::DoNotOptimize(s.m_Calls.size());
    }
}
BENCHMARK(BM_PaintTwentyFixedGauges);

} // namespace

BENCHMARK_MAIN();
