#pragma once
// "Edit/Add/Remove Segment Markers": the cursor and closest-marker times, the closest marker's
// type, and the five edits; each edit changes the run's events and ends the dialog with OK,
// Cancel ends it without a change.

#include "chart/viewer/lap_markers.h"

#include <QDialog>

class QPushButton;

class CSegmentMarkerDlg : public QDialog {
public:
    CSegmentMarkerDlg(CRtAux_TimeEvent& events, double t, QWidget* parent);
    // Buttons 0..4: remove, move to cursor, toggle type, insert lap marker, insert segment marker.
    QPushButton* EditButton(int i) const { return m_Buttons[i]; }

private:
    KorvexChart::SegmentMarkerEdit m_Edit;
    QPushButton* m_Buttons[5] = {};
};
