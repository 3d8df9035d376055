/*
 * Keeps a shared list of run results, copying three figures out of each slip so that an entry does
 * not depend on the slip afterwards.
 */
#include "game/race/run_result_history.h"

#include "game/race/time_slip.h"

namespace VykVORNX {

RunResultHistory& RunResultHistory::get() {
    static RunResultHistory history;
    return history;
}

void RunResultHistory::addRunResult(const TimeSlip& slip) {
    auto entry = std::make_unique<RunResult>();
    entry->speed = slip.speed;
    entry->elapsedTime = slip.elapsedTime;
    entry->reactionTime = slip.reactionTime;
    _entries.push_front(std::move(entry));
}

const RunResult* RunResultHistory::getRunResult(int position) const {
    if (position < 1)
        return nullptr;
    int n = 1;
    // Walks from the newest entry: with three entries, position 3 is the oldest and 4 gives null.
    for (const std::unique_ptr<RunResult>& entry : _entries) {
        if (n == position)
            return entry.get();
        ++n;
    }
    return nullptr;
}

} // namespace VykVORNX
