#pragma once
// The chart view: the middle pane, drawing the chart document on its whole client area, with
// the scale commands of its tool-bar buttons.

#include <QWidget>

class CKorvexChartDoc;

class CKorvexChartView : public QWidget {
public:
    explicit CKorvexChartView(CKorvexChartDoc& doc, QWidget* parent = nullptr);

    // Auto Scale: every entry to the limits of its data.
    void AutoScale();
    // Zoom In: 0.75 of the width (at least 0.5) around the centre; Zoom Out: 1.25 of it.
    void ZoomIn();
    void ZoomOut();
    // A tenth of the width to the left or right.
    void ShiftLeft();
    void ShiftRight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CKorvexChartDoc& m_Doc;
};
