/*
 * Builds the entry readers of the script formats from ScriptReader's keyword and byte steps. Most
 * readers go through valueEntry, which takes the keyword, '=' and ';' and leaves only the value to
 * a small callable. The Trailer passed with each step records what kind of symbol was consumed
 * last, and ScriptReader chooses the wording of a following syntax error by it, so it must fit the
 * symbol.
 */
#include "files/scripts/script_format_local.h"

#include <cstring>

namespace VykScript {

namespace {

// The names of the bytes that form terminals, in each naming; null where no format of that
// naming has the byte as a terminal.
struct ByteNames {
    unsigned char byte;
    const char* words;
    const char* quoted;
    const char* lower;
};

// Digits have no row, as byteTerminalName handles them before its search. Both letter cases of f
// share one name.
constexpr ByteNames kByteNames[] = {
    {'"', "Quote", "'\\\"'", "'\\\"'"},
    {'\n', "NewLine", "'\\n'", "newline"},
    {';', "Terminator", "';'", "terminator"},
    {'=', "Equal", "'='", "equal"},
    {',', "Comma", nullptr, "','"},
    {'+', "Plus", "'+'", nullptr},
    {'-', "Negative", "'-'", nullptr},
    {'.', "Period", "period", "period"},
    {'f', "FloatF", nullptr, "floatf"},
    {'F', "FloatF", nullptr, "floatf"},
    {'{', "setLeftDelimiter", "'{'", "setLeftDelimiter"},
    {'}', "setRightDelimiter", "'}'", "setRightDelimiter"},
};

} // namespace

// strchr also finds the terminator of its text, so without the first test the end of the script
// would count as a member of every list.
bool isOneOf(unsigned char c, const char* bytes) {
    return c != '\0' && std::strchr(bytes, c) != nullptr;
}

// The list in `named` decides first: a byte with a row in the table still gives null when the
// format does not list it.
const char* byteTerminalName(unsigned char c, const char* named, ByteNaming naming) {
    if (!isOneOf(c, named))
        return nullptr;
    if (isDigit(c))
        return naming == ByteNaming::Words ? "Digit" : "digit";
    for (const ByteNames& names : kByteNames)
        if (names.byte == c)
            return naming == ByteNaming::Words    ? names.words
                   : naming == ByteNaming::Quoted ? names.quoted
                                                  : names.lower;
    return nullptr;
}

void openEntry(ScriptReader& r, int keyword) {
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
}

std::string nameEntry(ScriptReader& r, int keyword, bool allowEmpty) {
    return valueEntry(r, keyword, [allowEmpty](ScriptReader& reader) {
        return readEitherName(reader, allowEmpty);
    });
}

std::string textEntry(ScriptReader& r, int keyword) {
    return valueEntry(r, keyword, [](ScriptReader& reader) {
        return readQuoted(reader, true, true);
    });
}

// Capturing the form by reference is sound because valueEntry calls the callable before it
// returns.
float decimalEntry(ScriptReader& r, int keyword, const DecimalForm& form) {
    return valueEntry(r, keyword, [&form](ScriptReader& reader) {
        return readDecimal(reader, form);
    });
}

std::uint32_t digitsEntry(ScriptReader& r, int keyword) {
    return valueEntry(r, keyword, [](ScriptReader& reader) {
        return readDigits(reader);
    });
}

std::int32_t signedEntry(ScriptReader& r, int keyword) {
    return valueEntry(r, keyword, readSignedInteger);
}

// Capturing `words` copies only the view of the list; its elements live until the caller's full
// expression ends, which covers the call.
int keywordEntry(ScriptReader& r, int keyword, std::initializer_list<int> words) {
    return valueEntry(r, keyword, [words](ScriptReader& reader) {
        // requireKeyword only looks and throws if no word matches; the shift after it consumes the
        // word.
        const int word = reader.requireKeyword(words);
        reader.shiftKeyword(word, Trailer::Close);
        return word;
    });
}

void openBlock(ScriptReader& r, int keyword) {
    openEntry(r, keyword);
    r.expectByte('{', Trailer::Open);
}

void openBlock(ScriptReader& r, int keyword, const Brackets& brackets) {
    openEntry(r, keyword);
    r.expectKeyword(brackets.open, Trailer::Open);
}

// This form has no '=', so it cannot go through valueEntry and holds its four stack entries
// itself.
std::uint32_t bracketedDigitsEntry(ScriptReader& r, int keyword, const Brackets& brackets) {
    StackEntries entries(r, 4);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectKeyword(brackets.open, Trailer::Open);
    const std::uint32_t value = readDigits(r);
    r.expectKeyword(brackets.close, Trailer::Close);
    r.expectByte(';', Trailer::Close);
    return value;
}

// Each shift of a bracket or comma also skips the white space and comments behind it, so "( 1.0,
// 2.0, 3.0 )" needs no extra steps.
Coordinates readCoordinates(ScriptReader& r, const Brackets& brackets) {
    r.expectKeyword(brackets.open, Trailer::Open);
    const float x = readDecimal(r, kSignedCoordinate);
    r.expectByte(',', Trailer::Open);
    const float y = readDecimal(r, kSignedCoordinate);
    r.expectByte(',', Trailer::Open);
    const float z = readDecimal(r, kSignedCoordinate);
    r.expectKeyword(brackets.close, Trailer::Close);
    return Coordinates{x, y, z};
}

void readHeaderFields(ScriptReader& r, int first, bool allowEmpty, bool optional,
                      std::string* const (&fields)[4]) {
    // The keywords must be neighbours in the format's enumeration: `first` is Time and first + 3
    // is DisplayName. An optional entry that is absent leaves its field untouched.
    for (int i = 0; i < 4; ++i)
        if (!optional || r.optional(first + i))
            *fields[i] = nameEntry(r, first + i, allowEmpty);
}

} // namespace VykScript
