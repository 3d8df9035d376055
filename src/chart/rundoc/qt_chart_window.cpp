/*
 * Paints a multi-channel chart through a Qt drawing surface: background first, then legend and
 * grid, then the data from its start. An acquisition error thrown on the way ends up in
 * paintEvent, which resets the failed documents, reports the error and asks for a new paint.
 */
#include "chart/rundoc/qt_chart_window.h"

#include "chart/rundoc/qt_draw_surface.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io_error.h"
#include "platform/mfc/message_host.h"

#include <QPainter>

#include <clocale>

QtChartWindow::QtChartWindow(CRtMultiRtPlot& chart, VykPlatform::MessageHost& messages, QWidget* parent)
    : QWidget(parent), m_Chart(chart), m_Messages(messages) {
    std::setlocale(LC_NUMERIC, "C");
    // Qt does not erase the window first; PaintChart has to fill all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int QtChartWindow::PaintChart(CRtMultiRtPlot& chart, QPainter& painter, const QRect& r, unsigned background,
                              unsigned foreground) {
    QtDrawSurface surface(painter);
    // QRect::right() is the last pixel inside, so one is added: left 0 and width 100 give right()
    // 99 and an edge of 100.
    const VykPlatform::DrawRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    surface.FillRect(rect, background);
    surface.SetTextColour(foreground);
    chart.SetLegendState(&surface, 1);
    const int grid = chart.DrawGrid(&surface, rect);
    if (grid >= 0) {
        chart.SeqInitChart();
        chart.SeqContChart(&surface);
    }
    return grid;
}

void QtChartWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    try {
        PaintChart(m_Chart, painter, rect(), m_Background, m_Foreground);
    } catch (const CRtIoError& error) {
        // Ends the painter before the box opens, since the window can be painted again while the
        // box is up.
        painter.end();
        // Cleared before the box, or every paint behind the box would report it again.
        for (int i = 0; i < m_Chart.GetSize(); ++i) {
            if (CRt* rt = m_Chart.Y_Base(i); rt != nullptr && rt->LastError().m_Code != 0) {
                rt->Reset_DACK_Stop();
            }
        }
        m_Messages.MessageBox(error.Description(), "RT Error", 0);
        update();
    }
}
