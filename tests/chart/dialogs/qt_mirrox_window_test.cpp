// Mirrox's windows offscreen: the buttons reach their dialogs through the pumps of a running
// loop, and the windows show what the dialogs hold.
#include "chart/dialogs/qt_mirrox_window.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <clocale>
#include <iostream>

// Fontconfig keeps its caches for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

void ensureApp() {
    static int argc = 1;
    static char name[] = "chart_dialogs_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
}

// A click as the user's: queued, so that only a pump of the running operation delivers it.
void clickLater(QPushButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

} // namespace

TEST(QtMirroxWindowTest, MessageLogCancelButtonReachesALongLoopThroughCout) {
    ensureApp();
    VykPlatform::RecordingMessageHost boxes;
    QWidget owner;
    CList_MessageLogDlg log;
    QtMessageLogWindow window(log, boxes);
    ASSERT_TRUE(window.Create(&owner));
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.CancelButton()->isEnabled());
    log.CancelEnable();
    int written = 0;
    try {
        for (int i = 0; i < 100000; ++i) {
            std::cout << "step " << i << '\n';
            ++written;
            if (i == 3) {
                clickLater(window.CancelButton());
            }
        }
        FAIL() << "the loop was not cancelled";
    } catch (const CProgressError& error) {
        EXPECT_EQ(error.m_Code, 2);
        CProgressError::ResumeOutput();
    }
    EXPECT_GE(written, 4);
    EXPECT_LE(written, 6);
    ASSERT_GE(window.List()->count(), 4);
    EXPECT_EQ(window.List()->item(3)->text(), "step 3");
    log.CancelDisable();
    clickLater(window.OkButton());
    log.WaitOK();
    window.Refresh();
    EXPECT_FALSE(log.IsCreated());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_TRUE(boxes.m_Boxes.empty());
}

TEST(QtMirroxWindowTest, ProgressBarWindowShowsTheStepAndCancelStopsTheNextOne) {
    ensureApp();
    VykPlatform::RecordingMessageHost boxes;
    CBar_ProgressDlg progress("Reading run");
    QtProgressWindow window(progress, boxes);
    ASSERT_TRUE(window.Create(nullptr));
    EXPECT_EQ(window.windowTitle(), "Reading run");
    EXPECT_EQ(window.Percent()->text(), " 0 %");
    progress.SetRange(0, 200);
    progress.SetPos(50, "Channel 3");
    window.Refresh();
    EXPECT_EQ(window.Bar()->value(), 50);
    EXPECT_EQ(window.Percent()->text(), QString::fromStdString(progress.m_Percent));
    EXPECT_EQ(window.Status()->text(), "Channel 3");
    clickLater(window.CancelButton());
    progress.StepIt();  // its pump delivers the click
    EXPECT_THROW(progress.StepIt(), CProgressError);
    progress.DestroyWindow();
    window.Refresh();
    EXPECT_FALSE(window.isVisible());
}

TEST(QtMirroxWindowTest, StatusWindowShowsTheLastLineWrittenToCout) {
    ensureApp();
    VykPlatform::RecordingMessageHost boxes;
    CStatic_MessagePrintDlg print;
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    QtMessagePrintWindow window(print, boxes);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    ASSERT_TRUE(window.Create(nullptr));
    std::cout << "Copying file 1\n" << "Copying file 2\n" << "half a line";
    window.Refresh();
    EXPECT_EQ(window.Text()->text(), "Copying file 2");
    print.DestroyWindow();
}

// A dialog created by code that knows nothing of windows (as the CAN device flows create their
// log) is shown by the installed presenter, its OK reaches WaitOK, and the window goes with it.
TEST(QtMirroxWindowTest, PresenterShowsAWindowForADialogCreatedWithoutOne) {
    ensureApp();
    VykPlatform::RecordingMessageHost boxes;
    QtMirroxPresenter presenter(boxes);
    CMirroxDialog::SetPresenter(&presenter);
    {
        CList_MessageLogDlg log;
        log.Create(nullptr);
        auto* window = dynamic_cast<QtMessageLogWindow*>(presenter.WindowOf(log));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        std::cout << "==== DEVICE READ SUCCESSFULLY ====\n";
        ASSERT_EQ(window->List()->count(), 1);
        EXPECT_EQ(window->List()->item(0)->text(), "==== DEVICE READ SUCCESSFULLY ====");
        clickLater(window->OkButton());
        log.WaitOK();  // returns only through the window's OK
        EXPECT_FALSE(log.IsCreated());
        EXPECT_EQ(presenter.WindowOf(log), nullptr);
    }
    // A window made by its caller is left to the caller.
    CStatic_MessagePrintDlg print;
    QtMessagePrintWindow own(print, boxes);
    ASSERT_TRUE(own.Create(nullptr));
    EXPECT_EQ(presenter.WindowOf(print), nullptr);
    print.DestroyWindow();
    CMirroxDialog::SetPresenter(nullptr);
}
