#pragma once
// RaceSchedule: the races of one qualifying session or elimination round, run one after another
// in key order. Slots: a race gets consecutive slot numbers from a ring of 4 for its present
// competitors (a race of local computer drivers only, while no slot was given yet, gets none).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace VykVORNX {

class Competitor;
class Race;

class RaceSchedule {
public:
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr std::uint32_t kScheduleTag = 0x5F524753;  // "SGR_"

    RaceSchedule();
    ~RaceSchedule();
    RaceSchedule(const RaceSchedule&) = delete;
    RaceSchedule& operator=(const RaceSchedule&) = delete;

    void clear();
    Race* addRace(Competitor* left, Competitor* right, std::int32_t key);
    // The race stored under exactly `key`; null when none.
    Race* getRace(std::int32_t key) const;
    // The race under `_current`, none past the end.
    Race* getCurrentRace() const;
    void start();
    void step();

    const std::vector<Race*>& getRaces() const { return _races; }
    std::size_t getRaceCount() const { return _races.size(); }
    std::uint32_t getCurrent() const { return _current; }
    bool isInProgress() const { return _inProgress; }
    std::int32_t getElimination() const { return _elimination; }
    void setElimination(std::int32_t elimination) { _elimination = elimination; }
    // Renumbers the keys 0, 1, 2, ... in key order, in the map and in the races.
    void renumber();

    void writeRecord(std::uint8_t* buffer, std::size_t capacity, std::size_t& pos) const;
    void readRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos);

private:
    void _startRace(Race* race);
    void _advanceSlot();

    std::int32_t _slotsGiven = 0;
    std::vector<Race*> _races;  // owned
    std::map<std::int32_t, Race*> _racesByKey;
    std::uint32_t _current = 0;
    std::int32_t _nextSlot = 0;
    bool _inProgress = false;
    std::int32_t _elimination = 0;
};

} // namespace VykVORNX
