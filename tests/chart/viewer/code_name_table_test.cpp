// The code-name table from a packed list.
#include "chart/viewer/code_name_table.h"

#include <gtest/gtest.h>

using namespace KorvexChart;
using namespace std::string_view_literals;

TEST(CodeNameTable, PairsUpToTheEndMarkAndExactLookup) {
    // The list is split into several literals because \0 directly before a digit would be read as
    // a longer octal escape. The sv suffix keeps the bytes behind the first NUL. The empty code
    // after HWSECRPM is the end mark, so LATE is not read.
    const CCodeNameTable table("18\0HWRPM\0" "19\0HWSECRPM\0\0" "20\0LATE\0"sv);
    EXPECT_EQ(table.GetSize(), 2);
    EXPECT_EQ(table.Lookup("HWSECRPM", -1), 19);
    EXPECT_EQ(table.Lookup("HWRPM", -1), 18);
    EXPECT_EQ(table.Lookup("hwrpm", -1), -1);
    EXPECT_EQ(table.Lookup("LATE", -1), -1);
}

TEST(CodeNameTable, StopsAtANonNumericCodeAndAtTheEndOfTheBytes) {
    struct Case { std::string_view list; int size; } cases[] = {
        {"1\0A\0x2\0B\0\0"sv, 1}, {"1\0A\0" "2\0B"sv, 2}, {"1\0A\0" "2"sv, 1}, {""sv, 0}, {"7x\0Seven\0\0"sv, 1}};
    for (const Case& c : cases) EXPECT_EQ(CCodeNameTable(c.list).GetSize(), c.size);
    EXPECT_EQ(CCodeNameTable("7x\0Seven\0\0"sv).Lookup("Seven", 0), 7);
}
