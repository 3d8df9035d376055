#include "files/number_text.h"

#include <charconv>
#include <cmath>

namespace VykFile {

namespace {

bool isNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t skipNumberBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isNumberBlank(text[at]))
        ++at;
    return at;
}

// The size of a decimal number's text that from_chars found past the float range: true when it
// is large (at least 1 in size), false when it is tiny. Counted from the digits and the exponent,
// since a double cannot hold every such text either (a thousand digits, "1e5000").
bool isLargeNumberText(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t at = e + 1;
        const bool negative = at < number.size() && number[at] == '-';
        if (at < number.size() && (number[at] == '-' || number[at] == '+'))
            ++at;
        for (; at < number.size() && exponent < 100000; ++at)
            exponent = exponent * 10 + (number[at] - '0');
        exponent = negative ? -exponent : exponent;
    }
    // The power of ten of the first digit that is not 0: 0 for "5.0", -3 for "0.005".
    long long place = -1;
    bool beforePeriod = true;
    bool leading = true;
    for (const char c : mantissa) {
        if (c == '.') {
            beforePeriod = false;
        } else if (c >= '0' && c <= '9') {
            if (beforePeriod && (c != '0' || !leading))
                ++place;
            else if (!beforePeriod && leading && c == '0')
                --place;
            if (c != '0' && !beforePeriod && leading)
                return place + exponent >= 0;
            leading = leading && c == '0';
        }
    }
    return !leading && place + exponent >= 0;
}
} // namespace

bool readWholeFloat(std::string_view text, float& out) {
    std::size_t pos = skipNumberBlanks(text, 0);
    if (pos < text.size() && text[pos] == '+' && pos + 1 < text.size() && text[pos + 1] != '-')
        ++pos;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)
        return false;
    // "5abc" and "0x10" hold a number at their start, not a number: only blanks may follow it.
    if (skipNumberBlanks(text, static_cast<std::size_t>(result.ptr - text.data())) != text.size())
        return false;
    if (result.ec == std::errc()) {
        out = value;
        return true;
    }
    // Past the float range: too large reads as infinite (and is refused as such), too small as 0.
    const bool negative = *first == '-';
    out = isLargeNumberText(std::string_view(first, static_cast<std::size_t>(result.ptr - first)))
              ? (negative ? -HUGE_VALF : HUGE_VALF)
              : (negative ? -0.0f : 0.0f);
    return true;
}

bool readWholeInt(std::string_view text, int& out) {
    std::size_t pos = skipNumberBlanks(text, 0);
    if (pos < text.size() && text[pos] == '+' && pos + 1 < text.size() && text[pos + 1] != '-')
        ++pos;
    int value = 0;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (result.ec != std::errc() ||
        skipNumberBlanks(text, static_cast<std::size_t>(result.ptr - text.data())) != text.size())
        return false;
    out = value;
    return true;
}

std::string shownNumber(double value) {
    char text[32];
    const float narrow = static_cast<float>(value);
    const auto result = static_cast<double>(narrow) == value ? std::to_chars(text, text + sizeof text, narrow)
                                                             : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace VykFile
