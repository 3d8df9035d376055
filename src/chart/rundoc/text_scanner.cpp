/*
 * Cuts tokens from a private copy of a text by moving one index forward. Set must load the text
 * first; each reader then starts at the cursor, takes the characters that fit its token and leaves
 * the cursor behind them. Token readers finish with skip(), so under kSkipWhite the next one
 * starts on a token, while ReadUpTo and ReadUpToAny stop on the delimiter and skip nothing. A
 * reader that finds no token gives an empty string or 0.
 */
#include "chart/rundoc/text_scanner.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isWhite(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void CTextScanner::Set(const char* text, int flags) {
    m_sText = text ? text : "";
    m_Flags = flags;
    if (flags & kUpperCase) {
        for (char& c : m_sText) {
            // Plain ASCII arithmetic, independent of the locale; other bytes stay as they are.
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    m_Pos = 0;
    skip();
}

void CTextScanner::skip() {
    if (m_Flags & kSkipWhite) {
        while (!AtEnd() && isWhite(Peek())) {
            ++m_Pos;
        }
    }
}

// Rebuilds the number in a separate string, because a 'd' or 'D' exponent must reach strtod as
// 'e': "1.5D3" gives 1500. With no digit before the exponent the cursor stays put and the result
// is 0.
double CTextScanner::ReadReal() {
    std::size_t start = m_Pos;
    std::string text;
    std::size_t p = m_Pos;
    auto at = [&](std::size_t i) { return i < m_sText.size() ? m_sText[i] : '\0'; };
    if (at(p) == '+' || at(p) == '-') {
        text += at(p++);
    }
    bool digits = false;
    while (isDigit(at(p))) {
        text += at(p++);
        digits = true;
    }
    if (at(p) == '.') {
        text += at(p++);
        while (isDigit(at(p))) {
            text += at(p++);
            digits = true;
        }
    }
    if (!digits) {
        m_Pos = start;
        return 0.0;
    }
    char e = at(p);
    if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
        text += 'e';
        ++p;
        if (at(p) == '+' || at(p) == '-') {
            text += at(p++);
        }
        while (isDigit(at(p))) {
            text += at(p++);
        }
    }
    m_Pos = p;
    skip();
    return std::strtod(text.c_str(), nullptr);
}

int CTextScanner::ReadInteger() {
    std::size_t start = m_Pos;
    while (!AtEnd() && (isDigit(Peek()) || Peek() == '+' || Peek() == '-')) {
        ++m_Pos;
    }
    std::string text = m_sText.substr(start, m_Pos - start);
    skip();
    // One optional sign, then digits, held to what an int counts.
    const char* p = text.c_str();
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
        ++p;
    }
    long long value = 0;
    while (isDigit(*p)) {
        value = value * 10 + (*p++ - '0');
        // Holding the value here in every round keeps long digit runs from overflowing, and still
        // lets -2147483648 through; a positive result is cut to 2147483647 at the end.
        if (value > 2147483648LL) {
            value = 2147483648LL;
        }
    }
    value = negative ? -value : value;
    return value > 2147483647LL ? 2147483647 : static_cast<int>(value);
}

int CTextScanner::ReadHex() {
    unsigned value = 0;
    for (; !AtEnd(); ++m_Pos) {
        char c = Peek();
        unsigned digit = 0;
        if (isDigit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            break;
        }
        // Unsigned arithmetic wraps, so more than eight digits keep the low 32 bits, and
        // "FFFFFFFF" comes back as -1.
        value = value * 16u + digit;
    }
    skip();
    return static_cast<int>(value);
}

int CTextScanner::ReadDecimal() {
    unsigned value = 0;
    for (; !AtEnd() && isDigit(Peek()); ++m_Pos) {
        value = value * 10u + static_cast<unsigned>(Peek() - '0');
    }
    skip();
    return static_cast<int>(value);
}

// A leading X marks hexadecimal: "X1F" gives 31, "31" gives the same. Neither form takes a sign.
int CTextScanner::ReadNumber() {
    if (!AtEnd() && (Peek() == 'X' || Peek() == 'x')) {
        ++m_Pos;
        return ReadHex();
    }
    return ReadDecimal();
}

std::string CTextScanner::ReadIdentifier() {
    // On a mismatch the cursor does not move, so a caller looping over tokens has to step on by
    // itself.
    if (AtEnd() || !(isLetter(Peek()) || Peek() == '_')) {
        return std::string();
    }
    std::size_t start = m_Pos++;
    while (!AtEnd() && (isLetter(Peek()) || isDigit(Peek()) || Peek() == '_')) {
        ++m_Pos;
    }
    std::string token = m_sText.substr(start, m_Pos - start);
    skip();
    return token;
}

std::string CTextScanner::ReadWord() {
    // AtEnd has to be tested first: at the end Peek returns the null character, which strchr would
    // find in any set. Plus and minus count only as the first character, so "a-b" stops before the
    // minus.
    if (AtEnd() || !(isLetter(Peek()) || isDigit(Peek()) || std::strchr("_-+.", Peek()) != nullptr)) {
        return std::string();
    }
    std::size_t start = m_Pos++;
    while (!AtEnd() && (isLetter(Peek()) || isDigit(Peek()) || Peek() == '_' || Peek() == '.')) {
        ++m_Pos;
    }
    std::string token = m_sText.substr(start, m_Pos - start);
    skip();
    return token;
}

std::string CTextScanner::readQuoted(char quote) {
    if (AtEnd() || Peek() != quote) {
        return std::string();
    }
    std::size_t p = m_Pos + 1;
    while (p < m_sText.size() && m_sText[p] != quote && m_sText[p] != '\n') {
        ++p;
    }
    // Without a closing quote on the same line, the cursor goes to the line feed or the end of the
    // text. The empty result looks the same as that of an empty pair of quotes.
    if (p >= m_sText.size() || m_sText[p] != quote) {
        m_Pos = p;
        return std::string();
    }
    std::string token = m_sText.substr(m_Pos + 1, p - m_Pos - 1);
    m_Pos = p + 1;
    skip();
    return token;
}

std::string CTextScanner::ReadUpTo(char ch) {
    std::size_t end = m_sText.find(ch, m_Pos);
    if (end == std::string::npos) {
        end = m_sText.size();
    }
    std::string token = m_sText.substr(m_Pos, end - m_Pos);
    // The cursor rests on the delimiter; Advance steps over it.
    m_Pos = end;
    return token;
}

std::string CTextScanner::ReadUpToAny(const char* set) {
    std::size_t end = m_sText.find_first_of(set, m_Pos);
    if (end == std::string::npos) {
        end = m_sText.size();
    }
    std::string token = m_sText.substr(m_Pos, end - m_Pos);
    m_Pos = end;
    return token;
}
