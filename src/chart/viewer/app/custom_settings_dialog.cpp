/*
 * Works through a two-step lookup: a numbered setting gives a name, and that name is itself the
 * setting whose value is edited. The label keeps the name, and accept() reads it back as the key
 * to write, so a label's text must stay exactly the setting's name. Cancel writes nothing. The
 * settings store is held by reference and must outlive the dialog.
 */
#include "chart/viewer/app/custom_settings_dialog.h"

#include "chart/tagpages/settings_store.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CCustomSettingsDlg::CCustomSettingsDlg(Pellam::SettingsStore& settings, std::string subkey, QWidget* parent)
    : QDialog(parent), m_Settings(settings), m_Subkey(std::move(subkey)) {
    setWindowTitle(QStringLiteral("Custom Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int k = 0; k < kRows; ++k) {
        std::string name;
        m_Settings.Read(m_Subkey, "CustomKey" + std::to_string(k), name);
        m_Labels[k] = new QLabel(QString::fromStdString(name));
        m_Labels[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        std::string value;
        if (!name.empty())
            m_Settings.Read(m_Subkey, name, value);
        m_Edits[k] = new QLineEdit(QString::fromStdString(value));
        // Hidden, not left out, so that row k exists in both arrays.
        m_Edits[k]->setVisible(!name.empty());
        grid->addWidget(m_Labels[k], k, 0);
        grid->addWidget(m_Edits[k], k, 1);
    }
    layout->addLayout(grid);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(box);
}

// Writes before the base class closes the dialog. Unchanged rows are written too, and an emptied
// field stores an empty text.
void CCustomSettingsDlg::accept() {
    for (int k = 0; k < kRows; ++k) {
        const std::string name = m_Labels[k]->text().toStdString();
        if (!name.empty())
            m_Settings.Write(m_Subkey, name, m_Edits[k]->text().toStdString());
    }
    QDialog::accept();
}
