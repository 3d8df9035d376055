// Daily quotes: day numbers, gap filling, the normalised series and the built run document.
#include "chart/viewer/quotes_import.h"
#include "chart/rundoc/rundoc_test_local.h"

#include <gtest/gtest.h>

using namespace KorvexChart;
using Q = QuoteSeries;

// A date is one number, yymmdd, and its day number is 372 * year + 31 * (month - 1) + (day - 1),
// so 240301 gives 372 * 2024 + 62. Two-digit years turn over between 30 (2030) and 31 (1931). 31
// February still gets a number; month 13, day 0, day 32 and a seventh digit give -1.
TEST(QuotesImport, DayNumbersUseTwelveMonthsOfThirtyOneDays) {
    struct Case { unsigned date; long day; } cases[] = {
        {300101, 372 * 2030}, {310101, 372 * 1931}, {240231, 372 * 2024 + 31 + 30},
        {240301, 372 * 2024 + 62}, {241301, -1}, {240100, -1}, {240132, -1}, {1000101, -1}};
    for (const Case& c : cases) EXPECT_EQ(Q::DayNumber(c.date), c.day) << c.date;
}

TEST(QuotesImport, GapsAreFilledWithTheLastCloseAndNoVolume) {
    Q q;
    // The result counts accepted lines, so the header line adds nothing. 2 and 5 January leave two
    // missing days, which makes four entries with indexes 1 and 2 filled in.
    EXPECT_EQ(q.AddText("240102,10,12,9,11,500,40,1,2,3\nheader\n240105,11,13,10,12,600,50\n"), 2);
    ASSERT_EQ(q.Days(), 4u);
    EXPECT_EQ(q.FirstDay(), Q::DayNumber(240102));
    for (int s : {Q::Open, Q::High, Q::Low, Q::Close}) {
        EXPECT_FLOAT_EQ(q.Values(Q::Series(s))[1], 11.0f);
        EXPECT_FLOAT_EQ(q.Values(Q::Series(s))[2], 11.0f);
    }
    EXPECT_FLOAT_EQ(q.Values(Q::Volume)[2], 0.0f);
    // Open interest and the extra fields carry over into a filled day; volume does not, since
    // nothing was traded.
    EXPECT_FLOAT_EQ(q.Values(Q::OpIntr)[2], 40.0f);
    EXPECT_FLOAT_EQ(q.Values(Q::My)[2], 3.0f);
    EXPECT_FLOAT_EQ(q.Values(Q::Range)[3], 0.0f);  // a 7-field line
    // The ratio is taken against the entry before, here a filled day that holds the close of 11.
    EXPECT_FLOAT_EQ(q.Values(Q::NClose)[3], static_cast<float>(12.0 / 11.0 - 1.0));
    EXPECT_FLOAT_EQ(q.Values(Q::NOpIntr)[3], static_cast<float>(50.0 / 40.0 - 1.0));
    // 600 / 50: the day's own volume over its own open interest, not a change from the day before.
    EXPECT_FLOAT_EQ(q.Values(Q::NVolume)[3], 12.0f);
    EXPECT_FLOAT_EQ(q.Values(Q::NClose)[0], 0.0f);
    EXPECT_DOUBLE_EQ(q.LowestLow(), 9.0);
    EXPECT_DOUBLE_EQ(q.HighestHigh(), 13.0);
    EXPECT_DOUBLE_EQ(q.HighestVolume(), 600.0);
}

// A close or open interest of 0 on the previous day made the next day's ratio infinite.
TEST(QuotesImport, PreviousQuoteOfZeroStoresZero) {
    Q q;
    q.AddText("240102,0,0,0,0,0,0\n240103,1,2,1,2,5,0\n");
    EXPECT_FLOAT_EQ(q.Values(Q::NClose)[1], 0.0f);
    EXPECT_FLOAT_EQ(q.Values(Q::NOpIntr)[1], 0.0f);
    // The divisor here is the same day's open interest of 0.
    EXPECT_FLOAT_EQ(q.Values(Q::NVolume)[1], 0.0f);
}

// One mistyped date far from the others filled days without bound and ran out of memory.
TEST(QuotesImport, BadDateCannotFillAnUnboundedGap) {
    Q q;
    EXPECT_TRUE(q.AddLine("310101,1,1,1,1,1,1"));
    EXPECT_FALSE(q.AddLine("4294967295,1,1,1,1,1,1"));
    EXPECT_FALSE(q.AddLine("991399,1,1,1,1,1,1"));
    EXPECT_FALSE(q.AddLine("300101,1,1,1,1,1,1"));  // 99 years on
    // Refused lines must leave the series as it was, with no days filled in.
    EXPECT_EQ(q.Days(), 1u);
    EXPECT_TRUE(q.AddLine("700101,1,1,1,1,1,1"));   // 39 years on
    EXPECT_EQ(q.Days(), static_cast<std::size_t>(39 * 372 + 1));
}

TEST(QuotesImport, DocumentHoldsDaysBuffersAveragesAndDeviations) {
    Q q;
    q.AddText("240102,10,12,9,11,500,40\n240103,11,13,10,13,600,50\n");
    RundocTest::TestDocument doc;
    q.BuildDocument(doc);
    for (const char* name : {"Days", "Open", "NOpIntr", "MA7", "DT7", "OMA10Yr", "ODT10Yr"})
        EXPECT_GE(doc.Channel_ID(name), 0) << name;
    // Days, twelve series, and twenty averages and deviations.
    EXPECT_EQ(doc.Total_Channels(), 1 + 12 + 20);
    // The document's time axis is the day number, so first + 1.0 reads the second quote.
    const double first = static_cast<double>(Q::DayNumber(240102));
    std::string out;
    doc.Channel_Format_Out("Close", first + 1.0, out);
    EXPECT_EQ(out, "13.0 ");
    doc.Channel_Format_Out("Volume", first + 1.0, out);
    EXPECT_EQ(out, "600   ");
    doc.Channel_Format_Out("DT7", first + 1.0, out);
    EXPECT_FALSE(out.empty());
}
