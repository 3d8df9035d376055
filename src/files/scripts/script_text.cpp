#include "files/scripts/script_text.h"

#include "files/scripts/script_values.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace VykScript {

namespace {

constexpr float kLargestWritten = 999999.0f;  // six digits: the general form needs no exponent
constexpr int kSmallDecimals = 6;             // decimals written for values below 0.0001
constexpr int kFixedDecimals = 6;             // decimals of the signed fixed form
constexpr int kSettleRounds = 8;              // write-read rounds tried for a stable text

std::string trimFraction(std::string text) {
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string unsignedText(float value) {
    if (!(value > 0.0f) || !std::isfinite(value))
        return "0";
    if (value >= kLargestWritten)
        value = kLargestWritten;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    if (std::strchr(buffer, 'e') == nullptr)
        return buffer;
    std::snprintf(buffer, sizeof buffer, "%.*f", kSmallDecimals, static_cast<double>(value));
    return trimFraction(buffer);
}

std::string fixedText(float value) {
    if (std::isnan(value))
        value = 0.0f;
    else if (std::isinf(value))
        value = value > 0.0f ? FLT_MAX : -FLT_MAX;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", kFixedDecimals, static_cast<double>(value));
    return buffer;
}

// The reader rounds at every digit, so its value for a written text may print one unit of the
// last digit apart; writing that value instead settles on a text that reads back to itself.
template <typename Format>
std::string settledText(float value, Format format) {
    std::string text = format(value);
    for (int round = 0; round < kSettleRounds; ++round) {
        std::string again = format(decimalTextValue(text));
        if (again == text)
            break;
        text = std::move(again);
    }
    return text;
}

} // namespace

std::string formatUnsignedNumber(float value) {
    return settledText(value, unsignedText);
}

std::string formatFixedNumber(float value) {
    return settledText(value, fixedText);
}

std::string quotableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"' && c != '\n' && c != '\r' && c != '\0')
            out += c;
    return out;
}

std::string quotedText(const std::string& text) {
    // Appended piece by piece: "\"" + std::string&& trips GCC 12's -Wrestrict (a false alarm in
    // the inlined insert at the front) in the release build.
    std::string quoted = "\"";
    quoted += quotableText(text);
    quoted += '"';
    return quoted;
}

std::string entryText(const std::string& indent, const std::string& keyword,
                      const std::string& value) {
    return indent + keyword + " = " + value + ";\n";
}

std::string entriesText(const std::string& indent, std::initializer_list<TextEntry> entries) {
    std::string text;
    for (const TextEntry& entry : entries)
        text += entryText(indent, entry.keyword, entry.value);
    return text;
}

std::string blockText(const std::string& indent, const std::string& opening,
                      std::initializer_list<TextEntry> entries) {
    return indent + opening + " = {\n" + entriesText(indent + '\t', entries) + indent + "}\n";
}

std::string headerText(const std::string& time, const std::string& date,
                       const std::string& version, const std::string& displayName) {
    return entriesText("", {{"Time", quotedText(time)},
                            {"Date", quotedText(date)},
                            {"Version", quotedText(version)},
                            {"DisplayName", quotedText(displayName)}});
}

void reportStackOverflow(int line, int column) {
    std::fprintf(stderr, "\nParser stack overflow, line %d, column %d\n", line, column);
}

} // namespace VykScript
