// The page value table: sorted keys, aliases, settings keys, numbers, enumeration, subsets,
// substitution and the archive form.
#include "tagpages_test_local.h"

#include "chart/rundoc/rpn_error.h"
#include "platform/mfc/mfc_archive.h"
#include "support/file_size_limit.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using TagPagesTest::Compiler;

// Walks the table by index, so comparing the result checks the order of the keys as well as which
// ones are present.
std::vector<std::string> keys(CTagCompiler& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.FormOut_GetSize(); ++i) {
        out.push_back(c.FormOut_GetKey(i));
    }
    return out;
}

TEST(PageValues, SetKeepsKeysSortedByteWiseAndReportsChanges) {
    Compiler c;
    EXPECT_EQ(c.FormOut_Set("Bb", "1"), 1);
    EXPECT_EQ(c.FormOut_Set("Ba", "2"), 1);
    EXPECT_EQ(c.FormOut_Set("a", "3"), 1);
    EXPECT_EQ(c.FormOut_Set("\xE9", "4"), 1);  // above every ASCII key as an unsigned byte
    // The result reports a change, not success: storing the value already held gives 0, where a
    // new key gave 1.
    EXPECT_EQ(c.FormOut_Set("Ba", "2"), 0);
    EXPECT_EQ(keys(c), (std::vector<std::string>{"Ba", "Bb", "a", "\xE9"}));
    EXPECT_STREQ(c.FormOut_Get("missing"), "");
    // The raw lookup hands back the caller's default for a missing key, where the plain one above
    // gives an empty string.
    EXPECT_STREQ(c.FormOut_GetRaw("missing", "def"), "def");
}

TEST(PageValues, AliasesFollowTheirTargetAndLoopsEndEmpty) {
    Compiler c;
    c.FormOut_Set("B", "42");
    c.FormOut_AddAlias("A", "B");
    EXPECT_STREQ(c.FormOut_Get("A"), "42");
    EXPECT_STREQ(c.FormOut_GetRaw("A", "d"), "42");
    // An alias is held as an ordinary value: a 0xFF byte, then the target's name. Index 0 is "A",
    // which sorts before "B". The literal is split because "\xFFB" would be read as one longer hex
    // escape.
    EXPECT_STREQ(c.FormOut_GetValue(0), "\xFF" "B");
    // Same index as above, but this accessor follows the alias to the value of "B".
    EXPECT_STREQ(c.FormOut_GetAlValue(0), "42");
    c.FormOut_Set("A", "plain");
    EXPECT_STREQ(c.FormOut_Get("A"), "plain");

    // X and Y point at each other and Self at itself, so a lookup that followed aliases without a
    // stop would never return.
    c.FormOut_AddAlias("X", "Y");
    c.FormOut_AddAlias("Y", "X");
    c.FormOut_AddAlias("Self", "Self");
    EXPECT_STREQ(c.FormOut_Get("X"), "");
    EXPECT_STREQ(c.FormOut_Get("Self"), "");
    // The key exists even though its alias leads nowhere, so the default "d" is not used, unlike
    // for a missing key.
    EXPECT_STREQ(c.FormOut_GetRaw("Self", "d"), "");
}

TEST(PageValues, NumbersCodesAndNumberedKeys) {
    Compiler c;
    c.FormOut_Set("n", "12abc");
    c.FormOut_Set("t", "abc");
    // Leading digits are enough: "12abc" reads as 12. Text with no leading number, such as "abc",
    // gives the default 7.
    EXPECT_EQ(c.FormOut_GetInt("n", 7), 12);
    EXPECT_EQ(c.FormOut_GetInt("t", 7), 7);
    EXPECT_DOUBLE_EQ(c.FormOut_GetDbl("n", 1.5), 12.0);
    c.FormOut_Set("Ch3Name", "x");
    c.FormOut_Set("Ch3Name2", "y");
    // The key is built from its parts. A last number of -1 adds no suffix, giving "Ch3Name"; 2
    // gives "Ch3Name2".
    EXPECT_STREQ(c.FormOut_PrmGet("Ch", 3, "Name", -1), "x");
    EXPECT_STREQ(c.FormOut_PrmGet("Ch", 3, "Name", 2), "y");

    // ",%X" shifted by 0x20: ",1F" is stored as "LQf".
    c.FormOut_SetCode("code", 0x1F);
    // Character by character: ',' 0x2C becomes 0x4C 'L', '1' 0x31 becomes 0x51 'Q', and 'F' 0x46
    // becomes 0x66 'f'.
    EXPECT_STREQ(c.FormOut_Get("code"), "LQf");
    EXPECT_EQ(c.FormOut_GetCode("code", 9), 0x1Fu);
    // "12abc" is not in the coded form, so the default comes back, although the plain number
    // reader accepts the same text as 12.
    EXPECT_EQ(c.FormOut_GetCode("n", 9), 9u);
}

TEST(PageValues, EnumerationSubsetsAndRemoval) {
    Compiler c;
    // Byte order puts these at 0 "1a", 1 "Other", 2 "_Dir0", 3 "_Dir1", 4 "__a" and 5 "_a", since
    // 'D' < '_' < 'a'. The positions expected below rest on this order.
    for (const char* k : {"_Dir0", "_Dir1", "Other", "_a", "__a", "1a"}) {
        c.FormOut_Set(k, k);
    }
    int pos = 0;
    EXPECT_STREQ(c.FormOut_Enum("_Dir", pos), "_Dir0");
    EXPECT_EQ(pos, 2);  // after "1a" and "Other" in byte order
    // The position is in and out: the call goes on from the index left by the one before, here
    // from 2 to 3.
    EXPECT_STREQ(c.FormOut_EnumNext("_Dir", pos), "_Dir1");
    // Index 4 holds "__a", which lacks the prefix, so the walk ends and the position becomes -1.
    EXPECT_STREQ(c.FormOut_EnumNext("_Dir", pos), "");
    EXPECT_EQ(pos, -1);
    EXPECT_STREQ(c.FormOut_Enum("zz", pos), "");
    EXPECT_EQ(pos, -1);
    EXPECT_STREQ(c.FormOut_Enum("", pos), "1a");
    EXPECT_EQ(pos, 0);

    // The number picks a subset of keys by how they begin: 20 takes "_a" but refuses "__a" and
    // "1a", while 100 takes "1a".
    EXPECT_TRUE(CTagCompiler::FormOut_KeyOK("_a", 20));
    EXPECT_FALSE(CTagCompiler::FormOut_KeyOK("__a", 20));
    EXPECT_FALSE(CTagCompiler::FormOut_KeyOK("1a", 20));
    EXPECT_FALSE(CTagCompiler::FormOut_KeyOK("_a", 10));
    EXPECT_TRUE(CTagCompiler::FormOut_KeyOK("1a", 100));
    EXPECT_FALSE(CTagCompiler::FormOut_KeyOK("a", 5));

    // Removes the keys that subset 20 accepts. "Other" goes along with the "_" keys, and the two
    // left are those refused for 20 above.
    c.FormOut_RemoveSubset(20);
    EXPECT_EQ(keys(c), (std::vector<std::string>{"1a", "__a"}));
    c.FormOut_RemoveAll_Except("");
    EXPECT_EQ(c.FormOut_GetSize(), 0);
}

TEST(PageValues, SubstitutionReplacesReferencesAndKeepsOtherText) {
    Compiler c;
    c.FormOut_Set("Spd", "12");
    // The key is the whole text, argument included. It is an entry in the table, not a function
    // that computes a maximum.
    c.FormOut_Set("$Max(12)", "99");
    c.settings.m_Values[{"K", "V"}] = "reg";
    EXPECT_EQ(c.FormOut_CompileStr("Speed: @Spd km/h"), "Speed: 12 km/h");
    // A '#' that does not open a settings reference stays as ordinary text.
    EXPECT_EQ(c.FormOut_CompileStr("#5 and #Abc def"), "#5 and #Abc def");
    // Without the closing bracket the reference yields nothing, and its characters are not copied
    // to the result either.
    EXPECT_EQ(c.FormOut_CompileStr("$Max(@Ch"), "");
    // The inner reference goes first: @Spd becomes 12, then the finished name "$Max(12)" is looked
    // up and gives 99.
    EXPECT_EQ(c.FormOut_CompileStr("m=$Max(@Spd)"), "m=99");
    // The second '#' closes the reference, so the full stop after it is kept as text.
    EXPECT_EQ(c.FormOut_CompileStr("r=#APP,K\\V#."), "r=reg.");
    // With no closing '#' the reference is dropped, although the value it names exists.
    EXPECT_EQ(c.FormOut_CompileStr("r=#APP,K\\V"), "r=");
}

TEST(PageValues, ExpressionsReadPageValues) {
    Compiler c;
    c.FormOut_Set("Rpm", "120");
    c.FormOut_Set("Speed(2)", "4");
    c.FormOut_Set("$X", "7abc");
    EXPECT_DOUBLE_EQ(c.Eval_Expression("Rpm/60"), 2.0);
    // "Speed(2)" is read as one key holding 4, not as a call or a product, so the result is 4 * 2.
    EXPECT_DOUBLE_EQ(c.Eval_Expression("Speed(2)*2"), 8.0);
    // Values are read by their leading number here too: "7abc" counts as 7.
    EXPECT_DOUBLE_EQ(c.Eval_Expression("$X+1"), 8.0);
    // A name without an entry counts as 0 and raises no error; a malformed expression, as in the
    // last check, throws.
    EXPECT_DOUBLE_EQ(c.Eval_Expression("Missing+1"), 1.0);
    EXPECT_THROW(c.Eval_Expression("(1+"), CRpnError);
}

// Page keys reach only the application's own settings; reads create nothing.
TEST(PageValues, SettingsKeysReachOnlyTheApplicationRoot) {
    Compiler c;
    EXPECT_EQ(c.FormOut_Set("#APP,Soft\\Sub\\Name#", "v"), 1);
    // The last backslash splits the path: what stands before it is the section, what follows is
    // the name.
    EXPECT_EQ((c.settings.m_Values[{"Soft\\Sub", "Name"}]), "v");
    EXPECT_STREQ(c.FormOut_Get("#APP,Soft\\Sub\\Name#"), "v");
    EXPECT_STREQ(c.FormOut_Get("#APP,Soft\\Sub\\Name# "), "v");  // trailing blanks, then "#"
    // Without a comma there is no path to store under, and 0 reports that nothing was set.
    EXPECT_EQ(c.FormOut_Set("#APP no comma", "v"), 0);

    // The write to another root below still returns 1, so the result can't show that it was
    // dropped. The unchanged number of stored values does.
    const std::size_t before = c.settings.m_Values.size();
    EXPECT_EQ(c.FormOut_Set("#MACHINE,Software\\X\\Y#", "v"), 1);
    EXPECT_STREQ(c.FormOut_Get("#USER,Software\\X\\Y#"), "");
    EXPECT_EQ(c.settings.m_Values.size(), before);

    std::string out;
    // An overlong value is not cut to fit: at 301 characters the caller gets the default instead.
    c.settings.m_Values[{"Big", "V"}] = std::string(301, 'x');
    c.FormOut_GetRegistry("APP", "Big\\V", "def", out);
    EXPECT_EQ(out, "def");
    // A path without a backslash goes to the unnamed section. The explicit length 5 keeps the NUL
    // inside the stored string; the read stops there and gives "ab".
    c.settings.m_Values[{"", "Top"}] = std::string("ab\0cd", 5);
    c.FormOut_GetRegistry("APP", "Top", "def", out);
    EXPECT_EQ(out, "ab");
}

TEST(PageValues, ReadingSettingsKeysCreatesNothing) {
    Compiler c;
    c.show("<INPUT TYPE=text NAME=a VALUE=\"x\"#APP,Never\\Made#>");
    EXPECT_EQ(c.settings.m_Writes, 0);
    EXPECT_TRUE(c.settings.m_Values.empty());
}

TEST(PageValues, TheSettingsFileIsMadeOnlyByWrites) {
    TagPagesTest::TempFolder t;
    const std::string path = (t.path / "cfg" / "settings.ini").string();
    Pellam::FileSettingsStore store(path);
    std::string out;
    EXPECT_FALSE(store.Read("Sub\\Key", "Name", out));
    // A failed read must leave the disk alone, so neither opening the store nor looking up a name
    // may create the file.
    EXPECT_FALSE(std::filesystem::exists(path));
    // '=', a line break and ']' also have a meaning in the file's own layout, so they must be
    // written in a form that reads back unchanged.
    EXPECT_TRUE(store.Write("Sub\\Key", "Na=me", "line\none]"));
    // A second store on the same path has to get the value from the disk, not from the first one's
    // memory.
    Pellam::FileSettingsStore again(path);
    EXPECT_TRUE(again.Read("Sub\\Key", "Na=me", out));
    EXPECT_EQ(out, "line\none]");
}

// The file is rewritten whole through a temporary and a rename, so each rewrite gives it a new
// inode: a list goes in one rewrite, a write of values already held in none, and a changed value
// in one again.
TEST(PageValues, SettingsListsAreWrittenInOneRewriteAndUnchangedValuesInNone) {
    TagPagesTest::TempFolder t;
    const std::string path = (t.path / "settings.ini").string();
    // A missing file gives 0. The check on the first inode rules that out, so the later
    // comparisons start from a real file.
    const auto inode = [&] {
        struct stat status = {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    Pellam::FileSettingsStore store(path);
    const std::vector<std::pair<std::string, std::string>> recent = {{"File1", "/runs/b.kvx"}, {"File2", "/runs/a.kvx"}, {"File3", ""}};
    ASSERT_TRUE(store.WriteAll("Recent File List", recent));
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[Recent File List]\nFile1=/runs/b.kvx\nFile2=/runs/a.kvx\nFile3=\n");

    // Another file keeps the old one alive, so a new one cannot reuse its inode.
    const std::string kept = path + ".kept";
    ASSERT_EQ(::link(path.c_str(), kept.c_str()), 0);
    EXPECT_TRUE(store.WriteAll("Recent File List", recent));
    EXPECT_TRUE(store.Write("Recent File List", "File2", "/runs/a.kvx"));
    EXPECT_EQ(inode(), first) << "rewritten without a change";
    EXPECT_TRUE(store.Write("Recent File List", "File3", "/runs/c.kvx"));
    EXPECT_NE(inode(), first) << "a changed value not written";
    Pellam::FileSettingsStore again(path);
    std::string out;
    EXPECT_TRUE(again.Read("Recent File List", "File3", out));
    EXPECT_EQ(out, "/runs/c.kvx");
}

// A full disk under the rewrite: the write fails with the reason, the old file stays whole and
// no empty settings.ini.tmp is left beside it (one was, and nothing was said).
TEST(PageValues, ASettingsRewriteOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    TagPagesTest::TempFolder t;
    const std::string path = (t.path / "settings.ini").string();
    Pellam::FileSettingsStore store(path);
    ASSERT_TRUE(store.Write("Recent File List", "File1", "/runs/a.kvx"));
    std::ifstream before(path);
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // The section heading alone is longer than 8 bytes, so the rewrite can't finish under this
    // limit. The failure and its message are checked together inside the limited run.
    EXPECT_EQ(VykTest::runWithFileSizeLimit(8, [&] {
                  return !store.Write("Recent File List", "File2", std::string(100, 'x')) &&
                         store.LastError().find("settings.ini: File too large") != std::string::npos;
              }),
              1);
    std::ifstream after(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), old);
    for (const auto& entry : std::filesystem::directory_iterator(t.path))
        EXPECT_EQ(entry.path().filename(), "settings.ini") << "a temporary was left behind";
}

// The archive form, laid out field by field: count, pairs of counted strings, count, pages.
TEST(PageValues, SerialisedBytesFollowTheArchiveForm) {
    Compiler c;
    c.FormOut_Set("b", "2");
    c.FormOut_Set("a", std::string(300, 'v').c_str());
    c.Src_Add("<TITLE>P</TITLE>");
    CMfcArchive out;
    c.Serialize(out);
    // The entry count 2 takes two bytes, low byte first. A short string has a one-byte length; 300
    // does not fit, so 0xFF announces a two-byte length, 0x2C 0x01 (0x012C). "a" comes first
    // though it was set last.
    std::vector<unsigned char> expected = {2, 0, 1, 'a', 0xFF, 0x2C, 0x01};
    expected.insert(expected.end(), 300, 'v');
    // After the second pair, 1 0 is the page count and 16 the length of the page text.
    const std::vector<unsigned char> tail = {1, 'b', 1, '2', 1, 0, 16};
    expected.insert(expected.end(), tail.begin(), tail.end());
    for (const char ch : std::string("<TITLE>P</TITLE>")) {
        expected.push_back(static_cast<unsigned char>(ch));
    }
    EXPECT_EQ(out.bytes(), expected);

    Compiler back;
    // The old page and value are there to show that loading replaces both lists and does not add
    // to them.
    back.Src_Add("old page");
    back.FormOut_Set("old", "x");
    CMfcArchive in(expected);
    back.Serialize(in);
    EXPECT_EQ(keys(back), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(back.Src_GetSize(), 1);
    EXPECT_STREQ(back.Src_GetAt(0), "<TITLE>P</TITLE>");
}

TEST(PageValues, DamagedTablesLoadSortedOrFailClearly) {
    // Out of order and a key twice: the loaded table is sorted, the first entry kept.
    const std::vector<unsigned char> bytes = {3, 0, 1, 'b', 1, '1', 1, 'a', 1, '2', 1, 'b', 1, '3', 0, 0};
    Compiler c;
    CMfcArchive in(bytes);
    c.Serialize(in);
    EXPECT_EQ(keys(c), (std::vector<std::string>{"a", "b"}));
    EXPECT_STREQ(c.FormOut_Get("b"), "1");

    // A count larger than the bytes left fails before anything is allocated or replaced.
    const std::vector<unsigned char> lying = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    // 0xFFFF announces a four-byte count, here 0x7FFFFFFF, with no bytes left after it.
    CMfcArchive bad(lying);
    EXPECT_THROW(c.Serialize(bad), CArchiveIoError);
    EXPECT_EQ(keys(c), (std::vector<std::string>{"a", "b"}));
}

TEST(PageValues, PasteDataExcludeSetsThroughTheVirtualSlot) {
    Compiler from;
    from.FormOut_Set("a", "1");
    from.FormOut_Set("b", "2");
    from.FormOut_Set("c", "3");
    Compiler to;
    to.FormOut_Set("z", "9");
    // This form merges: "z" stays in the target and the listed key "b" is left out.
    to.PasteData_Exclude(from, {"b"});
    EXPECT_EQ(keys(to), (std::vector<std::string>{"a", "c", "z"}));
    // The plain paste replaces the table, so "z", which the source lacks, is gone.
    to.PasteData(from);
    EXPECT_EQ(keys(to), (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
