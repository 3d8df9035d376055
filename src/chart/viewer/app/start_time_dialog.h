#pragma once
// "Confirm Data Start Time Change": the run's file name and the start time the chart cursor
// gives, both read-only; OK confirms the change.

#include <QDialog>

#include <string>

class QLineEdit;

class CStartTimeDlg : public QDialog {
public:
    CStartTimeDlg(const std::string& fileName, double startTime, QWidget* parent);
    QLineEdit* FileEdit() const { return m_File; }
    QLineEdit* TimeEdit() const { return m_Time; }

private:
    QLineEdit* m_File;
    QLineEdit* m_Time;
};
