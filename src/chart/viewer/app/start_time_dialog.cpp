/*
 * Shows a file name and a proposed start time and lets the user confirm or cancel. The dialog
 * changes no data itself: its only outcome is the accepted or rejected result, and the change is
 * left to the code that opened it.
 */
#include "chart/viewer/app/start_time_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CStartTimeDlg::CStartTimeDlg(const std::string& fileName, double startTime, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Confirm Data Start Time Change"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("You are about to change start time of data file:")));
    m_File = new QLineEdit(QString::fromStdString(fileName));
    m_File->setReadOnly(true);
    layout->addWidget(m_File);
    layout->addWidget(new QLabel(QStringLiteral("Selecting OK will result in the start time placed at:")));
    auto* row = new QHBoxLayout;
    // Ten significant digits without trailing zeros: 12.5 shows as "12.5". From ten billion
    // upwards this format switches to an exponent. The text is for display only and is not read
    // back.
    m_Time = new QLineEdit(QString::number(startTime, 'g', 10));
    m_Time->setReadOnly(true);
    row->addWidget(m_Time);
    row->addWidget(new QLabel(QStringLiteral("[secs]")));
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}
