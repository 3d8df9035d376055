// The hub's unsolicited lines, handled in every dialogue state: list updates for the lobby
// tables and lane status lines turned into speedcast records.
#include "online/arena_client_hub_protocol.h"
#include "online/client_log.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "online/wocket.h"

#include <vector>

namespace VykOnline {

namespace {

// True only at the very start of the line: rfind with position 0 looks nowhere else.
bool hasPrefix(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

constexpr std::size_t kWorkBuffer = 2048;

// Takes the last field of the buffer (after the last separator, or all of it) and shortens the
// buffer to what stands before that separator.
std::string takeLast(std::string& buffer, char separator) {
    // From "11 L 22" the first call with a blank returns "22" and leaves "11 L". The last field
    // empties the buffer, and a call after that returns an empty text, so a line with too few
    // fields gives empty values rather than an error.
    const std::size_t at = buffer.rfind(separator);
    std::string field;
    if (at == std::string::npos) {
        field = buffer;
        buffer.clear();
    } else {
        field = buffer.substr(at + 1);
        buffer.resize(at);
    }
    return field;
}

// One speedcast record before it is written as text. A form of line fills just the fields it
// carries; the empty ones do not appear in the text.
struct SpeedcastRecord {
    std::string custId, treeDelay, status, custLane, oppId, oppLane, timingKey, timingValue, lowEtCustId, lowEt,
        oppResult, custResult, command;

    // Writes the fields in a fixed order, each as a blank, its key and its value. A record without
    // any value gives an empty text instead of the bare head word, and ProcessHUDMessage takes
    // that as a line it could not parse.
    std::string text() const {
        std::string record;
        const auto add = [&record](const char* key, const std::string& value) {
            if (!value.empty())
                record += std::string(key) + value;
        };
        add(" CUSTID:", custId);
        add(" TREEDELAY:", treeDelay);
        add(" STATUS:", status);
        add(" CUSTLANE:", custLane);
        add(" OPPID:", oppId);
        add(" OPPLANE:", oppLane);
        // The key varies with the line and brings its own leading blank and colon, as " RT:".
        if (!timingKey.empty())
            add(timingKey.c_str(), timingValue);
        add(" LOWETCUSTID:", lowEtCustId);
        add(" LOWET:", lowEt);
        add(" OPPRESULT:", oppResult);
        add(" CUSTRESULT:", custResult);
        add(" COMMAND:", command);
        return record.empty() ? record : "PHASE1RECORD" + record;
    }
};

// Updates the table before posting code 156, so the listener told of the change finds the new
// record there. The text for the log is overwritten each time: after two deliveries it names the
// second record.
void deliver(const std::string& record, std::string& lastText) {
    LogStampedMessage("Handle SpeedcastPhase1ListUpdate", LogLevel::kTraffic);
    SpeedcastListTable::getSingletonPtr()->update(record);
    PostNetworkMessage(NetManager::gHubSocket, 156);
    lastText = "Process HUD Message <" + record + ">";
}

} // namespace

// Looks the line up by its prefix, logs it, lets the table take it in and posts the code that
// tells the screens. Returns false for a line with none of the prefixes, so the caller can try
// something else.
bool ArenaClientHubProtocol::ProcessListUpdate(Wocket*, const std::string& line) {
    // A null log text marks the lane lines, which are logged with their own content; a null table
    // marks lines that only raise a status code.
    struct Update {
        const char* prefix;
        const char* log;
        unsigned level;
        LobbyTable* table;
        unsigned code;
    };
    // Built anew on each call, so the table pointers are the ones valid now.
    const Update updates[] = {
        {"SESSION_ID:", "Handle ArenaListUpdate", LogLevel::kTraffic, ArenaListTable::getSingletonPtr(), 152},
        {"PITLANE ", nullptr, 0, LaneListTable::getSingletonPtr(), 151},
        {"LEFTSTAGINGLANE ", nullptr, 0, LaneListTable::getSingletonPtr(), 151},
        {"RIGHTSTAGINGLANE ", nullptr, 0, LaneListTable::getSingletonPtr(), 151},
        {"LEFTRACINGLANE ", nullptr, 0, LaneListTable::getSingletonPtr(), 151},
        {"RIGHTRACINGLANE ", nullptr, 0, LaneListTable::getSingletonPtr(), 151},
        {"CREATE_EVENT", "Handle CreateEventUpdate", LogLevel::kTraffic, CreateEventTable::getSingletonPtr(), 150},
        {"ENABLE_EVENT_OWNER", "Handle EnableEventOwner", LogLevel::kReservation, nullptr, 153},
        {"PresentTuningHUD", "Handle PresentTuningHUD", LogLevel::kReservation, nullptr, 154},
        {"PLAYERLIST", "Handle PlayerListUpdate", LogLevel::kTraffic, PlayerListTable::getSingletonPtr(), 155},
    };
    for (const Update& update : updates) {
        if (!hasPrefix(line, update.prefix))
            continue;
        if (update.log)
            LogStampedMessage(update.log, update.level);
        else
            LogStampedMessage(formatText("Handle LaneListUpdate: %.480s", line.c_str()), LogLevel::kReservation);
        if (update.table)
            update.table->update(line);
        // The table is already up to date when this code is dispatched; statusTexts turns it into
        // the words the status callbacks get.
        PostNetworkMessage(NetManager::gHubSocket, update.code);
        return true;
    }
    return false;
}

// Finds the line's prefix, takes its fields from the end according to the prefix's form, and
// delivers them as a speedcast record. A race result is delivered twice, once from each
// competitor's side. Returns true for a line with a known prefix even when no field could be read
// from it, and false otherwise.
bool ArenaClientHubProtocol::ProcessHUDMessage(Wocket*, const std::string& line) {
    enum Form { kStatus, kLaneSetup, kTreeDelay, kTiming, kExit, kResults };
    struct Prefix {
        // The left and right lane's prefixes lead to the same record: the lane itself is not
        // written into it, and the competitor is told by CUSTID.
        const char* left;
        const char* right;
        Form form;
        const char* value;  // the status word or the timing key
    };
    // The blank at the end of each prefix is part of it. It keeps "LLE " from matching a line that
    // starts with "LLER ", so the order of the entries does not matter.
    static const Prefix kPrefixes[] = {
        {"LLE ", "RLE ", kStatus, "EnterTrack"},     {"LLT ", "RLT ", kStatus, "Tuning"},
        {"LLER ", "RLER ", kStatus, "EngineRunning"}, {"LLB ", "RLB ", kStatus, "BurnoutComplete"},
        {"LLD ", "RLD ", kStatus, "Disqualified"},   {"LS ", nullptr, kLaneSetup, nullptr},
        {"LLP ", "RLP ", kStatus, "PreStaged"},      {"LLS ", "RLS ", kStatus, "Staged"},
        {"TS ", nullptr, kTreeDelay, nullptr},       {"LLG ", "RLG ", kStatus, "Green"},
        {"LLR ", "RLR ", kStatus, "Red"},            {"LRT ", "RRT ", kTiming, " RT:"},
        {"L60 ", "R60 ", kTiming, " 60FT:"},         {"L330 ", "R330 ", kTiming, " 330FT:"},
        {"L660 ", "R660 ", kTiming, " 660FT:"},      {"L1000 ", "R1000 ", kTiming, " 1000FT:"},
        {"L1260 ", "R1260 ", kTiming, " 1254FT:"},   {"LET ", "RET ", kTiming, " 1320FT:"},
        {"LMPH ", "RMPH ", kTiming, " MPH:"},        {"UI_EXIT ", nullptr, kExit, nullptr},
        {"RACE_RESULTS ", nullptr, kResults, nullptr},
    };
    const Prefix* match = nullptr;
    std::size_t prefixLength = 0;
    for (const Prefix& prefix : kPrefixes) {
        // Entries without a lane have a null right prefix, which is skipped.
        for (const char* text : {prefix.left, prefix.right}) {
            if (text && hasPrefix(line, text)) {
                match = &prefix;
                prefixLength = std::char_traits<char>::length(text);
                break;
            }
        }
        if (match)
            break;
    }
    if (!match)
        return false;
    // The fields after the prefix, taken from the end (lines longer than the work buffer are cut).
    std::string buffer = line.substr(prefixLength, kWorkBuffer - std::min(kWorkBuffer, prefixLength));
    SpeedcastRecord record;
    switch (match->form) {
    // The status comes from the prefix, so this record is never empty, even when the customer is
    // missing.
    case kStatus:
        record.custId = takeLast(buffer, ' ');
        record.status = match->value;
        break;
    case kLaneSetup:
        // "LS 11 L 22 R" gives customer 11 in lane L and opponent 22 in lane R. The fields are
        // read backwards, so the order of these four statements must stay the reverse of the
        // line's.
        record.oppLane = takeLast(buffer, ' ');
        record.oppId = takeLast(buffer, ' ');
        record.custLane = takeLast(buffer, ' ');
        record.custId = takeLast(buffer, ' ');
        break;
    case kTreeDelay:
        record.custId = takeLast(buffer, ' ');
        record.treeDelay = takeLast(buffer, ' ');
        break;
    case kTiming:
        // "LET 7.5 11" becomes "PHASE1RECORD CUSTID:11 1320FT:7.5".
        record.custId = takeLast(buffer, ' ');
        record.timingKey = match->value;
        record.timingValue = takeLast(buffer, ' ');
        break;
    case kExit:
        record.custId = takeLast(buffer, ' ');
        record.command = "REMOVE";
        break;
    case kResults:
        // "RACE_RESULTS 11,WIN,22,LOSE,7.5,11" gives, from the end: lowest ET by 11, 7.5,
        // opponent's result LOSE, opponent 22, own result WIN and customer 11. The last step
        // splits at a blank, as no comma stands before the customer.
        record.lowEtCustId = takeLast(buffer, ',');
        record.lowEt = takeLast(buffer, ',');
        record.oppResult = takeLast(buffer, ',');
        record.oppId = takeLast(buffer, ',');
        record.custResult = takeLast(buffer, ',');
        record.custId = takeLast(buffer, ' ');
        break;
    }
    const std::string text = record.text();
    if (text.empty()) {
        LogStampedMessage(formatText("Process HUD Message Not Parsed <%.480s>", line.c_str()), LogLevel::kTraffic);
        return true;
    }
    std::string lastText;
    deliver(text, lastText);
    if (match->form == kResults) {
        // The same race seen from the other side: the two competitors and their results change
        // places, while the lowest ET and its holder stay the same.
        SpeedcastRecord opponent;
        opponent.oppId = record.custId;
        opponent.custId = record.oppId;
        opponent.oppResult = record.custResult;
        opponent.custResult = record.oppResult;
        opponent.lowEtCustId = record.lowEtCustId;
        opponent.lowEt = record.lowEt;
        // The opponent's record lists OPPID first, then CUSTID.
        std::string second = "PHASE1RECORD";
        const auto add = [&second](const char* key, const std::string& value) {
            if (!value.empty())
                second += std::string(key) + value;
        };
        add(" OPPID:", opponent.oppId);
        add(" CUSTID:", opponent.custId);
        add(" OPPRESULT:", opponent.oppResult);
        add(" CUSTRESULT:", opponent.custResult);
        add(" LOWETCUSTID:", opponent.lowEtCustId);
        add(" LOWET:", opponent.lowEt);
        deliver(second, lastText);
    }
    // Cut to 4,000 so that the time stamp fits the log's line without a further cut.
    LogStampedMessage(lastText.substr(0, 4000), LogLevel::kTraffic);
    return true;
}

} // namespace VykOnline
