/*
 * Edit the viewer's preferences and the printing type in two dialogs that start from the caller's
 * values. On OK the preferences dialog parses and checks its controls into a copy, which replaces
 * m_Values only if everything holds. The COM port is the exception: a click writes it to m_Values
 * straight away, and the copy carries it along. The printing type dialog likewise stores its
 * choice at the click.
 */
#include "chart/viewer/app/preferences_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Inclusive limit: 65536 itself is accepted, 65537 is refused.
constexpr unsigned long long kMaxCardAddress = 65536;

// setValue clamps to the range, so a stored size of 40 shows as 32, and 32 is what an accepted
// dialog returns.
QSlider* fontSlider(int size) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(8, 32);
    slider->setTickInterval(4);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(size);
    return slider;
}

// A number typed in the C locale's form; false for text that is not one whole number.
bool readDouble(const QString& text, double& value) {
    const std::string s = text.trimmed().toStdString();
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    // The whole text must be consumed: "2.5s" stops at the s and fails. An empty text also leaves
    // end on the terminator, hence the separate test. value is written even on failure, so callers
    // pass a scratch copy.
    return !s.empty() && end != nullptr && *end == '\0';
}

} // namespace

CPreferencesDlg::CPreferencesDlg(const PreferenceValues& values, QWidget* parent) : QDialog(parent), m_Values(values) {
    setWindowTitle(QStringLiteral("Edit Preferences"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_Title = new QLineEdit(QString::fromStdString(values.m_UserTitle));
    m_Begin = new QLineEdit(QString::number(values.m_UserBegin, 'g', 10));
    m_End = new QLineEdit(QString::number(values.m_UserEnd, 'g', 10));
    m_Address = new QLineEdit(QString::number(values.m_CardAddress));
    form->addRow(QStringLiteral("User Title:"), m_Title);
    form->addRow(QStringLiteral("User scale begin time [s]:"), m_Begin);
    form->addRow(QStringLiteral("User scale end time [s]:"), m_End);
    form->addRow(QStringLiteral("TBX card address (dec):"), m_Address);
    layout->addLayout(form);

    auto* mouse = new QGroupBox(QStringLiteral("Mouse Preferences"));
    auto* mouseLayout = new QHBoxLayout(mouse);
    m_Mouse[0] = new QRadioButton(QStringLiteral("Traditional"));
    m_Mouse[1] = new QRadioButton(QStringLiteral("Standard Windows"));
    for (QRadioButton* b : m_Mouse)
        mouseLayout->addWidget(b);
    // Any style other than 0 shows as the second button and comes back as 1 after OK.
    m_Mouse[values.m_MouseStyle == 0 ? 0 : 1]->setChecked(true);
    layout->addWidget(mouse);

    // A stored port that is none of the four shows COM1 and is kept unless a port is clicked.
    auto* ports = new QGroupBox(QStringLiteral("Logger COM Port"));
    auto* portLayout = new QHBoxLayout(ports);
    int checked = 0;
    for (int n = 0; n < 4; ++n) {
        const std::string name = "COM" + std::to_string(n + 1);
        m_Ports[n] = new QRadioButton(QString::fromStdString(name));
        portLayout->addWidget(m_Ports[n]);
        if (values.m_ComPort == name)
            checked = n;
        // clicked fires for a click but not for the setChecked below, so presetting a button
        // leaves the stored port as it was. name is captured by value because it ends with the
        // loop pass.
        QObject::connect(m_Ports[n], &QRadioButton::clicked, this, [this, name] { m_Values.m_ComPort = name; });
    }
    m_Ports[checked]->setChecked(true);
    layout->addWidget(ports);

    auto* channelFont = new QGroupBox(QStringLiteral("Channel Font Size"));
    m_ChannelFont = fontSlider(values.m_ChannelFont);
    (new QVBoxLayout(channelFont))->addWidget(m_ChannelFont);
    auto* logFont = new QGroupBox(QStringLiteral("Log Font Size"));
    m_LogFont = fontSlider(values.m_LogFont);
    (new QVBoxLayout(logFont))->addWidget(m_LogFont);
    layout->addWidget(channelFont);
    layout->addWidget(logFont);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (TryAccept())
            accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

bool CPreferencesDlg::TryAccept() {
    PreferenceValues v = m_Values;
    bool ok = readDouble(m_Begin->text(), v.m_UserBegin) && readDouble(m_End->text(), v.m_UserEnd);
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Please enter a number."));
        return false;
    }
    const std::string address = m_Address->text().trimmed().toStdString();
    char* end = nullptr;
    const unsigned long long n = std::strtoull(address.c_str(), &end, 10);
    // strtoull takes a minus sign and wraps the value, so with 64 bits "-18446744073709551615"
    // would come out as 1; the sign is therefore refused by itself. A number too large for the
    // type returns its maximum and fails the limit.
    if (address.empty() || address[0] == '-' || *end != '\0' || n > kMaxCardAddress) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Please enter an integer between 0 and 65536."));
        return false;
    }
    v.m_CardAddress = static_cast<unsigned>(n);
    v.m_UserTitle = m_Title->text().toStdString();
    v.m_MouseStyle = m_Mouse[0]->isChecked() ? 0 : 1;
    v.m_ChannelFont = m_ChannelFont->value();
    v.m_LogFont = m_LogFont->value();
    // Exactly one second passes: 9 and 10 give 10 > 10, which is false, while 9.5 and 10 give 10.5
    // > 10 and are refused.
    if (v.m_UserBegin + 1 > v.m_UserEnd) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("User scale time start must be at least 1[s] below time end"));
        return false;
    }
    m_Values = v;
    return true;
}

CPrintTypeDlg::CPrintTypeDlg(int type, QWidget* parent) : QDialog(parent), m_Type(type) {
    setWindowTitle(QStringLiteral("Select Printing Type"));
    auto* layout = new QVBoxLayout(this);
    m_Buttons[0] = new QRadioButton(QStringLiteral("Print Chart Only"));
    m_Buttons[1] = new QRadioButton(QStringLiteral("Print Whole Window"));
    // Any other stored value checks neither.
    auto* group = new QButtonGroup(this);
    // Exclusivity is off both here and on each button, so the click handler below has to keep the
    // two apart.
    group->setExclusive(false);
    for (int n = 0; n < 2; ++n) {
        const int value = n == 0 ? kChartOnly : kWholeWindow;
        m_Buttons[n]->setAutoExclusive(false);
        m_Buttons[n]->setChecked(type == value);
        group->addButton(m_Buttons[n]);
        layout->addWidget(m_Buttons[n]);
        QObject::connect(m_Buttons[n], &QRadioButton::clicked, this, [this, n, value] {
            m_Type = value;
            // With exclusivity off, clicking a checked button unchecks it, so it is checked again
            // here; the other one, 1 - n, is cleared by hand.
            m_Buttons[n]->setChecked(true);
            m_Buttons[1 - n]->setChecked(false);
        });
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
}
