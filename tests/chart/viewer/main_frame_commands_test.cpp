// The main frame's commands as a user meets them: which menu commands are offered, the channel
// lists' contents, the recent-file list, dropped files and the pane keys.
#include "chart/rundoc/plot.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_multi_plot.h"
#include "chart/tagpages/qt_page_dialogs.h"
#include "chart/viewer/app/korvex_chart_app.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/korvex_tab_view.h"
#include "chart/viewer/app/main_frame.h"
#include "chart/viewer/korvex_chart_doc.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/ud_archive.h"
#include "chart/tagpages/settings_store.h"
#include "telemetry/telemetry_test_local.h"

#include "main_frame_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QSplitter>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

using namespace VykTelemetryTest;

namespace {

using MainFrameTest::commandNamed;
using MainFrameTest::ensureQtApplication;

// A data root with lap.kcg (Speed and Hidden recorded, Hidden marked not to display, Empty
// recorded but without data in the run, a TimeEvent channel) and lap.kvx, a run of it.
class CmdFixture : public MainFrameTest::DataRoot {
public:
    CmdFixture() {
        CKorvexItemsDoc config;
        const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
        config.Op_Add("", "Speed", "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_Add("", "Hidden", "SimpleBuffer: [!%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_Add("", "Empty", "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
        config.Op_CompileAll_AB();
        config.Op_CompileAll_C();
        configuration = folder.path() + "/lap.kcg";
        config.OnSaveDocument(configuration);
        std::vector<float> speed;
        for (int k = 0; k <= 50; ++k)
            speed.push_back(static_cast<float>(k));
        MainFrameTest::writeRunFile("lap.kvx", "lap.kcg", {}, {{"Speed", speed}, {"Hidden", speed}});
        run = folder.path() + "/lap.kvx";
    }
    std::string configuration;
    std::string run;
};

// Shows the menu's enabling as it would be when the user opens it.
void cmdOpenMenu(CMainFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title && action->menu() != nullptr)
            Q_EMIT action->menu()->aboutToShow();
}

// Answers every message box that opens while it lives (a failed open reports itself).
class CmdBoxCloser {
public:
    CmdBoxCloser() {
        QObject::connect(&m_Timer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        m_Timer.start(10);
    }

private:
    QTimer m_Timer;
};

QStringList cmdButtons(CMainFrame& frame, int tab) {
    QStringList names;
    for (QPushButton* b : frame.TabView()->widget(tab)->findChildren<QPushButton*>())
        names << b->text();
    return names;
}

} // namespace

// A run lists the channels that hold data over time, of any driver (the lap events too), but
// not those marked hidden; a configuration lists them all, and its buttons chart nothing.
TEST(MainFrameCommands, ChannelListsOfARunAndOfAConfiguration) {
    CmdFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.run));
    EXPECT_EQ(cmdButtons(frame, 1), (QStringList{"Speed", "Laps"}));
    for (QLineEdit* box : frame.TabView()->widget(1)->findChildren<QLineEdit*>())
        EXPECT_EQ(box->text(), "N/S") << "no value is shown before the cursor moves";

    ASSERT_TRUE(frame.OpenDocumentFile(f.configuration));
    ASSERT_EQ(frame.TabView()->count(), 3);
    EXPECT_EQ(frame.TabView()->tabText(2), "lap");
    // The tabs' images tell the chart list, a run and a configuration apart.
    auto image = [&frame](int tab) { return frame.TabView()->tabIcon(tab).pixmap(16, 16).toImage(); };
    EXPECT_EQ(image(0), CKorvexTabView::TabImage(0).pixmap(16, 16).toImage());
    EXPECT_EQ(image(1), CKorvexTabView::TabImage(1).pixmap(16, 16).toImage());
    EXPECT_EQ(image(2), CKorvexTabView::TabImage(2).pixmap(16, 16).toImage());
    EXPECT_NE(image(1), image(2));
    QStringList listed = cmdButtons(frame, 2);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Empty", "Hidden", "Laps", "Speed"}));
    const int before = frame.ChartDoc().Plot().GetSize();
    for (QPushButton* b : frame.TabView()->widget(2)->findChildren<QPushButton*>())
        b->click();
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), before);
}

// "New Telem. Session" follows "EnableTelemetry"; "Open Lap" is not offered on a
// configuration, even one with lap events.
TEST(MainFrameCommands, TelemetryAndOpenLapAreOfferedOnlyWhereTheyApply) {
    CmdFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    QAction* telemetry = commandNamed(frame, "New &Telem. Session");
    ASSERT_NE(telemetry, nullptr);
    cmdOpenMenu(frame, "&File");
    EXPECT_TRUE(telemetry->isEnabled()) << "on without a setting";
    f.settings.Write(KorvexChart::kSettingsKey, "EnableTelemetry", "0");
    cmdOpenMenu(frame, "&File");
    EXPECT_FALSE(telemetry->isEnabled());
    f.settings.Write(KorvexChart::kSettingsKey, "EnableTelemetry", "1");
    cmdOpenMenu(frame, "&File");
    EXPECT_TRUE(telemetry->isEnabled());

    QAction* openLap = commandNamed(frame, "&Open Lap");
    ASSERT_NE(openLap, nullptr);
    ASSERT_TRUE(frame.OpenDocumentFile(f.configuration));
    ASSERT_NE(frame.CurrentRun()->TimeEventChannel(), nullptr);
    cmdOpenMenu(frame, "&Run");
    EXPECT_FALSE(openLap->isEnabled());
    frame.OpenLap();  // no Select Lap dialog, no lap tab
    EXPECT_EQ(frame.TabView()->count(), 2);
    ASSERT_TRUE(frame.OpenDocumentFile(f.run));
    cmdOpenMenu(frame, "&Run");
    EXPECT_TRUE(openLap->isEnabled());
}

// Opened and saved-as files go to the top of the File menu's list of eight; a listed file that
// no longer opens leaves the list; the list is kept in the settings.
TEST(MainFrameCommands, RecentFileList) {
    CmdFixture f;
    {
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        for (int i = 0; i < 9; ++i)
            frame.AddRecentFile("/gone/" + std::to_string(i) + ".kvx");
        ASSERT_TRUE(frame.OpenDocumentFile(f.configuration));
        const std::vector<std::string> files = frame.RecentFiles();
        ASSERT_EQ(files.size(), 8u);
        EXPECT_EQ(files[0], f.configuration);
        EXPECT_EQ(files[1], "/gone/8.kvx");
        EXPECT_EQ(files[7], "/gone/2.kvx");
        QAction* first = commandNamed(frame, QString::fromStdString("&1 " + f.configuration));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isVisible());
        frame.AddRecentFile("/gone/5.kvx");  // already listed: moves up, no double
        EXPECT_EQ(frame.RecentFiles()[0], "/gone/5.kvx");
        EXPECT_EQ(frame.RecentFiles().size(), 8u);
    }
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_EQ(frame.RecentFiles().size(), 8u);
    EXPECT_EQ(frame.RecentFiles()[1], f.configuration);
    {
        CmdBoxCloser boxes;
        EXPECT_FALSE(frame.OpenRecentFile(0));  // "/gone/5.kvx" cannot be read
    }
    EXPECT_EQ(frame.RecentFiles().size(), 7u);
    EXPECT_EQ(frame.RecentFiles()[0], f.configuration);
    EXPECT_TRUE(frame.OpenRecentFile(0));
    EXPECT_EQ(frame.RunCount(), 1);
}

// Files dropped on the window open as tabs, in the order dropped.
TEST(MainFrameCommands, DroppedFilesOpen) {
    CmdFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_TRUE(frame.acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(f.configuration)),
                  QUrl::fromLocalFile(QString::fromStdString(f.run))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    ASSERT_EQ(frame.TabView()->count(), 3);
    EXPECT_EQ(frame.TabView()->tabText(1), "lap");
    EXPECT_EQ(frame.TabView()->tabText(2), "lap") << "the run, by its image beside the configuration";
}

// F6 moves the focus to the next pane and Shift+F6 to the previous one, round the ends.
TEST(MainFrameCommands, PaneKeysMoveTheFocus) {
    CmdFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(800, 600);
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto paneOfFocus = [&frame] {
        QWidget* focus = QApplication::focusWidget();
        for (int i = 0; i < frame.Splitter()->count(); ++i)
            if (focus != nullptr && (focus == frame.Splitter()->widget(i) || frame.Splitter()->widget(i)->isAncestorOf(focus)))
                return i;
        return -1;
    };
    frame.Splitter()->widget(1)->setFocus();
    ASSERT_EQ(paneOfFocus(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(paneOfFocus(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(paneOfFocus(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(paneOfFocus(), 2);
}

// The tool bar on the left holds the commands in their order, separated in groups; a button that
// is a menu command is enabled exactly when the command is.
TEST(MainFrameCommands, ToolBarButtonsInOrderFollowTheirCommands) {
    CmdFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar()), Qt::LeftToolBarArea);
    QStringList labels;
    for (QAction* action : frame.ToolBar()->actions())
        labels << (action->isSeparator() ? QStringLiteral("|") : action->iconText());
    EXPECT_EQ(labels.join(QLatin1Char(' ')),
              "New Telem. Open Save Close Print Organize Clear | QuickGraph Zoom In Zoom Out Auto Scale User Scale "
              "Shift Left Shift Right | Nudge Up Nudge Down Nudge Reset | Start Time Nudge Left Nudge Right | "
              "Markers Lap Info | Run Stop");
    auto button = [&frame](const QString& label) -> QAction* {
        for (QAction* action : frame.ToolBar()->actions())
            if (action->iconText() == label)
                return action;
        return nullptr;
    };
    f.settings.Write(KorvexChart::kSettingsKey, "EnableTelemetry", "0");
    frame.UpdateCommands();
    EXPECT_FALSE(button("Telem.")->isEnabled()) << "switched off in the settings";
    EXPECT_FALSE(button("Save")->isEnabled()) << "nothing open";
    EXPECT_FALSE(button("Run")->isEnabled());
    ASSERT_TRUE(frame.OpenDocumentFile(f.run));
    frame.UpdateCommands();
    EXPECT_TRUE(button("Save")->isEnabled());
    EXPECT_TRUE(button("QuickGraph")->isEnabled());
    EXPECT_TRUE(button("Markers")->isEnabled()) << "the whole run shown, with lap events";
    EXPECT_FALSE(button("Run")->isEnabled()) << "not a telemetry session";
    ASSERT_TRUE(frame.OpenDocumentFile(f.configuration));
    frame.UpdateCommands();
    EXPECT_FALSE(button("QuickGraph")->isEnabled()) << "a configuration";
}

// The "Graph" tab lists the chart's entries grouped under a header per run and lap, each with
// its value at the cursor (from the entry's own time shift); a click on an entry takes it off
// the chart, a click on a header does nothing, a right click opens the channel's page.
TEST(MainFrameCommands, GraphTabListsTheEntriesUnderRunAndLapHeaders) {
    CmdFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.run));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    auto* laps = dynamic_cast<CRtAux_TimeEvent*>(run.TimeEventChannel());
    ASSERT_NE(laps, nullptr);
    laps->EV_Insert(0.1, 2);
    laps->EV_Insert(0.3, 2);
    const int speed = run.Channel_ID("Speed");
    frame.ChartDoc().ToggleChannel(run, speed);
    frame.ChartDoc().ToggleChannel(run, speed, 1);
    frame.TabView()->Refresh();
    auto texts = [&frame] {
        QStringList names;
        for (QPushButton* b : frame.TabView()->GraphPage()->findChildren<QPushButton*>())
            if (!b->isHidden())
                names << b->text();
        return names;
    };
    EXPECT_EQ(texts(), (QStringList{"lap.kvx", "Speed", "Lap: 2", "Speed"}));
    frame.ChartDoc().SetCursorTime(0.05);
    frame.TabView()->ShowValues(0.05);
    ASSERT_NE(frame.TabView()->GraphValueBox(0), nullptr);
    EXPECT_EQ(frame.TabView()->GraphValueBox(0)->text(), "5.000");
    EXPECT_EQ(frame.TabView()->GraphValueBox(1)->text(), "35.000") << "lap 2 starts at 0.3 s";

    QList<QPushButton*> buttons = frame.TabView()->GraphPage()->findChildren<QPushButton*>();
    // A right click on an entry opens its channel's page.
    bool paged = false;
    QTimer::singleShot(0, [&paged] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            paged = true;
            dialog->reject();
        }
    });
    Q_EMIT buttons[1]->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(paged);
    buttons[0]->click();  // the header
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 2);
    buttons[3]->click();  // the lap's entry
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 1);
    EXPECT_FALSE(frame.ChartDoc().IsCharted(run, speed, 1));
    EXPECT_TRUE(frame.ChartDoc().IsCharted(run, speed));
    EXPECT_EQ(texts(), (QStringList{"lap.kvx", "Speed"}));
}

// A log-page control updated by "$CarretTime" follows the chart cursor.
TEST(MainFrameCommands, PageControlsFollowTheCursor) {
    CmdFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);
    ASSERT_TRUE(frame.OpenDocumentFile(f.run));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    run.PageCompiler().Src_Add("<TITLE>Cursor</TITLE><INPUT TYPE=staticbox VALUE=\"@$CarretTime\" UPDATEDBY=\"$CarretTime\">");
    frame.TabView()->setCurrentIndex(0);
    frame.TabView()->setCurrentIndex(1);
    frame.ChartDoc().ToggleChannel(run, run.Channel_ID("Speed"));
    frame.ChartView()->grab();
    auto* box = frame.PageView()->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    const CPlot& grid = *frame.ChartDoc().Plot().GetPlot(0);
    frame.ChartView()->MoveCursor(grid.XToPixel(0.25));
    const double t = frame.ChartDoc().CursorTime();
    ASSERT_GT(t, 0.1);
    EXPECT_NEAR(box->text().toDouble(), t, 1e-6) << box->text().toStdString();
}

// The framework's switches for an embedded or automated start clear the splash.
TEST(MainFrameCommands, SplashFollowsTheCommandLine) {
    struct Row {
        std::vector<std::string> arguments;
        bool splash;
    };
    const Row rows[] = {{{}, true},
                        {{"/data/run.kvx"}, true},
                        {{"-Embedding"}, false},
                        {{"/data/run.kvx", "-automation"}, false},
                        {{"-Other"}, true}};
    for (const Row& row : rows)
        EXPECT_EQ(KorvexChart::CommandLineShowsSplash(row.arguments), row.splash) << row.arguments.size();
}

// Channel lists fill a column downward until the next button would pass the bottom edge; a
// header starts a new column unless it is the first control of one; a pane too low for one
// button still lays out, every button in a column of its own.
TEST(MainFrameCommands, ChannelColumnsFillDownwardAndHeadersStartColumns) {
    ensureQtApplication();
    CChannelColumns columns;
    QFont font = columns.font();
    font.setPixelSize(16);
    columns.setFont(font);
    const int h = QFontMetrics(font).height();
    const bool headers[] = {true, false, false, false, true, false};
    for (bool header : headers)
        columns.Add(new QPushButton(QStringLiteral("b")), new QLineEdit, header);
    columns.resize(2400, 300);
    columns.show();
    QApplication::processEvents();
    // Room for three rows: top margin 2h/8 + 3 x 12h/8.
    const int frame = columns.height() - columns.viewport()->height();
    columns.resize(2400, 2 * h / 8 + 3 * (12 * h / 8) + 2 + frame);
    QApplication::processEvents();
    columns.Relayout();
    EXPECT_EQ(columns.ButtonColumns(), (std::vector<int>{0, 0, 0, 1, 2, 2}));
    columns.resize(2400, 4 + frame);
    QApplication::processEvents();
    columns.Relayout();
    EXPECT_EQ(columns.ButtonColumns(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// A resize keeps the rows' shares of the height; a closed row stays closed.
TEST(MainFrameCommands, ResizedPanesKeepTheirProportions) {
    ensureQtApplication();
    CPaneSplitter splitter;
    for (int i = 0; i < 3; ++i)
        splitter.addWidget(new QWidget);
    splitter.resize(300, 400);
    splitter.show();
    QApplication::processEvents();
    const int total = splitter.sizes()[0] + splitter.sizes()[1] + splitter.sizes()[2];
    splitter.setSizes({total / 4, 3 * total / 4, 0});
    splitter.resize(300, 800);
    QApplication::processEvents();
    const QList<int> rows = splitter.sizes();
    EXPECT_EQ(rows[2], 0);
    EXPECT_NEAR(rows[1], 3 * rows[0], 3);
    EXPECT_GT(rows[0], total / 4 + 50);
}
