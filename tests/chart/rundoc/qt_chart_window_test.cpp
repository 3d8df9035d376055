// The run document's chart window drawn offscreen with Qt: a two-grid chart against a golden
// image made once from this drawing and looked at; the numeric locale; an acquisition error.
#include "chart/rundoc/qt_chart_window.h"

#include "chart/rundoc/qt_test_local.h"
#include "chart/rundoc/rundoc_test_local.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void chartApp() { RundocTest::EnsureQtApplication(); }

// A run of 101 samples at 10 ms: Speed 0..100 then back down, Rpm 1000..2000; Speed alone in
// the first grid, Rpm in the second.
struct TwoGridRun {
    RundocTest::TestDocument doc;
    CRtMultiRtPlot chart;
    TwoGridRun() {
        doc.add("Timer", "BogoTimer: 10[ms]");
        doc.add("Speed", "SimpleBuffer: [km/h]", "0", "Timer", 1);
        doc.add("Rpm", "SimpleBuffer: [rpm]", "0", "Timer", 1);
        doc.Set_Header("Run 7");
        doc.compile();
        std::vector<float> speed;
        std::vector<float> rpm;
        for (int k = 0; k <= 100; ++k) {
            speed.push_back(static_cast<float>(k <= 60 ? k * 100 / 60 : 100 - (k - 60) * 2));
            rpm.push_back(1000.0f + 10.0f * static_cast<float>(k));
        }
        doc.named("Speed")->Buf_SetData(speed);
        doc.named("Rpm")->Buf_SetData(rpm);
        chart.InsertNew(0, &doc, 0, 1, CRtMultiRtPlot::kAutoscaled, 2, 0x0000FF, 0, 3, -1, 0.0);
        chart.InsertNew(1, &doc, 0, 2, CRtMultiRtPlot::kAutoscaled | CRtMultiRtPlot::kNewChart, 2, 0x008000, 0, 3,
                        -1, 0.0);
        chart.GetPlot(0)->m_sYTitle = "Speed";
        chart.GetPlot(1)->m_sYTitle = "Rpm";
        chart.Set_X_Scale(0.0, 1.0, 0);
    }
};

double differingShare(const QImage& a, const QImage& b) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 48 || std::abs(p.green() - q.green()) > 48 ||
                std::abs(p.blue() - q.blue()) > 48) {
                ++differing;
            }
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

long countNear(const QImage& image, QColor colour) {
    long n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
                std::abs(p.blue() - colour.blue()) < 40) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace

TEST(QtChartWindowTest, TwoGridChartMatchesTheGoldenImage) {
    chartApp();
    TwoGridRun run;
    QImage image(480, 432, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        EXPECT_EQ(QtChartWindow::PaintChart(run.chart, painter, image.rect(), 0xFFFFFF, 0x000000), 1);
    }
    // Each grid's curve in its entry's colour (0x00BBGGRR: red, then dark green).
    EXPECT_GT(countNear(image, QColor(255, 0, 0)), 200);
    EXPECT_GT(countNear(image, QColor(0, 128, 0)), 200);
    // The two grids stacked under the header: (432 - header) / 2 each.
    EXPECT_LT(run.chart.GetPlot(0)->m_Bottom, run.chart.GetPlot(1)->m_Top);

    const std::string golden = std::string(VYK_FIXTURES_DIR) + "/chart/rundoc_two_grid_chart.png";
    QImage reference(QString::fromStdString(golden));
    if (reference.isNull() || reference.size() != image.size() ||
        differingShare(image, reference.convertToFormat(QImage::Format_RGB32)) > 0.01) {
        // Kept beside the test program for a person to look at before it becomes the golden.
        image.save(QStringLiteral("rundoc_two_grid_chart_actual.png"), "PNG");
        FAIL() << "the chart differs from " << golden << " (the drawing saved as rundoc_two_grid_chart_actual.png)";
    }
}

TEST(QtChartWindowTest, WindowSetsTheNumericLocaleBackToC) {
    chartApp();
    TwoGridRun run;
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    QtChartWindow window(run.chart, run.doc.messages);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

// A failed acquisition ends the paint and is shown once, in the run document's error box; the
// next paint draws the chart instead of showing the box again.
TEST(QtChartWindowTest, AcquisitionErrorIsShownOnceInAnRtErrorBoxNotAtEveryPaint) {
    chartApp();
    TwoGridRun run;
    run.doc.RecordError(CRtIoError(33, nullptr, std::string()));
    QtChartWindow window(run.chart, run.doc.messages);
    window.resize(300, 200);
    QImage image(300, 200, QImage::Format_RGB32);
    window.render(&image);
    ASSERT_EQ(run.doc.messages.m_Boxes.size(), 1u);
    EXPECT_EQ(run.doc.messages.m_Boxes[0].caption, "RT Error");
    EXPECT_EQ(run.doc.messages.m_Boxes[0].text, CRtIoError(33, nullptr, std::string()).Description());
    EXPECT_EQ(run.doc.LastError().m_Code, 0);
    window.render(&image);
    EXPECT_EQ(run.doc.messages.m_Boxes.size(), 1u);
}
