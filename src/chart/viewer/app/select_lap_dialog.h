#pragma once
// "Select Lap": the run's laps with their start times, lap times and (with a ValStretch channel)
// marker status; OK answers the selected lap (from 0). A run without lap lines has nothing to
// choose: Run() answers Cancel at once.

#include <QDialog>

class CKorvexItemsDoc;
class QListWidget;

class CSelectLapDlg : public QDialog {
public:
    CSelectLapDlg(CKorvexItemsDoc& doc, QWidget* parent);
    // The lap preset before Run (a lap past the last line selects the last line) and chosen
    // after OK.
    void SetLap(int lap);
    int Lap() const { return m_Lap; }
    // Runs the dialog modally: QDialog::Accepted with the chosen lap, else Rejected.
    int Run();
    QListWidget* List() const { return m_List; }

private:
    QListWidget* m_List;
    int m_Lap = 0;
};
