#include "files/scripts/sectors_data_script.h"

#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

#include <sstream>

namespace VykScript {

namespace {

enum Keyword {
    kTime, kDate, kVersion, kDisplayName, kSectorSet, kSectorSetName, kNextSectorSet, kSector,
    kSectorName, kCenterPoint, kStart, kEnd, kAlternateSector, kLW, kLT, kRT, kRW, kR, kP,
    kSetLeft, kSetRight, kDataLeft, kDataRight, kCommentStart, kCommentEnd, kCommentDelimiter,
    kKeywordCount
};

constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"Time", "TimeKeyword"},
    {"Date", "DateKeyword"},
    {"Version", "VersionKeyword"},
    {"DisplayName", "DisplayNameKeyword"},
    {"SectorSet", "SectorSetKeyword"},
    {"SectorSetName", "SectorSetNameKeyword"},
    {"NextSectorSet", "NextSectorSetKeyword"},
    {"Sector", "SectorKeyword"},
    {"SectorName", "SectorNameKeyword"},
    {"CenterPoint", "CenterPointKeyword"},
    {"Start", "StartSegmentKeyword"},
    {"End", "EndSegmentKeyword"},
    {"AlternateSector", "AlternateSectorKeyword"},
    {"LW", "LeftWallKeyword"},
    {"LT", "LeftTrackKeyword"},
    {"RT", "RightTrackKeyword"},
    {"RW", "RightWallKeyword"},
    {"R", "RadiusKeyword"},
    {"P", "PointKeyword"},
    {"{", "SetLeftDelimiter"},
    {"}", "SetRightDelimiter"},
    {"(", "DataLeftDelimiter"},
    {")", "DataRightDelimiter"},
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
    case '+': return "Plus";
    case '-': return "Negative";
    case '.': return "Period";
    case ',': return "Comma";
    case '=': return "Equal";
    case ';': return "Terminator";
    default: return nullptr;
    }
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || c == '"' || c == '.' || c == ',' || c == '=' || c == ';';
}

bool followsDigit(int keyword, unsigned char c) {
    if (keyword != kNoKeyword)
        return keyword == kDataRight || keyword == kSetLeft;
    return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == ';';
}

constexpr ScriptLexicon kLexicon = {
    SectorsDataScript::kGrammarTag, false, true, " \t\v\f\r",
    kKeywords, kKeywordCount, byteName, startsTerminal, followsDigit,
};

constexpr DecimalForm kCoordinate = {true, false, false, false, false};

std::string nameEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    std::string value = readEitherName(r, true);
    r.expectByte(';', Trailer::Close);
    return value;
}

std::string optionalName(ScriptReader& r, int keyword) {
    return r.optional(keyword) ? nameEntry(r, keyword) : std::string();
}

// ( x , y , z )
SECXYZ triplet(ScriptReader& r) {
    StackEntries entries(r, 6);
    r.expectKeyword(kDataLeft, Trailer::Open);
    const float x = readDecimal(r, kCoordinate);
    r.expectByte(',', Trailer::Open);
    const float y = readDecimal(r, kCoordinate);
    r.expectByte(',', Trailer::Open);
    const float z = readDecimal(r, kCoordinate);
    r.expectKeyword(kDataRight, Trailer::Close);
    return SECXYZ(x, y, z);
}

// Keyword ( n ) ;
std::uint32_t numberEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 4);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectKeyword(kDataLeft, Trailer::Open);
    const std::uint32_t value = readDigits(r);
    r.expectKeyword(kDataRight, Trailer::Close);
    r.expectByte(';', Trailer::Close);
    return value;
}

// LW { [R= r;] P(x,y,z); }
SECPointRadius pointRadius(ScriptReader& r, int keyword) {
    StackEntries entries(r, 5);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectKeyword(kSetLeft, Trailer::Open);
    float radius = 0.0f;
    const int next = r.matchKeyword({kR, kP});
    if (next == kNoKeyword)
        r.fail({Term::kw(kR), Term::kw(kP)});
    if (next == kR) {
        r.shiftKeyword(kR, Trailer::Open);
        r.expectByte('=', Trailer::Open);
        radius = readDecimal(r, kCoordinate);
        r.expectByte(';', Trailer::Close);
    }
    r.expectKeyword(kP, Trailer::Open);
    const SECXYZ point = triplet(r);
    r.expectByte(';', Trailer::Close);
    r.expectKeyword(kSetRight, Trailer::Close);
    return SECPointRadius(point, radius);
}

// Start = { LW.. LT.. RT.. RW.. } ;
SECSegment segment(ScriptReader& r, int keyword) {
    StackEntries entries(r, 8);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    r.expectKeyword(kSetLeft, Trailer::Open);
    const SECPointRadius leftWall = pointRadius(r, kLW);
    const SECPointRadius leftTrack = pointRadius(r, kLT);
    const SECPointRadius rightTrack = pointRadius(r, kRT);
    const SECPointRadius rightWall = pointRadius(r, kRW);
    r.expectKeyword(kSetRight, Trailer::Close);
    r.expectByte(';', Trailer::Close);
    return SECSegment(leftWall, leftTrack, rightTrack, rightWall);
}

SECSector sector(ScriptReader& r) {
    StackEntries entries(r, 9);
    r.expectKeyword(kSector, Trailer::Open);
    r.expectByte('=', Trailer::Open);
    r.expectKeyword(kSetLeft, Trailer::Open);
    std::string name = nameEntry(r, kSectorName);
    SECXYZ center;
    if (r.optional(kCenterPoint)) {
        r.shiftKeyword(kCenterPoint, Trailer::Open);
        center = triplet(r);
        r.expectByte(';', Trailer::Close);
    }
    const SECSegment start = segment(r, kStart);
    const SECSegment end = segment(r, kEnd);
    std::uint32_t alternate = 0;
    if (r.optional(kAlternateSector))
        alternate = numberEntry(r, kAlternateSector);
    r.expectKeyword(kSetRight, Trailer::Close);
    return SECSector(std::move(name), center, start, end, alternate);
}

SECSectorSet sectorSet(ScriptReader& r) {
    StackEntries entries(r, 6);
    r.expectKeyword(kSectorSet, Trailer::Open);
    const std::uint32_t id = readDigits(r);
    r.expectKeyword(kSetLeft, Trailer::Open);
    std::string name = optionalName(r, kSectorSetName);
    std::vector<SECSector> sectors;
    sectors.push_back(sector(r));
    for (;;) {
        const int next = r.matchKeyword({kSector, kNextSectorSet});
        if (next == kNoKeyword)
            r.fail({Term::kw(kSector), Term::kw(kNextSectorSet)});
        if (next == kNextSectorSet)
            break;
        sectors.push_back(sector(r));
    }
    const std::uint32_t nextSet = numberEntry(r, kNextSectorSet);
    r.expectKeyword(kSetRight, Trailer::Close);
    return SECSectorSet(id, std::move(name), std::move(sectors), nextSet);
}

std::unique_ptr<SectorsData> sectorFile(ScriptReader& r) {
    StackEntries entries(r, 5);
    std::string time = optionalName(r, kTime);
    std::string date = optionalName(r, kDate);
    std::string version = optionalName(r, kVersion);
    std::string displayName = optionalName(r, kDisplayName);
    std::vector<SECSectorSet> sets;
    sets.push_back(sectorSet(r));
    while (!r.atEnd()) {
        if (!r.atKeyword(kSectorSet))
            r.fail({Term::kw(kSectorSet), Term::end()});
        sets.push_back(sectorSet(r));
    }
    return std::make_unique<SectorsData>(std::move(time), std::move(date), std::move(version),
                                         std::move(displayName), std::move(sets));
}

} // namespace

bool SectorsDataScript::parse(const std::string& text) {
    try {
        ScriptReader reader(kLexicon, text.c_str());
        _result = sectorFile(reader);
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

std::string SectorsDataScript::formatText(const SectorsData& data) {
    if (data.sectorSets.empty())
        return "";
    for (const SECSectorSet& set : data.sectorSets)
        if (set.sectors.empty())
            return "";
    std::ostringstream text;
    text << data;
    return text.str();
}

} // namespace VykScript
