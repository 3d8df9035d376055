#include "chart/rundoc/channel_list_dlg.h"
#include "chart/rundoc/rt_form_dialog.h"

#include "chart/rundoc/rundoc_test_local.h"

#include <functional>

using RundocTest::TestDocument;

namespace {

// Opens a dialog, lets the script type into it and presses OK once.
class ScriptedDialogs : public CRtDialogHost {
public:
    int DoModal(CRtFormDialog& dialog) override {
        dialog.OnInitDialog();
        shown = dialog.m_Fields;
        if (script) {
            script(dialog);
        }
        message.clear();
        return dialog.OnOK(message) ? 1 : 2;
    }
    void ShowChannelList(CChannelListDlg& dialog) override {
        ++lists;
        if (listScript) {
            listScript(dialog);
        }
    }
    std::function<void(CRtFormDialog&)> script;
    std::function<void(CChannelListDlg&)> listScript;
    int lists = 0;
    std::vector<CRtFormDialog::Field> shown;
    std::string message;
};

} // namespace

TEST(RunDialogsTest, TimingParametersCheckTheirRanges) {
    TestDocument doc;
    ScriptedDialogs dialogs;
    doc.SetDialogHost(&dialogs);
    doc.Set_BufferLength(30);
    doc.Set_TimeLimit(120);
    doc.Set_UpdateTime(0.5);
    dialogs.script = [](CRtFormDialog& d) { d.Text(1038) = "20"; };
    EXPECT_EQ(doc.DlgTimingParms(), 2);
    EXPECT_EQ(dialogs.message, "Please enter a number between 0.01 and 10.");
    EXPECT_DOUBLE_EQ(doc.Get_UpdateTime(), 0.5) << "a refused value stores nothing";
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].text, "30");
    EXPECT_EQ(dialogs.shown[1].text, "120");
    dialogs.script = [](CRtFormDialog& d) {
        d.Text(1036) = " 60 ";
        d.Text(1037) = "600";
        d.Text(1038) = "0.25";
    };
    EXPECT_EQ(doc.DlgTimingParms(), 1);
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 60.0);
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 600.0);
    EXPECT_DOUBLE_EQ(doc.Get_UpdateTime(), 0.25);
    doc.SetDialogHost(nullptr);
    EXPECT_EQ(doc.DlgTimingParms(), 2);
}

// A start at or after the end gave a buffer length of 0 or less, and rings sized from it
// hold nothing: the dialog refuses it and stays open.
TEST(RunDialogsTest, TimeBoundariesRefuseStartNotBeforeEnd) {
    TestDocument doc;
    ScriptedDialogs dialogs;
    doc.SetDialogHost(&dialogs);
    doc.Set_BufferLength(60);
    doc.Set_TimeLimit(600);
    dialogs.script = [](CRtFormDialog& d) {
        d.Text(1092) = "100";
        d.Text(1045) = "400";
    };
    EXPECT_EQ(doc.DlgTimeBoundaries(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "540");
    EXPECT_EQ(dialogs.shown[1].text, "600");
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 300.0);
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 400.0);
    for (const char* start : {"500", "400"}) {
        dialogs.script = [start](CRtFormDialog& d) {
            d.Text(1092) = start;
            d.Text(1045) = "400";
        };
        EXPECT_EQ(doc.DlgTimeBoundaries(), 2) << start;
        EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 300.0) << start;
    }
    dialogs.script = [](CRtFormDialog& d) { d.Text(1092) = "soon"; };
    EXPECT_EQ(doc.DlgTimeBoundaries(), 2);
    std::string condition = "A";
    RtCondition_Append(condition, "Speed");
    RtCondition_Append(condition, "Rpm");
    EXPECT_EQ(condition, "ASpeedRpm");
}

// "Continue until stopped" sets a limit of 1e10 s: the timers' tick limit is clamped, so
// acquisition runs on past the first tick instead of stopping at once.
TEST(RunDialogsTest, ContinueUntilStoppedRunsPastTheFirstTick) {
    TestDocument doc;
    ScriptedDialogs dialogs;
    doc.SetDialogHost(&dialogs);
    doc.add("T", "BogoTimer: 0.1[s]");
    CRtIo* s = doc.add("S", "Calculation: [V]", "1", "T", 1);
    doc.compile();
    dialogs.script = [](CRtFormDialog& d) {
        d.m_Radio = 1;
        d.Text(1036) = "5";
    };
    ASSERT_EQ(doc.DlgTelemParms(), 1);
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 1e10);
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 5.0);
    doc.BeginDACK();
    ASSERT_FALSE(doc.timers.m_Started.empty());
    for (int i = 0; i < 5; ++i) {
        doc.timers.Fire(doc.timers.m_Started.back());
        doc.Check_DACK_Stop();
    }
    EXPECT_TRUE(doc.IsAcquiringData());
    EXPECT_EQ(s->Buffer().m_Count, 5);
    doc.StopDACK();
    dialogs.script = [](CRtFormDialog& d) { d.Text(1036) = "0.5"; };
    EXPECT_EQ(doc.DlgTelemParms(), 2);
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 5.0);
}

TEST(ChannelListDlgTest, ActionsAreTransactionsOnTheSelectedLine) {
    TestDocument doc;
    ScriptedDialogs dialogs;
    doc.SetDialogHost(&dialogs);
    doc.add("T", "BogoTimer: 0.1[s]");
    doc.add("A", "Calculation: [V]", "1");
    doc.add("B", "Calculation: [V]", "2");
    doc.compile();
    dialogs.listScript = [&](CChannelListDlg& d) {
        EXPECT_EQ(d.m_Lines, (std::vector<std::string>{"T", "A", "B", ""}));
        EXPECT_EQ(d.m_Details[1002], "T");
        EXPECT_FALSE(d.m_Enabled[10]);
        EXPECT_FALSE(d.m_Enabled[3]) << "full edit not allowed";
        d.SelectionChanged(3);
        EXPECT_EQ(d.m_Details[1002], "Untitled New Channel");
        d.SelectionChanged(0);
        d.RemoveChannel();  // the timer is protected hardware
        EXPECT_EQ(doc.messages.m_Boxes.back().text, "You are not allowed to remove\nprotected hardware channels!");
        d.SelectionChanged(2);
        d.SelectChannelToMove();
        EXPECT_TRUE(d.m_Enabled[10]);
        d.SelectionChanged(1);
        d.MoveChannel();
        EXPECT_EQ(d.m_Lines, (std::vector<std::string>{"T", "B", "A", ""}));
        doc.messages.m_Answers = {VykPlatform::kIdNo};
        d.SelectionChanged(2);
        d.RemoveChannel();
        EXPECT_EQ(doc.Total_Channels(), 3);
        doc.messages.m_Answers = {VykPlatform::kIdYes};
        d.SelectionChanged(2);
        d.RemoveChannel();
        EXPECT_EQ(d.m_Lines, (std::vector<std::string>{"T", "B", ""}));
        d.m_EasyCopy = [](CEasyCopyDlg& copy) { return copy.OnOK(0, "B2") ? 1 : 2; };
        d.SelectionChanged(2);
        d.EasyCopyChannel();
    };
    doc.DlgChannelsMaintenance(0, 0, 1, 1);
    EXPECT_EQ(dialogs.lists, 1);
    ASSERT_EQ(doc.Total_Channels(), 3);
    EXPECT_EQ(doc.Channel_Name(2), "B2") << "the copy of the first listed channel, protected ones hidden";
}
