#pragma once
// "Edit Screen Size Sequence": one row per preset, a check box (the preset takes part in the
// sequence), the channel and chart shares and the log share that remains; OK stores the
// sequence. The rules of the rows are the sequence's own.

#include "chart/viewer/screen_sequence.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;

class CScreenSequenceDlg : public QDialog {
public:
    CScreenSequenceDlg(KorvexChart::ScreenSequence& sequence, QWidget* parent);
    QCheckBox* Enabled(int row) const { return m_Enabled[static_cast<std::size_t>(row)]; }
    QLineEdit* Channels(int row) const { return m_Channels[static_cast<std::size_t>(row)]; }
    QLineEdit* Chart(int row) const { return m_Chart[static_cast<std::size_t>(row)]; }
    QLineEdit* Log(int row) const { return m_Log[static_cast<std::size_t>(row)]; }

private:
    void show(int row, const QLineEdit* typing = nullptr);
    void showAll();

    KorvexChart::ScreenSequence& m_Sequence;
    std::array<QCheckBox*, KorvexChart::ScreenSequence::kPresets> m_Enabled{};
    std::array<QLineEdit*, KorvexChart::ScreenSequence::kPresets> m_Channels{};
    std::array<QLineEdit*, KorvexChart::ScreenSequence::kPresets> m_Chart{};
    std::array<QLineEdit*, KorvexChart::ScreenSequence::kPresets> m_Log{};
};
