#pragma once
// Season: the current run of race events: the competitors taking part, the events in the order
// held, the current event's index, the skill the season started with, and the time-slip store
// (one SlipTable per event). At most one exists; it registers itself as the current season while
// it lives. The drag-race screen creates it, adds competitors and events, begins the current
// event and calls advanceEvent every tick.
//
// The race car reads the current race through the virtual getters; tests of the car stand in
// for the season by overriding them.

#include "game/race/slip_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykResource {
class TrackDescriptor;
}

namespace VykVORNX {

class Competitor;
class Race;
class RaceEvent;
class RaceMarshall;

class Season {
public:
    static constexpr const char* kMagic = "VSFF";
    static constexpr const char* kVersion = "0100";
    static constexpr std::size_t kBodyCapacity = 2097152;  // bytes the save-game screen gives

    Season();
    virtual ~Season();
    Season(const Season&) = delete;
    Season& operator=(const Season&) = delete;

    static Season* getCurrent() { return current(); }

    void addCompetitor(Competitor* competitor);
    // An event at the track, which the event holds a reference to; returns its index.
    int addEvent(VykResource::TrackDescriptor* trackResource, bool startWithEliminations);
    int getEventCount() const { return int(_events.size()); }
    std::uint32_t getCurrentEventIndex() const { return _currentEvent; }
    void setCurrentEventIndex(std::uint32_t index) { _currentEvent = index; }
    RaceEvent* getEvent(int index) const;
    RaceEvent* getCurrentEvent() const;
    bool isCurrentEventRunning() const;
    void advanceEvent();
    int getSkill() const { return _skill; }
    const std::vector<Competitor*>& getCompetitors() const { return _competitors; }

    TimeSlip* createTimeSlip(std::int32_t number, std::int32_t opponentNumber);
    TimeSlip* findTimeSlip(std::int32_t number, int eventIndex = -1, int round = -1, int race = -1) const;
    void swapSlipLanes(int eventIndex = -1, int round = -1, int race = -1);
    SlipTable* getSlipTable(int eventIndex) const;
    // The current event's current race; null at every missing link.
    Race* getCurrentRace() const;

    // The saved-game body; writes at most `capacity` bytes and returns the length, or throws
    // VykError::Error when the body would not fit. magic and version get "VSFF" and "0100".
    std::size_t writeSavedGame(std::uint8_t* buffer, std::size_t capacity, std::string& magic, std::string& version) const;
    // Rebuilds the season from a body of `length` bytes; a body that does not parse throws
    // VykError::Error("Unable to load this file") and leaves the season as it was.
    void readSavedGame(const std::uint8_t* buffer, std::size_t length);

    // ---- what the race car reads
    virtual bool hasCurrentRace() const;
    virtual Competitor* getCurrentRaceCompetitor(int lane) const;
    virtual RaceMarshall* getCurrentRaceMarshall() const;

private:
    static Season*& current() {
        static Season* season = nullptr;
        return season;
    }
    bool _resolve(int& eventIndex, int& round, int& race) const;

    std::vector<std::unique_ptr<SlipTable>> _slipTables;
    std::vector<Competitor*> _competitors;
    std::vector<std::unique_ptr<RaceEvent>> _events;
    std::uint32_t _currentEvent = 0;
    int _skill = 2;
};

} // namespace VykVORNX
