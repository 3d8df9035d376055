#pragma once
// Daily market quotes read from text, one day per line "date,Open,High,Low,Close,Volume,OpIntr
// [,Range,Ideal,My]", kept in float series on a day axis of twelve 31-day months with calendar
// gaps filled, and built into a run document with moving averages and deviations.
//
// [x] dates YYMMDD (YY up to 30 is 20YY, above is 19YY); only real months 1-12 and days 1-31 are
//     taken, and a gap of more than 40 years is refused, so one bad date cannot fill memory
// [x] the normalised series store 0 where the previous quote (or the day's OpIntr) is 0 instead
//     of infinities that break the chart's ranges
// [x] the run document: "Days", twelve buffers, ten moving averages and ten deviations

#include <array>
#include <string>
#include <vector>

class CRt;

namespace KorvexChart {

class QuoteSeries {
public:
    enum Series { Open, High, Low, Close, Volume, OpIntr, Range, Ideal, My, NClose, NVolume, NOpIntr, kSeries };
    static const char* const kNames[kSeries];
    static constexpr int kMaxGapDays = 40 * 372;

    // Day number of YYMMDD; -1 when it is not a valid date.
    static long DayNumber(unsigned yymmdd);

    // One text line; false when it does not parse or its date is refused.
    bool AddLine(const std::string& line);
    // Every line of a text; the number of lines taken.
    int AddText(const std::string& text);

    std::size_t Days() const { return m_Values[0].size(); }
    long FirstDay() const { return m_FirstDay; }
    const std::vector<float>& Values(Series s) const { return m_Values[s]; }
    double LowestLow() const { return m_LowestLow; }
    double HighestHigh() const { return m_HighestHigh; }
    double HighestVolume() const { return m_HighestVolume; }

    // Builds the run document (errors of the document propagate); the series are handed over.
    void BuildDocument(CRt& doc);

private:
    void addDay(const double values[9]);

    std::array<std::vector<float>, kSeries> m_Values;
    long m_FirstDay = 0;
    double m_LowestLow = 1.7976931348623157e308;
    double m_HighestHigh = 0.0;
    double m_HighestVolume = 0.0;
};

} // namespace KorvexChart
