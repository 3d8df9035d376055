#pragma once
// What the script formats of this folder share on top of ScriptReader: lexicon helpers, the
// entry readers ("Keyword = value ;" and its kin), list readers and the run of a whole parse.
//
// Each reader holds exactly the stack entries its construct holds in every format that uses
// it (three for "Keyword = value ;"), so the "Parser stack overflow" limit falls where the
// format's grammar puts it. Readers that hold none say so: their caller's construct does.
// Failures are ScriptReader's: syntax errors throw, a full stack throws ScriptStackOverflow.

#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace VykScript {

// Lexicons ------------------------------------------------------------------------------------

// The lexicon of a case-sensitive format (.drp, .sec, .vmp, .aip, .ddf, settings.cfg): block
// comments nest, and the vertical tab is white space.
constexpr ScriptLexicon caseSensitiveLexicon(const char* grammarTag,
                                             const ScriptKeyword* keywords, int keywordCount,
                                             const char* (*byteName)(unsigned char),
                                             bool (*startsTerminal)(unsigned char),
                                             bool (*followsDigit)(int, unsigned char),
                                             Term blockOpen, Term blockClose) {
    return ScriptLexicon{grammarTag, false, true, " \t\v\f\r", keywords, keywordCount,
                         byteName, startsTerminal, followsDigit, blockOpen, blockClose,
                         kStackLimit, false};
}

inline bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Whether the byte is one of the bytes of the text (the end of a text, 0, never is).
bool isOneOf(unsigned char c, const char* bytes);

// How a format names the terminals its bytes form in syntax errors.
enum class ByteNaming : std::uint8_t {
    Words,   // the data formats (.drp, .sec, .vmp, .aip, .ddf): "Digit", "Quote", "Terminator"
    Quoted,  // fonts and teams: "digit", "period", else the character quoted: "'{'", "'\\n'"
    Lower,   // settings.cfg: "digit", "terminator", "setLeftDelimiter", "','"
};

// The name of the terminal a byte forms, for the bytes among `named`; null for the others.
const char* byteTerminalName(unsigned char c, const char* named, ByteNaming naming);

// Entries -------------------------------------------------------------------------------------

// Keyword = : how an entry, and many a block, begins. Holds no stack entries.
void openEntry(ScriptReader& r, int keyword);

// Keyword = value ; holding three stack entries; read(r) reads the value.
template <typename Read>
auto valueEntry(ScriptReader& r, int keyword, Read read) {
    StackEntries entries(r, 3);
    openEntry(r, keyword);
    auto value = read(r);
    r.expectByte(';', Trailer::Close);
    return value;
}

// Keyword = Name ; a bare name or quoted text on one line.
std::string nameEntry(ScriptReader& r, int keyword, bool allowEmpty);
// Keyword = "text" ; the text may span lines and be empty.
std::string textEntry(ScriptReader& r, int keyword);
float decimalEntry(ScriptReader& r, int keyword, const DecimalForm& form);
std::uint32_t digitsEntry(ScriptReader& r, int keyword);
std::int32_t signedEntry(ScriptReader& r, int keyword);  // optional sign, then digits
// Keyword = Word ; one of the words (keywords of the format); gives the word read.
int keywordEntry(ScriptReader& r, int keyword, std::initializer_list<int> words);

// The two keywords that bracket a format's data, as "(" and ")" in .drp and .sec.
struct Brackets {
    int open;
    int close;
};

// Keyword = { where the brace is a byte (.ddf, settings.cfg). Holds no stack entries.
void openBlock(ScriptReader& r, int keyword);
// Keyword = { where the brace is the format's keyword brackets.open (.aip, .sec). Holds no
// stack entries.
void openBlock(ScriptReader& r, int keyword, const Brackets& brackets);

// Keyword ( digits ) ; holding four stack entries.
std::uint32_t bracketedDigitsEntry(ScriptReader& r, int keyword, const Brackets& brackets);

// The signed coordinates of .drp and .sec: a sign may lead, a period always stands.
inline constexpr DecimalForm kSignedCoordinate = {true, false, false, false, false};

struct Coordinates {
    float x;
    float y;
    float z;
};

// ( x , y , z ) in signed coordinates. Holds no stack entries.
Coordinates readCoordinates(ScriptReader& r, const Brackets& brackets);

// The header texts of the data formats, for a record built once its header is read.
struct ScriptHeader {
    std::string time;
    std::string date;
    std::string version;
    std::string displayName;
};

// Reads the four header entries into the fields, in header order (see readHeader).
void readHeaderFields(ScriptReader& r, int first, bool allowEmpty, bool optional,
                      std::string* const (&fields)[4]);

// The header the data formats open with: Time, Date, Version and DisplayName entries, names
// whose keywords stand in that order from `first` in the format's lexicon. Record is any type
// with the four texts as members time, date, version and displayName.
template <typename Record>
void readHeader(ScriptReader& r, int first, bool allowEmpty, Record& record) {
    readHeaderFields(r, first, allowEmpty, false,
                     {&record.time, &record.date, &record.version, &record.displayName});
}

// The same with every entry optional: one left out keeps the record's text.
template <typename Record>
void readOptionalHeader(ScriptReader& r, int first, bool allowEmpty, Record& record) {
    readHeaderFields(r, first, allowEmpty, true,
                     {&record.time, &record.date, &record.version, &record.displayName});
}

// Lists and the parse -------------------------------------------------------------------------

// Constructs that each begin with the keyword, one or more, up to the end of the text; read()
// reads one.
template <typename Read>
void readToEnd(ScriptReader& r, int keyword, Read read) {
    read();
    while (!r.atEnd()) {
        if (!r.atKeyword(keyword))
            r.fail({Term::kw(keyword), Term::end()});
        read();
    }
}

// Runs a format's reader, read(reader), on the whole text: true when it returns, false when the
// parse stack overflowed (reported on the standard error stream). Syntax errors pass through.
template <typename Read>
bool runParse(const ScriptLexicon& lexicon, const std::string& text, Read read) {
    try {
        ScriptReader reader(lexicon, text.c_str());
        read(reader);
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

} // namespace VykScript
