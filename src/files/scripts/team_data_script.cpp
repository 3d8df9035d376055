/*
 * Parses team files by recursive descent into a TeamRecord, then converts it into a team
 * descriptor on request. parse runs teamFile, which reads the names and optional index and calls
 * driverBlock or vehicleBlock for as long as one of their keywords follows. parsedTeamDescriptor
 * belongs after a successful parse and empties the stored result. Vehicle ids come from a counter
 * shared by all parser objects.
 */
#include "files/scripts/team_data_script.h"

#include "files/resources/team_descriptor.h"
#include "files/scripts/script_format_local.h"

namespace VykScript {

namespace {

enum Keyword {
    kTeam, kDriver, kVehicle, kFullName, kNickName, kIndex, kModel, kCommentStart, kCommentEnd,
    kCommentDelimiter, kKeywordCount
};

constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"TEAM", "\"TEAM\""},
    {"DRIVER", "\"DRIVER\""},
    {"VEHICLE", "\"VEHICLE\""},
    {"FULLNAME", "\"FULLNAME\""},
    {"NICKNAME", "\"NICKNAME\""},
    {"INDEX", "\"INDEX\""},
    {"MODEL", "\"MODEL\""},
    {"/*", "\"/*\""},
    {"*/", "\"*/\""},
    {"//", "\"//\""},
};

const char* byteName(unsigned char c) {
    return byteTerminalName(c, "{}=;+-\"\n", ByteNaming::Quoted);
}

bool startsTerminal(unsigned char c) {
    return isDigit(c) || isOneOf(c, "{}=;+-\"");
}

// A number ends at ';' here, so after a digit only another digit or the semicolon is accepted, and
// no keyword.
bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && (isDigit(c) || c == ';');
}

constexpr ScriptLexicon kLexicon = {
    TeamDataScript::kGrammarTag, true, false, " \t\v\f\r",
    kKeywords, kKeywordCount, byteName, startsTerminal, followsDigit, Term::ch('{'), Term::ch('}'),
    kStackLimit, false,
};

// Vehicle records are numbered across every team file read in the run.
std::int32_t nextVehicleId() {
    // The first id is 0. Counting unsigned keeps the increment defined past 2147483647.
    static std::uint32_t counter = 0;
    return static_cast<std::int32_t>(counter++);
}

std::unique_ptr<TeamVehicle> vehicleBlock(ScriptReader& r) {
    StackEntries entries(r, 5);
    r.expectKeyword(kVehicle, Trailer::Open);
    r.expectByte('{', Trailer::Open);
    std::string fullName = textEntry(r, kFullName);
    std::string nickName = textEntry(r, kNickName);
    std::string model = textEntry(r, kModel);
    r.expectByte('}', Trailer::Close);
    // The id is drawn after the closing brace, so a block that fails to parse uses none.
    return std::make_unique<TeamVehicle>(std::move(fullName), std::move(nickName),
                                         std::move(model), nextVehicleId());
}

// A driver with its vehicles; the vehicles are handed over in file order.
std::unique_ptr<TeamDriver> driverBlock(ScriptReader& r,
                                        std::vector<std::unique_ptr<TeamVehicle>>& vehicles) {
    StackEntries entries(r, 5);
    r.expectKeyword(kDriver, Trailer::Open);
    r.expectByte('{', Trailer::Open);
    std::string fullName = textEntry(r, kFullName);
    std::string nickName = textEntry(r, kNickName);
    std::vector<std::int32_t> ids;
    while (r.atKeyword(kVehicle)) {
        // The vehicle goes into the list shared by all drivers; the driver keeps just its id, read
        // back from the element just pushed.
        vehicles.push_back(vehicleBlock(r));
        ids.push_back(vehicles.back()->id);
    }
    r.expectByte('}', Trailer::Close);
    return std::make_unique<TeamDriver>(std::move(fullName), std::move(nickName),
                                        std::move(ids));
}

std::unique_ptr<TeamRecord> teamFile(ScriptReader& r) {
    StackEntries entries(r, 7);
    auto team = std::make_unique<TeamRecord>();
    r.expectKeyword(kTeam, Trailer::Open);
    r.expectByte('{', Trailer::Open);
    team->fullName = textEntry(r, kFullName);
    team->nickName = textEntry(r, kNickName);
    // Replaces the record's default of 0, so that a written index of 0 can be told from a missing
    // one.
    team->index = TeamDataScript::kNoIndex;
    if (r.optional(kIndex))
        team->index = signedEntry(r, kIndex);
    // Driver vehicles wait here until the loop ends, so that direct ones precede them whatever the
    // file order. A driver's vehicle with id 0 followed by a direct one with id 1 ends up as 1, 0:
    // the final list need not be sorted by id.
    std::vector<std::unique_ptr<TeamVehicle>> driverVehicles;
    for (;;) {
        const int next = r.matchKeyword({kDriver, kVehicle});
        if (next == kDriver)
            team->drivers.push_back(driverBlock(r, driverVehicles));
        else if (next == kVehicle)
            team->vehicles.push_back(vehicleBlock(r));
        else
            break;
    }
    r.expectByte('}', Trailer::Close);
    if (!r.atEnd())
        r.fail({Term::end()});
    // Vehicles written in the block come first, then each driver's, in driver order.
    for (auto& vehicle : driverVehicles)
        team->vehicles.push_back(std::move(vehicle));
    return team;
}

} // namespace

// A syntax error leaves an earlier, untaken team in _result, because the assignment runs only once
// teamFile has returned.
bool TeamDataScript::parse(const std::string& text) {
    return runParse(kLexicon, text, [this](ScriptReader& r) { _result = teamFile(r); });
}

std::unique_ptr<VykResource::TeamDescriptor>
TeamDataScript::parsedTeamDescriptor(const std::string& path) {
    if (!_result)
        return nullptr;
    // Moving the pointer out leaves _result null, so a second call without a new parse returns
    // null.
    std::unique_ptr<TeamRecord> team = std::move(_result);
    return std::make_unique<VykResource::TeamDescriptor>(
        std::move(team->fullName), std::move(team->nickName), path, team->index,
        std::move(team->drivers), std::move(team->vehicles));
}

} // namespace VykScript
