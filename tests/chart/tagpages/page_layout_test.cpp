// Layout in text metrics and dialog units, the registry with its dependency lists, and what
// every handler creates, against the recording page window (W 6, H 13).
#include "tagpages_test_local.h"

#include "chart/tagpages/sequential_draw.h"

namespace {

using Pellam::ControlType;
using Pellam::Rect;
using TagPagesTest::Compiler;

TEST(PageLayout, BeginTakesMarginsAndGapsInDialogUnits) {
    // The window takes the text height first and the width second.
    Pellam::RecordingPageWindow window(13, 6);
    CSequentialDraw d;
    // Dialog units become pixels as x * W / 4 and y * H / 8, rounded down: the left margin is 6 *
    // 6 / 4 = 9, the top 4 * 13 / 8 = 6 and the row gap 3 * 13 / 8 = 4.
    d.Begin(&window, 6, 4, 0, 3);
    EXPECT_EQ(d.m_Left, 9);
    EXPECT_EQ(d.m_Top, 6);
    EXPECT_EQ(d.m_GapX, 0);
    EXPECT_EQ(d.m_GapY, 4);
    // The next row starts below one text line and the gap: 6 + 13 + 4.
    EXPECT_EQ(d.m_NextY, 23);
    EXPECT_EQ(d.m_X, 9);
    EXPECT_EQ(d.m_RowRight, 9);
}

// Checks each cursor tag by where the following item lands. Pages are shown again on the same
// compiler, and item numbers start from 0 with each show.
TEST(PageLayout, BrTabAndOriginMoveTheCursor) {
    Compiler c;
    // A text field of 10 characters: 9 .. 9 + 60 + 4, top 6 - 2, bottom 6 + 13 + 2.
    c.show("<INPUT TYPE=text NAME=a SIZE=10><BR LINES=0><INPUT TYPE=text NAME=b SIZE=1>");
    EXPECT_EQ(c.item(0)->m_Spec.rect, (Rect{9, 4, 73, 21}));
    EXPECT_EQ(c.item(1)->m_Spec.rect, (Rect{9, 4, 19, 21}));  // same line, left margin

    c.show("<INPUT TYPE=text NAME=a SIZE=10><BR LINES=2>x");
    EXPECT_EQ(c.item(1)->m_Spec.rect, (Rect{9, 32, 15, 45}));  // 6 + 2 * 13
    c.show("<INPUT TYPE=text NAME=a SIZE=10><BR DLGUNITS=8>x");
    EXPECT_EQ(c.item(1)->m_Spec.rect.top, 19);  // one H below the line's top
    // A plain BR goes below the lowest edge of the row, here the field's bottom at 21, while LINES
    // and DLGUNITS count from the row's top.
    c.show("<INPUT TYPE=text NAME=a SIZE=10><BR>x");
    EXPECT_EQ(c.item(1)->m_Spec.rect.top, 25);  // bottom 21 + gap 4

    // A tab column is measured from the window's edge, not from the margin: 20 * 6 = 120.
    c.show("xy<TAB COLS=20>z");  // the next item would start at 9 + 12 = 21 < 120
    EXPECT_EQ(c.item(1)->m_Spec.rect.left, 120);
    // A tab never moves back: 30 letters end at 9 + 180 = 189, beyond column 120.
    c.show("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx<TAB COLS=20>z");  // already at 189
    EXPECT_EQ(c.item(1)->m_Spec.rect.left, 189);
    // Horizontal dialog units again: 40 * 6 / 4 = 60.
    c.show("x<TAB DLGUNITS=40>z");
    EXPECT_EQ(c.item(1)->m_Spec.rect.left, 60);

    // ORIGIN puts the cursor back at the margins, so the third item overlaps the first; the window
    // size must still cover the rows laid out before it.
    c.show("first line<BR>second<ORIGIN>over", CTagCompiler::kFitWindow);
    EXPECT_EQ(c.item(2)->m_Spec.rect.left, 9);
    EXPECT_EQ(c.item(2)->m_Spec.rect.top, 6);
    EXPECT_EQ(c.window.m_Width, 9 + 60 + 9);   // the widest line still counts
    // The second row's top at 23, two row steps of 13 + 4, and the margin of 6 once more, 63 in
    // all.
    EXPECT_EQ(c.window.m_Height, 23 + 17 + 17 + 6);
}

TEST(PageLayout, SizesNoScreenCouldShowAreHeldAndTheLayoutGoesOn) {
    // A hand-edited page may hold any number; multiplied by the text metrics they left what
    // an int counts and the placement wrapped to meaningless coordinates.
    Compiler c;
    // In 32 bits, 1316134912 * 6 would wrap to a negative width, which would put the right edge
    // left of the field.
    c.show("<INPUT TYPE=text NAME=a SIZE=1316134912><INPUT TYPE=text NAME=b SIZE=1>"
           "<BR LINES=2000000000>x<TAB COLS=2000000000>y");
    const Rect wide = c.item(0)->m_Spec.rect;
    EXPECT_EQ(wide.left, 9);
    EXPECT_GT(wide.right, 1 << 27);  // held far out, not wrapped below its left edge
    // The following field must still start at or after the held edge, so adding to a held
    // coordinate may not wrap either.
    EXPECT_GE(c.item(1)->m_Spec.rect.left, wide.right);
    EXPECT_GT(c.item(2)->m_Spec.rect.top, 1 << 27);
    EXPECT_GT(c.item(3)->m_Spec.rect.left, c.item(2)->m_Spec.rect.left);

    // A size held at a limit must still leave a rectangle with a positive width and height.
    c.show("<BAR VALUE=1 MIN=0 MAX=10 ROWS=2000000000 COLS=2000000000>");
    const Rect light = c.item(0)->m_Spec.rect;
    EXPECT_GT(light.right, light.left);
    EXPECT_GT(light.bottom, light.top);
}

TEST(PageLayout, MeasureOnlyCreatesNothingButImagesAndListsAndEndsAtTheSamePlace) {
    // Two compilers, because the cursors of both runs are compared at the end.
    Compiler measured;
    Compiler built;
    const std::string page = "<INPUT TYPE=text NAME=a><INPUT TYPE=check NAME=c>On<BR><INPUT TYPE=enum NAME=k>";
    measured.show(page, CTagCompiler::kMeasureOnly);
    built.show(page);
    // Of the text field, the check box and the list, measuring creates just the list box; the
    // cursor must still advance as if the others existed.
    EXPECT_EQ(measured.window.m_Controls.size(), 1u);
    EXPECT_EQ(measured.window.m_Controls[0]->m_Spec.type, ControlType::ListBox);
    EXPECT_EQ(built.window.m_Controls.size(), 3u);
    EXPECT_EQ(measured.SeqDraw()->m_RowRight, built.SeqDraw()->m_RowRight);
}

TEST(PageRegistry, IdentifiersListsAndCycles) {
    Compiler c;
    // Identifiers count up from 10 and BR registers no item, so the fifth text is 14.
    c.show("a<BR>b<BR>c<BR>d<BR>e");
    EXPECT_EQ(c.SeqDraw()->ItemCount(), 5);
    EXPECT_NE(c.window.Control(14), nullptr);

    CSequentialDraw d;
    d.AddItem("Gear", 1, "", "", "", "");
    // The fifth argument names the settings that update the item. In parentheses it is a list,
    // split at commas with blanks removed.
    const int speed = d.AddItem("Speed", 1, "", "", "(Gear, Rpm )", "");
    // Without parentheses the text is one name, comma included. That is why Gear below updates
    // Speed alone and the whole text Speed,Gear has a list of its own.
    d.AddItem("x", 1, "", "", "Speed,Gear", "");
    EXPECT_EQ(d.GetUpdateList("Gear"), (std::vector<int>{speed}));
    EXPECT_EQ(d.GetUpdateList("Rpm"), (std::vector<int>{speed}));
    EXPECT_EQ(d.GetUpdateList("Speed,Gear").size(), 1u);
    // Names are compared with their case.
    EXPECT_TRUE(d.GetUpdateList("gear").empty());
    d.MarkUpdateSources();
    // True for an item that others are updated by: Gear, item 10, feeds Speed. Nothing lists Speed
    // as a name by itself, so it is not marked.
    EXPECT_TRUE(d.IsDependent(10));
    EXPECT_FALSE(d.IsDependent(speed));

    CSequentialDraw cycle;
    // The item a may wait for b before b exists; the loop closes when b, updated by a, is added,
    // and that call throws.
    cycle.AddItem("a", 1, "", "", "b", "");
    try {
        cycle.AddItem("b", 1, "", "", "(a)", "");
        // Reached if AddItem does not throw, so a missing exception fails the test.
        FAIL();
    } catch (const CDlgItemRouter_Error& e) {
        EXPECT_EQ(e.Description(), "Variable <a> has a recursive update list");
    }
    CSequentialDraw reset;
    // An item of kind 23 whose sixth argument is its own name is refused as well.
    EXPECT_THROW(reset.AddItem("k", 23, "", "", "", "k"), CDlgItemRouter_Error);

    CSequentialDraw lines;
    lines.AddItem("s", 3, "1\n2\n3\n", "", "", "");
    std::string line;
    lines.GetItemValueLine(10, 1, line);
    EXPECT_EQ(line, "2");
    lines.GetItemValueLine(10, 3, line);
    EXPECT_EQ(line, "");
}

// Every INPUT type: its control kind, registered kind, first value and rectangle.
TEST(InputTag, EveryTypeCreatesItsKindFirstValueAndRectangle) {
    // One row per type: the tag's attributes, the show flags, and the expected control, registered
    // kind, text and rectangle. Speed is stored as 12 beforehand, so a text of 1 means the tag's
    // VALUE won, which needs kDefaults; display keeps the stored 12 even then. A field without
    // SIZE is 15 characters wide, 9 + 15 * 6 + 4 = 103, and ROWS=3 ends at 6 + 3 * 13 + 2 = 47.
    struct Case {
        const char* tag;
        unsigned flags;
        ControlType type;
        unsigned kind;
        const char* text;
        Rect rect;
    };
    const unsigned kDefaults = CTagCompiler::kDefaults;
    const Case cases[] = {
        {"TYPE=text NAME=Speed VALUE=1", 0, ControlType::Edit, 1, "12", {9, 4, 103, 21}},
        {"TYPE=text NAME=Speed VALUE=1", kDefaults, ControlType::Edit, 1, "1", {9, 4, 103, 21}},
        {"TYPE=password NAME=Speed SIZE=2", 0, ControlType::Edit, 1, "12", {9, 4, 25, 21}},
        {"TYPE=display NAME=Speed VALUE=1", kDefaults, ControlType::Edit, 1, "12", {9, 4, 103, 21}},
        {"TYPE=staticbox VALUE=\"v=@Speed\"", 0, ControlType::Edit, 19, "v=12", {9, 4, 103, 21}},
        {"TYPE=label NAME=Speed", 0, ControlType::Edit, 1, "12", {9, 4, 103, 21}},
        {"TYPE=expression NAME=E VALUE=\"Speed*2\"", 0, ControlType::Edit, 17, "24", {9, 4, 103, 21}},
        {"TYPE=slider NAME=None MIN=0 MAX=9", 0, ControlType::Slider, 14, "", {9, 5, 101, 33}},
        {"TYPE=ok", CTagCompiler::kDialogButtons, ControlType::PushButton, 1000, "OK", {9, 3, 105, 22}},
        {"TYPE=cancel", CTagCompiler::kDialogButtons, ControlType::PushButton, 1001, "Cancel", {9, 3, 105, 22}},
        {"TYPE=next", CTagCompiler::kDialogButtons, ControlType::PushButton, 1002, "Next ->", {9, 3, 105, 22}},
        {"TYPE=prev", CTagCompiler::kDialogButtons, ControlType::PushButton, 1003, "<- Prev", {9, 3, 105, 22}},
        {"TYPE=radio NAME=Speed VALUE=12", 0, ControlType::Radio, 2, "On", {9, 6, 39, 19}},
        {"TYPE=check NAME=Speed", 0, ControlType::Check, 18, "On", {9, 6, 39, 19}},
        {"TYPE=dir NAME=Speed", 0, ControlType::ComboBox, 4, "12", {9, 4, 103, 21}},
        {"TYPE=file NAME=Speed MASK=\"*.kcg\" ROWS=3", 0, ControlType::ComboBox, 5, "12", {9, 4, 103, 47}},
        {"TYPE=enum NAME=Ch", 0, ControlType::ListBox, 9, "", {9, 4, 103, 21}},
        {"TYPE=enumcombine NAME=Ch", 0, ControlType::ListBox, 9, "", {9, 4, 103, 21}},
        {"TYPE=enumcustom NAME=Speed VALUE=Gears", 0, ControlType::ListBox, 11, "", {9, 4, 103, 21}},
        {"TYPE=date NAME=Speed", 0, ControlType::Edit, 7, "12", {9, 4, 103, 21}},
        {"TYPE=time NAME=Speed VALUE=\"1:2:3\"", kDefaults, ControlType::Edit, 8, "1:2:3", {9, 4, 103, 21}},
        {"TYPE=intbuddy NAME=Speed", 0, ControlType::Edit, 1, "12", {9, 4, 103, 21}},
    };
    for (const Case& k : cases) {
        // A fresh compiler for each row keeps settings of one type from reaching the next.
        Compiler c;
        c.FormOut_Set("Speed", "12");
        // The text after the tag becomes the caption of a radio button or check box.
        c.show(std::string("<INPUT ") + k.tag + ">On", k.flags);
        Pellam::RecordingControl* control = c.item(0);
        // Stops the test here, since the lines below dereference the pointer.
        ASSERT_NE(control, nullptr) << k.tag;
        EXPECT_EQ(control->m_Spec.type, k.type) << k.tag;
        EXPECT_EQ(c.SeqDraw()->GetItemKind(control->Id()), k.kind) << k.tag;
        EXPECT_EQ(control->GetText(), k.text) << k.tag;
        EXPECT_EQ(control->m_Spec.rect, k.rect) << k.tag;
    }
    // A button inside a link, with LOOKUP.
    Compiler c;
    // With LOOKUP the VALUE is the name of a setting, and that setting's value becomes the
    // caption.
    c.FormOut_Set("Cap", "Go");
    c.show("<A PAGE=Next><INPUT TYPE=button VALUE=Cap LOOKUP></A>");
    EXPECT_EQ(c.item(0)->m_Spec.type, ControlType::LinkButton);
    EXPECT_EQ(c.item(0)->GetText(), "Go");
    EXPECT_EQ(c.SeqDraw()->GetItemKind(10), 1005u);
    // The link's type is registered as the item's name and its target as the value.
    EXPECT_EQ(c.SeqDraw()->GetItemName(10), "PAGE");
    EXPECT_EQ(c.SeqDraw()->GetItemValue(10), "Next");
}

TEST(InputTag, TypeDetailsThatPagesRelyOn) {
    Compiler c;
    // A button outside a link is error 21, even when the page is only measured.
    EXPECT_EQ(c.code("<INPUT TYPE=button>", CTagCompiler::kMeasureOnly), 21);
    // Without kDialogButtons an ok button creates no control and raises no error.
    c.show("<INPUT TYPE=ok>");
    EXPECT_TRUE(c.window.m_Controls.empty());

    c.FormOut_Set("Mode", "2");
    // The first radio button after another kind of item opens the group, and those behind it join.
    // The stored 2 checks the button with that VALUE.
    c.show("<INPUT TYPE=text NAME=Other><INPUT TYPE=radio NAME=Mode VALUE=1>1"
           "<INPUT TYPE=radio NAME=Mode VALUE=2>2<INPUT TYPE=radio NAME=Mode VALUE=3>3");
    EXPECT_TRUE(c.item(1)->m_Spec.style & Pellam::kGroup);
    EXPECT_FALSE(c.item(2)->m_Spec.style & Pellam::kGroup);
    EXPECT_FALSE(c.item(1)->GetCheck());
    EXPECT_TRUE(c.item(2)->GetCheck());

    // A stored value is on when it reads as a number other than zero, so x counts as off.
    for (const auto& [stored, on] : {std::pair{"0", false}, {"x", false}, {"5", true}}) {
        c.FormOut_Set("Chk", stored);
        c.show("<INPUT TYPE=check NAME=Chk>c");
        EXPECT_EQ(c.item(0)->GetCheck(), on) << stored;
    }

    c.show("<INPUT TYPE=slider NAME=Pos MIN=0 MAX=10 SIZE=2 ROWS=5>");
    // With nothing stored the slider starts at 1, although MIN is 0.
    EXPECT_EQ(c.item(0)->GetPos(), 1);
    EXPECT_TRUE(c.item(0)->m_Spec.style & Pellam::kVertical);

    c.FormOut_Set("Chan1", "a");
    c.FormOut_Set("Chan2", "b");
    c.FormOut_Set("Other", "c");
    c.show("<INPUT TYPE=enum NAME=Chan><INPUT TYPE=enumcombine NAME=Chan TABS=20>");
    // The list collects the settings Chan1 and Chan2, the name followed by a number; enumcombine
    // puts the setting's name and a tab before each value.
    EXPECT_EQ(c.item(0)->m_Strings, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.item(1)->m_Strings, (std::vector<std::string>{"Chan1\ta", "Chan2\tb"}));
    EXPECT_EQ(c.item(1)->m_TabStop, 20);

    // This one tag creates two controls, the edit field and a spin control that starts at the
    // field's right edge, 103, and takes MIN and MAX as its range.
    c.show("<INPUT TYPE=intbuddy NAME=N HORIZONTAL MIN=1 MAX=5>");
    EXPECT_EQ(c.item(1)->m_Spec.type, ControlType::Spin);
    EXPECT_EQ(c.item(1)->m_Spec.rect, (Rect{103, 4, 125, 21}));
    EXPECT_EQ(c.item(1)->m_Low, 1);
    EXPECT_EQ(c.item(1)->m_High, 5);
    c.show("<INPUT TYPE=intbuddy NAME=N HORIZONTAL>x", CTagCompiler::kMeasureOnly);
    // Nothing is created here, yet the row ends at 119: the margin 9, the field 94, 10 more, and 6
    // for the x.
    EXPECT_EQ(c.SeqDraw()->m_RowRight, 9 + 94 + 10 + 6);

    c.show("<INPUT TYPE=text NAME=N MAXLENGTH=5 LEVEL=2 ALIAS=Alt>");
    // The alias is stored as a setting whose value is the byte FF followed by the real name. It
    // stands at index 0 although Mode was stored first, so the index does not follow the order of
    // storing.
    EXPECT_STREQ(c.FormOut_GetValue(0), "\xFF" "N");
    // Code 14 reports a missing attribute, here MAX; in the next line it is NAME.
    EXPECT_EQ(c.code("<INPUT TYPE=slider NAME=s MIN=0>"), 14);
    EXPECT_EQ(c.code("<INPUT TYPE=date>"), 14);
}

class CustomEnumCompiler : public Compiler {
public:
    // Fills two parallel lists, the text shown and the value stored at the same index. The value 2
    // occurs twice on purpose, to show which match gets selected; other names leave both lists
    // empty.
    void Custom_Enum(const char* name, std::vector<std::string>& texts, std::vector<std::string>& values) override {
        if (std::string(name) == "Gears") {
            texts = {"First", "Second", "Again"};
            values = {"1", "2", "2"};
        }
    }
};

TEST(InputTag, EnumCustomSelectsTheLastMatchingValueAndStoresTheChosenValue) {
    CustomEnumCompiler c;
    c.FormOut_Set("G", "2");
    c.show("<INPUT TYPE=enumcustom NAME=G VALUE=Gears>");
    EXPECT_EQ(c.item(0)->m_Strings, (std::vector<std::string>{"First", "Second", "Again"}));
    // Values at index 1 and 2 both match the stored 2, and the later one is selected.
    EXPECT_EQ(c.item(0)->GetCurSel(), 2);
    c.item(0)->SetCurSel(0);
    // Returns 1 for one changed control; what is stored is the value at the selected index, 1, not
    // the text First.
    EXPECT_EQ(c.Edit_End(1), 1);
    EXPECT_STREQ(c.FormOut_Get("G"), "1");
}

TEST(SelectTag, OptionsFillTheListAndTheChosenValueIsStored) {
    Compiler c;
    c.FormOut_Set("Gear", "2");
    // The line break and blanks before the first OPTION must not become a list entry.
    EXPECT_EQ(c.code("<SELECT NAME=Gear>\n  <OPTION VALUE=1>First<OPTION VALUE=2>Second</SELECT>"), 0);
    Pellam::RecordingControl* list = c.item(0);
    EXPECT_EQ(list->m_Strings, (std::vector<std::string>{"First", "Second"}));
    // The item's value holds the option values, one per line in list order, so the selected index
    // finds the value to store.
    EXPECT_EQ(c.SeqDraw()->GetItemValue(10), "1\n2\n");
    EXPECT_EQ(list->GetCurSel(), 1);
    list->SetCurSel(0);
    c.Edit_End(1);
    EXPECT_STREQ(c.FormOut_Get("Gear"), "1");

    // An OPTION without VALUE uses its text as the value, and SELECTED picks the start when
    // defaults are asked for.
    c.show("<SELECT NAME=Level><OPTION>Low<OPTION SELECTED>Mid<OPTION>High</SELECT>", CTagCompiler::kDefaults);
    EXPECT_EQ(c.item(0)->GetCurSel(), 1);
    EXPECT_EQ(c.SeqDraw()->GetItemValue(10), "Low\nMid\nHigh\n");
    c.show("<SELECT NAME=Unset><OPTION>a<OPTION>b</SELECT>");
    // With nothing stored and nothing marked, the first option is selected.
    EXPECT_EQ(c.item(0)->GetCurSel(), 0);
}

TEST(SelectTag, OptionValuesBelongToTheSelectEvenAfterAnotherItem) {
    Compiler c;
    c.FormOut_Set("Pick", "B");
    // A text run registered inside the SELECT between two options.
    c.show("<SELECT NAME=Pick><OPTION VALUE=A>a</SELECT>");
    // The link registers item 11 while the SELECT is still open. Value B must still be added to
    // item 10; if it went to the newest item, index 1 would have no value to match or store.
    EXPECT_EQ(c.code("<SELECT NAME=Pick><OPTION VALUE=A>a<A PAGE=p>link</A><OPTION VALUE=B>b</SELECT>"), 0);
    EXPECT_EQ(c.SeqDraw()->GetItemValue(10), "A\nB\n");
    EXPECT_EQ(c.SeqDraw()->GetItemValue(11), "p");  // the link keeps its own value
    EXPECT_EQ(c.item(0)->GetCurSel(), 1);
    c.Edit_End(1);
    EXPECT_STREQ(c.FormOut_Get("Pick"), "B");
}

TEST(TextareaTag, EnclosedTextIsTheDefault) {
    Compiler c;
    c.FormOut_Set("Notes", "stored");
    c.show("<TEXTAREA NAME=Notes>line one\nline two</TEXTAREA>", CTagCompiler::kDefaults);
    EXPECT_EQ(c.item(0)->GetText(), "line one\nline two");
    // The size without attributes is 40 columns by 4 rows: 9 + 40 * 6 + 4 = 253 and 6 + 4 * 13 + 2
    // = 60.
    EXPECT_EQ(c.item(0)->m_Spec.rect, (Rect{9, 4, 253, 60}));
    c.show("<TEXTAREA NAME=Notes>line one</TEXTAREA>");
    EXPECT_EQ(c.item(0)->GetText(), "stored");
    EXPECT_EQ(c.code("<TEXTAREA>x</TEXTAREA>"), 14);
}

TEST(LinkTags, LinkTypeOrderSetActionsAndTitle) {
    Compiler c;
    // The type does not follow the order in the tag: PAGE wins over an HREF written before it, but
    // a PAGE without a target gives way to FILE.
    c.show("<A HREF=a.htm PAGE=Setup>go</A><A PAGE FILE=x.txt>f</A><A CUSTOM=Run>r</A>");
    EXPECT_EQ(c.SeqDraw()->GetItemName(10), "PAGE");
    EXPECT_EQ(c.SeqDraw()->GetItemName(11), "FILE");
    EXPECT_EQ(c.SeqDraw()->GetItemName(12), "CUSTOM");

    // SET ends the text run, so the link becomes items 10 and 11, and the actions belong to the
    // text after them. The string has the record form that Execute_Actions reads, B by default and
    // A with AFTER.
    c.show("<A PAGE=p>before<SET NAME=Mode VALUE=2><SET NAME=Gear VALUE=1 AFTER>after</A>");
    EXPECT_EQ(c.SeqDraw()->GetItemActions(10), "");
    EXPECT_EQ(c.SeqDraw()->GetItemActions(11), "BMode\n2\nAGear\n1\n");
    // SET inside a TITLE is error 27, and a SET without VALUE is again 14.
    EXPECT_EQ(c.code("<A PAGE=p><TITLE><SET NAME=a VALUE=1></TITLE></A>"), 27);
    EXPECT_EQ(c.code("<A PAGE=p><SET NAME=a></A>"), 14);

    c.window.m_Caption = "old";
    // Measuring must leave the window's caption alone.
    c.show("<TITLE>Setup</TITLE>", CTagCompiler::kMeasureOnly);
    EXPECT_EQ(c.window.m_Caption, "old");
    c.show("<TITLE>Setup</TITLE>");
    EXPECT_EQ(c.window.m_Caption, "Setup");
}

TEST(EditCycle, EndStoresChangedControlsAndReportsChanges) {
    Compiler c;
    c.FormOut_Set("a", "1");
    c.show("<INPUT TYPE=text NAME=a><INPUT TYPE=check NAME=b>b<INPUT TYPE=slider NAME=s MIN=0 MAX=9>"
           "<INPUT TYPE=radio NAME=r VALUE=x>x");
    // The field a still equals its stored value. An unchecked check box is stored as 0, while an
    // unchecked radio button stores nothing.
    EXPECT_EQ(c.Edit_End(1), 1);  // b, s and nothing for the unchecked radio
    EXPECT_STREQ(c.FormOut_Get("b"), "0");
    EXPECT_STREQ(c.FormOut_Get("s"), "1");
    c.show("<INPUT TYPE=text NAME=a><INPUT TYPE=check NAME=b>b<INPUT TYPE=slider NAME=s MIN=0 MAX=9>");
    // The same page again finds the values just stored, so nothing has changed. Edit_End lets go
    // of the window in any case, and calling it without one returns 0.
    EXPECT_EQ(c.Edit_End(1), 0);
    EXPECT_EQ(c.GetWnd(), nullptr);
    EXPECT_EQ(c.Edit_End(1), 0);
}

TEST(EditCycle, CanExitChecksDatesTimesAndFileNames) {
    struct Case {
        const char* type;
        const char* text;
        bool ok;
    };
    // Dates are month/day/year. 2/30/2001 passes, so the day is not held against the month's
    // length; month 13 and the years 1899 and 2101 fail. Hours end at 23, and a folder name may be
    // neither empty nor contain a semicolon.
    const Case cases[] = {
        {"date", "2/30/2001", true}, {"date", "13/1/2001", false}, {"date", "1/1/1899", false},
        {"date", "1/1/2101", false}, {"time", "23:59:59", true},   {"time", "24:00:00", false},
        {"dir", "", false},          {"dir", "a;b", false},         {"file", "name", true},
    };
    for (const Case& k : cases) {
        Compiler c;
        c.show(std::string("<INPUT TYPE=") + k.type + " NAME=v MASK=\"*.*\">");
        c.item(0)->SetText(k.text);
        EXPECT_EQ(c.Edit_CanExit(), k.ok ? 1 : 0) << k.type << " " << k.text;
        if (!k.ok) {
            // A refusal shows one message and puts the focus on the control concerned.
            ASSERT_EQ(c.messages.m_Boxes.size(), 1u);
            EXPECT_EQ(c.item(0)->m_Focus, 1);
        }
    }
    Compiler c;
    c.show("<INPUT TYPE=time NAME=v>");
    c.item(0)->SetText("x");
    c.Edit_CanExit();
    EXPECT_EQ(c.messages.m_Boxes[0].text, "Time must be in format HH:MM:SS");
    // Times share the caption used for dates.
    EXPECT_EQ(c.messages.m_Boxes[0].caption, "Correct Date");
}

TEST(EditCycle, UpdatesReachDependentFieldsExpressionsAndTheirOwnDependants) {
    Compiler c;
    c.FormOut_Set("Rpm", "120");
    // Builds a chain: Rpm feeds the expression Rps, which feeds the third field, while the fourth
    // reads Rpm directly.
    c.show("<INPUT TYPE=text NAME=Rpm><INPUT TYPE=expression NAME=Rps VALUE=\"Rpm/60\" UPDATEDBY=Rpm>"
           "<INPUT TYPE=staticbox VALUE=\"@Rps\" UPDATEDBY=Rps><INPUT TYPE=staticbox VALUE=\"@Rpm rpm\" UPDATEDBY=Rpm>");
    EXPECT_EQ(c.item(1)->GetText(), "2");
    // An expression stores its result under its own name, which is what lets @Rps read it.
    EXPECT_STREQ(c.FormOut_Get("Rps"), "2");
    EXPECT_TRUE(c.SeqDraw()->IsDependent(10));
    c.FormOut_Set("Rpm", "90");
    // Storing a setting does not refresh the page; this call does. It must store the new Rps, 90 /
    // 60 = 1.5, before it refreshes the field that depends on Rps and not on Rpm.
    c.Edit_UpdateControls("Rpm");
    EXPECT_EQ(c.item(1)->GetText(), "1.5");
    EXPECT_STREQ(c.FormOut_Get("Rps"), "1.5");
    EXPECT_EQ(c.item(2)->GetText(), "1.5");
    EXPECT_EQ(c.item(3)->GetText(), "90 rpm");
}

TEST(EditCycle, ErrorsAreShownAndTheSourceOfferedForCorrection) {
    Compiler c;
    c.Src_Add("<FOO>");
    struct Editor {
        // Static, because the compiler takes a plain function and hands back the pointer given
        // with it as self. Returning true accepts the text in out as the page's new source.
        static bool edit(void* self, CTagCompiler&, const std::string& text, const std::string& line, std::string& out) {
            auto* seen = static_cast<std::vector<std::string>*>(self);
            seen->push_back(text);
            seen->push_back(line);
            out = "<TITLE>fixed</TITLE>";
            return true;
        }
    };
    std::vector<std::string> seen;
    c.SetSourceEditor(&Editor::edit, &seen);
    try {
        c.Edit_Begin(&c.window, 0, "");
        FAIL();
    } catch (const CTagCompiler_Error& e) {
        // Needs the state the failed Edit_Begin left behind: it shows the message, passes the
        // page's source and the error text to the editor, stores the corrected source and lets go
        // of the window.
        c.Edit_Error(e);
    }
    ASSERT_EQ(c.messages.m_Boxes.size(), 1u);
    EXPECT_EQ(c.messages.m_Boxes[0].caption, "Source Compilation Error");
    EXPECT_EQ(seen, (std::vector<std::string>{"<FOO>", "ERROR: Unknown tag encountered: <FOO>"}));
    EXPECT_STREQ(c.Src_GetAt(0), "<TITLE>fixed</TITLE>");
    EXPECT_EQ(c.GetWnd(), nullptr);
}

// Plays back prepared dialog results and records the page names asked for.
class ScriptedDialogs : public CTagCompiler::PageDialogRunner {
public:
    std::vector<int> results;
    std::vector<std::string> next;
    std::vector<std::string> shown;
    int Run(CTagCompiler&, const std::string& name, std::string& nextPage) override {
        shown.push_back(name);
        // The name is pushed first, so size() - 1 is the index of this call. Reading with at()
        // throws when the walk shows more pages than the script has results.
        const int r = results.at(shown.size() - 1);
        nextPage = shown.size() - 1 < next.size() ? next[shown.size() - 1] : "";
        return r;
    }
};

TEST(EditCycle, ModalWalkFollowsNextPrevAndPageLinks) {
    Compiler c;
    c.Src_Add("<TITLE>One</TITLE>");
    c.Src_Add("<TITLE>Two</TITLE>");
    c.Src_Add("<TITLE>Three</TITLE>");
    int changed = -1;
    ScriptedDialogs last;
    // The results carry the button numbers, 1002 for next and 1003 for prev, and either sign moves
    // the walk on. The one positive result goes with changed being 1. Going on past the last page
    // returns 1.
    last.results = {-1002, 1002, -1002};
    EXPECT_EQ(c.Edit_Modal(last, 0, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(last.shown, (std::vector<std::string>{"One", "Two", "Three"}));

    ScriptedDialogs first;
    // Prev on the first page leaves the walk with 2, and changed is reset to 0.
    first.results = {-1003};
    EXPECT_EQ(c.Edit_Modal(first, 0, changed), 2);
    EXPECT_EQ(changed, 0);

    ScriptedDialogs link;
    // The link goes to the page titled Three, the part in parentheses not counting for the match.
    // Prev then leads to Two, so the walk goes on from the link's target, not from page One. The
    // cancel number 1001 ends it with 2.
    link.results = {-1005, -1003, -1001};
    link.next = {"Three(x)"};
    EXPECT_EQ(c.Edit_Modal(link, 0, changed), 2);
    EXPECT_EQ(link.shown, (std::vector<std::string>{"One", "Three(x)", "Two"}));
}

} // namespace
