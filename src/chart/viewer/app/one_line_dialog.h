#pragma once
// A dialog of one text box, preset by the caller, with OK and Cancel: the shape of the viewer's
// small one-value dialogs, each of which gives it its caption.

#include <QDialog>

#include <string>

class QLineEdit;

class COneLineDlg : public QDialog {
public:
    // minimumCharacters: the box's least width in characters (0: the layout's own).
    COneLineDlg(const QString& caption, const std::string& text, int minimumCharacters, QWidget* parent);
    std::string Text() const;
    QLineEdit* Edit() const { return m_Edit; }

private:
    QLineEdit* m_Edit;
};
