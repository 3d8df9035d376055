#pragma once
// The tab view: the top pane. Its first tab, "Graph", lists the charted channels; every open run
// has a tab of channel buttons, a charted channel's button on its chart colour, each with a
// read-only box beside it showing the channel's value at the chart cursor; a click charts or
// removes the channel.

#include <QTabWidget>

#include <functional>
#include <vector>

class CKorvexChartDoc;
class CKorvexItemsDoc;
class QLineEdit;
class QListWidget;
class QPushButton;

class CKorvexTabView : public QTabWidget {
public:
    CKorvexTabView(CKorvexChartDoc& chart, std::function<void()> chartChanged, QWidget* parent = nullptr);

    void AddRun(CKorvexItemsDoc& run);
    void RemoveRun(CKorvexItemsDoc& run);
    // The tab of the run, -1 when it has none.
    int RunTab(const CKorvexItemsDoc& run) const;
    // Rebuilds the "Graph" list and the button colours from the chart.
    void Refresh();
    // Every run tab's value boxes show their channels' values at time t.
    void ShowValues(double t);
    // The value box beside the run's channel button, null when there is none.
    QLineEdit* ValueBox(const CKorvexItemsDoc& run, int channel) const;

private:
    struct RunPage {
        CKorvexItemsDoc* run = nullptr;
        QWidget* page = nullptr;
        std::vector<std::pair<int, QPushButton*>> buttons;  // channel index, button
        std::vector<QLineEdit*> values;                     // beside each button
    };
    void paintButton(QPushButton* button, const CKorvexItemsDoc& run, int channel);

    CKorvexChartDoc& m_Chart;
    std::function<void()> m_ChartChanged;
    QListWidget* m_Graph = nullptr;
    std::vector<RunPage> m_Runs;
};
