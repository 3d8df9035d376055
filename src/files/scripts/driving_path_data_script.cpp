/*
 * Reads driving path text into a DrivingPathData record and writes such a record back as text.
 * Reading goes from pathFile to path, segment and pointEntry, which share one ScriptReader and
 * take the constructs in strict file order. Both directions walk kSegmentPoints, so the keywords
 * and order of the six points are the same in each.
 */
#include "files/scripts/driving_path_data_script.h"

#include "files/scripts/script_format_local.h"

namespace VykScript {

namespace {

// Used as indexes into kKeywords, also when writing: kDP is 9 and row 9 holds "DP". A keyword
// placed differently in the two lists would make formatText write the wrong word.
enum Keyword {
    kTime, kDate, kVersion, kDisplayName, kPathSet, kPathName, kNextPathSet, kAP, kTV, kDP, kLW,
    kLT, kCP, kRT, kRW, kSetLeft, kSetRight, kDataLeft, kDataRight, kCommentStart, kCommentEnd,
    kCommentDelimiter, kKeywordCount
};

constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"Time", "TimeKeyword"},
    {"Date", "DateKeyword"},
    {"Version", "VersionKeyword"},
    {"DisplayName", "DisplayNameKeyword"},
    {"PathSet", "PathSetKeyword"},
    {"PathName", "PathNameKeyword"},
    {"NextPathSet", "NextPathKeyword"},
    {"AP", "AlternatePathKeyword"},
    {"TV", "TargetVelocityKeyword"},
    {"DP", "DrivingPointKeyword"},
    {"LW", "LeftWallKeyword"},
    {"LT", "LeftTrackKeyword"},
    {"CP", "CenterPointKeyword"},
    {"RT", "RightTrackKeyword"},
    {"RW", "RightWallKeyword"},
    {"{", "SetLeftDelimiter"},
    {"}", "SetRightDelimiter"},
    {"(", "DataLeftDelimiter"},
    {")", "DataRightDelimiter"},
    {"/*", "CommentStartKeyword"},
    {"*/", "CommentEndKeyword"},
    {"//", "\"//\""},
};

const char* byteName(unsigned char c) {
    return byteTerminalName(c, "0123456789\"\n;=,+-.", ByteNaming::Words);
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || isOneOf(c, "\";=,.");
}

// A number may run straight into ")" as in "AP(0)", or into "{" after a path's id. Otherwise
// another digit, a period or the comma between coordinates may follow.
bool followsDigit(int keyword, unsigned char c) {
    if (keyword != kNoKeyword)
        return keyword == kDataRight || keyword == kSetLeft;
    return isDigit(c) || isOneOf(c, ".,");
}

constexpr ScriptLexicon kLexicon = caseSensitiveLexicon(
    DrivingPathDataScript::kGrammarTag, kKeywords, kKeywordCount, byteName, startsTerminal,
    followsDigit, Term::kw(kSetLeft), Term::kw(kSetRight));

constexpr Brackets kData = {kDataLeft, kDataRight};

// The six points of a segment, in file order.
constexpr struct {
    // Each row ties a keyword to the member it fills, so a changed row alters the format read and
    // the format written together.
    int keyword;
    DRPXYZ DRPSegment::*point;
} kSegmentPoints[] = {
    {kDP, &DRPSegment::drivingPoint}, {kLW, &DRPSegment::leftWall},
    {kLT, &DRPSegment::leftTrack},    {kCP, &DRPSegment::centerPoint},
    {kRT, &DRPSegment::rightTrack},   {kRW, &DRPSegment::rightWall},
};

// Keyword ( x , y , z ) ;
DRPXYZ pointEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 8);
    r.expectKeyword(keyword, Trailer::Open);
    const Coordinates c = readCoordinates(r, kData);
    r.expectByte(';', Trailer::Close);
    return DRPXYZ(c.x, c.y, c.z);
}

DRPSegment segment(ScriptReader& r) {
    StackEntries entries(r, 8);
    DRPSegment s;
    s.alternatePath = bracketedDigitsEntry(r, kAP, kData);
    s.targetVelocity = bracketedDigitsEntry(r, kTV, kData);
    for (const auto& p : kSegmentPoints)
        s.*p.point = pointEntry(r, p.keyword);
    return s;
}

DRPPath path(ScriptReader& r) {
    StackEntries entries(r, 6);
    DRPPath p;
    r.expectKeyword(kPathSet, Trailer::Open);
    p.id = readDigits(r);
    r.expectKeyword(kSetLeft, Trailer::Open);
    p.name = nameEntry(r, kPathName, true);
    // The first segment is read without a test, so a path has at least one. After each segment the
    // next keyword must be AP, which starts another, or NextPathSet, which ends the list.
    p.segments.push_back(segment(r));
    while (r.requireKeyword({kAP, kNextPathSet}) == kAP)
        p.segments.push_back(segment(r));
    p.nextPath = bracketedDigitsEntry(r, kNextPathSet, kData);
    r.expectKeyword(kSetRight, Trailer::Close);
    return p;
}

std::unique_ptr<DrivingPathData> pathFile(ScriptReader& r) {
    StackEntries entries(r, 5);
    auto data = std::make_unique<DrivingPathData>();
    readHeader(r, kTime, true, *data);
    readToEnd(r, kPathSet, [&] { data->paths.push_back(path(r)); });
    return data;
}

// One line of a segment, such as "    DP(x,y,z);" with the three numbers in fixed form.
std::string point(const char* keyword, const DRPXYZ& p) {
    return std::string("    ") + keyword + "(" + formatFixedNumber(p.x) + "," +
           formatFixedNumber(p.y) + "," + formatFixedNumber(p.z) + ");\n";
}

} // namespace

// The record is replaced only after the whole text has been read; an exception on the way leaves
// the former one.
bool DrivingPathDataScript::parse(const std::string& text) {
    return runParse(kLexicon, text, [this](ScriptReader& r) { _result = pathFile(r); });
}

// Returns an empty string when there are no paths or when one of them has no segments, which path
// could not read back. That check comes inside the loop, so text already built for earlier paths
// is dropped too, and callers must take an empty result as nothing to write.
std::string DrivingPathDataScript::formatText(const DrivingPathData& data) {
    if (data.paths.empty())
        return "";
    std::string out = headerText(data.time, data.date, data.version, data.displayName);
    for (const DRPPath& p : data.paths) {
        if (p.segments.empty())
            return "";
        out += "PathSet " + std::to_string(p.id) + " {\n";
        out += entryText("  ", "PathName", quotedText(p.name));
        for (const DRPSegment& s : p.segments) {
            out += "  AP(" + std::to_string(s.alternatePath) + "); TV(" +
                   std::to_string(s.targetVelocity) + ");\n";
            for (const auto& entry : kSegmentPoints)
                out += point(kKeywords[entry.keyword].text, s.*entry.point);
        }
        out += "  NextPathSet(" + std::to_string(p.nextPath) + ");\n";
        // The words after the brace are a "//" comment in the written file, so the line break must
        // stay to keep the next PathSet out of it.
        out += "} // End of PathSet\n";
    }
    return out;
}

} // namespace VykScript
