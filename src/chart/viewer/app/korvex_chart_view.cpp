#include "chart/viewer/app/korvex_chart_view.h"

#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/app/qt_draw_surface.h"
#include "chart/viewer/korvex_chart_doc.h"

#include <QMessageBox>
#include <QPainter>
#include <algorithm>

namespace {

void showRtError(const CRtIoError& error) {
    QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
}

} // namespace

CKorvexChartView::CKorvexChartView(CKorvexChartDoc& doc, QWidget* parent) : QWidget(parent), m_Doc(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(0);
}

void CKorvexChartView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QtDrawSurface surface(painter);
    try {
        m_Doc.Draw(surface, VykPlatform::DrawRect{0, 0, width(), height()});
    } catch (const CRtIoError& error) {
        painter.end();
        showRtError(error);
    }
}

void CKorvexChartView::AutoScale() {
    try {
        m_Doc.Plot().Scale2Limits();
    } catch (const CRtIoError& error) {
        showRtError(error);
    }
    update();
}

void CKorvexChartView::ZoomIn() {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    if (plot.GetSize() == 0)
        return;
    const double start = plot.X_Scale_Start();
    const double end = plot.X_Scale_End();
    const double centre = (start + end) / 2.0;
    const double w = std::max(0.75 * (end - start), 0.5);
    plot.Set_X_Scale(centre - w / 2.0, centre + w / 2.0, 1);
    update();
}

void CKorvexChartView::ZoomOut() {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    if (plot.GetSize() == 0)
        return;
    const double start = plot.X_Scale_Start();
    const double end = plot.X_Scale_End();
    const double centre = (start + end) / 2.0;
    const double half = 1.25 * (end - start) / 2.0;
    plot.Set_X_Scale(centre - half, centre + half, 1);
    update();
}

void CKorvexChartView::ShiftLeft() {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    if (plot.GetSize() == 0)
        return;
    const double d = 0.1 * (plot.X_Scale_End() - plot.X_Scale_Start());
    plot.Set_X_Scale(plot.X_Scale_Start() - d, plot.X_Scale_End() - d, 0);
    update();
}

void CKorvexChartView::ShiftRight() {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    if (plot.GetSize() == 0)
        return;
    const double d = 0.1 * (plot.X_Scale_End() - plot.X_Scale_Start());
    plot.Set_X_Scale(plot.X_Scale_Start() + d, plot.X_Scale_End() + d, 0);
    update();
}
