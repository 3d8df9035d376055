#pragma once
// "Custom Settings": seven rows, each a setting the user may edit. The setting "CustomKey<k>"
// (k = 0 to 6) names the setting of row k; a row without a name shows no edit field. OK writes
// each named row's text back to its setting.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

namespace Pellam {
class SettingsStore;
}

class CCustomSettingsDlg : public QDialog {
public:
    static constexpr int kRows = 7;

    // subkey: the program's settings section ("...\Settings").
    CCustomSettingsDlg(Pellam::SettingsStore& settings, std::string subkey, QWidget* parent);
    QLabel* Label(int row) const { return m_Labels[row]; }
    QLineEdit* Edit(int row) const { return m_Edits[row]; }
    void accept() override;

private:
    Pellam::SettingsStore& m_Settings;
    std::string m_Subkey;
    QLabel* m_Labels[kRows] = {};
    QLineEdit* m_Edits[kRows] = {};
};
