#pragma once
// "Edit Log Page Title": the title of one log page, preset by the caller, the result after OK.

#include <QDialog>

#include <string>

class QLineEdit;

class CPageTitleDlg : public QDialog {
public:
    CPageTitleDlg(const std::string& title, QWidget* parent);
    std::string Title() const;
    QLineEdit* Edit() const { return m_Edit; }

private:
    QLineEdit* m_Edit;
};
