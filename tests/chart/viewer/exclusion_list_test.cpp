// The paste exclusion list: sorted keys, the file's quoted lines and where reading stops.
#include "chart/viewer/exclusion_list.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace KorvexChart;

// These tests check the list as text in, keys out: LoadText or Load fills it, Insert and Remove
// edit it, and Save writes it back one quoted key per line.
TEST(ExclusionList, KeysAreKeptInByteOrderAndDuplicatesSitSideBySide) {
    ExclusionList list;
    EXPECT_EQ(list.LoadText("\"Track\"\n\"Date\"\n\"_SledID\"\n\"Track\"\n\"date\"\n"), 5);
    // Comparison is by byte value, so case matters: 'D' 0x44, 'T' 0x54, '_' 0x5F, 'd' 0x64.
    const std::vector<std::string> expected = {"Date", "Track", "Track", "_SledID", "date"};
    EXPECT_EQ(list.Keys(), expected);
    // One call takes out one entry, so the second "Track" remains.
    EXPECT_TRUE(list.Remove("Track"));
    EXPECT_TRUE(list.Contains("Track"));
    EXPECT_FALSE(list.Remove("Missing"));
}

TEST(ExclusionList, AnUnquotedOrEmptyLineEndsTheList) {
    // A wholly blank line is skipped, as row three shows, whereas an empty pair of quotes ends the
    // list.
    struct Case { const char* text; std::vector<std::string> keys; } cases[] = {
        {"\"A\"\nB\n\"C\"\n", {"A"}},
        {"\"A\"\n\"\"\n\"C\"\n", {"A"}},
        {"\"A\"  \r\n\n\"C\"", {"A", "C"}},
        {"\"unterminated\n", {}},
    };
    for (const Case& c : cases) {
        ExclusionList list;
        list.LoadText(c.text);
        EXPECT_EQ(list.Keys(), c.keys) << c.text;
    }
    ExclusionList longKey;
    longKey.LoadText("\"" + std::string(256, 'k') + "\"\n");
    EXPECT_TRUE(longKey.Keys().empty());
}

TEST(ExclusionList, SavedFileHoldsQuotedKeysInSortedOrder) {
    VykTelemetryTest::TempFolder folder;
    const std::string path = folder.path() + "/Exclude.txt";
    { std::ofstream(path) << "\"Track\"\n\"Date\"\nbroken\n\"Lost\"\n"; }
    ExclusionList list;
    ASSERT_TRUE(list.Load(path));
    // "Lost" follows the unquoted line, so it was not loaded and the save drops it from the file.
    list.Remove("Track");
    list.Insert("RaceType");
    ASSERT_TRUE(list.Save(path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "\"Date\"\n\"RaceType\"\n");
    ExclusionList missing;
    EXPECT_FALSE(missing.Load(folder.path() + "/none.txt"));
}
