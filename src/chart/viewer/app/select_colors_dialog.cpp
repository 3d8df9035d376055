/*
 * Shows a ChartColorList as one icon per colour and switches colours by double click. Row i of the
 * widget is always entry i of the list, so the rows must not be sorted or filtered. A toggle
 * changes the referenced list at once and repaints that row; OK adds the check for an enabled
 * colour and the list's own Accept.
 */
#include "chart/viewer/app/select_colors_dialog.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 18;
constexpr int kSwatchWidth = 160;

// The check square (crossed when handed out) and the swatch of one colour.
QPixmap rowPicture(std::uint32_t entry) {
    // The picture is 2 * 18 + 160 = 196 pixels wide: 36 for the check square's area, then the
    // swatch. The list's icon size is set to the same measure, so the picture is not scaled down.
    QPixmap picture(2 * kRowHeight + kSwatchWidth, kRowHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Red sits in the lowest byte, then green, then blue: 0x0000FF is pure red. Each channel is
    // masked, so the flag bit of the entry does not reach the colour.
    const QColor colour(static_cast<int>(entry & 0xFF), static_cast<int>(entry >> 8 & 0xFF),
                        static_cast<int>(entry >> 16 & 0xFF));
    painter.fillRect(QRect(QPoint(2 * kRowHeight, 3), QPoint(picture.width() - 1, kRowHeight - 4)), colour);
    // With a row height of 18 the square's corners are (12, 3) and (24, 15).
    const int x0 = kRowHeight / 2 + 3, x1 = x0 + kRowHeight - 6, y0 = 3, y1 = kRowHeight - 3;
    painter.setPen(Qt::black);
    painter.drawRect(QRect(QPoint(x0, y0), QPoint(x1, y1)));
    if (entry & KorvexChart::ChartColorList::kHandedOut) {
        painter.drawLine(x0, y0, x1, y1);
        painter.drawLine(x0, y1, x1, y0);
    }
    return picture;
}

} // namespace

CSelectColorsDlg::CSelectColorsDlg(KorvexChart::ChartColorList& list, QWidget* parent)
    : QDialog(parent), m_ColourList(list) {
    setWindowTitle(QStringLiteral("Select Colors"));
    auto* layout = new QVBoxLayout(this);
    m_List = new QListWidget;
    m_List->setIconSize(QSize(2 * kRowHeight + kSwatchWidth, kRowHeight));
    for (std::size_t i = 0; i < list.Colours().size(); ++i) {
        // The item must exist before paintRow(), which looks it up by index.
        m_List->addItem(QString());
        paintRow(static_cast<int>(i));
    }
    layout->addWidget(m_List);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    QObject::connect(m_List, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) { ToggleRow(m_List->row(item)); });
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (TryAccept())
            accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

// Rebuilds the whole icon from the list's present entry; an index without an item is ignored.
void CSelectColorsDlg::paintRow(int i) {
    if (QListWidgetItem* item = m_List->item(i))
        item->setIcon(QIcon(rowPicture(m_ColourList.Colours()[static_cast<std::size_t>(i)])));
}

void CSelectColorsDlg::ToggleRow(int i) {
    if (i < 0 || i >= m_List->count())
        return;
    m_ColourList.Toggle(i);
    paintRow(i);
}

bool CSelectColorsDlg::TryAccept() {
    // Tested here first so that the message box belongs to this dialog and the dialog stays open.
    // Accept() makes the same test itself for callers that come without a dialog.
    if (m_ColourList.CountEnabled() == 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("You must enable at least one color !"));
        return false;
    }
    return m_ColourList.Accept();
}
