// The drawn instruments: scale and tick choices, lamp colours, error panels, and the gauge,
// bar, lamp, chart and histogram drawn offscreen with Qt and compared with golden images.
#include "qt_test_local.h"
#include "tagpages_test_local.h"

#include "chart/tagpages/bar_ctrl.h"
#include "chart/tagpages/chart_ctrl.h"
#include "chart/tagpages/gauge_ctrl.h"
#include "chart/tagpages/light_ctrl.h"
#include "chart/tagpages/qt_paint_surface.h"
#include "chart/tagpages/scale.h"

#include <QApplication>
#include <QImage>

#include <clocale>
#include <cmath>
#include <filesystem>

// The system's font configuration library keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

using TagPagesTest::Compiler;


std::vector<double> ticks(CScale& s) {
    std::vector<double> out;
    s.First();
    do {
        if (s.count == 0) {
            out.push_back(s.current);
        }
    } while (s.Next());
    return out;
}

TEST(Scale, MajorTicksFallOnSimpleMultiples) {
    CScale s;
    s.SetRange(0, 100);
    EXPECT_EQ(s.step, 2);
    EXPECT_EQ(s.e, 1);
    EXPECT_EQ(ticks(s), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    s.SetRange(-10, 10);
    EXPECT_EQ(ticks(s), (std::vector<double>{-10, -5, 0, 5, 10}));
    s.SetRange(0.3, 0.7);
    EXPECT_EQ(s.step, 1);
    EXPECT_EQ(s.e, -1);
    s.SetRange(0, 2);
    EXPECT_EQ(s.step, 5);
    EXPECT_THROW(s.SetRange(5, 1), CScale_Error);
    EXPECT_THROW(s.SetRange(0, 1e308), CScale_Error);
    s.allowReversed = 1;
    s.SetRange(10, 0);
    EXPECT_LT(s.step, 0);
    s.SetRange(3, 3);
    EXPECT_DOUBLE_EQ(s.a, 2.7);
    EXPECT_DOUBLE_EQ(s.b, 3.3);

    CScale r;
    r.SetRange(0, 100);
    std::vector<int> minors;
    for (int i = 0; i < 6; ++i) {
        r.Refine();
        minors.push_back(r.minors);
    }
    EXPECT_EQ(minors, (std::vector<int>{2, 4, 8, 20, 40, 80}));
}

TEST(Lamp, ColourFollowsTheBoundsList) {
    CLightCtrl lamp;
    lamp.m_Bounds = {200, 10, 51200};
    lamp.SetValue(9.99);
    EXPECT_EQ(lamp.ChosenColour(), 200);
    lamp.SetValue(10);
    EXPECT_EQ(lamp.ChosenColour(), 51200);
    lamp.m_Bounds = {1, 5, 2, 7};
    lamp.SetValue(9);
    EXPECT_EQ(lamp.ChosenColour(), 2);

    Pellam::RecordingPaintSurface s;
    lamp.m_Bounds = {200, 10, 51200 + 16777216.0};
    lamp.SetValue(20);
    lamp.Paint(s, 200, 120);
    EXPECT_TRUE(lamp.Blinking());
    const std::size_t before = s.m_Calls.size();
    lamp.Update(s, 200, 120);
    EXPECT_EQ(s.m_Calls.size(), before);  // same colour: nothing painted
    lamp.BlinkStep(s);
    EXPECT_EQ(s.m_Calls.back().substr(s.m_Calls.back().size() - 6), "C0C0C0");
    lamp.SetValue(1);
    lamp.Update(s, 200, 120);
    EXPECT_FALSE(lamp.Blinking());
}

TEST(Lamp, BoundsChangeWithPageValuesAtTheNextPaint) {
    Compiler c;
    c.FormOut_Set("Limit", "5");
    c.FormOut_Set("V", "7");
    CTagLightCtrl lamp(&c, "Oil", "(0, Limit, 255)", "@V");
    lamp.SetValue(lamp.ReadValue());
    Pellam::RecordingPaintSurface s;
    lamp.Paint(s, 200, 120);
    EXPECT_EQ(lamp.ChosenColour(), 255);
    c.FormOut_Set("Limit", "9");
    lamp.Paint(s, 200, 120);
    EXPECT_EQ(lamp.ChosenColour(), 0);
}

TEST(Gauge, ExpressionErrorWhilePaintingShowsThePanelWithTheErrorOnce) {
    Compiler c;
    CTagGaugeCtrl gauge(&c, "Rpm", "-1", "(1+", "1", "90", "0");
    Pellam::RecordingPaintSurface s;
    EXPECT_NO_THROW(gauge.Paint(s, 300, 200));
    EXPECT_NO_THROW(gauge.Paint(s, 300, 200));
    EXPECT_EQ(gauge.ErrorText().rfind("Error in the expression:\n", 0), 0u);
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{gauge.ErrorText(), gauge.ErrorText()}));
    for (const std::string& call : s.m_Calls) {
        EXPECT_EQ(call.find("arc"), std::string::npos);
    }
}

TEST(Lamp, BoundsListErrorWhilePaintingShowsThePanelWithTheError) {
    Compiler c;
    CTagLightCtrl lamp(&c, "Oil", "(1, 2, )", "0");
    Pellam::RecordingPaintSurface s;
    EXPECT_NO_THROW(lamp.Paint(s, 200, 120));
    EXPECT_FALSE(lamp.ErrorText().empty());
    for (const std::string& call : s.m_Calls) {
        EXPECT_EQ(call.find("ellipse"), std::string::npos);
    }
}

TEST(Chart, PropertyErrorWhilePaintingShowsThePanelWithTheError) {
    Compiler c;
    CChartCtrl chart;
    chart.m_Grid = "RGB(1,2";
    chart.Create(&c, "X", "Y", "");
    Pellam::RecordingPaintSurface s;
    EXPECT_NO_THROW(chart.Paint(s, 300, 200));
    EXPECT_FALSE(chart.ErrorText().empty());
    EXPECT_FALSE(chart.Painted());
}

TEST(Bar, MinAboveMaxIsRefusedWhenThePageCompilesAndPaintsAPlainPanelOtherwise) {
    Compiler c;
    EXPECT_EQ(c.code("<BAR VALUE=V MIN=10 MAX=0>"), 1);
    CBarCtrl bar;
    bar.SetRange(10, 0, 0);
    Pellam::RecordingPaintSurface s;
    EXPECT_NO_THROW(bar.Paint(s, 200, 300));
    EXPECT_FALSE(bar.m_LaidOut);
    EXPECT_TRUE(s.Texts().empty());
}

TEST(Chart, NiceTicksAndHistogramBins) {
    Compiler c;
    CChartCtrl chart;
    chart.m_Grid = "RGB(0,0,0)";
    chart.m_XMin = "0";
    chart.m_XMax = "0";
    chart.Create(&c, "X", "Y", "");
    Pellam::RecordingPaintSurface s;
    chart.Paint(s, 400, 300);
    EXPECT_DOUBLE_EQ(chart.m_xmin, -1.0);
    EXPECT_DOUBLE_EQ(chart.m_xmax, 10.0);
    const std::vector<std::string> texts = s.Texts();
    for (const char* label : {"-10", "-5", "0", "5", "10"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    }
    EXPECT_TRUE(chart.Painted());
    Pellam::RecordingPaintSurface tiny;
    chart.Paint(tiny, 120, 60);
    EXPECT_FALSE(chart.Painted());
}

// A compiler that delivers a sine curve and a histogram's samples.
class DataCompiler : public Compiler {
public:
    int FormOut_InitDraw(const char*, double, double) override {
        m_I = 0;
        return 0;
    }
    int FormOut_InitDraw(const char*, const char*, double, double) override {
        m_I = 0;
        return 0;
    }
    int FormOut_NextDraw(double& a) override {
        if (m_I >= 200) {
            return 1;
        }
        a = 5 + 4 * std::sin(m_I++ * 0.37);
        return 0;
    }
    int FormOut_NextDraw(double& a, double& b) override {
        if (m_I >= 100) {
            return 1;
        }
        a = -10 + m_I * 0.2;
        b = 8 * std::sin(a * 0.6);
        ++m_I;
        return 0;
    }
    double FormOut_EndTimeDraw() override { return 10.0; }

private:
    int m_I = 0;
};

QImage draw(Pellam::PageInstrument& instrument, int w, int h) {
    TagPagesTest::EnsureQtApplication();
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Pellam::QtPaintSurface::Colour(Pellam::kColourBtnFace));
    Pellam::QtPaintSurface s(image, Pellam::QtPaintSurface::PageFont());
    instrument.Paint(s, w, h);
    return image;
}

// Compares with tests/fixtures/chart/tagpages/<name>.png: at most 2% of the pixels may differ
// (font rendering). A mismatch writes the drawing beside the test program for inspection.
void expectGolden(const QImage& actual, const std::string& name) {
    const std::string golden = std::string(VYK_FIXTURES_DIR) + "/chart/tagpages/" + name + ".png";
    const QImage expected(QString::fromStdString(golden));
    int differing = 0;
    const bool comparable = !expected.isNull() && expected.size() == actual.size();
    if (comparable) {
        const QImage e = expected.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                if ((e.pixel(x, y) & 0xFFFFFF) != (actual.pixel(x, y) & 0xFFFFFF)) {
                    ++differing;
                }
            }
        }
    }
    const int allowed = actual.width() * actual.height() / 50;
    if (!comparable || differing > allowed) {
        std::filesystem::create_directories("tagpages_actual");
        actual.save(QString::fromStdString("tagpages_actual/" + name + ".png"));
    }
    ASSERT_TRUE(comparable) << golden;
    EXPECT_LE(differing, allowed) << name;
}

TEST(InstrumentImages, GaugeMatchesItsGoldenImage) {
    Compiler c;
    c.FormOut_Set("Rpm", "6500");
    CTagGaugeCtrl gauge(&c, "Engine", "0", "8000", "7000", "240", "@Rpm");
    gauge.SetValue(gauge.ReadValue());
    expectGolden(draw(gauge, 320, 240), "gauge");
}

TEST(InstrumentImages, BarMatchesItsGoldenImage) {
    CBarCtrl bar;
    bar.m_Name = "Oil";
    bar.SetRange(0, 100, 80);
    bar.SetValue(65);
    expectGolden(draw(bar, 160, 260), "bar");
}

TEST(InstrumentImages, LampMatchesItsGoldenImage) {
    Compiler c;
    c.FormOut_Set("T", "95");
    CTagLightCtrl lamp(&c, "Water", "(GREEN(), 90, YELLOW(), 110, RED())", "@T");
    lamp.SetValue(lamp.ReadValue());
    expectGolden(draw(lamp, 160, 120), "lamp");
}

TEST(InstrumentImages, ChartMatchesItsGoldenImage) {
    DataCompiler c;
    CChartCtrl chart;
    chart.m_Grid = "RGB(128,128,128)";
    chart.m_Foreground = "RGB(0,0,200)";
    chart.m_Width = "2";
    chart.Create(&c, "Time", "Speed", "");
    expectGolden(draw(chart, 360, 240), "chart");
}

TEST(InstrumentImages, HistogramMatchesItsGoldenImage) {
    DataCompiler c;
    CChartCtrl hist;
    hist.m_Mode = 1;
    hist.m_Grid = "RGB(128,128,128)";
    hist.m_Foreground = "RGB(200,0,0)";
    hist.m_XMin = "0";
    hist.m_XMax = "10";
    hist.m_XStep = "1";
    hist.m_YMin = "0";
    hist.m_YMax = "30";
    hist.Create(&c, "Gear", "% Hit", "");
    expectGolden(draw(hist, 360, 240), "histogram");
}

TEST(InstrumentImages, NeedleMovesByInvertingItsOldAndNewLines) {
    Compiler c;
    CTagGaugeCtrl gauge(&c, "Engine", "0", "100", "100", "90", "10");
    gauge.SetValue(10);
    const QImage first = draw(gauge, 320, 240);
    QImage moved = first.copy();
    {
        Pellam::QtPaintSurface s(moved, Pellam::QtPaintSurface::PageFont());
        gauge.SetValue(90);
        gauge.Update(s, 320, 240);
        gauge.SetValue(10);
        gauge.Update(s, 320, 240);
    }
    EXPECT_EQ(moved, first);
}

} // namespace
