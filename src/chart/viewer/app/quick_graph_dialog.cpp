/*
 * Load, save and delete named quick graph sets and choose the automatic one, all acting on the
 * name in one editable combo box. path() turns that name into a file; an empty result makes
 * loading and saving fail with a message and leaves Delete nothing to remove. Of the caller's two
 * callbacks, m_Load receives the entries read and m_Charted supplies what is written. A successful
 * action closes the dialog with its own result code, except Delete, which refills the list and
 * stays open.
 */
#include "chart/viewer/app/quick_graph_dialog.h"

#include "chart/viewer/file_replace.h"
#include "platform/fs/file_system.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <filesystem>

CQuickGraphDlg::CQuickGraphDlg(const std::string& programFolder, std::string& autoName, Load load, Charted charted,
                               QWidget* parent)
    : QDialog(parent), m_Folder(programFolder), m_AutoName(autoName), m_Load(std::move(load)),
      m_Charted(std::move(charted)) {
    setWindowTitle(QStringLiteral("Select/Type Quickgraph Name"));
    auto* grid = new QGridLayout(this);
    m_Names = new QComboBox;
    m_Names->setEditable(true);
    grid->addWidget(m_Names, 0, 0, 1, 3);
    m_LoadButton = new QPushButton(QStringLiteral("Load"));
    m_LoadButton->setDefault(true);
    m_SaveButton = new QPushButton(QStringLiteral("Save"));
    auto* remove = new QPushButton(QStringLiteral("Delete"));
    auto* setAuto = new QPushButton(QStringLiteral("Set As Auto QGraph"));
    auto* clearAuto = new QPushButton(QStringLiteral("Clear Auto QGraph"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    grid->addWidget(m_LoadButton, 1, 0);
    grid->addWidget(m_SaveButton, 1, 1);
    grid->addWidget(remove, 1, 2);
    grid->addWidget(setAuto, 2, 0);
    grid->addWidget(clearAuto, 2, 1);
    grid->addWidget(cancel, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Current Auto QGraph:")), 3, 0);
    m_Auto = new QLineEdit(QString::fromStdString(m_AutoName));
    m_Auto->setReadOnly(true);
    grid->addWidget(m_Auto, 3, 1, 1, 2);
    QObject::connect(m_Names, &QComboBox::editTextChanged, this, [this](const QString& text) {
        m_LoadButton->setEnabled(!text.isEmpty());
        m_SaveButton->setEnabled(!text.isEmpty());
    });
    QObject::connect(m_LoadButton, &QPushButton::clicked, this, [this] { LoadSet(); });
    QObject::connect(m_SaveButton, &QPushButton::clicked, this, [this] { SaveSet(); });
    QObject::connect(remove, &QPushButton::clicked, this, [this] { DeleteSet(); });
    QObject::connect(setAuto, &QPushButton::clicked, this, [this] { SetAuto(); });
    QObject::connect(clearAuto, &QPushButton::clicked, this, [this] { ClearAuto(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // Runs last, since it sets the state of the Load and Save buttons created above.
    fillNames();
}

void CQuickGraphDlg::fillNames() {
    m_Names->clear();
    std::vector<std::string> names;
    std::error_code error;
    // A slash is added only where needed: "data" and "data/" both give "data/QGraphs", and an
    // empty folder gives "QGraphs", before the conversion to a native path.
    const std::string folder = VykPlatform::toNativePath(m_Folder + (m_Folder.empty() || m_Folder.back() == '/' ? "" : "/") + "QGraphs");
    // With an error code passed in, a folder that cannot be opened gives no entries instead of an
    // exception, so the list is just empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // A name must remain in front of the extension: "run.qgr" is listed as "run", while a bare
        // ".qgr" is left out. The match is case-sensitive.
        if (!entry.is_directory(error) && name.size() > 4 && name.compare(name.size() - 4, 4, ".qgr") == 0)
            names.push_back(name.substr(0, name.size() - 4));
    }
    // Directory iteration has no specified order, so the names are sorted by their bytes.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        m_Names->addItem(QString::fromStdString(name));
    if (m_Names->count() > 0)
        m_Names->setCurrentIndex(0);
    // Set directly because editTextChanged does not fire when the text was empty and stays empty,
    // as when the dialog opens with no sets.
    const bool typed = !m_Names->currentText().isEmpty();
    m_LoadButton->setEnabled(typed);
    m_SaveButton->setEnabled(typed);
}

// The set's file; empty for a typed name that is not one plain file name.
std::string CQuickGraphDlg::path() const {
    return KorvexChart::QuickGraphPath(m_Folder, m_Names->currentText().toStdString());
}

void CQuickGraphDlg::LoadSet() {
    const std::string file = path();
    std::vector<KorvexChart::QuickGraphEntry> entries;
    if (file.empty() || !KorvexChart::ReadQuickGraphList(file, entries)) {
        QMessageBox::warning(this, QStringLiteral("Cannot Open File"), QString::fromStdString(file));
        return;
    }
    m_Load(entries);
    done(kLoaded);
}

void CQuickGraphDlg::SaveSet() {
    const std::string file = path();
    std::error_code error;
    // The question comes only when a file would be replaced; any answer but OK returns with the
    // dialog still open and nothing written.
    if (!file.empty() && std::filesystem::exists(VykPlatform::toNativePath(file), error) &&
        QMessageBox::warning(this, QStringLiteral("Please Confirm"),
                             QStringLiteral("Are you sure you want to overwrite: %1").arg(m_Names->currentText()),
                             QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Preset for the empty path, where the test below stops before the write and m_Charted() is
    // not called; a write gets the string's address to put its own reason there.
    std::string why = "the name must be one plain file name";
    if (file.empty() || !KorvexChart::WriteQuickGraph(file, m_Charted(), &why)) {
        const std::string shown = file.empty() ? m_Names->currentText().toStdString() : VykPlatform::toNativePath(file);
        QMessageBox::warning(this, QStringLiteral("Cannot Create File"),
                             QString::fromStdString(KorvexChart::NotWrittenText(shown, why)));
        return;
    }
    done(kSaved);
}

void CQuickGraphDlg::DeleteSet() {
    const std::string file = path();
    if (QMessageBox::warning(this, QStringLiteral("Please Confirm"),
                             QStringLiteral("Are you sure you want to delete: %1").arg(m_Names->currentText()),
                             QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (!file.empty())
        VykPlatform::removeFile(file);
    // The folder is read again, so the list shows what is on disk, whatever the removal did.
    fillNames();
}

void CQuickGraphDlg::SetAuto() {
    m_AutoName = m_Names->currentText().toStdString();
    m_Auto->setText(QString::fromStdString(m_AutoName));
    done(kSetAuto);
}

void CQuickGraphDlg::ClearAuto() {
    m_AutoName.clear();
    m_Auto->clear();
    done(kClearedAuto);
}
