/*
 * Reads a page text by moving one cursor, m_Pos, over a private copy. Identifiers, tokens, numbers
 * and complete quoted strings end with token(), which skips following blanks if the flag is set.
 * GetUpTo, GetUpToAny and GetText instead stop on the delimiter and leave it unread. Init loads
 * the text and resets the cursor, so it comes before any read.
 */
#include "chart/tagpages/tag_scanner.h"

#include <cstdlib>
#include <cstring>

void CTagScanner::Init(const char* text, unsigned flags) {
    // A null text is treated as an empty one, which puts the cursor at the end at once.
    m_Text = text ? text : "";
    m_Flags = flags;
    m_Pos = 0;
    if (flags & kUpperCase) {
        for (char& c : m_Text) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    token();
}

std::string CTagScanner::ident(bool dollar) {
    const char first = Peek();
    // On a wrong first character the cursor does not move, so the caller can try another reader.
    // Digits count only after the first place: "A1" is read whole, "1A" gives an empty string.
    if (!(IsLetter(first) || first == '_' || (dollar && first == '$'))) {
        return std::string();
    }
    const std::size_t start = m_Pos;
    while (!AtEnd()) {
        const char c = Peek();
        if (!(IsLetter(c) || IsDigit(c) || c == '_' || (dollar && c == '$'))) {
            break;
        }
        ++m_Pos;
    }
    std::string out = m_Text.substr(start, m_Pos - start);
    token();
    return out;
}

std::string CTagScanner::GetIdent() { return ident(false); }
std::string CTagScanner::GetIdentDollar() { return ident(true); }

bool CTagScanner::IsTokenStart() const {
    const char c = Peek();
    return IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '_';
}

std::string CTagScanner::GetToken() {
    const char first = Peek();
    if (!(IsLetter(first) || IsDigit(first) || first == '_' || first == '-' || first == '+' ||
          first == '.')) {
        return std::string();
    }
    // The first character is taken without a further test, because a sign is allowed only there.
    // "3-4" therefore reads as "3" and then "-4".
    const std::size_t start = m_Pos++;
    while (!AtEnd()) {
        const char c = Peek();
        if (!(IsLetter(c) || IsDigit(c) || c == '_' || c == '.')) {
            break;
        }
        ++m_Pos;
    }
    std::string out = m_Text.substr(start, m_Pos - start);
    token();
    return out;
}

double CTagScanner::GetNumber() {
    const std::size_t start = m_Pos;
    if (Peek() == '+' || Peek() == '-') {
        ++m_Pos;
    }
    while (IsDigit(Peek())) {
        ++m_Pos;
    }
    if (Peek() == '.') {
        ++m_Pos;
        while (IsDigit(Peek())) {
            ++m_Pos;
        }
    }
    const char e = Peek();
    if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
        ++m_Pos;
        if (Peek() == '+' || Peek() == '-') {
            ++m_Pos;
        }
        while (IsDigit(Peek())) {
            ++m_Pos;
        }
    }
    std::string text = m_Text.substr(start, m_Pos - start);
    for (char& c : text) {
        // strtod does not know D as an exponent mark, so it becomes 'e': "1.5D3" gives 1500.
        if (c == 'd' || c == 'D') {
            c = 'e';
        }
    }
    token();
    return std::strtod(text.c_str(), nullptr);
}

std::string CTagScanner::quoted(char quote) {
    // Cleared on every call, so QuoteCut() speaks of the latest quoted read only.
    m_QuoteCut = false;
    if (Peek() != quote) {
        return std::string();
    }
    std::size_t end = m_Pos + 1;
    while (end < m_Text.size() && m_Text[end] != quote && m_Text[end] != '\n') {
        ++end;
    }
    // A quoted string may not span lines. The cursor stays on the line feed or at the end, and
    // m_QuoteCut tells this empty result from a real "".
    if (end >= m_Text.size() || m_Text[end] == '\n') {
        m_Pos = end;
        m_QuoteCut = true;
        return std::string();
    }
    std::string out = m_Text.substr(m_Pos + 1, end - m_Pos - 1);
    m_Pos = end + 1;
    token();
    return out;
}

std::string CTagScanner::GetUpTo(char ch) {
    const std::size_t start = m_Pos;
    while (!AtEnd() && Peek() != ch) {
        ++m_Pos;
    }
    return m_Text.substr(start, m_Pos - start);
}

std::string CTagScanner::GetUpToAny(const char* set) {
    const std::size_t start = m_Pos;
    while (!AtEnd() && std::strchr(set, Peek()) == nullptr) {
        ++m_Pos;
    }
    return m_Text.substr(start, m_Pos - start);
}

std::string CTagScanner::GetText(char ch) {
    std::string out;
    while (!AtEnd() && Peek() != ch) {
        const char c = Peek();
        // For example, "a\tb\nc" comes out as "a bc": a line break joins its neighbours without a
        // blank.
        if (c == '\t') {
            out += ' ';
        } else if (c != '\n' && c != '\r') {
            out += c;
        }
        ++m_Pos;
    }
    return out;
}

char CTagScanner::SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) {
        ++m_Pos;
    }
    return Peek();
}
