/*
 * Asks for a log page title in one preset text box with OK and Cancel.
 */
#include "chart/viewer/app/page_title_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

CPageTitleDlg::CPageTitleDlg(const std::string& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Log Page Title"));
    auto* layout = new QVBoxLayout(this);
    m_Edit = new QLineEdit(QString::fromStdString(title));
    layout->addWidget(m_Edit);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

// Reads the box at the time of the call, so after Cancel it still returns what was typed; the
// dialog's result tells the two apart.
std::string CPageTitleDlg::Title() const { return m_Edit->text().toStdString(); }
