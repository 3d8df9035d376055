#pragma once
// "Create ASCII dump of data": the column delimiter (space, comma, tab) and the sampling
// interval of the text export. OK with an interval that is not a number from 0.0001 to 10 shows
// the range message and keeps the dialog open.

#include "chart/viewer/ascii_export.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

class CAsciiDumpDialog : public QDialog {
public:
    CAsciiDumpDialog(const KorvexChart::AsciiExportSettings& settings, QWidget* parent);
    const KorvexChart::AsciiExportSettings& Settings() const { return m_Settings; }
    QLineEdit* IntervalEdit() const { return m_Interval; }
    QRadioButton* DelimiterButton(int i) const { return m_Buttons[i]; }
    void accept() override;

private:
    KorvexChart::AsciiExportSettings m_Settings;
    QLineEdit* m_Interval = nullptr;
    QRadioButton* m_Buttons[3] = {nullptr, nullptr, nullptr};
};
