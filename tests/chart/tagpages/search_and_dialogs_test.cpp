// Logger-file search, quick-search files and the dialogs' logic, with the faults they no
// longer have.
#include "tagpages_test_local.h"

#include "chart/tagpages/page_dialogs.h"
#include "chart/tagpages/quick_search_file.h"
#include "chart/tagpages/search_log.h"
#include "platform/mfc/mfc_archive.h"
#include "support/file_size_limit.h"
#include "support/locked_folder.h"

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>

namespace {

using TagPagesTest::Compiler;
using TagPagesTest::TempFolder;
namespace fs = std::filesystem;


// Tests the logic behind file search and the list dialogs without showing a window. Condition rows
// go from quoted text into a model and on to a CSearchLog, which walks a temporary folder and
// hands over the files that pass. A recording message host and a recording results view take the
// user's place: answers are queued before a call, and the boxes are read after it. The helper here
// cuts paths to sorted file names, so the comparisons depend neither on the temporary folder nor
// on the order of the walk.
std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) {
        // A path without a separator is kept whole, because npos + 1 wraps to 0.
        out.push_back(p.substr(p.find_last_of("/\\") + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(QuickSearchFile, RowsAreWrittenAsSevenQuotedLines) {
    Pellam::QuickSearchRows rows;
    rows[0] = {"Driver", "TEXT contains", "", ""};
    rows[1] = {"Rpm", "NUMBER is in given range", "10", "20"};
    const std::string text = Pellam::FormatQuickSearch(rows);
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // the substring holds exactly the first two rows with their line ends.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "'Driver',\t'TEXT contains',\t'',\t''\n'Rpm',\t'NUMBER is in given range',\t'10',\t'20'\n");
    // Two rows are filled, yet seven lines are written: a blank row keeps its line, and so its row
    // number when the text is read back.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
}

TEST(QuickSearchFile, RowWithAnEmptyMinimumReadsBackInItsOwnRow) {
    Pellam::QuickSearchRows rows;
    rows[0] = {"Driver", "TEXT contains", "", ""};
    rows[1] = {"Rpm", "NUMBER is less than", "5", ""};
    // The whole set is compared. An empty quoted field has to keep its place, or the fields and
    // rows behind it would move up.
    EXPECT_EQ(Pellam::ParseQuickSearch(Pellam::FormatQuickSearch(rows)), rows);

    // A line's position decides its row, even when the line can't be used. Three fields are enough
    // and leave the maximum empty, while two fields or plain words leave a blank row. 'Gear' on
    // the fourth line is therefore row 3 and '7' on the seventh is row 6. The eighth line has no
    // row left to go to.
    const Pellam::QuickSearchRows loose = Pellam::ParseQuickSearch(
        "'Track', 'TEXT is equal to', 'Oval'\n'a','b'\nnot a row\n'Gear', 'NUMBER is equal to', '2', '3'\n"
        "'5','x','y'\n'6','x','y'\n'7','x','y'\n'8','x','y'\n");
    EXPECT_EQ(loose[0], (Pellam::QuickSearchRow{"Track", "TEXT is equal to", "Oval", ""}));
    EXPECT_EQ(loose[1], Pellam::QuickSearchRow{});
    EXPECT_EQ(loose[2], Pellam::QuickSearchRow{});
    EXPECT_EQ(loose[3].maximum, "3");
    EXPECT_EQ(loose[6].key, "7");

    Pellam::QuickSearchRow row;
    // An overlong key doesn't make the line fail. It is cut, here from 150 characters to 99.
    EXPECT_TRUE(Pellam::ParseQuickSearchLine("'" + std::string(150, 'k') + "','c','m'", row));
    EXPECT_EQ(row.key.size(), 99u);
}

TEST(QuickSearchFile, TypedNamesArePlainFileNamesInTheFolder) {
    TempFolder t;
    EXPECT_EQ(Pellam::QuickSearchPath(t.path.string(), "_Default"), (t.path / "_Default.qsr").string());
    // Separators of either kind, a drive prefix, an empty name and ".." all give an empty path, so
    // a caller has to test for that before using the result.
    for (const char* name : {"..\\x", "../x", "/etc/passwd", "C:x", "", ".."}) {
        EXPECT_EQ(Pellam::QuickSearchPath(t.path.string(), name), "") << name;
    }
}

TEST(SearchConditions, LoadSaveAndApplyTheRows) {
    TempFolder t;
    VykPlatform::RecordingMessageHost messages;
    Pellam::CSearchConditionsModel model(messages);
    model.SetRow(0, "Driver", "TEXT contains", "", "");
    // Here a condition text that isn't known is stored under a valid row number. It comes back
    // from the file as "Disabled", and Apply turns it into type 0.
    model.SetRow(2, "Rpm", "no such condition", "1", "");
    // Rows run from 0 to 6, so 7 is the first number refused.
    EXPECT_FALSE(model.SetRow(7, "x", "Disabled", "", ""));
    const std::string path = Pellam::QuickSearchPath(t.path.string(), "set");
    EXPECT_TRUE(model.Save(path, "set"));
    EXPECT_TRUE(messages.m_Boxes.empty());
    // The first save made a new file and showed no box. Now the file exists and Save asks before
    // it overwrites, so the answer must be queued before the call; Cancel makes Save return false.
    messages.m_Answers = {VykPlatform::kIdCancel};
    EXPECT_FALSE(model.Save(path, "set"));
    EXPECT_EQ(messages.m_Boxes.back().text, "Are you sure you want to overwrite: set");

    Pellam::CSearchConditionsModel back(messages);
    EXPECT_TRUE(back.Load(path, true));
    EXPECT_EQ(back.m_Rows[0].key, "Driver");
    EXPECT_EQ(back.m_Rows[2].condition, "Disabled");
    EXPECT_FALSE(back.Load((t.path / "missing.qsr").string(), false));
    // Counted just before the load that is told to report, so the one extra box belongs to that
    // load.
    const std::size_t boxes = messages.m_Boxes.size();
    EXPECT_FALSE(back.Load((t.path / "missing.qsr").string(), true));
    EXPECT_EQ(messages.m_Boxes.size(), boxes + 1);
    EXPECT_EQ(messages.m_Boxes.back().caption, "Cannot Open File");

    CSearchLog search;
    model.Apply(search);
    // Each row takes a slot, the blank ones too, which gives 7 conditions although only one row
    // holds a usable one.
    EXPECT_EQ(search.Conditions_GetSize(), 7);
    EXPECT_EQ(search.Conditions_Get(0).type, 5);
    EXPECT_EQ(search.Conditions_Get(2).type, 0);
}

// Saving the conditions over a set on a full disk (files may not grow past 16 bytes) or in a
// locked folder keeps the old set and no temporary, and the box names the file and the cause.
TEST(SearchConditions, AFailedSaveKeepsTheOldSetAndSaysWhy) {
    for (const int cause : {EFBIG, EACCES}) {
        SCOPED_TRACE(cause);
        TempFolder t;
        const std::string path = Pellam::QuickSearchPath(t.path.string(), "set");
        // This must come before the limit applies: the old set is 28 bytes long and the limit is
        // 16. The unnamed stream closes at the end of the statement, so the text is on disk when
        // the save begins.
        std::ofstream(path) << "'Old','TEXT contains','',''\n";
        // All the checks are folded into one bool, which the helper's result is compared with as
        // 1. The box is looked at only after Save has returned false; its text must begin with the
        // path and contain the system's wording for the cause.
        const auto told = [&] {
            VykPlatform::RecordingMessageHost messages;
            // The set already exists, so the overwrite question comes first. OK lets Save go on to
            // the file itself.
            messages.m_Answers = {VykPlatform::kIdOk};
            Pellam::CSearchConditionsModel model(messages);
            model.SetRow(0, "Driver", "TEXT contains", "", "");
            return !model.Save(path, "set") && messages.m_Boxes.back().caption == "Cannot Create File" &&
                   messages.m_Boxes.back().text.find(path) == 0 &&
                   messages.m_Boxes.back().text.find(std::strerror(cause)) != std::string::npos;
        };
        EXPECT_EQ(cause == EFBIG ? VykTest::runWithFileSizeLimit(16, told) : VykTest::runInLockedFolder(t.path.string(), told), 1);
        std::ifstream in(path);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                  "'Old','TEXT contains','',''\n");
        // One entry in the folder is the old set itself; a temporary left behind would make it
        // two.
        EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
    }
}

TEST(SearchLog, ConditionTypesCompareTextsAndNumbers) {
    struct Case {
        int type;
        const char* value;
        const char* maximum;
        const char* stored;  // null: the key is absent
        bool passes;
    };
    // Type 2 ignores case: "b" counts as equal to "B" and fails, while "Apple" or an absent key
    // passes. Type 6 takes "abc" as 0 but fails on an absent key. For type 9 an empty maximum is
    // no open end: 12 fails with a minimum of 10 and no maximum, and passes with 10 to 20. Type 42
    // is unknown and passes like type 0.
    const Case cases[] = {
        {2, "B", "", "Apple", true}, {2, "B", "", "B", false},   {2, "B", "", "b", false},
        {2, "B", "", nullptr, true}, {6, "0", "", "abc", true},  {6, "0", "", nullptr, false},
        {9, "10", "", "12", false},  {9, "10", "20", "12", true}, {5, "", "", nullptr, true},
        {4, "a", "c", "b", true},    {1, "x", "", "x", true},    {8, "1", "", "1.5", true},
        {0, "", "", nullptr, true},  {42, "", "", nullptr, true},
    };
    for (const Case& k : cases) {
        CSearchLog s;
        if (k.stored) {
            s.FormOut_Set("K", k.stored);
        }
        // Slot 3 is set while the slots before it stay unset. The passing cases show that such
        // gaps don't reject a file.
        s.Conditions_Set(3, k.type, "K", k.value, k.maximum);
        EXPECT_EQ(s.Search_File() != 0, k.passes) << k.type << " " << k.value << " " << (k.stored ? k.stored : "-");
    }
}

TEST(SearchLog, WalksTheFolderDepthFirstByExtension) {
    TempFolder t;
    // The extension is compared without case, so a.KVX counts. The folder .old is passed over
    // although its file matches, and so is the file named just kvx, which has no dot. In x.tar.kvx
    // only the part behind the last dot matters.
    t.store("a.KVX", {{"Driver", "Ann"}});
    t.store("b.kvx", {{"Driver", "Bob"}});
    t.store("notes.txt", {{"Driver", "Ann"}});
    t.store(".old/c.kvx", {{"Driver", "Ann"}});
    t.store("Runs/d.kvx", {{"Driver", "Ann"}});
    t.store("kvx", {{"Driver", "Ann"}});
    t.store("x.tar.kvx", {{"Driver", "Ann"}});
    CSearchLog s;
    s.Conditions_Set(0, 1, "Driver", "Ann", "");
    std::vector<std::string> found;
    s.Search(found, t.path.string().c_str(), "kvx");
    EXPECT_EQ(names(found), (std::vector<std::string>{"a.KVX", "d.kvx", "x.tar.kvx"}));

    // The store's own Serialize leaves the subset 0: no keys are collected.
    s.KeyList_Build(t.path.string().c_str(), "kvx");
    EXPECT_TRUE(s.KeyList().empty());
}

// Sets the subset after the base class has read the file, because that read leaves it at 0 and no
// keys would be collected. With subset 10, keys that begin with an underscore are left out.
class KeyedSearch : public CSearchLog {
public:
    void Serialize(CMfcArchive& ar) override {
        CSearchLog::Serialize(ar);
        SetSubsetType(10);
    }
};

TEST(SearchLog, DerivedReadersCollectSortedUniqueKeys) {
    TempFolder t;
    t.store("a.kvx", {{"Driver", "Ann"}, {"_hidden", "1"}, {"Car", "x"}});
    t.store("b.kvx", {{"Driver", "Bob"}, {"Track", "y"}});
    KeyedSearch s;
    s.KeyList_Build(t.path.string().c_str(), "kvx");
    // Driver is stored in both files but listed once, and _hidden is missing.
    EXPECT_EQ(s.KeyList(), (std::vector<std::string>{"Car", "Driver", "Track"}));
}

TEST(SearchLog, LevelKeysOfFilesThatDoNotStoreThemComeFromTheirPath) {
    TempFolder t;
    t.store("Data/run1.kvx", {{"x", "1"}});
    CSearchLog s;
    const std::string folder = (t.path / "Data").string();
    // The path read is folder\run1.kvx: level 0 is the folder, level 1 the file's name.
    s.Conditions_Set(0, 1, "_Dir1", "run1", "");
    std::vector<std::string> found;
    s.Search(found, folder.c_str(), "kvx");
    EXPECT_EQ(found.size(), 1u);
    // Setting slot 0 again replaces the first condition. The file still gets run1 from its path,
    // which isn't run2.
    s.Conditions_Set(0, 1, "_Dir1", "run2", "");
    // Cleared so that a hit of the first search can't pass for one of the second.
    found.clear();
    s.Search(found, folder.c_str(), "kvx");
    EXPECT_TRUE(found.empty());
}

// Keeps the calls in the order they arrive, so a test can see that the buttons went off before
// they came on. Found and unreadable files both come in through AddEntry.
class ResultsRecorder : public Pellam::SearchResultsView {
public:
    void EnableButtons(bool on) override { enabled.push_back(on); }
    void AddEntry(const std::string& path) override { entries.push_back(path); }
    void SetCaption(const std::string& c) override { caption = c; }
    std::vector<bool> enabled;
    std::vector<std::string> entries;
    std::string caption;
};

TEST(SearchLog, DamagedFileIsListedAsUnreadableAndTheSearchGoesOn) {
    TempFolder t;
    t.store("a.kvx", {{"Driver", "Ann"}});
    t.bytes("b.kvx", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});  // a count far beyond the file
    t.bytes("c.kvx", {0x01});                                  // cut short
    t.store("d.kvx", {{"Driver", "Ann"}});
    CSearchLog s;
    ResultsRecorder view;
    Pellam::RunSearchResults(s, t.path.string(), "kvx", view);
    std::vector<std::string> found;
    std::vector<std::string> unreadable;
    // rfind with start 0 can match only at the front, so this asks whether the entry begins with
    // the mark. names() later drops the mark together with the folder, as both stand before the
    // last separator.
    for (const std::string& e : view.entries) {
        (e.rfind(Pellam::UnreadableMark(), 0) == 0 ? unreadable : found).push_back(e);
    }
    EXPECT_EQ(names(found), (std::vector<std::string>{"a.kvx", "d.kvx"}));
    EXPECT_EQ(names(unreadable), (std::vector<std::string>{"b.kvx", "c.kvx"}));
    EXPECT_EQ(view.caption, "Search Results: Select File to Open");
}

// Throws an int, unlike the damaged files above, whose failures RunSearchResults turns into
// entries. This one has to reach the caller.
class FailingSearch : public CSearchLog {
public:
    void Serialize(CMfcArchive&) override { throw 42; }
};

TEST(SearchLog, ResultsButtonsAreEnabledAgainWhenTheSearchFails) {
    TempFolder t;
    t.store("a.kvx", {{"Driver", "Ann"}});
    FailingSearch s;
    ResultsRecorder view;
    EXPECT_THROW(Pellam::RunSearchResults(s, t.path.string(), "kvx", view), int);
    // Off at the start and on again although the search was left by an exception. Code placed
    // after the search would be skipped then, and only false would be recorded.
    EXPECT_EQ(view.enabled, (std::vector<bool>{false, true}));
}

TEST(LoggedValuesDialog, EscapeClosesTheDialogWithoutDeletingAValue) {
    Compiler c;
    c.FormOut_Set("Alpha", "1");
    c.FormOut_Set("Beta", "2");
    VykPlatform::RecordingMessageHost messages;
    Pellam::CLoggedValuesModel dialog(c, 100, messages);
    dialog.Select(0);
    // True tells the front end to close the dialog; removing a value below returns false and
    // leaves it open.
    EXPECT_TRUE(dialog.Command(Pellam::CLoggedValuesModel::kCancel));  // what Escape sends
    EXPECT_EQ(c.FormOut_GetSize(), 2);
    // The choice made by Select(0) still holds, so Alpha goes and Beta moves up to index 0.
    EXPECT_FALSE(dialog.Command(Pellam::CLoggedValuesModel::kRemoveSelected));
    EXPECT_EQ(c.FormOut_GetSize(), 1);
    EXPECT_STREQ(c.FormOut_GetKey(0), "Beta");
}

TEST(LoggedValuesDialog, ListsTheSubsetAndEditsValues) {
    Compiler c;
    c.FormOut_Set("Alpha", "1");
    c.FormOut_Set("_x", "2");
    // An alias counts as an entry and is listed with the value of its target, so the store now
    // holds three.
    c.FormOut_AddAlias("Al", "Alpha");
    VykPlatform::RecordingMessageHost messages;
    EXPECT_TRUE(Pellam::CLoggedValuesModel(c, 0, messages).Lines().empty());
    Pellam::CLoggedValuesModel dialog(c, 10, messages);
    EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"Al\t|  1", "Alpha\t|  1"}));
    dialog.Select(1);
    EXPECT_EQ(dialog.m_Key, "Alpha");
    dialog.m_Value = "5";
    dialog.Command(Pellam::CLoggedValuesModel::kAddUpdate);
    // The update was made to Alpha and is read through the alias.
    EXPECT_STREQ(c.FormOut_Get("Al"), "5");
    messages.m_Answers = {VykPlatform::kIdNo};
    dialog.Command(Pellam::CLoggedValuesModel::kRemoveAll);
    EXPECT_EQ(c.FormOut_GetSize(), 3);
    messages.m_Answers = {VykPlatform::kIdYes};
    dialog.Command(Pellam::CLoggedValuesModel::kRemoveAll);
    // Yes takes the store from 3 entries to 1: the two lines listed for subset 10 go, and the
    // entry outside the subset stays.
    EXPECT_EQ(c.FormOut_GetSize(), 1);
    EXPECT_EQ(messages.m_Boxes.back().text, "Are you sure you want to permanently remove all database entries?!");
}

TEST(PageListDialog, EscapeClosesTheListWithoutOpeningTheEditor) {
    Compiler c;
    c.Src_Add("<TITLE>One</TITLE>");
    VykPlatform::RecordingMessageHost messages;
    Pellam::CPageListModel dialog(c, messages);
    int edits = 0;
    // Stands in for the editor window: it returns true to accept the text in out. Counting the
    // calls shows whether a command asked for an editor at all.
    const Pellam::SourceEdit editor = [&](const std::string&, std::string& out) {
        ++edits;
        out = "<TITLE>Edited</TITLE>";
        return true;
    };
    EXPECT_TRUE(dialog.Command(Pellam::CPageListModel::kCancel, 0, editor));
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(dialog.Command(Pellam::CPageListModel::kEdit, 0, editor));
    EXPECT_EQ(edits, 1);
    EXPECT_STREQ(c.Src_GetAt(0), "<TITLE>Edited</TITLE>");
}

TEST(PageListDialog, InsertDeleteAndEditLevels) {
    Compiler c;
    c.Src_Add("<TITLE>A</TITLE>");
    c.Src_Add("<TITLE EDITLEVEL=5>B</TITLE>");
    c.Src_Add("no title");
    VykPlatform::RecordingMessageHost messages;
    Pellam::CPageListModel dialog(c, messages);
    // The list ends with an empty line behind the last page, which is the place to add a page at
    // the end.
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"A", "B", "Untitled", ""}));
    const Pellam::SourceEdit insert = [](const std::string&, std::string& out) {
        out = "<TITLE>New</TITLE>";
        return true;
    };
    const Pellam::SourceEdit cancel = [](const std::string&, std::string&) { return false; };
    // With three pages, index 3 is that empty line, so the new page becomes the last one.
    dialog.Command(Pellam::CPageListModel::kInsert, 3, insert);
    EXPECT_EQ(c.Src_GetSize(), 4);
    dialog.Command(Pellam::CPageListModel::kInsert, 0, cancel);
    EXPECT_EQ(c.Src_GetSize(), 4);
    dialog.Command(Pellam::CPageListModel::kDelete, 4, insert);  // the empty last entry
    EXPECT_EQ(c.Src_GetSize(), 4);
    // Page B asks for level 5. Level 3 is refused with a box, while level 5 is enough, as equal
    // levels pass.
    c.Src_SetEditLevel(3);
    dialog.Command(Pellam::CPageListModel::kDelete, 1, insert);
    EXPECT_EQ(c.Src_GetSize(), 4);
    EXPECT_EQ(messages.m_Boxes.back().text, "You have no permission to delete this page!");
    c.Src_SetEditLevel(5);
    dialog.Command(Pellam::CPageListModel::kDelete, 1, insert);
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"A", "Untitled", "New", ""}));

    // The rectangle is left, top, right, bottom, and the size changes by 100 across and 5 down.
    // Rule 0 moves only the right and bottom edges, rule 4 widens it and moves it down, rule 8
    // moves it whole, and rule 5 leaves it alone.
    EXPECT_EQ(Pellam::ResizeByRule({0, 0, 10, 10}, 0, 100, 5), (Pellam::Rect{0, 0, 110, 15}));
    EXPECT_EQ(Pellam::ResizeByRule({0, 0, 10, 10}, 4, 100, 5), (Pellam::Rect{0, 5, 110, 15}));
    EXPECT_EQ(Pellam::ResizeByRule({0, 0, 10, 10}, 8, 100, 5), (Pellam::Rect{100, 5, 110, 15}));
    EXPECT_EQ(Pellam::ResizeByRule({0, 0, 10, 10}, 5, 100, 5), (Pellam::Rect{0, 0, 10, 10}));
}

TEST(TagCompiler, CompilerDeletedThroughItsBaseFreesTheDerivedPart) {
    // The sanitizer reports the leak of the derived part's members when the destructor is not
    // virtual; with it, this runs clean.
    CTagCompiler* store = new CSearchLog;
    // Slot 40 and a key of 100 characters make the derived part hold heap memory, so that a leak
    // would have something to show.
    static_cast<CSearchLog*>(store)->Conditions_Set(40, 1, std::string(100, 'k').c_str(), "v", "m");
    delete store;
    SUCCEED();
}

} // namespace
