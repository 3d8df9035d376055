#pragma once
// Text forms that the script writers share, chosen so that every reader takes back what its
// writer wrote: numbers without sign or exponent, names without the characters that would end
// their quoted text.

#include <initializer_list>
#include <string>

namespace VykScript {

// A number as the stream's default format writes it (up to six significant digits, no trailing
// zeros) whenever that form has no exponent. The unsigned readers take no sign and no exponent,
// so a value below 0.0001 is written with six fixed decimals, one of 1,000,000 or more as
// 999999, and a negative, zero or non-finite value as 0. Both number writers settle on a text
// that the readers take back to a value written as the same text.
std::string formatUnsignedNumber(float value);

// A number in fixed notation with six decimals, with a leading '-' when negative, as the signed
// readers (.sec, .drp) take it; non-finite values are written as 0 or the largest float.
std::string formatFixedNumber(float value);

// The text as it may stand between double quotes: double quotes, line breaks and NUL bytes are
// dropped (the formats have no escape, and the readers stop at them).
std::string quotableText(const std::string& text);

// The text between double quotes, as quotableText leaves it.
std::string quotedText(const std::string& text);

// One entry line: the indent, "keyword = value;" and a newline.
std::string entryText(const std::string& indent, const std::string& keyword,
                      const std::string& value);

struct TextEntry {
    const char* keyword;
    std::string value;
};

// Entry lines in list order, each after the indent.
std::string entriesText(const std::string& indent, std::initializer_list<TextEntry> entries);

// A block: the indent, "opening = {", its entry lines one tab deeper, then the indent and "}".
std::string blockText(const std::string& indent, const std::string& opening,
                      std::initializer_list<TextEntry> entries);

// The header lines the data formats open with: Time, Date, Version and DisplayName as quoted
// text.
std::string headerText(const std::string& time, const std::string& date,
                       const std::string& version, const std::string& displayName);

// Reports a parse stopped by a full stack, as the readers do: on the standard error stream.
void reportStackOverflow(int line, int column);

} // namespace VykScript
