// The main frame in process (offscreen): the panes, a run's tab and buttons, the chart view's
// fields, cursor keys, mouse styles, the averaging window and the zoom commands, printing
// through injected dialogs, and a telemetry session against a unit on a pseudo-terminal.
#include "chart/viewer/app/about_box.h"
#include "chart/viewer/app/ascii_dump_dialog.h"
#include "chart/viewer/app/segment_marker_dialog.h"
#include "chart/viewer/app/select_lap_dialog.h"
#include "chart/viewer/app/custom_settings_dialog.h"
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
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/viewer/app/korvex_chart_app.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/korvex_tab_view.h"
#include "chart/viewer/app/main_frame.h"
#include "chart/viewer/app/startup_splash.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/ud_archive.h"
#include "platform/mfc/draw_surface.h"
#include "platform/mfc/timer_service.h"
#include "support/pty_device.h"
#include "telemetry/telemetry_test_local.h"

#include "main_frame_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QtTest/QTest>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <fstream>
#include <cstdlib>
#include <functional>

using namespace VykTelemetryTest;

// The system's font configuration library keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

using MainFrameTest::commandNamed;
using MainFrameTest::ensureQtApplication;

// A data root holding run.kvx: Speed k at k x 10 ms (k = 0..200) and Rpm, Speed charted.
class Fixture : public MainFrameTest::DataRoot {
public:
    Fixture() {
        {
            CKorvexItemsDoc config;
            const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
            config.Op_Add("", "Speed", "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
            config.Op_Add("", "Rpm", "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
            config.Op_CompileAll_AB();
            config.Op_CompileAll_C();
            config.OnSaveDocument(folder.path() + "/run.kcg");
        }
        std::vector<float> speed, rpm;
        for (int k = 0; k <= 200; ++k) {
            speed.push_back(static_cast<float>(k));
            rpm.push_back(3000.0f);
        }
        MainFrameTest::writeRunFile("run.kvx", "run.kcg", {{"_AutoOn(Speed)", "RGB(0,0,255)"}},
                                    {{"Speed", speed}, {"Rpm", rpm}});
        path = folder.path() + "/run.kvx";
    }
    std::string path;
};

void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QMenu* menuNamed(CMainFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// The next modal window that opens is closed; `shown` says whether one opened.
void closeNextModal(bool& shown) {
    QTimer::singleShot(0, [&shown] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            shown = true;
            window->close();
        }
    });
}

// The next message box that opens is closed; `kept` takes its title (its text with `text`).
void closeNextMessageBox(QString& kept, bool text = false) {
    QTimer::singleShot(0, [&kept, text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            kept = text ? box->text() : box->windowTitle();
            box->close();
        }
    });
}

// The next dialog that opens is cancelled; `opened` says whether one opened.
void rejectNextDialog(bool& opened) {
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
}

// The next dialog that opens is cancelled, noting whether it was visible and the window it
// stood over.
void rejectNextDialog(bool& shown, QWidget*& over) {
    QTimer::singleShot(0, [&shown, &over] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->isVisible();
            over = dialog->parentWidget();
            dialog->reject();
        }
    });
}

} // namespace

TEST(MainFrame, PanesTabsAndButtonsOfAnOpenedRun) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);
    ASSERT_EQ(frame.Splitter()->count(), 3);
    EXPECT_EQ(frame.Splitter()->widget(0), frame.TabView());
    EXPECT_EQ(frame.Splitter()->widget(1), frame.ChartView());
    ASSERT_EQ(frame.TabView()->count(), 1);
    EXPECT_EQ(frame.TabView()->tabText(0), "Graph");
    // The scale, shift, nudge and clear commands wait for a charted channel.
    const QStringList entryCommands = {"Zoom In",  "Zoom Out",   "Auto Scale",  "Shift Left",        "Shift Right",
                                       "Nudge Up", "Nudge Down", "Nudge Reset", "&Clear All Graphs", "&User Scale"};
    auto offered = [&frame, &entryCommands] {
        int n = 0;
        for (const QString& text : entryCommands) {
            QAction* action = commandNamed(frame, text);
            EXPECT_NE(action, nullptr) << text.toStdString();
            n += action != nullptr && action->isEnabled() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(offered(), 0);

    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    EXPECT_EQ(offered(), entryCommands.size());
    ASSERT_EQ(frame.TabView()->count(), 2);
    EXPECT_EQ(frame.TabView()->tabText(1), "run") << "the title cut before its last dot";
    EXPECT_EQ(frame.TabView()->currentIndex(), 1);
    // Opening the same path again brings its tab forward instead of a second copy.
    frame.TabView()->setCurrentIndex(0);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    EXPECT_EQ(frame.TabView()->count(), 2);
    EXPECT_EQ(frame.TabView()->currentIndex(), 1);
    EXPECT_EQ(frame.RunCount(), 1);

    QList<QPushButton*> buttons = frame.TabView()->widget(1)->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    QPushButton* rpm = buttons[0]->text() == "Rpm" ? buttons[0] : buttons[1];
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 1);
    rpm->click();
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 2);
    rpm->click();
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 1);

    EXPECT_FALSE(frame.OpenDocumentFile(f.folder.path() + "/absent.kvx", true));
    EXPECT_EQ(frame.TabView()->count(), 2);

    frame.CloseCurrentRun();
    EXPECT_EQ(frame.TabView()->count(), 1);
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 0);
    EXPECT_EQ(offered(), 0);
}

TEST(MainFrame, ChartFieldsCursorKeysAveragesAndZoom) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);
    CKorvexChartView* view = frame.ChartView();
    view->grab();  // an empty chart: the fields stay hidden
    EXPECT_FALSE(view->FieldsShown());
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    view->AutoScale();  // the run's 2 s over the whole width
    view->grab();
    EXPECT_TRUE(view->FieldsShown());
    EXPECT_EQ(view->GridButton()->text(), "Speed");

    CRtMultiRtPlot& plot = frame.ChartDoc().Plot();
    const CPlot& grid = *plot.GetPlot(0);
    const int middle = grid.XToPixel(1.0);
    view->MoveCursor(middle);
    const double t = frame.ChartDoc().CursorTime();
    EXPECT_NEAR(t, 1.0, 0.01);
    // Speed's sample k holds from k x 10 ms to the next sample: the value field shows it.
    EXPECT_EQ(view->Field(2)->text().toStdString(), std::to_string(static_cast<int>(100.0 * t + 1e-9)) + ".000");
    EXPECT_EQ(view->Field(3)->text(), "###");
    // The run tab's value boxes follow the cursor: Speed as the value field, Rpm constant.
    CKorvexItemsDoc* run = nullptr;
    for (int i = 0; i < plot.GetSize(); ++i)
        run = static_cast<CKorvexItemsDoc*>(plot.Entry(i).m_pRt);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(frame.TabView()->ValueBox(*run, run->Channel_ID("Speed")), nullptr);
    EXPECT_EQ(frame.TabView()->ValueBox(*run, run->Channel_ID("Speed"))->text(), view->Field(2)->text());
    EXPECT_EQ(frame.TabView()->ValueBox(*run, run->Channel_ID("Rpm"))->text(), "3000.000");

    key(view, Qt::Key_Up);
    EXPECT_EQ(view->CursorPixel(), middle + 10);
    key(view, Qt::Key_Down);
    key(view, Qt::Key_Left);
    EXPECT_EQ(view->CursorPixel(), middle - 1);

    // Averaging window from 0.5 s to 1.5 s: Speed's average about 100, minimum about 50,
    // maximum about 150 (within the hold of one sample).
    view->MoveCursor(grid.XToPixel(0.5));
    key(view, Qt::Key_BracketLeft);
    const double start = frame.ChartDoc().CursorTime();
    view->MoveCursor(grid.XToPixel(1.5));
    key(view, Qt::Key_BracketRight);
    const double end = frame.ChartDoc().CursorTime();
    EXPECT_NEAR(view->Field(3)->text().toDouble(), 50.0 * (start + end), 2.0);
    EXPECT_NEAR(view->Field(4)->text().toDouble(), 100.0 * start, 2.0);
    EXPECT_NEAR(view->Field(5)->text().toDouble(), 100.0 * end, 2.0);

    // Zoom In on a 0.6 s window gives the 0.5 s minimum; Zoom Out widens by 1.25.
    plot.Set_X_Scale(0.7, 1.3, 1);
    view->grab();
    view->ZoomIn();
    EXPECT_NEAR(plot.X_Scale_End() - plot.X_Scale_Start(), 0.5, 1e-9);
    view->ZoomOut();
    EXPECT_NEAR(plot.X_Scale_End() - plot.X_Scale_Start(), 0.625, 1e-9);
    const double before = plot.X_Scale_Start();
    view->ShiftRight();
    EXPECT_NEAR(plot.X_Scale_Start(), before + 0.0625, 1e-9);
}

// The bars' settings are read at creation and written at destruction; the rows follow the
// screen-size presets (defaults: 50/50, 0/50, 50/0, 30/30).
TEST(MainFrame, BarSettingsAndOrganizePanes) {
    Fixture f;
    f.settings.Write(KorvexChart::kSettingsKey, "ToolBar", "0");
    {
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        EXPECT_TRUE(frame.ToolBar()->isHidden());
        EXPECT_FALSE(frame.statusBar()->isHidden());
        EXPECT_EQ(frame.PresetHeights(400), (QList<int>{200, 200, 0}));
        frame.OrganizePanes();
        EXPECT_EQ(frame.PresetHeights(401), (QList<int>{0, 200, 201}));
        frame.OrganizePanes();
        frame.OrganizePanes();
        EXPECT_EQ(frame.PresetHeights(333), (QList<int>{99, 99, 135}));
        frame.statusBar()->hide();
    }
    std::string value;
    ASSERT_TRUE(f.settings.Read(KorvexChart::kSettingsKey, "ToolBar", value));
    EXPECT_EQ(value, "0");
    ASSERT_TRUE(f.settings.Read(KorvexChart::kSettingsKey, "StatusBar", value));
    EXPECT_EQ(value, "0");
}

// With no file named, the default configuration opens; one that fails is forgotten and the
// program goes on. A named file that fails ends the program.
TEST(MainFrame, StartDocumentAndForgottenDefault) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_TRUE(KorvexChart::OpenStartDocument(frame, f.settings, ""));
    EXPECT_EQ(frame.RunCount(), 0);

    f.settings.Write(KorvexChart::kSettingsKey, "DefaultConfiguration", f.path);
    EXPECT_TRUE(KorvexChart::OpenStartDocument(frame, f.settings, ""));
    EXPECT_EQ(frame.RunCount(), 1);

    f.settings.Write(KorvexChart::kSettingsKey, "DefaultConfiguration", f.folder.path() + "/gone.kvx");
    EXPECT_TRUE(KorvexChart::OpenStartDocument(frame, f.settings, ""));
    std::string value = "x";
    ASSERT_TRUE(f.settings.Read(KorvexChart::kSettingsKey, "DefaultConfiguration", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(frame.RunCount(), 1);
}

// Without the animation file the About box reports its path and still opens with its texts.
TEST(AboutBox, MissingAnimationIsReportedAndTheBoxOpens) {
    ensureQtApplication();
    TempFolder folder;
    CAboutDlg about(folder.path() + "/");
    EXPECT_FALSE(about.AnimationOpen());
    EXPECT_EQ(about.OpenMessage(), "Could not open: " + folder.path() + "/racecar2.avi");
    EXPECT_EQ(about.windowTitle(), "About Vexaview");
    bool versionShown = false;
    for (QLabel* label : about.findChildren<QLabel*>())
        versionShown = versionShown || label->text() == "Vexaview Version 4.5";
    EXPECT_TRUE(versionShown);
}

// A key press while the splash is shown hides it and goes no further; switched off, none shows.
TEST(StartupSplash, KeyPressHidesAndIsSwallowed) {
    ensureQtApplication();
    QWidget owner;
    owner.resize(800, 600);
    CStartupSplash::EnableSplash(true);
    CStartupSplash::ShowSplash(&owner);
    ASSERT_NE(CStartupSplash::Current(), nullptr);
    EXPECT_EQ(CStartupSplash::Current()->size(), QSize(520, 317));
    CSplashFilter filter;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(filter.eventFilter(&owner, &press));
    EXPECT_EQ(CStartupSplash::Current(), nullptr);
    EXPECT_FALSE(filter.eventFilter(&owner, &press));  // no splash: passed on

    CStartupSplash::EnableSplash(false);
    CStartupSplash::ShowSplash(&owner);
    EXPECT_EQ(CStartupSplash::Current(), nullptr);
    CStartupSplash::EnableSplash(true);
}

// "Save Ascii Data": the dialog refuses an interval outside 0.0001 .. 10 and stays open; the
// delimiter buttons set the delimiter at once.
TEST(MainFrame, AsciiDumpDialogChecksTheIntervalAndSetsTheDelimiter) {
    ensureQtApplication();
    CAsciiDumpDialog dialog(KorvexChart::AsciiExportSettings{}, nullptr);
    EXPECT_TRUE(dialog.DelimiterButton(1)->isChecked());
    dialog.DelimiterButton(2)->click();
    EXPECT_EQ(dialog.Settings().m_Delimiter, '\t');
    dialog.IntervalEdit()->setText(QStringLiteral("0.5"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Settings().m_Interval, 0.5);
}

// The run commands act on the current tab's run: a nudge moves it by a thousandth of the
// chart's range and leaves it modified; Save writes its container file and clears the flag.
TEST(MainFrame, NudgeAndSaveActOnTheCurrentRun) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(0);
    EXPECT_EQ(frame.CurrentRun(), nullptr);  // the Graph tab
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc* run = frame.CurrentRun();
    ASSERT_NE(run, nullptr);
    const double start = frame.ChartDoc().Plot().X_Scale_Start();
    const double end = frame.ChartDoc().Plot().X_Scale_End();
    frame.Nudge(true);
    EXPECT_NEAR(run->Channel_FileStartTime(), (end - start) * 0.001, 1e-12);
    EXPECT_TRUE(run->IsModified());
    EXPECT_TRUE(frame.FileSave(*run));
    EXPECT_FALSE(run->IsModified());
    CKorvexItemsDoc again;
    ASSERT_TRUE(again.OnOpenDocument(run->PathName()));
    EXPECT_NEAR(again.Channel_FileStartTime(), (end - start) * 0.001, 1e-12);
}

// The marker dialog: without a marker within reach only the two inserts are offered; an insert
// changes the events and ends the dialog with OK.
TEST(MainFrame, SegmentMarkerDialogOffersTheEditsItCanMake) {
    ensureQtApplication();
    CKorvexItemsDoc doc;
    doc.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
    doc.Op_CompileAll_AB();
    doc.Op_CompileAll_C();
    doc.FindLapChannels();
    auto* events = static_cast<CRtAux_TimeEvent*>(doc.TimeEventChannel());
    events->EV_Insert(1.0, 2);
    CSegmentMarkerDlg far(*events, 5.0, nullptr);
    EXPECT_FALSE(far.EditButton(0)->isEnabled());
    EXPECT_FALSE(far.EditButton(2)->isEnabled());
    EXPECT_TRUE(far.EditButton(3)->isEnabled());
    far.EditButton(4)->click();
    EXPECT_EQ(far.result(), QDialog::Accepted);
    ASSERT_EQ(events->EV_Size(), 2);
    EXPECT_EQ(events->EV_Time(1), 5.0);
    EXPECT_EQ(events->EV_Event(1), 1u);
    CSegmentMarkerDlg near(*events, 4.0, nullptr);
    EXPECT_TRUE(near.EditButton(0)->isEnabled());
}

// PLAY on the current run: the first tick clears its charted channels, the second charts the
// set "PLAY" in its colours (a channel the run lacks is skipped); toggling again stops it.
TEST(MainFrame, PlayAlternatesClearingAndLoadingThePlaySet) {
    Fixture f;
    std::filesystem::create_directories(f.folder.path() + "/QGraphs");
    {
        std::ofstream out(f.folder.path() + "/QGraphs/PLAY.qgr");
        out << "'Rpm',\t(0,255,0)\n'Boost',\t(1,2,3)\n";
    }
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.SetProgramFolder(f.folder.path());
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc& run = *frame.CurrentRun();
    ASSERT_EQ(frame.ChartDoc().Plot().GetSize(), 1);  // Speed, its "_AutoOn" channel
    frame.TogglePlay();
    EXPECT_TRUE(frame.IsPlaying());
    frame.PlayTick();
    EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 0);
    frame.PlayTick();
    ASSERT_EQ(frame.ChartDoc().Plot().GetSize(), 1);
    EXPECT_TRUE(frame.ChartDoc().IsCharted(run, run.Channel_ID("Rpm")));
    EXPECT_EQ(frame.ChartDoc().ChannelColour(run, run.Channel_ID("Rpm")), 0x00FF00u);
    frame.TogglePlay();
    EXPECT_FALSE(frame.IsPlaying());
}

// "CustomKey0" names another setting: row 0 shows that name and its value, OK writes the edit
// back; a row without a name has no edit field and writes nothing.
TEST(MainFrame, CustomSettingsEditTheSettingsTheKeysName) {
    ensureQtApplication();
    Pellam::MemorySettingsStore settings;
    const std::string subkey = std::string(KorvexChart::kSettingsKey);
    settings.Write(subkey, "CustomKey0", "TrackName");
    settings.Write(subkey, "TrackName", "Tarnwick");
    CCustomSettingsDlg dialog(settings, subkey, nullptr);
    EXPECT_EQ(dialog.Label(0)->text(), "TrackName");
    EXPECT_EQ(dialog.Edit(0)->text(), "Tarnwick");
    EXPECT_TRUE(dialog.Edit(1)->isHidden());
    EXPECT_TRUE(dialog.Label(1)->text().isEmpty());
    dialog.Edit(0)->setText(QStringLiteral("Oval"));
    dialog.accept();
    std::string value;
    ASSERT_TRUE(settings.Read(subkey, "TrackName", value));
    EXPECT_EQ(value, "Oval");
    EXPECT_FALSE(settings.Read(subkey, "", value));
}

// The bottom pane follows the current tab: a run's pages are shown, the Graph tab shows none,
// and closing the run leaves nothing pointing at it.
TEST(MainFrame, LogPagesFollowTheCurrentTab) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(0);
    EXPECT_EQ(frame.ShownPages(), nullptr);
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc* run = frame.CurrentRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(frame.ShownPages(), run);
    EXPECT_EQ(frame.PageView()->TabCount(), 0);  // the configuration has no pages
    run->PageCompiler().Src_Add("<TITLE>Car</TITLE>");
    frame.TabView()->setCurrentIndex(0);
    frame.TabView()->setCurrentIndex(1);
    EXPECT_EQ(frame.PageView()->Logic().GetTagCompiler(), &run->PageCompiler());
    EXPECT_EQ(frame.PageView()->TabCount(), 1);
    EXPECT_EQ(frame.PageView()->TabText(0), "Car");
    frame.CloseCurrentRun();
    EXPECT_EQ(frame.ShownPages(), nullptr);
}

// Show Database Values opens the values dialog over the current run's page values and leaves
// the run modified however it closes.
TEST(MainFrame, ShowDatabaseValuesMarksTheRunModified) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(1);
    ASSERT_FALSE(frame.CurrentRun()->IsModified());
    bool shown = false;
    closeNextModal(shown);
    frame.ShowDatabaseValues();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(frame.CurrentRun()->IsModified());
}

// Default Configuration twice on the same configuration sets and then clears the setting; a
// run is never made the default.
TEST(MainFrame, DefaultConfigurationSetsThenClears) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(1);
    frame.ToggleDefaultConfiguration();
    EXPECT_EQ(frame.DefaultConfiguration(), "");
    const std::string configuration = f.folder.path() + "/run.kcg";
    ASSERT_TRUE(frame.OpenDocumentFile(configuration));
    frame.TabView()->setCurrentIndex(2);
    ASSERT_TRUE(frame.CurrentRun()->IsConfigurationMode());
    frame.ToggleDefaultConfiguration();
    EXPECT_EQ(frame.DefaultConfiguration(), configuration);
    frame.ToggleDefaultConfiguration();
    EXPECT_EQ(frame.DefaultConfiguration(), "");
}

// An opened run has the Qt hosts attached: its timing dialog and a channel's parameter page come
// up as modal windows over the frame. A Mirrox log created by code without a window gets one
// from the frame's presenter, which leaves when the frame goes.
TEST(MainFrame, RunDialogsPagesAndMirroxLogsShowAsWindows) {
    Fixture f;
    {
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        ASSERT_TRUE(frame.OpenDocumentFile(f.path));
        frame.TabView()->setCurrentIndex(1);
        CKorvexItemsDoc& run = *frame.CurrentRun();
        ASSERT_NE(run.Dialogs(), nullptr);
        ASSERT_NE(run.Pages(), nullptr);
        struct Opened {
            const char* what;
            std::function<int()> open;
        };
        const Opened cases[] = {
            {"timing dialog", [&run] { return run.DlgTimingParms(); }},
            {"channel page", [&run] { return run.DlgParmsEdit(run.Channel_ID("Speed"), 1, 1); }},
        };
        for (const Opened& c : cases) {
            bool shown = false;
            QWidget* over = nullptr;
            rejectNextDialog(shown, over);
            EXPECT_EQ(c.open(), 2) << c.what;
            EXPECT_TRUE(shown) << c.what;
            EXPECT_EQ(over, &frame) << c.what;
        }

        ASSERT_EQ(CMirroxDialog::Presenter(), &frame.Presenter());
        CList_MessageLogDlg log;
        log.Create(nullptr);
        QtMirroxWindow* window = frame.Presenter().WindowOf(log);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        log.DestroyWindow();
        EXPECT_EQ(frame.Presenter().WindowOf(log), nullptr);
    }
    EXPECT_EQ(CMirroxDialog::Presenter(), nullptr);
}

// The logger port comes from "LoggerCOMPort"; a configuration's SendConfig link reaches the
// download, whose serial failure is shown; Read ZBUS Config is offered on a Vantrel logger's
// configuration only and reports a port that cannot be opened.
TEST(MainFrame, LoggerPortDownloadAndNetworkConfiguration) {
    Fixture f;
    f.settings.Write(KorvexChart::kSettingsKey, "LoggerCOMPort", f.folder.path() + "/no-such-port");
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_EQ(CRt::m_sSerialDevice, f.folder.path() + "/no-such-port");
    const std::string configuration = f.folder.path() + "/run.kcg";
    ASSERT_TRUE(frame.OpenDocumentFile(configuration));
    CKorvexItemsDoc& doc = *frame.CurrentRun();
    ASSERT_TRUE(doc.IsConfigurationMode());
    EXPECT_FALSE(frame.CanExchangeNetworkConfiguration()) << "no logger type";
    doc.PageCompiler().FormOut_Set("_RECTYPE", "Vantrel");
    EXPECT_TRUE(frame.CanExchangeNetworkConfiguration());

    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the download", [&doc] {
             int changed = 0;
             doc.PageCompiler().Execute_Link("CUSTOM", "SendConfig(Dash)", changed);
         }},
        {"Read ZBUS Config", [&frame] { frame.ReadNetworkConfiguration(); }},
    };
    for (const Case& c : cases) {
        QString shown;
        closeNextMessageBox(shown, true);
        c.run();
        EXPECT_TRUE(shown.startsWith("Cannot open serial port")) << c.what << ": " << shown.toStdString();
    }
    EXPECT_TRUE(doc.IsModified()) << "the read marks the configuration modified";
}

// Open Lap: the chosen lap gets a tab after the run's, in lap order, whose buttons chart over the
// lap from its start and whose run reads times from there; choosing it again brings the tab back
// instead of a second one.
TEST(MainFrame, OpenLapTabsChartAndReadFromTheLapStart) {
    Fixture f;
    {
        CKorvexItemsDoc config;
        const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
        config.Op_Add("", "Speed", "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_Add("", "Rpm", "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
        config.Op_CompileAll_AB();
        config.Op_CompileAll_C();
        ASSERT_TRUE(config.OnSaveDocument(f.folder.path() + "/run.kcg"));
    }
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    auto* laps = dynamic_cast<CRtAux_TimeEvent*>(run.TimeEventChannel());
    ASSERT_NE(laps, nullptr);
    for (double t : {0.5, 1.0, 1.5})
        laps->EV_Insert(t, 2);

    auto choose = [&frame](int row) {
        QTimer::singleShot(0, [row] {
            if (auto* dialog = dynamic_cast<CSelectLapDlg*>(QApplication::activeModalWidget())) {
                EXPECT_EQ(dialog->List()->count(), 3);
                dialog->List()->setCurrentRow(row);
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
        });
        frame.OpenLap();
    };
    choose(1);
    ASSERT_EQ(frame.TabView()->count(), 3);
    EXPECT_EQ(frame.TabView()->tabText(2), "2");
    EXPECT_EQ(frame.TabView()->currentIndex(), 2);
    EXPECT_EQ(frame.CurrentRun(), &run);
    EXPECT_EQ(run.ActiveLap(), 1);
    EXPECT_EQ(run.ChartTimeToDocument(0.2), 1.2);
    EXPECT_STREQ(run.PageCompiler().FormOut_Get("$Lap"), "2");

    QPushButton* speed = nullptr;
    for (QPushButton* b : frame.TabView()->widget(2)->findChildren<QPushButton*>())
        if (b->text() == "Speed")
            speed = b;
    ASSERT_NE(speed, nullptr);
    speed->click();
    const int speedChannel = run.Channel_ID("Speed");
    EXPECT_TRUE(frame.ChartDoc().IsCharted(run, speedChannel, 1));
    const int entry = frame.ChartDoc().Plot().GetSize() - 1;
    EXPECT_EQ(frame.ChartDoc().Plot().Entry(entry).m_TimeSection, 1);
    EXPECT_EQ(frame.ChartDoc().Plot().Entry(entry).m_TimeShift, 1.0);

    choose(0);
    ASSERT_EQ(frame.TabView()->count(), 4);
    EXPECT_EQ(frame.TabView()->tabText(2), "1") << "laps in order after the run's tab";
    EXPECT_EQ(frame.TabView()->tabText(3), "2");
    frame.TabView()->setCurrentIndex(1);
    EXPECT_EQ(run.ActiveLap(), -1);
    choose(1);
    EXPECT_EQ(frame.TabView()->count(), 4) << "the lap's tab is brought back";
    EXPECT_EQ(frame.TabView()->currentIndex(), 3);

    // A right click on lap 2's tab choosing lap 3: the tab and its charted entry move there.
    auto reselect = [&frame](int tab, int row) {
        QTimer::singleShot(0, [row] {
            if (auto* dialog = dynamic_cast<CSelectLapDlg*>(QApplication::activeModalWidget())) {
                dialog->List()->setCurrentRow(row);
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
        });
        frame.ReselectLap(tab);
    };
    reselect(3, 2);
    frame.ChartView()->grab();
    EXPECT_TRUE(frame.ChartView()->HadEntries()) << "the chart draws the entries on their new lap";
    ASSERT_EQ(frame.TabView()->count(), 4);
    EXPECT_EQ(frame.TabView()->tabText(3), "3");
    EXPECT_EQ(frame.TabView()->currentIndex(), 3);
    EXPECT_EQ(run.ActiveLap(), 2);
    EXPECT_FALSE(frame.ChartDoc().IsCharted(run, speedChannel, 1));
    EXPECT_TRUE(frame.ChartDoc().IsCharted(run, speedChannel, 2));
    EXPECT_EQ(frame.ChartDoc().Plot().Entry(entry).m_TimeShift, 1.5);
    reselect(2, 2);
    EXPECT_EQ(frame.TabView()->count(), 4) << "lap 3 is open: its tab is selected";
    EXPECT_EQ(frame.TabView()->currentIndex(), 3);
    EXPECT_EQ(frame.TabView()->tabText(2), "1");

    // Close on a lap's tab: only that tab goes, with the lap's entries; the tab to its left is
    // selected and the run stays open. Close on the run's tab then closes the run.
    frame.ChartDoc().ToggleChannel(run, run.Channel_ID("Rpm"), 0);
    run.SetModifiedFlag(false);
    frame.CloseCurrentRun();
    ASSERT_EQ(frame.TabView()->count(), 3);
    EXPECT_EQ(frame.TabView()->currentIndex(), 2);
    EXPECT_EQ(frame.TabView()->tabText(2), "1");
    EXPECT_EQ(frame.RunCount(), 1);
    EXPECT_FALSE(frame.ChartDoc().IsCharted(run, speedChannel, 2));
    EXPECT_TRUE(frame.ChartDoc().IsCharted(run, run.Channel_ID("Rpm"), 0)) << "other laps keep their entries";
    frame.TabView()->setCurrentIndex(1);
    frame.CloseCurrentRun();
    EXPECT_EQ(frame.TabView()->count(), 1);
    EXPECT_EQ(frame.RunCount(), 0);
}

// Run on a telemetry session whose acquisition cannot start (its real-time link's port is
// missing) shows the error as an RT Error, leaves it stopped and marks it modified; Run is
// offered for telemetry sessions only.
TEST(MainFrame, AcquisitionThatCannotStartIsReported) {
    Fixture f;
    f.settings.Write(KorvexChart::kSettingsKey, "LoggerCOMPort", f.folder.path() + "/no-such-port");
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    frame.StartAcquisition();
    EXPECT_FALSE(run.IsModified()) << "not a telemetry session: nothing runs";
    const std::string timer = run.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
    run.Op_Add("VANTRELREALTIME", "Status", "VantrelBuffer: (0=>0,1=>1)[(0,10),%-5.0lf,]", "0.0", timer.c_str(), 0, 1,
               0.0);
    run.Op_CompileAll_AB();
    run.Op_CompileAll_C();
    run.SetTelemetrySession(true);
    QString shown;
    closeNextMessageBox(shown);
    frame.StartAcquisition();
    EXPECT_EQ(shown, "RT Error");
    EXPECT_FALSE(run.IsAcquiringData());
    EXPECT_FALSE(frame.IsLive());
    EXPECT_TRUE(run.IsModified());
}

// A fresh run whose Save As is cancelled stays modified, so closing it asks again instead of
// losing the upload.
TEST(MainFrame, CancelledSaveOfAFreshRunKeepsItModified) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    run.SetModifiedFlag();
    bool asked = false;
    rejectNextDialog(asked);
    EXPECT_FALSE(frame.FileSaveAs(run));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(run.IsModified());
}

// The chart commands and the run's own dialogs from the frame: Clear All Graphs empties the
// chart and the buttons follow; Double Grid is kept in "DoubleGrid" and read back by the next
// frame; Time Boundaries and Channel Maintenance open over the frame, and a cancelled Time
// Boundaries leaves the run unmodified.
TEST(MainFrame, ChartCommandsAndRunDialogs) {
    Fixture f;
    {
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        ASSERT_TRUE(frame.OpenDocumentFile(f.path));
        frame.TabView()->setCurrentIndex(1);
        CKorvexItemsDoc& run = *frame.CurrentRun();
        ASSERT_EQ(frame.ChartDoc().Plot().GetSize(), 1);
        frame.ChangeGridLegend();
        EXPECT_TRUE(frame.ChartDoc().Plot().Entry(0).m_Flags & CRtMultiRtPlot::kXMaster) << "one entry: itself again";
        frame.ClearAllGraphs();
        EXPECT_EQ(frame.ChartDoc().Plot().GetSize(), 0);
        EXPECT_FALSE(frame.ChartDoc().IsCharted(run, run.Channel_ID("Speed")));

        EXPECT_FALSE(frame.ChartDoc().DoubleGrid());
        frame.ToggleDoubleGrid();
        EXPECT_TRUE(frame.ChartDoc().DoubleGrid());
        std::string stored;
        ASSERT_TRUE(f.settings.Read(KorvexChart::kSettingsKey, "DoubleGrid", stored));
        EXPECT_EQ(stored, "1");

        struct Opened {
            const char* what;
            std::function<void()> open;
        };
        const Opened cases[] = {
            {"Time Boundaries", [&frame] { frame.TimeBoundaries(); }},
            {"Channel Maintenance", [&frame] { frame.ChannelMaintenance(); }},
        };
        for (const Opened& c : cases) {
            run.SetModifiedFlag(false);
            bool shown = false;
            QWidget* over = nullptr;
            rejectNextDialog(shown, over);
            c.open();
            EXPECT_TRUE(shown) << c.what;
            EXPECT_EQ(over, &frame) << c.what;
        }
        run.SetModifiedFlag(false);
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        frame.TimeBoundaries();
        EXPECT_FALSE(run.IsModified());
    }
    CMainFrame again(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_TRUE(again.ChartDoc().DoubleGrid());
}

// Copy Runlog on a configuration, Paste Runlog on the run: the values but the excluded keys and
// the pages arrive and the run is modified; a key excluded in the key dialog is written to
// "Exclude.txt" in sorted order; closing the source forgets it.
TEST(MainFrame, CopyAndPasteRunlogWithTheExclusionList) {
    Fixture f;
    const std::string program = f.folder.path() + "/program";
    std::filesystem::create_directories(program);
    {
        std::ofstream exclude(program + "/Exclude.txt");
        exclude << "\"Track\"\n";
    }
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.SetProgramFolder(program);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    ASSERT_TRUE(frame.OpenDocumentFile(f.folder.path() + "/run.kcg"));
    frame.TabView()->setCurrentIndex(2);
    CKorvexItemsDoc& source = *frame.CurrentRun();
    source.PageCompiler().FormOut_Set("Track", "Oval");
    source.PageCompiler().FormOut_Set("Driver", "Me");
    source.PageCompiler().FormOut_Set("Car", "Red");
    source.PageCompiler().Src_Add("<TITLE>Setup</TITLE>");
    frame.CopyRunLog();
    EXPECT_EQ(frame.CopySource(), &source);
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc& run = *frame.CurrentRun();
    run.SetModifiedFlag(false);

    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    frame.PasteRunLog();
    EXPECT_FALSE(run.IsModified()) << "a cancelled paste changes nothing";

    QTimer::singleShot(0, [] {
        auto* paste = dynamic_cast<CPasteItemsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->DataBox()->isChecked());
        EXPECT_TRUE(paste->LayoutsBox()->isChecked());
        QTimer::singleShot(0, [] {
            auto* keys = dynamic_cast<CKeyExcludeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(keys, nullptr);
            const auto found = keys->SourceList()->findItems(QStringLiteral("Driver"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            keys->SourceList()->setCurrentItem(found[0]);
            keys->ExcludeSelected();
            keys->ExcludeSelected();  // already excluded: nothing more
            EXPECT_EQ(keys->ExcludedList()->count(), 2);
            keys->accept();
        });
        paste->EditKeysButton()->click();
        paste->accept();
    });
    frame.PasteRunLog();
    EXPECT_TRUE(run.IsModified());
    EXPECT_STREQ(run.PageCompiler().FormOut_Get("Car"), "Red");
    EXPECT_STREQ(run.PageCompiler().FormOut_Get("Track"), "") << "excluded from the start";
    EXPECT_STREQ(run.PageCompiler().FormOut_Get("Driver"), "") << "excluded in the key dialog";
    ASSERT_EQ(run.PageCompiler().Src_GetSize(), source.PageCompiler().Src_GetSize());
    EXPECT_STREQ(run.PageCompiler().Src_GetAt(run.PageCompiler().Src_GetSize() - 1), "<TITLE>Setup</TITLE>");
    std::ifstream written(program + "/Exclude.txt");
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "\"Driver\"\n\"Track\"\n");

    frame.TabView()->setCurrentIndex(2);
    frame.CloseCurrentRun();
    EXPECT_EQ(frame.CopySource(), nullptr);
}

// Search Database runs unless "EnableSearchPellam" is 0 (it is on when the setting is missing);
// its conditions dialog comes up over the frame and, cancelled, opens nothing. "EnableTelemetry"
// (on when missing) offers New Telem. Session in the same way.
TEST(MainFrame, SearchDatabaseFollowsItsSetting) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    bool shown = false;
    auto closeModal = [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    };
    EXPECT_TRUE(frame.SearchEnabled()) << "on by default";
    EXPECT_TRUE(frame.TelemetryEnabled()) << "on by default";
    f.settings.Write(KorvexChart::kSettingsKey, "EnableSearchPellam", "0");
    EXPECT_FALSE(frame.SearchEnabled());
    QTimer::singleShot(0, closeModal);
    frame.SearchDatabase();
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    f.settings.Write(KorvexChart::kSettingsKey, "EnableSearchPellam", "1");
    EXPECT_TRUE(frame.SearchEnabled());
    QTimer::singleShot(0, closeModal);
    frame.SearchDatabase();
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame.RunCount(), 0);

    QMenu* file = menuNamed(frame, QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    QAction* telemetry = commandNamed(frame, QStringLiteral("New &Telem. Session"));
    ASSERT_NE(telemetry, nullptr);
    f.settings.Write(KorvexChart::kSettingsKey, "EnableTelemetry", "0");
    QMetaObject::invokeMethod(file, "aboutToShow");
    EXPECT_FALSE(telemetry->isEnabled());
    f.settings.Write(KorvexChart::kSettingsKey, "EnableTelemetry", "1");
    QMetaObject::invokeMethod(file, "aboutToShow");
    EXPECT_TRUE(telemetry->isEnabled());
}

// New Car Configuration from a chosen configuration: the name proposed is the source's, the
// folder the source's folder; the copy opens as a configuration. The same name again is
// reported as taken and asked for anew, where Cancel ends.
TEST(MainFrame, NewCarConfigurationCopiesAndOpens) {
    Fixture f;
    const std::string data = f.folder.path() + "/";
    std::filesystem::create_directories(data + "Tarnwick");
    std::filesystem::copy_file(data + "run.kcg", data + "Tarnwick/TopFuel.kcg");
    CMainFrame frame(data, f.settings, KorvexChart::kSettingsKey);
    std::vector<std::string> seen;
    auto answer = [&seen](const char* name) {
        QTimer::singleShot(0, [&seen, name] {
            auto* dialog = dynamic_cast<CConfigNameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen.push_back(dialog->Name());
            dialog->Edit()->clear();
            EXPECT_FALSE(dialog->NextButton()->isEnabled());
            dialog->Edit()->setText(QString::fromLatin1(name));
            QTimer::singleShot(0, [&seen] {
                auto* folder = dynamic_cast<CConfigFolderDlg*>(QApplication::activeModalWidget());
                ASSERT_NE(folder, nullptr);
                seen.push_back(folder->Combo()->currentText().toStdString());
                folder->TryAccept();
            });
            dialog->accept();
        });
    };
    answer("Copy");
    frame.NewCarConfiguration(data + "Tarnwick/TopFuel.kcg");
    EXPECT_EQ(seen, (std::vector<std::string>{"TopFuel", "Tarnwick"}));
    EXPECT_TRUE(std::filesystem::exists(data + "Tarnwick/Copy.kcg"));
    ASSERT_EQ(frame.RunCount(), 1);
    EXPECT_TRUE(frame.CurrentRun()->IsConfigurationMode());

    seen.clear();
    answer("Copy");
    bool taken = false;
    // Watches for the message box, which comes after both dialogs.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&taken, &watch] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        watch.stop();
        taken = box->text().startsWith("File with that name already exists!");
        QTimer::singleShot(0, [] {
            if (auto* again = dynamic_cast<CConfigNameDlg*>(QApplication::activeModalWidget()))
                again->reject();
        });
        box->accept();
    });
    watch.start(5);
    frame.NewCarConfiguration(data + "Tarnwick/TopFuel.kcg");
    watch.stop();
    EXPECT_TRUE(taken);
    EXPECT_EQ(frame.RunCount(), 1);
}

// The screen sequence dialog: the new installation's rows, a typed share lowering the other
// one, a share over 100 rewritten, every row unchecked leaving preset 0 checked; OK stores.
TEST(MainFrame, ScreenSequenceDialogRows) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    KorvexChart::ScreenSequence sequence(f.settings);
    CScreenSequenceDlg dialog(sequence, &frame);
    const int expected[4][3] = {{50, 50, 0}, {0, 50, 50}, {50, 0, 50}, {30, 30, 40}};
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(dialog.Enabled(row)->isChecked()) << row;
        EXPECT_EQ(dialog.Channels(row)->text().toInt(), expected[row][0]) << row;
        EXPECT_EQ(dialog.Chart(row)->text().toInt(), expected[row][1]) << row;
        EXPECT_EQ(dialog.Log(row)->text().toInt(), expected[row][2]) << row;
    }
    EXPECT_FALSE(dialog.Enabled(4)->isChecked());
    EXPECT_FALSE(dialog.Channels(4)->isEnabled());

    dialog.Channels(0)->setText(QStringLiteral("80"));
    Q_EMIT dialog.Channels(0)->textEdited(QStringLiteral("80"));
    EXPECT_EQ(dialog.Chart(0)->text(), "20");
    EXPECT_EQ(dialog.Log(0)->text(), "0");
    dialog.Chart(1)->setText(QStringLiteral("150"));
    Q_EMIT dialog.Chart(1)->textEdited(QStringLiteral("150"));
    EXPECT_EQ(dialog.Chart(1)->text(), "100");
    for (int row = 0; row < 4; ++row)
        dialog.Enabled(row)->click();
    EXPECT_TRUE(dialog.Enabled(0)->isChecked()) << "at least one preset";
    EXPECT_TRUE(dialog.Channels(0)->isEnabled());
    EXPECT_FALSE(dialog.Enabled(3)->isChecked());
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    KorvexChart::ScreenSequence stored(f.settings);
    EXPECT_EQ(stored.Channels(0), 80);
    EXPECT_EQ(stored.Chart(0), 20);
    EXPECT_FALSE(stored.Enabled(3));
}

// AutoSync System Type: a stored name that is no button's shows none selected and OK keeps it;
// choosing the network model stores its name, "Disabled" the empty text; only the first model
// can be chosen.
TEST(MainFrame, AutoSyncSystemTypeDialog) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    struct Row {
        const char* stored;
        int click;  // button index, -1 none
        const char* expected;
    };
    const Row rows[] = {{"Other", -1, "Other"}, {"", 1, "ZBus10C"}, {"ZBus10C", 0, ""}};
    for (const Row& row : rows) {
        f.settings.Write(KorvexChart::kSettingsKey, "DefaultSystem", row.stored);
        QTimer::singleShot(0, [&row] {
            auto* dialog = dynamic_cast<CAutoSyncTypeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->Buttons().size(), 5u);
            int checked = 0;
            for (QRadioButton* b : dialog->Buttons())
                checked += b->isChecked() ? 1 : 0;
            EXPECT_EQ(checked, std::string(row.stored) == "Other" ? 0 : 1) << row.stored;
            EXPECT_TRUE(dialog->Buttons()[1]->isEnabled());
            EXPECT_FALSE(dialog->Buttons()[2]->isEnabled());
            if (row.click >= 0)
                dialog->Buttons()[static_cast<std::size_t>(row.click)]->click();
            dialog->accept();
        });
        frame.AutoSyncSystemType();
        std::string stored;
        f.settings.Read(KorvexChart::kSettingsKey, "DefaultSystem", stored);
        EXPECT_EQ(stored, row.expected) << row.stored;
    }
}

// Preferences: the empty settings' defaults, a card address of 65536 taken and 65537 refused,
// a scale shorter than a second refused, an unknown stored port kept unless a port is clicked;
// OK writes the settings and the serial device. Print Type stores 0 or 10.
TEST(MainFrame, PreferencesAndPrintTypeDialogs) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    auto closeBoxes = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
                box->accept();
    };
    {
        PreferenceValues values;
        values.m_ComPort = "/dev/ttyUSB0";
        CPreferencesDlg dialog(values, &frame);
        EXPECT_TRUE(dialog.PortButton(0)->isChecked());
        struct Row {
            const char* begin;
            const char* end;
            const char* address;
            bool taken;
        };
        const Row rows[] = {{"0", "0.5", "768", false}, {"0", "1", "65537", false}, {"x", "1", "768", false},
                            {"0", "1", "-1", false},    {"0", "1", "65536", true}};
        for (const Row& row : rows) {
            dialog.BeginEdit()->setText(QString::fromLatin1(row.begin));
            dialog.EndEdit()->setText(QString::fromLatin1(row.end));
            dialog.AddressEdit()->setText(QString::fromLatin1(row.address));
            QTimer::singleShot(0, closeBoxes);
            EXPECT_EQ(dialog.TryAccept(), row.taken) << row.begin << " " << row.end << " " << row.address;
        }
        EXPECT_EQ(dialog.Values().m_CardAddress, 65536u);
        EXPECT_EQ(dialog.Values().m_ComPort, "/dev/ttyUSB0");
    }
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CPreferencesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->BeginEdit()->text(), "-0.5");
        EXPECT_EQ(dialog->EndEdit()->text(), "10");
        EXPECT_EQ(dialog->AddressEdit()->text(), "768");
        EXPECT_EQ(dialog->ChannelFontSlider()->value(), 16);
        dialog->PortButton(3)->click();
        dialog->EndEdit()->setText(QStringLiteral("20"));
        dialog->LogFontSlider()->setValue(24);
        dialog->ChannelFontSlider()->setValue(20);
        ASSERT_TRUE(dialog->TryAccept());
        dialog->accept();
    });
    frame.EditPreferences();
    std::string port, end;
    f.settings.Read(KorvexChart::kSettingsKey, "LoggerCOMPort", port);
    f.settings.Read(KorvexChart::kSettingsKey, "UserWindowSeconds_End", end);
    EXPECT_EQ(port, "COM4");
    EXPECT_EQ(end, "20");
    EXPECT_EQ(CRt::m_sSerialDevice, "COM4");
    EXPECT_EQ(frame.PageView()->Page().Font().pixelSize(), 24) << "the log pages take the new size";
    EXPECT_EQ(frame.TabView()->widget(0)->font().pixelSize(), 20) << "the channel lists take theirs";
    CMainFrame again(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_EQ(again.TabView()->ChannelFontPixels(), 20);

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CPrintTypeDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Button(0)->isChecked());
        dialog->Button(1)->click();
        EXPECT_FALSE(dialog->Button(0)->isChecked());
        dialog->accept();
    });
    frame.SelectPrintType();
    std::string type;
    f.settings.Read(KorvexChart::kSettingsKey, "PrintingType", type);
    EXPECT_EQ(type, "10");
}

// The QuickGraph dialog over a run: Save writes its charted channel with its colour, Load
// charts a set instead of the charted channels, a missing set is reported and the dialog stays;
// Set As Auto QGraph stores the name, and the set is charted when the run becomes current
// again and taken off when it stops being current.
TEST(MainFrame, QuickGraphDialogAndAutoQGraph) {
    Fixture f;
    const std::string program = f.folder.path() + "/program";
    std::filesystem::create_directories(program + "/QGraphs");
    {
        std::ofstream rpm(program + "/QGraphs/RpmOnly.qgr");
        rpm << "'Rpm',\t(0,255,0)\n";
    }
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.SetProgramFolder(program);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc& run = *frame.CurrentRun();
    auto onDialog = [](std::function<void(CQuickGraphDlg&)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = dynamic_cast<CQuickGraphDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    };
    onDialog([](CQuickGraphDlg& d) {
        EXPECT_EQ(d.Names()->count(), 1);
        d.Names()->setEditText(QStringLiteral("Mine"));
        d.SaveSet();
    });
    frame.QuickGraphDialog();
    std::ifstream saved(program + "/QGraphs/Mine.qgr");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "'Speed',\t(0,0,255)\n");

    bool reported = false;
    onDialog([&reported](CQuickGraphDlg& d) {
        d.Names()->setEditText(QStringLiteral("Absent"));
        QTimer::singleShot(0, [&reported] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                reported = box->windowTitle() == "Cannot Open File";
                box->accept();
            }
        });
        d.LoadSet();
        EXPECT_TRUE(d.isVisible()) << "the dialog stays";
        d.Names()->setEditText(QStringLiteral("RpmOnly"));
        d.LoadSet();
    });
    frame.QuickGraphDialog();
    EXPECT_TRUE(reported);
    EXPECT_TRUE(frame.ChartDoc().IsCharted(run, run.Channel_ID("Rpm")));
    EXPECT_FALSE(frame.ChartDoc().IsCharted(run, run.Channel_ID("Speed")));
    EXPECT_EQ(frame.ChartDoc().ChannelColour(run, run.Channel_ID("Rpm")), 0x00FF00u);

    onDialog([](CQuickGraphDlg& d) {
        d.Names()->setEditText(QStringLiteral("Mine"));
        d.SetAuto();
    });
    frame.QuickGraphDialog();
    EXPECT_EQ(frame.AutoQGraph(), "Mine");
    std::string stored;
    f.settings.Read(KorvexChart::kSettingsKey, "AutoQGraph", stored);
    EXPECT_EQ(stored, "Mine");
    frame.TabView()->setCurrentIndex(0);
    frame.TabView()->setCurrentIndex(1);
    EXPECT_TRUE(frame.ChartDoc().IsCharted(run, run.Channel_ID("Speed"))) << "charted on becoming current";
    frame.TabView()->setCurrentIndex(0);
    EXPECT_FALSE(frame.ChartDoc().IsCharted(run, run.Channel_ID("Speed"))) << "taken off when it stops";

    onDialog([](CQuickGraphDlg& d) { d.ClearAuto(); });
    frame.QuickGraphDialog();
    CMainFrame again(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_EQ(again.AutoQGraph(), "");
}

// Pick Colors: a double click switches a colour off, so new entries skip it; with every colour
// off OK is refused and the dialog stays; OK with one on writes ChartColors.txt.
TEST(MainFrame, PickColorsSwitchesColoursAndWritesTheList) {
    Fixture f;
    const std::string file = f.folder.path() + "/ChartColors.txt";
    {
        std::ofstream colours(file);
        colours << "Y 255 0 0\nN 0 255 0\nY 0 0 255\n";
    }
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    KorvexChart::ChartColorList& list = frame.ChartDoc().Colours();
    list.SetFile(file);
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CSelectColorsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->List()->count(), 3);
        dialog->ToggleRow(0);
        dialog->ToggleRow(2);
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        EXPECT_FALSE(dialog->TryAccept()) << "no colour on";
        dialog->ToggleRow(1);
        EXPECT_TRUE(dialog->TryAccept());
        dialog->accept();
    });
    frame.PickColors();
    EXPECT_EQ(list.NextColour(), 0x00FF00u);
    EXPECT_EQ(list.NextColour(), 0x00FF00u);
    std::ifstream written(file);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "N\t255\t  0\t  0\nY\t  0\t255\t  0\nN\t  0\t  0\t255\n");
}

// Chart Colors: the lists hold ChartColors.txt's colours (switched off ones too), a preset not
// among them selects black or white; choosing colours without the desktop's writes the four
// settings and the chart draws on the chosen background; the next frame reads them back.
TEST(MainFrame, ChartColorsChooseAndKeepTheChartColours) {
    Fixture f;
    const std::string program = f.folder.path() + "/program";
    std::filesystem::create_directories(program);
    {
        std::ofstream colours(program + "/ChartColors.txt");
        colours << "Y 255 0 0\nN 255 255 255\nY 0 0 0\nY 0 0 255\n";
    }
    {
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        frame.SetProgramFolder(program);
        EXPECT_EQ(frame.ChartDoc().Background(), 0xFFFFFFu) << "the desktop's window colour";
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<CChartColorsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->List(0)->count(), 4);
            EXPECT_TRUE(dialog->WindowsBox()->isChecked());
            EXPECT_EQ(dialog->List(CChartColorsDlg::kBackground)->currentRow(), 1);
            EXPECT_EQ(dialog->List(CChartColorsDlg::kForeground)->currentRow(), 2);
            dialog->WindowsBox()->setChecked(false);
            dialog->List(CChartColorsDlg::kForeground)->setCurrentRow(3);
            dialog->List(CChartColorsDlg::kBackground)->setCurrentRow(2);
            dialog->List(CChartColorsDlg::kAverage)->setCurrentRow(0);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame.ChartColors();
        EXPECT_EQ(frame.ChartDoc().Foreground(), 0xFF0000u);
        EXPECT_EQ(frame.ChartDoc().Background(), 0x000000u);
        EXPECT_EQ(frame.ChartDoc().AverageColour(), 0x0000FFu);
        VykPlatform::RecordingDrawSurface surface;
        frame.ChartDoc().Draw(surface, VykPlatform::DrawRect{0, 0, 100, 100});
        ASSERT_FALSE(surface.m_Calls.empty());
        EXPECT_NE(surface.m_Calls.front().find("000000"), std::string::npos) << surface.m_Calls.front();
    }
    std::string flag;
    f.settings.Read(KorvexChart::kSettingsKey, "ChartWindowsColors", flag);
    EXPECT_EQ(flag, "0");
    CMainFrame again(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_EQ(again.ChartDoc().Foreground(), 0xFF0000u);
    EXPECT_EQ(again.ChartDoc().Background(), 0x000000u);
}

// Renaming a log page from its tab: a configuration's page takes the new title on its tab and
// in its source and the configuration is modified; a run's tabs cannot be renamed.
TEST(MainFrame, PageTabOfAConfigurationIsRenamed) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.folder.path() + "/run.kcg"));
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc& config = *frame.CurrentRun();
    ASSERT_TRUE(config.IsConfigurationMode());
    config.PageCompiler().Src_Add("<TITLE>Setup</TITLE>Text");
    frame.ShowDocumentPages(nullptr);
    frame.ShowDocumentPages(&config);
    ASSERT_GE(frame.PageView()->Tabs().count(), 1);
    const int tab = frame.PageView()->Tabs().count() - 1;
    config.SetModifiedFlag(false);
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CPageTitleDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Title(), "Setup");
        dialog->Edit()->setText(QStringLiteral("Tyres"));
        dialog->accept();
    });
    frame.RenamePageTab(tab);
    EXPECT_EQ(frame.PageView()->Tabs().tabText(tab), "Tyres");
    std::string title;
    config.PageCompiler().Src_GetTitle(tab, title);
    EXPECT_EQ(title, "Tyres");
    EXPECT_TRUE(config.IsModified());

    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(2);
    ASSERT_FALSE(frame.CurrentRun()->IsConfigurationMode());
    bool shown = false;
    closeNextModal(shown);
    frame.RenamePageTab(0);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

// User Scale: the time axis's user scale, -0.5 to 10 s on a new installation, then what the
// settings held at start-up.
TEST(MainFrame, UserScaleTakesTheStoredTimeScale) {
    Fixture f;
    {
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        ASSERT_TRUE(frame.OpenDocumentFile(f.path));
        frame.ChartView()->AutoScale();
        frame.TabView()->setCurrentIndex(1);
        frame.UserScale();
        EXPECT_DOUBLE_EQ(frame.ChartDoc().Plot().X_Scale_Start(), -0.5);
        EXPECT_DOUBLE_EQ(frame.ChartDoc().Plot().X_Scale_End(), 10.0);
    }
    f.settings.Write(KorvexChart::kSettingsKey, "UserWindowSeconds_Begin", "1");
    f.settings.Write(KorvexChart::kSettingsKey, "UserWindowSeconds_End", "3");
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.ChartView()->AutoScale();
    frame.UserScale();
    EXPECT_DOUBLE_EQ(frame.ChartDoc().Plot().X_Scale_Start(), 1.0);
    EXPECT_DOUBLE_EQ(frame.ChartDoc().Plot().X_Scale_End(), 3.0);
}

// A right click on a channel button opens the channel's parameter page over the frame; closed
// without OK it leaves the run unmodified.
TEST(MainFrame, RightClickOnAChannelButtonEditsTheChannel) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc& run = *frame.CurrentRun();
    run.SetModifiedFlag(false);
    QList<QPushButton*> buttons = frame.TabView()->widget(1)->findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    bool shown = false;
    rejectNextDialog(shown);
    Q_EMIT buttons[0]->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(run.IsModified());
}

// The menu commands with keys of their own.
TEST(MainFrame, AcceleratorKeys) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    std::vector<std::string> keys;
    for (QAction* action : frame.findChildren<QAction*>())
        if (!action->shortcut().isEmpty())
            keys.push_back(action->shortcut().toString().toStdString());
    for (const char* key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+M", "Ctrl+P", "Ctrl+C"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

// Set Start Time confirms with the run's name and the cursor time; Cancel changes nothing, OK
// makes the cursor's moment time 0 and marks the run modified.
TEST(MainFrame, SetStartTimeIsConfirmedFirst) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.TabView()->setCurrentIndex(1);
    CKorvexItemsDoc& run = *frame.CurrentRun();
    run.SetModifiedFlag(false);
    frame.ChartDoc().SetCursorTime(0.5);
    const double before = run.Channel_FileStartTime();
    for (bool ok : {false, true}) {
        QTimer::singleShot(0, [ok, &run] {
            auto* dialog = dynamic_cast<CStartTimeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->FileEdit()->text().toStdString(), run.Title());
            EXPECT_EQ(dialog->TimeEdit()->text(), "0.5");
            EXPECT_TRUE(dialog->TimeEdit()->isReadOnly());
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        frame.SetStartTime();
        EXPECT_EQ(run.IsModified(), ok);
    }
    EXPECT_NEAR(run.Channel_FileStartTime(), before - 0.5, 1e-12);
}

// The mouse style of the preferences: the traditional style moves the cursor with the left
// button and zooms with a box drawn by the right; "Standard Windows" swaps the two. The style
// is read at start and taken at once from the Preferences dialog.
TEST(MainFrame, MouseStyleChoosesTheCursorAndZoomButtons) {
    struct Row {
        const char* stored;
        Qt::MouseButton cursor;
        Qt::MouseButton zoom;
    };
    const Row rows[] = {{"0", Qt::LeftButton, Qt::RightButton}, {"1", Qt::RightButton, Qt::LeftButton}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        Fixture f;
        f.settings.Write(KorvexChart::kSettingsKey, "WindowsMouseStyle", row.stored);
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        frame.resize(900, 700);
        ASSERT_TRUE(frame.OpenDocumentFile(f.path));
        CKorvexChartView* view = frame.ChartView();
        view->AutoScale();
        view->grab();
        CRtMultiRtPlot& plot = frame.ChartDoc().Plot();
        const CPlot& grid = *plot.GetPlot(0);
        const int y = (grid.m_Top + grid.m_Bottom) / 2;

        const QPoint cursorAt(grid.XToPixel(1.0), y);
        mouse(view, QEvent::MouseButtonPress, row.cursor, cursorAt);
        mouse(view, QEvent::MouseButtonRelease, row.cursor, cursorAt);
        EXPECT_NEAR(frame.ChartDoc().CursorTime(), 1.0, 0.01);

        // A box from 0.5 s to 1.5 s: the X scale takes it, the cursor stays.
        const QPoint from(grid.XToPixel(0.5), grid.m_Top + 5);
        const QPoint to(grid.XToPixel(1.5), grid.m_Bottom - 5);
        mouse(view, QEvent::MouseButtonPress, row.zoom, from);
        mouse(view, QEvent::MouseMove, row.zoom, to);
        mouse(view, QEvent::MouseButtonRelease, row.zoom, to);
        EXPECT_NEAR(plot.X_Scale_Start(), 0.5, 0.01);
        EXPECT_NEAR(plot.X_Scale_End(), 1.5, 0.01);
        EXPECT_NEAR(frame.ChartDoc().CursorTime(), 1.0, 0.01);
    }

    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    EXPECT_EQ(frame.ChartView()->MouseStyle(), CKorvexChartView::kTraditionalMouse) << "default";
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CPreferencesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->MouseButton(0)->isChecked());
        dialog->MouseButton(1)->click();
        ASSERT_TRUE(dialog->TryAccept());
        dialog->accept();
    });
    frame.EditPreferences();
    EXPECT_EQ(frame.ChartView()->MouseStyle(), CKorvexChartView::kWindowsMouse);
}

// Print and Print Preview are offered while the chart has entries or the whole window is
// printed, Print Setup always. Print writes the chart as one page through the printer (a PDF
// file here); a printer that refuses the job is reported. With "Print Whole Window" the
// preview shows the window scaled to the page's width from its top, the rest of the page blank.
TEST(MainFrame, PrintingTheChartOrTheWholeWindow) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);
    std::string output = f.folder.path() + "/chart.pdf";
    int printDialogs = 0;
    int setups = 0;
    QImage previewPage;
    PrintDialogs dialogs;
    dialogs.m_Print = [&](QPrinter& printer, QWidget*) {
        ++printDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output));
        return true;
    };
    dialogs.m_PageSetup = [&](QPrinter&, QWidget*) {
        ++setups;
        return true;
    };
    dialogs.m_Preview = [&](QPrinter&, const std::function<bool(QPaintDevice&)>& paint, QWidget*) {
        previewPage = QImage(400, 1000, QImage::Format_RGB32);
        previewPage.fill(Qt::white);
        EXPECT_TRUE(paint(previewPage));
    };
    frame.SetPrintDialogs(dialogs);
    QAction* print = commandNamed(frame, "&Print...");
    QAction* preview = commandNamed(frame, "Print Pre&view");
    QAction* setup = commandNamed(frame, "P&rint Setup...");
    ASSERT_NE(print, nullptr);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(frame.ToolBar()->actions().contains(print));

    frame.ChartView()->grab();
    EXPECT_FALSE(print->isEnabled()) << "an empty chart";
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_TRUE(setup->isEnabled());
    EXPECT_FALSE(frame.FilePrint());
    EXPECT_EQ(printDialogs, 0);
    setup->trigger();
    EXPECT_EQ(setups, 1);

    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    frame.ChartView()->grab();
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(preview->isEnabled());
    print->trigger();
    EXPECT_EQ(printDialogs, 1);
    std::ifstream in(output, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string pdf = bytes.str();
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
    EXPECT_GT(frame.ChartView()->grab().width(), 0) << "the screen drawing comes back after the page";
    EXPECT_TRUE(frame.ChartView()->FieldsShown());

    output = f.folder.path() + "/no-such-folder/chart.pdf";
    QString shown;
    closeNextMessageBox(shown);
    EXPECT_FALSE(frame.FilePrint());
    EXPECT_EQ(shown, "Print");

    // The whole window, 900 x 700, on a 400 x 1000 page: 400 x 311 from the top left.
    frame.CloseCurrentRun();
    frame.ChartView()->grab();
    f.settings.Write(KorvexChart::kSettingsKey, "PrintingType", "10");
    QMenu* file = menuNamed(frame, "&File");
    ASSERT_NE(file, nullptr);
    Q_EMIT file->aboutToShow();
    EXPECT_TRUE(print->isEnabled()) << "the whole window prints without entries";
    preview->trigger();
    ASSERT_FALSE(previewPage.isNull());
    bool drawn = false;
    for (int y = 0; y < 311 && !drawn; y += 5)
        for (int x = 0; x < 400 && !drawn; x += 5)
            drawn = previewPage.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn) << "the window's image at the top";
    for (int y : {313, 500, 999})
        for (int x : {0, 200, 399})
            EXPECT_EQ(previewPage.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

// Ctrl+C closes the current run, except in a text box of the log pages: there it copies the
// selected text and closes nothing.
TEST(MainFrame, CtrlCCopiesInAPageBoxAndClosesElsewhere) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    run.PageCompiler().Src_Add("<TITLE>Car</TITLE><INPUT TYPE=text NAME=Driver SIZE=20>");
    run.PageCompiler().FormOut_Set("Driver", "Ann Lee");
    run.SetModifiedFlag(false);
    frame.TabView()->setCurrentIndex(0);
    frame.TabView()->setCurrentIndex(1);
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* box = frame.PageView()->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("Ann Lee"));
    box->setFocus();
    box->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Ann Lee");
    EXPECT_EQ(frame.RunCount(), 1);

    // In the chart pane, Save and Close are the chart's, which cannot be saved or closed: the
    // keys, the menu and the tool bar do nothing there.
    frame.ChartView()->setFocus();
    ASSERT_TRUE(frame.ChartPaneActive());
    run.SetModifiedFlag();
    QTest::keyClick(frame.ChartView(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(frame.ChartView(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(frame.RunCount(), 1);
    EXPECT_TRUE(run.IsModified()) << "not saved";
    QMenu* file = menuNamed(frame, QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    QMetaObject::invokeMethod(file, "aboutToShow");
    for (const char* command : {"&Save", "Save &As...", "&Close"})
        EXPECT_FALSE(commandNamed(frame, QString::fromLatin1(command))->isEnabled()) << command;
    QMetaObject::invokeMethod(file, "aboutToHide");
    for (QAction* action : frame.ToolBar()->actions())
        if (action->text() == "Close")
            action->trigger();
    EXPECT_EQ(frame.RunCount(), 1);

    run.SetModifiedFlag(false);
    frame.TabView()->setFocus();
    EXPECT_FALSE(frame.ChartPaneActive());
    QTest::keyClick(frame.TabView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(frame.RunCount(), 0);
}

// A telemetry session from start to end against a real-time unit on a pseudo-terminal: New
// Telem. Session on a Vantrel configuration, Run polls the unit at every tick and charts live,
// Stop ends the acquisition and keeps the data, which Save writes and a reopened file reads
// back; Erase empties the run.
TEST(MainFrame, TelemetrySessionRunsStopsSavesAndErases) {
    Fixture f;
    std::atomic<bool> done{false};
    VykTest::PtyDevice unit;
    // Ends the unit's loop however the test ends; the unit's thread is joined after it.
    struct StopUnit {
        std::atomic<bool>& done;
        ~StopUnit() { done = true; }
    } stopUnit{done};
    // Frame bytes 2 and 3: the RPM reading, 3000.
    std::vector<std::uint8_t> frameBytes(54, 0);
    frameBytes[0] = 'F';
    frameBytes[1] = 'R';
    frameBytes[2] = 0x0B;
    frameBytes[3] = 0xB8;
    frameBytes[53] = static_cast<std::uint8_t>(0x0B + 0xB8);
    unit.Serve([&](VykTest::PtyDevice& pty) {
        while (!done)
            if (pty.ReadByte(20) == 'B')
                pty.Write(frameBytes);
    });
    const std::string folder = f.folder.path() + "/Tarnwick";
    std::filesystem::create_directories(folder);
    {
        CKorvexItemsDoc config;
        const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.05", 0.05);
        config.Op_Add("VANTRELREALTIME", "Status", "VantrelBuffer: (0=>0,1=>1)[(0,10),%-5.0lf,]", "0.0",
                      timer.c_str(), 0, 1, 0.0);
        config.Op_Add("RPM", "Rpm", "VantrelBuffer: (0=>0,1=>1)[(0,10000),%-5.0lf,]", "0.0", timer.c_str(), 0, 1,
                      0.0);
        config.Op_CompileAll_AB();
        config.Op_CompileAll_C();
        config.PageCompiler().FormOut_Set("_RECTYPE", KorvexChart::kVantrelType);
        config.PageCompiler().FormOut_Set("_AutoOn(Rpm)", "RGB(255,0,0)");
        ASSERT_TRUE(config.OnSaveDocument(folder + "/live.kcg"));
    }
    f.settings.Write(KorvexChart::kSettingsKey, "LoggerCOMPort", unit.Path());
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);

    // The chooser takes the configuration; the save of the fresh session is cancelled.
    QTimer::singleShot(0, [] {
        QWidget* chooser = QApplication::activeModalWidget();
        ASSERT_NE(chooser, nullptr);
        for (QPushButton* b : chooser->findChildren<QPushButton*>())
            if (b->text() == "OK") {
                QTimer::singleShot(0, [] {
                    if (auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                        save->reject();
                });
                b->click();
            }
    });
    ASSERT_TRUE(frame.FileNew(true));
    CKorvexItemsDoc* run = frame.CurrentRun();
    ASSERT_NE(run, nullptr);
    // The run is named in the configuration's folder under the data folder (it used to be a
    // bare name, saved in the program's current folder).
    EXPECT_EQ(run->PathName().rfind(folder + "/live/", 0), 0u) << run->PathName();
    // Its name starts with the letter of the configuration's folder under the data root (it took
    // the configuration's own initial, "l"); the empty run log adds only the date's zeros.
    EXPECT_EQ(std::filesystem::path(run->PathName()).filename().string(), "T000000.kvx");
    EXPECT_TRUE(run->IsTelemetrySession());
    EXPECT_FALSE(run->IsConfigurationMode());
    const int rpm = run->Channel_ID("Rpm");
    ASSERT_GE(rpm, 0);
    EXPECT_TRUE(frame.ChartDoc().IsCharted(*run, rpm)) << "its auto channel is charted";

    VykPlatform::ManualTimerService timers;
    run->SetTimerService(&timers);
    frame.StartAcquisition();
    ASSERT_TRUE(run->IsAcquiringData());
    EXPECT_TRUE(frame.IsLive());
    ASSERT_FALSE(timers.m_Started.empty());
    const unsigned tick = timers.m_Started.back();
    // The unit answers on its own thread: tick until its reading has come.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (run->Channel(rpm)->CurrentValue() != 3000.0 && std::chrono::steady_clock::now() < deadline) {
        timers.Fire(tick);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(run->Channel(rpm)->CurrentValue(), 3000.0);
    timers.Fire(tick, 20);
    for (int i = 0; i < 12; ++i)
        frame.LiveTick();
    EXPECT_TRUE(frame.IsLive()) << "ticks without errors keep the session live";
    frame.ChartView()->grab();
    EXPECT_TRUE(frame.ChartView()->HadEntries());

    frame.StopAcquisition();
    EXPECT_FALSE(run->IsAcquiringData());
    EXPECT_FALSE(frame.IsLive());
    EXPECT_TRUE(run->IsModified());
    EXPECT_TRUE(timers.RunningCount() == 0) << "the acquisition's timers are killed";
    const int samples = run->Channel(rpm)->Buffer().m_Count;
    EXPECT_GT(samples, 20);

    ASSERT_TRUE(frame.FileSave(*run));
    EXPECT_FALSE(run->IsModified());
    {
        CKorvexItemsDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(run->PathName()));
        const int id = reopened.Channel_ID("Rpm");
        ASSERT_GE(id, 0);
        const CRtIoBuffer& kept = reopened.Channel(id)->Buffer();
        EXPECT_EQ(kept.m_Count, samples);
        EXPECT_EQ(kept.At(kept.Newest()), 3000.0);
    }

    frame.EraseAcquisition();
    EXPECT_EQ(run->Channel(rpm)->Buffer().m_Count, 0);
    EXPECT_TRUE(run->IsModified());
}

// A cursor press in the leftmost 30 pixels moves the grid to the next entry and leaves the
// cursor; so does a click on the grid channel's button. The rightmost 30 pixels move the second
// grid only with the double grid on; otherwise the press moves the cursor there. Moving a grid
// or switching the double grid used to leave the chart blank until its next rescale.
TEST(MainFrame, ChartEdgesAndTheGridButtonMoveTheGrid) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    ASSERT_TRUE(frame.ChartDoc().ToggleChannel(run, run.Channel_ID("Rpm")));
    CKorvexChartView* view = frame.ChartView();
    view->grab();
    CRtMultiRtPlot& plot = frame.ChartDoc().Plot();
    ASSERT_EQ(plot.GetSize(), 2);
    const int first = frame.ChartDoc().GridEntry();
    const CPlot& grid = *plot.GetPlot(first);
    const int y = (grid.m_Top + grid.m_Bottom) / 2;
    view->MoveCursor(grid.XToPixel(1.0));
    const double cursor = frame.ChartDoc().CursorTime();

    auto press = [view, y](int x) {
        mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(x, y));
        mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(x, y));
        view->grab();
    };
    press(CKorvexChartView::kEdgePixels - 1);
    EXPECT_NE(frame.ChartDoc().GridEntry(), first);
    EXPECT_GE(frame.ChartDoc().GridEntry(), 0) << "the chart still draws after the grid moved";
    EXPECT_EQ(frame.ChartDoc().CursorTime(), cursor);
    view->GridButton()->click();
    view->grab();
    EXPECT_EQ(frame.ChartDoc().GridEntry(), first) << "two entries: the button wraps back";

    const auto secondGrid = [&plot] {
        for (int i = 0; i < plot.GetSize(); ++i)
            if (plot.Y_Flags(i) & CRtMultiRtPlot::kRightAxisEntry)
                return i;
        return -1;
    };
    const int right = view->width() - CKorvexChartView::kEdgePixels + 1;
    const int before = secondGrid();
    press(right);
    EXPECT_EQ(secondGrid(), before) << "no double grid";
    EXPECT_NE(frame.ChartDoc().CursorTime(), cursor) << "the press moved the cursor";
    frame.ToggleDoubleGrid();
    view->grab();
    const double moved = frame.ChartDoc().CursorTime();
    press(right);
    EXPECT_NE(secondGrid(), before);
    EXPECT_EQ(frame.ChartDoc().CursorTime(), moved);
}

// A zoom box narrower than the minimum is widened around its centre: 0.5 s against time, 200
// units against the distance channel in alternate X mode.
TEST(MainFrame, NarrowZoomBoxesWidenToTheModesMinimum) {
    struct Row {
        bool alternate;
        double from, to;
        double start, end;
    };
    const Row rows[] = {{false, 1.0, 1.2, 0.85, 1.35}, {true, 100.0, 150.0, 25.0, 225.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alternate ? "alternate X" : "time");
        Fixture f;
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        frame.resize(900, 700);
        ASSERT_TRUE(frame.OpenDocumentFile(f.path));
        CKorvexItemsDoc& run = *frame.CurrentRun();
        run.m_AltAxisChannel = run.Channel_ID("Speed");  // Speed k at sample k: 0 .. 200
        if (row.alternate) {
            frame.ChartDoc().SetAltUserScale(0.0, 200.0);
            frame.ChartDoc().SetAlternateX(true);
        }
        CKorvexChartView* view = frame.ChartView();
        if (!row.alternate)
            view->AutoScale();
        view->grab();
        CRtMultiRtPlot& plot = frame.ChartDoc().Plot();
        const CPlot& grid = *plot.GetPlot(frame.ChartDoc().GridEntry());
        const QPoint from(grid.XToPixel(row.from), grid.m_Top + 5);
        const QPoint to(grid.XToPixel(row.to), grid.m_Bottom - 5);
        mouse(view, QEvent::MouseButtonPress, Qt::RightButton, from);
        mouse(view, QEvent::MouseButtonRelease, Qt::RightButton, to);
        const double pixel = (plot.X_Scale_End() - plot.X_Scale_Start()) / 100.0;
        EXPECT_NEAR(plot.X_Scale_Start(), row.start, pixel);
        EXPECT_NEAR(plot.X_Scale_End(), row.end, pixel);
    }
}

// The log pages' fields bound to the chart follow it: the X range every scale command leaves
// ("$ChartTimeMin", "$ChartTimeMax"), the averaging window set with '[' and ']', and the grid
// channel once a drawing finds another one. They used to keep the values of the page's build.
TEST(MainFrame, LogPageFieldsFollowTheChart) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    CKorvexItemsDoc& run = *frame.CurrentRun();
    run.PageCompiler().Src_Add("<TITLE>Chart</TITLE>"
                               "<INPUT TYPE=staticbox VALUE=\"$ChartTimeMin\" UPDATEDBY=\"$ChartTimeMin\">"
                               "<INPUT TYPE=staticbox VALUE=\"$ChartTimeMax\" UPDATEDBY=\"$ChartTimeMax\">"
                               "<INPUT TYPE=staticbox VALUE=\"$AvgTimeMin\" UPDATEDBY=\"$AvgTimeMin\">"
                               "<INPUT TYPE=staticbox VALUE=\"$AvgTimeMax\" UPDATEDBY=\"$AvgTimeMax\">"
                               "<INPUT TYPE=staticbox VALUE=\"$GridChannel\" UPDATEDBY=\"$GridChannel\">");
    frame.TabView()->setCurrentIndex(0);
    frame.TabView()->setCurrentIndex(1);
    const QList<QLineEdit*> fields = frame.PageView()->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 5);
    auto shown = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%lg", value);
        return QString::fromLatin1(text);
    };
    CKorvexChartView* view = frame.ChartView();
    CRtMultiRtPlot& plot = frame.ChartDoc().Plot();
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Auto Scale", [view] { view->AutoScale(); }},
        {"Zoom In", [view] { view->ZoomIn(); }},
        {"Shift Right", [view] { view->ShiftRight(); }},
        {"Zoom Out", [view] { view->ZoomOut(); }},
        {"Shift Left", [view] { view->ShiftLeft(); }},
        {"User Scale", [&frame] { frame.UserScale(); }},
    };
    for (const auto& [name, command] : commands) {
        command();
        EXPECT_EQ(fields[0]->text(), shown(plot.X_Scale_Start())) << name;
        EXPECT_EQ(fields[1]->text(), shown(plot.X_Scale_End())) << name;
    }

    view->AutoScale();
    view->grab();
    EXPECT_EQ(fields[4]->text(), "Speed");
    const CPlot& grid = *plot.GetPlot(frame.ChartDoc().GridEntry());
    view->MoveCursor(grid.XToPixel(0.5));
    key(view, Qt::Key_BracketLeft);
    EXPECT_EQ(fields[2]->text(), shown(frame.ChartDoc().AverageStart()));
    EXPECT_NE(fields[2]->text(), "0");
    view->MoveCursor(grid.XToPixel(1.5));
    key(view, Qt::Key_BracketRight);
    EXPECT_EQ(fields[3]->text(), shown(frame.ChartDoc().AverageEnd()));

    ASSERT_TRUE(frame.ChartDoc().ToggleChannel(run, run.Channel_ID("Rpm")));
    frame.ChangeGridLegend();
    view->grab();
    EXPECT_EQ(fields[4]->text(), "Rpm");
}

// A live tick raises the live run's pending acquisition error only while the chart is empty;
// with curves, continuing them raises the errors of the runs they belong to. The error of a
// live run without a curve among other runs' curves used to end the live charting.
TEST(MainFrame, LiveTickRaisesTheLiveRunsErrorOnlyOnAnEmptyChart) {
    Fixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.resize(900, 700);
    ASSERT_TRUE(frame.OpenDocumentFile(f.path));
    CKorvexItemsDoc& charted = *frame.CurrentRun();
    std::filesystem::copy_file(f.path, f.folder.path() + "/live.kvx");
    ASSERT_TRUE(frame.OpenDocumentFile(f.folder.path() + "/live.kvx"));
    CKorvexItemsDoc& live = *frame.CurrentRun();
    ASSERT_NE(&live, &charted);
    frame.ChartDoc().RemoveRun(live);
    frame.ChartView()->grab();
    ASSERT_TRUE(frame.ChartView()->HadEntries());

    constexpr int kSerialFailure = 7;
    live.RecordError(CRtIoError(kSerialFailure, nullptr, "link"));
    frame.ChartDoc().StartLive(&live);
    for (int i = 0; i < 12; ++i)
        frame.LiveTick();
    EXPECT_EQ(frame.ChartDoc().LiveRun(), &live) << "the curves are another run's: no error raised";

    frame.ChartDoc().RemoveRun(charted);
    frame.ChartView()->grab();
    ASSERT_FALSE(frame.ChartView()->HadEntries());
    QString box;
    closeNextMessageBox(box);
    frame.LiveTick();
    EXPECT_EQ(box, "RT Error");
    EXPECT_EQ(frame.ChartDoc().LiveRun(), nullptr) << "an empty chart raises the live run's error";
}

// The averaging cursors are drawn in the chart's averaging-cursor colour (Chart Colors), not in
// a fixed one; a change of the desktop's colours reaches a chart in the desktop's colours.
TEST(MainFrame, AveragingCursorsAndDesktopColours) {
    Fixture f;
    f.settings.Write(KorvexChart::kSettingsKey, "ChartWindowsColors", "0");
    f.settings.Write(KorvexChart::kSettingsKey, "ChartForegroundColor", "0");
    f.settings.Write(KorvexChart::kSettingsKey, "ChartBackgroundColor", std::to_string(0xFFFFFF));
    f.settings.Write(KorvexChart::kSettingsKey, "ChartAvgCursorsColor", std::to_string(0xFF00FF));  // magenta
    {
        CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
        frame.resize(900, 700);
        ASSERT_TRUE(frame.OpenDocumentFile(f.path));
        CKorvexChartView* view = frame.ChartView();
        view->AutoScale();
        auto magenta = [view] {
            const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == qRgb(255, 0, 255) ? 1 : 0;
            return n;
        };
        EXPECT_EQ(magenta(), 0);
        const CPlot& grid = *frame.ChartDoc().Plot().GetPlot(0);
        view->MoveCursor(grid.XToPixel(0.5));
        key(view, Qt::Key_BracketLeft);
        view->MoveCursor(grid.XToPixel(1.5));
        key(view, Qt::Key_BracketRight);
        EXPECT_GT(magenta(), 100);
    }

    f.settings.Write(KorvexChart::kSettingsKey, "ChartWindowsColors", "1");
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Base, QColor(10, 20, 30));
    QApplication::setPalette(changed);
    QApplication::processEvents();
    EXPECT_EQ(frame.ChartDoc().Background(), 0x1E140Au) << "the desktop's window colour, as 0x00BBGGRR";
    QApplication::setPalette(before);
    QApplication::processEvents();
}
