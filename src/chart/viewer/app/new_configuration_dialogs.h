#pragma once
// The two questions of New Car Configuration: "Name for New Configuration File" ("Next->" only
// with a name typed) and "Select or Enter Directory/Folder to store new configuration" (the data
// folder's sub-folders, or a new name typed; an empty name is refused and the dialog stays).

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class CConfigNameDlg : public QDialog {
public:
    CConfigNameDlg(const std::string& name, QWidget* parent);
    std::string Name() const;
    QLineEdit* Edit() const { return m_Edit; }
    QPushButton* NextButton() const { return m_Next; }

private:
    QLineEdit* m_Edit;
    QPushButton* m_Next;
};

class CConfigFolderDlg : public QDialog {
public:
    CConfigFolderDlg(const std::string& baseFolder, const std::string& name, QWidget* parent);
    std::string Name() const { return m_Name; }
    QComboBox* Combo() const { return m_Combo; }
    // OK: the typed or chosen name; an empty one is refused with a message.
    void TryAccept();

private:
    QComboBox* m_Combo;
    std::string m_Name;
};
