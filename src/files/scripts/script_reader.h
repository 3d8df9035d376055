#pragma once
// The reader shared by every line-oriented script format (fonts, settings.cfg, teams, .aip, .drp,
// .ddf, .sec, .vmp).
//
// Each format is a grammar over single characters: there is no tokenizer, keywords are matched
// only where the grammar can take one (longest valid keyword wins), and white space (the
// format's blanks, newlines, // and /* */ comments) may stand at the start and after every
// terminal. A format's reader is written by hand on top of ScriptReader: it asks which keyword or
// byte stands at the current position, shifts what it accepts and calls fail() with the
// terminals it could have taken.
//
// Failures: a syntax error throws VykError::Error(message, <grammar tag>, "Parser") with the
// message "Missing X" or "Unexpected X", ", line L, column C", two newlines and up to five lines
// of the text from the error on, each cut to its first 200 characters. The parse stack holds at
// most 128 entries; a deeper parse throws ScriptStackOverflow, which the format's parse() turns
// into its false result.
//
// How a failure is diagnosed (the texts players' files are checked against):
//   - after a terminal that opens a construct (a keyword, '{', '(', '=', a sign) the symbol that
//     follows is reported as unexpected, unless optional constructs were passed over there and
//     the symbol is a keyword of the format: the parse then stands after those empty
//     constructs, and the keyword shows that entries were left out (a settings block without
//     its Device and Mode lines misses its Mode, not its Device);
//   - after a terminal that closes one (';', '}', a name, quoted text) a symbol that cannot begin
//     any terminal of the grammar is reported as unexpected; after a digit, one that cannot
//     follow a digit. Inside a block the end of the text begins no terminal, so a text cut
//     off inside a block reads as an unexpected end;
//   - otherwise, when exactly one named terminal could stand here, it is reported as missing
//     (or the hint the grammar gives, inside quoted text); else the symbol found is unexpected.
//     Right after an integer's digit another digit could always stand, and so could every
//     optional construct passed over at this position (the end of a list does not count), except
//     right after an opener, as above.
//
// Stack entries are held by the constructs being read (StackEntries), one per fraction digit
// and one per open block comment, so a fraction of about 110 digits or comments nested about
// 120 deep overflow.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace VykScript {

inline constexpr int kNoKeyword = -1;
inline constexpr int kStackLimit = 128;  // entries of the parse stack

// One terminal a point could have taken: a keyword, a byte (standing for the terminal it forms)
// or the end of the text.
struct Term {
    int keyword = kNoKeyword;
    unsigned char byte = 0;

    static constexpr Term kw(int k) { return Term{k, 0}; }
    static constexpr Term ch(unsigned char c) { return Term{kNoKeyword, c}; }
    static constexpr Term end() { return Term{kNoKeyword, 0}; }
};

struct ScriptKeyword {
    const char* text;  // as matched; upper case in the case-insensitive formats
    const char* name;  // as error reports name it
};

// The lexical choices of one format.
struct ScriptLexicon {
    const char* grammarTag;   // class name of its syntax errors
    bool caseInsensitive;     // keywords folded to upper case (fonts, teams)
    bool nestedComments;      // "/*" inside a block comment opens another one
    const char* whiteSpace;   // white-space characters besides the newline
    const ScriptKeyword* keywords;
    int keywordCount;
    // Name of the terminal a byte forms (never called for 0), or null when it has none.
    const char* (*byteName)(unsigned char byte);
    // Whether a byte can begin a terminal of the grammar outside quoted text and comments.
    bool (*startsTerminal)(unsigned char byte);
    // Whether a symbol (a keyword index, or kNoKeyword and a byte, 0 being the end) can stand
    // right after a digit or period of a number.
    bool (*followsDigit)(int keyword, unsigned char byte);
    // The terminals that open and close a block ({ and } as bytes or keywords): the end of the
    // text can follow a closing terminal only outside every block.
    Term blockOpen;
    Term blockClose;
    int stackLimit = kStackLimit;  // entries of the format's parse stack
    // A syntax error names a keyword only when the failing point admits it (else the byte it
    // starts with); false: any keyword of the format standing there is named.
    bool admittedKeywordNames = false;
};

// What a shifted terminal lets follow it.
enum class Trailer : std::uint8_t {
    Open,    // white space, then a symbol that the next point must take
    Close,   // white space, then any terminal of the grammar
    Digits,  // an integer's digit: as Number, and another digit could stand here too
    Number,  // a fraction digit or period: white space, then what may follow a digit
    Word,    // end of a bare name: white space, or a symbol that is reported as unexpected
    Lexeme,  // inside quoted text or a name: nothing skipped
};

// Thrown when the parse stack would exceed the lexicon's stackLimit entries.
struct ScriptStackOverflow {
    int line;
    int column;
};

class ScriptReader {
public:
    // text ends at its first NUL byte; it must outlive the reader. Leading white space is
    // skipped at once.
    ScriptReader(const ScriptLexicon& lexicon, const char* text);
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    unsigned char peek() const { return static_cast<unsigned char>(*_pos); }
    bool atEnd() const { return *_pos == '\0'; }
    bool atDigit() const { return peek() >= '0' && peek() <= '9'; }
    int line() const { return _line; }
    int column() const { return _column; }

    // The longest of the given keywords that stands at the current position, or kNoKeyword.
    int matchKeyword(std::initializer_list<int> valid) const;
    bool atKeyword(int keyword) const { return matchKeyword({keyword}) == keyword; }
    // The longest of the given keywords that stands here; fails with them as the expected
    // terms when none does.
    int requireKeyword(std::initializer_list<int> valid) const;

    void shiftKeyword(int keyword, Trailer after);
    void shiftByte(Trailer after);  // the byte at the current position
    // Ends a run of Lexeme shifts: sets what may follow and skips white space unless Lexeme.
    void endLexeme(Trailer after);

    // Whether an optional construct that begins with the keyword stands here. When it does not,
    // the keyword stays one of the terms a failure at this position reports, since the
    // construct could have stood here.
    bool optional(int keyword);

    // Shifts the keyword when it stands here; otherwise fails with it as the one expected term.
    void expectKeyword(int keyword, Trailer after);
    // Shifts the byte when it stands here; otherwise fails with it as the one expected term.
    void expectByte(unsigned char byte, Trailer after);

    [[noreturn]] void fail(std::initializer_list<Term> expected, const char* hint = nullptr) const;
    // A reader's own check that failed: the message, ", line L, column C" and a newline.
    [[noreturn]] void failCheck(const std::string& message) const;

    // The parse stack: entries held by the constructs being read.
    void push(int entries);
    void pop(int entries) { _depth -= entries; }
    int depth() const { return _depth; }

    const ScriptLexicon& lexicon() const { return _lexicon; }

private:
    struct Symbol {
        int keyword;
        unsigned char byte;
    };

    void advance();
    void countBlock(const Term& shifted);
    void skipWhiteSpace();
    void skipBlockComment();
    bool isWhiteSpace(unsigned char c) const;
    bool startsWith(const char* text) const;  // raw bytes, no folding
    int matchIn(const int* keywords, int count, bool globalSet) const;
    Symbol globalSymbol() const;
    std::string symbolName(Symbol symbol) const;
    std::string termName(const Term& term) const;
    [[noreturn]] void failAmong(const Term* expected, std::size_t count, const char* hint) const;
    [[noreturn]] void throwDiagnosis(const std::string& diagnosis) const;
    [[noreturn]] void failHere() const;  // inside a comment: the symbol found is unexpected

    const ScriptLexicon& _lexicon;
    const char* _pos;
    int _line = 1;
    int _column = 1;
    int _depth = 0;
    Trailer _trailer = Trailer::Open;  // what the last shifted terminal lets follow
    int _openBlocks = 0;               // blocks opened and not yet closed
    bool _skipped = false;             // white space was skipped since that terminal
    static constexpr int kMaxSkipped = 8;
    int _skippedOptional[kMaxSkipped] = {};  // optional keywords passed over at this position
    int _skippedCount = 0;
};

// Holds stack entries for the lifetime of a construct.
class StackEntries {
public:
    StackEntries(ScriptReader& reader, int entries) : _reader(reader), _entries(entries) {
        reader.push(entries);
    }
    ~StackEntries() { _reader.pop(_entries); }
    StackEntries(const StackEntries&) = delete;
    StackEntries& operator=(const StackEntries&) = delete;

private:
    ScriptReader& _reader;
    int _entries;
};

// A syntax error's message passed on for the file it came from: "File: " and the name of the
// form read. An enciphered file's (".e") quoted lines are left out: the log would give away what
// the cipher keeps.
std::string fileErrorMessage(const std::string& message, const std::string& readName);

} // namespace VykScript
