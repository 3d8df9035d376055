// The main frame: construction, the three panes, the tool bar, the menu bar with its View,
// Settings and Help menus, and what every menu area shares. The File menu lives in
// main_frame_file.cpp, its printing in main_frame_print.cpp, the Run menu in main_frame_run.cpp
// and the Chart menu in main_frame_chart.cpp.

#include "chart/viewer/app/main_frame.h"

#include "chart/dialogs/mirrox_dialogs.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/app/about_box.h"
#include "chart/viewer/app/custom_settings_dialog.h"
#include "chart/viewer/app/key_indicators.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/korvex_tab_view.h"
#include "chart/viewer/app/main_frame_local.h"
#include "chart/viewer/app/page_title_dialog.h"
#include "chart/viewer/app/screen_sequence_dialog.h"
#include "chart/viewer/korvex_items_doc.h"
#include "platform/fs/file_system.h"
#include "platform/process/process_start.h"

#include <QAction>
#include <QUrl>
#include <QMimeData>
#include <QDropEvent>
#include <QDragEnterEvent>
#include <QApplication>
#include <QKeySequence>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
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
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <thread>

namespace {

constexpr int kLogFontPixels = 16;  // "LogFont_Size" when it is not set
constexpr int kWheelNotch = 120;  // the wheel's turn of one notch, in eighths of a degree

} // namespace

CPaneSplitter::CPaneSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {}

void CPaneSplitter::resizeEvent(QResizeEvent* event) {
    // The sizes are read before the base class handles the event, because it shares out the new
    // height by its own rules.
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
    // Rows of 100, 300 and 100 in a new total of 1000 become 200, 600 and 200. The last row takes
    // what the divisions cut off, so the three add up to the total exactly.
    const int row0 = static_cast<int>(before[0] * total / old);
    const int row1 = static_cast<int>(total * before[1] / old);
    setSizes({row0, row1, static_cast<int>(total) - row0 - row1});
}

// Finds the bar a wheel turn should move in a pane, with a tab widget standing for its current
// page. The vertical bar comes first, but one that is switched off or has no range does not count.
// The channel lists have theirs off, so the wheel moves them sideways. The result is null for a
// pane that is no scroll area, as the chart view.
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

// A turn that reaches the splitter moves every pane that has a usable bar, wherever the pointer
// is. A sideways turn counts only when there is no vertical one.
void CPaneSplitter::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    const int delta = turn.y() != 0 ? turn.y() : turn.x();
    for (int i = 0; i < count(); ++i) {
        QScrollBar* bar = WheelBar(widget(i));
        if (bar == nullptr)
            continue;
        // A notch (120) moves the desktop's wheel lines of the bar's steps, a page at most.
        const int lines = std::max(1, QApplication::wheelScrollLines());
        // Turning the wheel away gives a positive delta and must lower the bar's value, hence the
        // minus. A delta of -120 with 3 lines and a step of 20 moves by 60, or by 50 if a page is
        // only 50.
        int move = static_cast<int>(-static_cast<long long>(delta) * lines * bar->singleStep() / kWheelNotch);
        move = std::clamp(move, -bar->pageStep(), bar->pageStep());
        bar->setValue(bar->value() + move);
    }
    event->accept();
}

// The order of construction matters. The panes come first because the callbacks use them, the tool
// bar and status bar exist before the View menu reads their state, and the menus exist before the
// tool bar borrows their actions. The entry commands are enabled or disabled only after
// fillToolBar has collected them.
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
    // The setting is read first in the condition, so logFont is filled by the time it is
    // converted. A missing setting, text that is no number, zero or a negative size gives
    // kLogFontPixels.
    pageFont.setPixelSize(m_Settings.Read(m_SettingsKey, "LogFont_Size", logFont) && std::atoi(logFont.c_str()) > 0
                              ? std::atoi(logFont.c_str())
                              : kLogFontPixels);
    pageFont.setBold(true);
    m_PageView = new Pellam::QtPageView(nullptr, pageFont);
    // The order of these calls is the order from top to bottom. PresetHeights gives its heights in
    // this order, and the splitter keeps shares on a resize only while it has exactly three panes.
    m_Splitter->addWidget(m_Tabs);
    m_Splitter->addWidget(m_ChartView);
    m_Splitter->addWidget(m_PageView);
    m_PageView->Tabs().setContextMenuPolicy(Qt::CustomContextMenu);
    // A click beside the tabs gives tab -1, which RenamePageTab turns away.
    QObject::connect(&m_PageView->Tabs(), &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { RenamePageTab(m_PageView->Tabs().tabAt(at)); });
    m_Tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_Tabs->tabBar(), &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { ReselectLap(m_Tabs->tabBar()->tabAt(at)); });
    QObject::connect(m_Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The run of a lap tab reads its times from the lap's start.
        int lap = -1;
        // The lap is set before the pages are shown, so controls created for a newly shown run
        // already read from the right lap.
        if (CKorvexItemsDoc* run = m_Tabs->TabRun(index, lap))
            run->SetActiveLap(lap, run->LapStart(lap));
        // Going from one tab of a run to another of the same run leaves its pages up, as
        // ShowDocumentPages then returns at once. The controls that depend on the lap are
        // therefore updated by key below.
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
    // The bars are hidden before the menus are built, so the check mark for the status bar starts
    // out right.
    if (!readFlag("StatusBar"))
        statusBar()->hide();
    if (!readFlag("ToolBar"))
        m_ToolBar->hide();
    m_Chart.SetUserScale(MainFrameLocal::SettingNumber(m_Settings, m_SettingsKey, "UserWindowSeconds_Begin", -0.5),
                         MainFrameLocal::SettingNumber(m_Settings, m_SettingsKey, "UserWindowSeconds_End", 10.0));
    m_Chart.SetAltUserScale(MainFrameLocal::SettingNumber(m_Settings, m_SettingsKey, "UserWindowAlt_Begin", -200.0),
                            MainFrameLocal::SettingNumber(m_Settings, m_SettingsKey, "UserWindowAlt_End", 1500.0));
    // The chart's times, averaging window and grid channel shown on the log pages follow it.
    m_Chart.SetPageRefresh([this](const char* key) {
        if (m_ShownPages != nullptr)
            m_ShownPages->PageCompiler().Edit_UpdateControls(key);
    });
    // A run compiled again on its own account (a page value its channels use) redraws the chart
    // and the channel lists.
    m_Chart.SetViewUpdate([this] {
        m_Tabs->Refresh();
        chartChanged();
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
    // fillToolBar finds its commands by searching the menu actions, so with the two calls swapped
    // most of the buttons would be missing.
    buildMenu();
    fillToolBar();
    UpdateCommands();
    // The tool bar's enabling follows the state while the program is idle.
    auto* idle = new QTimer(this);
    QObject::connect(idle, &QTimer::timeout, this, [this] {
        // A hidden window has no buttons to keep current, so the four passes a second are skipped.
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
    // An empty setting counts as a missing one and gives the default port too.
    if (!m_Settings.Read(m_SettingsKey, "LoggerCOMPort", port) || port.empty())
        port = MainFrameLocal::kDefaultLoggerPort;
    CRt::m_sSerialDevice = port;
    m_Transfers.m_Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // This callback is static and holds this frame's address, so the destructor has to clear it.
    CKorvexPageCompiler::SetConfigDownload(
        [this](CKorvexItemsDoc& doc, bool withCanGauges) { SendHardwareConfiguration(doc, withCanGauges); });
}

// The callbacks that lead back into the frame go first, so that nothing done during the teardown
// calls into half-destroyed panes. The settings are written while the bars still exist.
CMainFrame::~CMainFrame() {
    CKorvexPageCompiler::SetConfigDownload(nullptr);
    m_Chart.SetViewUpdate(nullptr);
    // isHidden tells whether the bar itself was switched off. isVisible would also be false
    // because the window is already closed, and every exit would then store the bar as hidden.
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

// Stops the acquisition of a run that is going away and drops an I/O error from the stop. A run
// that is not acquiring is left alone.
void CMainFrame::stopQuietly(CKorvexItemsDoc& run) {
    if (!run.IsAcquiringData())
        return;
    try {
        run.StopDACK();
    } catch (const CRtIoError&) {
        // The run is closing; nothing is left to report the failed stop to.
    }
}

// Only pages of a configuration can be renamed. The present title comes from the document's page
// compiler, the new one goes in through the page view's logic, and the document is marked modified
// only after OK.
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

// Puts the pages of doc into the bottom pane in place of those shown, or leaves the pane empty for
// null. The same document again changes nothing, so a caller that needs fresh controls must go
// through null first, as rebuildPages does.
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
    // The draw flags are set before this call so that the controls are created under them.
    m_PageView->Logic().CreateAll(&doc->PageCompiler());
}

// A setting never stored counts as on, so both bars show at the first start. Otherwise the text
// must begin with a number other than zero: "1" is on, while "0" and "yes" are off.
bool CMainFrame::readFlag(const char* name) {
    std::string value;
    if (!m_Settings.Read(m_SettingsKey, name, value))
        return true;
    return std::atoi(value.c_str()) != 0;
}

// The shares are percentages and the pages take the rest. A height of 700 with shares of 20 and 55
// gives 140, 385 and 175. Shares that add up to more than 100 leave the last row at 0, not below
// it.
QList<int> CMainFrame::PresetHeights(int height) const {
    const int row0 = m_Sequence.ChannelShare() * height / 100;
    const int row1 = m_Sequence.ChartShare() * height / 100;
    return {row0, row1, std::max(0, height - row0 - row1)};
}

// Change events can arrive while the constructor is still at work, before there is a chart view,
// so the pointer is tested first.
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
    // The splitter has its real height only once the window is shown, so the preset is applied
    // here and not in the constructor. Later shows keep the sizes the user has dragged.
    if (!m_SizedOnce) {
        m_SizedOnce = true;
        m_Splitter->setSizes(PresetHeights(m_Splitter->height()));
    }
}

// The sequence moves on before the heights are worked out, since PresetHeights reads the shares of
// the current preset.
void CMainFrame::OrganizePanes() {
    m_Sequence.NextPreset();
    m_Splitter->setSizes(PresetHeights(m_Splitter->height()));
}

// The panes are not resized here. Changed shares take effect when PresetHeights is next asked.
void CMainFrame::EditScreenSequence() {
    CScreenSequenceDlg dialog(m_Sequence, this);
    dialog.exec();
}

// The bar starts out empty. The View menu needs it for its toggle, while its buttons need the
// menus, so fillToolBar adds them later.
void CMainFrame::buildToolBar() {
    auto* bar = new QToolBar(QStringLiteral("Toolbar"));
    m_ToolBar = bar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    addToolBar(Qt::LeftToolBarArea, bar);
}

// Finds a command by its menu text, with the ampersand but without the shortcut after a tab:
// "&Open..." matches an action named "&Open...\tCtrl+O". Entries that only open a submenu are
// passed over, and the result is null when nothing matches.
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
    // Shares the menu's action with the bar, so its enabling and its handler are the same in both
    // places. The short label is set as icon text, which leaves the menu's wording alone, and a
    // status tip the menu has already set is kept. A command that is not found gets no button.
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
    // Makes a button with no menu command behind it. The action is returned so that those needing
    // charted entries can go into m_EntryCommands, which updateEntryCommands switches on and off
    // together.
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

void CMainFrame::onMenuUpdate(QMenu* menu, std::function<void()> update) {
    // A command's enabling is worked out as its menu opens and, for the tool bar, while idle.
    QObject::connect(menu, &QMenu::aboutToShow, this, update);
    m_Updaters.push_back(std::move(update));
}

// The menu bar in its order; each menu's commands are built beside the commands they run.
void CMainFrame::buildMenu() {
    buildFileMenu(menuBar()->addMenu(QStringLiteral("&File")));
    // These keys have no menu entry, so they take no place in the bar.
    addPaneKeys();
    buildViewMenu(menuBar()->addMenu(QStringLiteral("&View")));
    buildRunMenu(menuBar()->addMenu(QStringLiteral("&Run")));
    buildChartMenu(menuBar()->addMenu(QStringLiteral("&Chart")));
    QMenu* settingsMenu = menuBar()->addMenu(QStringLiteral("&Settings"));
    QObject::connect(settingsMenu->addAction(QStringLiteral("C&ustom Settings")), &QAction::triggered, this, [this] {
        CCustomSettingsDlg dialog(m_Settings, m_SettingsKey, this);
        dialog.exec();
    });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QObject::connect(help->addAction(QStringLiteral("&About KorvexChart...")), &QAction::triggered, this,
                     [this] { AppAbout(); });
}

void CMainFrame::addPaneKeys() {
    // F6 and Shift+F6 move the focus to the next and the previous pane.
    QAction* nextPane = new QAction(QStringLiteral("Next Pane"), this);
    nextPane->setShortcut(QKeySequence(Qt::Key_F6));
    QObject::connect(nextPane, &QAction::triggered, this, [this] { ActivateNextPane(false); });
    // A shortcut works only once its action belongs to a widget. Adding it to the frame makes the
    // key work without a menu.
    addAction(nextPane);
    QAction* previousPane = new QAction(QStringLiteral("Previous Pane"), this);
    previousPane->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    QObject::connect(previousPane, &QAction::triggered, this, [this] { ActivateNextPane(true); });
    addAction(previousPane);
}

void CMainFrame::buildViewMenu(QMenu* view) {
    // Qt's own toggle action follows the bar however it is shown or hidden, so it needs no handler
    // here, unlike the status bar below.
    QAction* toolbar = m_ToolBar->toggleViewAction();
    toolbar->setText(QStringLiteral("&Toolbar"));
    view->addAction(toolbar);
    QAction* status = view->addAction(QStringLiteral("&Status Bar"));
    status->setCheckable(true);
    // The window is not shown yet, so isVisible would be false for a bar that is switched on;
    // isHidden gives its own setting. The check mark is set before the handler is connected and so
    // does not trigger it.
    status->setChecked(!statusBar()->isHidden());
    QObject::connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QObject::connect(view->addAction(QStringLiteral("&Organize Panes")), &QAction::triggered, this,
                     [this] { OrganizePanes(); });
    QObject::connect(view->addAction(QStringLiteral("&Screen Sequence Sizes")), &QAction::triggered, this,
                     [this] { EditScreenSequence(); });
}

// Steps through the panes in a circle. Going back adds panes - 1, which keeps the remainder from
// turning negative: with three panes, back from 0 gives 2, and forward from 2 gives 0. When no
// pane has the focus, forward starts at the first and back at the last.
void CMainFrame::ActivateNextPane(bool previous) {
    const int panes = m_Splitter->count();
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    // The focus usually sits on a control inside a pane, so ancestors are checked as well as the
    // pane itself.
    for (int i = 0; i < panes; ++i)
        if (focus != nullptr && (focus == m_Splitter->widget(i) || m_Splitter->widget(i)->isAncestorOf(focus)))
            at = i;
    const int next = at < 0 ? (previous ? panes - 1 : 0) : (at + (previous ? panes - 1 : 1)) % panes;
    m_Splitter->widget(next)->setFocus(Qt::OtherFocusReason);
}

// Any drag with URLs is accepted at this stage; dropEvent then passes over those that are not
// local files.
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
    // On Linux this link leads to the running program's file, whose folder the about box receives
    // with a slash at its end. If the link cannot be read, the box gets an empty folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    CAboutDlg about(error ? std::string() : self.parent_path().string() + "/", this);
    // The zero timer fires only when exec below runs its event loop, so the report comes with the
    // box already open. Using the box as context drops the call if it is gone by then.
    QTimer::singleShot(0, &about, [&about] { about.ReportOpenFailure(); });
    about.exec();
}

// The common end of every change to the chart. update only asks for a repaint, so several calls in
// one event lead to a single drawing.
void CMainFrame::chartChanged() {
    updateEntryCommands();
    m_ChartView->update();
}

void CMainFrame::updateEntryCommands() {
    for (QAction* action : m_EntryCommands)
        action->setEnabled(m_Chart.Plot().GetSize() > 0);
}

// The chart is redrawn even when compiling fails, so after the message the view shows the state
// the document is now in.
void CMainFrame::recompileChart() {
    try {
        m_Chart.Recompile();
    } catch (const CRtIoError& error) {
        QMessageBox::warning(nullptr, QStringLiteral("RT Error"), QString::fromStdString(error.Description()));
    }
    chartChanged();
}

// The chart's fields and its grid button are children of the view, so focus on one of them counts
// as well.
bool CMainFrame::ChartPaneActive() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == m_ChartView || m_ChartView->isAncestorOf(focus));
}

// Gives the same run for its whole-run tab and its lap tabs, and null for the Graph tab, so
// callers must test the result.
CKorvexItemsDoc* CMainFrame::CurrentRun() const {
    int lap = -1;
    return m_Tabs->TabRun(m_Tabs->currentIndex(), lap);
}

// Does nothing for a run whose pages are not up, since its controls are created anew when it is
// next shown.
void CMainFrame::rebuildPages(CKorvexItemsDoc* run) {
    if (run == nullptr || run != m_ShownPages)
        return;
    ShowDocumentPages(nullptr);
    ShowDocumentPages(run);
}

// A folder set in m_ProgramFolder takes precedence; the platform is asked only when that is empty.
std::string CMainFrame::programFolder() const {
    return m_ProgramFolder.empty() ? VykPlatform::getProgramFolder() : m_ProgramFolder;
}
