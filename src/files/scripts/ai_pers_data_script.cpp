#include "files/scripts/ai_pers_data_script.h"

#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

namespace VykScript {

namespace {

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
    if (c >= '0' && c <= '9')
        return "Digit";
    switch (c) {
    case '"': return "Quote";
    case '\n': return "NewLine";
    case ';': return "Terminator";
    case '=': return "Equal";
    case '.': return "Period";
    default: return nullptr;
    }
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || c == '"' || c == ';' || c == '=' || c == '.';
}

bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && ((c >= '0' && c <= '9') || c == '.' || c == ';');
}

constexpr ScriptLexicon kLexicon = {
    AiPersDataScript::kGrammarTag, false, true, " \t\v\f\r",
    kKeywords, kKeywordCount, byteName, startsTerminal, followsDigit,
};

constexpr DecimalForm kFloat = {};

std::string nameEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    std::string value = readEitherName(r, false);
    r.expectByte(';', Trailer::Close);
    return value;
}

float floatEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    const float value = readDecimal(r, kFloat);
    r.expectByte(';', Trailer::Close);
    return value;
}

// Keyword = {
void openBlock(ScriptReader& r, int keyword) {
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    r.expectKeyword(kSetLeft, Trailer::Open);
}

void closeBlock(ScriptReader& r) {
    r.expectKeyword(kSetRight, Trailer::Close);
}

APFMinMax minMax(ScriptReader& r) {
    StackEntries entries(r, 2);
    const float min = floatEntry(r, kMin);
    const float max = floatEntry(r, kMax);
    return APFMinMax(min, max);
}

APFMinMaxTime minMaxTime(ScriptReader& r) {
    StackEntries entries(r, 2);
    const APFMinMax range = minMax(r);
    return APFMinMaxTime(range, floatEntry(r, kTimeEffect));
}

APFMinMax rangeBlock(ScriptReader& r, int keyword) {
    StackEntries entries(r, 5);
    openBlock(r, keyword);
    const APFMinMax range = minMax(r);
    closeBlock(r);
    return range;
}

APFMinMaxTime timeRangeBlock(ScriptReader& r, int keyword) {
    StackEntries entries(r, 5);
    openBlock(r, keyword);
    const APFMinMaxTime range = minMaxTime(r);
    closeBlock(r);
    return range;
}

APFMinMaxTimeProx awarenessBlock(ScriptReader& r) {
    StackEntries entries(r, 6);
    openBlock(r, kAwareness);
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
    const APFMinMax mistakes = rangeBlock(r, kMistakes);
    closeBlock(r);
    return APFLevel(std::move(name), mistakes);
}

APFGlobalSet globalBlock(ScriptReader& r) {
    StackEntries entries(r, 12);
    APFGlobalSet set;
    openBlock(r, kGlobal);
    openBlock(r, kLevels);
    set.levels.push_back(level(r));
    while (r.atKeyword(kLevel))
        set.levels.push_back(level(r));
    closeBlock(r);
    set.accuracy = timeRangeBlock(r, kAccuracy);
    set.aggresiveness = rangeBlock(r, kAggresiveness);
    set.awareness = awarenessBlock(r);
    set.consistency = timeRangeBlock(r, kConsistency);
    set.courage = rangeBlock(r, kCourage);
    set.endurance = rangeBlock(r, kEndurance);
    set.reactionTime = timeRangeBlock(r, kReactionTime);
    closeBlock(r);
    return set;
}

APFDriver driver(ScriptReader& r) {
    StackEntries entries(r, 15);
    APFDriver d;
    r.expectKeyword(kDriver, Trailer::Open);
    d.id = readIdentifier(r);
    r.expectKeyword(kSetLeft, Trailer::Open);
    d.name = nameEntry(r, kName);
    d.nickName = nameEntry(r, kNickName);
    d.level = nameEntry(r, kLevel);
    d.car = nameEntry(r, kCar);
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
    data->time = nameEntry(r, kTime);
    data->date = nameEntry(r, kDate);
    data->version = nameEntry(r, kVersion);
    data->displayName = nameEntry(r, kDisplayName);
    data->globalSet = globalBlock(r);
    data->drivers.push_back(driver(r));
    while (!r.atEnd()) {
        if (!r.atKeyword(kDriver))
            r.fail({Term::kw(kDriver), Term::end()});
        data->drivers.push_back(driver(r));
    }
    return data;
}

} // namespace

bool AiPersDataScript::parse(const std::string& text) {
    try {
        ScriptReader reader(kLexicon, text.c_str());
        _result = personalityFile(reader);
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

} // namespace VykScript
