/*
 * Let the user choose what a paste takes over and edit the list of keys it skips. The items dialog
 * opens the key dialog on the same exclusion list, which both hold by reference, so the list must
 * outlive them. Key edits act on the list at once and Cancel does not undo them; the items dialog
 * remembers that an edit happened and reports it in Choice() beside the two check boxes.
 */
#include "chart/viewer/app/paste_runlog_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CKeyExcludeDlg::CKeyExcludeDlg(const CTagCompiler& source, KorvexChart::ExclusionList& list, QWidget* parent)
    : QDialog(parent), m_List(list), m_Editor(source, list) {
    setWindowTitle(QStringLiteral("Select Keys to Exclude From Paste"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Keys in Pasted File")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Keys Currently Excluded")), 0, 2);
    m_Source = new QListWidget;
    for (const std::string& key : m_Editor.SourceKeys())
        m_Source->addItem(QString::fromStdString(key));
    // A starting selection lets Exclude work without a click in the list first; with no keys there
    // is no current item and the button does nothing.
    if (m_Source->count() > 0)
        m_Source->setCurrentRow(0);
    m_Excluded = new QListWidget;
    fillExcluded(std::string());
    auto* buttons = new QVBoxLayout;
    auto* exclude = new QPushButton(QStringLiteral("Exclude =>"));
    auto* include = new QPushButton(QStringLiteral("<= Include"));
    buttons->addStretch();
    buttons->addWidget(exclude);
    buttons->addWidget(include);
    buttons->addStretch();
    grid->addWidget(m_Source, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_Excluded, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok);
    grid->addWidget(box, 2, 0, 1, 3);
    QObject::connect(exclude, &QPushButton::clicked, this, [this] { ExcludeSelected(); });
    QObject::connect(include, &QPushButton::clicked, this, [this] { IncludeSelected(); });
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
}

// The right list shows the exclusion list in its order (ascending bytes), `select` selected.
void CKeyExcludeDlg::fillExcluded(const std::string& select) {
    m_Excluded->clear();
    int row = 0;
    for (const std::string& key : m_List.Keys()) {
        // The count before the add is the row this key is about to take: with keys A, B, C and
        // select B, one item is present, so row becomes 1. Without a match the first row is
        // selected.
        if (key == select)
            row = m_Excluded->count();
        m_Excluded->addItem(QString::fromStdString(key));
    }
    if (m_Excluded->count() > 0)
        m_Excluded->setCurrentRow(row);
}

void CKeyExcludeDlg::ExcludeSelected() {
    const QListWidgetItem* item = m_Source->currentItem();
    if (item == nullptr)
        return;
    const std::string key = item->text().toStdString();
    // Refill only when the editor reports a change; the key just excluded is then the selected one
    // on the right.
    if (m_Editor.Exclude(key))
        fillExcluded(key);
}

void CKeyExcludeDlg::IncludeSelected() {
    const QListWidgetItem* item = m_Excluded->currentItem();
    if (item == nullptr)
        return;
    // The text is copied out before the refill, whose clear() deletes the item this pointer refers
    // to.
    if (m_Editor.Include(item->text().toStdString()))
        fillExcluded(std::string());
}

CPasteItemsDlg::CPasteItemsDlg(const CTagCompiler& source, KorvexChart::ExclusionList& list, QWidget* parent)
    : QDialog(parent), m_Source(source), m_List(list) {
    setWindowTitle(QStringLiteral("Select Items to Paste"));
    auto* layout = new QVBoxLayout(this);
    m_Data = new QCheckBox(QStringLiteral("Paste Data Entries"));
    m_Data->setChecked(true);
    m_Layouts = new QCheckBox(QStringLiteral("Paste Log Layouts"));
    m_Layouts->setChecked(true);
    m_EditKeys = new QPushButton(QStringLiteral("Edit Excluded Key List"));
    layout->addWidget(m_Data);
    layout->addWidget(m_Layouts);
    layout->addWidget(m_EditKeys);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(m_EditKeys, &QPushButton::clicked, this, [this] {
        CKeyExcludeDlg keys(m_Source, m_List, this);
        keys.exec();
        // Once true it stays true, so a second visit without edits does not lose the change made
        // in the first.
        m_ListChanged = m_ListChanged || keys.Changed();
    });
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

KorvexChart::RunLogPasteChoice CPasteItemsDlg::Choice() const {
    KorvexChart::RunLogPasteChoice choice;
    choice.m_Data = m_Data->isChecked();
    choice.m_Layouts = m_Layouts->isChecked();
    choice.m_ListChanged = m_ListChanged;
    return choice;
}
