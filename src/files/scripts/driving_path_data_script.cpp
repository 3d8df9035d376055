#include "files/scripts/driving_path_data_script.h"

#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

namespace VykScript {

namespace {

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
    if (c >= '0' && c <= '9')
        return "Digit";
    switch (c) {
    case '"': return "Quote";
    case '\n': return "NewLine";
    case ';': return "Terminator";
    case '=': return "Equal";
    case ',': return "Comma";
    case '+': return "Plus";
    case '-': return "Negative";
    case '.': return "Period";
    default: return nullptr;
    }
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || c == '"' || c == ';' || c == '=' || c == ',' || c == '.';
}

bool followsDigit(int keyword, unsigned char c) {
    if (keyword != kNoKeyword)
        return keyword == kDataRight || keyword == kSetLeft;
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

constexpr ScriptLexicon kLexicon = {
    DrivingPathDataScript::kGrammarTag, false, true, " \t\v\f\r",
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

// Keyword ( x , y , z ) ;
DRPXYZ pointEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 8);
    r.expectKeyword(keyword, Trailer::Open);
    r.expectKeyword(kDataLeft, Trailer::Open);
    const float x = readDecimal(r, kCoordinate);
    r.expectByte(',', Trailer::Open);
    const float y = readDecimal(r, kCoordinate);
    r.expectByte(',', Trailer::Open);
    const float z = readDecimal(r, kCoordinate);
    r.expectKeyword(kDataRight, Trailer::Close);
    r.expectByte(';', Trailer::Close);
    return DRPXYZ(x, y, z);
}

DRPSegment segment(ScriptReader& r) {
    StackEntries entries(r, 8);
    DRPSegment s;
    s.alternatePath = numberEntry(r, kAP);
    s.targetVelocity = numberEntry(r, kTV);
    s.drivingPoint = pointEntry(r, kDP);
    s.leftWall = pointEntry(r, kLW);
    s.leftTrack = pointEntry(r, kLT);
    s.centerPoint = pointEntry(r, kCP);
    s.rightTrack = pointEntry(r, kRT);
    s.rightWall = pointEntry(r, kRW);
    return s;
}

DRPPath path(ScriptReader& r) {
    StackEntries entries(r, 6);
    DRPPath p;
    r.expectKeyword(kPathSet, Trailer::Open);
    p.id = readDigits(r);
    r.expectKeyword(kSetLeft, Trailer::Open);
    p.name = nameEntry(r, kPathName);
    p.segments.push_back(segment(r));
    for (;;) {
        const int next = r.matchKeyword({kAP, kNextPathSet});
        if (next == kNoKeyword)
            r.fail({Term::kw(kAP), Term::kw(kNextPathSet)});
        if (next == kNextPathSet)
            break;
        p.segments.push_back(segment(r));
    }
    p.nextPath = numberEntry(r, kNextPathSet);
    r.expectKeyword(kSetRight, Trailer::Close);
    return p;
}

std::unique_ptr<DrivingPathData> pathFile(ScriptReader& r) {
    StackEntries entries(r, 5);
    auto data = std::make_unique<DrivingPathData>();
    data->time = nameEntry(r, kTime);
    data->date = nameEntry(r, kDate);
    data->version = nameEntry(r, kVersion);
    data->displayName = nameEntry(r, kDisplayName);
    data->paths.push_back(path(r));
    while (!r.atEnd()) {
        if (!r.atKeyword(kPathSet))
            r.fail({Term::kw(kPathSet), Term::end()});
        data->paths.push_back(path(r));
    }
    return data;
}

std::string quoted(const std::string& text) {
    return "\"" + quotableText(text) + "\"";
}

std::string point(const char* keyword, const DRPXYZ& p) {
    return std::string("    ") + keyword + "(" + formatFixedNumber(p.x) + "," +
           formatFixedNumber(p.y) + "," + formatFixedNumber(p.z) + ");\n";
}

} // namespace

bool DrivingPathDataScript::parse(const std::string& text) {
    try {
        ScriptReader reader(kLexicon, text.c_str());
        _result = pathFile(reader);
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

std::string DrivingPathDataScript::formatText(const DrivingPathData& data) {
    if (data.paths.empty())
        return "";
    std::string out;
    out += "Time = " + quoted(data.time) + ";\n";
    out += "Date = " + quoted(data.date) + ";\n";
    out += "Version = " + quoted(data.version) + ";\n";
    out += "DisplayName = " + quoted(data.displayName) + ";\n";
    for (const DRPPath& p : data.paths) {
        if (p.segments.empty())
            return "";
        out += "PathSet " + std::to_string(p.id) + " {\n";
        out += "  PathName = " + quoted(p.name) + ";\n";
        for (const DRPSegment& s : p.segments) {
            out += "  AP(" + std::to_string(s.alternatePath) + "); TV(" +
                   std::to_string(s.targetVelocity) + ");\n";
            out += point("DP", s.drivingPoint);
            out += point("LW", s.leftWall);
            out += point("LT", s.leftTrack);
            out += point("CP", s.centerPoint);
            out += point("RT", s.rightTrack);
            out += point("RW", s.rightWall);
        }
        out += "  NextPathSet(" + std::to_string(p.nextPath) + ");\n";
        out += "} // End of PathSet\n";
    }
    return out;
}

} // namespace VykScript
