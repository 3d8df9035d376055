#pragma once
// CTextScanner, the small lexical reader the library's text parsers share: a copy of a text, a
// cursor into it, one operation per kind of token. Flags: 1 skips white space (tab, line feed,
// carriage return, blank) after every token and at the start; 2 upper-cases the text.

#include <string>

class CTextScanner {
public:
    enum : int { kSkipWhite = 1, kUpperCase = 2 };

    void Set(const char* text, int flags);
    double ReadReal();
    int ReadInteger();
    int ReadHex();
    int ReadDecimal();
    int ReadNumber();
    std::string ReadIdentifier();
    std::string ReadWord();
    std::string ReadSingleQuoted() { return readQuoted('\''); }
    std::string ReadDoubleQuoted() { return readQuoted('"'); }
    std::string ReadUpTo(char ch);
    std::string ReadUpToAny(const char* set);

    char Peek() const { return m_sText[m_Pos]; }
    bool AtEnd() const { return m_Pos >= m_sText.size(); }
    void Advance() {
        if (!AtEnd()) {
            ++m_Pos;
        }
    }
    const char* Cursor() const { return m_sText.c_str() + m_Pos; }

private:
    void skip();
    std::string readQuoted(char quote);
    std::string m_sText;
    std::size_t m_Pos = 0;
    int m_Flags = 0;
};
