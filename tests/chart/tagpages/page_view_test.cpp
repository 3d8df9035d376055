// The page dialog's command handling and the tabbed page view's routing of control
// notifications, against the recording page window.
#include "tagpages_test_local.h"

#include "chart/tagpages/pellam.h"
#include "chart/tagpages/tag_page_router.h"

namespace {

using TagPagesTest::Compiler;
using TagPagesTest::TempFolder;

// An in-memory tab strip. Selecting a tab just records the index and notifies nobody, so a test
// that plays the user switching tabs must call the view itself.
class Tabs : public Pellam::TabStrip {
public:
    void RemoveAllTabs() override { texts.clear(); current = -1; }
    void AddTab(const std::string& text) override { texts.push_back(text); }
    int TabCount() const override { return static_cast<int>(texts.size()); }
    // An index out of range reads as empty text, whereas setting the text of such a tab throws.
    std::string TabText(int i) const override { return i >= 0 && i < TabCount() ? texts[static_cast<std::size_t>(i)] : ""; }
    int CurrentTab() const override { return current; }
    void SetCurrentTab(int i) override { current = i; }
    void SetTabText(int i, const std::string& t) override { texts.at(static_cast<std::size_t>(i)) = t; }
    std::vector<std::string> texts;
    int current = -1;
};

TEST(PageDialog, CommandsEndThePageWithTheirResults) {
    Compiler c;
    // Command ids follow the order of the items from 10: the text field is 10, ok 11, next 12,
    // cancel 13, the PAGE link 14 and the HELP link 15.
    c.Src_Add("<TITLE>P</TITLE><INPUT TYPE=text NAME=a><INPUT TYPE=ok><INPUT TYPE=next>"
              "<INPUT TYPE=cancel><A PAGE=Q(1)>q</A><A HELP=5><SET NAME=a VALUE=z AFTER>h</A>");
    c.Edit_SetDrawFlags(CTagCompiler::kDialogButtons);
    c.FormOut_Set("a", "");
    Pellam::CTagPageDlgLogic dlg(c, c.window);
    dlg.m_PageName = "P";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.OnCommand(11, Pellam::kClicked), -1000);  // nothing changed
    // The page is set up afresh after each command that ended it, so one result can't affect the
    // next.
    dlg.OnInitDialog();
    c.item(0)->SetText("typed");
    // With an edited field the result is positive and the text is stored before the call returns.
    EXPECT_EQ(dlg.OnCommand(12, Pellam::kClicked), 1002);
    EXPECT_STREQ(c.FormOut_Get("a"), "typed");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.OnCommand(13, Pellam::kClicked), -1001);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.OnCommand(14, Pellam::kClicked), -1005);
    EXPECT_EQ(dlg.m_NextPage, "Q(1)");
    dlg.OnInitDialog();
    // 0 means the page stays open, which is why the last command needs no new setup. The link's
    // SET action still runs and stores "z".
    EXPECT_EQ(dlg.OnCommand(15, Pellam::kClicked), 0);  // a HELP link changes no value itself
    EXPECT_STREQ(c.FormOut_Get("a"), "z");
    // 2 is the Windows cancel id; it ends the page just as the page's own cancel button does.
    EXPECT_EQ(dlg.OnCommand(2, 0), -1001);
}

TEST(PageDialog, DependentFieldsStoreWhileTypingOthersOnlyAtTheEnd) {
    Compiler c;
    c.Src_Add("<TITLE>P</TITLE><INPUT TYPE=text NAME=Gear><INPUT TYPE=text NAME=Free>"
              "<INPUT TYPE=staticbox VALUE=\"g@Gear\" UPDATEDBY=Gear>");
    Pellam::CTagPageDlgLogic dlg(c, c.window);
    dlg.m_PageName = "P";
    dlg.OnInitDialog();
    c.item(0)->SetText("3");
    // The static box names Gear in UPDATEDBY, so each edit is stored at once and "g@Gear" is
    // worked out again as "g3".
    dlg.OnCommand(10, Pellam::kEditChange);
    EXPECT_STREQ(c.FormOut_Get("Gear"), "3");
    EXPECT_EQ(c.item(2)->GetText(), "g3");
    c.item(1)->SetText("x");
    dlg.OnCommand(11, Pellam::kEditChange);
    // No item depends on Free, so its text stays in the control for now.
    EXPECT_STREQ(c.FormOut_Get("Free"), "");
}

TEST(PageView, TabsFollowViewLevelsAndPageLinksSelectTabs) {
    Compiler c;
    c.Src_Add("<TITLE>Setup</TITLE>$0<A PAGE=Logs(x)>to logs</A>");
    c.Src_Add("<TITLE VIEWLEVEL=3>Secret</TITLE>");
    c.Src_Add("<TITLE>Logs</TITLE>L$0<A HREF=doc.htm><SET NAME=m VALUE=1>doc</A>");
    Tabs tabs;
    Pellam::CTagCompileViewLogic view(tabs, c.window);
    // Update 101 brings the compiler to show; with none given, the view stays detached.
    view.OnUpdate(101, nullptr);
    EXPECT_EQ(view.GetTagCompiler(), nullptr);
    view.OnUpdate(101, &c);
    // The page with VIEWLEVEL=3 gets no tab, so Logs is tab 1 though it is the third page. Tab and
    // page indices are not interchangeable.
    EXPECT_EQ(tabs.texts, (std::vector<std::string>{"Setup", "Logs"}));
    EXPECT_EQ(view.CurrentPage(), "Setup");
    EXPECT_TRUE(view.OnCommand(10, Pellam::kClicked));  // the PAGE link
    EXPECT_EQ(tabs.current, 1);
    // The current page keeps its argument while the tab shows the bare title. The argument
    // replaces $0, turning "L$0" into "Lx".
    EXPECT_EQ(view.CurrentPage(), "Logs(x)");
    EXPECT_EQ(c.item(0)->GetText(), "Lx");
    EXPECT_TRUE(view.OnCommand(11, Pellam::kClicked));  // HREF: opened, action before it
    EXPECT_STREQ(c.FormOut_Get("m"), "1");
    EXPECT_EQ(c.launcher.m_Opened.size(), 1u);
    // A name with nothing before the bracket stays on the current tab.
    view.SelectNamedPage("(x)");
    EXPECT_EQ(tabs.current, 1);
    // An unrelated update must not detach the view, even though it carries no compiler; 102 does,
    // and clears the tabs.
    view.OnUpdate(7, nullptr);
    EXPECT_EQ(view.GetTagCompiler(), &c);
    view.OnUpdate(102, nullptr);
    EXPECT_EQ(view.GetTagCompiler(), nullptr);
    EXPECT_TRUE(tabs.texts.empty());

    Compiler empty;
    view.CreateAll(&empty);
    EXPECT_EQ(view.GetTagCompiler(), &empty);
    EXPECT_TRUE(tabs.texts.empty());
}

TEST(PageView, LeavingAPageWithEditedValuesMarksTheDocumentModified) {
    Compiler c;
    c.Src_Add("<TITLE>A</TITLE><INPUT TYPE=text NAME=v>");
    c.Src_Add("<TITLE>B</TITLE>b");
    Tabs tabs;
    Pellam::CTagCompileViewLogic view(tabs, c.window);
    view.CreateAll(&c);
    EXPECT_FALSE(view.Modified());
    c.item(0)->SetText("new");
    // Moves the strip first and then tells the view, as a tab click would. The view must still
    // store the fields of the page being left.
    tabs.current = 1;
    view.FillActiveTag(nullptr);
    EXPECT_TRUE(view.Modified());
    EXPECT_STREQ(c.FormOut_Get("v"), "new");
}

TEST(PageView, FolderCombosStoreAndRefillTheLevelsBelow) {
    TempFolder t;
    t.file("Cars/Dragster/Runs/x.kcg");
    t.file("Cars/Funny/y.kcg");
    CPellam p;
    p.Path_SetDataFolder(t.path.string());
    p.FormOut_Set("_Dir0", "Cars");
    p.FormOut_Set("_Dir1", "Dragster");
    p.Src_Add("<TITLE>F</TITLE><INPUT TYPE=dir NAME=_Dir1><INPUT TYPE=dir NAME=_Dir2>"
              "<INPUT TYPE=file NAME=_Dir3 MASK=\"*.kcg\">");
    Pellam::RecordingPageWindow window;
    Tabs tabs;
    Pellam::CTagCompileViewLogic view(tabs, window);
    view.CreateAll(&p);
    // Control 11 lists the folders below Cars/Dragster, as given by _Dir0 and _Dir1.
    EXPECT_EQ(window.At(11)->m_Strings, (std::vector<std::string>{"Runs"}));
    window.At(10)->SetText("Funny");
    // The new choice is stored before the lower level is refilled. Funny holds a file but no
    // folder, so the list below becomes empty.
    EXPECT_TRUE(view.OnCommand(10, Pellam::kComboEditChange));
    EXPECT_STREQ(p.FormOut_Get("_Dir1"), "Funny");
    EXPECT_TRUE(window.At(11)->m_Strings.empty());
    // A click is not a notification the view handles for a combo, so it reports the command as not
    // taken.
    EXPECT_FALSE(view.OnCommand(10, Pellam::kClicked));
}

} // namespace
