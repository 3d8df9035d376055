/*
 * Lays out one line edit, preset with a path, above OK and Cancel; Path() reads the edit itself,
 * so the caller must check the dialog's result before using the text.
 */
#include "chart/viewer/app/convert_config_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

CConvertConfigDlg::CConvertConfigDlg(const std::string& path, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Convert Old Configurations"));
    auto* layout = new QVBoxLayout(this);
    m_Edit = new QLineEdit(QString::fromStdString(path));
    // Scales with the edit's font: 7 pixels per 'x' give 280 pixels.
    m_Edit->setMinimumWidth(m_Edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    layout->addWidget(m_Edit);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

std::string CConvertConfigDlg::Path() const { return m_Edit->text().toStdString(); }
