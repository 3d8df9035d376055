#pragma once
// The tab view: the top pane. Its first tab, "Graph", lists the charted channels, grouped under
// a header per run and lap; every open run has a tab of channel buttons, a charted channel's
// button on its chart colour, each with a read-only box beside it showing the channel's value at
// the chart cursor; a click charts or removes the channel. A lap of a run has a tab of its own
// ("1", "2", ...) after the run's tab, in lap order, whose buttons chart the channels over that
// lap and whose values are read from the lap's start. A right click on a channel button opens
// the channel's parameter page.

#include <QFont>
#include <QIcon>
#include <QScrollArea>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

class CKorvexChartDoc;
class CKorvexItemsDoc;
class QLineEdit;
class QPushButton;

// A channel list's controls in columns: per row a button and its value box; a column fills
// downward until the next button would pass the bottom edge, and a header button starts a new
// column unless it is the first control of one. The sizes follow the list's font; the list
// scrolls sideways.
class CChannelColumns : public QScrollArea {
public:
    CChannelColumns();
    void Add(QWidget* button, QWidget* value, bool header);
    // The controls go (hidden now, deleted once the event that asked for it has returned).
    void Clear();
    void Relayout();
    // The column of each button in order of adding.
    const std::vector<int>& ButtonColumns() const { return m_ButtonColumns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Item {
        QWidget* button;
        QWidget* value;
        bool header;
    };
    QWidget* m_Inner = nullptr;
    std::vector<Item> m_Items;
    std::vector<int> m_ButtonColumns;
};

class CKorvexTabView : public QTabWidget {
public:
    CKorvexTabView(CKorvexChartDoc& chart, std::function<void()> chartChanged, QWidget* parent = nullptr);

    void AddRun(CKorvexItemsDoc& run);
    // A tab for the run's lap, placed among the run's tabs in lap order; made current.
    void AddLap(CKorvexItemsDoc& run, int lap);
    // The tab of the run's oldLap shows newLap: its buttons chart over the new lap, its caption
    // is the new lap's number and it moves among the run's tabs by lap; made current.
    void ChangeLap(CKorvexItemsDoc& run, int oldLap, int newLap);
    // Removes every tab of the run.
    void RemoveRun(CKorvexItemsDoc& run);
    // Removes the tab of the run's lap (lap 0 and up); false when it has none.
    bool RemoveLap(const CKorvexItemsDoc& run, int lap);
    // A run's tab caption: its title cut before the last "." (unless that is the first
    // character).
    static QString Caption(const std::string& title);
    // The tabs' images: 0 the chart list, 1 a run, 2 a configuration, 3 a lap.
    static QIcon TabImage(int image);
    // The tab of the run (the whole-run tab), -1 when it has none.
    int RunTab(const CKorvexItemsDoc& run) const;
    // The tab of the run's lap, -1 when it has none.
    int LapTab(const CKorvexItemsDoc& run, int lap) const;
    // The run and lap (-1 the whole run) of a tab; null for the Graph tab.
    CKorvexItemsDoc* TabRun(int index, int& lap) const;
    // Rebuilds the "Graph" list and the button colours from the chart.
    void Refresh();
    // The "Graph" list: for every chart entry, in order, a button with the channel's name on its
    // colour and its value box; before the entries of another run or lap a header button (the
    // run's title, or "Lap: n") starts a new row. A click on an entry's button takes the entry
    // off the chart; a header does nothing.
    QWidget* GraphPage() const { return m_Graph; }
    // The chart list's value box of plot entry i, null when there is none.
    QLineEdit* GraphValueBox(int entry) const;
    // Every run tab's value boxes show their channels' values at time t.
    void ShowValues(double t);
    // The value box beside the run's channel button, null when there is none.
    QLineEdit* ValueBox(const CKorvexItemsDoc& run, int channel) const;
    // The right click on a channel's button: its parameter page; OK finds the lap channels
    // again, marks the run modified and recompiles the chart. True when the page ended with OK.
    bool EditChannel(CKorvexItemsDoc& run, int channel);
    // The font of the channel lists and buttons (pixels), on every page now and later.
    void SetChannelFont(int pixelSize);
    int ChannelFontPixels() const { return m_FontPixels; }

private:
    struct RunPage {
        CKorvexItemsDoc* run = nullptr;
        int lap = -1;
        QWidget* page = nullptr;
        std::vector<std::pair<int, QPushButton*>> buttons;  // channel index, button
        std::vector<QLineEdit*> values;                     // beside each button
    };
    void paintButton(QPushButton* button, const CKorvexItemsDoc& run, int channel, int lap);
    RunPage buildPage(CKorvexItemsDoc& run, int lap);

    CKorvexChartDoc& m_Chart;
    std::function<void()> m_ChartChanged;
    void rebuildGraph();
    void showGraphValues(double t);

    QWidget* m_Graph = nullptr;
    CChannelColumns* m_GraphGrid = nullptr;
    std::vector<std::pair<int, QLineEdit*>> m_GraphValues;  // plot entry, its value box
    std::vector<RunPage> m_Runs;
    int m_FontPixels = 0;  // 0: the toolkit's font
};
