// Channel definition texts: the bracketed unit text, hardware channel descriptions, name=value
// tokens, numbers, and the display text of a value.
#include "chart/rundoc/rt_io.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool isSpecBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void skipBlanks(const char*& p) {
    while (isSpecBlank(*p)) {
        ++p;
    }
}

// A real number: optional sign, digits, optional '.' and digits, optional exponent (e, E, d, D)
// with optional sign and digits. False when no digit was read.
bool readReal(const char*& p, double& value) {
    std::string text;
    const char* q = p;
    if (*q == '+' || *q == '-') {
        text += *q++;
    }
    bool digits = false;
    while (*q >= '0' && *q <= '9') {
        text += *q++;
        digits = true;
    }
    if (*q == '.') {
        text += *q++;
        while (*q >= '0' && *q <= '9') {
            text += *q++;
            digits = true;
        }
    }
    if (!digits) {
        return false;
    }
    if (*q == 'e' || *q == 'E' || *q == 'd' || *q == 'D') {
        text += 'e';
        ++q;
        if (*q == '+' || *q == '-') {
            text += *q++;
        }
        while (*q >= '0' && *q <= '9') {
            text += *q++;
        }
    }
    value = std::strtod(text.c_str(), nullptr);
    p = q;
    return true;
}

// Text up to (not including) the character; false when the character does not follow.
bool readUpTo(const char*& p, char end, std::string& out) {
    const char* stop = std::strchr(p, end);
    if (stop == nullptr) {
        return false;
    }
    out.assign(p, stop);
    p = stop;
    return true;
}

// One printf conversion from '%': flags, digits, optional '.' digits, optional 'l' or 'L'; the
// conversion letter is returned, 0 for anything else ('*' widths, 'n', positional forms).
char conversionAt(const std::string& format, std::size_t& i) {
    std::size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0", format[j]) != nullptr) {
        ++j;
    }
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        ++j;
    }
    if (j < format.size() && format[j] == '.') {
        ++j;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            ++j;
        }
    }
    char length = 0;
    if (j < format.size() && (format[j] == 'l' || format[j] == 'L')) {
        length = format[j++];
    }
    if (j >= format.size()) {
        return 0;
    }
    char c = format[j];
    i = j;
    if (std::strchr("eEfFgGaA", c) != nullptr && length != 'L') {
        return 'f';
    }
    if (c == 's' && length == 0) {
        return 's';
    }
    return 0;
}

} // namespace

// A display format from a definition is handed to printf with the value and the unit: literal
// text and "%%", at most one floating conversion, then at most one "%s". A leading '!' counts
// as the '%' that the document's outputs put in its place. Date formats ("%_d", "%_t") are
// not printf formats at all.
bool CRtIo_IsSafeFormat(const std::string& format) {
    if (format.size() > 2 && format[1] == '_') {
        return true;
    }
    std::string f = format;
    if (!f.empty() && f[0] == '!') {
        f[0] = '%';
    }
    int stage = 0;  // 0: value conversion may follow; 1: unit may follow; 2: text only
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        char c = conversionAt(f, i);
        if (c == 'f' && stage == 0) {
            stage = 1;
        } else if (c == 's' && stage == 1) {
            stage = 2;
        } else {
            return false;
        }
    }
    return true;
}

void CRtIo::Parse_Channel_Unit(const char* text, char separator) {
    const std::string whole = text ? text : "";
    const char* p = whole.c_str();
    auto fail = [&]() { Fail(59, whole); };
    if (separator != '\0') {
        p = std::strchr(p, separator);
        if (p == nullptr) {
            fail();
        }
        ++p;
    }
    skipBlanks(p);
    if (*p != '[') {
        fail();
    }
    ++p;
    skipBlanks(p);
    if (*p == '(') {
        ++p;
        skipBlanks(p);
        double low = 0.0;
        double high = 0.0;
        if (!readReal(p, low)) {
            fail();
        }
        skipBlanks(p);
        if (*p != ',') {
            fail();
        }
        ++p;
        skipBlanks(p);
        if (!readReal(p, high)) {
            fail();
        }
        skipBlanks(p);
        if (*p != ')') {
            fail();
        }
        ++p;
        skipBlanks(p);
        if (*p != ',') {
            fail();
        }
        ++p;
        skipBlanks(p);
        m_Flags |= kRange;
        m_RangeMin = low;
        m_RangeMax = high;
    }
    if (*p == '#') {
        ++p;
        skipBlanks(p);
        std::string format;
        if (*p == '!') {
            format = "!";
            ++p;
            skipBlanks(p);
        }
        std::string items;
        if (!readUpTo(p, ']', items)) {
            fail();
        }
        std::string offsets;
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = items.find(',', start);
            std::size_t at = start == 0 ? 0 : format.size();
            offsets += static_cast<char>(at & 0xFF);
            offsets += static_cast<char>((at >> 8) & 0xFF);
            format += items.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (comma == std::string::npos) {
                break;
            }
            format += '\0';
            start = comma + 1;
        }
        m_sFormat = format;
        m_sUnit = offsets;
        m_Flags |= kEnumFormat;
    } else if (*p == '?') {
        ++p;
        skipBlanks(p);
        bool bang = false;
        if (*p == '!') {
            bang = true;
            ++p;
            skipBlanks(p);
        }
        std::string on;
        std::string off;
        if (!readUpTo(p, ':', on)) {
            fail();
        }
        ++p;
        skipBlanks(p);
        if (!readUpTo(p, ']', off)) {
            fail();
        }
        m_sUnit = on;
        m_sFormat = (bang ? "!" : "") + off;
        m_Flags |= kDigital;
    } else if (*p == '%' || *p == '!') {
        std::string format;
        std::string unit;
        if (!readUpTo(p, ',', format)) {
            fail();
        }
        ++p;
        skipBlanks(p);
        if (!readUpTo(p, ']', unit)) {
            fail();
        }
        if (!CRtIo_IsSafeFormat(format)) {
            fail();
        }
        m_sFormat = format;
        m_sUnit = unit;
    } else {
        std::string unit;
        if (!readUpTo(p, ']', unit)) {
            fail();
        }
        m_sUnit = unit;
    }
    if (*p != ']') {
        fail();
    }
}

int CRtIo::Format_EnumCount() const { return (m_Flags & kEnumFormat) ? static_cast<int>(m_sUnit.size() / 2) : 0; }

std::string CRtIo::Format_EnumValue(int i) const {
    int count = Format_EnumCount();
    if (count == 0) {
        return std::string();
    }
    i = std::clamp(i, 0, count - 1);
    std::size_t at = static_cast<unsigned char>(m_sUnit[2 * i]) | static_cast<unsigned char>(m_sUnit[2 * i + 1]) << 8;
    if (at >= m_sFormat.size()) {
        return std::string();
    }
    return std::string(m_sFormat.c_str() + at);
}

void CRtIo::FormatOut(std::string& out, double value) {
    out.clear();
    if (Channel_IS_Digital()) {
        bool on = value > 0.5;
        if (Channel_IS_Inverted()) {
            on = !on;
        }
        out = on ? m_sUnit : m_sFormat;
        return;
    }
    if (Channel_IS_EnumFormat()) {
        double index = std::floor(value + 0.5);
        out = Format_EnumValue(static_cast<int>(RtTruncate(index, -1.0e9, 1.0e9)));
        return;
    }
    if (m_sFormat.size() > 2 && m_sFormat[1] == '_') {
        std::time_t seconds = static_cast<std::time_t>(RtTruncate(std::trunc(value), -6.0e10, 6.0e10));
        std::tm parts{};
        if (gmtime_r(&seconds, &parts) == nullptr) {
            return;
        }
        char text[32];
        if (m_sFormat[2] == 'd') {
            std::snprintf(text, sizeof text, "%02d/%02d/%02d", parts.tm_mon + 1, parts.tm_mday, parts.tm_year % 100);
            out = text;
        } else if (m_sFormat[2] == 't') {
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
            out = text;
        }
        return;
    }
    if (m_sFormat.empty() || !CRtIo_IsSafeFormat(m_sFormat)) {
        return;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int size = std::snprintf(nullptr, 0, m_sFormat.c_str(), value, m_sUnit.c_str());
    if (size > 0) {
        std::vector<char> text(static_cast<std::size_t>(size) + 1);
        std::snprintf(text.data(), text.size(), m_sFormat.c_str(), value, m_sUnit.c_str());
        out.assign(text.data(), static_cast<std::size_t>(size));
    }
#pragma GCC diagnostic pop
}

int CRtIo::Parse_Token(std::string& text, std::string& name, std::string& value) {
    name.clear();
    value.clear();
    int depth = 0;
    std::size_t equal = std::string::npos;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && c == '=' && equal == std::string::npos && i > 0) {
            equal = i;
        } else if (depth == 0 && c == ',' && equal != std::string::npos) {
            end = i;
            break;
        }
    }
    if (equal == std::string::npos) {
        return 0;
    }
    auto trim = [](std::string s) {
        std::size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) {
            return std::string();
        }
        return s.substr(a, s.find_last_not_of(' ') - a + 1);
    };
    name = trim(text.substr(0, equal));
    value = trim(text.substr(equal + 1, end - equal - 1));
    text = end < text.size() ? text.substr(end + 1) : std::string();
    return 1;
}

unsigned long CRtIo::Parse_Univ_Dword(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    unsigned value = 0;
    int read = (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ? std::sscanf(p, "%x", &value)
                                                              : std::sscanf(p, "%u", &value);
    if (read != 1) {
        Fail(5, p);
    }
    return value;
}

std::string CRtIo::Channel_DefSansDriver(const std::string& definition) {
    std::size_t colon = definition.find(':');
    if (colon == std::string::npos) {
        return std::string();
    }
    std::size_t start = definition.find_first_not_of(' ', colon + 1);
    return start == std::string::npos ? std::string() : definition.substr(start);
}

// "(x1=>y1,x2=>y2)" then "([from]=>[to])" after a hardware channel, each optional.
static void parseTransformation(const CRtIo& channel, const char* p, std::string& unit, double& gain, double& offset,
                                int (*fail)(const CRtIo&, int, const std::string&)) {
    while (*p == ' ') {
        ++p;
    }
    if (*p == '\0') {
        return;
    }
    // The closing parenthesis must be there too: the text after it is read next.
    CRtScaling s;
    const std::size_t used = CRtScaling::Read(p, s);
    if (used == 0) {
        fail(channel, 42, std::string());
    }
    if (std::fabs(s.y2 - s.y1) < 1e-100 || std::fabs(s.x2 - s.x1) < 1e-100) {
        fail(channel, 43, std::string());
    }
    double k = (s.y2 - s.y1) / (s.x2 - s.x1);
    gain = k * gain;
    offset = k * offset + s.y1 - k * s.x1;
    p += used;
    while (*p == ' ') {
        ++p;
    }
    if (*p == '\0') {
        return;
    }
    char from[200] = {0};
    char to[200] = {0};
    if (std::sscanf(p, "([%199[^]]]=>[%199[^]]])", from, to) != 2) {
        fail(channel, 44, p);
    }
    if (unit != from) {
        fail(channel, 45, unit);
    }
    unit = to;
}

static int failWith(const CRtIo& channel, int code, const std::string& text) { throw CRtIoError(code, &channel, text); }

void CRtIo::Parse_Channel_Gain(const CRtIo_GainTable* table, const char* text, int& channel, int& entry,
                               std::string& unit, double& gain, double& offset) {
    double low = 0.0;
    double high = 0.0;
    char native[200] = {0};
    int used = 0;
    // Without the closing "])" the head is not read: the transformation starts after it.
    if (std::sscanf(text, " Channel(%d,%lg_%lg[%199[^]]])%n", &channel, &low, &high, native, &used) != 4 ||
        used == 0) {
        Fail(5, text);
    }
    if (unit != native) {
        Fail(40, unit);
    }
    int i = 0;
    for (;; ++i) {
        if (table[i].rawLow == 0 && table[i].rawHigh == 0) {
            Fail(41);
        }
        if (table[i].low == low && table[i].high == high) {
            break;
        }
    }
    entry = i;
    gain = (high - low) / (table[i].rawHigh - table[i].rawLow);
    offset = low - gain * table[i].rawLow;
    parseTransformation(*this, text + used, unit, gain, offset, failWith);
}

int CRtIo::Parse_Channel_Desc(const char* keyword, const char* text, int& channel, std::string& unit, double& gain,
                              double& offset) {
    gain = 1.0;
    offset = 0.0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    std::size_t length = std::strlen(keyword);
    if (std::strncmp(p, keyword, length) != 0) {
        return 0;
    }
    p += length;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    int used = 0;
    if (std::sscanf(p, "(%d)%n", &channel, &used) != 1 || used == 0) {
        Fail(5, p);
    }
    parseTransformation(*this, p + used, unit, gain, offset, failWith);
    return 1;
}
