#pragma once
// The five lobby tables the hub keeps filled, each a singleton created on first use and kept
// for the process: created events, the arena (event) list, the player list, the speedcast list
// and the lane list with its queue positions per location.

#include "online/lobby_table.h"

#include <array>

namespace VykOnline {

class CreateEventTable : public LobbyTable {
public:
    static CreateEventTable* getSingletonPtr();
private:
    CreateEventTable();
};

// An event's PASSWORD reaches every client in the lobby; the client keeps only whether the
// event is locked ("1"), never the text, and checking it is the hub's.
class ArenaListTable : public LobbyTable {
public:
    // Events the table holds: as many as the event table's scroll range lists.
    static constexpr int kMaxEvents = 100;
    static ArenaListTable* getSingletonPtr();
    bool update(const std::string& line) override;
private:
    ArenaListTable();
};

class PlayerListTable : public LobbyTable {
public:
    static PlayerListTable* getSingletonPtr();
private:
    PlayerListTable();
};

class SpeedcastListTable : public LobbyTable {
public:
    static SpeedcastListTable* getSingletonPtr();
private:
    SpeedcastListTable();
};

class LaneListTable : public LobbyTable {
public:
    static constexpr const char* kLocations[5] = {"PITLANE", "LEFTSTAGINGLANE", "RIGHTSTAGINGLANE", "LEFTRACINGLANE",
                                                  "RIGHTRACINGLANE"};
    static LaneListTable* getSingletonPtr();
    void clear() override;
    // Places handed out in a location (0 for a location that is none of the five).
    int counter(const std::string& location) const;

protected:
    void takeLeadingWord(LobbyRow& row, const std::string& word) override;
    void trackPosition(LobbyRow* incoming, LobbyRow* existing) override;

private:
    LaneListTable();
    int* counterOf(const char* location);
    void closeGap(const std::string& location, std::int32_t position);
    std::array<int, 5> _counters{};
};

} // namespace VykOnline
