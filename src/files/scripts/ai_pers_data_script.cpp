/*
 * Turns the text of an AI personality file into an AiPersData record by recursive descent: a
 * grammar function reads one construct and calls others for the parts inside it. parse starts
 * personalityFile with this file's lexicon, and the header, the global block and the drivers
 * follow in that order. The grammar functions share one ScriptReader that moves on as they read,
 * so the order of their statements is the order the file must have.
 */
#include "files/scripts/ai_pers_data_script.h"

#include "files/scripts/script_format_local.h"

namespace VykScript {

namespace {

// The values index kKeywords, so both lists must keep the same order: kLevel is 6, and row 6 holds
// "Level". kKeywordCount must stay last because it sizes the table; a keyword added here alone
// would leave an empty row at the table's end.
enum Keyword {
    kTime, kDate, kVersion, kDisplayName, kGlobal, kLevels, kLevel, kMistakes, kMin, kMax,
    kTimeEffect, kProximity, kAccuracy, kAggresiveness, kAwareness, kConsistency, kCourage,
    kEndurance, kReactionTime, kDriver, kName, kNickName, kCar, kSetLeft, kSetRight,
    kCommentStart, kCommentEnd, kCommentDelimiter, kKeywordCount
};

constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"Time", "TimeKeyword"},
    {"Date", "DateKeyword"},
    {"Version", "VersionKeyword"},
    {"DisplayName", "DisplayNameKeyword"},
    {"Global", "GlobalKeyword"},
    {"LevelsOfExpertise", "LevelsKeyword"},
    {"Level", "LevelKeyword"},
    {"Mistakes", "MistakesKeyword"},
    {"Min", "MinKeyword"},
    {"Max", "MaxKeyword"},
    {"TimeEffect", "TimeEffectKeyword"},
    {"Proximity", "ProximityKeyword"},
    {"Accuracy", "AccuracyKeyword"},
    {"Aggresiveness", "AggresivenessKeyword"},
    {"Awareness", "AwarenessKeyword"},
    {"Consistency", "ConsistencyKeyword"},
    {"Courage", "CourageKeyword"},
    {"Endurance", "EnduranceKeyword"},
    {"ReactionTime", "ReactionTimeKeyword"},
    {"Driver", "DriverKeyword"},
    {"Name", "NameKeyword"},
    {"NickName", "NickNameKeyword"},
    {"Car", "CarKeyword"},
    {"{", "SetLeftDelimiter"},
    {"}", "SetRightDelimiter"},
    {"/*", "CommentStartKeyword"},
    {"*/", "CommentEndKeyword"},
    {"//", "\"//\""},
};

const char* byteName(unsigned char c) {
    return byteTerminalName(c, "0123456789\"\n;=.", ByteNaming::Words);
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || isOneOf(c, "\";=.");
}

// No keyword is accepted straight after a digit, only another digit, the period or the semicolon,
// as in "80.5;".
bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && (isDigit(c) || isOneOf(c, ".;"));
}

constexpr ScriptLexicon kLexicon = caseSensitiveLexicon(
    AiPersDataScript::kGrammarTag, kKeywords, kKeywordCount, byteName, startsTerminal,
    followsDigit, Term::kw(kSetLeft), Term::kw(kSetRight));

constexpr DecimalForm kFloat = {};
constexpr Brackets kSet = {kSetLeft, kSetRight};

float floatEntry(ScriptReader& r, int keyword) {
    return decimalEntry(r, keyword, kFloat);
}

void closeBlock(ScriptReader& r) {
    r.expectKeyword(kSetRight, Trailer::Close);
}

APFMinMax minMax(ScriptReader& r) {
    StackEntries entries(r, 2);
    // Min and Max go into locals first because C++ does not fix the order in which arguments are
    // evaluated; two reads inside the constructor call could ask for Max before Min.
    const float min = floatEntry(r, kMin);
    const float max = floatEntry(r, kMax);
    return APFMinMax(min, max);
}

APFMinMaxTime minMaxTime(ScriptReader& r) {
    StackEntries entries(r, 2);
    const APFMinMax range = minMax(r);
    return APFMinMaxTime(range, floatEntry(r, kTimeEffect));
}

// Keyword = { range } where read(r) reads the range.
template <typename Read>
auto rangeBlock(ScriptReader& r, int keyword, Read read) {
    StackEntries entries(r, 5);
    openBlock(r, keyword, kSet);
    // The result type follows the function passed in: minMax gives an APFMinMax, minMaxTime an
    // APFMinMaxTime, so no time effect is cut off on return.
    const auto range = read(r);
    closeBlock(r);
    return range;
}

// Awareness has a fourth entry, Proximity, which must come after TimeEffect and before the closing
// brace.
APFMinMaxTimeProx awarenessBlock(ScriptReader& r) {
    StackEntries entries(r, 6);
    openBlock(r, kAwareness, kSet);
    const APFMinMaxTime range = minMaxTime(r);
    const float proximity = floatEntry(r, kProximity);
    closeBlock(r);
    return APFMinMaxTimeProx(range, proximity);
}

// Level <name> { Mistakes = { Min Max } }   (no '=' after "Level")
APFLevel level(ScriptReader& r) {
    StackEntries entries(r, 4);
    r.expectKeyword(kLevel, Trailer::Open);
    std::string name = readEitherName(r, false);
    r.expectKeyword(kSetLeft, Trailer::Open);
    const APFMinMax mistakes = rangeBlock(r, kMistakes, minMax);
    closeBlock(r);
    return APFLevel(std::move(name), mistakes);
}

APFGlobalSet globalBlock(ScriptReader& r) {
    StackEntries entries(r, 12);
    APFGlobalSet set;
    openBlock(r, kGlobal, kSet);
    openBlock(r, kLevels, kSet);
    // The first level is read without a test, so a LevelsOfExpertise block needs at least one; the
    // loop takes the rest in file order.
    set.levels.push_back(level(r));
    while (r.atKeyword(kLevel))
        set.levels.push_back(level(r));
    closeBlock(r);
    set.accuracy = rangeBlock(r, kAccuracy, minMaxTime);
    set.aggresiveness = rangeBlock(r, kAggresiveness, minMax);
    set.awareness = awarenessBlock(r);
    set.consistency = rangeBlock(r, kConsistency, minMaxTime);
    set.courage = rangeBlock(r, kCourage, minMax);
    set.endurance = rangeBlock(r, kEndurance, minMax);
    set.reactionTime = rangeBlock(r, kReactionTime, minMaxTime);
    closeBlock(r);
    return set;
}

// The file's order differs from the record's: Level comes before Car here, though APFDriver
// declares car first. Level holds just a name, which is not checked against the levels of the
// global block.
APFDriver driver(ScriptReader& r) {
    StackEntries entries(r, 15);
    APFDriver d;
    r.expectKeyword(kDriver, Trailer::Open);
    d.id = readIdentifier(r);
    r.expectKeyword(kSetLeft, Trailer::Open);
    d.name = nameEntry(r, kName, false);
    d.nickName = nameEntry(r, kNickName, false);
    d.level = nameEntry(r, kLevel, false);
    d.car = nameEntry(r, kCar, false);
    d.accuracy = floatEntry(r, kAccuracy);
    d.aggresiveness = floatEntry(r, kAggresiveness);
    d.awareness = floatEntry(r, kAwareness);
    d.consistency = floatEntry(r, kConsistency);
    d.courage = floatEntry(r, kCourage);
    d.endurance = floatEntry(r, kEndurance);
    d.reactionTime = floatEntry(r, kReactionTime);
    closeBlock(r);
    return d;
}

std::unique_ptr<AiPersData> personalityFile(ScriptReader& r) {
    StackEntries entries(r, 7);
    auto data = std::make_unique<AiPersData>();
    readHeader(r, kTime, false, *data);
    data->globalSet = globalBlock(r);
    readToEnd(r, kDriver, [&] { data->drivers.push_back(driver(r)); });
    return data;
}

} // namespace

// _result is assigned only once personalityFile has returned, so a syntax error thrown midway
// leaves the record of an earlier parse in place.
bool AiPersDataScript::parse(const std::string& text) {
    return runParse(kLexicon, text, [this](ScriptReader& r) { _result = personalityFile(r); });
}

} // namespace VykScript
