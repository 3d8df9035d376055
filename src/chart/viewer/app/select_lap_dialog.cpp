/*
 * Lists the text lines made by SelectLapLines and turns the chosen row into a lap number counted
 * from 0. SetLap presets m_Lap and the selected row; OK or a double click replaces m_Lap with the
 * current row before accepting. Callers go through Run(), which does not open an empty list.
 */
#include "chart/viewer/app/select_lap_dialog.h"

#include "chart/viewer/lap_markers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSelectLapDlg::CSelectLapDlg(CKorvexItemsDoc& doc, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Lap"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lap       BeginTime[s]     LapTime[s]    Marker Status")));
    m_List = new QListWidget;
    for (const std::string& line : KorvexChart::SelectLapLines(doc))
        m_List->addItem(QString::fromStdString(line));
    layout->addWidget(m_List);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] {
        // currentRow() is -1 when nothing is selected; lap 0 is answered then.
        m_Lap = m_List->currentRow() < 0 ? 0 : m_List->currentRow();
        accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
    QObject::connect(m_List, &QListWidget::itemDoubleClicked, this, [this] {
        m_Lap = m_List->currentRow();
        accept();
    });
    layout->addWidget(box);
    // Needs the filled list, since it selects a row in it.
    SetLap(0);
}

void CSelectLapDlg::SetLap(int lap) {
    // Stored as given, while only the selected row is fitted to the list. After Cancel, Lap()
    // therefore still returns the preset.
    m_Lap = lap;
    if (m_List->count() > 0)
        m_List->setCurrentRow(KorvexChart::SelectLapLine(lap, m_List->count()));
}

// With no lines the dialog is never shown and m_Lap stays unchanged.
int CSelectLapDlg::Run() {
    if (m_List->count() == 0)
        return QDialog::Rejected;
    return exec();
}
