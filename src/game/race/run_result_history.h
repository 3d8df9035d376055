#pragma once
// RunResultHistory: the program-wide list of the runs raced since the program started, newest
// first, one entry per time slip (trap speed, elapsed time, reaction time). The full-results page
// adds a run, the drag-race screen clears the list, and the lap-times page reads the ten newest.
// The list owns its entries; it starts empty and is released at program exit.

#include <list>
#include <memory>

namespace VykVORNX {

class TimeSlip;

struct RunResult {
    float speed = 0.0f;         // mph, the slip's trap speed
    float elapsedTime = 0.0f;   // s; INVALID_TIME for a disqualified run
    float reactionTime = 0.0f;  // s
};

class RunResultHistory {
public:
    using Entries = std::list<std::unique_ptr<RunResult>>;

    // The one list of the program.
    static RunResultHistory& get();

    // A new entry from the slip's speed, elapsed time and reaction time, at the front.
    void addRunResult(const TimeSlip& slip);
    // Deletes every entry.
    void clearRunResults() { _entries.clear(); }
    // Newest first.
    const Entries& getRunResults() const { return _entries; }
    // The entry at position n (1 the newest), or null when there are fewer entries.
    const RunResult* getRunResult(int position) const;

private:
    Entries _entries;
};

// The three operations the race screens call.
inline void addRunResult(const TimeSlip& slip) { RunResultHistory::get().addRunResult(slip); }
inline void clearRunResults() { RunResultHistory::get().clearRunResults(); }
inline const RunResultHistory::Entries& getRunResults() { return RunResultHistory::get().getRunResults(); }

} // namespace VykVORNX
