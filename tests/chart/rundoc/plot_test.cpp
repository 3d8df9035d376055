// The plot axis record and the multi-channel plot on the recording surface: tick choice, grid
// layout and labels, symbols, scaling, zoom, carets and drawing run data sequentially.
#include "rundoc_test_local.h"

#include "chart/rundoc/rt_multi_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace RundocTest;
using VykPlatform::DrawRect;
using VykPlatform::RecordingDrawSurface;

namespace {

// Walks the integer multiples from first to last and scales each by 10^exponent, so the loop needs
// a positive step. Rounding to nine decimals drops binary residue: 6 * 0.1 is 0.6000000000000001
// as a double and would not equal the literal 0.6. lo and hi are this function's own copies, so a
// range ChooseTicks widens does not reach the caller.
std::vector<double> ticks(double lo, double hi) {
    int first = 0, last = 0, exponent = 0, step = 0;
    EXPECT_EQ(ChooseTicks(lo, hi, first, last, exponent, step), 0);
    std::vector<double> out;
    for (int k = first; k <= last; k += step) {
        out.push_back(std::round(k * PowerOf10(exponent) * 1e9) / 1e9);
    }
    return out;
}

// rfind with position 0 matches only at the start of a call, so "line" counts drawn lines but not
// a recorded call that merely contains the word further on.
int countCalls(const RecordingDrawSurface& surface, const std::string& prefix) {
    return static_cast<int>(std::count_if(surface.m_Calls.begin(), surface.m_Calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

} // namespace

TEST(PlotAxis, TickChoices) {
    struct Case {
        double lo;
        double hi;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 50, {0, 10, 20, 30, 40, 50}},
        {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {0, 2.5, {0, 0.5, 1, 1.5, 2, 2.5}},
        {-1, 1, {-1, -0.5, 0, 0.5, 1}},
        {5, 5, {4.6, 4.8, 5, 5.2, 5.4}},
        {-5, -5, {-5.4, -5.2, -5, -4.8, -4.6}},
        {0, 0, {-0.4, -0.2, 0, 0.2, 0.4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ticks(c.lo, c.hi), c.ticks) << c.lo << " .. " << c.hi;
    }
    // lo and hi are passed by reference and come back changed. Equal ends 5 and 5 open to 4.5 ..
    // 5.5, and first = 46 counts tenths: 4.6 is the first even tenth inside, which is why the {5,
    // 5} case above starts there.
    double lo = 5, hi = 5;
    int first = 0, last = 0, exponent = 0, step = 0;
    ChooseTicks(lo, hi, first, last, exponent, step);
    EXPECT_EQ(lo, 4.5);
    EXPECT_EQ(hi, 5.5);
    EXPECT_EQ(first, 46);
    // A range that cannot be divided is reported through the return value: reversed ends and equal
    // ends near the limit of double each have their own nonzero code, so callers must test for 0
    // before using the tick numbers.
    lo = 2;
    hi = 1;
    EXPECT_EQ(ChooseTicks(lo, hi, first, last, exponent, step), 22);
    lo = hi = 1e308;
    EXPECT_EQ(ChooseTicks(lo, hi, first, last, exponent, step), 34);
    // The label is edited in place. The plus sign and the leading zeros of a positive exponent go,
    // while a negative exponent stays as it was printed.
    std::string label = "1e+006";
    TrimExponent(label);
    EXPECT_EQ(label, "1e6");
    label = "1e-005";
    TrimExponent(label);
    EXPECT_EQ(label, "1e-005");
}

TEST(PlotAxis, GridLayoutTicksAndLabels) {
    RecordingDrawSurface surface;
    CPlot plot;
    plot.m_XStart = 0;
    plot.m_XEnd = 50;
    plot.m_YStart = 0;
    plot.m_YEnd = 1;
    ASSERT_EQ(plot.DrawGrid(&surface, 0, 0, 400, 300), 0);
    // Margins with the 16-pixel font (8-pixel characters): left 7 x 8, right half of 7 x 8,
    // bottom one line, top half a line.
    EXPECT_EQ(plot.m_Left, 56);
    // 400 - 28 = 372 on the right, 300 - 16 = 284 at the bottom and 16 / 2 = 8 at the top; the
    // pixel checks below all build on these edges.
    EXPECT_EQ(plot.m_Right, 372);
    EXPECT_EQ(plot.m_Bottom, 284);
    EXPECT_EQ(plot.m_Top, 8);
    // Six tick pixels and the -1 that ends the list, hence seven elements. The 316 pixels between
    // 56 and 372 carry 50 units, 6.32 each: the tick at 10 lies at 56 + 63.2, cut to 119, and the
    // one at 30 at 245.6, cut to 245.
    std::vector<int> xTicks(plot.m_XTicks, plot.m_XTicks + 7);
    EXPECT_EQ(xTicks, (std::vector<int>{56, 119, 182, 245, 308, 372, -1}));
    // All X labels are recorded before the Y labels; the logarithmic case below relies on that
    // order when it reads only the first four texts.
    EXPECT_EQ(surface.Texts(), (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "0", "0.2", "0.4", "0.6",
                                                         "0.8", "1"}));
    EXPECT_EQ(plot.m_YTicks[0], 284);
    // 25 units at 6.32 pixels are 158, and 56 + 158 = 214. The way back gets a tolerance because
    // pixels are whole numbers.
    EXPECT_EQ(plot.XToPixel(25.0), 214);
    EXPECT_NEAR(plot.PixelToX(214), 25.0, 0.1);
    // Clamping stops one pixel inside the frame, at 56 + 1 and 372 - 1, so a clamped position
    // never lies on the frame itself.
    EXPECT_EQ(plot.ClampX(10), 57);
    EXPECT_EQ(plot.ClampX(400), 371);

    // 30 pixels are fewer than the 56 of the left margin found above, so no plot area can remain
    // and DrawGrid has to refuse with -1.
    CPlot tiny;
    tiny.m_sTitle = tiny.m_sXTitle = tiny.m_sYTitle = tiny.m_sRTitle = "t";
    EXPECT_EQ(tiny.DrawGrid(&surface, 0, 0, 30, 30), -1);

    // A logarithmic axis from 1 to 1000 is labelled at its decades, not at equal distances in
    // value.
    CPlot log;
    log.m_XLog = 1;
    log.m_XStart = 1;
    log.m_XEnd = 1000;
    RecordingDrawSurface logSurface;
    ASSERT_EQ(log.DrawGrid(&logSurface, 0, 0, 400, 300), 0);
    std::vector<std::string> texts = logSurface.Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4), (std::vector<std::string>{"1", "10", "100", "1000"}));
}

TEST(PlotAxis, LinesAndSymbols) {
    RecordingDrawSurface surface;
    CPlot plot;
    plot.m_XStart = 0;
    plot.m_XEnd = 10;
    plot.m_YStart = 0;
    plot.m_YEnd = 10;
    plot.DrawGrid(&surface, 0, 0, 400, 300);
    // DrawGrid records lines of its own, so the calls are cleared before counting those of the
    // curve.
    surface.m_Calls.clear();
    plot.BeginDraw(&surface);
    // PlotFirst only sets the starting point and each PlotNext draws from the previous one, so
    // three points give two lines.
    plot.PlotFirst(1, 1);
    plot.PlotNext(2, 2);
    plot.PlotNext(3, 1);
    plot.EndDraw();
    EXPECT_EQ(countCalls(surface, "line"), 2);
    CPlotPen pen{0xFF, 1, 0};
    // Style 4 draws symbols without joining them: a connecting line between the two points would
    // make the count below 9 instead of 8.
    plot.SetStyle(&pen, 4, 3);
    surface.m_Calls.clear();
    plot.BeginDraw(&surface);
    plot.PlotFirst(1, 1);
    plot.PlotNext(2, 2);
    plot.EndDraw();
    EXPECT_EQ(countCalls(surface, "line"), 8);  // two squares of four sides
    EXPECT_EQ(plot.GetStyle(), 4);
}

// With no entries inserted, queries for index 0 must still answer with defaults, while drawing and
// both forms of SetCarret report -1.
TEST(MultiPlot, EmptyPlotAnswers) {
    CRtMultiRtPlot chart;
    RecordingDrawSurface surface;
    double x = 0;
    EXPECT_EQ(chart.X_Scale_Start(), 0.0);
    EXPECT_EQ(chart.X_Scale_End(), 50.0);
    EXPECT_STREQ(chart.Y_Name(0), "");
    EXPECT_EQ(chart.Y_IS_New_Chart(0), 1);
    EXPECT_EQ(chart.Y_IS_Autoscaled(0), 1);
    EXPECT_EQ(chart.Y_IS_Logaritmic(0), 0);
    EXPECT_EQ(chart.GetFirstGrid_Inx(), 0);
    EXPECT_EQ(chart.DrawGrid(&surface, DrawRect{0, 0, 400, 400}), -1);
    EXPECT_EQ(chart.SetCarret(10, x), -1);
    EXPECT_EQ(chart.SetCarret(1.0), -1);
}

namespace {

// A run of 101 samples at 10 ms: Speed 0..100, Rpm 1000..2000, charted against the timer.
struct ChartedRun {
    // The chart keeps pointers to the document's channels. Members are destroyed in reverse order,
    // so the document has to be declared first to outlive the chart.
    TestDocument doc;
    CRtMultiRtPlot chart;
    ChartedRun() {
        // The order of these calls fixes the channel numbers the tests pass to the chart: Timer 0,
        // Speed 1, Rpm 2.
        doc.add("Timer", "BogoTimer: 10[ms]");
        doc.add("Speed", "SimpleBuffer: [km/h]", "0", "Timer", 1);
        doc.add("Rpm", "SimpleBuffer: [rpm]", "0", "Timer", 1);
        doc.Set_Header("Run 7");
        doc.compile();
        std::vector<float> speed;
        std::vector<float> rpm;
        for (int k = 0; k <= 100; ++k) {
            speed.push_back(static_cast<float>(k));
            rpm.push_back(1000.0f + 10.0f * static_cast<float>(k));
        }
        doc.named("Speed")->Buf_SetData(speed);
        doc.named("Rpm")->Buf_SetData(rpm);
    }
};

} // namespace

// Two grids stacked in one rectangle, each with its own Y labels, drawn on the recording
// surface; then the data drawn sequentially.
TEST(MultiPlot, TwoGridChartTicksLabelsAndTraces) {
    ChartedRun run;
    CRtMultiRtPlot& chart = run.chart;
    chart.InsertNew(0, &run.doc, 0, 1, CRtMultiRtPlot::kAutoscaled, 1, 0xFF, 0, 3, -1, 0.0);
    // kNewChart puts this entry in a second grid; without it both traces would share the first, as
    // in the TestDraw test below.
    chart.InsertNew(1, &run.doc, 0, 2, CRtMultiRtPlot::kAutoscaled | CRtMultiRtPlot::kNewChart, 1, 0xFF00, 0, 3, -1,
                    0.0);
    EXPECT_EQ(chart.Entry(0).m_Flags & 0x12, 0x12);
    // The data of 101 samples lies from 0.01 period after the first to 0.01 period before the
    // 102nd; the speed reaches 100 at the last tick of that window.
    EXPECT_NEAR(chart.X_Scale_Start(), 0.0001, 1e-12);
    // With a period of 0.01 s the margin is 0.0001 s. The 102nd sample would fall at 1.01 s, so
    // the window ends at 1.01 - 0.0001 = 1.0099.
    EXPECT_NEAR(chart.X_Scale_End(), 1.0099, 1e-12);
    EXPECT_EQ(chart.Entry(0).m_YMin, 0.0);
    EXPECT_EQ(chart.Entry(0).m_YMax, 100.0);
    RecordingDrawSurface surface;
    // The result is one less than the number of grids: 1 for two grids, 0 when all entries share
    // one, and -1 when nothing could be drawn.
    ASSERT_EQ(chart.DrawGrid(&surface, DrawRect{0, 0, 400, 432}), 1);
    std::vector<std::string> texts = surface.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Run 7");
    // Grid heights: (432 - 32) / 2; the second grid starts where the first ends.
    EXPECT_EQ(chart.GetPlot(0)->m_Top, 32 + 8);
    EXPECT_EQ(chart.GetPlot(1)->m_Top, 32 + 200 + 8);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("0.2"));   // time labels
    EXPECT_TRUE(has("80"));    // speed labels 0 .. 100 by 20
    EXPECT_TRUE(has("1800"));  // rpm labels
    chart.SeqInitChart();
    surface.m_Calls.clear();
    chart.SeqContChart(&surface);
    int lines = countCalls(surface, "line");
    // 101 samples joined in pairs make at most 100 lines for one trace, so more than 150 shows
    // that both entries were drawn.
    EXPECT_GT(lines, 150);
    surface.m_Calls.clear();
    chart.SeqContChart(&surface);  // nothing new: nothing drawn
    EXPECT_EQ(countCalls(surface, "line"), 0);
}

// Test points: x at the middle of n equal slices of the X range, y inside the Y range, whatever
// the size of the library's rand().
TEST(MultiPlot, TestDrawPlacesNPointsAcrossEveryPlot) {
    ChartedRun run;
    CRtMultiRtPlot& chart = run.chart;
    chart.InsertNew(0, &run.doc, 0, 1, CRtMultiRtPlot::kAutoscaled, 1, 0xFF, 0, 3, -1, 0.0);
    chart.InsertNew(1, &run.doc, 0, 2, CRtMultiRtPlot::kAutoscaled, 1, 0xFF00, 1, 2, -1, 0.0);
    RecordingDrawSurface surface;
    ASSERT_EQ(chart.DrawGrid(&surface, DrawRect{0, 0, 400, 300}), 0);
    // The grid is drawn again after the scale changes, so that the layout belongs to the range 0
    // .. 1 before the points are placed.
    chart.Set_X_Scale(0.0, 1.0, 0);
    chart.DrawGrid(&surface, DrawRect{0, 0, 400, 300});
    surface.m_Calls.clear();
    std::srand(7);
    // Five slices of 0.2 have their middles at 0.1, 0.3, 0.5, 0.7 and 0.9. The point at 0.1 only
    // starts the line.
    chart.TestDraw(&surface, 5);
    // Entry 0, a line: four segments ending at x = 0.3, 0.5, 0.7, 0.9. Entry 1, plus symbols:
    // five of two strokes each.
    EXPECT_EQ(countCalls(surface, "line"), 4 + 10);
    const CPlot& line = *chart.GetPlot(0);
    std::vector<int> ends;
    for (const std::string& c : surface.m_Calls) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Entry 0 is drawn first, so the first four lines are its segments; the size limit keeps
        // the symbol strokes of entry 1 out of the comparison.
        if (std::sscanf(c.c_str(), "line %d,%d %d,%d", &x0, &y0, &x1, &y1) == 4 && ends.size() < 4) {
            ends.push_back(x1);
            EXPECT_GE(y1, line.m_Top);
            EXPECT_LE(y1, line.m_Bottom);
        }
    }
    EXPECT_EQ(ends, (std::vector<int>{line.XToPixel(0.3), line.XToPixel(0.5), line.XToPixel(0.7), line.XToPixel(0.9)}));
}

TEST(MultiPlot, EntryAccessorsReadTheEntrySetUp) {
    ChartedRun run;
    CRtMultiRtPlot& chart = run.chart;
    // Neighbouring arguments have different values, so an accessor that reads the wrong field
    // fails: 900 and 2100 are the scale, 1000 and 2000 the forced scale.
    chart.Set_Y_Parms(0, &run.doc, 0, 2, CRtMultiRtPlot::kNewChart, 900, 2100, 1000, 2000, 2, 0x00FF00, 3, 4, 1, 0.25);
    chart.Set_X_Parms(CRtMultiRtPlot::kXAutoscaled, 0.0, 1.0, 0.1, 0.9);
    EXPECT_EQ(chart.Y_Base(0), &run.doc);
    EXPECT_EQ(chart.Y_xChannel(0), 0);
    EXPECT_EQ(chart.Y_yChannel(0), 2);
    EXPECT_EQ(chart.Y_pyChannel(0), run.doc.named("Rpm"));
    EXPECT_EQ(chart.Y_pxChannel(0), run.doc.named("Timer"));
    EXPECT_EQ(chart.Y_Line_Width(0), 2);
    EXPECT_EQ(chart.Y_Line_Color(0), 0x00FF00u);
    EXPECT_EQ(chart.Y_Color(0), 0x00FF00u);
    EXPECT_EQ(chart.Y_Chart_Style(0), 3);
    EXPECT_EQ(chart.Y_Symbol_Size(0), 4);
    EXPECT_EQ(chart.Y_Scale_Start(0), 900.0);
    EXPECT_EQ(chart.Y_Scale_End(0), 2100.0);
    EXPECT_EQ(chart.Y_Force_Scale_Start(0), 1000.0);
    EXPECT_EQ(chart.Y_Force_Scale_End(0), 2000.0);
    EXPECT_EQ(chart.Y_TimeSection(0), 1);
    EXPECT_EQ(chart.Y_TimeShift(0), 0.25);
    EXPECT_EQ(chart.X_IS_Autoscaled(), 1);
    EXPECT_EQ(chart.X_IS_Logaritmic(), 0);
    EXPECT_EQ(chart.X_Force_Scale_Start(), 0.1);
    EXPECT_EQ(chart.X_Force_Scale_End(), 0.9);
    // Y_sName returns a reference, so the assignment changes the entry itself and shows up through
    // Y_Name.
    chart.Y_sName(0) = "Engine";
    EXPECT_STREQ(chart.Y_Name(0), "Engine");
    EXPECT_EQ(chart.GetFirstPlot(), chart.GetPlot(0));
    EXPECT_EQ(chart.MaxSymbolSize(), 4);
}

TEST(MultiPlot, ScalingWindowsAndCarets) {
    ChartedRun run;
    CRtMultiRtPlot& chart = run.chart;
    chart.InsertNew(0, &run.doc, 0, 1, CRtMultiRtPlot::kAutoscaled, 1, 0, 0, 3, -1, 0.0);
    // Data from 0.0001 to 1.0099: windows are moved inside it, keeping their width.
    chart.Set_X_Scale_Verify(-0.05, 0.05, 1);
    // The window is 0.1 wide and starts before the data, so it slides right to 0.0001 .. 0.1001.
    EXPECT_NEAR(chart.X_Scale_Start(), 0.0001, 1e-12);
    EXPECT_NEAR(chart.X_Scale_End(), 0.1001, 1e-12);
    // Here the end lies past the data, so the window slides left: 1.0099 - 0.1 = 0.9099.
    chart.Set_X_Scale_Verify(0.95, 1.05, 1);
    EXPECT_NEAR(chart.X_Scale_Start(), 0.9099, 1e-12);
    EXPECT_NEAR(chart.X_Scale_End(), 1.0099, 1e-12);
    chart.Set_X_Scale_Verify(-1, 5, 1);
    EXPECT_NEAR(chart.X_Scale_Start(), 0.0001, 1e-12);
    // The window, now the whole data range, is narrower than 4, so it is widened around its centre
    // 0.505 to 2 on each side. This minimum may reach outside the data.
    chart.X_Verify_Absolute_Min(4.0);
    EXPECT_NEAR(chart.X_Scale_Start(), 0.505 - 2.0, 1e-12);

    chart.Entry(0).m_Plot.m_YStart = 50.0;
    chart.Entry(0).m_Plot.m_YEnd = 50.5;
    chart.Y_Verify_Relative_Min(0.1);
    EXPECT_NEAR(chart.Entry(0).m_Plot.m_YStart, 50.25 - 5.0, 1e-9);  // 10 % of the data's 0 .. 100
    EXPECT_NEAR(chart.Entry(0).m_Plot.m_YEnd, 50.25 + 5.0, 1e-9);

    RecordingDrawSurface surface;
    // The checks above left the X window about 4 wide; the caret checks need a known range of 0 ..
    // 1.
    chart.Set_X_Scale(0.0, 1.0, 0);
    chart.DrawGrid(&surface, DrawRect{0, 0, 400, 300});
    double x = 0;
    int px = chart.GetPlot(0)->XToPixel(0.5);
    EXPECT_EQ(chart.SetCarret(px, x), px);
    EXPECT_NEAR(x, 0.5, 0.01);
    // SetCarret_Limit pulls a pixel beyond the plot back to the last column inside the frame,
    // while SetCarret by value answers -1 for an x outside the range.
    EXPECT_EQ(chart.SetCarret_Limit(1000, x), chart.GetPlot(0)->m_Right - 1);
    EXPECT_EQ(chart.SetCarret(2.0), -1);
}

// A channel whose data has no span gave the relative windows a division by zero; the windows
// now stay as they are.
TEST(MultiPlot, FlatReferenceDataLeavesWindowsUnchanged) {
    TestDocument doc;
    doc.add("Timer", "BogoTimer: 10[ms]");
    doc.add("Flat", "SimpleBuffer: [V]", "0", "Timer", 1);
    doc.add("Ramp", "SimpleBuffer: [V]", "0", "Timer", 1);
    doc.compile();
    doc.named("Flat")->Buf_SetData(std::vector<float>(10, 3.0f));
    doc.named("Ramp")->Buf_SetData({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    CRtMultiRtPlot chart;
    // Flat goes in first, so its zero span is the reference when Ramp is inserted and its window
    // is worked out.
    chart.InsertNew(0, &doc, 0, 1, CRtMultiRtPlot::kAutoscaled, 1, 0, 0, 3, -1, 0.0);
    chart.InsertNew(1, &doc, 0, 2, CRtMultiRtPlot::kAutoscaled, 1, 0, 0, 3, -1, 0.0);
    EXPECT_TRUE(std::isfinite(chart.Entry(1).m_Plot.m_YStart));
    EXPECT_EQ(chart.Entry(1).m_Plot.m_YStart, -1.0);  // as Set_Y_Parms left it
    chart.Y_Verify_Relative_Min(0.5);
    EXPECT_EQ(chart.Entry(0).m_Plot.m_YStart, 3.0);
}
