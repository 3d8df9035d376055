#pragma once
// The expression compiler's exception, thrown by value and caught by reference.

#include <string>

class CRpnError {
public:
    enum Code {
        kNoError = 0,
        kNotImplemented = 1,
        kCorruptedData = 2,
        kOpeningParenthesis = 3,
        kClosingParenthesis = 4,
        kUnknownIdentifier = 5,
        kSyntax = 6,
        kTooManyArguments = 7,
        kTooFewArguments = 8,
        kCodeCorrupted = 9,
        kSyntaxAtEnd = 10,
        kNotEnoughExpressions = 11,
        kTooManyExpressions = 12,
        kCommaExpected = 13,
        kPureVirtual = 14,
        kUnterminatedQuote = 15,
        kUnknownSymbol = 16
    };

    CRpnError(int code, int count, std::string source, std::string text)
        : m_Code(code), m_Count(count), m_sSource(std::move(source)), m_sText(std::move(text)) {}

    // The message by code: "%s" filled with the text, "%d" with the count (codes 11 and 12)
    // or with the code itself for a code outside the table.
    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    int m_Code;
    int m_Count;             // the expected number of expressions for codes 11 and 12, else 0
    std::string m_sSource;   // a copy of the expression being compiled (empty for code 16)
    std::string m_sText;     // the rest of the source from the point of failure, or a name
};
