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
    std::function<void(CRtFormDialog&)> script;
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
