/*
 * Shows the document's chart with value fields and a grid button on top, and turns mouse and key
 * input into cursor moves, zooms and grid changes. The handlers change the document or its plot
 * and ask for a repaint; paintEvent then draws and refreshes m_HadEntries, the grid's top and
 * bottom and the cursor pixel, on which the next handler relies. m_Capture tells which drag is
 * under way: 1 for the cursor, 0 for the zoom box, -1 after a release. A CRtIoError from drawing
 * or scaling is caught here and shown in a message box, so it does not pass into Qt's event loop.
 */
#include "chart/viewer/app/korvex_chart_view.h"

#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/qt_draw_surface.h"
#include "chart/viewer/korvex_chart_doc.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr double kMinZoomWidth = 0.5;             // s: the narrowest time window
constexpr double kMinAlternateZoomWidth = 200.0;  // distance units: the narrowest zoom box in alternate X mode

void showRtError(const CRtIoError& error) {
    QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
}

} // namespace

CKorvexChartView::CKorvexChartView(CKorvexChartDoc& doc, QWidget* parent) : QWidget(parent), m_Doc(doc) {
    // Qt no longer clears the background before a paint, so the document's Draw has to cover the
    // whole rectangle it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    const char* initial[6] = {"0.000", "", "0.00", "###", "###", "###"};
    // No field is made for id 1, which is why the other loops list their ids or start at 2.
    for (int id : {0, 5, 4, 3, 2}) {
        auto* field = new QLineEdit(QString::fromLatin1(initial[id]), this);
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight);
        field->setFocusPolicy(Qt::NoFocus);
        field->hide();
        m_Fields[id] = field;
    }
    m_GridButton = new QPushButton(QStringLiteral("BLANK"), this);
    m_GridButton->setFocusPolicy(Qt::NoFocus);
    m_GridButton->hide();
    // A click hands the keyboard to the view, so the arrow and bracket keys work right after a
    // grid change; the button itself takes no focus.
    QObject::connect(m_GridButton, &QPushButton::clicked, this, [this] {
        m_Doc.ChangeGrid();
        setFocus();
        update();
    });
    placeFields();
}

QLineEdit* CKorvexChartView::Field(int id) const { return id >= 0 && id < 6 ? m_Fields[id] : nullptr; }

// Field 0 stands for all of them, since paintEvent shows and hides them together. isHidden()
// reports the field's own state even while the window is not on screen.
bool CKorvexChartView::FieldsShown() const { return !m_Fields[0]->isHidden(); }

// Positions in average character widths (acw) and character heights (h) of the view's font:
// the time at the left, the grid button and the four values at the right.
void CKorvexChartView::placeFields() {
    const QFontMetrics metrics(font());
    const int acw = metrics.averageCharWidth();
    const int h = metrics.height();
    const int w = width();
    const int top = h / 2;
    const int bottom = 7 * h / 4;
    // QRect includes both corner points, hence the -1. With acw 7 and h 16 the field covers x 7 to
    // 83 and y 8 to 27.
    m_Fields[0]->setGeometry(QRect(QPoint(acw, top), QPoint(12 * acw - 1, bottom - 1)));
    m_GridButton->setGeometry(w - 57 * acw, top - 2, 20 * acw, bottom - top + 4);
    // Distances from the right edge in character widths. Fields are 8 wide and 9 apart, leaving a
    // gap of one; the button runs from 57 to 37, one short of field 2 at 36.
    const int lefts[6] = {0, 0, 36, 27, 18, 9};
    for (int id = 2; id <= 5; ++id)
        m_Fields[id]->setGeometry(w - lefts[id] * acw, top, 8 * acw, bottom - top);
}

void CKorvexChartView::resizeEvent(QResizeEvent* /*event*/) { placeFields(); }

void CKorvexChartView::updateFields() {
    m_Fields[0]->setText(QString::fromStdString(m_Doc.CursorTimeText()));
    m_Fields[2]->setText(QString::fromStdString(m_Doc.GridValueText()));
    m_Fields[3]->setText(QString::fromStdString(m_Doc.AverageText()));
    m_Fields[4]->setText(QString::fromStdString(m_Doc.MinimumText()));
    m_Fields[5]->setText(QString::fromStdString(m_Doc.MaximumText()));
    m_GridButton->setText(QString::fromStdString(m_Doc.GridNameText()));
    const QColor colour = QtDrawSurface::Colour(m_Doc.GridColour());
    // Lightness runs from 0 to 255; the caption turns black on lighter grid colours so that it
    // stays readable.
    const QColor text = colour.lightness() > 110 ? Qt::black : Qt::white;
    m_GridButton->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(colour.name(), text.name()));
    // Runs at every refresh, paints included, so a listener that calls update() on this view would
    // keep it repainting without end.
    if (m_CursorListener)
        m_CursorListener(m_Doc.CursorTime());
}

void CKorvexChartView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QtDrawSurface surface(painter);
    int grid = -1;
    try {
        // The lock ends with the try block, so it is already released when the handler below opens
        // its message box.
        const std::unique_lock<std::recursive_mutex> sampling = m_Doc.LockLiveRun();
        grid = m_Doc.Draw(surface, VykPlatform::DrawRect{0, 0, width(), height()});
    } catch (const CRtIoError& error) {
        // The message box runs its own event loop, in which this widget may be painted again, so
        // the painter must be finished first. The early return keeps the state of the last good
        // paint.
        painter.end();
        showRtError(error);
        return;
    }
    m_HadEntries = grid >= 0;
    m_CursorPixel = -1;
    if (m_HadEntries) {
        const CPlot& plot = *m_Doc.Plot().GetPlot(grid);
        m_GridTop = plot.m_Top;
        m_GridBottom = plot.m_Bottom;
        // Equal ends mean there is no averaging range to mark.
        if (m_Doc.AverageStart() != m_Doc.AverageEnd()) {
            QPen pen(QtDrawSurface::Colour(m_Doc.AverageColour()));
            pen.setStyle(Qt::DashDotLine);
            painter.setPen(pen);
            for (double t : {m_Doc.AverageStart(), m_Doc.AverageEnd()}) {
                const int x = m_Doc.Plot().SetCarret(t);
                // Each end is drawn as three neighbouring lines: x 200 fills columns 199 to 201. A
                // pixel of 0 or less is skipped.
                if (x > 0)
                    for (int dx : {0, -1, 1})
                        painter.drawLine(x + dx, m_GridTop, x + dx, m_GridBottom);
            }
        }
        m_CursorPixel = m_Doc.CursorPixel();
        if (m_CursorPixel > 0) {
            painter.setPen(QPen(Qt::black));
            painter.drawLine(m_CursorPixel, m_GridTop, m_CursorPixel, m_GridBottom);
        }
        if (m_Capture == 0) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawRect(m_ZoomBox.normalized());
        }
        // Done before the fields are made visible below, so they appear with current values.
        updateFields();
        // Another grid channel: the log pages that name it show the new one.
        if (m_Doc.UpdateGridCache())
            m_Doc.RefreshPages("$GridChannel");
    } else {
        m_Doc.UpdateGridCache();
    }
    const bool shown = FieldsShown();
    // Visibility changes and the listener call happen only when the chart gains or loses its
    // entries, not at each paint.
    if (m_HadEntries != shown) {
        for (int id : {0, 2, 3, 4, 5})
            m_Fields[id]->setVisible(m_HadEntries);
        m_GridButton->setVisible(m_HadEntries);
        if (m_EntriesListener)
            m_EntriesListener();
    }
    // Called after every paint with entries; a listener that should act once has to keep its own
    // flag.
    if (m_HadEntries && m_ChartDrawnListener)
        m_ChartDrawnListener();
}

// With a window image, prints just that picture; without one, draws the chart afresh for the page.
// False means only that painting on the device could not start: a read error is shown to the user
// and still returns true.
bool CKorvexChartView::PrintPage(QPaintDevice& device, const QPixmap* windowImage) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    if (windowImage != nullptr) {
        // The image keeps its proportions: the smaller of the two scales fills one side.
        const double iw = windowImage->width();
        const double ih = windowImage->height();
        if (iw > 0.0 && ih > 0.0) {
            // A 1000 by 1000 image on a 2000 by 3000 device gets scale 2 and fills the width,
            // starting at the top left.
            const double s = std::min(device.width() / iw, device.height() / ih);
            painter.drawPixmap(QRectF(0.0, 0.0, iw * s, ih * s), *windowImage, QRectF(0.0, 0.0, iw, ih));
        }
        return true;
    }
    // One logical unit a quarter millimetre, whatever the printer's resolution.
    const int width = 4 * device.widthMM();
    const int height = 4 * device.heightMM();
    painter.setWindow(0, 0, width, height);
    painter.setViewport(0, 0, device.width(), device.height());
    QtDrawSurface surface(painter);
    try {
        const std::unique_lock<std::recursive_mutex> sampling = m_Doc.LockLiveRun();
        m_Doc.Draw(surface, VykPlatform::DrawRect{0, 0, width, height});
    } catch (const CRtIoError& error) {
        painter.end();
        showRtError(error);
    }
    // The plot now holds the page's positions: the screen drawing takes its own back.
    update();
    return true;
}

void CKorvexChartView::MoveCursor(int px) {
    if (m_Doc.Plot().GetSize() == 0)
        return;
    // Keeps the pixel the document returns, not the one asked for, so the arrow keys step from the
    // cursor's actual position.
    m_CursorPixel = m_Doc.MoveCursor(px);
    updateFields();
    update();
}

void CKorvexChartView::mousePressEvent(QMouseEvent* event) {
    // While one button drags, presses of another are ignored until the first is released.
    if (m_Capture >= 0)
        return;
    const QPoint at = event->position().toPoint();
    if (event->button() == cursorButton()) {
        // A press at an edge changes the grid and leaves the cursor alone, but the capture still
        // starts, so a following drag moves the cursor.
        if (m_HadEntries && !moveGridAtEdge(at.x()))
            MoveCursor(at.x());
        m_Capture = 1;
    } else if (event->button() == zoomButton() && m_HadEntries) {
        m_ZoomBox = QRect(at, at);
        m_Capture = 0;
    }
}

void CKorvexChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A cursor capture can start on an empty chart, so the entries are checked again here.
    if (m_Capture == 1 && m_HadEntries) {
        MoveCursor(at.x());
    } else if (m_Capture == 0) {
        m_ZoomBox.setBottomRight(at);
        update();
    }
}

void CKorvexChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_Capture == 0 && event->button() == zoomButton()) {
        // Cleared before the early return and before a message box can open, so no later paint
        // draws the finished box.
        m_Capture = -1;
        if (!m_HadEntries)
            return;
        m_ZoomBox.setBottomRight(event->position().toPoint());
        const QRect box = m_ZoomBox.normalized();
        try {
            // The box is in the pixel positions of the last drawing. The minimum checks follow the
            // new scale, and the X range is remembered last, so it is the range after those
            // checks; if a step throws, nothing is remembered.
            m_Doc.Plot().Scale2Rect(VykPlatform::DrawRect{box.left(), box.top(), box.right(), box.bottom()});
            m_Doc.Plot().X_Verify_Absolute_Min(m_Doc.AlternateX() ? kMinAlternateZoomWidth : kMinZoomWidth);
            m_Doc.Plot().Y_Verify_Relative_Min(0.1);
            m_Doc.RememberXRange();
        } catch (const CRtIoError& error) {
            showRtError(error);
        }
        update();
    } else if (m_Capture == 1 && event->button() == cursorButton()) {
        m_Capture = -1;
    }
}

// Returns true when the press was used up as a grid change. The right edge counts only with a
// double grid; otherwise a press there moves the cursor like any other.
bool CKorvexChartView::moveGridAtEdge(int x) {
    if (x < kEdgePixels) {
        m_Doc.ChangeGrid(false);
    } else if (m_Doc.DoubleGrid() && x > width() - kEdgePixels) {
        m_Doc.ChangeGrid(true);
    } else {
        return false;
    }
    update();
    return true;
}

void CKorvexChartView::keyPressEvent(QKeyEvent* event) {
    // Without entries the key goes to the base class, so a parent widget can still handle it.
    if (!m_HadEntries) {
        QWidget::keyPressEvent(event);
        return;
    }
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = 10; break;
    case Qt::Key_Down: step = -10; break;
    // The bracket keys return without reaching the cursor step below. They repaint for the
    // averaging lines and refresh the pages that name the changed time.
    case Qt::Key_BracketLeft:
        m_Doc.SetAverageStart();
        updateFields();
        update();
        m_Doc.RefreshPages("$AvgTimeMin");
        return;
    case Qt::Key_BracketRight:
        m_Doc.SetAverageEnd();
        updateFields();
        update();
        m_Doc.RefreshPages("$AvgTimeMax");
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    // Arrow keys need a cursor that is already drawn: from pixel 250, Up asks for 260 and Left for
    // 249.
    if (m_CursorPixel > 0)
        MoveCursor(m_CursorPixel + step);
}

void CKorvexChartView::AutoScale() {
    try {
        m_Doc.Plot().Scale2Limits();
        m_Doc.RememberXRange();
    } catch (const CRtIoError& error) {
        showRtError(error);
    }
    update();
}

// The X scale to width around the cursor when one is drawn, else around the centre.
void CKorvexChartView::centredScale(double width) {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    const double centre =
        m_CursorPixel > 0 ? m_Doc.CursorTime() : (plot.X_Scale_Start() + plot.X_Scale_End()) / 2.0;
    try {
        // A centre of 50 and a width of 20 give the range 40 to 60.
        plot.Set_X_Scale(centre - width / 2.0, centre + width / 2.0, 1);
        m_Doc.RememberXRange();
    } catch (const CRtIoError& error) {
        showRtError(error);
    }
    update();
}

void CKorvexChartView::ZoomIn() {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    // Three quarters of the width, but not below the minimum: 0.6 s would become 0.45 s and is
    // held at 0.5 s.
    if (plot.GetSize() > 0)
        centredScale(std::max(0.75 * (plot.X_Scale_End() - plot.X_Scale_Start()), kMinZoomWidth));
}

void CKorvexChartView::ZoomOut() {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    // Not the exact reverse of ZoomIn: a width of 100 goes to 75 and back to 93.75.
    if (plot.GetSize() > 0)
        centredScale(1.25 * (plot.X_Scale_End() - plot.X_Scale_Start()));
}

// The X scale moved by a tenth of its width (right: later times), only the X axis rescaled.
void CKorvexChartView::shift(bool right) {
    CRtMultiRtPlot& plot = m_Doc.Plot();
    if (plot.GetSize() == 0)
        return;
    // Both ends move by the same amount, so the width stays: 0 to 100 becomes 10 to 110 to the
    // right, or -10 to 90 to the left.
    const double d = (right ? 0.1 : -0.1) * (plot.X_Scale_End() - plot.X_Scale_Start());
    try {
        plot.Set_X_Scale(plot.X_Scale_Start() + d, plot.X_Scale_End() + d, 0);
        m_Doc.RememberXRange();
    } catch (const CRtIoError& error) {
        showRtError(error);
    }
    update();
}

void CKorvexChartView::ShiftLeft() { shift(false); }

void CKorvexChartView::ShiftRight() { shift(true); }
