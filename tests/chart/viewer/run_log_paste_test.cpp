// Paste Runlog: values less the excluded keys, pages, and the exclusion file rewritten only
// when the list changed.
#include "chart/viewer/run_log_paste.h"
#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_handlers.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace KorvexChart;

namespace {

// A source run log with four values and one page, and a target that shares just the Track key and
// has a page of its own. A test can therefore tell a value that was pasted from one that was kept,
// and a page that was replaced from one that was added.
struct Documents {
    Documents() {
        source.FormOut_Set("Track", "Tarnwick");
        source.FormOut_Set("Date", "8/14/2026");
        source.FormOut_Set("Driver", "Ama");
        source.FormOut_Set("Weather", "dry");
        source.Src_Add("<TITLE>Run log</TITLE>Driver: <INPUT TYPE=text NAME=Driver>");
        target.FormOut_Set("Track", "Home");
        target.Src_Add("<TITLE>Old</TITLE>");
    }
    CTagCompiler source{CPellam_TagTable, kPellamTagCount};
    CTagCompiler target{CPellam_TagTable, kPellamTagCount};
    VykTelemetryTest::TempFolder folder;
    std::string path() const { return folder.path() + "/Exclude.txt"; }
    // Gives an empty string when the file does not exist, because the stream then yields no
    // characters.
    std::string file() const {
        std::ifstream in(path(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string value(const char* key) {
        for (int i = 0; i < target.FormOut_GetSize(); ++i)
            if (std::string(target.FormOut_GetKey(i)) == key) return target.FormOut_GetValue(i);
        // A marker rather than an empty string, so that an absent key differs from a key with an
        // empty value.
        return "<none>";
    }
};

} // namespace

TEST(RunLogPaste, ExcludedKeysAreNotPastedAndPagesAreReplaced) {
    Documents d;
    { std::ofstream(d.path()) << "\"Track\"\n\"Date\"\n"; }
    ExclusionList list;
    ASSERT_TRUE(list.Load(d.path()));
    ASSERT_TRUE(PasteRunLog(d.target, d.source, list, {}, d.path()));
    // Exclusion keeps the target's own value; it does not clear it. Date, which the target lacked,
    // stays absent.
    EXPECT_EQ(d.value("Track"), "Home");
    EXPECT_EQ(d.value("Date"), "<none>");
    EXPECT_EQ(d.value("Driver"), "Ama");
    EXPECT_EQ(d.value("Weather"), "dry");
    ASSERT_EQ(d.target.Src_GetSize(), 1);
    EXPECT_EQ(std::string(d.target.Src_GetAt(0)), d.source.Src_GetAt(0));
    EXPECT_EQ(d.file(), "\"Track\"\n\"Date\"\n");  // unchanged list: the file is not rewritten
}

TEST(RunLogPaste, EditorChangesTheListOnlyWhenAKeyMoves) {
    Documents d;
    ExclusionList list;
    list.LoadText("\"Track\"\n");
    KeyExclusionEditor editor(d.source, list);
    EXPECT_EQ(editor.SourceKeys(), (std::vector<std::string>{"Date", "Driver", "Track", "Weather"}));  // table order
    // Track is already in the loaded list, so nothing moves and the list still counts as
    // unchanged.
    EXPECT_FALSE(editor.Exclude("Track"));
    EXPECT_FALSE(editor.Changed());
    EXPECT_TRUE(editor.Exclude("Weather"));
    EXPECT_TRUE(editor.Include("Track"));
    EXPECT_FALSE(editor.Include("Track"));
    RunLogPasteChoice choice;
    choice.m_Layouts = false;
    // The paste learns from this flag that the list has to be written. No exclusion file exists
    // yet in this test, so the text read back below comes from the paste itself.
    choice.m_ListChanged = editor.Changed();
    ASSERT_TRUE(PasteRunLog(d.target, d.source, list, choice, d.path()));
    EXPECT_EQ(d.file(), "\"Weather\"\n");
    // Track left the list, so the source value now replaces Home.
    EXPECT_EQ(d.value("Track"), "Tarnwick");
    EXPECT_EQ(d.value("Weather"), "<none>");
    EXPECT_EQ(std::string(d.target.Src_GetAt(0)), "<TITLE>Old</TITLE>");
}

TEST(RunLogPaste, NeitherPartChosenChangesNothing) {
    Documents d;
    ExclusionList list;
    RunLogPasteChoice choice{false, false, false};
    // Choosing nothing is still a success, not an error.
    ASSERT_TRUE(PasteRunLog(d.target, d.source, list, choice, d.path()));
    EXPECT_EQ(d.value("Driver"), "<none>");
    EXPECT_EQ(std::string(d.target.Src_GetAt(0)), "<TITLE>Old</TITLE>");
}
