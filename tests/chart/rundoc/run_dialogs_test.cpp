/*
 * Runs the run document's dialogs without a user interface, by giving the document a host that
 * fills in each form from a lambda and presses OK once. A call such as DlgTimingParms reaches that
 * host, which lets the form load its values, applies the script and hands back a result code; the
 * test then checks the code, the message and what the document stored. The host therefore has to
 * be set, and the script assigned, before the dialog is called. The channel properties tests skip
 * the host and drive the page directly on a transaction object.
 */
#include "chart/rundoc/channel_list_dlg.h"
#include "chart/rundoc/rt_form_dialog.h"

#include "chart/rundoc/rundoc_test_local.h"

#include <functional>

using RundocTest::TestDocument;

namespace {

// Opens a dialog, lets the script type into it and presses OK once.
class ScriptedDialogs : public CRtDialogHost {
public:
    // Returns 1 when OnOK accepts the form and 2 when it refuses. A refusal ends the call here, so
    // a test sees it as a result code plus the text left in message.
    int DoModal(CRtFormDialog& dialog) override {
        dialog.OnInitDialog();
        // Copied before the script types anything, so shown holds the texts the form opened with
        // and not the test's input.
        shown = dialog.m_Fields;
        if (script) {
            script(dialog);
        }
        // Cleared so that a refusal text from an earlier dialog cannot pass for one from this run.
        message.clear();
        return dialog.OnOK(message) ? 1 : 2;
    }
    void ShowChannelList(CChannelListDlg& dialog) override {
        ++lists;
        if (listScript) {
            listScript(dialog);
        }
    }
    // Stays installed until it is replaced, and runs for each form opened through this host,
    // including forms opened while a channel list is showing. When empty, OK is pressed on
    // untouched fields.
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
    // Only this field is changed; the other two keep the document's 30 and 120, so the refusal can
    // only come from 20 being above 10.
    dialogs.script = [](CRtFormDialog& d) { d.Text(1038) = "20"; };
    EXPECT_EQ(doc.DlgTimingParms(), 2);
    EXPECT_EQ(dialogs.message, "Please enter a number between 0.01 and 10.");
    EXPECT_DOUBLE_EQ(doc.Get_UpdateTime(), 0.5) << "a refused value stores nothing";
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].text, "30");
    EXPECT_EQ(dialogs.shown[1].text, "120");
    dialogs.script = [](CRtFormDialog& d) {
        // The blanks around 60 are deliberate: the number is still accepted and stored as 60.
        d.Text(1036) = " 60 ";
        d.Text(1037) = "600";
        d.Text(1038) = "0.25";
    };
    EXPECT_EQ(doc.DlgTimingParms(), 1);
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 60.0);
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 600.0);
    EXPECT_DOUBLE_EQ(doc.Get_UpdateTime(), 0.25);
    // With no host there is nothing to show, and the call gives the same 2 as a refused form.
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
    // The form shows the window as start and end: limit 600 less buffer 60 opens as 540 and 600.
    // Typing 100 and 400 converts back to a buffer of 400 - 100 = 300 and a limit of 400.
    EXPECT_EQ(doc.DlgTimeBoundaries(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "540");
    EXPECT_EQ(dialogs.shown[1].text, "600");
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 300.0);
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 400.0);
    // Against an end of 400 these starts would give buffers of -100 and 0. The 300 stored by the
    // accepted run must survive both.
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
    // The pieces are joined exactly as given, with no separator put between them.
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
        // Radio choice 1 is the one that runs until stopped; field 1036 still supplies the buffer
        // length.
        d.m_Radio = 1;
        d.Text(1036) = "5";
    };
    ASSERT_EQ(doc.DlgTelemParms(), 1);
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 1e10);
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 5.0);
    doc.BeginDACK();
    ASSERT_FALSE(doc.timers.m_Started.empty());
    // Ticks are fired by hand, each followed by the stop check, so five rounds must leave five
    // samples in S. At 0.1 s a tick, 1e10 s is 1e11 ticks, more than a 32-bit integer can hold.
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
        // The list ends with an empty line after the last channel. Selecting it, index 3 here,
        // shows the details of a channel yet to be created.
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
    // Proves that the list script ran at all; otherwise the expectations inside it would be
    // skipped unnoticed.
    EXPECT_EQ(dialogs.lists, 1);
    ASSERT_EQ(doc.Total_Channels(), 3);
    EXPECT_EQ(doc.Channel_Name(2), "B2") << "the copy of the first listed channel, protected ones hidden";
}

#include "chart/rundoc/channel_properties_dlg.h"

TEST(ChannelPropertiesTest, ShowsTheTransactionAndWritesItBackChecked) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 0.1[s]");
    doc.add("A", "Calculation: [V]", "1", "T", 1);
    doc.compile();
    // The page reads from and writes to this transaction, so the checks after OK look at parms and
    // not at the document.
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 1, -1, "");
    CChannelPropertiesDlg page(parms);
    page.OnInitDialog();
    EXPECT_EQ(page.Text(1008), "A");
    EXPECT_EQ(page.Text(1009), "Calculation: [V]");
    EXPECT_EQ(page.Text(1004), "1");
    EXPECT_EQ(page.Text(1010), "T") << "the channel's timer is chosen";
    EXPECT_EQ(page.FindList(1010)->choices.items, (std::vector<std::string>{"", "T"}));
    EXPECT_TRUE(page.Checked(1012));
    EXPECT_TRUE(page.Enabled(1047)) << "keep buffer offered when editing";
    EXPECT_EQ(page.m_sCancel, "Cancel");
    // Double clicks: a driver replaces the definition, a channel goes into the arguments quoted.
    CRtFormDialog::List* drivers = page.FindList(1001);
    drivers->choices.selected = 0;
    const std::string driver = drivers->choices.items[0];
    // Setting the selection raises no event by itself, so the test sends the double click
    // explicitly.
    page.OnControl(1001, CRtFormDialog::evDoubleClicked);
    EXPECT_EQ(page.Text(1009), driver);
    page.Text(1009) = "Calculation: [mV]";
    page.FindList(1000)->choices.selected = 0;
    page.Text(1004) = "2*";
    page.OnControl(1000, CRtFormDialog::evDoubleClicked);
    page.InsertAtEnd();
    EXPECT_EQ(page.Text(1004), "2*'T'");
    struct Refusal {
        int id;
        const char* text;
        const char* message;
    } const refusals[] = {{1006, "256", "Please enter an integer between 0 and 255."},
                          {1006, "-1", "Please enter an integer between 0 and 255."},
                          {1006, "1.5", "Please enter an integer between 0 and 255."},
                          {1014, "x", "Please enter a number."}};
    std::string message;
    // Both numeric fields are reset to a valid 0 in each round, so only the field under test can
    // cause the refusal. The page already holds [mV] while parms must still say [V], which shows
    // that checking comes before storing.
    for (const Refusal& r : refusals) {
        page.Text(1006) = "0";
        page.Text(1014) = "0";
        page.Text(r.id) = r.text;
        EXPECT_FALSE(page.OnOK(message)) << r.text;
        EXPECT_EQ(message, r.message);
        EXPECT_EQ(parms.m_sDefinition, "Calculation: [V]") << "a refusal stores nothing";
    }
    // 255 is the highest priority accepted, next to the 256 refused above.
    page.Text(1006) = "255";
    page.Text(1014) = "2.5";
    page.Text(1004) = "2";
    page.Checked(1012) = false;
    ASSERT_TRUE(page.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sDefinition, "Calculation: [mV]");
    EXPECT_EQ(parms.m_Priority, 255);
    EXPECT_DOUBLE_EQ(parms.m_StartVal, 2.5);
    EXPECT_EQ(parms.m_bBuffered, 0);
    EXPECT_EQ(parms.m_sTimer, "T");
    EXPECT_EQ(parms.m_sArguments, "2");
}

TEST(ChannelPropertiesTest, ErrorEditOffersRemovalAndNoBufferChoices) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    for (auto op : {CRtParms::opErrorEdit, CRtParms::opInsert}) {
        // An insert is given position 1, just past the only channel, while the error edit points
        // at channel 0, which is A.
        CRtParms parms(op, 1, 1, &doc, op == CRtParms::opInsert ? 1 : 0, -1, "");
        CChannelPropertiesDlg page(parms);
        page.OnInitDialog();
        EXPECT_EQ(page.m_sCancel, op == CRtParms::opErrorEdit ? "Remove Channel" : "Cancel");
        EXPECT_FALSE(page.Enabled(1047));
        EXPECT_FALSE(page.Enabled(1048));
    }
}

// The channel list's full edit, Easy Insert and Easy Copy open their forms on the document's
// dialog host.
TEST(ChannelListDlgTest, FullEditEasyInsertAndEasyCopyOpenTheirForms) {
    TestDocument doc;
    ScriptedDialogs dialogs;
    doc.SetDialogHost(&dialogs);
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    std::vector<std::string> captions;
    // The list script swaps in a new form script before each action, because the forms open
    // through the same host while the list is still showing.
    dialogs.listScript = [&](CChannelListDlg& d) {
        dialogs.script = [&](CRtFormDialog& f) {
            captions.push_back(f.Caption());
            f.Text(1008) = "B";
            f.Text(1009) = "Calculation: [V]";
            f.Text(1004) = "2";
        };
        d.SelectionChanged(1);
        d.InsertNewChannel();
        EXPECT_EQ(d.m_Lines, (std::vector<std::string>{"A", "B", ""}));
        dialogs.script = [&](CRtFormDialog& f) {
            captions.push_back(f.Caption());
            // Source 1 is B, so the copy must carry B's argument 2 and not A's 1; the last check
            // of this test relies on that.
            f.FindList(1000)->choices.selected = 1;
            f.Text(1060) = "B2";
        };
        d.EasyCopyChannel();  // the list's selection went back to line 0: the copy goes there
        EXPECT_EQ(d.m_Lines, (std::vector<std::string>{"B2", "A", "B", ""}));
        dialogs.script = [&](CRtFormDialog& f) {
            captions.push_back(f.Caption());
            f.FindList(1000)->choices.selected = 3;  // the empty line: nothing to copy
        };
        d.EasyCopyChannel();
        // Still three channels plus the empty line.
        EXPECT_EQ(d.m_Lines.size(), 4u);
        dialogs.script = [&](CRtFormDialog& f) {
            captions.push_back(f.Caption());
            // Control numbers belong to their own dialog: 1048 is the driver list here, but a
            // different control on the channel properties page.
            EXPECT_FALSE(f.FindList(1048)->choices.items.empty());
        };
        d.EasyInsertChannel();
    };
    doc.DlgChannelsMaintenance(0, 1, 1, 1);
    // One caption per form in opening order, so a form that failed to open, or opened twice, would
    // show up here.
    EXPECT_EQ(captions, (std::vector<std::string>{"Channel Properties", "Easy Copy Channel", "Easy Copy Channel",
                                                  "Select Driver Name <and Type>"}));
    EXPECT_EQ(doc.Channel_Arguments(doc.Channel_ID("B2")), "2");
}
