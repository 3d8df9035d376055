/*
 * Builds pages of channel buttons with value boxes and keeps them in step with the entries of the
 * chart document. A click changes the chart through m_Chart, then Refresh rebuilds the Graph list
 * and recolours the run pages, and m_ChartChanged tells the owner to redraw. Cursor times travel
 * the other way, through ShowValues into the boxes. m_Runs ties each page widget to its run and
 * lap, and tab positions are looked up from the page when needed because they shift as tabs come
 * and go. m_GraphValues holds plot entry numbers, so a change to the plot's entries needs a
 * Refresh before those numbers match again.
 */
#include "chart/viewer/app/korvex_tab_view.h"

#include "chart/rundoc/qt_draw_surface.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_multi_plot.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <algorithm>

// Relayout sizes the inner widget itself, so the scroll area must not stretch it. The vertical bar
// stays off because the columns wrap at the viewport's height and only the width can overflow.
CChannelColumns::CChannelColumns() {
    m_Inner = new QWidget;
    setWidget(m_Inner);
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Setting a parent hides a widget, hence the two show calls. Nothing is positioned here: the
// caller adds its whole batch and then calls Relayout once.
void CChannelColumns::Add(QWidget* button, QWidget* value, bool header) {
    button->setParent(m_Inner);
    value->setParent(m_Inner);
    button->show();
    value->show();
    m_Items.push_back({button, value, header});
}

void CChannelColumns::Clear() {
    for (const Item& item : m_Items)
        for (QWidget* control : {item.button, item.value}) {
            // A channel button's own click can lead here through Refresh, so a plain delete would
            // destroy the button while its signal is still being delivered. Hiding it keeps the
            // old control from showing among the new ones until then.
            control->hide();
            control->deleteLater();
        }
    m_Items.clear();
    m_ButtonColumns.clear();
}

void CChannelColumns::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Relayout();
}

// The layout is worked out from font metrics, so a font set by SetChannelFont needs new positions
// as well as new text sizes.
void CChannelColumns::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Relayout();
}

// Positions are in dialog units: a quarter of the average character width across and an eighth of
// the font height down. With w = 8 and h = 16 a button is 164 by 24 pixels, its box 72 wide beside
// it, and the next column starts 236 pixels on, exactly where the box ends.
void CChannelColumns::Relayout() {
    const int cy = viewport()->height();
    const QFontMetrics metrics(m_Inner->font());
    const int h = metrics.height(), w = metrics.averageCharWidth();
    const int left = 2 * w / 4, top = 2 * h / 8, pitch = 118 * w / 4, rowPitch = 12 * h / 8;
    const int buttonWidth = 82 * w / 4, height = 12 * h / 8;
    const int valueLeft = 82 * w / 4, valueTop = 2 * h / 8, valueWidth = 36 * w / 4;
    m_ButtonColumns.clear();
    int column = 0, row = 0;
    for (const Item& item : m_Items) {
        // With the sizes above and a viewport 100 pixels high, row 3 ends at 4 + 72 + 24 = 100 and
        // still fits, while row 4 would end at 124 and goes to the next column. A header at row 0
        // already heads its column and adds no empty one.
        if ((row > 0 && item.header) || top + row * rowPitch + height > cy) {
            ++column;
            row = 0;
        }
        item.button->setGeometry(left + column * pitch, top + row * rowPitch, buttonWidth, height);
        item.value->setGeometry(left + valueLeft + column * pitch, top + valueTop + row * rowPitch, valueWidth, height);
        item.value->setMinimumWidth(0);
        item.value->setMaximumWidth(QWIDGETSIZE_MAX);
        m_ButtonColumns.push_back(column);
        ++row;
    }
    // The inner widget is as high as the viewport, so there is nothing to scroll vertically, and
    // its width is capped at 10000 pixels.
    m_Inner->resize(std::min(10000, (column + 1) * pitch), std::max(1, cy));
}

CKorvexTabView::CKorvexTabView(CKorvexChartDoc& chart, std::function<void()> chartChanged, QWidget* parent)
    : QTabWidget(parent), m_Chart(chart), m_ChartChanged(std::move(chartChanged)) {
    m_GraphGrid = new CChannelColumns;
    m_Graph = m_GraphGrid;
    addTab(m_Graph, TabImage(0), QStringLiteral("Graph"));
    // Closing a page selects the page to its left.
    tabBar()->setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
}

QIcon CKorvexTabView::TabImage(int image) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (image) {
    case 0:  // a chart: axes and a rising trace
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(2, 1, 2, 14);
        painter.drawLine(2, 14, 15, 14);
        painter.setPen(QPen(QColor(255, 0, 0), 2));
        painter.drawPolyline(QPolygon({QPoint(3, 12), QPoint(7, 8), QPoint(10, 10), QPoint(14, 3)}));
        break;
    case 1:  // a run: a sheet with a trace
    case 2:  // a configuration: a sheet with lines of settings
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(3, 1, 10, 13);
        if (image == 1) {
            painter.setPen(QPen(QColor(0, 0, 255), 1));
            painter.drawPolyline(QPolygon({QPoint(4, 11), QPoint(7, 6), QPoint(9, 9), QPoint(12, 4)}));
        } else {
            painter.setPen(QPen(QColor(0, 128, 0), 1));
            // The lines fall at y = 4, 7 and 10, inside the sheet's frame.
            for (int y = 4; y <= 11; y += 3)
                painter.drawLine(5, y, 11, y);
        }
        break;
    default:  // a lap: a chequered flag
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(2, 1, 2, 15);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                if ((row + column) % 2 == 0)
                    painter.fillRect(3 + 3 * column, 2 + 3 * row, 3, 3, Qt::black);
        // The squares make a field of 4 by 3 cells of 3 pixels, 12 by 9 in all. A one pixel pen
        // draws a rectangle one pixel larger than its given size, so 11 by 8 frames that field
        // exactly.
        painter.drawRect(3, 2, 11, 8);
        break;
    }
    // Painting has to end before the icon takes the pixmap, as a pixmap should not be copied while
    // a painter is still active on it.
    painter.end();
    return QIcon(picture);
}

// "day.two.run" becomes "day.two", while ".run" and "run" stay whole.
QString CKorvexTabView::Caption(const std::string& title) {
    const std::size_t dot = title.rfind('.');
    return QString::fromStdString(dot == std::string::npos || dot == 0 ? title : title.substr(0, dot));
}

// The button's text turns black or white by the lightness of the chart colour, from 0 to 255. Pure
// red has about 127 and gets black text; a dark blue of (0, 0, 200) has 100 and gets white. An
// empty style sheet gives a button that is off the chart its normal look back.
void CKorvexTabView::paintButton(QPushButton* button, const CKorvexItemsDoc& run, int channel, int lap) {
    if (m_Chart.IsCharted(run, channel, lap)) {
        const QColor colour = QtDrawSurface::Colour(m_Chart.ChannelColour(run, channel, lap));
        const QColor text = colour.lightness() > 110 ? Qt::black : Qt::white;
        button->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(colour.name(), text.name()));
    } else {
        button->setStyleSheet(QString());
    }
}

void CKorvexTabView::AddRun(CKorvexItemsDoc& run) {
    RunPage entry = buildPage(run, -1);
    // The entry is stored before its tab becomes current, because the currentChanged signal makes
    // the main frame look the tab up through TabRun, which searches m_Runs.
    m_Runs.push_back(entry);
    setCurrentIndex(addTab(entry.page, TabImage(run.IsConfigurationMode() ? 2 : 1), Caption(run.Title())));
    Refresh();
}

void CKorvexTabView::AddLap(CKorvexItemsDoc& run, int lap) {
    // After the run's tab and its laps below this one.
    int at = RunTab(run);
    if (at < 0)
        return;
    // With the run at tab 2 and its laps 0 and 4 at tabs 3 and 4, adding lap 2 finds tab 3 as the
    // last one below it. The new page goes in at 4 with the caption "3", and lap 4 moves to 5.
    for (const RunPage& entry : m_Runs)
        if (entry.run == &run && entry.lap >= 0 && entry.lap < lap)
            at = std::max(at, indexOf(entry.page));
    RunPage entry = buildPage(run, lap);
    m_Runs.push_back(entry);
    setCurrentIndex(insertTab(at + 1, entry.page, TabImage(3), QString::number(lap + 1)));
    Refresh();
}

// The page is rebuilt rather than changed, since its buttons' handlers hold the old lap number. An
// oldLap of -1 matches nothing here, so the whole-run page cannot be turned into a lap page.
void CKorvexTabView::ChangeLap(CKorvexItemsDoc& run, int oldLap, int newLap) {
    for (auto it = m_Runs.begin(); it != m_Runs.end(); ++it)
        if (it->run == &run && it->lap == oldLap && oldLap >= 0) {
            QWidget* old = it->page;
            removeTab(indexOf(old));
            m_Runs.erase(it);
            // removeTab only takes the page out of the tab widget and does not delete it. The loop
            // must end after this step, as the erase and AddLap both invalidate its iterator.
            delete old;
            AddLap(run, newLap);
            return;
        }
}

// Creates the page without adding it as a tab. buttons and values are filled in the same pass, so
// one index gives a channel's button and its box, which ShowValues and ValueBox rely on. The boxes
// read "N/S" until the first ShowValues.
CKorvexTabView::RunPage CKorvexTabView::buildPage(CKorvexItemsDoc& run, int lap) {
    RunPage entry;
    entry.run = &run;
    entry.lap = lap;
    auto* columns = new CChannelColumns;
    for (int channel : run.DataChannels()) {
        auto* button = new QPushButton(QString::fromStdString(run.Channel(channel)->Channel_Name()));
        button->setFocusPolicy(Qt::NoFocus);
        auto* value = new QLineEdit(QStringLiteral("N/S"));
        value->setReadOnly(true);
        value->setAlignment(Qt::AlignRight);
        value->setFocusPolicy(Qt::NoFocus);
        columns->Add(button, value, false);
        entry.values.push_back(value);
        CKorvexItemsDoc* runPtr = &run;
        // The handler captures the run, channel and lap, not the RunPage, because entries move in
        // memory when m_Runs grows or shrinks.
        QObject::connect(button, &QPushButton::clicked, this, [this, runPtr, channel, lap] {
            // A configuration's channels hold no data to chart.
            if (runPtr->IsConfigurationMode())
                return;
            m_Chart.ToggleChannel(*runPtr, channel, lap);
            Refresh();
            m_ChartChanged();
        });
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(button, &QWidget::customContextMenuRequested, this,
                         [this, runPtr, channel] { EditChannel(*runPtr, channel); });
        entry.buttons.emplace_back(channel, button);
    }
    columns->Relayout();
    QScrollArea* scroll = columns;
    entry.page = scroll;
    if (m_FontPixels > 0) {
        QFont font = scroll->font();
        font.setPixelSize(m_FontPixels);
        scroll->setFont(font);
    }
    return entry;
}

// The size is kept for pages built later, and the loop covers every present tab, the Graph page
// included.
void CKorvexTabView::SetChannelFont(int pixelSize) {
    m_FontPixels = pixelSize;
    for (int i = 0; i < count(); ++i) {
        QFont font = widget(i)->font();
        font.setPixelSize(pixelSize);
        widget(i)->setFont(font);
    }
}

// Any result but 1 leaves the run and the chart as they are here. After an OK the lap channels are
// found again before the chart recompiles, and the lists are redrawn last so that they show the
// outcome.
bool CKorvexTabView::EditChannel(CKorvexItemsDoc& run, int channel) {
    if (run.DlgParmsEdit(channel, 1, 1) != 1)
        return false;
    run.FindLapChannels();
    run.SetModifiedFlag();
    // A channel that no longer compiles is shown in an "RT Error" box, not thrown out of the click.
    m_Chart.RunRecompiled(run.Messages());
    Refresh();
    m_ChartChanged();
    return true;
}

void CKorvexTabView::RemoveRun(CKorvexItemsDoc& run) {
    // A run can have a whole-run page and several lap pages, so the loop goes through the whole
    // list, taking the next position from erase. One Refresh at the end serves them all.
    for (auto it = m_Runs.begin(); it != m_Runs.end();)
        if (it->run == &run) {
            removeTab(indexOf(it->page));
            delete it->page;
            it = m_Runs.erase(it);
        } else {
            ++it;
        }
    Refresh();
}

bool CKorvexTabView::RemoveLap(const CKorvexItemsDoc& run, int lap) {
    // The test for lap 0 and up protects the whole-run page, which is stored with lap -1 and goes
    // only with RemoveRun.
    for (auto it = m_Runs.begin(); it != m_Runs.end(); ++it)
        if (it->run == &run && it->lap == lap && lap >= 0) {
            QWidget* page = it->page;
            m_Runs.erase(it);
            removeTab(indexOf(page));
            delete page;
            Refresh();
            return true;
        }
    return false;
}

int CKorvexTabView::RunTab(const CKorvexItemsDoc& run) const { return LapTab(run, -1); }

int CKorvexTabView::LapTab(const CKorvexItemsDoc& run, int lap) const {
    for (const RunPage& entry : m_Runs)
        if (entry.run == &run && entry.lap == lap)
            return indexOf(entry.page);
    return -1;
}

// lap is set to -1 before the search, so it has a defined value even when the result is null.
CKorvexItemsDoc* CKorvexTabView::TabRun(int index, int& lap) const {
    lap = -1;
    for (const RunPage& entry : m_Runs)
        if (indexOf(entry.page) == index) {
            lap = entry.lap;
            return entry.run;
        }
    return nullptr;
}

// Without the alternate X axis the chart's time counts from the start of the page's lap: with a
// lap that starts at 62.5 and the cursor at 3.0, the channel is read at 65.5.
void CKorvexTabView::ShowValues(double t) {
    showGraphValues(t);
    for (RunPage& entry : m_Runs)
        for (std::size_t i = 0; i < entry.buttons.size(); ++i) {
            std::string text;
            // Against distance the run's own mapping from chart position to time.
            const double time = m_Chart.AlternateX() ? entry.run->ChartTimeToDocument(t) : entry.run->LapStart(entry.lap) + t;
            entry.run->Channel_Format_Out(entry.buttons[i].first, time, text);
            entry.values[i]->setText(QString::fromStdString(text));
        }
}

void CKorvexTabView::showGraphValues(double t) {
    // The chart list: each entry at its own time shift; against distance, through the run's
    // ValStretch channel, which a run without one lacks ("###").
    CRtMultiRtPlot& plot = m_Chart.Plot();
    for (const auto& [i, box] : m_GraphValues) {
        // The plot can have lost entries since the list was built. Such a box is passed over until
        // the next rebuild replaces it.
        if (i >= plot.GetSize())
            continue;
        const CPlotEntry& entry = plot.Entry(i);
        auto* run = dynamic_cast<CKorvexItemsDoc*>(entry.m_pRt);
        if (run == nullptr)
            continue;
        std::string text = "###";
        if (!m_Chart.AlternateX())
            run->Channel_Format_Out(entry.m_YChannel, entry.m_TimeShift + t, text);
        else if (CRtIo* stretch = run->ValStretchChannel())
            run->Channel_Format_Out(entry.m_YChannel, stretch->ReverseValue(entry.m_TimeShift + t), text);
        box->setText(QString::fromStdString(text));
    }
}

// Lap pages are skipped, so the box returned is the one on the whole-run page even when laps of
// the run have tabs too.
QLineEdit* CKorvexTabView::ValueBox(const CKorvexItemsDoc& run, int channel) const {
    for (const RunPage& entry : m_Runs)
        if (entry.run == &run && entry.lap < 0)
            for (std::size_t i = 0; i < entry.buttons.size(); ++i)
                if (entry.buttons[i].first == channel)
                    return entry.values[i];
    return nullptr;
}

QLineEdit* CKorvexTabView::GraphValueBox(int entry) const {
    for (const auto& [at, box] : m_GraphValues)
        if (at == entry)
            return box;
    return nullptr;
}

void CKorvexTabView::rebuildGraph() {
    // A click on one of the buttons rebuilds the list: the old controls go once it returns.
    m_GraphGrid->Clear();
    m_GraphValues.clear();
    CRtMultiRtPlot& plot = m_Chart.Plot();
    const CRt* lastRun = nullptr;
    int lastLap = -1;
    auto valueBox = [](const QString& text) {
        auto* value = new QLineEdit(text);
        value->setReadOnly(true);
        value->setAlignment(Qt::AlignRight);
        value->setFocusPolicy(Qt::NoFocus);
        return value;
    };
    for (int i = 0; i < plot.GetSize(); ++i) {
        const CPlotEntry& entry = plot.Entry(i);
        // Only neighbours are compared, so entries in the order run A, run B, run A get three
        // headers. The test for i == 0 gives the first entry a header even if it equals the
        // starting values of null and -1.
        if (entry.m_pRt != lastRun || entry.m_TimeSection != lastLap || i == 0) {
            // The entries of another run or lap begin under a header of their own.
            QString header;
            if (entry.m_TimeSection >= 0) {
                header = QStringLiteral("Lap: %1").arg(entry.m_TimeSection + 1);
            } else {
                const auto* run = dynamic_cast<const CKorvexItemsDoc*>(entry.m_pRt);
                header = QString::fromStdString(run != nullptr ? run->Title() : std::string());
            }
            auto* button = new QPushButton(header);
            button->setFocusPolicy(Qt::NoFocus);
            m_GraphGrid->Add(button, valueBox(QString()), true);
            lastRun = entry.m_pRt;
            lastLap = entry.m_TimeSection;
        }
        auto* button = new QPushButton(QString::fromStdString(entry.m_sYName));
        button->setFocusPolicy(Qt::NoFocus);
        const QColor colour = QtDrawSurface::Colour(entry.m_Color);
        const QColor text = colour.lightness() > 110 ? Qt::black : Qt::white;
        button->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(colour.name(), text.name()));
        // The handler keeps the entry's number and checks it against the plot at the time of the
        // click. Refresh then replaces this button along with the whole list, so the numbers match
        // the plot again.
        QObject::connect(button, &QPushButton::clicked, this, [this, i] {
            CRtMultiRtPlot& entries = m_Chart.Plot();
            if (i >= entries.GetSize())
                return;
            const CPlotEntry& e = entries.Entry(i);
            if (auto* run = dynamic_cast<CKorvexItemsDoc*>(e.m_pRt))
                m_Chart.ToggleChannel(*run, e.m_YChannel, e.m_TimeSection);
            Refresh();
            m_ChartChanged();
        });
        // A right click opens the entry's channel page, as on the run's own tab.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(button, &QWidget::customContextMenuRequested, this, [this, i] {
            CRtMultiRtPlot& entries = m_Chart.Plot();
            if (i >= entries.GetSize())
                return;
            if (auto* run = dynamic_cast<CKorvexItemsDoc*>(entries.Entry(i).m_pRt))
                EditChannel(*run, entries.Entry(i).m_YChannel);
        });
        QLineEdit* value = valueBox(QStringLiteral("N/S"));
        m_GraphGrid->Add(button, value, false);
        m_GraphValues.emplace_back(i, value);
    }
    m_GraphGrid->Relayout();
    if (m_FontPixels > 0) {
        QFont font = m_Graph->font();
        font.setPixelSize(m_FontPixels);
        m_Graph->setFont(font);
    }
}

// The Graph list is built anew, so its fresh boxes need their values at once. The run pages keep
// their controls and boxes; only the button colours are brought up to date, and their values wait
// for ShowValues.
void CKorvexTabView::Refresh() {
    rebuildGraph();
    showGraphValues(m_Chart.CursorTime());
    for (RunPage& entry : m_Runs)
        for (auto& [channel, button] : entry.buttons)
            paintButton(button, *entry.run, channel, entry.lap);
}
