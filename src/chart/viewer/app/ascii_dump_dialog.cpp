/*
 * Lets the user edit a copy of the export settings, so the caller's object is untouched until it
 * reads Settings(). A click on a delimiter button changes the copy at once, while the interval is
 * stored only when accept() finds it valid.
 */
#include "chart/viewer/app/ascii_dump_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The index ties each character to its label in the constructor and to its button in m_Buttons, so
// keep all three in the same order.
constexpr char kDelimiters[3] = {' ', ',', '\t'};

} // namespace

CAsciiDumpDialog::CAsciiDumpDialog(const KorvexChart::AsciiExportSettings& settings, QWidget* parent)
    : QDialog(parent), m_Settings(settings) {
    setWindowTitle(QStringLiteral("Create ASCII dump of data"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Column Delimiter"));
    auto* buttons = new QVBoxLayout(group);
    const char* const names[3] = {"Space", "Comma", "TAB Character"};
    for (int i = 0; i < 3; ++i) {
        m_Buttons[i] = new QRadioButton(QString::fromLatin1(names[i]));
        // A preset delimiter outside the three checks no button and stays in force until one is
        // clicked.
        m_Buttons[i]->setChecked(m_Settings.m_Delimiter == kDelimiters[i]);
        const char delimiter = kDelimiters[i];
        QObject::connect(m_Buttons[i], &QRadioButton::clicked, this, [this, delimiter] { m_Settings.m_Delimiter = delimiter; });
        buttons->addWidget(m_Buttons[i]);
    }
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Sampling Interval: ")));
    m_Interval = new QLineEdit(QString::number(m_Settings.m_Interval, 'g', 10));
    row->addWidget(m_Interval);
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Calls this class's accept(), so OK cannot close the dialog without the interval check.
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(box);
}

void CAsciiDumpDialog::accept() {
    const std::string text = m_Interval->text().trimmed().toStdString();
    char* end = nullptr;
    const double interval = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: "0.5x" yields 0.5 with end at 'x' and is
    // refused. Empty text needs its own test, because there end already points at the terminator.
    if (text.empty() || end == nullptr || *end != '\0' || !KorvexChart::AsciiIntervalValid(interval)) {
        QMessageBox::warning(this, QStringLiteral("KorvexChart"), QStringLiteral("Please enter a number between 0.0001 and 10."));
        m_Interval->setFocus();
        return;
    }
    m_Settings.m_Interval = interval;
    QDialog::accept();
}
