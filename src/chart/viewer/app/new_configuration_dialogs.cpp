/*
 * Ask for a new configuration's name and for its folder, each in a dialog of its own. The first
 * ties its accept button to a non-empty edit box, and its result is read straight from that box.
 * The second checks the text only when OK is pressed and copies it into a member once it passes.
 */
#include "chart/viewer/app/new_configuration_dialogs.h"

#include "chart/viewer/new_configuration.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CConfigNameDlg::CConfigNameDlg(const std::string& name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Name for New Configuration File"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("New Configuration Name:")));
    m_Edit = new QLineEdit(QString::fromStdString(name));
    layout->addWidget(m_Edit);
    auto* box = new QDialogButtonBox;
    m_Next = box->addButton(QStringLiteral("Next->"), QDialogButtonBox::AcceptRole);
    m_Next->setDefault(true);
    box->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(box);
    // The edit box got its text before the connection below exists, so no signal sets the starting
    // state and it has to be set here.
    m_Next->setEnabled(!name.empty());
    QObject::connect(m_Edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { m_Next->setEnabled(!text.isEmpty()); });
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (m_Next->isEnabled())
            accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

std::string CConfigNameDlg::Name() const { return m_Edit->text().toStdString(); }

CConfigFolderDlg::CConfigFolderDlg(const std::string& baseFolder, const std::string& name, QWidget* parent)
    : QDialog(parent), m_Name(name) {
    setWindowTitle(QStringLiteral("Select or Enter Directory/Folder to store new configuration"));
    auto* layout = new QVBoxLayout(this);
    m_Combo = new QComboBox;
    m_Combo->setEditable(true);
    for (const std::string& folder : KorvexChart::ConfigurationFolders(baseFolder))
        m_Combo->addItem(QString::fromStdString(folder));
    // Set after the folders are added, because the first item added to an empty combo box becomes
    // current and puts its own text in the edit field.
    m_Combo->setEditText(QString::fromStdString(name));
    layout->addWidget(m_Combo);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { TryAccept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

// m_Name holds the caller's preset until a non-empty text is accepted, so a cancelled dialog still
// returns the preset.
void CConfigFolderDlg::TryAccept() {
    const std::string name = m_Combo->currentText().toStdString();
    if (name.empty()) {
        QMessageBox::warning(this, QStringLiteral("Error"), QStringLiteral("You must select or type the new directory/car name!"));
        return;
    }
    m_Name = name;
    accept();
}
