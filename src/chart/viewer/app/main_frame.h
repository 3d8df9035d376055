#pragma once
// The main frame: one window whose client area is a splitter of three rows (the tab view, the
// chart view, the log-page pane), with the tool bar on the left side and the status bar.
// It owns the chart document and the open runs.

#include "chart/viewer/korvex_chart_doc.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class CKorvexChartView;
class CKorvexRunDoc;
class CKorvexTabView;
class QSplitter;

class CMainFrame : public QMainWindow {
public:
    // Row heights in percent of the client height for the tab view and the chart view.
    static constexpr int kTabPercent = 30;
    static constexpr int kChartPercent = 55;

    explicit CMainFrame(std::string dataFolder);
    ~CMainFrame() override;

    // Opens the run file as a tab (an open one is brought to the front) and charts its
    // "_AutoOn" channels; false, with the error shown unless quiet, when it cannot be read.
    bool OpenDocumentFile(const std::string& path, bool quiet = false);
    // The File Open dialog in the data folder; every chosen file is opened in turn.
    void FileOpen();
    // Closes the run of the current tab (the "Graph" tab stays).
    void CloseCurrentRun();

    CKorvexChartDoc& ChartDoc() { return m_Chart; }
    CKorvexTabView* TabView() const { return m_Tabs; }
    CKorvexChartView* ChartView() const { return m_ChartView; }
    QSplitter* Splitter() const { return m_Splitter; }
    int RunCount() const { return static_cast<int>(m_Runs.size()); }

private:
    void buildToolBar();
    void chartChanged();

    std::string m_DataFolder;
    CKorvexChartDoc m_Chart;
    std::vector<std::unique_ptr<CKorvexRunDoc>> m_Runs;
    QSplitter* m_Splitter = nullptr;
    CKorvexTabView* m_Tabs = nullptr;
    CKorvexChartView* m_ChartView = nullptr;
};
