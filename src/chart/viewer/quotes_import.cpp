/*
 * Collects daily quotes into twelve parallel float series and hands them to a run document.
 * AddText splits a text into lines, AddLine parses one and fills the calendar gap before it, and
 * addDay appends one value to every series. The series therefore stay equally long, and an index
 * means the same day in each. BuildDocument comes last, because it moves the series out and leaves
 * them empty.
 */
#include "chart/viewer/quotes_import.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"

#include <algorithm>
#include <cstdio>

namespace KorvexChart {

// The order must follow the Series enum, since the same index picks the name here and the values
// in m_Values. The names are also what the expressions in BuildDocument refer to.
const char* const QuoteSeries::kNames[kSeries] = {"Open", "High", "Low", "Close", "Volume", "OpIntr",
                                                   "Range", "Ideal", "My", "NClose", "NVolume", "NOpIntr"};

long QuoteSeries::DayNumber(unsigned yymmdd) {
    if (yymmdd > 991231) return -1;
    const unsigned yy = yymmdd / 10000, mm = yymmdd / 100 % 100, dd = yymmdd % 100;
    if (mm < 1 || mm > 12 || dd < 1 || dd > 31) return -1;
    const long year = yy <= 30 ? 2000 + static_cast<long>(yy) : 1900 + static_cast<long>(yy);
    // With every month 31 days long the numbers rise with the date, but short months leave unused
    // ones: 240229 gives 752987 and 240301 gives 752990, so AddLine puts two filler days between
    // them.
    return 372 * year + 31 * (static_cast<long>(mm) - 1) + (static_cast<long>(dd) - 1);
}

void QuoteSeries::addDay(const double v[9]) {
    m_LowestLow = std::min(m_LowestLow, v[Low]);
    m_HighestHigh = std::max(m_HighestHigh, v[High]);
    // Volume and open interest share one maximum because their buffers share one range in
    // BuildDocument.
    m_HighestVolume = std::max({m_HighestVolume, v[Volume], v[OpIntr]});
    const bool first = Days() == 0;
    // The previous values must be read before the loop below appends, or back() would already be
    // the new day.
    const double prevClose = first ? 0.0 : m_Values[Close].back();
    const double prevOpIntr = first ? 0.0 : m_Values[OpIntr].back();
    for (int i = 0; i < 9; ++i) m_Values[static_cast<std::size_t>(i)].push_back(static_cast<float>(v[i]));
    auto ratio = [](double a, double b) { return b != 0.0 ? a / b : 0.0; };
    m_Values[NClose].push_back(first || prevClose == 0.0 ? 0.0f : static_cast<float>(v[Close] / prevClose - 1.0));
    // This divides by the same day's open interest, whereas the series before and after it hold
    // the change from the previous day: closes of 100 and then 105 give 0.05.
    m_Values[NVolume].push_back(first ? 0.0f : static_cast<float>(ratio(v[Volume], v[OpIntr])));
    m_Values[NOpIntr].push_back(first || prevOpIntr == 0.0 ? 0.0f : static_cast<float>(v[OpIntr] / prevOpIntr - 1.0));
}

bool QuoteSeries::AddLine(const std::string& line) {
    unsigned date = 0;
    double v[9] = {};
    const int n = std::sscanf(line.c_str(), "%u,%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg", &date, &v[0], &v[1], &v[2],
                              &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    // sscanf returns the number of fields converted: the date with nine values, or with the first
    // six. A line that stops at eight or nine fields is refused.
    if (n != 10 && n != 7) return false;
    if (n == 7) v[6] = v[7] = v[8] = 0.0;
    const long d = DayNumber(date);
    if (d < 0) return false;
    if (Days() == 0) {
        m_FirstDay = d;
    } else {
        const long next = m_FirstDay + static_cast<long>(Days());
        // The check precedes the fill loop, so a refused date leaves the series as they were.
        if (d - next > kMaxGapDays) return false;
        while (m_FirstDay + static_cast<long>(Days()) < d) {
            const double last = m_Values[Close].back();
            // A filler day repeats the last close as all four prices, has no volume and carries
            // the other values on, so NClose and NOpIntr show no change for it.
            const double filler[9] = {last, last, last, last, 0.0, m_Values[OpIntr].back(), m_Values[Range].back(),
                                      m_Values[Ideal].back(), m_Values[My].back()};
            addDay(filler);
        }
    }
    addDay(v);
    return true;
}

int QuoteSeries::AddText(const std::string& text) {
    int taken = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        if (AddLine(text.substr(pos, end - pos))) ++taken;
        pos = end + 1;
    }
    return taken;
}

void QuoteSeries::BuildDocument(CRt& doc) {
    doc.Op_Add("", "Days", "BogoTimer: DAYS0000", "", "", 0, 0, 0.0);
    doc.Op_CompileAll_AB();
    doc.Op_CompileAll_C();
    const bool any = Days() != 0;
    // Without any day m_LowestLow still holds its huge starting value, so 0 stands in. All ranges
    // are worked out before the loop below, which empties the series and with them Days().
    const double low = any ? m_LowestLow : 0.0, high = any ? m_HighestHigh : 0.0;
    const double spread = high - low;
    // A margin of 5% of the spread goes on either side: a low of 90 and a high of 110 give 89 to
    // 111.
    const double priceLo = low - 0.05 * spread, priceHi = high + 0.05 * spread;
    const double volLo = -0.05 * m_HighestVolume, volHi = 1.05 * m_HighestVolume;
    struct Buffer { double lo, hi; const char* format; };
    const Buffer buffers[kSeries] = {
        {priceLo, priceHi, "%-5.1lf"}, {priceLo, priceHi, "%-5.1lf"}, {priceLo, priceHi, "%-5.1lf"},
        {priceLo, priceHi, "%-5.1lf"}, {volLo, volHi, "%-6.0lf"},     {volLo, volHi, "%-6.0lf"},
        {-1.0, 9.0, "%-6.0lf"},         {-0.15, 0.15, "%-5.1lf"},     {-0.15, 0.15, "%-5.1lf"},
        {-0.15, 0.15, "%-6.4lf"},       {0.0, 1.0, "%-6.4lf"},        {-0.15, 0.15, "%-6.4lf"}};
    char text[256];
    for (int i = 0; i < kSeries; ++i) {
        const Buffer& b = buffers[i];
        std::snprintf(text, sizeof text, "SimpleBuffer: [(%g,%g),%s, ]", b.lo, b.hi, b.format);
        CRtIo* channel = doc.Op_Add("", kNames[i], text, "0.0", "Days", 0, 1, 0.0);
        doc.Op_CompileAll_AB();
        if (channel != nullptr) channel->Buf_SetData(std::move(m_Values[static_cast<std::size_t>(i)]));
        // Needed even after the move: a moved-from vector has no promised content, and without a
        // channel nothing was moved.
        m_Values[static_cast<std::size_t>(i)].clear();
        doc.Op_CompileAll_C();
    }
    struct Average { const char* name; int series; int span; const char* deviation; double range; };
    // Spans count days of this axis, so a year is 372 and five years are 1860.
    const Average averages[] = {
        {"MA7", Close, 7, "DT7", 0.3},         {"MA31", Close, 31, "DT31", 0.6},
        {"MA1Yr", Close, 372, "DT1Yr", 1.0},   {"MA5Yr", Close, 1860, "DT5Yr", 1.0},
        {"MA10Yr", Close, 3720, "DT10Yr", 1.0}, {"OMA7", OpIntr, 7, "ODT7", 0.3},
        {"OMA31", OpIntr, 31, "ODT31", 0.6},   {"OMA1Yr", OpIntr, 372, "ODT1Yr", 1.0},
        {"OMA5Yr", OpIntr, 1860, "ODT5Yr", 1.0}, {"OMA10Yr", OpIntr, 3720, "ODT10Yr", 1.0}};
    for (const Average& a : averages) {
        const bool price = a.series == Close;
        const char* series = kNames[a.series];
        std::snprintf(text, sizeof text, "MovAvg: %d [(%g,%g),%s, ]", a.span, price ? priceLo : volLo,
                      price ? priceHi : volHi, price ? "%-5.1lf" : "%-6.0lf");
        const std::string args = std::string("'") + series + "','Volume'";
        doc.Op_Add("", a.name, text, args.c_str(), "", 0, 0, 0.0);
        doc.Op_CompileAll_AB();
        doc.Op_CompileAll_C();
        std::snprintf(text, sizeof text, "Calculation: [(%g,%g),%%-3.3lf, ]", -a.range, a.range);
        // For MA7 this gives ('Close'-'MA7')/'MA7': a close of 110 over an average of 100 is 0.1.
        // The average is added and compiled first because the expression names it.
        const std::string expr = std::string("('") + series + "'-'" + a.name + "')/'" + a.name + "'";
        doc.Op_Add("EXPR", a.deviation, text, expr.c_str(), "", 0, 0, 0.0);
        doc.Op_CompileAll_AB();
        doc.Op_CompileAll_C();
    }
    doc.ResetTimeBase();
    // m_FirstDay outlives the handing over of the series, so it can still be used here.
    doc.ShiftTimeBase(static_cast<double>(m_FirstDay));
    doc.Op_CompileAll_C();
}

} // namespace KorvexChart
