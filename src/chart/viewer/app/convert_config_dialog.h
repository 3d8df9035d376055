#pragma once
// "Convert Old Configurations": one text box holding the path of the old set-up file (preset by
// the caller), OK and Cancel.

#include <QDialog>

#include <string>

class QLineEdit;

class CConvertConfigDlg : public QDialog {
public:
    CConvertConfigDlg(const std::string& path, QWidget* parent);
    std::string Path() const;
    QLineEdit* Edit() const { return m_Edit; }

private:
    QLineEdit* m_Edit;
};
