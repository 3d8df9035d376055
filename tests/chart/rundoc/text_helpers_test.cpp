// The shared text readers: the scanner, the named parameter list and the keyed sorted array.
#include "chart/rundoc/key_dynamic_array.h"
#include "chart/rundoc/parm_list.h"
#include "chart/rundoc/text_scanner.h"

#include <gtest/gtest.h>

TEST(TextScanner, TokensAndCursor) {
    CTextScanner s;
    s.Set("  12.5e-3 , x", CTextScanner::kSkipWhite);
    EXPECT_DOUBLE_EQ(s.ReadReal(), 0.0125);
    EXPECT_EQ(s.Peek(), ',');
    EXPECT_EQ(s.ReadUpTo(','), "");
    s.Set("1.5D2", 0);
    EXPECT_DOUBLE_EQ(s.ReadReal(), 150.0);
    s.Set("x1F", 0);
    EXPECT_EQ(s.ReadNumber(), 31);
    s.Set("0x1F", 0);
    EXPECT_EQ(s.ReadNumber(), 0);
    EXPECT_EQ(s.Peek(), 'x');
    s.Set("_ab1.c", 0);
    EXPECT_EQ(s.ReadIdentifier(), "_ab1");
    EXPECT_EQ(s.Peek(), '.');
    s.Set("1abc", 0);
    EXPECT_EQ(s.ReadIdentifier(), "");
    EXPECT_EQ(s.Peek(), '1');
    s.Set("-1.5e3x", 0);
    EXPECT_EQ(s.ReadWord(), "-1.5e3x");
    s.Set("a-b", 0);
    EXPECT_EQ(s.ReadWord(), "a");
    EXPECT_EQ(s.Peek(), '-');
    s.Set("\"open", 0);
    EXPECT_EQ(s.ReadDoubleQuoted(), "");
    EXPECT_TRUE(s.AtEnd());
    s.Set("'q' rest", CTextScanner::kSkipWhite);
    EXPECT_EQ(s.ReadSingleQuoted(), "q");
    EXPECT_EQ(s.ReadUpToAny(" ;"), "rest");
    s.Set("abc", CTextScanner::kUpperCase);
    EXPECT_EQ(s.ReadIdentifier(), "ABC");
    s.Set("+-12x", 0);
    EXPECT_EQ(s.ReadInteger(), 0);  // one sign only: "+-12" reads as no number
    s.Set("-99999999999", 0);
    EXPECT_EQ(s.ReadInteger(), -2147483647 - 1);
}

TEST(ParmList, DeclaredNamesInAndOut) {
    CParmList list;
    list.Init(" A, B ,,C");
    std::string out;
    list.ParmsOut(out);
    EXPECT_EQ(out, "");
    list.Set_Int("A", 5);
    list.Set_XInt("B", 255);
    list.ParmsOut(out);
    EXPECT_EQ(out, "A=5,B=xff,");
    list.Init_Vals();
    EXPECT_EQ(list.ParmsIn("A=1, B = 2 ;C=3", ';'), 1);
    EXPECT_STREQ(list.Get_String("A", "?"), "1");
    EXPECT_STREQ(list.Get_String("B", "?"), "2");
    EXPECT_STREQ(list.Get_String("C", "?"), "");
    list.Init_Vals();
    EXPECT_EQ(list.ParmsIn("A=1,B", '\0'), 0);
    EXPECT_EQ(list.Get_Int("A", 0), 1);
    const std::pair<const char*, int> hex[] = {{"X1F", 31}, {"x1g", 1}, {"12", 12}};
    for (const auto& [value, expected] : hex) {
        list.Set_String("C", value);
        EXPECT_EQ(list.Get_XInt("C", -1), expected) << value;
    }
    EXPECT_EQ(list.Get_XInt("Z", -7), -7);
    list.Set_String("Z", "1");
    EXPECT_EQ(list.Find("Z"), -1);
}

TEST(KeyDynamicArray, SortedInsertionAndSearch) {
    CKeyDynamicArray<std::string, int> table;
    EXPECT_EQ(table.Find("A"), -1);
    EXPECT_EQ(table.FindInsert("A"), 0);
    table.InsertSorted("D", 4);
    table.InsertSorted("B", 2);
    EXPECT_EQ(table.FindInsert("A"), 0);
    EXPECT_EQ(table.FindInsert("C"), 1);
    EXPECT_EQ(table.FindInsert("E"), 2);
    EXPECT_EQ(table.FindInsert("D"), 1);
    table.InsertSorted("a", 9);
    EXPECT_EQ(table[1].key, "D");
    EXPECT_EQ(table[2].key, "a");
    CKeyDynamicArray<std::uint32_t, std::string> bits;
    bits.InsertSorted(0x80000000u, "high");
    bits.InsertSorted(0x7FFFFFFFu, "low");
    EXPECT_EQ(bits[1].value, "high");
    EXPECT_EQ(bits.Find(0x80000000u), 1);
}
