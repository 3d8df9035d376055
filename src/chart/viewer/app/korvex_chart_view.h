#pragma once
// The chart view: the middle pane. It draws the chart document on its whole client area with
// the cursor and the averaging cursors, shows the cursor time, the grid channel's name, value,
// average, minimum and maximum in fields along its top (hidden while the chart is empty), and
// carries the scale commands of the tool bar.
//
// Mouse: in the traditional style (0) the left button moves the cursor and the right button
// draws a zoom box; in the "Standard Windows" style (1) the buttons swap. A cursor press in the
// leftmost kEdgePixels moves the grid to the next entry instead (the rightmost: the second
// grid, with the double grid on), as a click on the grid channel's button does.
// Keys: arrows move the cursor by 1 (left, right) or 10 (up, down) pixels; '[' and ']' set the
// averaging window's start and end at the cursor; the log pages' "$AvgTimeMin" or "$AvgTimeMax"
// fields follow, as their "$GridChannel" fields follow a drawing that finds another grid channel.
// Every scale command remembers the X range it leaves (the chart document's last X range).
//
// Printing: the chart alone, drawn over the whole page with one logical unit a quarter
// millimetre, or an image of the whole main window scaled to fit the page (its other side left
// blank).

#include <QWidget>

#include <functional>

class CKorvexChartDoc;
class QLineEdit;
class QPaintDevice;
class QPixmap;
class QPushButton;

class CKorvexChartView : public QWidget {
public:
    explicit CKorvexChartView(CKorvexChartDoc& doc, QWidget* parent = nullptr);
    // Called with the cursor time whenever the fields are refreshed.
    void SetCursorListener(std::function<void(double)> listener) { m_CursorListener = std::move(listener); }
    // Called after a drawing that found entries where the one before found none, or the reverse.
    void SetEntriesListener(std::function<void()> listener) { m_EntriesListener = std::move(listener); }
    // Called after every drawing that charted entries.
    void SetChartDrawnListener(std::function<void()> listener) { m_ChartDrawnListener = std::move(listener); }

    static constexpr int kEdgePixels = 30;  // px from a side where a cursor press moves a grid
    // Mouse style: 0 traditional, 1 "Standard Windows" (buttons swapped); any other value
    // counts as 1, as the preferences store only these two.
    static constexpr int kTraditionalMouse = 0;
    static constexpr int kWindowsMouse = 1;
    void SetMouseStyle(int style) { m_MouseStyle = style == kTraditionalMouse ? kTraditionalMouse : kWindowsMouse; }
    int MouseStyle() const { return m_MouseStyle; }

    // Whether the last drawing found entries (printing needs them unless the whole window is
    // printed).
    bool HadEntries() const { return m_HadEntries; }
    // Draws one printed page on device: the chart over the page (window image null), or the
    // window image scaled to fit from the page's top left corner. False when the device cannot
    // be painted on (a printer that refused the job).
    bool PrintPage(QPaintDevice& device, const QPixmap* windowImage);

    // Auto Scale: every entry to the limits of its data.
    void AutoScale();
    // Zoom In: 0.75 of the width (at least 0.5) around the cursor (else the centre); Zoom Out:
    // 1.25 of it.
    void ZoomIn();
    void ZoomOut();
    // A tenth of the width to the left or right.
    void ShiftLeft();
    void ShiftRight();

    // The cursor to pixel column px (clamped to the grid); the fields follow.
    void MoveCursor(int px);
    int CursorPixel() const { return m_CursorPixel; }
    bool FieldsShown() const;
    QLineEdit* Field(int id) const;  // 0 time, 2 value, 3 average, 4 minimum, 5 maximum
    QPushButton* GridButton() const { return m_GridButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeFields();
    void updateFields();
    void centredScale(double width);
    void shift(bool right);
    // A cursor press at x in an edge strip moves the grid (or the second grid); true when so.
    bool moveGridAtEdge(int x);
    Qt::MouseButton cursorButton() const { return m_MouseStyle == kTraditionalMouse ? Qt::LeftButton : Qt::RightButton; }
    Qt::MouseButton zoomButton() const { return m_MouseStyle == kTraditionalMouse ? Qt::RightButton : Qt::LeftButton; }

    CKorvexChartDoc& m_Doc;
    std::function<void(double)> m_CursorListener;
    std::function<void()> m_EntriesListener;
    std::function<void()> m_ChartDrawnListener;
    int m_MouseStyle = kTraditionalMouse;
    QLineEdit* m_Fields[6] = {};
    QPushButton* m_GridButton = nullptr;
    bool m_HadEntries = false;
    int m_CursorPixel = -1;
    int m_GridTop = 0;
    int m_GridBottom = 0;
    int m_Capture = -1;  // -1 none, 1 cursor, 0 zoom box
    QRect m_ZoomBox;
};
