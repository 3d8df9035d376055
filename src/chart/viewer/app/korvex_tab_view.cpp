#include "chart/viewer/app/korvex_tab_view.h"

#include "chart/rundoc/qt_draw_surface.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kButtonColumns = 6;

} // namespace

CKorvexTabView::CKorvexTabView(CKorvexChartDoc& chart, std::function<void()> chartChanged, QWidget* parent)
    : QTabWidget(parent), m_Chart(chart), m_ChartChanged(std::move(chartChanged)) {
    m_Graph = new QListWidget;
    addTab(m_Graph, QStringLiteral("Graph"));
}

void CKorvexTabView::paintButton(QPushButton* button, const CKorvexItemsDoc& run, int channel) {
    if (m_Chart.IsCharted(run, channel)) {
        const QColor colour = QtDrawSurface::Colour(m_Chart.ChannelColour(run, channel));
        const QColor text = colour.lightness() > 110 ? Qt::black : Qt::white;
        button->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(colour.name(), text.name()));
    } else {
        button->setStyleSheet(QString());
    }
}

void CKorvexTabView::AddRun(CKorvexItemsDoc& run) {
    RunPage entry;
    entry.run = &run;
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    int at = 0;
    for (int channel : run.DataChannels()) {
        auto* button = new QPushButton(QString::fromStdString(run.Channel(channel)->Channel_Name()));
        button->setFocusPolicy(Qt::NoFocus);
        auto* value = new QLineEdit;
        value->setReadOnly(true);
        value->setAlignment(Qt::AlignRight);
        value->setFocusPolicy(Qt::NoFocus);
        value->setFixedWidth(value->fontMetrics().averageCharWidth() * 9);
        grid->addWidget(button, at / kButtonColumns, 2 * (at % kButtonColumns));
        grid->addWidget(value, at / kButtonColumns, 2 * (at % kButtonColumns) + 1);
        entry.values.push_back(value);
        ++at;
        CKorvexItemsDoc* runPtr = &run;
        QObject::connect(button, &QPushButton::clicked, this, [this, runPtr, channel] {
            m_Chart.ToggleChannel(*runPtr, channel);
            Refresh();
            m_ChartChanged();
        });
        entry.buttons.emplace_back(channel, button);
    }
    grid->setRowStretch(at / kButtonColumns + 1, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    entry.page = scroll;
    m_Runs.push_back(entry);
    setCurrentIndex(addTab(scroll, QString::fromStdString(run.Title())));
    Refresh();
}

void CKorvexTabView::RemoveRun(CKorvexItemsDoc& run) {
    for (auto it = m_Runs.begin(); it != m_Runs.end(); ++it)
        if (it->run == &run) {
            const int tab = indexOf(it->page);
            removeTab(tab);
            delete it->page;
            m_Runs.erase(it);
            break;
        }
    Refresh();
}

int CKorvexTabView::RunTab(const CKorvexItemsDoc& run) const {
    for (const RunPage& entry : m_Runs)
        if (entry.run == &run)
            return indexOf(entry.page);
    return -1;
}

void CKorvexTabView::ShowValues(double t) {
    for (RunPage& entry : m_Runs)
        for (std::size_t i = 0; i < entry.buttons.size(); ++i) {
            std::string text;
            entry.run->Channel_Format_Out(entry.buttons[i].first, t, text);
            entry.values[i]->setText(QString::fromStdString(text));
        }
}

QLineEdit* CKorvexTabView::ValueBox(const CKorvexItemsDoc& run, int channel) const {
    for (const RunPage& entry : m_Runs)
        if (entry.run == &run)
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
            paintButton(button, *entry.run, channel);
}
