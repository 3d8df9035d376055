/*
 * Files slips by lane, round and race while a separate list owns them, so replacing or swapping a
 * cell never frees a slip that others still point to; only clear and destruction do.
 */
#include "game/race/slip_table.h"

#include "game/race/competitor.h"

namespace VykVORNX {

TimeSlip* SlipTable::createSlip(int round, int race, std::int32_t number, std::int32_t opponentNumber) {
    Competitor* competitor = Competitor::findRegistered(number);
    // An unregistered competitor gets lane -1, which fails the range check, so no slip is made.
    const int lane = competitor != nullptr ? competitor->getLane() : -1;
    if (!inRange(lane, round, race))
        return nullptr;
    _slips.push_back(std::make_unique<TimeSlip>(race, round, number, opponentNumber));
    TimeSlip* slip = _slips.back().get();
    _cells[std::size_t(lane)][std::size_t(round)][std::size_t(race)] = slip;
    return slip;
}

TimeSlip* SlipTable::storeSlip(int lane, int round, int race, const TimeSlip& slip) {
    if (!inRange(lane, round, race))
        return nullptr;
    _slips.push_back(std::make_unique<TimeSlip>(slip));
    TimeSlip* stored = _slips.back().get();
    _cells[std::size_t(lane)][std::size_t(round)][std::size_t(race)] = stored;
    return stored;
}

void SlipTable::swapCells(int round, int race) {
    if (inRange(0, round, race))
        std::swap(_cells[0][std::size_t(round)][std::size_t(race)], _cells[1][std::size_t(round)][std::size_t(race)]);
}

void SlipTable::clear() {
    // The cells are emptied along with the list, since they would otherwise point to freed slips.
    for (auto& lane : _cells)
        for (auto& row : lane)
            row.fill(nullptr);
    _slips.clear();
}

} // namespace VykVORNX
