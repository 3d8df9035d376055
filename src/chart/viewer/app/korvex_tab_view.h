#pragma once
// The tab view: the top pane. Its first tab, "Graph", lists the charted channels; every open run
// has a tab of channel buttons, a charted channel's button on its chart colour; a click charts
// or removes the channel.

#include <QTabWidget>

#include <functional>
#include <vector>

class CKorvexChartDoc;
class CKorvexRunDoc;
class QListWidget;
class QPushButton;

class CKorvexTabView : public QTabWidget {
public:
    CKorvexTabView(CKorvexChartDoc& chart, std::function<void()> chartChanged, QWidget* parent = nullptr);

    void AddRun(CKorvexRunDoc& run);
    void RemoveRun(CKorvexRunDoc& run);
    // The tab of the run, -1 when it has none.
    int RunTab(const CKorvexRunDoc& run) const;
    // Rebuilds the "Graph" list and the button colours from the chart.
    void Refresh();

private:
    struct RunPage {
        CKorvexRunDoc* run = nullptr;
        QWidget* page = nullptr;
        std::vector<std::pair<int, QPushButton*>> buttons;  // channel index, button
    };
    void paintButton(QPushButton* button, const CKorvexRunDoc& run, int channel);

    CKorvexChartDoc& m_Chart;
    std::function<void()> m_ChartChanged;
    QListWidget* m_Graph = nullptr;
    std::vector<RunPage> m_Runs;
};
