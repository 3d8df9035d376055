#pragma once
// The run document's chart window over Qt 6 Widgets: a multi-channel plot of run documents drawn
// through the Qt drawing surface. Each paint fills the background, lays the grids and their
// legend out over the whole window and draws every entry's data from its start, sample by
// sample. An acquisition error recorded by a run document ends the paint, is cleared from the
// document and is shown once in a box titled "RT Error"; the window then paints again.
//
// Creating the window sets LC_NUMERIC back to "C": the application object takes the user's
// locale, and definitions, tick labels and values are read and written with a decimal point.

#include "chart/rundoc/rt_multi_plot.h"

#include <QWidget>

class QPainter;

namespace VykPlatform {
class MessageHost;
}

class QtChartWindow : public QWidget {
public:
    QtChartWindow(CRtMultiRtPlot& chart, VykPlatform::MessageHost& messages, QWidget* parent = nullptr);

    // Draws the chart into r on any paint device (the window, an image); returns the index of
    // the last grid owner drawn, -1 when nothing could be laid out. Throws the CRtIoError of a
    // run document's failed acquisition.
    static int PaintChart(CRtMultiRtPlot& chart, QPainter& painter, const QRect& r, unsigned background,
                          unsigned foreground);

    unsigned m_Background = 0xFFFFFF;  // 0x00BBGGRR
    unsigned m_Foreground = 0x000000;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CRtMultiRtPlot& m_Chart;
    VykPlatform::MessageHost& m_Messages;
};
