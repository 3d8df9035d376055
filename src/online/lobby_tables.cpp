/*
 * Defines five lobby tables on top of LobbyTable, each a column list handed to the base
 * constructor together with a key column and a removal keyword. Three of them add nothing else.
 * The arena list also rewrites passwords after each update, and the lane list numbers the players
 * waiting in each location. That numbering joins two hooks: takeLeadingWord stores the location in
 * a row, and trackPosition later reads it to hand out positions and close gaps. The per-location
 * counters and the POSITION values in the rows describe the same queues, so they have to change
 * together.
 */
#include "online/lobby_tables.h"

#include <cstring>

namespace VykOnline {

namespace {

// Short names for the column types, so that the lists below stay readable.
constexpr int K = LobbyTable::kKeyword;
constexpr int I = LobbyTable::kInt;
constexpr int F = LobbyTable::kFloat;
constexpr int S = LobbyTable::kString;

// Each list ends with an entry of type 0, and the constructors pass no count beside it.
const LobbyTable::Column kCreateEventColumns[] = {
    {"COMMAND", K}, {"UPDATE", K}, {"ADD", K}, {"REMOVE", K}, {"SESSION_ID", I}, {"EVENT_OWNER", S},
    {"FREE_ARENAS", I}, {"QUEUE_POSITION", I}, {"", 0}};

const LobbyTable::Column kArenaListColumns[] = {
    {"COMMAND", K}, {"UPDATE", K}, {"ADD", K}, {"REMOVE", K}, {"SESSION_ID", I}, {"TRACK_DBID", S},
    {"ARENA_PERMISSIONS", I}, {"CLASS_ID", I}, {"SKILL_LEVEL", I}, {"EVENT_ID", I}, {"ARENA_TYPE", I},
    {"LAP_COUNT", I}, {"MAX_COMPETITORS", I}, {"MIN_QUAL_COMPETITORS", I}, {"OCCUPANCY", I}, {"MAX_SIMUL", I},
    {"PASSWORD", S}, {"AIR_TEMP", F}, {"TRACK_TEMP", F}, {"HUMIDITY", F}, {"ALTITUDE", F}, {"CORR_ALTITUDE", F},
    {"SURFACE", S}, {"BEST_ET", F}, {"BEST_ET_COMPID", S}, {"RACE_STATE", S}, {"START_TIME", I}, {"ARENA_NAME", S},
    {"EVENT_DESC", S}, {"EVENT_MODE", I}, {"EVENT_TYPE", I}, {"", 0}};

const LobbyTable::Column kPlayerListColumns[] = {
    {"COMMAND", K}, {"UPDATE", K}, {"ADD", K}, {"REMOVE", K}, {"SESSION_ID", I}, {"CUSTID", S}, {"", 0}};

const LobbyTable::Column kSpeedcastColumns[] = {
    {"COMMAND", K}, {"CUSTID", S}, {"TREEDELAY", I}, {"STATUS", S}, {"CUSTLANE", I}, {"OPPID", S}, {"OPPLANE", I},
    {"RT", F}, {"60FT", F}, {"330FT", F}, {"660FT", F}, {"1000FT", F}, {"1254FT", F}, {"1320FT", F}, {"MPH", F},
    {"LOWETCUSTID", S}, {"LOWET", F}, {"CUSTRESULT", S}, {"OPPRESULT", S}, {"", 0}};

const LobbyTable::Column kLaneListColumns[] = {
    {"COMMAND", K}, {"UPDATE", K}, {"ADD", K}, {"REMOVE", K}, {"DELETE", K}, {"LOCATION", S}, {"CUSTID", S},
    {"STATUS", S}, {"GUID", S}, {"LC", I}, {"LS", I}, {"WINS", I}, {"Slotnum", I}, {"POSITION", I}, {"", 0}};

} // namespace

CreateEventTable::CreateEventTable() : LobbyTable(kCreateEventColumns, "SESSION_ID", true, "REMOVE") {}
// The function-local static is built on the first call and lives until the process ends, so
// callers must not delete the pointer.
CreateEventTable* CreateEventTable::getSingletonPtr() {
    static CreateEventTable table;
    return &table;
}

ArenaListTable::ArenaListTable() : LobbyTable(kArenaListColumns, "SESSION_ID", false, "REMOVE") {
    setMaxRows(kMaxEvents);
}
ArenaListTable* ArenaListTable::getSingletonPtr() {
    static ArenaListTable table;
    return &table;
}

// Replaces password text with the mark "1" once the base class has taken the line in. All rows are
// checked, not just the one that changed. A password "abc" becomes "1", while an empty or absent
// one stays as it is and still reads as unlocked.
bool ArenaListTable::update(const std::string& line) {
    const bool result = LobbyTable::update(line);
    for (LobbyRow* row = first(); row; row = next()) {
        const char* password = row->getString("PASSWORD");
        if (password && *password && std::strcmp(password, "1") != 0)
            row->setString("PASSWORD", "1");
    }
    // first() and next() share one cursor, which the loop has run to its end. This puts it back on
    // the first row, so a walk begun before an update cannot simply go on after it.
    first();
    return result;
}

PlayerListTable::PlayerListTable() : LobbyTable(kPlayerListColumns, "CUSTID", true, "REMOVE") {}
PlayerListTable* PlayerListTable::getSingletonPtr() {
    static PlayerListTable table;
    return &table;
}

SpeedcastListTable::SpeedcastListTable() : LobbyTable(kSpeedcastColumns, "CUSTID", false, "REMOVE") {}
SpeedcastListTable* SpeedcastListTable::getSingletonPtr() {
    static SpeedcastListTable table;
    return &table;
}

// The removal keyword is DELETE here, where the other four tables pass REMOVE.
LaneListTable::LaneListTable() : LobbyTable(kLaneListColumns, "CUSTID", true, "DELETE") {}
LaneListTable* LaneListTable::getSingletonPtr() {
    static LaneListTable table;
    return &table;
}

// Rows and counters are emptied together; with counters left over, the first player of a refilled
// lane would not get position 0.
void LaneListTable::clear() {
    LobbyTable::clear();
    _counters.fill(0);
}

// Gives a pointer into _counters so that trackPosition can change the count in place. A null or
// unknown location gives null, which callers must test.
int* LaneListTable::counterOf(const char* location) {
    if (!location)
        return nullptr;
    for (std::size_t i = 0; i < 5; ++i)
        if (std::strcmp(kLocations[i], location) == 0)
            return &_counters[i];
    return nullptr;
}

int LaneListTable::counter(const std::string& location) const {
    for (std::size_t i = 0; i < 5; ++i)
        if (location == kLocations[i])
            return _counters[i];
    return 0;
}

void LaneListTable::takeLeadingWord(LobbyRow& row, const std::string& word) { row.addString("LOCATION", word); }

// Moves everyone behind a vacated place up by one. With positions 0, 1 and 2 and a gap at 1, the
// row at 2 becomes 1 and the row at 0 stays. Rows without a position are skipped, and the strict
// comparison leaves a row standing at the vacated position itself alone.
void LaneListTable::closeGap(const std::string& location, std::int32_t position) {
    for (auto& row : rows()) {
        const char* rowLocation = row->getString("LOCATION");
        bool has = false;
        const std::int32_t rowPosition = row->getInt("POSITION", &has);
        if (rowLocation && location == rowLocation && has && rowPosition > position)
            row->setInt("POSITION", rowPosition - 1);
    }
}

// Keeps the queue numbers right when a row arrives, moves or goes. Without a new location the old
// place is given up; without an old one a place is taken; a changed location does both. With the
// location unchanged nothing is done, so the player keeps the place already held.
void LaneListTable::trackPosition(LobbyRow* incoming, LobbyRow* existing) {
    const char* newLocation = incoming ? incoming->getString("LOCATION") : nullptr;
    if (incoming && incoming->findValue("POSITION"))
        return;  // an explicit position is used unchanged
    // Copied as a string because the text is still needed after the existing row has been changed.
    const std::string oldLocation = existing && existing->getString("LOCATION") ? existing->getString("LOCATION") : "";
    const bool hasOld = existing && existing->getString("LOCATION");
    bool hadPosition = false;
    const std::int32_t oldPosition = existing ? existing->getInt("POSITION", &hadPosition) : 0;
    // A counter never goes below 0, whatever positions the hub gave explicitly.
    const auto leave = [this](const std::string& location) {
        if (int* counter = counterOf(location.c_str()); counter && *counter > 0)
            --*counter;
    };
    // Returns the count before raising it, so positions start at 0: the third player in a lane
    // gets 2 and the counter becomes 3. An unknown location gives 0 and counts nothing.
    const auto take = [this](const char* location) {
        int* counter = counterOf(location);
        return counter ? (*counter)++ : 0;
    };
    if (!newLocation) {
        if (hasOld) {
            leave(oldLocation);
            // The position goes together with the place, so closeGap no longer sees this row as
            // part of the queue.
            existing->removeValue("POSITION");
            if (hadPosition)
                closeGap(oldLocation, oldPosition);
        }
        return;
    }
    if (!hasOld) {
        incoming->addInt("POSITION", take(newLocation));
        return;
    }
    if (oldLocation != newLocation) {
        // The new place is taken at the end of the new lane, and only then is the old lane closed
        // up. The two lanes have different counters, so neither step disturbs the other.
        const int position = take(newLocation);
        leave(oldLocation);
        if (hadPosition)
            closeGap(oldLocation, oldPosition);
        incoming->addInt("POSITION", position);
    }
}

} // namespace VykOnline
