#pragma once
// Season: what the race car reads of the current season: the current event's current race and
// its marshal. Race control implements it; the current season registers itself while it lives.

namespace VykVORNX {

class Competitor;
class RaceMarshall;

class Season {
public:
    Season() { current() = this; }
    virtual ~Season() {
        if (current() == this)
            current() = nullptr;
    }
    Season(const Season&) = delete;
    Season& operator=(const Season&) = delete;

    static Season* getCurrent() { return current(); }

    // True while the current event has a current race.
    virtual bool hasCurrentRace() const = 0;
    // The competitor in that lane of the current race; null without a race or in an empty lane.
    virtual Competitor* getCurrentRaceCompetitor(int lane) const = 0;
    // The marshal of the current race; null when none.
    virtual RaceMarshall* getCurrentRaceMarshall() const = 0;

private:
    static Season*& current() {
        static Season* season = nullptr;
        return season;
    }
};

} // namespace VykVORNX
