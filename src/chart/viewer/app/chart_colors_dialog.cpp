/*
 * Fills three side-by-side swatch lists from one colour table, with a check box and OK and Cancel
 * below them. A list's row number equals the index in the table, and that is how a selected row is
 * turned back into a colour. The stored colours start as the caller's and change only on OK, so
 * after Cancel they still hold the preset ones. The check box is read directly from its widget,
 * whichever button closed the dialog.
 */
#include "chart/viewer/app/chart_colors_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kListSwatchWidth = 90;
constexpr int kListSwatchHeight = 14;

// Red sits in the lowest byte: 0x0000FF gives a red swatch and 0xFF0000 a blue one. The top byte
// is ignored.
QIcon listSwatch(std::uint32_t colour) {
    QPixmap picture(kListSwatchWidth, kListSwatchHeight);
    picture.fill(QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                        static_cast<int>(colour >> 16 & 0xFF)));
    return QIcon(picture);
}

} // namespace

CChartColorsDlg::CChartColorsDlg(const std::vector<std::uint32_t>& table, bool windowsColours,
                                 const std::uint32_t chosen[3], QWidget* parent)
    : QDialog(parent), m_Table(table) {
    setWindowTitle(QStringLiteral("Chart Colors"));
    auto* grid = new QGridLayout(this);
    const char* const captions[] = {"Foreground", "Background", "Avg. Cursors"};
    const std::uint32_t fallback[] = {0x000000, 0xFFFFFF, 0x000000};
    for (int l = 0; l < 3; ++l) {
        // Stored before any selection, so Chosen() has a value after Cancel or with an empty
        // table.
        m_Chosen[l] = chosen[l];
        grid->addWidget(new QLabel(QString::fromLatin1(captions[l])), 0, l);
        m_Lists[l] = new QListWidget;
        m_Lists[l]->setIconSize(QSize(kListSwatchWidth, kListSwatchHeight));
        for (std::uint32_t colour : m_Table)
            m_Lists[l]->addItem(new QListWidgetItem(listSwatch(colour), QString()));
        grid->addWidget(m_Lists[l], 1, l);
        // The preset colour, else the list's fallback, else the first item.
        auto at = std::find(m_Table.begin(), m_Table.end(), chosen[l]);
        // With the table {0x0000FF, 0xFFFFFF} and a preset background of 0x123456, the second
        // search finds white and row 1 is selected.
        if (at == m_Table.end())
            at = std::find(m_Table.begin(), m_Table.end(), fallback[l]);
        if (m_Lists[l]->count() > 0)
            m_Lists[l]->setCurrentRow(at == m_Table.end() ? 0 : static_cast<int>(at - m_Table.begin()));
    }
    m_Windows = new QCheckBox(QStringLiteral("Use Windows Colors"));
    m_Windows->setChecked(windowsColours);
    grid->addWidget(m_Windows, 2, 0, 1, 3);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, 3, 0, 1, 3);
    QObject::connect(box, &QDialogButtonBox::accepted, this, [this] {
        for (int l = 0; l < 3; ++l) {
            // The row is -1 when nothing is selected; the preset colour then stays.
            const int row = m_Lists[l]->currentRow();
            if (row >= 0 && row < static_cast<int>(m_Table.size()))
                m_Chosen[l] = m_Table[static_cast<std::size_t>(row)];
        }
        accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

bool CChartColorsDlg::WindowsColours() const { return m_Windows->isChecked(); }
