#pragma once
// CTagScanner: a read cursor over a copy of a page text, one operation per token kind of the
// tag language. Flag 1 skips blanks (tab, line feed, carriage return, space) after every token
// read; flag 2 upper-cases the text when it is loaded. The compiler runs it with flags 0.

#include <string>

class CTagScanner {
public:
    enum : unsigned { kSkipBlanks = 1, kUpperCase = 2 };

    void Init(const char* text, unsigned flags);
    std::string GetIdent();
    std::string GetIdentDollar();
    bool IsTokenStart() const;
    std::string GetToken();
    double GetNumber();
    std::string GetQuoted() { return quoted('"'); }
    std::string GetSingleQuoted() { return quoted('\''); }
    std::string GetUpTo(char ch);
    std::string GetUpToAny(const char* set);
    // As GetUpTo, with tabs turned into blanks and line feeds and carriage returns dropped.
    std::string GetText(char ch);
    char SkipBlanks();
    // True when the last quoted read met a line feed or the end before its closing quote.
    bool QuoteCut() const { return m_QuoteCut; }

    // The character under the cursor, '\0' at the end.
    char Peek() const { return m_Pos < m_Text.size() ? m_Text[m_Pos] : '\0'; }
    char PeekAt(std::size_t ahead) const {
        return m_Pos + ahead < m_Text.size() ? m_Text[m_Pos + ahead] : '\0';
    }
    bool AtEnd() const { return m_Pos >= m_Text.size(); }
    void Step() {
        if (m_Pos < m_Text.size()) {
            ++m_Pos;
        }
    }
    std::size_t Position() const { return m_Pos; }
    void SetPosition(std::size_t pos) { m_Pos = pos < m_Text.size() ? pos : m_Text.size(); }
    const std::string& Text() const { return m_Text; }
    unsigned Flags() const { return m_Flags; }

    static bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

private:
    std::string quoted(char quote);
    std::string ident(bool dollar);
    void token() {
        if (m_Flags & kSkipBlanks) {
            SkipBlanks();
        }
    }

    std::string m_Text;
    std::size_t m_Pos = 0;
    unsigned m_Flags = 0;
    bool m_QuoteCut = false;
};
