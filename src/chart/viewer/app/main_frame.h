#pragma once
// The main frame: one window whose client area is a splitter of three rows (the tab view, the
// chart view, the log-page pane), with the tool bar on the left side and the status bar.
// It owns the chart document and the open runs.
//
// [x] row heights from the current preset of the screen-size sequence; "Organize Panes" steps
//     to the next enabled preset
// [x] "ToolBar" and "StatusBar" (section "Settings", default 1): 0 hides the bar at creation;
//     written at destruction as 1 or 0 by the bar's visibility
// [x] "Save Ascii Data" (the charted channels as text, then opened with the desktop's program)
// [x] the log-page pane: the pages of the current tab's document
// [x] every opened run has the Qt dialog and page hosts attached, and the frame installs the one
//     presenter that gives Mirrox dialogs created without a host (the device flows' logs) their
//     windows, for as long as the frame lives
// [x] File New: a configuration chosen in the data folder, its logger's recorded run uploaded
//     (the procedure chosen by "_RECTYPE"), the run log filled in and the run offered for saving
//     under the name its log gives it; Read and Write ZBUS Config on a configuration
// [x] the logger COM port from "LoggerCOMPort" (default "COM1"), and the hardware configuration
//     download of a configuration's "SendConfig" page link
// [x] New Telem. Session and Run / Stop / Erase, charted live
// [x] the AutoSync unit detection of File New ("DefaultSystem" the AutoSync network type): the
//     unit's own configuration, or its type's default saved under the unit's name
// [x] Open Car Configuration, New Car Configuration, Search Database; Copy and Paste Runlog;
//     Channel Maintenance, Time Boundaries, Recording Parameters, Auto Correct Lap Info
// [x] the chart commands: grid legend, nudges, Clear All Graphs, double grid, alternate X mode,
//     Chart Colors, Pick Colors, QuickGraph with the Auto QGraph, Preferences, Print Type,
//     AutoSync System Type, Screen Sequence Sizes; renaming a configuration's log page
// [x] User Scale
// [x] the font sizes of the preferences rebuild the log pages and the channel lists
// [x] the mouse style of the preferences ("WindowsMouseStyle") drives the chart view's buttons
// [x] Print (Ctrl+P), Print Preview and Print Setup through the desktop's printing; "PrintingType"
//     0 prints the chart alone, any other value an image of the whole window taken when the
//     preview opened, or else when the print job starts
// [x] Close on Ctrl+C as well, except where a text box has the focus: there Ctrl+C copies; with
//     the chart pane active, Save, Save As and Close (menu, keys, tool bar) do nothing; on a
//     lap's tab Close takes that tab and the lap's chart entries only
// [x] the tool bar's buttons in their order, enabled as their commands are
// [x] the recent-file list of the File menu, files dropped on the window, F6 / Shift+F6 between
//     the panes; resizes keep the panes' shares
// [x] the status bar's CAPS, NUM and SCRL indicators, switched by the lock keys pressed in the
//     program (their state at start-up is not known: they start off)
// [x] the mouse wheel over a pane that does not use it scrolls the scrolling panes
// [ ] the help commands (F1, Shift+F1, Help Topics): there is no help file to open

#include "chart/viewer/ascii_export.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_search_log.h"
#include "chart/viewer/logger_transfer.h"
#include "chart/viewer/quick_graph.h"
#include "chart/viewer/screen_sequence.h"
#include "chart/dialogs/qt_mirrox_window.h"
#include "chart/rundoc/qt_can_device_page.h"
#include "chart/tagpages/process_launcher.h"
#include "chart/tagpages/qt_page_dialogs.h"

#include <QMainWindow>
#include <QPixmap>
#include <QSplitter>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CKorvexChartView;
class CKorvexItemsDoc;
class CKeyIndicators;
class CKorvexTabView;
class QMenu;
class QPaintDevice;
class QPrinter;
class QScrollBar;
class QTimer;
class QToolBar;

// The printing dialogs, each over the frame's one printer; tests replace them so that no modal
// window opens. Print and page set-up answer true when the user went on.
struct PrintDialogs {
    std::function<bool(QPrinter&, QWidget*)> m_Print;
    std::function<bool(QPrinter&, QWidget*)> m_PageSetup;
    // Shows the pages that paint draws (on the preview's printer); the preview may print them.
    std::function<void(QPrinter&, const std::function<bool(QPaintDevice&)>& paint, QWidget*)> m_Preview;
    // The desktop's dialogs.
    static PrintDialogs Standard();
};

// The frame's three rows; a resize keeps each row's share of the height.
//
// The mouse wheel: a turn that the pane under the pointer does not use itself (the chart, a
// tab bar, a list that cannot scroll that way) comes to the splitter, which scrolls every
// scrolling pane, row by row: a pane whose view (the pane, or a tab pane's current page) is a
// scroll area with a usable scroll bar, the vertical one, else the horizontal one, moves by the
// wheel's lines (at most a page). Panes without such a bar are skipped. With one column every
// pane is in the last column, so no bar is put back to where it was. The turn ends here.
class CPaneSplitter : public QSplitter {
public:
    explicit CPaneSplitter(QWidget* parent = nullptr);
    // The scroll bar the wheel moves in pane: null when the pane has none that can scroll.
    static QScrollBar* WheelBar(QWidget* pane);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class CMainFrame : public QMainWindow {
public:
    // settings holds section settingsKey ("Settings") and the screen-size sequence.
    CMainFrame(std::string dataFolder, Pellam::SettingsStore& settings, std::string settingsKey);
    ~CMainFrame() override;

    // Opens the run file as a tab (an open one is brought to the front) and charts its
    // "_AutoOn" channels; false, with the error shown unless quiet, when it cannot be read.
    bool OpenDocumentFile(const std::string& path, bool quiet = false);
    // The File Open dialog in the data folder; every chosen file is opened in turn.
    void FileOpen();
    // File New: false when no run came of it (no configuration chosen, upload failed or
    // cancelled, run log cancelled); the new run's tab is current otherwise.
    bool FileNew(bool telemetrySession = false);
    // Run, Stop and Erase of the current telemetry session: acquisition charted live from the
    // user scale (the chart follows the newest data at the run's refresh period); an acquisition
    // error stops it with an "RT Error" box (the time limit stops it silently). A tick raises the
    // errors of the runs the chart draws, or, while the chart is empty, the live run's own.
    void StartAcquisition();
    void StopAcquisition();
    void EraseAcquisition();
    void LiveTick();
    bool IsLive() const;
    // Convert Old Configurations: the old set-up file (asked for unless given) becomes
    // configuration files in the data folder's "OldConfigs"; the number written.
    int ConvertOldConfigurations(const std::string& source = std::string());
    // Read / Write ZBUS Config on the current configuration; offered for sensor-network and
    // Vantrel loggers only.
    bool CanExchangeNetworkConfiguration() const;
    void ReadNetworkConfiguration();
    void WriteNetworkConfiguration();
    // The logger transfers' settings (port, pauses); tests replace the port opener.
    KorvexChart::TransferSettings& Transfers() { return m_Transfers; }
    // Runs the hardware configuration download of doc (the SendConfig page link).
    void SendHardwareConfiguration(CKorvexItemsDoc& doc, bool withCanGauges);
    // Closes the run of the current tab (the "Graph" tab stays); on a lap's tab only that tab
    // goes, with the lap's entries of the chart.
    void CloseCurrentRun();
    // "Save Ascii Data": the charted channels as delimited text at an interval, then opened with
    // the desktop's program for the file's type.
    void SaveAsciiData();
    // The run or configuration of the current tab; null on the Graph tab.
    CKorvexItemsDoc* CurrentRun() const;
    // Whether the chart pane has the focus: the menu's and tool bar's Save, Save As and Close
    // then belong to the chart, which cannot be saved or closed, and do nothing.
    bool ChartPaneActive() const;
    // Save, Save As: false when the save failed or was cancelled (the document stays modified).
    bool FileSave(CKorvexItemsDoc& run);
    bool FileSaveAs(CKorvexItemsDoc& run);
    // "Save changes to <title>?" for a modified document: Yes saves, No does not, Cancel answers
    // false. Closing by SIGTERM asks nothing.
    bool SaveModified(CKorvexItemsDoc& run);
    // Writes the run's deferred container copy, if any; a failed one gives the tab the run's name.
    void WritePendingCopy(CKorvexItemsDoc& run);
    // Set Start Time (the chart cursor's moment becomes time 0), Nudge Left/Right, Force Common
    // Log Def. on the current run.
    void SetStartTime();
    void Nudge(bool right);
    void ForceCommonPages();
    // Open Lap: the Select Lap dialog over the current run; the chosen lap's tab is made current
    // (opened after the run's tab when it has none). Nothing without a TimeEvent channel.
    void OpenLap();
    // A right click on a tab: on a run's tab Open Lap for that run; on a lap's tab the Select
    // Lap dialog, whose other lap the tab then shows (or whose tab, when open, is selected).
    void ReselectLap(int tab);
    // Edit/Add Segment/Lap Markers at the chart cursor (whole run shown, TimeEvent channel).
    void EditMarkers();
    // Edit Log Definition (the page list) and Show Database Values (the page values) of the
    // current run; both leave it modified.
    void EditLogDefinition();
    void ShowDatabaseValues();
    // The chart commands: Change Grid Legend moves the grid to the next entry; Clear All Graphs
    // clears the current run's charted channels of its current lap, or every file's when
    // pressed twice within 400 ms; Double Grid switches the second grid ("DoubleGrid").
    void ChangeGridLegend();
    void ClearAllGraphs();
    void ToggleDoubleGrid();
    // "Alternate X Mode": the chart against the runs' distance channels or back against time,
    // on the mode's user scale ("UserWindowAlt_Begin"/"_End", "UserWindowSeconds_Begin"/"_End",
    // read at start-up; the time scale changes with the preferences).
    void ToggleAlternateX();
    // "User Scale" (and the start of live charting): the X axis on the alternate user scale in
    // alternate X mode; else on the lap shown in the page pane with 2.5 s on either side; else on
    // the time axis's user scale. The range is remembered.
    void UserScale();
    // "AutoSync System Type": the dialog; OK writes the choice to "DefaultSystem".
    void AutoSyncSystemType();
    // "Pick Colors": the chart's colour list in its dialog; OK writes ChartColors.txt.
    void PickColors();
    // "Chart Colors": foreground, background and averaging-cursor colours from the colours of
    // ChartColors.txt (read once) or the desktop's; stored in "ChartWindowsColors",
    // "ChartForegroundColor", "ChartBackgroundColor" and "ChartAvgCursorsColor" and read at
    // construction.
    void ChartColors();
    // Print: with "PrintingType" 0 the chart (only while it has entries), else the whole
    // window; the print dialog first. False when nothing was printed (not allowed, the dialog
    // cancelled, or the printer refused, which is shown).
    bool CanPrint() const;
    bool FilePrint();
    // Print Setup: the page set-up dialog over the printer later jobs use.
    void FilePrintSetup();
    // Print Preview: the pages shown as Print would print them; for the whole window, the image
    // taken as the preview opens is the one printed from it.
    void FilePrintPreview();
    void SetPrintDialogs(PrintDialogs dialogs) { m_PrintDialogs = std::move(dialogs); }
    QPrinter& Printer();
    // "Preferences": the preferences read from and, on OK, written to the settings
    // ("UserWindowSeconds_Begin"/"_End", "WindowsMouseStyle", "TBX_Address", "LoggerCOMPort",
    // "ChannelFont_Size", "LogFont_Size", "UserTitle"); the COM port becomes the serial device.
    // "Print Type": "PrintingType".
    void EditPreferences();
    void SelectPrintType();
    // Nudge Up/Down and Nudge Reset (tool bar) of the channel that has the grid.
    void NudgeGrid(bool up);
    void ResetGridScaling();
    // The run's own dialogs on the current run: Channel Maintenance (not while acquiring),
    // Time Boundaries and Recording Parameters (modified when they end with OK), and Auto
    // Correct Lap Info (whole run shown, TimeEvent and ValStretch channels) with its log.
    void ChannelMaintenance();
    void TimeBoundaries();
    void RecordingParameters();
    void AutoCorrectLapInfo();
    // Open Car Configuration: the configuration tree chooser over the data folder, then open.
    // Search Database (with "EnableSearchPellam" set): the search over the data folder's run
    // files, then every file found is opened in the order listed.
    void OpenCarConfiguration();
    // New Car Configuration: a configuration chosen in the tree, copied under a new name into a
    // folder of the data folder and opened; a name taken there is asked for again. With source
    // set the tree is skipped.
    void NewCarConfiguration(const std::string& source = std::string());
    void SearchDatabase();
    // "EnableSearchPellam" and "EnableTelemetry" (default 1): Search Database and New Telem.
    // Session are offered only while their switch is not 0.
    bool SearchEnabled();
    bool TelemetryEnabled();
    CKorvexSearchLog& Search() { return m_Search; }
    // Copy Runlog remembers the current run as the copy source (forgotten when it closes);
    // Paste Runlog copies its page values less the keys of "Exclude.txt" and its pages into
    // the current run through the "Select Items to Paste" dialog, which may edit the list.
    void CopyRunLog();
    void PasteRunLog();
    const CKorvexItemsDoc* CopySource() const { return m_pCopySource; }
    // Default Configuration: the current configuration becomes the one opened at start-up, or,
    // when it is that one already, there is none ("DefaultConfiguration", written at once).
    void ToggleDefaultConfiguration();
    std::string DefaultConfiguration() const;
    // The QuickGraph of that name charted on the current run instead of its charted channels;
    // a missing set changes nothing. PLAY (in no menu) alternately clears and loads "PLAY".
    void LoadQuickGraph(const std::string& name);
    // "QuickGraph": the QuickGraph dialog over the current run; afterwards the Auto QGraph
    // name it leaves is stored ("AutoQGraph") and its set read again. The Auto QGraph's
    // channels are charted on a run when it becomes current and taken off when it stops.
    void QuickGraphDialog();
    void SetAutoQGraph(const std::string& name);
    const std::string& AutoQGraph() const { return m_AutoQGraph; }
    void TogglePlay();
    void PlayTick();
    bool IsPlaying() const { return m_Play.Running(); }
    // The bottom pane shows the log pages of doc (none for null); the same document again
    // changes nothing.
    void ShowDocumentPages(CKorvexItemsDoc* doc);
    // A right click on a page tab while a configuration's pages are shown: "Edit Log Page
    // Title" renames the page; OK changes the tab at once and marks the document modified.
    void RenamePageTab(int tab);
    const CKorvexItemsDoc* ShownPages() const { return m_ShownPages; }
    Pellam::QtPageView* PageView() const { return m_PageView; }
    // The folder holding "QGraphs" (the program's own folder unless set).
    void SetProgramFolder(const std::string& folder) { m_ProgramFolder = folder; }
    void SetLauncher(Pellam::ProcessLauncher* launcher) { m_pLauncher = launcher; }
    // The next enabled preset of the screen-size sequence sets the row heights.
    void OrganizePanes();
    // "Screen Sequence Sizes": the sequence's dialog; OK stores the presets.
    void EditScreenSequence();
    // The row heights for the current preset in a client height (rows 0 and 1 by their
    // percentages, truncated; row 2 the rest).
    QList<int> PresetHeights(int height) const;
    QToolBar* ToolBar() const { return m_ToolBar; }
    // The status bar's CAPS, NUM and SCRL indicators.
    CKeyIndicators& KeyIndicators() const { return *m_KeyIndicators; }
    // Works out the enabling of every command, as the menus do when they open; the tool bar's
    // buttons follow.
    void UpdateCommands();
    // "&About KorvexChart...": the About box over the frame, modal.
    void AppAbout();
    // The recent-file list of the File menu (section "Recent File List", "File1" to "File8"):
    // an opened or saved-as file goes to its top; a listed file that no longer opens leaves it.
    static constexpr int kRecentFiles = 8;
    std::vector<std::string> RecentFiles() const;
    void AddRecentFile(const std::string& path);
    bool OpenRecentFile(int index);
    // F6 / Shift+F6: the focus to the next / previous of the three panes, round the ends.
    void ActivateNextPane(bool previous);

    CKorvexChartDoc& ChartDoc() { return m_Chart; }
    CKorvexTabView* TabView() const { return m_Tabs; }
    CKorvexChartView* ChartView() const { return m_ChartView; }
    QSplitter* Splitter() const { return m_Splitter; }
    int RunCount() const { return static_cast<int>(m_Runs.size()); }
    const QtMirroxPresenter& Presenter() const { return m_Presenter; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window are opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildToolBar();
    void fillToolBar();
    QAction* command(const char* text) const;
    std::string recentKey() const;
    void writeRecentFiles(const std::vector<std::string>& files);
    void updateRecentActions();
    // The menu bar, one builder per menu; a command's enabling is worked out by the updaters
    // given to onMenuUpdate as its menu opens and, for the tool bar, while idle.
    void buildMenu();
    void onMenuUpdate(QMenu* menu, std::function<void()> update);
    void addPaneKeys();
    void buildFileMenu(QMenu* file);
    void addDocumentCommands(QMenu* file);
    void addPrintCommands(QMenu* file);
    void buildViewMenu(QMenu* view);
    void buildRunMenu(QMenu* runMenu);
    void addRunTimeCommands(QMenu* runMenu);
    void addRunLogCommands(QMenu* runMenu);
    void addRunToolCommands(QMenu* runMenu);
    void buildChartMenu(QMenu* chartMenu);
    bool readFlag(const char* name);
    int printingType() const;
    // Prints the current job's pages on printer: the window image when one is held, else the
    // chart; false when the printer cannot start the job.
    bool printPages(QPaintDevice& device);
    void updatePrintCommands();
    // The mouse style from "WindowsMouseStyle" given to the chart view.
    void applyMouseStyle();
    void chartChanged();
    // The scale, shift and nudge commands are offered only while the chart has entries.
    void updateEntryCommands();
    // After a run's channels or times changed: the chart finds its channels again, scales them
    // to their data and puts the last X range back ("RT Error" on a failure); then redraws.
    void recompileChart();
    // Shows one of the current run's dialogs over its times (none without a run); an OK marks
    // the run modified and charts it again.
    void runTimesDialog(int (CRtDocument::*dialog)());
    // Reads the logger's network configuration into the run (and shows it), or writes the run's.
    void exchangeNetworkConfiguration(bool reading);
    // The log pages of run built again when the pane shows them (its values or times changed).
    void rebuildPages(CKorvexItemsDoc* run);
    void applyAutoQGraph(CKorvexItemsDoc* current);
    void applyChartColours();
    std::string programFolder() const;
    // Stops a closing run's acquisition, reporting nothing.
    static void stopQuietly(CKorvexItemsDoc& run);
    // Takes an opened or new document as a tab with its hosts, and charts its auto channels.
    CKorvexItemsDoc& adopt(std::unique_ptr<CKorvexItemsDoc> run);

    std::string m_DataFolder;
    Pellam::SettingsStore& m_Settings;
    std::string m_SettingsKey;
    KorvexChart::ScreenSequence m_Sequence;
    QToolBar* m_ToolBar = nullptr;
    CKeyIndicators* m_KeyIndicators = nullptr;  // owned by the status bar
    bool m_SizedOnce = false;
    std::unique_ptr<QPrinter> m_Printer;
    PrintDialogs m_PrintDialogs = PrintDialogs::Standard();
    QPixmap m_WindowImage;  // the whole window, held during a preview or a print job
    QAction* m_PrintAction = nullptr;
    QAction* m_PreviewAction = nullptr;
    std::vector<QAction*> m_EntryCommands;
    QAction* m_RecentSeparator = nullptr;
    std::vector<QAction*> m_RecentActions;
    std::vector<std::function<void()>> m_Updaters;
    Pellam::QtMessageHost m_Messages{this};
    CKorvexChartDoc m_Chart;
    KorvexChart::AsciiExportSettings m_AsciiSettings;
    KorvexChart::PlayToggle m_Play;
    Pellam::QtPageView* m_PageView = nullptr;
    CKorvexItemsDoc* m_ShownPages = nullptr;
    std::string m_ProgramFolder;
    QTimer* m_PlayTimer = nullptr;
    QTimer* m_LiveTimer = nullptr;
    Pellam::ProcessLauncher* m_pLauncher = nullptr;
    KorvexChart::TransferSettings m_Transfers;
    std::vector<std::unique_ptr<CKorvexItemsDoc>> m_Runs;
    CKorvexItemsDoc* m_pCopySource = nullptr;
    CKorvexSearchLog m_Search;
    std::string m_AutoQGraph;
    std::vector<std::uint32_t> m_ColourTable;  // ChartColors.txt's colours, read once
    std::vector<KorvexChart::QuickGraphEntry> m_AutoList;
    CKorvexItemsDoc* m_pAutoRun = nullptr;  // the run the Auto QGraph is charted on
    // Declared after the runs, so the hosts leave their documents before the documents go.
    std::map<const CKorvexItemsDoc*, std::unique_ptr<QtRtHosts>> m_Hosts;
    std::map<const CKorvexItemsDoc*, int> m_LastLap;  // the lap Select Lap starts on
    QtMirroxPresenter m_Presenter{m_Messages};
    QSplitter* m_Splitter = nullptr;
    CKorvexTabView* m_Tabs = nullptr;
    CKorvexChartView* m_ChartView = nullptr;
};
