#pragma once
// CRtScaling: the two-point scaling of a channel definition, "(x1=>y1,x2=>y2)" (the raw value x1
// reads as y1 and x2 as y2), and the unit part that follows it, "[(low,high),format,unit]". It is
// the one reader and writer of that text for the channel types, their pages and the uploads and
// converters that compose definitions. Numbers are written with six significant digits ("%g"),
// the form every stored configuration and run file holds; reading takes any number scanf reads.

#include <cstddef>
#include <string>

struct CRtScaling {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 1.0;
    double y2 = 1.0;

    // Reads "(x1=>y1,x2=>y2)" from text, blanks before the "(" skipped: the count of characters
    // read up to and with the ")", 0 when four numbers and the ")" do not follow.
    static std::size_t Read(const char* text, CRtScaling& scaling);
    // "(x1=>y1,x2=>y2)".
    std::string Text() const;
    // Text(), the separator, then "[(low,high),format,unit]".
    std::string TextWithUnit(const char* separator, double low, double high, const std::string& format,
                             const std::string& unit) const;
    // The display format the channel pages compose: "%-w.dlf", "!" in place of "%" for a channel
    // kept off the lists, w = digits before + digits after + 1.
    static std::string PageFormat(bool hidden, int before, int after);
};
