#pragma once
// SlipTable: the time slips of one event. Slips are kept for the event's whole life in the order
// made (a slip once handed out stays valid: the race, the competitor and the monitor keep plain
// pointers to it); the [lane][round][race] table is an index into them, 2 lanes of 10 rounds of
// 32 races, and a new slip for a cell replaces the cell's entry, not the older slip.

#include "game/race/time_slip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace VykVORNX {

class SlipTable {
public:
    static constexpr int kRows = 10;
    static constexpr int kSlots = 32;

    SlipTable() = default;
    SlipTable(const SlipTable&) = delete;
    SlipTable& operator=(const SlipTable&) = delete;

    static bool inRange(int lane, int round, int race) {
        return lane >= 0 && lane < 2 && round >= 0 && round < kRows && race >= 0 && race < kSlots;
    }

    // A new slip (every time INVALID_TIME) in the cell of the competitor's lane; null when the
    // competitor is not registered in lane 0 or 1 or the cell lies outside the table.
    TimeSlip* createSlip(int round, int race, std::int32_t number, std::int32_t opponentNumber);
    // Stores a copy of `slip` in the cell (the saved-game reader); null outside the table.
    TimeSlip* storeSlip(int lane, int round, int race, const TimeSlip& slip);
    TimeSlip* getCell(int lane, int round, int race) const {
        return inRange(lane, round, race) ? _cells[std::size_t(lane)][std::size_t(round)][std::size_t(race)] : nullptr;
    }
    void swapCells(int round, int race);
    void clear();
    std::size_t getSlipCount() const { return _slips.size(); }

private:
    std::vector<std::unique_ptr<TimeSlip>> _slips;  // every slip of the event, in the order made
    std::array<std::array<std::array<TimeSlip*, kSlots>, kRows>, 2> _cells{};
};

} // namespace VykVORNX
