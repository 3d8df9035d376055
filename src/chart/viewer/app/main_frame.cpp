#include "chart/viewer/app/main_frame.h"

#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/app/about_box.h"
#include "chart/viewer/app/ascii_dump_dialog.h"
#include "chart/viewer/app/segment_marker_dialog.h"
#include "chart/viewer/app/select_lap_dialog.h"
#include "chart/viewer/app/paste_runlog_dialog.h"
#include "chart/viewer/app/start_time_dialog.h"
#include "chart/viewer/app/page_title_dialog.h"
#include "chart/viewer/app/chart_colors_dialog.h"
#include "chart/viewer/app/select_colors_dialog.h"
#include "chart/viewer/app/quick_graph_dialog.h"
#include "chart/viewer/app/preferences_dialog.h"
#include "chart/viewer/app/autosync_dialog.h"
#include "chart/viewer/app/screen_sequence_dialog.h"
#include "chart/viewer/app/new_configuration_dialogs.h"
#include "chart/viewer/app/convert_config_dialog.h"
#include "chart/viewer/app/key_indicators.h"
#include "chart/viewer/new_configuration.h"
#include "chart/viewer/exclusion_list.h"
#include "chart/viewer/app/custom_settings_dialog.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/tagpages/process_launcher.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/korvex_tab_view.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/logger_transfer.h"
#include "chart/dialogs/mirrox_dialogs.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/viewer/config_sender.h"
#include "chart/viewer/run_file_name.h"
#include "chart/dialogs/progress_error.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/serial.h"
#include "platform/fs/file_system.h"
#include "platform/mfc/message_host.h"
#include "platform/process/process_start.h"

#include <QAction>
#include <QUrl>
#include <QMimeData>
#include <QDropEvent>
#include <QDragEnterEvent>
#include <QApplication>
#include <QPalette>
#include <QCloseEvent>
#include <QKeySequence>
#include <QFileDialog>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabBar>
#include <QTimer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QWheelEvent>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <iostream>
#include <thread>

namespace {

constexpr int kLogFontPixels = 16;  // "LogFont_Size" when it is not set
constexpr const char* kDefaultLoggerPort = "COM1";
constexpr unsigned kDashLoggerBaud = 19200;
constexpr unsigned kAutoSyncBaud = 38400;
constexpr int kWheelNotch = 120;  // the wheel's turn of one notch, in eighths of a degree
constexpr const char* kOldSetUpProposal = "C:\\KOVO\\Kosetup.dat";  // the old program's set-up file
constexpr const char* kAsciiExportName = "KVX.WRI";                   // proposed in the data folder
constexpr const char* kAsciiExportExtension = "WRI";                  // given to a name typed without one

// A number setting stored as text; an empty or missing one gives def.
double settingNumber(Pellam::SettingsStore& settings, const std::string& key, const char* name, double def) {
    std::string value;
    return settings.Read(key, name, value) && !value.empty() ? std::strtod(value.c_str(), nullptr) : def;
}

} // namespace

CPaneSplitter::CPaneSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {}

void CPaneSplitter::resizeEvent(QResizeEvent* event) {
    const QList<int> before = sizes();
    QSplitter::resizeEvent(event);
    // The rows keep their shares of the height: a row the user closed stays closed.
    long long old = 0;
    for (int h : before)
        old += h;
    QList<int> after = sizes();
    if (old <= 0 || before.size() != 3 || after.size() != 3)
        return;
    const long long total = static_cast<long long>(after[0]) + after[1] + after[2];
    const int row0 = static_cast<int>(before[0] * total / old);
    const int row1 = static_cast<int>(total * before[1] / old);
    setSizes({row0, row1, static_cast<int>(total) - row0 - row1});
}

QScrollBar* CPaneSplitter::WheelBar(QWidget* pane) {
    if (auto* tabs = qobject_cast<QTabWidget*>(pane))
        pane = tabs->currentWidget();
    auto* view = qobject_cast<QAbstractScrollArea*>(pane);
    if (view == nullptr)
        return nullptr;
    auto usable = [](QScrollBar* bar, Qt::ScrollBarPolicy policy) {
        return policy != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum() ? bar : nullptr;
    };
    if (QScrollBar* bar = usable(view->verticalScrollBar(), view->verticalScrollBarPolicy()))
        return bar;
    return usable(view->horizontalScrollBar(), view->horizontalScrollBarPolicy());
}

void CPaneSplitter::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    const int delta = turn.y() != 0 ? turn.y() : turn.x();
    for (int i = 0; i < count(); ++i) {
        QScrollBar* bar = WheelBar(widget(i));
        if (bar == nullptr)
            continue;
        // A notch (120) moves the desktop's wheel lines of the bar's steps, a page at most.
        const int lines = std::max(1, QApplication::wheelScrollLines());
        int move = static_cast<int>(-static_cast<long long>(delta) * lines * bar->singleStep() / kWheelNotch);
        move = std::clamp(move, -bar->pageStep(), bar->pageStep());
        bar->setValue(bar->value() + move);
    }
    event->accept();
}

CMainFrame::CMainFrame(std::string dataFolder, Pellam::SettingsStore& settings, std::string settingsKey)
    : m_DataFolder(std::move(dataFolder)), m_Settings(settings), m_SettingsKey(std::move(settingsKey)),
      m_Sequence(settings) {
    setWindowTitle(QStringLiteral("KorvexChart"));
    m_Splitter = new CPaneSplitter;
    m_Tabs = new CKorvexTabView(m_Chart, [this] { chartChanged(); });
    m_ChartView = new CKorvexChartView(m_Chart);
    m_ChartView->SetCursorListener([this](double t) {
        m_Tabs->ShowValues(t);
        // Page controls updated by the cursor time follow it.
        if (m_ShownPages != nullptr)
            m_ShownPages->PageCompiler().Edit_UpdateControls("$CarretTime");
    });
    // The log pages of the current tab's document, in a bold font.
    QFont pageFont(QStringLiteral("Arial"));
    std::string logFont;
    pageFont.setPixelSize(m_Settings.Read(m_SettingsKey, "LogFont_Size", logFont) && std::atoi(logFont.c_str()) > 0
                              ? std::atoi(logFont.c_str())
                              : kLogFontPixels);
    pageFont.setBold(true);
    m_PageView = new Pellam::QtPageView(nullptr, pageFont);
    m_Splitter->addWidget(m_Tabs);
    m_Splitter->addWidget(m_ChartView);
    m_Splitter->addWidget(m_PageView);
    m_PageView->Tabs().setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_PageView->Tabs(), &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { RenamePageTab(m_PageView->Tabs().tabAt(at)); });
    m_Tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_Tabs->tabBar(), &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { ReselectLap(m_Tabs->tabBar()->tabAt(at)); });
    QObject::connect(m_Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The run of a lap tab reads its times from the lap's start.
        int lap = -1;
        if (CKorvexItemsDoc* run = m_Tabs->TabRun(index, lap))
            run->SetActiveLap(lap, run->LapStart(lap));
        ShowDocumentPages(CurrentRun());
        // The page controls that read the lap and the chart's times show this tab's.
        if (CKorvexItemsDoc* current = CurrentRun())
            for (const char* key : {"$CarretTime", "$LapStartTime", "$LapEndTime", "$AvgTimeMin", "$AvgTimeMax",
                                    "$ChartTimeMin", "$ChartTimeMax", "$Lap"})
                current->PageCompiler().Edit_UpdateControls(key);
        applyAutoQGraph(CurrentRun());
        UpdateCommands();
    });
    setCentralWidget(m_Splitter);
    setAcceptDrops(true);
    buildToolBar();
    statusBar()->showMessage(QStringLiteral("Ready"));
    m_KeyIndicators = new CKeyIndicators(*statusBar());
    if (!readFlag("StatusBar"))
        statusBar()->hide();
    if (!readFlag("ToolBar"))
        m_ToolBar->hide();
    m_Chart.SetUserScale(settingNumber(m_Settings, m_SettingsKey, "UserWindowSeconds_Begin", -0.5),
                         settingNumber(m_Settings, m_SettingsKey, "UserWindowSeconds_End", 10.0));
    m_Chart.SetAltUserScale(settingNumber(m_Settings, m_SettingsKey, "UserWindowAlt_Begin", -200.0),
                            settingNumber(m_Settings, m_SettingsKey, "UserWindowAlt_End", 1500.0));
    // The chart's times, averaging window and grid channel shown on the log pages follow it.
    m_Chart.SetPageRefresh([this](const char* key) {
        if (m_ShownPages != nullptr)
            m_ShownPages->PageCompiler().Edit_UpdateControls(key);
    });
    std::string doubleGrid;
    m_Chart.SetDoubleGrid(m_Settings.Read(m_SettingsKey, "DoubleGrid", doubleGrid) && std::atoi(doubleGrid.c_str()) != 0);
    applyChartColours();
    // A channel font size chosen in the preferences; without one the toolkit's font stays.
    std::string channelFont;
    if (m_Settings.Read(m_SettingsKey, "ChannelFont_Size", channelFont) && std::atoi(channelFont.c_str()) > 0)
        m_Tabs->SetChannelFont(std::atoi(channelFont.c_str()));
    std::string autoQGraph;
    m_Settings.Read(m_SettingsKey, "AutoQGraph", autoQGraph);
    SetAutoQGraph(autoQGraph);
    buildMenu();
    fillToolBar();
    UpdateCommands();
    // The tool bar's enabling follows the state while the program is idle.
    auto* idle = new QTimer(this);
    QObject::connect(idle, &QTimer::timeout, this, [this] {
        if (isVisible())
            UpdateCommands();
    });
    idle->start(250);
    applyMouseStyle();
    m_ChartView->SetEntriesListener([this] { updatePrintCommands(); });
    updatePrintCommands();
    updateEntryCommands();
    CMirroxDialog::SetPresenter(&m_Presenter);
    // The logger link and the library's serial acquisition open the configured port.
    std::string port;
    if (!m_Settings.Read(m_SettingsKey, "LoggerCOMPort", port) || port.empty())
        port = kDefaultLoggerPort;
    CRt::m_sSerialDevice = port;
    m_Transfers.m_Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    CKorvexPageCompiler::SetConfigDownload(
        [this](CKorvexItemsDoc& doc, bool withCanGauges) { SendHardwareConfiguration(doc, withCanGauges); });
}

CMainFrame::~CMainFrame() {
    CKorvexPageCompiler::SetConfigDownload(nullptr);
    m_Settings.Write(m_SettingsKey, "StatusBar", statusBar()->isHidden() ? "0" : "1");
    m_Settings.Write(m_SettingsKey, "ToolBar", m_ToolBar->isHidden() ? "0" : "1");
    // The chart's entries and the page view point into the runs: they go first; a run still
    // acquiring stops.
    ShowDocumentPages(nullptr);
    m_Chart.StopLive();
    m_Chart.Plot().RemoveAll();
    for (const auto& run : m_Runs)
        stopQuietly(*run);
}

void CMainFrame::stopQuietly(CKorvexItemsDoc& run) {
    if (!run.IsAcquiringData())
        return;
    try {
        run.StopDACK();
    } catch (const CRtIoError&) {
        // The run is closing; nothing is left to report the failed stop to.
    }
}

void CMainFrame::RenamePageTab(int tab) {
    if (m_ShownPages == nullptr || !m_ShownPages->IsConfigurationMode() || tab < 0 ||
        tab >= m_PageView->Tabs().count())
        return;
    std::string title;
    m_ShownPages->PageCompiler().Src_GetTitle(tab, title);
    CPageTitleDlg dialog(title, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_PageView->Logic().SetTitle(tab, dialog.Title().c_str());
    m_PageView->Logic().FillActiveTag(nullptr);
    m_ShownPages->SetModifiedFlag();
}

void CMainFrame::ShowDocumentPages(CKorvexItemsDoc* doc) {
    if (doc == m_ShownPages)
        return;
    if (m_ShownPages != nullptr)
        m_PageView->Logic().RemoveAll();
    m_ShownPages = doc;
    if (doc == nullptr)
        return;
    // Labels of a configuration's pages can be edited; a run's pages show its values.
    doc->PageCompiler().Edit_SetDrawFlags(doc->IsConfigurationMode() ? CTagCompiler::kEditableLabels
                                                                     : CTagCompiler::kProtection);
    m_PageView->Logic().CreateAll(&doc->PageCompiler());
}

bool CMainFrame::readFlag(const char* name) {
    std::string value;
    if (!m_Settings.Read(m_SettingsKey, name, value))
        return true;
    return std::atoi(value.c_str()) != 0;
}

QList<int> CMainFrame::PresetHeights(int height) const {
    const int row0 = m_Sequence.ChannelShare() * height / 100;
    const int row1 = m_Sequence.ChartShare() * height / 100;
    return {row0, row1, std::max(0, height - row0 - row1)};
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The desktop's colours changed: a chart in the desktop's colours takes the new ones.
    if (m_ChartView != nullptr &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)) {
        applyChartColours();
        chartChanged();
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_SizedOnce) {
        m_SizedOnce = true;
        m_Splitter->setSizes(PresetHeights(m_Splitter->height()));
    }
}

void CMainFrame::OrganizePanes() {
    m_Sequence.NextPreset();
    m_Splitter->setSizes(PresetHeights(m_Splitter->height()));
}

void CMainFrame::EditScreenSequence() {
    CScreenSequenceDlg dialog(m_Sequence, this);
    dialog.exec();
}

void CMainFrame::buildToolBar() {
    auto* bar = new QToolBar(QStringLiteral("Toolbar"));
    m_ToolBar = bar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    addToolBar(Qt::LeftToolBarArea, bar);
}

QAction* CMainFrame::command(const char* text) const {
    for (QAction* action : findChildren<QAction*>())
        if (action->menu() == nullptr && action->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(text))
            return action;
    return nullptr;
}

// The tool bar's buttons, in order, each the menu's command of the same name where there is one,
// so a button is enabled exactly when its command is.
void CMainFrame::fillToolBar() {
    QToolBar* bar = m_ToolBar;
    auto put = [&](const char* menuText, const char* label, const char* tip) {
        QAction* action = command(menuText);
        if (action == nullptr)
            return;
        action->setIconText(QString::fromLatin1(label));
        if (action->statusTip().isEmpty())
            action->setStatusTip(QString::fromLatin1(tip));
        action->setToolTip(QString::fromLatin1(tip));
        bar->addAction(action);
    };
    auto add = [&](const char* text, const char* tip, auto handler) {
        QAction* action = bar->addAction(QString::fromLatin1(text));
        action->setStatusTip(QString::fromLatin1(tip));
        action->setToolTip(QString::fromLatin1(tip));
        QObject::connect(action, &QAction::triggered, this, handler);
        return action;
    };
    put("&New", "New", "Create a new document");
    put("New &Telem. Session", "Telem.", "Start a new telemetry session");
    put("&Open...", "Open", "Open an existing document");
    put("&Save", "Save", "Save the active document");
    put("&Close", "Close", "Close the active document");
    put("&Print...", "Print", "Print the active document");
    put("&Organize Panes", "Organize", "Organize the panes");
    put("&Clear All Graphs", "Clear", "Clear the graphs of the current file; twice quickly: of every file");
    bar->addSeparator();
    put("&QuickGraph", "QuickGraph", "Save, load or choose a set of charted channels");
    m_EntryCommands.push_back(add("Zoom In", "Zoom in", [this] { m_ChartView->ZoomIn(); }));
    m_EntryCommands.push_back(add("Zoom Out", "Zoom out", [this] { m_ChartView->ZoomOut(); }));
    m_EntryCommands.push_back(add("Auto Scale", "Scale every channel to its data", [this] { m_ChartView->AutoScale(); }));
    put("&User Scale", "User Scale", "Scale the time axis to the user scale");
    m_EntryCommands.push_back(add("Shift Left", "Shift left", [this] { m_ChartView->ShiftLeft(); }));
    m_EntryCommands.push_back(add("Shift Right", "Shift right", [this] { m_ChartView->ShiftRight(); }));
    bar->addSeparator();
    m_EntryCommands.push_back(add("Nudge Up", "Nudge up channel that has the grid", [this] { NudgeGrid(true); }));
    m_EntryCommands.push_back(add("Nudge Down", "Nudge down channel that has the grid", [this] { NudgeGrid(false); }));
    m_EntryCommands.push_back(add("Nudge Reset", "Reset the scaling of the channel that has the grid", [this] { ResetGridScaling(); }));
    bar->addSeparator();
    put("&Set Start Time", "Start Time", "Make the cursor's moment the start of the run");
    put("Nudge Left", "Nudge Left", "Shift the run to earlier times");
    put("Nudge Right", "Nudge Right", "Shift the run to later times");
    bar->addSeparator();
    put("&Edit/Add Segment/Lap Markers", "Markers", "Edit or add the segment and lap markers at the cursor");
    put("Auto Correct &Lap Info", "Lap Info", "Correct the lap information automatically");
    bar->addSeparator();
    put("&Run", "Run", "Start acquiring data");
    put("&Stop", "Stop", "Stop acquiring data");
}

void CMainFrame::UpdateCommands() {
    for (const std::function<void()>& update : m_Updaters)
        update();
}

void CMainFrame::buildMenu() {
    // A command's enabling is worked out as its menu opens and, for the tool bar, while idle.
    auto onUpdate = [this](QMenu* menu, std::function<void()> update) {
        QObject::connect(menu, &QMenu::aboutToShow, this, update);
        m_Updaters.push_back(std::move(update));
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* fileNew = file->addAction(QStringLiteral("&New\tCtrl+N"));
    fileNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    QObject::connect(fileNew, &QAction::triggered, this, [this] { FileNew(); });
    QAction* telemetry = file->addAction(QStringLiteral("New &Telem. Session"));
    QObject::connect(telemetry, &QAction::triggered, this, [this] {
        if (TelemetryEnabled())
            FileNew(true);
    });
    onUpdate(file, [this, telemetry] { telemetry->setEnabled(TelemetryEnabled()); });
    QAction* fileOpen = file->addAction(QStringLiteral("&Open...\tCtrl+O"));
    fileOpen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QObject::connect(fileOpen, &QAction::triggered, this, [this] { FileOpen(); });
    // Ctrl+C closes as well; a text box with the focus takes Ctrl+C first and copies (window
    // shortcuts give way to the key a focused editor asks for).
    QAction* closeRun = file->addAction(QStringLiteral("&Close\tCtrl+C"));
    closeRun->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    closeRun->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(closeRun, &QAction::triggered, this, [this] {
        if (!ChartPaneActive())
            CloseCurrentRun();
    });
    QAction* save = file->addAction(QStringLiteral("&Save\tCtrl+S"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    QObject::connect(save, &QAction::triggered, this, [this] {
        if (CKorvexItemsDoc* run = CurrentRun(); run != nullptr && !ChartPaneActive() && !run->IsAcquiringData())
            FileSave(*run);
    });
    QAction* saveAs = file->addAction(QStringLiteral("Save &As..."));
    QObject::connect(saveAs, &QAction::triggered, this, [this] {
        if (CKorvexItemsDoc* run = CurrentRun(); run != nullptr && !ChartPaneActive() && !run->IsAcquiringData())
            FileSaveAs(*run);
    });
    QObject::connect(file->addAction(QStringLiteral("Open Car &Configuration")), &QAction::triggered, this,
                     [this] { OpenCarConfiguration(); });
    QObject::connect(file->addAction(QStringLiteral("New Ca&r Configuration")), &QAction::triggered, this,
                     [this] { NewCarConfiguration(); });
    QAction* search = file->addAction(QStringLiteral("Sea&rch Database"));
    QObject::connect(search, &QAction::triggered, this, [this] { SearchDatabase(); });
    onUpdate(file, [this, search] { search->setEnabled(SearchEnabled()); });
    QObject::connect(file->addAction(QStringLiteral("Convert Old Configurations")), &QAction::triggered, this,
                     [this] { ConvertOldConfigurations(); });
    QAction* ascii = file->addAction(QStringLiteral("Save &Ascii Data"));
    QObject::connect(ascii, &QAction::triggered, this, [this] { SaveAsciiData(); });
    // The command needs a charted channel.
    // With the chart pane active, Save, Save As and Close are the chart's, which is never saved
    // or closed: they are offered greyed and do nothing.
    onUpdate(file, [this, ascii, save, saveAs, closeRun] {
        ascii->setEnabled(m_Chart.Plot().GetSize() > 0);
        CKorvexItemsDoc* run = CurrentRun();
        const bool chart = ChartPaneActive();
        save->setEnabled(run != nullptr && !chart && !run->IsAcquiringData());
        saveAs->setEnabled(run != nullptr && !chart && !run->IsAcquiringData());
        closeRun->setEnabled(!chart);
    });
    // Their keys stay live for the other panes; the handlers check again.
    QObject::connect(file, &QMenu::aboutToHide, this, [save, saveAs, closeRun] {
        save->setEnabled(true);
        saveAs->setEnabled(true);
        closeRun->setEnabled(true);
    });
    file->addSeparator();
    m_PrintAction = file->addAction(QStringLiteral("&Print...\tCtrl+P"));
    m_PrintAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    m_PrintAction->setStatusTip(QStringLiteral("Print the active document"));
    QObject::connect(m_PrintAction, &QAction::triggered, this, [this] { FilePrint(); });
    m_PreviewAction = file->addAction(QStringLiteral("Print Pre&view"));
    QObject::connect(m_PreviewAction, &QAction::triggered, this, [this] { FilePrintPreview(); });
    QObject::connect(file->addAction(QStringLiteral("P&rint Setup...")), &QAction::triggered, this,
                     [this] { FilePrintSetup(); });
    onUpdate(file, [this] { updatePrintCommands(); });
    file->addSeparator();
    // The recently used files, numbered, before Exit.
    m_RecentSeparator = file->addSeparator();
    for (int i = 0; i < kRecentFiles; ++i) {
        QAction* recent = file->addAction(QString());
        QObject::connect(recent, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        m_RecentActions.push_back(recent);
    }
    file->addSeparator();
    QObject::connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, [this] { close(); });
    updateRecentActions();
    // F6 and Shift+F6 move the focus to the next and the previous pane.
    QAction* nextPane = new QAction(QStringLiteral("Next Pane"), this);
    nextPane->setShortcut(QKeySequence(Qt::Key_F6));
    QObject::connect(nextPane, &QAction::triggered, this, [this] { ActivateNextPane(false); });
    addAction(nextPane);
    QAction* previousPane = new QAction(QStringLiteral("Previous Pane"), this);
    previousPane->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    QObject::connect(previousPane, &QAction::triggered, this, [this] { ActivateNextPane(true); });
    addAction(previousPane);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* toolbar = m_ToolBar->toggleViewAction();
    toolbar->setText(QStringLiteral("&Toolbar"));
    view->addAction(toolbar);
    QAction* status = view->addAction(QStringLiteral("&Status Bar"));
    status->setCheckable(true);
    status->setChecked(!statusBar()->isHidden());
    QObject::connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QObject::connect(view->addAction(QStringLiteral("&Organize Panes")), &QAction::triggered, this,
                     [this] { OrganizePanes(); });
    QObject::connect(view->addAction(QStringLiteral("&Screen Sequence Sizes")), &QAction::triggered, this,
                     [this] { EditScreenSequence(); });
    QMenu* runMenu = menuBar()->addMenu(QStringLiteral("&Run"));
    QAction* start = runMenu->addAction(QStringLiteral("&Set Start Time"));
    QObject::connect(start, &QAction::triggered, this, [this] { SetStartTime(); });
    QAction* left = runMenu->addAction(QStringLiteral("Nudge Left"));
    QObject::connect(left, &QAction::triggered, this, [this] { Nudge(false); });
    QAction* right = runMenu->addAction(QStringLiteral("Nudge Right"));
    QObject::connect(right, &QAction::triggered, this, [this] { Nudge(true); });
    QAction* runAction = runMenu->addAction(QStringLiteral("&Run"));
    QObject::connect(runAction, &QAction::triggered, this, [this] { StartAcquisition(); });
    QAction* stopAction = runMenu->addAction(QStringLiteral("&Stop"));
    QObject::connect(stopAction, &QAction::triggered, this, [this] { StopAcquisition(); });
    QAction* eraseAction = runMenu->addAction(QStringLiteral("&Erase"));
    QObject::connect(eraseAction, &QAction::triggered, this, [this] { EraseAcquisition(); });
    onUpdate(runMenu, [this, runAction, stopAction, eraseAction] {
        CKorvexItemsDoc* run = CurrentRun();
        const bool acquiring = run != nullptr && run->IsAcquiringData();
        runAction->setEnabled(run != nullptr && !run->IsConfigurationMode() && run->IsTelemetrySession() && !acquiring);
        stopAction->setEnabled(run != nullptr && !run->IsConfigurationMode() && acquiring);
        eraseAction->setEnabled(run != nullptr && !acquiring);
    });
    QAction* openLap = runMenu->addAction(QStringLiteral("&Open Lap"));
    QObject::connect(openLap, &QAction::triggered, this, [this] { OpenLap(); });
    onUpdate(runMenu, [this, openLap] {
        CKorvexItemsDoc* run = CurrentRun();
        openLap->setEnabled(run != nullptr && !run->IsConfigurationMode() && run->TimeEventChannel() != nullptr);
    });
    QAction* markers = runMenu->addAction(QStringLiteral("&Edit/Add Segment/Lap Markers"));
    QObject::connect(markers, &QAction::triggered, this, [this] { EditMarkers(); });
    QObject::connect(runMenu->addAction(QStringLiteral("Edit &Log Definition")), &QAction::triggered, this,
                     [this] { EditLogDefinition(); });
    QObject::connect(runMenu->addAction(QStringLiteral("Show Database &Values")), &QAction::triggered, this,
                     [this] { ShowDatabaseValues(); });
    QAction* defaults = runMenu->addAction(QStringLiteral("&Default Configuration"));
    defaults->setCheckable(true);
    QObject::connect(defaults, &QAction::triggered, this, [this] { ToggleDefaultConfiguration(); });
    QAction* readZbus = runMenu->addAction(QStringLiteral("&Read ZBUS Config"));
    QObject::connect(readZbus, &QAction::triggered, this, [this] { ReadNetworkConfiguration(); });
    QAction* writeZbus = runMenu->addAction(QStringLiteral("&Write ZBUS Config"));
    QObject::connect(writeZbus, &QAction::triggered, this, [this] { WriteNetworkConfiguration(); });
    onUpdate(runMenu, [this, readZbus, writeZbus] {
        readZbus->setEnabled(CanExchangeNetworkConfiguration());
        writeZbus->setEnabled(CanExchangeNetworkConfiguration());
    });
    QAction* common = runMenu->addAction(QStringLiteral("&Force Common Log Def."));
    common->setCheckable(true);
    QObject::connect(common, &QAction::triggered, this, [this] { ForceCommonPages(); });
    onUpdate(runMenu, [this, start, left, right, common, markers, defaults] {
        CKorvexItemsDoc* run = CurrentRun();
        const bool configuration = run != nullptr && run->IsConfigurationMode();
        defaults->setEnabled(configuration);
        defaults->setChecked(configuration && DefaultConfiguration() == run->PathName());
        markers->setEnabled(run != nullptr && run->ActiveLap() < 0 && run->TimeEventChannel() != nullptr);
        start->setEnabled(run != nullptr && m_Chart.CursorTime() != 0.0);
        left->setEnabled(run != nullptr && m_Chart.Plot().GetSize() > 0);
        right->setEnabled(run != nullptr && m_Chart.Plot().GetSize() > 0);
        const bool shared = run != nullptr && !run->TagValue("_LOGSRC_FILE").empty();
        common->setEnabled(shared);
        common->setChecked(shared && run->PageCompiler().FormOut_GetInt("_LOGSRC_OVERWRITE", 0) != 0);
    });
    QAction* maintenance = runMenu->addAction(QStringLiteral("&Channel Maintenance\tCtrl+M"));
    maintenance->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    QObject::connect(maintenance, &QAction::triggered, this, [this] { ChannelMaintenance(); });
    QObject::connect(runMenu->addAction(QStringLiteral("Time &Boundaries")), &QAction::triggered, this,
                     [this] { TimeBoundaries(); });
    QObject::connect(runMenu->addAction(QStringLiteral("Recording &Parameters")), &QAction::triggered, this,
                     [this] { RecordingParameters(); });
    QAction* autoCorrect = runMenu->addAction(QStringLiteral("Auto Correct &Lap Info"));
    QObject::connect(autoCorrect, &QAction::triggered, this, [this] { AutoCorrectLapInfo(); });
    onUpdate(runMenu, [this, maintenance, autoCorrect] {
        CKorvexItemsDoc* run = CurrentRun();
        maintenance->setEnabled(run != nullptr && !run->IsAcquiringData());
        autoCorrect->setEnabled(run != nullptr && run->ActiveLap() < 0 && run->TimeEventChannel() != nullptr &&
                                run->ValStretchChannel() != nullptr);
    });
    QAction* copyLog = runMenu->addAction(QStringLiteral("&Copy Runlog"));
    QObject::connect(copyLog, &QAction::triggered, this, [this] { CopyRunLog(); });
    QAction* pasteLog = runMenu->addAction(QStringLiteral("&Paste Runlog"));
    QObject::connect(pasteLog, &QAction::triggered, this, [this] { PasteRunLog(); });
    onUpdate(runMenu, [this, copyLog, pasteLog] {
        CKorvexItemsDoc* run = CurrentRun();
        copyLog->setEnabled(run != nullptr);
        pasteLog->setEnabled(run != nullptr && m_pCopySource != nullptr && m_pCopySource != run);
    });
    QMenu* chartMenu = menuBar()->addMenu(QStringLiteral("&Chart"));
    QAction* gridLegend = chartMenu->addAction(QStringLiteral("Change &Grid Legend"));
    QObject::connect(gridLegend, &QAction::triggered, this, [this] { ChangeGridLegend(); });
    QAction* clear = chartMenu->addAction(QStringLiteral("&Clear All Graphs"));
    QObject::connect(clear, &QAction::triggered, this, [this] { ClearAllGraphs(); });
    m_EntryCommands.push_back(clear);
    QAction* userScale = chartMenu->addAction(QStringLiteral("&User Scale"));
    QObject::connect(userScale, &QAction::triggered, this, [this] { UserScale(); });
    m_EntryCommands.push_back(userScale);
    QAction* alternate = chartMenu->addAction(QStringLiteral("Alternate &X Mode"));
    alternate->setCheckable(true);
    QObject::connect(alternate, &QAction::triggered, this, [this] { ToggleAlternateX(); });
    onUpdate(chartMenu, [this, alternate] { alternate->setChecked(m_Chart.AlternateX()); });
    QAction* doubleGrid = chartMenu->addAction(QStringLiteral("&Double Grid"));
    doubleGrid->setCheckable(true);
    QObject::connect(doubleGrid, &QAction::triggered, this, [this] { ToggleDoubleGrid(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&QuickGraph")), &QAction::triggered, this,
                     [this] { QuickGraphDialog(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&Chart Colors")), &QAction::triggered, this,
                     [this] { ChartColors(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&Pick Colors")), &QAction::triggered, this,
                     [this] { PickColors(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&Preferences")), &QAction::triggered, this,
                     [this] { EditPreferences(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("Print &Type")), &QAction::triggered, this,
                     [this] { SelectPrintType(); });
    QObject::connect(chartMenu->addAction(QStringLiteral("&AutoSync System Type")), &QAction::triggered, this,
                     [this] { AutoSyncSystemType(); });
    onUpdate(chartMenu, [this, chartMenu] {
        // QuickGraph works on a run's channels, not on a configuration's.
        CKorvexItemsDoc* run = CurrentRun();
        for (QAction* action : chartMenu->actions())
            if (action->text() == QStringLiteral("&QuickGraph"))
                action->setEnabled(run != nullptr && !run->IsConfigurationMode());
    });
    onUpdate(chartMenu, [this, gridLegend, clear, doubleGrid] {
        gridLegend->setEnabled(m_Chart.Plot().GetSize() > 0);
        clear->setEnabled(m_Chart.Plot().GetSize() > 0);
        doubleGrid->setChecked(m_Chart.DoubleGrid());
    });
    QMenu* settingsMenu = menuBar()->addMenu(QStringLiteral("&Settings"));
    QObject::connect(settingsMenu->addAction(QStringLiteral("C&ustom Settings")), &QAction::triggered, this, [this] {
        CCustomSettingsDlg dialog(m_Settings, m_SettingsKey, this);
        dialog.exec();
    });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QObject::connect(help->addAction(QStringLiteral("&About KorvexChart...")), &QAction::triggered, this,
                     [this] { AppAbout(); });
}

std::string CMainFrame::recentKey() const {
    const std::size_t cut = m_SettingsKey.find_last_of('\\');
    return (cut == std::string::npos ? std::string() : m_SettingsKey.substr(0, cut + 1)) + "Recent File List";
}

std::vector<std::string> CMainFrame::RecentFiles() const {
    std::vector<std::string> files;
    for (int i = 0; i < kRecentFiles; ++i) {
        std::string path;
        if (m_Settings.Read(recentKey(), "File" + std::to_string(i + 1), path) && !path.empty())
            files.push_back(path);
    }
    return files;
}

void CMainFrame::writeRecentFiles(const std::vector<std::string>& files) {
    for (int i = 0; i < kRecentFiles; ++i)
        m_Settings.Write(recentKey(), "File" + std::to_string(i + 1),
                         i < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(i)] : std::string());
    updateRecentActions();
}

void CMainFrame::AddRecentFile(const std::string& path) {
    std::vector<std::string> files = RecentFiles();
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > static_cast<std::size_t>(kRecentFiles))
        files.resize(kRecentFiles);
    writeRecentFiles(files);
}

bool CMainFrame::OpenRecentFile(int index) {
    std::vector<std::string> files = RecentFiles();
    if (index < 0 || index >= static_cast<int>(files.size()))
        return false;
    const std::string path = files[static_cast<std::size_t>(index)];
    if (OpenDocumentFile(path))
        return true;
    // A file that no longer opens leaves the list.
    files.erase(files.begin() + index);
    writeRecentFiles(files);
    return false;
}

void CMainFrame::updateRecentActions() {
    const std::vector<std::string> files = RecentFiles();
    for (int i = 0; i < static_cast<int>(m_RecentActions.size()); ++i) {
        QAction* action = m_RecentActions[static_cast<std::size_t>(i)];
        const bool shown = i < static_cast<int>(files.size());
        action->setVisible(shown);
        if (shown)
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[static_cast<std::size_t>(i)])));
    }
    if (m_RecentSeparator != nullptr)
        m_RecentSeparator->setVisible(!files.empty());
}

void CMainFrame::ActivateNextPane(bool previous) {
    const int panes = m_Splitter->count();
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < panes; ++i)
        if (focus != nullptr && (focus == m_Splitter->widget(i) || m_Splitter->widget(i)->isAncestorOf(focus)))
            at = i;
    const int next = at < 0 ? (previous ? panes - 1 : 0) : (at + (previous ? panes - 1 : 1)) % panes;
    m_Splitter->widget(next)->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // Every dropped file opens as if chosen in File Open, in the order dropped.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            OpenDocumentFile(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

void CMainFrame::AppAbout() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    CAboutDlg about(error ? std::string() : self.parent_path().string() + "/", this);
    QTimer::singleShot(0, &about, [&about] { about.ReportOpenFailure(); });
    about.exec();
}

void CMainFrame::SaveAsciiData() {
    if (m_Chart.Plot().GetSize() == 0)
        return;
    CAsciiDumpDialog dialog(m_AsciiSettings, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_AsciiSettings = dialog.Settings();
    // The save chooser: no filter, a name typed without extension gets ".WRI", an existing file
    // is only replaced after a question.
    QFileDialog chooser(this, QStringLiteral("Save As"), QString::fromStdString(m_DataFolder));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setDefaultSuffix(QString::fromLatin1(kAsciiExportExtension));
    chooser.selectFile(QString::fromLatin1(kAsciiExportName));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString chosen = chooser.selectedFiles().constFirst();
    const std::string path = chosen.toStdString();
    Pellam::ProcessLauncher& launcher = m_pLauncher != nullptr ? *m_pLauncher : Pellam::ProcessLauncher::System();
    if (!KorvexChart::SaveAsciiDataAndOpen(path, KorvexChart::AsciiSourceOfPlot(m_Chart.Plot()), m_AsciiSettings, launcher))
        QMessageBox::warning(this, QStringLiteral("Cannot Create File"), chosen);
}

void CMainFrame::chartChanged() {
    updateEntryCommands();
    m_ChartView->update();
}

void CMainFrame::updateEntryCommands() {
    for (QAction* action : m_EntryCommands)
        action->setEnabled(m_Chart.Plot().GetSize() > 0);
}

void CMainFrame::recompileChart() {
    try {
        m_Chart.Recompile();
    } catch (const CRtIoError& error) {
        QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    chartChanged();
}

bool CMainFrame::OpenDocumentFile(const std::string& path, bool quiet) {
    for (const auto& run : m_Runs)
        if (run->PathName() == path || run->PathName() == path + ".kvx") {
            m_Tabs->setCurrentIndex(m_Tabs->RunTab(*run));
            return true;
        }
    auto run = std::make_unique<CKorvexItemsDoc>();
    // A quiet open (the command line's) reports on standard error instead of a box.
    Pellam::QtMessageHost boxes(this);
    run->SetMessageHost(quiet ? &VykPlatform::MessageHost::Console() : static_cast<VykPlatform::MessageHost*>(&boxes));
    const bool ok = run->OnOpenDocument(path);
    run->SetMessageHost(&m_Messages);
    if (!ok)
        return false;
    CKorvexItemsDoc& opened = adopt(std::move(run));
    AddRecentFile(opened.PathName());
    return true;
}

CKorvexItemsDoc& CMainFrame::adopt(std::unique_ptr<CKorvexItemsDoc> run) {
    m_Runs.push_back(std::move(run));
    CKorvexItemsDoc& opened = *m_Runs.back();
    opened.SetChart(&m_Chart);
    // The run's dialogs and channel pages (opened from its pages' links) show over the frame.
    m_Hosts[&opened] = std::make_unique<QtRtHosts>(opened, this);
    try {
        m_Chart.ChartAutoOn(opened);
    } catch (const CRtIoError& error) {
        QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    m_Tabs->AddRun(opened);
    m_Tabs->setCurrentIndex(m_Tabs->RunTab(opened));
    chartChanged();
    UpdateCommands();
    return opened;
}

bool CMainFrame::FileNew(bool telemetrySession) {
    for (const auto& open : m_Runs)
        if (!SaveModified(*open))
            return false;
    // No run is current while the new one is made: the log-page pane lets go of the current
    // run's pages and its Auto QGraph channels leave the chart. When no run comes of it, the
    // current tab's run is current again, as when the focus comes back to its tab.
    ShowDocumentPages(nullptr);
    applyAutoQGraph(nullptr);
    bool made = false;
    struct Restore {
        CMainFrame& frame;
        const bool& made;
        ~Restore() {
            if (!made) {
                frame.ShowDocumentPages(frame.CurrentRun());
                frame.applyAutoQGraph(frame.CurrentRun());
            }
        }
    } restore{*this, made};
    auto run = std::make_unique<CKorvexItemsDoc>();
    run->SetMessageHost(&m_Messages);
    // The configuration the run is recorded with: a detected AutoSync unit's own, else the one
    // the user picks.
    CKorvexPageCompiler& pages = run->PageCompiler();
    pages.Path_SetDataFolder(m_DataFolder);
    std::string system;
    m_Settings.Read(m_SettingsKey, "DefaultSystem", system);
    unsigned long unitId = 0;
    KorvexChart::AutoSyncUnit unit;
    std::string configuration;
    if (system == KorvexChart::kAutoSyncNetworkType) {
        run->m_BaudRate = kAutoSyncBaud;
        unitId = CRtAux_CAN_Device::Gang_Read_ID(run.get());
    }
    if (unitId != 0) {
        unit = KorvexChart::AutoSyncUnitPaths(m_DataFolder, system, unitId);
        std::error_code error;
        std::filesystem::create_directories(unit.m_Folder, error);
        std::ifstream readable(unit.m_Configuration, std::ios::binary);
        configuration = readable ? unit.m_Configuration : unit.m_Default;
    } else {
        const std::string current = DefaultConfiguration();
        if (Pellam::Path_TreeConfiguration(pages, m_DataFolder.c_str(), "kcg", current.c_str(), this) != 1)
            return false;
        configuration = pages.Path_GetName();
    }
    if (!run->LoadConfiguration(configuration))
        return false;
    if (unitId != 0) {
        // The unit's network configuration, kept as the unit's own configuration file.
        KorvexChart::TransferSettings settings = m_Transfers;
        settings.m_Port = CRt::m_sSerialDevice;
        KorvexChart::LoggerTransfer(*run, pages, m_Messages, settings).ReadNetworkConfiguration(system);
        for (const auto& open : m_Runs)
            if (open->PathName() == unit.m_Configuration) {
                m_Tabs->setCurrentIndex(m_Tabs->RunTab(*open));
                CloseCurrentRun();
                break;
            }
        run->OnSaveDocument(unit.m_Configuration);
        pages.Path_SetName(unit.m_Configuration.c_str());
        pages.FormOut_Set("_RECTYPE", system.c_str());
        const char* question = telemetrySession ? "Do you want to view real-time data" : "Do you want to upload recorded data";
        if (m_Messages.MessageBox(question, "KorvexChart", VykPlatform::kMbYesNo) != VykPlatform::kIdYes) {
            run->SetConfigurationMode(true);
            run->SetPathName(unit.m_Configuration);
            run->FindLapChannels();
            made = true;
            adopt(std::move(run));
            return true;
        }
    }
    run->ZeroTimeBase();
    const std::string recType = run->TagValue("_RECTYPE");
    if (telemetrySession) {
        // The data is acquired later, live, by Run.
        run->SetTelemetrySession(true);
        if (!run->Op_NewFile(2))
            return false;
        if (!KorvexChart::IsSensorNetworkType(recType) && recType != KorvexChart::kVantrelType) {
            m_Messages.MessageBox("Hardware Type: " + recType + " does not support telemetering!",
                                  "Telemetering Error", VykPlatform::kMbOk);
            return false;
        }
    } else {
        // The upload, by the configuration's logger type.
        if (!run->Op_NewFile(1))
            return false;
        KorvexChart::TransferSettings settings = m_Transfers;
        settings.m_Port = CRt::m_sSerialDevice;
        settings.m_LinkBaud = run->PageCompiler().FormOut_GetInt("_ZBUS_BAUD", CKorvexItemsDoc::kDefaultBaud);
        KorvexChart::LoggerTransfer transfer(*run, pages, m_Messages, settings);
        if (!transfer.Upload(recType))
            return false;
    }
    run->SetConfigurationMode(false);
    std::string title;
    m_Settings.Read(m_SettingsKey, "UserTitle", title);
    run->Set_Header(title);
    // The run log, filled in by the user.
    if (pages.Src_GetSize() > 0) {
        int changed = 0;
        if (Pellam::Edit_Modal(pages, 0, changed, this) != 1)
            return false;
    }
    // The name the log gives the run, in the folder its level keys name.
    const std::string name = KorvexChart::RunFileName(
        [&pages](const char* key) {
            const char* value = pages.FormOut_Get(key);
            return std::string(value != nullptr ? value : "");
        },
        m_DataFolder, pages.Path_GetName());
    std::string folder = pages.Path_GetSaveName("", 0);
    // Levels that name no folder under the data folder leave the run in the data folder, never
    // in whatever folder the program was started from.
    if (folder.empty())
        folder = m_DataFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string path = folder + (name.empty() ? std::string("Upload.kvx") : name);
    pages.FormOut_Set("_LOGSRC_FILE", configuration.c_str());
    pages.Path_SetName(path.c_str());
    pages.Path_ClearDirKeys();
    run->SetModifiedFlag();
    run->SetPathName(path);
    made = true;
    CKorvexItemsDoc& adopted = adopt(std::move(run));
    // A cancelled or failed save keeps the fresh upload marked modified, so closing asks again.
    FileSaveAs(adopted);
    adopted.FindLapChannels();
    return true;
}

bool CMainFrame::IsLive() const { return m_LiveTimer != nullptr && m_LiveTimer->isActive(); }

void CMainFrame::StartAcquisition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsConfigurationMode() || !run->IsTelemetrySession() || run->IsAcquiringData())
        return;
    constexpr unsigned kLivePageCharts = 1;  // general flag: page charts draw live
    run->PageCompiler().GS_Set(kLivePageCharts);
    try {
        run->RestartDACK();
        m_Chart.StartLive(run);
        // Live charting starts on the user scale.
        UserScale();
        if (m_LiveTimer == nullptr) {
            m_LiveTimer = new QTimer(this);
            QObject::connect(m_LiveTimer, &QTimer::timeout, this, [this] { LiveTick(); });
        }
        m_LiveTimer->start(std::max(1, static_cast<int>(run->m_RefreshPeriod * 1000.0)));
    } catch (const CRtIoError& error) {
        m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
        try {
            run->StopDACK();
        } catch (const CRtIoError&) {
            // The start already failed and was shown.
        }
        run->PageCompiler().GS_Clr(kLivePageCharts);
    }
    run->SetModifiedFlag();
}

void CMainFrame::LiveTick() {
    CKorvexItemsDoc* run = m_Chart.LiveRun();
    if (run == nullptr) {
        if (m_LiveTimer != nullptr)
            m_LiveTimer->stop();
        return;
    }
    constexpr int kTimeLimitReached = 51;
    try {
        // A chart with curves raises the acquisition errors of the runs it draws as it continues
        // them; an empty chart draws nothing, so the live run's own error is raised here.
        if (m_ChartView->HadEntries()) {
            m_Chart.LiveTick();
            chartChanged();
        } else if (const CRtIoError pending = run->LastError(); pending.m_Code != 0) {
            throw pending;
        }
        if (run == CurrentRun())
            m_Tabs->ShowValues(m_Chart.CursorTime());
    } catch (const CRtIoError& error) {
        if (error.m_Code != kTimeLimitReached)
            m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
        if (m_LiveTimer != nullptr)
            m_LiveTimer->stop();
        m_Chart.StopLive();
        try {
            run->StopDACK();
        } catch (const CRtIoError&) {
            // Stopped already by the error being reported.
        }
        run->SetModifiedFlag();
        chartChanged();
    }
}

void CMainFrame::StopAcquisition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || !run->IsAcquiringData())
        return;
    if (m_Chart.LiveRun() == run) {
        m_Chart.StopLive();
        m_LiveTimer->stop();
    }
    try {
        run->StopDACK();
        run->PageCompiler().GS_Clr(1);
    } catch (const CRtIoError& error) {
        m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    run->SetModifiedFlag();
    m_Chart.Plot().Scale2Limits();
    chartChanged();
}

void CMainFrame::EraseAcquisition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsAcquiringData())
        return;
    try {
        run->ClearDACK();
    } catch (const CRtIoError& error) {
        m_Messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    run->SetModifiedFlag();
    chartChanged();
}

int CMainFrame::ConvertOldConfigurations(const std::string& preset) {
    const std::string folder = m_DataFolder + "OldConfigs/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string source = preset;
    if (source.empty()) {
        CConvertConfigDlg dialog(kOldSetUpProposal, this);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        source = dialog.Path();
    }
    return CKorvexItemsDoc::ConvertOldConfigurations(source, folder, m_Messages);
}

bool CMainFrame::CanExchangeNetworkConfiguration() const {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || !run->IsConfigurationMode())
        return false;
    const std::string type = run->TagValue("_RECTYPE");
    return KorvexChart::IsSensorNetworkType(type) || type == KorvexChart::kVantrelType;
}

void CMainFrame::ReadNetworkConfiguration() {
    if (!CanExchangeNetworkConfiguration())
        return;
    CKorvexItemsDoc& run = *CurrentRun();
    run.RefreshSettings();
    KorvexChart::TransferSettings settings = m_Transfers;
    settings.m_Port = CRt::m_sSerialDevice;
    KorvexChart::LoggerTransfer(run, run.PageCompiler(), m_Messages, settings)
        .ReadNetworkConfiguration(run.TagValue("_RECTYPE"));
    run.FindLapChannels();
    run.SetModifiedFlag();
    m_Tabs->Refresh();
    recompileChart();
}

void CMainFrame::WriteNetworkConfiguration() {
    if (!CanExchangeNetworkConfiguration())
        return;
    CKorvexItemsDoc& run = *CurrentRun();
    run.RefreshSettings();
    KorvexChart::TransferSettings settings = m_Transfers;
    settings.m_Port = CRt::m_sSerialDevice;
    KorvexChart::LoggerTransfer(run, run.PageCompiler(), m_Messages, settings)
        .WriteNetworkConfiguration(run.TagValue("_RECTYPE"));
}

void CMainFrame::SendHardwareConfiguration(CKorvexItemsDoc& doc, bool withCanGauges) {
    try {
        std::unique_ptr<KorvexChart::LinkPort> port =
            m_Transfers.m_Open ? m_Transfers.m_Open(CRt::m_sSerialDevice, kDashLoggerBaud)
                               : std::make_unique<KorvexChart::SerialLinkPort>(CRt::m_sSerialDevice, kDashLoggerBaud);
        KorvexChart::LoggerLink link(*port, std::cout, m_Transfers.m_Sleep);
        QtDialogOwner owner(this);
        KorvexChart::ConfigSender sender(link, doc, doc.PageCompiler(), &owner);
        sender.Send(withCanGauges ? 1 : 0);
    } catch (const CSerial_Error& error) {
        m_Messages.MessageBox(error.Description(), "KorvexChart", VykPlatform::kMbOk);
    } catch (const CProgressError&) {
        std::cout.clear();
    }
}

void CMainFrame::FileOpen() {
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Open"),
                                                            QString::fromStdString(m_DataFolder),
                                                            QStringLiteral("Korvex Files (*.kvx)"));
    for (const QString& file : files)
        OpenDocumentFile(file.toStdString());
}

void CMainFrame::OpenCarConfiguration() {
    std::string path;
    if (Pellam::Static_TreeConfiguration(m_DataFolder.c_str(), "kcg", path, this) == 1)
        OpenDocumentFile(path);
}

void CMainFrame::NewCarConfiguration(const std::string& chosen) {
    std::string source = chosen;
    if (source.empty() && Pellam::Static_TreeConfiguration(m_DataFolder.c_str(), "kcg", source, this) != 1)
        return;
    const std::filesystem::path sourcePath(VykPlatform::toNativePath(source));
    std::string name = sourcePath.stem().string();
    const std::string folderProposal = sourcePath.parent_path().filename().string();
    for (;;) {
        CConfigNameDlg nameDialog(name, this);
        if (nameDialog.exec() != QDialog::Accepted)
            return;
        name = nameDialog.Name();
        CConfigFolderDlg folderDialog(m_DataFolder, folderProposal, this);
        if (folderDialog.exec() != QDialog::Accepted)
            return;
        std::string target;
        switch (KorvexChart::MakeNewConfigurationTarget(m_DataFolder, folderDialog.Name(), name, target)) {
        case KorvexChart::NewConfigurationTarget::kExists:
            QMessageBox::information(this, QStringLiteral("KorvexChart"),
                                     QStringLiteral("File with that name already exists!\nChoose a different file name or directory."));
            continue;
        case KorvexChart::NewConfigurationTarget::kBadName:
            // A name or folder that would leave the data folder is never created.
            QMessageBox::critical(this, QString::fromStdString(folderDialog.Name() + "/" + name),
                                  QStringLiteral("Could not copy configuration file!\nName is incorrect or already used!"));
            return;
        case KorvexChart::NewConfigurationTarget::kReady:
            break;
        }
        if (KorvexChart::CopyFileData(target, source) != 0) {
            QMessageBox::critical(this, QString::fromStdString(target),
                                  QStringLiteral("Could not copy configuration file!\nName is incorrect or already used!"));
            return;
        }
        OpenDocumentFile(target);
        return;
    }
}

// The two switches are on unless the settings hold a zero.
bool CMainFrame::SearchEnabled() { return settingNumber(m_Settings, m_SettingsKey, "EnableSearchPellam", 1.0) != 0.0; }

bool CMainFrame::TelemetryEnabled() { return settingNumber(m_Settings, m_SettingsKey, "EnableTelemetry", 1.0) != 0.0; }

void CMainFrame::SearchDatabase() {
    if (!SearchEnabled())
        return;
    Pellam::SEDIT_Fixed(m_Search, m_DataFolder.c_str(), "kvx", this);
    // Opening may show boxes: the list is taken first.
    std::vector<std::string> files;
    for (int i = 0; i < m_Search.ResFile_GetSize(); ++i)
        files.emplace_back(m_Search.ResFile_GetFile(i));
    for (const std::string& path : files)
        OpenDocumentFile(path);
}

bool CMainFrame::ChartPaneActive() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == m_ChartView || m_ChartView->isAncestorOf(focus));
}

CKorvexItemsDoc* CMainFrame::CurrentRun() const {
    int lap = -1;
    return m_Tabs->TabRun(m_Tabs->currentIndex(), lap);
}

void CMainFrame::ReselectLap(int tab) {
    int lap = -1;
    CKorvexItemsDoc* run = m_Tabs->TabRun(tab, lap);
    if (run == nullptr)
        return;
    m_Tabs->setCurrentIndex(tab);
    if (lap < 0) {
        OpenLap();
        return;
    }
    CSelectLapDlg dialog(*run, this);
    dialog.SetLap(lap);
    if (dialog.Run() != QDialog::Accepted || dialog.Lap() == lap)
        return;
    const int chosen = dialog.Lap();
    const int open = m_Tabs->LapTab(*run, chosen);
    if (open >= 0) {
        m_Tabs->setCurrentIndex(open);
        return;
    }
    m_Chart.ChangeLap(*run, lap, chosen);
    m_LastLap[run] = chosen;
    m_Tabs->ChangeLap(*run, lap, chosen);
    chartChanged();
}

void CMainFrame::OpenLap() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsConfigurationMode() || run->TimeEventChannel() == nullptr)
        return;
    CSelectLapDlg dialog(*run, this);
    dialog.SetLap(m_LastLap[run]);
    if (dialog.Run() != QDialog::Accepted)
        return;
    const int lap = dialog.Lap();
    const int tab = m_Tabs->LapTab(*run, lap);
    if (tab >= 0) {
        m_Tabs->setCurrentIndex(tab);
        return;
    }
    m_LastLap[run] = lap;
    m_Tabs->AddLap(*run, lap);
}

bool CMainFrame::FileSave(CKorvexItemsDoc& run) {
    if (run.PathName().empty())
        return FileSaveAs(run);
    return run.OnSaveDocument(run.PathName());
}

bool CMainFrame::FileSaveAs(CKorvexItemsDoc& run) {
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), QString::fromStdString(run.PathName()));
    if (chosen.isEmpty())
        return false;
    const std::string path = chosen.toStdString();
    if (!run.OnSaveDocument(path))
        return false;
    run.SetPathName(path);
    AddRecentFile(run.PathName());
    m_Tabs->setTabText(m_Tabs->RunTab(run), CKorvexTabView::Caption(run.Title()));
    return true;
}

bool CMainFrame::SaveModified(CKorvexItemsDoc& run) {
    if (!run.IsModified())
        return true;
    const auto answer = QMessageBox::question(this, QStringLiteral("KorvexChart"),
                                              QString::fromStdString("Save changes to " + run.Title() + "?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::No || FileSave(run);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    for (const auto& run : m_Runs)
        if (!SaveModified(*run)) {
            event->ignore();
            return;
        }
    QMainWindow::closeEvent(event);
}

void CMainFrame::SetStartTime() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || m_Chart.CursorTime() == 0.0)
        return;
    CStartTimeDlg dialog(run->Title(), m_Chart.CursorTime(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    run->SetStartTime(m_Chart.CursorTime());
    // The chart starts again from the user scale, its cursor at the new time 0.
    try {
        m_Chart.ResetScale();
    } catch (const CRtIoError& error) {
        QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    rebuildPages(run);
    chartChanged();
}

void CMainFrame::Nudge(bool right) {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || m_Chart.Plot().GetSize() == 0)
        return;
    run->Nudge(m_Chart.Plot().X_Scale_Start(), m_Chart.Plot().X_Scale_End(), right);
    rebuildPages(run);
    chartChanged();
}

void CMainFrame::EditMarkers() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->ActiveLap() >= 0 || run->TimeEventChannel() == nullptr)
        return;
    CSegmentMarkerDlg dialog(*static_cast<CRtAux_TimeEvent*>(run->TimeEventChannel()),
                             run->ChartTimeToDocument(m_Chart.CursorTime()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    run->SetModifiedFlag();
    run->Op_CompileAll_C();
    recompileChart();
}

void CMainFrame::ChangeGridLegend() {
    if (m_Chart.Plot().GetSize() == 0)
        return;
    m_Chart.ChangeGrid();
    chartChanged();
}

void CMainFrame::ClearAllGraphs() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    CKorvexItemsDoc* run = CurrentRun();
    m_Chart.ClearGraphs(run, run != nullptr ? run->ActiveLap() : -1, now);
    m_Tabs->Refresh();
    chartChanged();
}

void CMainFrame::NudgeGrid(bool up) {
    CKorvexItemsDoc* run = m_Chart.GridRun();
    if (!m_Chart.NudgeGrid(up))
        return;
    rebuildPages(run);
    chartChanged();
}

void CMainFrame::ResetGridScaling() {
    CKorvexItemsDoc* run = m_Chart.GridRun();
    if (!m_Chart.ResetGridScaling())
        return;
    rebuildPages(run);
    chartChanged();
}

void CMainFrame::rebuildPages(CKorvexItemsDoc* run) {
    if (run == nullptr || run != m_ShownPages)
        return;
    ShowDocumentPages(nullptr);
    ShowDocumentPages(run);
}

void CMainFrame::EditPreferences() {
    auto text = [this](const char* name, const std::string& def) {
        std::string value;
        return m_Settings.Read(m_SettingsKey, name, value) && !value.empty() ? value : def;
    };
    auto number = [&](const char* name, double def) {
        const std::string value = text(name, "");
        return value.empty() ? def : std::strtod(value.c_str(), nullptr);
    };
    PreferenceValues values;
    values.m_UserBegin = number("UserWindowSeconds_Begin", -0.5);
    values.m_UserEnd = number("UserWindowSeconds_End", 10.0);
    values.m_MouseStyle = static_cast<int>(number("WindowsMouseStyle", 0));
    values.m_CardAddress = static_cast<unsigned>(number("TBX_Address", 768));
    values.m_ComPort = text("LoggerCOMPort", kDefaultLoggerPort);
    values.m_ChannelFont = static_cast<int>(number("ChannelFont_Size", 16));
    values.m_LogFont = static_cast<int>(number("LogFont_Size", 16));
    values.m_UserTitle = text("UserTitle", "");
    CPreferencesDlg dialog(values, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PreferenceValues& v = dialog.Values();
    char begin[32], end[32];
    std::snprintf(begin, sizeof begin, "%g", v.m_UserBegin);
    std::snprintf(end, sizeof end, "%g", v.m_UserEnd);
    m_Settings.Write(m_SettingsKey, "UserWindowSeconds_Begin", begin);
    m_Settings.Write(m_SettingsKey, "UserWindowSeconds_End", end);
    m_Settings.Write(m_SettingsKey, "LoggerCOMPort", v.m_ComPort);
    m_Settings.Write(m_SettingsKey, "WindowsMouseStyle", std::to_string(v.m_MouseStyle));
    m_ChartView->SetMouseStyle(v.m_MouseStyle);
    m_Settings.Write(m_SettingsKey, "TBX_Address", std::to_string(v.m_CardAddress));
    m_Settings.Write(m_SettingsKey, "UserTitle", v.m_UserTitle);
    m_Settings.Write(m_SettingsKey, "ChannelFont_Size", std::to_string(v.m_ChannelFont));
    m_Settings.Write(m_SettingsKey, "LogFont_Size", std::to_string(v.m_LogFont));
    CRt::m_sSerialDevice = v.m_ComPort;
    m_Chart.SetUserScale(v.m_UserBegin, v.m_UserEnd);
    if (v.m_ChannelFont != values.m_ChannelFont)
        m_Tabs->SetChannelFont(v.m_ChannelFont);
    // The log pages are built again in the new font size.
    if (v.m_LogFont != values.m_LogFont) {
        QFont font = m_PageView->Page().Font();
        font.setPixelSize(v.m_LogFont);
        m_PageView->Page().SetFont(font);
        if (m_ShownPages != nullptr)
            m_PageView->Logic().FillActiveTag(nullptr);
    }
}

void CMainFrame::SelectPrintType() {
    std::string stored;
    m_Settings.Read(m_SettingsKey, "PrintingType", stored);
    CPrintTypeDlg dialog(std::atoi(stored.c_str()), this);
    if (dialog.exec() == QDialog::Accepted)
        m_Settings.Write(m_SettingsKey, "PrintingType", std::to_string(dialog.Type()));
    updatePrintCommands();
}

void CMainFrame::applyMouseStyle() {
    std::string style;
    m_Settings.Read(m_SettingsKey, "WindowsMouseStyle", style);
    m_ChartView->SetMouseStyle(std::atoi(style.c_str()));
}

PrintDialogs PrintDialogs::Standard() {
    PrintDialogs dialogs;
    dialogs.m_Print = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.m_PageSetup = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.m_Preview = [](QPrinter& printer, const std::function<bool(QPaintDevice&)>& paint, QWidget* parent) {
        QPrintPreviewDialog dialog(&printer, parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter* target) { paint(*target); });
        dialog.exec();
    };
    return dialogs;
}

QPrinter& CMainFrame::Printer() {
    if (!m_Printer)
        m_Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_Printer;
}

// "PrintingType": 0 the chart alone; any other value the whole window.
int CMainFrame::printingType() const {
    std::string stored;
    m_Settings.Read(m_SettingsKey, "PrintingType", stored);
    return std::atoi(stored.c_str());
}

bool CMainFrame::CanPrint() const { return printingType() != 0 || m_ChartView->HadEntries(); }

void CMainFrame::updatePrintCommands() {
    const bool can = CanPrint();
    if (m_PrintAction != nullptr)
        m_PrintAction->setEnabled(can);
    if (m_PreviewAction != nullptr)
        m_PreviewAction->setEnabled(can);
}

bool CMainFrame::printPages(QPaintDevice& device) {
    return m_ChartView->PrintPage(device, m_WindowImage.isNull() ? nullptr : &m_WindowImage);
}

bool CMainFrame::FilePrint() {
    if (!CanPrint())
        return false;
    // The image a preview took is printed from it; otherwise this job takes its own.
    const bool ownImage = m_WindowImage.isNull() && printingType() != 0;
    if (ownImage)
        m_WindowImage = grab();
    bool printed = false;
    if (m_PrintDialogs.m_Print(Printer(), this)) {
        printed = printPages(Printer());
        if (!printed)
            m_Messages.MessageBox("The printer did not accept the print job.", "Print", VykPlatform::kMbOk);
    }
    if (ownImage)
        m_WindowImage = QPixmap();
    return printed;
}

void CMainFrame::FilePrintSetup() { m_PrintDialogs.m_PageSetup(Printer(), this); }

void CMainFrame::FilePrintPreview() {
    if (!CanPrint())
        return;
    // The whole window as it is when the preview opens, before the preview covers it.
    if (printingType() != 0)
        m_WindowImage = grab();
    m_PrintDialogs.m_Preview(Printer(), [this](QPaintDevice& device) { return printPages(device); }, this);
    m_WindowImage = QPixmap();
}

namespace {

std::uint32_t colourRef(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

} // namespace

// The desktop's colours stand for the window text, window and inactive caption colours.
void CMainFrame::applyChartColours() {
    auto number = [this](const char* name, long def) {
        std::string value;
        return m_Settings.Read(m_SettingsKey, name, value) && !value.empty() ? std::strtol(value.c_str(), nullptr, 10)
                                                                            : def;
    };
    if (number("ChartWindowsColors", 1) != 0) {
        const QPalette palette = QApplication::palette();
        m_Chart.SetColours(colourRef(palette.color(QPalette::Text)), colourRef(palette.color(QPalette::Base)),
                           colourRef(palette.color(QPalette::Inactive, QPalette::Highlight)));
        return;
    }
    m_Chart.SetColours(static_cast<std::uint32_t>(number("ChartForegroundColor", 0)),
                       static_cast<std::uint32_t>(number("ChartBackgroundColor", 0xFFFFFF)),
                       static_cast<std::uint32_t>(number("ChartAvgCursorsColor", 0)));
}

void CMainFrame::ChartColors() {
    if (m_ColourTable.empty()) {
        const std::string path = programFolder() + (programFolder().empty() || programFolder().back() == '/' ? "" : "/") +
                                 "ChartColors.txt";
        std::string text;
        std::FILE* file = VykPlatform::openStream(path, "rb");
        if (file == nullptr) {
            QMessageBox::information(this, QStringLiteral("KorvexChart"),
                                     QString::fromStdString("ChartColorsListBox: Cannot read file: " + path));
        } else {
            char block[4096];
            std::size_t n = 0;
            while ((n = std::fread(block, 1, sizeof block, file)) > 0)
                text.append(block, n);
            std::fclose(file);
            KorvexChart::ChartColorList list;
            list.LoadText(text);
            for (std::uint32_t c : list.Colours())
                m_ColourTable.push_back(c & KorvexChart::ChartColorList::kColourBits);
            if (m_ColourTable.empty())
                QMessageBox::information(this, QStringLiteral("KorvexChart"),
                                         QString::fromStdString("SelectColorsListBox: No colors were read from file: " + path));
        }
    }
    std::string flag;
    m_Settings.Read(m_SettingsKey, "ChartWindowsColors", flag);
    const std::uint32_t chosen[3] = {m_Chart.Foreground(), m_Chart.Background(), m_Chart.AverageColour()};
    CChartColorsDlg dialog(m_ColourTable, flag.empty() || std::atoi(flag.c_str()) != 0, chosen, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_Settings.Write(m_SettingsKey, "ChartWindowsColors", dialog.WindowsColours() ? "1" : "0");
    if (!dialog.WindowsColours())
        m_Chart.SetColours(dialog.Chosen(CChartColorsDlg::kForeground), dialog.Chosen(CChartColorsDlg::kBackground),
                           dialog.Chosen(CChartColorsDlg::kAverage));
    else
        applyChartColours();
    m_Settings.Write(m_SettingsKey, "ChartForegroundColor", std::to_string(m_Chart.Foreground()));
    m_Settings.Write(m_SettingsKey, "ChartBackgroundColor", std::to_string(m_Chart.Background()));
    m_Settings.Write(m_SettingsKey, "ChartAvgCursorsColor", std::to_string(m_Chart.AverageColour()));
    chartChanged();
}

void CMainFrame::PickColors() {
    CSelectColorsDlg dialog(m_Chart.Colours(), this);
    dialog.exec();
}

void CMainFrame::AutoSyncSystemType() {
    std::string system;
    m_Settings.Read(m_SettingsKey, "DefaultSystem", system);
    CAutoSyncTypeDlg dialog(system, this);
    if (dialog.exec() == QDialog::Accepted)
        m_Settings.Write(m_SettingsKey, "DefaultSystem", dialog.System());
}

void CMainFrame::UserScale() {
    double start = 0.0, end = 0.0;
    m_Chart.ModeUserScale(start, end);
    if (!m_Chart.AlternateX() && m_ShownPages != nullptr && m_ShownPages->ActiveLap() >= 0) {
        const int lap = m_ShownPages->ActiveLap();
        start = -2.5;
        end = m_ShownPages->LapStart(lap + 1) - m_ShownPages->LapStart(lap) + 2.5;
    }
    if (m_Chart.Plot().GetSize() > 0) {
        try {
            m_Chart.Plot().Set_X_Scale(start, end, 1);
            m_Chart.RememberXRange();
        } catch (const CRtIoError& error) {
            QMessageBox::warning(this, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
        }
    }
    chartChanged();
}

void CMainFrame::ToggleAlternateX() {
    try {
        m_Chart.SetAlternateX(!m_Chart.AlternateX());
    } catch (const CRtIoError& error) {
        QMessageBox::warning(this, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    m_Tabs->Refresh();
    chartChanged();
}

void CMainFrame::ToggleDoubleGrid() {
    m_Chart.SetDoubleGrid(!m_Chart.DoubleGrid());
    m_Settings.Write(m_SettingsKey, "DoubleGrid", m_Chart.DoubleGrid() ? "1" : "0");
    chartChanged();
}

void CMainFrame::ChannelMaintenance() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->IsAcquiringData())
        return;
    const bool sensorNetwork = KorvexChart::IsSensorNetworkType(run->TagValue("_RECTYPE"));
    try {
        run->DlgChannelsMaintenance(1, 1, 1, sensorNetwork ? 1 : 0);
    } catch (const CRtIoError& error) {
        run->Messages().MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    run->FindLapChannels();
    run->SetModifiedFlag();
    recompileChart();
    m_Tabs->Refresh();
}

void CMainFrame::TimeBoundaries() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->DlgTimeBoundaries() != 1)
        return;
    run->SetModifiedFlag();
    recompileChart();
}

void CMainFrame::RecordingParameters() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->DlgTelemParms() != 1)
        return;
    run->SetModifiedFlag();
    recompileChart();
}

void CMainFrame::AutoCorrectLapInfo() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || run->ActiveLap() >= 0 || run->TimeEventChannel() == nullptr)
        return;
    auto* stretch = dynamic_cast<CRtAux_ValStretch*>(run->ValStretchChannel());
    if (stretch == nullptr)
        return;
    // The correction reports through cout into the log, which stays up until its OK.
    CList_MessageLogDlg log;
    log.SetMessageHost(&run->Messages());
    log.Create(nullptr);
    try {
        stretch->Auto_Correct();
    } catch (const CProgressError&) {
        // Cancelled from the log: the markers stay as the correction left them.
    }
    log.WaitOK();
    chartChanged();
}

void CMainFrame::CopyRunLog() {
    if (CKorvexItemsDoc* run = CurrentRun())
        m_pCopySource = run;
}

void CMainFrame::PasteRunLog() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || m_pCopySource == nullptr || m_pCopySource == run)
        return;
    const std::string folder = m_ProgramFolder.empty() ? VykPlatform::getProgramFolder() : m_ProgramFolder;
    const std::string excludePath = folder + (!folder.empty() && folder.back() != '/' ? "/" : "") + "Exclude.txt";
    KorvexChart::ExclusionList list;
    list.Load(excludePath);
    CPasteItemsDlg dialog(m_pCopySource->PageCompiler(), list, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The page view lets the pages go while they are replaced.
    const bool shown = m_ShownPages == run;
    if (shown)
        ShowDocumentPages(nullptr);
    KorvexChart::PasteRunLog(run->PageCompiler(), m_pCopySource->PageCompiler(), list, dialog.Choice(), excludePath);
    if (shown)
        ShowDocumentPages(run);
    run->SetModifiedFlag();
}

std::string CMainFrame::programFolder() const {
    return m_ProgramFolder.empty() ? VykPlatform::getProgramFolder() : m_ProgramFolder;
}

void CMainFrame::SetAutoQGraph(const std::string& name) {
    m_AutoQGraph = name;
    m_Settings.Write(m_SettingsKey, "AutoQGraph", name);
    m_AutoList.clear();
    if (!name.empty())
        KorvexChart::ReadQuickGraphList(KorvexChart::QuickGraphPath(programFolder(), name), m_AutoList);
}

void CMainFrame::applyAutoQGraph(CKorvexItemsDoc* current) {
    if (current == m_pAutoRun)
        return;
    bool changed = false;
    if (m_pAutoRun != nullptr && std::any_of(m_Runs.begin(), m_Runs.end(), [this](const auto& r) { return r.get() == m_pAutoRun; }))
        for (const KorvexChart::QuickGraphEntry& e : m_AutoList) {
            const int channel = m_pAutoRun->Channel_ID(e.m_Channel.c_str());
            if (channel >= 0 && m_Chart.IsCharted(*m_pAutoRun, channel)) {
                m_Chart.ToggleChannel(*m_pAutoRun, channel);
                changed = true;
            }
        }
    m_pAutoRun = current;
    if (current != nullptr)
        for (const KorvexChart::QuickGraphEntry& e : m_AutoList)
            changed = m_Chart.ChartChannelByName(*current, e.m_Channel, e.m_Colour) || changed;
    if (changed) {
        m_Tabs->Refresh();
        chartChanged();
    }
}

void CMainFrame::QuickGraphDialog() {
    CKorvexItemsDoc* run = CurrentRun();
    std::string autoName = m_AutoQGraph;
    CQuickGraphDlg dialog(
        programFolder(), autoName,
        [this, run](const std::vector<KorvexChart::QuickGraphEntry>& entries) {
            if (run == nullptr)
                return;
            m_Chart.RemoveRun(*run);
            for (const KorvexChart::QuickGraphEntry& e : entries)
                m_Chart.ChartChannelByName(*run, e.m_Channel, e.m_Colour);
            m_Tabs->Refresh();
            chartChanged();
        },
        [this, run] {
            // The run's charted channels in channel order, with their colours.
            std::vector<KorvexChart::QuickGraphEntry> entries;
            if (run != nullptr)
                for (int c = 0; c < run->Total_Channels(); ++c)
                    if (m_Chart.IsCharted(*run, c, run->ActiveLap()))
                        entries.push_back({run->Channel(c)->Channel_Name(), m_Chart.ChannelColour(*run, c, run->ActiveLap())});
            return entries;
        },
        this);
    dialog.exec();
    SetAutoQGraph(autoName);
}

void CMainFrame::LoadQuickGraph(const std::string& name) {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    std::vector<KorvexChart::QuickGraphEntry> entries;
    if (!KorvexChart::ReadQuickGraphList(KorvexChart::QuickGraphPath(programFolder(), name), entries))
        return;
    m_Chart.RemoveRun(*run);
    for (const KorvexChart::QuickGraphEntry& e : entries)
        m_Chart.ChartChannelByName(*run, e.m_Channel, e.m_Colour);
    m_Tabs->Refresh();
    chartChanged();
}

void CMainFrame::TogglePlay() {
    CKorvexItemsDoc* run = CurrentRun();
    if (!m_Play.Running() && (run == nullptr || run->IsConfigurationMode()))
        return;
    m_Play.Toggle();
    if (m_PlayTimer == nullptr) {
        m_PlayTimer = new QTimer(this);
        QObject::connect(m_PlayTimer, &QTimer::timeout, this, [this] { PlayTick(); });
    }
    if (m_Play.Running())
        m_PlayTimer->start(KorvexChart::PlayToggle::kPeriodMs);
    else
        m_PlayTimer->stop();
}

void CMainFrame::PlayTick() {
    switch (m_Play.Tick()) {
    case KorvexChart::PlayToggle::Step::Recompile:
        recompileChart();
        break;
    case KorvexChart::PlayToggle::Step::LoadPlay:
        LoadQuickGraph("PLAY");
        break;
    case KorvexChart::PlayToggle::Step::ClearCharted:
        if (CKorvexItemsDoc* run = CurrentRun()) {
            m_Chart.RemoveRun(*run);
            m_Tabs->Refresh();
            chartChanged();
        }
        break;
    }
}

std::string CMainFrame::DefaultConfiguration() const {
    std::string path;
    m_Settings.Read(m_SettingsKey, "DefaultConfiguration", path);
    return path;
}

void CMainFrame::ToggleDefaultConfiguration() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr || !run->IsConfigurationMode())
        return;
    m_Settings.Write(m_SettingsKey, "DefaultConfiguration", DefaultConfiguration() == run->PathName() ? "" : run->PathName());
}

void CMainFrame::EditLogDefinition() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    // The page view lets go of the pages while they are edited and shows them anew after.
    if (m_ShownPages == run)
        ShowDocumentPages(nullptr);
    Pellam::Edit_Source(run->PageCompiler(), this);
    run->SetModifiedFlag();
    ShowDocumentPages(CurrentRun());
}

void CMainFrame::ShowDatabaseValues() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    Pellam::FormOut_View(run->PageCompiler(), 100, this);
    run->SetModifiedFlag();
}

void CMainFrame::ForceCommonPages() {
    CKorvexItemsDoc* run = CurrentRun();
    if (run == nullptr)
        return;
    run->ToggleCommonPages();
    // The page view shows the sources now in use.
    ShowDocumentPages(nullptr);
    ShowDocumentPages(run);
}

void CMainFrame::CloseCurrentRun() {
    int lap = -1;
    CKorvexItemsDoc* current = m_Tabs->TabRun(m_Tabs->currentIndex(), lap);
    if (current != nullptr && lap >= 0) {
        // A lap's tab goes alone, with the lap's entries of the chart; the run stays open.
        m_Chart.RemoveRunLap(*current, lap);
        m_Tabs->RemoveLap(*current, lap);
        chartChanged();
        return;
    }
    for (auto it = m_Runs.begin(); it != m_Runs.end(); ++it)
        if (it->get() == current) {
            if (!SaveModified(**it))
                return;
            if (m_ShownPages == it->get())
                ShowDocumentPages(nullptr);
            m_Chart.RemoveRun(**it);
            if (m_pCopySource == it->get())
                m_pCopySource = nullptr;
            if (m_pAutoRun == it->get())
                m_pAutoRun = nullptr;
            stopQuietly(**it);
            m_Tabs->RemoveRun(**it);
            m_Hosts.erase(it->get());
            m_LastLap.erase(it->get());
            m_Runs.erase(it);
            chartChanged();
            return;
        }
}
