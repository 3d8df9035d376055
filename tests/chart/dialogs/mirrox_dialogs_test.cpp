// The message-log, progress and status dialogs' logic: what reaches the list through cout, how a
// Cancel reaches a long loop, and the percentage label.
#include "chart/dialogs/dirs_recursion.h"
#include "chart/dialogs/mirrox_dialogs.h"
#include "platform/mfc/message_host.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <functional>
#include <memory>
#include <regex>
#include <type_traits>

namespace {

// Stands in for the window behind a dialog. Its flag starts true, so a test can see a dialog's
// Create turn input off and closing turn it back on.
class Owner : public CDialogOwner {
public:
    bool IsWindowEnabled() const override { return enabled; }
    void EnableWindow(bool enable) override { enabled = enable; }
    bool enabled = true;
};

// A message queue whose pumps run scripted user actions.
class ScriptedHost : public VykPlatform::MessageHost {
public:
    int MessageBox(const std::string&, const std::string&, unsigned) override { return VykPlatform::kIdOk; }
    void PumpMessages() override {
        // The count goes up before the callback runs, so the first pump reaches onPump as 1, and a
        // test that acts on pump 5 acts within the fifth.
        ++pumps;
        if (onPump) {
            onPump(pumps);
        }
    }
    int pumps = 0;
    std::function<void(int)> onPump;
};

// Copies the list's texts out in order, so that one comparison checks the number of lines, their
// order and their contents.
std::vector<std::string> lines(const CListLines& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        out.push_back(list.GetText(i));
    }
    return out;
}

} // namespace

TEST(MessageLog, LinesReachTheListThroughCout) {
    Owner owner;
    ScriptedHost host;
    // cout is shared by the whole process, so the buffer it had before the dialog opened is kept
    // here to compare with once the dialog is gone.
    std::streambuf* before = std::cout.rdbuf();
    {
        CList_MessageLogDlg dlg;
        dlg.SetMessageHost(&host);
        ASSERT_TRUE(dlg.Create(&owner));
        EXPECT_FALSE(owner.enabled);
        // Each ending acts differently. "\r\n" and "\n" both complete a line, without the "\r" in
        // it. "\v" writes its text over the last line, so "12%" takes the place of "10%" and the
        // list stays at two lines. "pending" has no ending and so isn't listed yet.
        std::cout << "abc\r\n" << "10%\n" << "12%\v" << "pending";
        EXPECT_EQ(lines(dlg.m_ListBox), (std::vector<std::string>{"abc", "12%"}));
        EXPECT_EQ(dlg.m_ListBox.Selected(), 1);
        // A form feed empties the list, which lets a long operation start its log afresh without
        // closing the dialog.
        std::cout << '\f';
        EXPECT_TRUE(lines(dlg.m_ListBox).empty());
        std::cout << std::flush;
        EXPECT_EQ(host.pumps, 4);
    }
    // Destroying the open dialog gives cout its buffer back and the owner its input.
    EXPECT_EQ(std::cout.rdbuf(), before);
    EXPECT_TRUE(owner.enabled);
}

TEST(MessageLog, TimeStampedLinesButNotRewrittenOnes) {
    ScriptedHost host;
    CList_MessageLogDlg dlg(CListBox_Streambuf::kTimeStamp);
    dlg.SetMessageHost(&host);
    dlg.Create(nullptr);
    // "x\v" replaces the stamped "abc" line, and the replacement gets no stamp. One bare "x" is
    // left at index 0, so the next "abc" lands at index 1 with its time, a tab and a space in
    // front.
    std::cout << "abc\n" << "x\v";
    auto got = lines(dlg.m_ListBox);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "x");
    std::cout << "abc\n";
    EXPECT_TRUE(std::regex_match(lines(dlg.m_ListBox)[1], std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}\t abc")));
    dlg.DestroyWindow();
}

// A long operation writes to cout; the user presses Cancel in the log while it runs, and the
// operation's next write throws out to its caller, which reports and waits for OK.
TEST(MessageLog, CancelReachesALongLoopThroughCout) {
    ScriptedHost host;
    CList_MessageLogDlg dlg;
    dlg.SetMessageHost(&host);
    dlg.Create(nullptr);
    dlg.CancelEnable();
    // The dialog is cancelled from inside a pump, which itself runs inside a write to cout. That
    // is how a click reaches a loop that never returns to a message loop of its own.
    host.onPump = [&](int pump) {
        if (pump == 5) {
            dlg.OnCancel();
        }
    };
    int written = 0;
    try {
        for (int i = 0; i < 1000000; ++i) {
            // Each finished line pumps once. The fifth line, "step 4", runs the cancel but still
            // completes, so written becomes 5; the throw comes from the write for i = 5, before
            // its increment.
            std::cout << "step " << i << '\n';
            ++written;
        }
        FAIL() << "the loop was not cancelled";
    } catch (const CProgressError& error) {
        EXPECT_EQ(error.m_Code, 2);
        EXPECT_EQ(error.Description(), "Cancelled by the user");
        // The throw has passed through cout, so output has to be resumed before anything else is
        // written. Without this call the "Cancelled" line below could not be relied on to reach
        // the list.
        CProgressError::ResumeOutput();
    }
    EXPECT_EQ(written, 5);
    std::cout << "Cancelled\n";  // a following write does not throw
    EXPECT_EQ(lines(dlg.m_ListBox).back(), "Cancelled");
    dlg.CancelDisable();
    // Replaces the cancelling callback before WaitOK is entered. WaitOK depends on a pump to
    // deliver the OK, so the callback must be in place first; OnOK then also closes the dialog.
    host.onPump = [&](int) { dlg.OnOK(); };
    dlg.WaitOK();
    EXPECT_FALSE(dlg.IsCreated());
}

TEST(MessageLog, CancelDiscardedWhenDisabledBeforeAnyWrite) {
    ScriptedHost host;
    CList_MessageLogDlg dlg;
    dlg.SetMessageHost(&host);
    dlg.Create(nullptr);
    // The cancel arrives with no write after it to throw. CancelDisable has to drop it, or it
    // would surface later in an unrelated write, here the "late" line.
    dlg.OnCancel();
    dlg.CancelDisable();
    EXPECT_NO_THROW(std::cout << "late\n");
    dlg.DestroyWindow();
}

// A copied stream buffer would give cout back the same remembered buffer twice, the second time
// after it may be gone.
static_assert(!std::is_copy_constructible_v<CListBox_Streambuf> && !std::is_copy_assignable_v<CListBox_Streambuf>);
// The status dialog's buffer carries the same risk of a double restore, so it is held to the same
// rule.
static_assert(!std::is_copy_constructible_v<CStatic_Streambuf> && !std::is_copy_assignable_v<CStatic_Streambuf>);

TEST(MessageLog, TwoEnablesThenOneDisableRestoreTheFirstBuffer) {
    std::streambuf* before = std::cout.rdbuf();
    CListLines list;
    CListBox_Streambuf buffer(&list, 0);
    buffer.Enable();
    // A second Enable finds cout already pointing at this buffer. If it remembered that as the
    // previous one, Disable would hand cout back to the buffer itself, a local that is destroyed
    // at the end of the test.
    buffer.Enable();
    buffer.Disable();
    EXPECT_EQ(std::cout.rdbuf(), before);
}

TEST(MessageLog, SavedTextHasCrLfLines) {
    ScriptedHost host;
    CList_MessageLogDlg dlg;
    dlg.SetMessageHost(&host);
    dlg.Create(nullptr);
    std::cout << "one\ntwo\n";
    // The window is closed before the save, so this also checks that the lines outlive
    // DestroyWindow.
    dlg.DestroyWindow();
    std::string path = testing::TempDir() + "mirrox_log.txt";
    dlg.SaveText(path.c_str());
    // Binary mode keeps the stream from translating line ends, so the comparison sees the bytes as
    // they were saved.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "one\r\ntwo\r\n");
    EXPECT_THROW(dlg.SaveText("/nonexistent-folder/x.txt"), CFileException);
}

// Saving the log over an older one on a full disk (files may not grow past 16 bytes) keeps the
// older log whole and is told as a full disk with the system's cause.
TEST(MessageLog, SavingOnAFullDiskKeepsTheOlderLog) {
    ScriptedHost host;
    CList_MessageLogDlg dlg;
    dlg.SetMessageHost(&host);
    dlg.Create(nullptr);
    std::cout << "a line longer than the disk has room for\n";
    dlg.DestroyWindow();
    const std::string path = testing::TempDir() + "mirrox_full_log.txt";
    // The older log is 11 bytes and is written before the limit applies. The new one needs 42, 40
    // characters and a CR LF, so it can't fit in 16.
    std::ofstream(path, std::ios::binary) << "older log\r\n";
    EXPECT_EQ(VykTest::runWithFileSizeLimit(16, [&] {
                  try {
                      dlg.SaveText(path.c_str());
                  } catch (const CFileException& error) {
                      std::string text;
                      Describe_CFileException(&error, text);
                      // EFBIG is the system's error for a file grown past its size limit. The
                      // lambda gives true only for this exact text; a save that throws nothing
                      // falls through to false and fails the test as well.
                      return text == "Disk full: " + path + " (" + std::strerror(EFBIG) + ")";
                  }
                  return false;
              }),
              1);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "older log\r\n");
}

TEST(ProgressDialogs, PercentagesAndSteps) {
    CList_ProgressDlg dlg;
    dlg.Create(nullptr);
    // Positions past the end wrap round: 150 and 250 both show 50%, while 100 itself stays 100%
    // instead of wrapping to 0%. A negative position keeps its sign.
    const std::pair<int, const char*> cases[] = {{37, "37%"}, {100, "100%"}, {150, "50%"}, {250, "50%"}, {-5, "-5%"}};
    for (const auto& [pos, text] : cases) {
        dlg.SetPos(pos);
        EXPECT_EQ(dlg.m_Percent, text) << pos;
    }
    dlg.SetRange(0, 1000);
    dlg.SetStep(3);
    dlg.SetPos(530);
    // StepIt returns the position from before the step. The step then leads to 533 of 1000, and
    // the label drops the fraction of 53.3 and stays at 53%.
    EXPECT_EQ(dlg.StepIt(), 530);
    EXPECT_EQ(dlg.m_Percent, "53%");
    // A range with equal ends has no width to divide by, so the label falls back to 0%.
    dlg.SetRange(5, 5);
    dlg.SetPos(5);
    EXPECT_EQ(dlg.m_Percent, "0%");
}

TEST(ProgressDialogs, CancelThrowsFromTheNextProgressCallAfterTheStatus) {
    CList_ProgressDlg dlg;
    dlg.Create(nullptr);
    dlg.SetPos(10);
    dlg.OnCancel();
    // The order inside the call matters: the status line is added to the list first, then the
    // cancel throws, and the position is never moved to 200.
    EXPECT_THROW(dlg.SetPos(200, "loading"), CProgressError);
    EXPECT_EQ(dlg.m_Pos, 10);
    EXPECT_EQ(dlg.m_ListBox.GetCount(), 1);
    // The throw used up the cancel, so a caller that caught it can go on reporting progress.
    EXPECT_NO_THROW(dlg.StepIt());
    CBar_ProgressDlg bar;
    bar.Create(nullptr);
    bar.SetPos(5, "only line");
    EXPECT_EQ(bar.m_Status, "only line");
}

TEST(ProgressErrors, Descriptions) {
    EXPECT_EQ(CProgressError(3, "").Description(), "Action Aborted");
    EXPECT_EQ(CProgressError(3, "x").Description(), "Action Aborted -- x");
    // For code 4 the detail goes in the middle, before the retry sentence. An empty detail, as
    // with code 3 above, leaves out the " -- " separator too.
    EXPECT_EQ(CProgressError(4, "link").Description(), "Failed -- link. May/will retry");
    EXPECT_EQ(CProgressError(4).Description(), "Failed. May/will retry");
    EXPECT_EQ(CProgressError(7).Description(), "Unknown CProgressError Exception");
}

TEST(StatusDialog, ShowsTheLastCompletedLine) {
    ScriptedHost host;
    CStatic_MessagePrintDlg dlg;
    dlg.SetMessageHost(&host);
    dlg.Create(nullptr);
    // Only a line feed makes a line current, so "partial" is held back and "second" stays on show.
    std::cout << "first\nsecond\npartial";
    EXPECT_EQ(dlg.m_Text, "second");
    dlg.OnCancel();
    // One character without a line feed is enough to throw, so the cancel is looked at on a write
    // and doesn't wait for a line to be completed.
    EXPECT_THROW(std::cout << "x", CProgressError);
    CProgressError::ResumeOutput();
    dlg.DestroyWindow();
}
