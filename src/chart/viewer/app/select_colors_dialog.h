#pragma once
// "Select Colors" (Pick Colors): the chart's colour list, one swatch per colour with a check
// square crossed for a colour that is handed out to new plot entries; a double click switches
// a colour on or off. OK is refused while no colour is on, else the list is written to its file.

#include "chart/viewer/chart_colors.h"

#include <QDialog>

class QListWidget;

class CSelectColorsDlg : public QDialog {
public:
    CSelectColorsDlg(KorvexChart::ChartColorList& list, QWidget* parent);
    QListWidget* List() const { return m_List; }
    // The double click on row i.
    void ToggleRow(int i);
    // OK: false while no colour is on (the list's message has been shown).
    bool TryAccept();

private:
    void paintRow(int i);

    KorvexChart::ChartColorList& m_ColourList;
    QListWidget* m_List;
};
