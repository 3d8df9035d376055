/*
 * Reads a font description into a FontDescription: face and sizes, kern pairs, character metrics
 * and the two heights. Control runs from loadFontDescription, which fetches the text, through
 * FontDataScript::parse to fontFile, which calls kernPairs and metricsTable on the same reader.
 * Each function consumes text at the current position, so the order of calls is the file layout.
 * The current left character code is shared by reference between kernPairs and the recursive
 * kernBlockBody.
 */
#include "files/scripts/font_data_script.h"

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/scripts/script_format_local.h"

namespace VykScript {

namespace {

// Used as positions in kKeywords, so both lists must keep the same order.
enum Keyword {
    kFont, kFace, kWeight, kSlant, kGlobalKern, kFileName, kTextureDim, kKernPairs,
    kMetricsTable, kWidth, kXStart, kYStart, kXEnd, kYEnd, kAscender, kDescender, kCommentStart,
    kCommentEnd, kCommentDelimiter, kKeywordCount
};

constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"FONT", "\"FONT\""},
    {"FACE", "\"FACE\""},
    {"WEIGHT", "\"WEIGHT\""},
    {"SLANT", "\"SLANT\""},
    {"GLOBALKERN", "\"GLOBALKERN\""},
    {"FILENAME", "\"FILENAME\""},
    {"TEXTUREDIM", "\"TEXTUREDIM\""},
    {"KERNPAIRS", "\"KERNPAIRS\""},
    {"METRICSTABLE", "\"METRICSTABLE\""},
    {"WIDTH", "\"WIDTH\""},
    {"XSTART = ", "\"XSTART = \""},
    {"YSTART = ", "\"YSTART = \""},
    {"XEND = ", "\"XEND = \""},
    {"YEND = ", "\"YEND = \""},
    {"ASCENDER", "\"ASCENDER\""},
    {"DESCENDER", "\"DESCENDER\""},
    {"/*", "\"/*\""},
    {"*/", "\"*/\""},
    {"//", "\"//\""},
};

const char* byteName(unsigned char c) {
    return byteTerminalName(c, "0123456789{};=-+\"\n.", ByteNaming::Quoted);
}

bool startsTerminal(unsigned char c) {
    return isDigit(c) || isOneOf(c, "{};=-+\".eE");
}

// After a digit, '{' can follow a character code and '=' the right-hand code of a kern pair, while
// '.', 'e' and 'E' continue a real number.
bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && (isDigit(c) || isOneOf(c, ".;{=eE"));
}

constexpr ScriptLexicon kLexicon = {
    FontDataScript::kGrammarTag, true, false, " \t\f\r",
    kKeywords, kKeywordCount, byteName, startsTerminal, followsDigit, Term::ch('{'), Term::ch('}'),
    kStackLimit, false,
};

constexpr DecimalForm kReal = {true, false, false, true, true};

std::int32_t readInteger(ScriptReader& r) {
    return static_cast<std::int32_t>(readDigits(r));
}

// The low byte of a character code, as a signed byte.
std::int32_t characterCode(std::int32_t code) {
    // Codes from 128 to 255 become negative and higher bits are dropped: 65 stays 65, 233 becomes
    // -23, and 321 (0x141) becomes 65. Kern pairs and metrics both go through here, so their codes
    // can be compared with each other.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(code & 0xFF));
}

std::int32_t integerEntry(ScriptReader& r, int keyword) {
    return static_cast<std::int32_t>(digitsEntry(r, keyword));
}

float realEntry(ScriptReader& r, int keyword) {
    return decimalEntry(r, keyword, kReal);
}

// The body of a kern block after its '{': a list of <right> = <amount>; pairs, or exactly one
// nested block, whose code replaces the current left code (and stays so after it closes).
void kernBlockBody(ScriptReader& r, std::int32_t& left, std::vector<FontKernPair>& pairs) {
    StackEntries entries(r, 3);
    // Whether this number is a right-hand code or the left code of a nested block is known only
    // from the byte after it. An empty block fails here, because a number is required.
    std::int32_t right = readInteger(r);
    if (r.peek() == '{') {
        // Since left is a reference, the caller sees the change too. In 65 { 66 { 67 = 1.5; } }
        // the only pair is 66, 67 with 1.5; the 65 is dropped. Each nesting level holds its own
        // stack entries until it returns.
        left = right;
        r.shiftByte(Trailer::Open);
        kernBlockBody(r, left, pairs);
    } else {
        for (;;) {
            // Once a pair has been read, only further pairs may follow: 66 = 1; 67 { fails here.
            if (r.peek() != '=')
                r.fail({Term::ch('{'), Term::ch('=')});
            r.shiftByte(Trailer::Open);
            const float amount = readDecimal(r, kReal);
            r.expectByte(';', Trailer::Close);
            pairs.push_back(FontKernPair{characterCode(left), characterCode(right), amount});
            if (!r.atDigit())
                break;
            right = readInteger(r);
        }
    }
    r.expectByte('}', Trailer::Close);
}

// KERNPAIRS { <left> { ... } ... }
std::vector<FontKernPair> kernPairs(ScriptReader& r) {
    StackEntries entries(r, 3);
    std::vector<FontKernPair> pairs;
    std::int32_t left = 0;
    r.expectKeyword(kKernPairs, Trailer::Open);
    r.expectByte('{', Trailer::Open);
    // No blocks at all is valid and gives an empty list, which also skips the height check in
    // fontFile. Each outer block sets left afresh, so a code taken over from a nested block does
    // not reach the next one.
    while (r.atDigit()) {
        left = readInteger(r);
        r.expectByte('{', Trailer::Open);
        kernBlockBody(r, left, pairs);
    }
    r.expectByte('}', Trailer::Close);
    return pairs;
}

// "XSTART = " <integer> ;   (the keyword holds the '=')
std::int32_t coordinateEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 2);
    r.expectKeyword(keyword, Trailer::Open);
    const std::int32_t value = readInteger(r);
    r.expectByte(';', Trailer::Close);
    return value;
}

// <code> { WIDTH = <real>; XSTART = n; YSTART = n; XEND = n; YEND = n; }
FontCharacterMetrics metricsEntry(ScriptReader& r) {
    StackEntries entries(r, 8);
    FontCharacterMetrics m{};
    // The reduced code is also the one shown in the message below, so a faulty entry for 233 is
    // reported as character -23.
    m.code = characterCode(readInteger(r));
    r.expectByte('{', Trailer::Open);
    m.width = realEntry(r, kWidth);
    m.xStart = coordinateEntry(r, kXStart);
    m.yStart = coordinateEntry(r, kYStart);
    m.xEnd = coordinateEntry(r, kXEnd);
    m.yEnd = coordinateEntry(r, kYEnd);
    // The font data divides the width by the glyph's height.
    if (m.yEnd == m.yStart)
        r.failCheck("Character " + std::to_string(m.code) + " has YEND equal to YSTART");
    r.expectByte('}', Trailer::Close);
    return m;
}

std::vector<FontCharacterMetrics> metricsTable(ScriptReader& r) {
    StackEntries entries(r, 3);
    std::vector<FontCharacterMetrics> metrics;
    r.expectKeyword(kMetricsTable, Trailer::Open);
    r.expectByte('{', Trailer::Open);
    // Entries are kept in file order, and a repeated code adds a second entry instead of replacing
    // the first.
    while (r.atDigit())
        metrics.push_back(metricsEntry(r));
    r.expectByte('}', Trailer::Close);
    return metrics;
}

std::unique_ptr<FontDescription> fontFile(ScriptReader& r) {
    StackEntries entries(r, 14);
    auto font = std::make_unique<FontDescription>();
    r.expectKeyword(kFont, Trailer::Open);
    r.expectByte('{', Trailer::Open);
    font->face = textEntry(r, kFace);
    font->weight = integerEntry(r, kWeight);
    font->slant = integerEntry(r, kSlant);
    // Without the entry, globalKern keeps the value FontDescription starts with.
    if (r.optional(kGlobalKern))
        font->globalKern = truncateFontValue(realEntry(r, kGlobalKern));
    font->textureFileName = textEntry(r, kFileName);
    font->textureSize = integerEntry(r, kTextureDim);
    // Kern pairs come before ASCENDER and DESCENDER in the file, so their dependence on the font
    // height can be checked only after both have been read.
    font->kernPairs = kernPairs(r);
    font->metrics = metricsTable(r);
    font->ascender = realEntry(r, kAscender);
    font->descender = realEntry(r, kDescender);
    // Kern amounts are divided by the font height.
    if (!font->kernPairs.empty() && font->fontHeight() < 1)
        r.failCheck("ASCENDER plus DESCENDER must be at least 1 for the kern pairs");
    r.expectByte('}', Trailer::Close);
    // Text after the closing brace is an error, so a file holds exactly one FONT block.
    if (!r.atEnd())
        r.fail({Term::end()});
    return font;
}

} // namespace

bool FontDataScript::parse(const std::string& text) {
    return runParse(kLexicon, text, [this](ScriptReader& r) { _result = fontFile(r); });
}

std::unique_ptr<FontDescription> loadFontDescription(const std::string& name) {
    std::string text;
    std::string readName;
    // The name that readFile stores in readName is the one put into syntax error messages.
    if (!VykFile::FileSubsystem::getSingletonPtr()->readFile(name, text, false, &readName))
        return nullptr;
    FontDataScript script;
    bool parsed = false;
    // The parser knows only the text, so the file name is added to its message here, and the error
    // is thrown on under a different class name.
    try {
        parsed = script.parse(text);
    } catch (const VykError::Error& error) {
        throw VykError::Error(fileErrorMessage(error.getMessage(), readName), "FontDataScript", "Parser");
    }
    // Reached when parse returns false instead of throwing, so there is no parser message to pass
    // on.
    if (!parsed)
        throw VykError::Error("Error Parsing Config File", "ResourceLocator", "getFontDescriptor");
    // Moves the description out of the local script object; the caller becomes its owner.
    return script.parsedFontData();
}

} // namespace VykScript
