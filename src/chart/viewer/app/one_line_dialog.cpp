/*
 * Shows one preset text box above OK and Cancel; Text() reads the box itself, so it gives the
 * current text whichever button closed the dialog.
 */
#include "chart/viewer/app/one_line_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

COneLineDlg::COneLineDlg(const QString& caption, const std::string& text, int minimumCharacters, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_Edit = new QLineEdit(QString::fromStdString(text));
    // The width is an estimate from the letter x: 40 characters at 7 pixels each give at least 280
    // pixels.
    if (minimumCharacters > 0)
        m_Edit->setMinimumWidth(m_Edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * minimumCharacters);
    layout->addWidget(m_Edit);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

std::string COneLineDlg::Text() const { return m_Edit->text().toStdString(); }
