// The chart's colour list: reading, writing laid out by hand, handing out in turn, the messages.
#include "chart/viewer/chart_colors.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace KorvexChart;

namespace {

// The callback stores into messages through this, so messages is declared before list: it is built
// first and destroyed last, and is there whenever list reports something.
struct Recorder {
    std::vector<std::string> messages;
    ChartColorList list{[this](const std::string& m) { messages.push_back(m); }};
};

// Reads in binary, so tabs and line ends are compared exactly as written. A file that cannot be
// opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ChartColors, SwitchedOnColoursAreHandedOutInTurn) {
    ChartColorList list;
    ASSERT_EQ(list.LoadText("Y 255 0 0\nN 0 255 0\nY 0 0 255\n"), 3);
    EXPECT_EQ(list.CountEnabled(), 2);
    // Red sits in the lowest byte and blue in the third, so "Y 255 0 0" comes out as 0x0000FF and
    // "Y 0 0 255" as 0xFF0000. The N line counts among the three loaded entries but is passed over
    // here, and the turn wraps after the last one.
    const std::uint32_t expected[] = {0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000};
    for (std::uint32_t c : expected) EXPECT_EQ(list.NextColour(), c);
    list.ResetNext();
    EXPECT_EQ(list.NextColour(), 0x0000FFu);
}

TEST(ChartColors, ValuesKeepTheirLowEightBitsAndReadingStopsAtAForeignLine) {
    ChartColorList list;
    // The line "x" ends the reading, so the valid line behind it is not counted and the result is
    // 1.
    EXPECT_EQ(list.LoadText("Y 257 -1 0\nx\nY 1 2 3\n"), 1);
    // 257 is 0x101 and keeps 0x01, and -1 keeps 0xFF. The top byte 0x01 marks the entry as
    // switched on.
    EXPECT_EQ(list.Colours()[0], 0x0100FF01u);  // red 1, green 255, blue 0, handed out
}

TEST(ChartColors, WrittenLinesAreTabSeparatedThreeWideNumbers) {
    VykTelemetryTest::TempFolder folder;
    Recorder r;
    const std::string path = folder.path() + "/ChartColors.txt";
    { std::ofstream(path) << "Y 7 8 9\nN 10 200 3\n"; }
    // SetFile reads the file at once, so the writing stream above is a temporary that is flushed
    // and closed by then.
    r.list.SetFile(path);
    ASSERT_TRUE(r.list.Write());
    EXPECT_EQ(readAll(path), "Y\t  7\t  8\t  9\nN\t 10\t200\t  3\n");
    EXPECT_TRUE(r.messages.empty());
}

// An unreadable colour file was reported as one that could not be created.
TEST(ChartColors, ReadFailureIsReportedAsCannotReadFile) {
    VykTelemetryTest::TempFolder folder;
    Recorder r;
    // Gives the list an entry beforehand, so that the last check can tell a kept list from a
    // cleared one.
    r.list.LoadText("Y 1 2 3\n");
    r.list.SetFile(folder.path() + "/absent.txt");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "SelectColorsListBox: Cannot read file: " + folder.path() + "/absent.txt");
    EXPECT_EQ(r.list.Colours().size(), 1u);  // the list keeps its entries
}

TEST(ChartColors, NoColourReadGivesItsMessageAndBlack) {
    VykTelemetryTest::TempFolder folder;
    Recorder r;
    const std::string path = folder.path() + "/c.txt";
    { std::ofstream(path) << "colours\nY 1 2 3\n"; }
    // The heading "colours" is a foreign line, so reading stops before the valid entry and the
    // list stays empty.
    r.list.SetFile(path);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "SelectColorsListBox: No colors were read from file: " + path);
    EXPECT_EQ(r.list.NextColour(), 0u);
}

TEST(ChartColors, OkWithEveryColourOffIsRefusedAndWritesNothing) {
    VykTelemetryTest::TempFolder folder;
    Recorder r;
    const std::string path = folder.path() + "/c.txt";
    { std::ofstream(path) << "Y 1 2 3\n"; }
    r.list.SetFile(path);
    r.list.Toggle(0);
    EXPECT_FALSE(r.list.Accept());
    EXPECT_EQ(r.messages.back(), "You must enable at least one color !");
    // The blanks are still there. A write would have turned them into tabs and padded numbers, as
    // the accepted save at the end does.
    EXPECT_EQ(readAll(path), "Y 1 2 3\n");
    EXPECT_EQ(r.list.NextColour(), 0u);
    r.list.Toggle(0);
    EXPECT_TRUE(r.list.Accept());
    EXPECT_EQ(readAll(path), "Y\t  1\t  2\t  3\n");
}
