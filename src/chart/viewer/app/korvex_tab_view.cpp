#include "chart/viewer/app/korvex_tab_view.h"

#include "chart/rundoc/qt_draw_surface.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <algorithm>

namespace {

constexpr int kButtonColumns = 6;

} // namespace

CKorvexTabView::CKorvexTabView(CKorvexChartDoc& chart, std::function<void()> chartChanged, QWidget* parent)
    : QTabWidget(parent), m_Chart(chart), m_ChartChanged(std::move(chartChanged)) {
    m_Graph = new QListWidget;
    addTab(m_Graph, QStringLiteral("Graph"));
    // Closing a page selects the page to its left.
    tabBar()->setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
}

QString CKorvexTabView::Caption(const std::string& title) {
    const std::size_t dot = title.rfind('.');
    return QString::fromStdString(dot == std::string::npos || dot == 0 ? title : title.substr(0, dot));
}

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
    m_Runs.push_back(entry);
    setCurrentIndex(addTab(entry.page, Caption(run.Title())));
    Refresh();
}

void CKorvexTabView::AddLap(CKorvexItemsDoc& run, int lap) {
    // After the run's tab and its laps below this one.
    int at = RunTab(run);
    if (at < 0)
        return;
    for (const RunPage& entry : m_Runs)
        if (entry.run == &run && entry.lap >= 0 && entry.lap < lap)
            at = std::max(at, indexOf(entry.page));
    RunPage entry = buildPage(run, lap);
    m_Runs.push_back(entry);
    setCurrentIndex(insertTab(at + 1, entry.page, QString::number(lap + 1)));
    Refresh();
}

void CKorvexTabView::ChangeLap(CKorvexItemsDoc& run, int oldLap, int newLap) {
    for (auto it = m_Runs.begin(); it != m_Runs.end(); ++it)
        if (it->run == &run && it->lap == oldLap && oldLap >= 0) {
            QWidget* old = it->page;
            removeTab(indexOf(old));
            m_Runs.erase(it);
            delete old;
            AddLap(run, newLap);
            return;
        }
}

CKorvexTabView::RunPage CKorvexTabView::buildPage(CKorvexItemsDoc& run, int lap) {
    RunPage entry;
    entry.run = &run;
    entry.lap = lap;
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    int at = 0;
    for (int channel : run.DataChannels()) {
        auto* button = new QPushButton(QString::fromStdString(run.Channel(channel)->Channel_Name()));
        button->setFocusPolicy(Qt::NoFocus);
        auto* value = new QLineEdit(QStringLiteral("N/S"));
        value->setReadOnly(true);
        value->setAlignment(Qt::AlignRight);
        value->setFocusPolicy(Qt::NoFocus);
        value->setFixedWidth(value->fontMetrics().averageCharWidth() * 9);
        grid->addWidget(button, at / kButtonColumns, 2 * (at % kButtonColumns));
        grid->addWidget(value, at / kButtonColumns, 2 * (at % kButtonColumns) + 1);
        entry.values.push_back(value);
        ++at;
        CKorvexItemsDoc* runPtr = &run;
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
    grid->setRowStretch(at / kButtonColumns + 1, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    entry.page = scroll;
    if (m_FontPixels > 0) {
        QFont font = scroll->font();
        font.setPixelSize(m_FontPixels);
        scroll->setFont(font);
    }
    return entry;
}

void CKorvexTabView::SetChannelFont(int pixelSize) {
    m_FontPixels = pixelSize;
    for (int i = 0; i < count(); ++i) {
        QFont font = widget(i)->font();
        font.setPixelSize(pixelSize);
        widget(i)->setFont(font);
    }
}

bool CKorvexTabView::EditChannel(CKorvexItemsDoc& run, int channel) {
    if (run.DlgParmsEdit(channel, 1, 1) != 1)
        return false;
    run.FindLapChannels();
    run.SetModifiedFlag();
    m_Chart.Recompile();
    Refresh();
    m_ChartChanged();
    return true;
}

void CKorvexTabView::RemoveRun(CKorvexItemsDoc& run) {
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

CKorvexItemsDoc* CKorvexTabView::TabRun(int index, int& lap) const {
    lap = -1;
    for (const RunPage& entry : m_Runs)
        if (indexOf(entry.page) == index) {
            lap = entry.lap;
            return entry.run;
        }
    return nullptr;
}

void CKorvexTabView::ShowValues(double t) {
    for (RunPage& entry : m_Runs)
        for (std::size_t i = 0; i < entry.buttons.size(); ++i) {
            std::string text;
            entry.run->Channel_Format_Out(entry.buttons[i].first, entry.run->LapStart(entry.lap) + t, text);
            entry.values[i]->setText(QString::fromStdString(text));
        }
}

QLineEdit* CKorvexTabView::ValueBox(const CKorvexItemsDoc& run, int channel) const {
    for (const RunPage& entry : m_Runs)
        if (entry.run == &run && entry.lap < 0)
            for (std::size_t i = 0; i < entry.buttons.size(); ++i)
                if (entry.buttons[i].first == channel)
                    return entry.values[i];
    return nullptr;
}

void CKorvexTabView::Refresh() {
    m_Graph->clear();
    CRtMultiRtPlot& plot = m_Chart.Plot();
    for (int i = 0; i < plot.GetSize(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(plot.Entry(i).m_sYName));
        item->setForeground(QtDrawSurface::Colour(plot.Entry(i).m_Color));
        m_Graph->addItem(item);
    }
    for (RunPage& entry : m_Runs)
        for (auto& [channel, button] : entry.buttons)
            paintButton(button, *entry.run, channel, entry.lap);
}
