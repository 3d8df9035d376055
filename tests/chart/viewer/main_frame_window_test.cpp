// The main frame's window-level behaviour (offscreen): the text export's save chooser, File New
// letting go of the current run before its chooser, the Convert Old Configurations dialog, the
// mouse wheel of the pane splitter, the status bar's lock-key indicators and the start-up switch
// for a maximised window.
#include "chart/tagpages/process_launcher.h"
#include "chart/viewer/app/ascii_dump_dialog.h"
#include "chart/viewer/app/convert_config_dialog.h"
#include "chart/viewer/app/key_indicators.h"
#include "chart/viewer/app/korvex_chart_app.h"
#include "chart/viewer/app/korvex_chart_view.h"
#include "chart/viewer/app/main_frame.h"
#include "chart/viewer/korvex_items_doc.h"

#include "main_frame_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A data root holding wnd.kvx (Speed 0..100 every 10 ms, charted by its "_AutoOn" tag) and
// its configuration wnd.kcg.
class WndFixture : public MainFrameTest::DataRoot {
public:
    WndFixture() {
        CKorvexItemsDoc config;
        const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
        config.Op_Add("", "Speed", "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_CompileAll_AB();
        config.Op_CompileAll_C();
        config.OnSaveDocument(folder.path() + "/wnd.kcg");
        std::vector<float> speed;
        for (int k = 0; k <= 100; ++k)
            speed.push_back(static_cast<float>(k));
        MainFrameTest::writeRunFile("wnd.kvx", "wnd.kcg", {{"_AutoOn(Speed)", "RGB(0,0,255)"}}, {{"Speed", speed}});
        run = folder.path() + "/wnd.kvx";
    }
    std::string run;
};

// Runs step on the next modal window once it is up (checked every few milliseconds).
template <class Step>
void onNextModal(Step step) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            step(modal);
        }
    });
    poll->start(5);
}

// A wheel turn as the desktop delivers it to widget (only such a turn travels up to the parents
// that take it; the application's notify keeps it marked as coming from the desktop).
bool wndWheel(QWidget* widget, int angle) {
    const QPointF at(10, 10);
    QWheelEvent turn(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QApplication::instance()->notify(widget, &turn);
    return turn.isAccepted();
}

} // namespace

// Save Ascii Data: the chooser proposes KVX.WRI in the data folder, gives a name typed without
// extension ".WRI", and the written file opens with the desktop's program.
TEST(MainFrameWindow, AsciiExportChooserAddsTheWriExtension) {
    WndFixture f;
    const std::string data = f.folder.path() + "/";
    CMainFrame frame(data, f.settings, KorvexChart::kSettingsKey);
    Pellam::RecordingLauncher launcher;
    frame.SetLauncher(&launcher);
    ASSERT_TRUE(frame.OpenDocumentFile(f.run));
    ASSERT_GT(frame.ChartDoc().Plot().GetSize(), 0);
    QString proposed, suffix;
    onNextModal([&](QWidget* modal) {
        ASSERT_NE(dynamic_cast<CAsciiDumpDialog*>(modal), nullptr);
        onNextModal([&](QWidget* chooser) {
            auto* files = qobject_cast<QFileDialog*>(chooser);
            ASSERT_NE(files, nullptr);
            proposed = files->selectedFiles().value(0);
            suffix = files->defaultSuffix();
            files->selectFile(QStringLiteral("dump"));
            QMetaObject::invokeMethod(files, "accept");
        });
        static_cast<QDialog*>(modal)->accept();
    });
    frame.SaveAsciiData();
    EXPECT_EQ(proposed.toStdString(), data + "KVX.WRI");
    EXPECT_EQ(suffix, QStringLiteral("WRI"));
    EXPECT_TRUE(std::filesystem::exists(data + "dump.WRI"));
    EXPECT_FALSE(std::filesystem::exists(data + "dump"));
    EXPECT_EQ(launcher.m_Opened, std::vector<std::string>{data + "dump.WRI"});
}

// File New: while its configuration chooser is up no run is current (the page pane shows
// nothing); cancelled, the current tab's run shows its pages again.
TEST(MainFrameWindow, FileNewLetsGoOfTheCurrentRunBeforeTheChooser) {
    WndFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(f.run));
    CKorvexItemsDoc* run = frame.CurrentRun();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(frame.ShownPages(), run);
    bool chooser = false;
    const CKorvexItemsDoc* shownDuring = run;
    onNextModal([&](QWidget* modal) {
        chooser = modal->windowTitle() == QStringLiteral("Select Configuration");
        shownDuring = frame.ShownPages();
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(frame.FileNew());
    EXPECT_TRUE(chooser);
    EXPECT_EQ(shownDuring, nullptr) << "the pages let go before the chooser opens";
    EXPECT_EQ(frame.ShownPages(), run) << "nothing made: the current tab's run is current again";
    EXPECT_EQ(frame.RunCount(), 1);
}

// Convert Old Configurations asks in its own dialog, the old program's set-up file proposed;
// OK converts the file named there (a missing one is reported), Cancel does nothing.
TEST(MainFrameWindow, ConvertOldConfigurationsDialog) {
    WndFixture f;
    const std::string data = f.folder.path() + "/";
    CMainFrame frame(data, f.settings, KorvexChart::kSettingsKey);
    QString title, proposed, reported;
    onNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CConvertConfigDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        proposed = dialog->Edit()->text();
        dialog->Edit()->setText(QString::fromStdString(data + "missing.dat"));
        onNextModal([&](QWidget* box) {
            reported = static_cast<QMessageBox*>(box)->text();
            box->close();
        });
        dialog->accept();
    });
    EXPECT_EQ(frame.ConvertOldConfigurations(), 0);
    EXPECT_EQ(title, QStringLiteral("Convert Old Configurations"));
    EXPECT_EQ(proposed, QStringLiteral("C:\\KOVO\\Kosetup.dat"));
    EXPECT_EQ(reported.toStdString(), "Cannot open file: " + data + "missing.dat");
    EXPECT_TRUE(std::filesystem::is_directory(data + "OldConfigs"));

    // Cancelled: every window that opens after the dialog is counted and closed.
    int windows = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&windows] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++windows;
            if (auto* dialog = dynamic_cast<CConvertConfigDlg*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    closer.start(5);
    EXPECT_EQ(frame.ConvertOldConfigurations(), 0);
    EXPECT_EQ(windows, 1) << "cancelled: nothing is converted or reported";
}

// The wheel over a pane that does not use it reaches the splitter, which scrolls every pane
// with a usable bar: a scroll area by its vertical bar, a tab pane's page that only scrolls
// sideways by its horizontal bar; a pane without one is skipped and the turn ends there.
TEST(MainFrameWindow, WheelSplitterScrollsTheScrollingPanes) {
    MainFrameTest::ensureQtApplication();
    CPaneSplitter splitter;
    auto* tall = new QScrollArea;
    auto* tallInner = new QWidget;
    tallInner->setFixedSize(100, 2000);
    tall->setWidget(tallInner);
    auto* plain = new QWidget;
    auto* tabs = new QTabWidget;
    auto* wide = new QScrollArea;
    wide->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* wideInner = new QWidget;
    wideInner->setFixedSize(3000, 40);
    wide->setWidget(wideInner);
    tabs->addTab(wide, QStringLiteral("Wide"));
    splitter.addWidget(tall);
    splitter.addWidget(plain);
    splitter.addWidget(tabs);
    splitter.resize(300, 600);
    splitter.show();
    QApplication::processEvents();
    ASSERT_EQ(CPaneSplitter::WheelBar(tall), tall->verticalScrollBar());
    ASSERT_EQ(CPaneSplitter::WheelBar(tabs), wide->horizontalScrollBar());
    EXPECT_EQ(CPaneSplitter::WheelBar(plain), nullptr);

    const int lines = std::max(1, QApplication::wheelScrollLines());
    const int down = std::min(lines * tall->verticalScrollBar()->singleStep(), tall->verticalScrollBar()->pageStep());
    const int right = std::min(lines * wide->horizontalScrollBar()->singleStep(), wide->horizontalScrollBar()->pageStep());
    EXPECT_TRUE(wndWheel(plain, -120)) << "the splitter ends the turn";
    EXPECT_EQ(tall->verticalScrollBar()->value(), down);
    EXPECT_EQ(wide->horizontalScrollBar()->value(), right);
    wndWheel(plain, 120);
    EXPECT_EQ(tall->verticalScrollBar()->value(), 0);
    EXPECT_EQ(wide->horizontalScrollBar()->value(), 0);
}

// The frame's rows are such a splitter: the wheel over the chart pane scrolls the channel
// buttons of a run's tab sideways when they do not fit.
TEST(MainFrameWindow, WheelOverTheChartScrollsTheChannelButtons) {
    MainFrameTest::DataRoot root;
    {
        CKorvexItemsDoc config;
        const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
        for (int i = 0; i < 60; ++i)
            config.Op_Add("", ("Channel" + std::to_string(i)).c_str(), "SimpleBuffer: [%.3lf,]", "0", timer.c_str(), 0,
                          1, 0.0);
        config.Op_CompileAll_AB();
        config.Op_CompileAll_C();
        config.OnSaveDocument(root.folder.path() + "/many.kcg");
    }
    std::vector<std::pair<std::string, std::vector<float>>> channels;
    for (int i = 0; i < 60; ++i)
        channels.push_back({"Channel" + std::to_string(i), {1.0f, 2.0f}});
    MainFrameTest::writeRunFile("many.kvx", "many.kcg", {}, channels);
    CMainFrame frame(root.folder.path() + "/", root.settings, KorvexChart::kSettingsKey);
    ASSERT_TRUE(frame.OpenDocumentFile(root.folder.path() + "/many.kvx"));
    frame.resize(400, 400);
    frame.show();
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<CPaneSplitter*>(frame.Splitter()), nullptr);
    QScrollBar* bar = CPaneSplitter::WheelBar(frame.Splitter()->widget(0));
    ASSERT_NE(bar, nullptr) << "sixty channel buttons do not fit 400 pixels";
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(wndWheel(frame.ChartView(), -120));
    EXPECT_GT(bar->value(), 0);
}

// CAPS, NUM and SCRL show while their lock is on: each lock key pressed in the program switches
// its own indicator, once per press however far the key travels up the widgets; they start off.
TEST(MainFrameWindow, LockKeysSwitchTheirIndicators) {
    WndFixture f;
    CMainFrame frame(f.folder.path() + "/", f.settings, KorvexChart::kSettingsKey);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.ChartView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), frame.ChartView());
    CKeyIndicators& keys = frame.KeyIndicators();
    struct Row {
        CKeyIndicators::Lock lock;
        Qt::Key key;
        const char* text;
    } rows[] = {{CKeyIndicators::kCaps, Qt::Key_CapsLock, "CAPS"},
                {CKeyIndicators::kNum, Qt::Key_NumLock, "NUM"},
                {CKeyIndicators::kScroll, Qt::Key_ScrollLock, "SCRL"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_FALSE(keys.IsOn(row.lock));
        EXPECT_TRUE(keys.Indicator(row.lock)->text().isEmpty());
        EXPECT_TRUE(frame.statusBar()->isAncestorOf(keys.Indicator(row.lock)));
        QTest::keyClick(frame.ChartView(), row.key);
        EXPECT_TRUE(keys.IsOn(row.lock));
        EXPECT_EQ(keys.Indicator(row.lock)->text(), QString::fromLatin1(row.text));
        for (const Row& other : rows)
            if (other.lock != row.lock)
                EXPECT_FALSE(keys.IsOn(other.lock)) << other.text;
        QTest::keyClick(frame.ChartView(), row.key);
        EXPECT_FALSE(keys.IsOn(row.lock));
        EXPECT_TRUE(keys.Indicator(row.lock)->text().isEmpty());
    }
    QTest::keyClick(frame.ChartView(), Qt::Key_A);
    for (const Row& row : rows)
        EXPECT_FALSE(keys.IsOn(row.lock)) << "another key switches nothing";
}

// The switch the game starts the viewer with asks for a maximised window, in any case, and is
// never taken for the file to open.
TEST(MainFrameWindow, ShowMaximizedSwitchOnTheCommandLine) {
    struct Row {
        std::vector<std::string> arguments;
        bool maximised;
        const char* file;
    } rows[] = {{{}, false, ""},
                {{"/data/run.kvx"}, false, "/data/run.kvx"},
                {{"/data/run.kvx", "-ShowMaximized"}, true, "/data/run.kvx"},
                {{"-showmaximized", "/data/run.kvx"}, true, "/data/run.kvx"},
                {{"-ShowMaximizedNow"}, false, ""},
                {{"ShowMaximized"}, false, "ShowMaximized"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.size());
        EXPECT_EQ(KorvexChart::CommandLineShowsMaximized(row.arguments), row.maximised);
        EXPECT_EQ(KorvexChart::CommandLineFile(row.arguments), row.file);
    }
}
