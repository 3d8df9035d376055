/*
 * Reads a zero-terminated text symbol by symbol, without a separate token list, and turns a
 * mismatch into an exception with line, column and the text that follows. The looking functions
 * leave the position alone; the shift functions move it, count blocks and end in endLexeme, which
 * records the trailer, forgets the optional keywords passed over and skips white space. The
 * failing functions choose their wording from that state, so it must be kept exact even though it
 * does not affect what is accepted. The reader points into the caller's text, which must outlive
 * it.
 */
#include "files/scripts/script_reader.h"

#include "core/error.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace VykScript {

namespace {

constexpr int kContextLines = 5;             // newlines of the text shown after a syntax error
constexpr std::size_t kMaxQuotedLine = 200;  // characters of each quoted line
constexpr int kTabWidth = 8;                 // columns between tab stops

// Folds a byte as the case-insensitive formats compare it: a-z and the Latin-1 lower-case
// letters (0xE0..0xFE except the division sign 0xF7) lose bit 0x20.
unsigned char foldUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    // 0xE9 becomes 0xC9. 0xFF stays as it is, because clearing its bit would give 0xDF, a
    // different letter.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c & ~0x20);
    return c;
}

bool isCommentMarker(const char* text) {
    return std::strcmp(text, "/*") == 0 || std::strcmp(text, "*/") == 0 ||
           std::strcmp(text, "//") == 0;
}

} // namespace

// A null text reads as an empty one. Leading white space and comments are skipped at once, so an
// unclosed comment at the start already throws from the constructor.
ScriptReader::ScriptReader(const ScriptLexicon& lexicon, const char* text)
    : _lexicon(lexicon), _pos(text != nullptr ? text : "") {
    skipWhiteSpace();
}

// ---------------------------------------------------------------------------------------------
// Looking at the text

bool ScriptReader::isWhiteSpace(unsigned char c) const {
    return c != '\0' && std::strchr(_lexicon.whiteSpace, c) != nullptr;
}

// strncmp stops at the end of the script, so the comparison is valid even on its last byte.
bool ScriptReader::startsWith(const char* text) const {
    return std::strncmp(_pos, text, std::strlen(text)) == 0;
}

// The longest match wins, whatever the order of the candidates: at "FullScreenAA" the longer
// keyword beats "FullScreen". Of equal matches the first stays. Only the keyword's own characters
// are compared, not what follows them.
int ScriptReader::matchIn(const int* keywords, int count, bool globalSet) const {
    int best = kNoKeyword;
    std::size_t bestLength = 0;
    for (int i = 0; i < count; ++i) {
        const int k = globalSet ? i : keywords[i];
        if (k < 0 || k >= _lexicon.keywordCount)
            continue;
        const char* text = _lexicon.keywords[k].text;
        if (globalSet && isCommentMarker(text))
            continue;
        std::size_t n = 0;
        for (; text[n] != '\0'; ++n) {
            unsigned char c = static_cast<unsigned char>(_pos[n]);
            if (c == '\0')
                break;
            // Only the script's byte is folded, so the keyword table of a case-insensitive format
            // must already be in upper case or its keywords never match.
            if (_lexicon.caseInsensitive)
                c = foldUpper(c);
            if (c != static_cast<unsigned char>(text[n]))
                break;
        }
        if (text[n] == '\0' && n > bestLength) {
            best = k;
            bestLength = n;
        }
    }
    return best;
}

// Only the listed keywords compete, so a longer keyword of the format that is not listed cannot
// hide a match.
int ScriptReader::matchKeyword(std::initializer_list<int> valid) const {
    return matchIn(valid.begin(), static_cast<int>(valid.size()), false);
}

// Returns only on a match, since failAmong always throws. The keyword is not consumed; the caller
// has to shift it.
int ScriptReader::requireKeyword(std::initializer_list<int> valid) const {
    const int keyword = matchKeyword(valid);
    if (keyword == kNoKeyword) {
        std::vector<Term> expected;
        for (int k : valid)
            expected.push_back(Term::kw(k));
        failAmong(expected.data(), expected.size(), nullptr);
    }
    return keyword;
}

// ---------------------------------------------------------------------------------------------
// Consuming

void ScriptReader::advance() {
    // Every step through the text must come through here, or line and column go wrong. A tab moves
    // to the next stop: from column 5 it adds 8 - 4 % 8 = 4 and gives 9, and from column 9 it
    // gives 17. Carriage return and form feed take no column. It must not be called at the end of
    // the text, as the position would pass the terminator.
    const unsigned char c = peek();
    if (c == '\n') {
        ++_line;
        _column = 1;
    } else if (c == '\t') {
        _column += kTabWidth - (_column - 1) % kTabWidth;
    } else if (c != '\r' && c != '\f') {
        ++_column;
    }
    ++_pos;
}

// Comparing keyword and byte together serves formats whose braces are keywords as well as those
// whose braces are plain bytes. A surplus closing brace leaves the count at 0.
void ScriptReader::countBlock(const Term& shifted) {
    auto same = [&](const Term& t) { return t.keyword == shifted.keyword && t.byte == shifted.byte; };
    if (same(_lexicon.blockOpen))
        ++_openBlocks;
    else if (same(_lexicon.blockClose) && _openBlocks > 0)
        --_openBlocks;
}

// Does not check that the keyword stands here; it steps over as many bytes as the keyword has, so
// the caller must have matched it first.
void ScriptReader::shiftKeyword(int keyword, Trailer after) {
    const std::size_t n = std::strlen(_lexicon.keywords[keyword].text);
    for (std::size_t i = 0; i < n; ++i)
        advance();
    countBlock(Term::kw(keyword));
    endLexeme(after);
}

// The byte is counted before the advance because peek() shows it only until then.
void ScriptReader::shiftByte(Trailer after) {
    if (after != Trailer::Lexeme)  // a brace inside quoted text opens nothing
        countBlock(Term::ch(peek()));
    advance();
    endLexeme(after);
}

// _skipped is cleared before white space is skipped, as skipWhiteSpace sets it again when it
// moves. After a Lexeme nothing is skipped, so blanks inside quoted text reach the caller.
void ScriptReader::endLexeme(Trailer after) {
    _skippedCount = 0;
    _trailer = after;
    _skipped = false;
    if (after != Trailer::Lexeme)
        skipWhiteSpace();
}

bool ScriptReader::optional(int keyword) {
    if (atKeyword(keyword))
        return true;
    // The list serves only the error messages. A miss beyond its capacity is not recorded and
    // changes nothing in what is accepted.
    if (_skippedCount < kMaxSkipped)
        _skippedOptional[_skippedCount++] = keyword;
    return false;
}

void ScriptReader::expectKeyword(int keyword, Trailer after) {
    if (!atKeyword(keyword))
        fail({Term::kw(keyword)});
    shiftKeyword(keyword, after);
}

void ScriptReader::expectByte(unsigned char byte, Trailer after) {
    if (peek() != byte)
        fail({Term::ch(byte)});
    shiftByte(after);
}

void ScriptReader::skipWhiteSpace() {
    const char* start = _pos;
    for (;;) {
        const unsigned char c = peek();
        // The newline is tested on its own because a lexicon's white space, such as that of
        // caseSensitiveLexicon, need not contain it.
        if (c == '\n' || isWhiteSpace(c)) {
            advance();
        } else if (startsWith("//")) {
            // A line comment is closed by its newline; the end of the text cannot close it.
            advance();
            advance();
            while (peek() != '\n') {
                if (atEnd())
                    failHere();
                advance();
            }
            advance();
        } else if (startsWith("/*")) {
            skipBlockComment();
        } else {
            break;
        }
    }
    // Records that the last symbol was separated from the next one; failAmong needs this after a
    // word.
    if (_pos != start)
        _skipped = true;
}

void ScriptReader::skipBlockComment() {
    // Every open comment holds a stack entry until it is closed.
    int open = 0;
    do {
        if (startsWith("*/")) {
            advance();
            advance();
            --open;
            pop(1);
        } else if (startsWith("/*") && (open == 0 || _lexicon.nestedComments)) {
            // Pushed before the marker is consumed, so an overflow reports the position of the
            // comment that did not fit.
            push(1);
            advance();
            advance();
            ++open;
        } else if (atEnd()) {
            // failHere throws, so the entries of all comments still open are given back first.
            pop(open);
            failHere();
        } else {
            advance();
        }
    } while (open > 0);
}

// The check comes before the change, so the depth never passes the limit; reaching it exactly is
// allowed.
void ScriptReader::push(int entries) {
    if (_depth + entries > _lexicon.stackLimit)
        throw ScriptStackOverflow{_line, _column};
    _depth += entries;
}

// ---------------------------------------------------------------------------------------------
// Failing

ScriptReader::Symbol ScriptReader::globalSymbol() const {
    return Symbol{matchIn(nullptr, _lexicon.keywordCount, true), peek()};
}

// Names are tried from the most specific on: keyword, end of text, the format's byte name, the
// printable character in quotes. A backslash, a control byte or one above '~' without a name
// becomes "input".
std::string ScriptReader::symbolName(Symbol symbol) const {
    if (symbol.keyword != kNoKeyword)
        return _lexicon.keywords[symbol.keyword].name;
    if (symbol.byte == '\0')
        return "eof";
    if (const char* name = _lexicon.byteName(symbol.byte))
        return name;
    if (symbol.byte >= ' ' && symbol.byte <= '~' && symbol.byte != '\\')
        return std::string("'") + static_cast<char>(symbol.byte) + "'";
    return "input";
}

// A byte the format has no name for gives an empty text, and failAmong then does not use its
// "Missing" wording.
std::string ScriptReader::termName(const Term& term) const {
    if (term.keyword != kNoKeyword)
        return _lexicon.keywords[term.keyword].name;
    if (term.byte == '\0')
        return "eof";
    const char* name = _lexicon.byteName(term.byte);
    return name != nullptr ? name : "";
}

void ScriptReader::fail(std::initializer_list<Term> expected, const char* hint) const {
    failAmong(expected.begin(), expected.size(), hint);
}

// Always throws. With "Width 800;" the '=' is expected right after an opener, so the result is
// "Unexpected digit". With Height left out between Width and bpp, the last symbol closed an entry
// and bpp is a known keyword, so the result is "Missing heightKeyword".
void ScriptReader::failAmong(const Term* expected, std::size_t count, const char* hint) const {
    // The symbol as this point reads it: only its own keywords count here.
    constexpr int kMaxLocal = 24;
    int local[kMaxLocal];
    int localCount = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (expected[i].keyword != kNoKeyword && localCount < kMaxLocal)
            local[localCount++] = expected[i].keyword;
    for (int i = 0; i < _skippedCount && localCount < kMaxLocal; ++i)
        local[localCount++] = _skippedOptional[i];
    // Two readings of the same place: `admitted` knows only the keywords that could stand here,
    // `found` normally all of the format's. "Missing" depends on the second, the last message on
    // the first.
    const Symbol admitted{matchIn(local, localCount, false), peek()};

    const Symbol found = _lexicon.admittedKeywordNames ? admitted : globalSymbol();
    // The end of the text counts as a proper symbol only when no block is open.
    const bool anyTerminal = found.keyword != kNoKeyword ||
                             (found.byte == '\0' ? _openBlocks == 0
                                                 : _lexicon.startsTerminal(found.byte));
    // Optional constructs passed over right after an opener: a keyword found there shows that
    // entries were left out, and the point diagnoses as the one after those empty constructs.
    const bool pastEmptyOptionals = _trailer == Trailer::Open && _skippedCount > 0 &&
                                    found.keyword != kNoKeyword;
    bool unexpected = false;
    // The kind of the last symbol decides whether what was found is the error itself. After an
    // opener it is, unless optional entries were passed over; after a word it must be separated
    // and begin a terminal; after a closed entry it must begin a terminal; after a number
    // followsDigit decides.
    switch (_trailer) {
    case Trailer::Open:
        unexpected = !pastEmptyOptionals;
        break;
    case Trailer::Word:
        unexpected = !_skipped || !anyTerminal;
        break;
    case Trailer::Close:
        unexpected = !anyTerminal;
        break;
    case Trailer::Digits:
    case Trailer::Number:
        unexpected = !_lexicon.followsDigit(found.keyword, found.byte);
        break;
    case Trailer::Lexeme:
        break;
    }
    if (unexpected)
        throwDiagnosis("Unexpected " + symbolName(found));

    // Naming one missing symbol needs a single expected term and, as a rule, no optional entry
    // that could have stood here too. In "VideoSystem = { FullScreen" Device was passed over after
    // the brace, yet a keyword follows, so the message is "Missing modeKeyword".
    if (count == 1 && (_skippedCount == 0 || pastEmptyOptionals) && _trailer != Trailer::Digits) {
        const std::string name = termName(expected[0]);
        if (!name.empty())
            throwDiagnosis("Missing " + name);
    }
    if (hint != nullptr)
        throwDiagnosis(std::string("Missing ") + hint);

    // Reached, for example, when Shadows stands at the end of the video block after four optional
    // entries were passed over: it is not among the admitted keywords, so the message names only
    // its first byte, 'S'.
    throwDiagnosis("Unexpected " + symbolName(admitted));
}

// Names the plain byte without looking for keywords or at the trailer; the comment readers use it
// at the end of the text, where it says "Unexpected eof".
void ScriptReader::failHere() const {
    throwDiagnosis("Unexpected " + symbolName(Symbol{kNoKeyword, peek()}));
}

// For a value that reads well but breaks a rule. No script text is quoted, and the closing newline
// is a single one, so fileErrorMessage finds no context to cut off.
void ScriptReader::failCheck(const std::string& message) const {
    throw VykError::Error(message + ", line " + std::to_string(_line) + ", column " +
                              std::to_string(_column) + "\n",
                          _lexicon.grammarTag, "Parser");
}

namespace {

// Quoted text as printable characters: a control byte or one outside ASCII is written as \xNN,
// so a binary file read as a script cannot put raw bytes into the log.
void appendEscaped(std::string& out, const char* text, std::size_t count) {
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too:
        // 0xE9 is written as \xE9.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x20 && c < 0x7F) || c == '\t') {
            out += static_cast<char>(c);
        } else if (c == '\r' && i + 1 == count) {
            // the end of a line of a file with CR LF line ends: nothing to show
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

} // namespace

void ScriptReader::throwDiagnosis(const std::string& diagnosis) const {
    // The context: the text from the error on, up to and including its fifth newline. Each line
    // is quoted up to its first kMaxQuotedLine characters, so a damaged file of one huge line
    // cannot flood the log.
    std::string message = diagnosis + ", line " + std::to_string(_line) + ", column " +
                          std::to_string(_column) + "\n\n";
    const char* line = _pos;
    for (int newlines = 0; *line != '\0' && newlines < kContextLines; ++newlines) {
        const char* end = line;
        while (*end != '\0' && *end != '\n')
            ++end;
        // The limit counts bytes of the script before escaping, so a line of 200 binary bytes can
        // still take 800 characters in the message.
        appendEscaped(message, line, std::min<std::size_t>(static_cast<std::size_t>(end - line), kMaxQuotedLine));
        if (*end == '\n')
            message += '\n', ++end;
        line = end;
    }
    message += '\n';
    throw VykError::Error(std::move(message), _lexicon.grammarTag, "Parser");
}

std::string fileErrorMessage(const std::string& message, const std::string& readName) {
    std::string out = message;
    const bool enciphered = readName.size() > 2 && readName.compare(readName.size() - 2, 2, ".e") == 0;
    const std::size_t context = out.find("\n\n");
    if (enciphered && context != std::string::npos)
        out.erase(context + 1);
    return out + "File: " + readName;
}

} // namespace VykScript
