#pragma once
// RaceEvent: one event of a season at one track: its competitors, four qualifying sessions
// (match mode: sessions without end) and a single-elimination ladder of 16, each a race
// schedule, with the points and prize money they earn.
//
// Progress: qualifying 1-4 (_round 0-3) -> ladder of 16 -> rounds of 8, 4, 2, 1 races (_round
// 4-7) -> finished (_round 8).
//
// Points: qualifying places 1-16 get 8 7 6 5 4 4 3 3 2 2 2 2 1 1 1 1 (equal times ordered by
// list order, each keeping its place); the first elimination round, quarter-finals and semi-
// finals pay 7500 / 10000 / 12500 to each present competitor and 20 / 40 / 60 points to the
// winner; the final's winner gets 40000 and 100 points, its loser 80 points.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VykResource {
class TrackDescriptor;
}

namespace VykVORNX {

class Competitor;
class Race;
class RaceSchedule;
class SlipTable;

class RaceEvent {
public:
    static constexpr std::uint32_t kEventTag = 0x52454753;  // "SGER"
    static constexpr int kLadder = 16;
    static constexpr int kPositionRows = 10;
    // The ladder's places: the seeds in row 3, the winners of its rounds of 8, 4 and 2 races in
    // rows 4 to 6 (read back through getPosition(round) as rows round + 2), whether or not the
    // event qualified first.
    static constexpr int kSeedRow = 3;

    // The event at a track (null: none): its name is the track's display name, and it holds a
    // reference to the track until begin, or until it is destroyed.
    RaceEvent(VykResource::TrackDescriptor* trackResource, bool startWithEliminations, bool matchMode);
    ~RaceEvent();
    RaceEvent(const RaceEvent&) = delete;
    RaceEvent& operator=(const RaceEvent&) = delete;

    void begin();
    void advance();
    void abandon();
    bool isFinished() const { return _finished; }
    bool isRunning() const { return _running; }
    bool currentRaceNeedsPlayer() const;
    void addCompetitor(Competitor* competitor);
    // Gives a loaded event its competitor back without seating it: the loaded schedule already
    // holds the races it had, and seating again would add races the saved event never had.
    void restoreCompetitor(Competitor* competitor) { _competitors.push_back(competitor); }
    Race* findRaceOf(const Competitor* competitor) const;
    Competitor* getEventWinner() const;
    int getPosition(int round, const Competitor* competitor) const;
    bool nextRaceInStagingLane(Competitor** left, Competitor** right, std::size_t& cursor) const;
    bool nextCompetitorInPitLane(Competitor** competitor, std::size_t& cursor) const;
    void currentRaceInRacingLane(Competitor** left, Competitor** right) const;

    RaceSchedule* getSchedule() const { return _schedulePtr.get(); }
    Race* getCurrentRace() const;
    std::int32_t getRound() const { return _round; }
    std::int32_t getQualifyingSessions() const { return _qualifyingSessions; }
    bool isEliminationsStarted() const { return _eliminationsStarted; }
    const std::string& getName() const { return _name; }
    // The track the event holds: null once the event has begun, and for a loaded event when no
    // track is installed at all.
    VykResource::TrackDescriptor* getTrackResource() const { return _trackResourcePtr; }
    const std::vector<Competitor*>& getCompetitors() const { return _competitors; }

    void writeRecord(std::uint8_t* buffer, std::size_t capacity, std::size_t& pos) const;
    // Reads the event record, then, for an event not yet finished, takes a reference to the
    // installed track of the record's name, or to the first installed track when that one is
    // gone (the event keeps the name it was saved with).
    void readRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos);
    // Reads past one event record as readRecord does, throwing where it throws, without
    // looking for its track.
    static void skipRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos);
    // A loaded event's ladder places, which the saved game does not hold: rebuilt, once the
    // competitors are back, from their qualifying times, the current schedule and the event's
    // time slips (`slips` may be null). Events outside the ladder get an empty table.
    void restoreLadder(const SlipTable* slips);

private:
    void _newQualifyingSession();
    void _startEliminations();
    void _nextEliminationRound();
    void _assignLaneChoice(Competitor* first, Competitor* second);
    void _updateBestTimes(bool useCurrent);
    void _awardQualifyingPoints(const RaceSchedule& schedule);
    void _awardRoundPoints(const RaceSchedule& schedule);
    void _sortCompetitors();
    void _newSchedule(std::int32_t elimination);
    static int _winnersRow(std::size_t finishedRaceCount);
    void _readFields(const std::uint8_t* buffer, std::size_t length, std::size_t& pos);
    void _releaseTrack();

    std::string _name;
    std::vector<Competitor*> _competitors;
    std::unique_ptr<RaceSchedule> _schedulePtr;
    std::unique_ptr<RaceSchedule> _previousSchedulePtr;
    VykResource::TrackDescriptor* _trackResourcePtr = nullptr;
    bool _running = false;
    bool _eliminationsStarted = false;
    bool _finished = false;
    bool _matchMode = false;
    std::int32_t _qualifyingSessions = 0;
    std::int32_t _round = 0;
    std::map<std::int32_t, std::int32_t> _positions[kPositionRows];
};

} // namespace VykVORNX
