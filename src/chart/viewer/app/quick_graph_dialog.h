#pragma once
// "Select/Type Quickgraph Name": the QuickGraph sets of the program's "QGraphs" folder. Load
// charts a set on the current run instead of its charted channels, Save writes the run's
// charted channels under the typed name (asking before it overwrites), Delete removes a set,
// and Set As / Clear Auto QGraph choose the set charted whenever a run becomes current.

#include "chart/viewer/quick_graph.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

class CQuickGraphDlg : public QDialog {
public:
    // The button that closed the dialog (QDialog::Rejected for Cancel).
    enum : int { kSaved = 3, kLoaded = 4, kSetAuto = 6, kClearedAuto = 7 };
    using Load = std::function<void(const std::vector<KorvexChart::QuickGraphEntry>&)>;
    using Charted = std::function<std::vector<KorvexChart::QuickGraphEntry>()>;

    CQuickGraphDlg(const std::string& programFolder, std::string& autoName, Load load, Charted charted,
                   QWidget* parent);

    QComboBox* Names() const { return m_Names; }
    QLineEdit* AutoEdit() const { return m_Auto; }
    void LoadSet();
    void SaveSet();
    void DeleteSet();
    void SetAuto();
    void ClearAuto();

private:
    void fillNames();
    std::string path() const;

    std::string m_Folder;
    std::string& m_AutoName;
    Load m_Load;
    Charted m_Charted;
    QComboBox* m_Names;
    QLineEdit* m_Auto;
    QPushButton* m_LoadButton;
    QPushButton* m_SaveButton;
};
