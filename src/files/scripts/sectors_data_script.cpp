/*
 * Parses .sec text by recursive descent, one function per grammar rule, and turns records back
 * into text. parse hands sectorFile to runParse with the lexicon built here; sectorFile reads the
 * optional header and then the sets, and each set descends through sectors and edges to coordinate
 * triplets. The rules consume tokens from one shared reader, so their calls must follow the order
 * of the file.
 */
#include "files/scripts/sectors_data_script.h"

#include "files/scripts/script_format_local.h"

#include <sstream>

namespace VykScript {

namespace {

// The values are positions in kKeywords, so both lists must keep the same order; kKeywordCount
// stays last because it sizes the table.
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
    return byteTerminalName(c, "0123456789\"\n+-.,=;", ByteNaming::Words);
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || isOneOf(c, "\".,=;");
}

// After a digit may come ")" as in NextSectorSet(3), the "{" after a set's number, another digit,
// a period, a comma or a semicolon.
bool followsDigit(int keyword, unsigned char c) {
    if (keyword != kNoKeyword)
        return keyword == kDataRight || keyword == kSetLeft;
    return isDigit(c) || isOneOf(c, ".,;");
}

constexpr ScriptLexicon kLexicon = caseSensitiveLexicon(
    SectorsDataScript::kGrammarTag, kKeywords, kKeywordCount, byteName, startsTerminal,
    followsDigit, Term::kw(kSetLeft), Term::kw(kSetRight));

constexpr Brackets kData = {kDataLeft, kDataRight};
constexpr Brackets kSet = {kSetLeft, kSetRight};

// ( x , y , z )
SECXYZ triplet(ScriptReader& r) {
    StackEntries entries(r, 6);
    const Coordinates c = readCoordinates(r, kData);
    return SECXYZ(c.x, c.y, c.z);
}

// LW { [R= r;] P(x,y,z); }
SECPointRadius pointRadius(ScriptReader& r, int keyword) {
    StackEntries entries(r, 5);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectKeyword(kSetLeft, Trailer::Open);
    float radius = 0.0f;
    // The radius is optional and stays 0 without R. This call only looks at the keyword, so each
    // path still consumes its own.
    if (r.requireKeyword({kR, kP}) == kR) {
        r.shiftKeyword(kR, Trailer::Open);
        r.expectByte('=', Trailer::Open);
        radius = readDecimal(r, kSignedCoordinate);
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
    openBlock(r, keyword, kSet);
    // Named locals fix the reading order; as constructor arguments the four calls would run in an
    // unspecified order and could ask for LT before LW.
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
    openBlock(r, kSector, kSet);
    std::string name = nameEntry(r, kSectorName, true);
    SECXYZ center;
    // A missing centre leaves the point at (0,0,0). The triplet stops at its closing parenthesis,
    // so the semicolon is taken here.
    if (r.optional(kCenterPoint)) {
        r.shiftKeyword(kCenterPoint, Trailer::Open);
        center = triplet(r);
        r.expectByte(';', Trailer::Close);
    }
    const SECSegment start = segment(r, kStart);
    const SECSegment end = segment(r, kEnd);
    // Stays 0 without the entry, so AlternateSector(0) and a missing entry give the same record.
    std::uint32_t alternate = 0;
    if (r.optional(kAlternateSector))
        alternate = bracketedDigitsEntry(r, kAlternateSector, kData);
    r.expectKeyword(kSetRight, Trailer::Close);
    return SECSector(std::move(name), center, start, end, alternate);
}

SECSectorSet sectorSet(ScriptReader& r) {
    StackEntries entries(r, 6);
    r.expectKeyword(kSectorSet, Trailer::Open);
    const std::uint32_t id = readDigits(r);
    r.expectKeyword(kSetLeft, Trailer::Open);
    std::string name = r.optional(kSectorSetName) ? nameEntry(r, kSectorSetName, true) : "";
    std::vector<SECSector> sectors;
    // The first sector is read unconditionally, so a set has at least one. Sector, Sector,
    // NextSectorSet gives two records: one from here, one from the loop.
    sectors.push_back(sector(r));
    while (r.requireKeyword({kSector, kNextSectorSet}) == kSector)
        sectors.push_back(sector(r));
    const std::uint32_t nextSet = bracketedDigitsEntry(r, kNextSectorSet, kData);
    r.expectKeyword(kSetRight, Trailer::Close);
    return SECSectorSet(id, std::move(name), std::move(sectors), nextSet);
}

std::unique_ptr<SectorsData> sectorFile(ScriptReader& r) {
    StackEntries entries(r, 5);
    ScriptHeader header;
    readOptionalHeader(r, kTime, true, header);
    std::vector<SECSectorSet> sets;
    readToEnd(r, kSectorSet, [&] { sets.push_back(sectorSet(r)); });
    return std::make_unique<SectorsData>(std::move(header.time), std::move(header.date),
                                         std::move(header.version),
                                         std::move(header.displayName), std::move(sets));
}

} // namespace

// When the reader throws, the assignment is never reached and _result keeps an earlier record that
// was not taken.
bool SectorsDataScript::parse(const std::string& text) {
    return runParse(kLexicon, text, [this](ScriptReader& r) { _result = sectorFile(r); });
}

std::string SectorsDataScript::formatText(const SectorsData& data) {
    if (data.sectorSets.empty())
        return "";
    // sectorSet always reads one sector, so a set without any would be written as text that parse
    // refuses; one such set empties the whole output.
    for (const SECSectorSet& set : data.sectorSets)
        if (set.sectors.empty())
            return "";
    std::ostringstream text;
    text << data;
    return text.str();
}

} // namespace VykScript
