/*
 * Runs one race event from qualifying through a knockout ladder to the final, for competitors it
 * points to but does not delete. begin() builds and starts the first schedule; each later
 * advance() either steps the schedule in progress or, once that has run out, settles points and
 * best times and replaces it. Successive schedules share the list of competitors, which sorting
 * reorders, and a session counter and round counter that select the next stage. Results must be
 * settled before the schedule is replaced, because they are read from its races. Ladder places are
 * kept by competitor number; they are not saved, so restoreLadder() works them out again after
 * loading.
 */
#include "game/race/race_event.h"

#include "files/resources/track_descriptor.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_schedule.h"
#include "core/time/clock.h"
#include "game/race/race_view.h"
#include "game/race/resource_list.h"
#include "game/race/saved_game_io.h"
#include "game/race/slip_table.h"
#include "track/traffic_control.h"
#include "track/track.h"

#include <algorithm>
#include <array>
#include <set>

namespace VykVORNX {

namespace {

// Indexed by finishing place counted from 0, so the fastest qualifier gets 8 points and the
// sixteenth gets 1. Places beyond the table earn nothing.
constexpr float kQualifyingPoints[16] = {8, 7, 6, 5, 4, 4, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1};

// First-round pairs of the ladder (seeds counted from 1) and their keys, in race order.
struct LadderRace {
    int left, right, key;
};
// The order fixes the ladder: neighbouring entries meet in the next round, so the winner of 1 v 16
// races the winner of 8 v 9. The key is 8 minus the left seed, so 7 - key gives the better seed's
// place counted from 0: key 7 gives place 0, key 0 gives place 7. Reordering the rows or changing
// the keys would break both the pairing and the recorded places.
constexpr LadderRace kFirstRound[8] = {{1, 16, 7}, {8, 9, 0}, {4, 13, 4}, {5, 12, 3}, {2, 15, 6}, {7, 10, 1}, {3, 14, 5}, {6, 11, 2}};

// With useCurrent false the previous slip is preferred and the current one is only a fallback, so
// the result is null only when the competitor has neither.
TimeSlip* judgedSlip(const Competitor* c, bool useCurrent) {
    if (useCurrent)
        return c->getCurrentTimeSlip();
    return c->getPreviousTimeSlip() != nullptr ? c->getPreviousTimeSlip() : c->getCurrentTimeSlip();
}

} // namespace

// Takes its own reference on the track when one is given; _releaseTrack() gives it back. A null
// track is accepted and leaves the name as it was.
RaceEvent::RaceEvent(VykResource::TrackDescriptor* trackResource, bool startWithEliminations, bool matchMode)
    : _trackResourcePtr(trackResource), _eliminationsStarted(startWithEliminations), _matchMode(matchMode) {
    if (_trackResourcePtr != nullptr) {
        _name = _trackResourcePtr->getDisplayName();
        _trackResourcePtr->addRef();
    }
}

RaceEvent::~RaceEvent() { _releaseTrack(); }

// The pointer is cleared after the release, so repeated calls from begin(), readRecord() and the
// destructor give the reference back once.
void RaceEvent::_releaseTrack() {
    if (_trackResourcePtr != nullptr)
        _trackResourcePtr->release();
    _trackResourcePtr = nullptr;
}

Race* RaceEvent::getCurrentRace() const { return _schedulePtr != nullptr ? _schedulePtr->getCurrentRace() : nullptr; }

void RaceEvent::begin() {
    if (Track* track = Track::getSingletonPtr(); track != nullptr && track->getTrafficControl() != nullptr) {
        // Only the staging approach stays open until the race and the competitors open the rest.
        track->getTrafficControl()->restartStartArea();
        track->getTrafficControl()->accessATP(0, 0, 1);
    }
    _running = true;
    for (Competitor* c : _competitors)
        if (c != nullptr)
            c->beginRound();
    // An event already in its eliminations keeps a schedule it has, such as one read from a saved
    // game; seeding again would throw away its ladder.
    if (_eliminationsStarted) {
        if (_schedulePtr == nullptr)
            _startEliminations();
    } else {
        _newQualifyingSession();
    }
    if (_schedulePtr != nullptr)
        _schedulePtr->start();
    // The race screen has loaded the track by now and keeps its own reference.
    _releaseTrack();
}

// Moves the event on by one step. While races remain in a running schedule it only steps that
// schedule; otherwise the stage is over and the counters choose what follows. With the counters
// starting at 0, a full event has four qualifying sessions, the first from begin() and three from
// here, and then ladder rounds of 8, 4, 2 and 1 races.
void RaceEvent::advance() {
    if (_schedulePtr != nullptr && _schedulePtr->isInProgress() && _schedulePtr->getCurrent() < _schedulePtr->getRaceCount()) {
        RaceView* view = RaceView::getInstance();
        // The competitors' round checks run only while the player's race is on and the race clock
        // is going.
        if (currentRaceNeedsPlayer() && view != nullptr && view->getRaceClock() != nullptr && view->getRaceClock()->isRunning())
            for (Competitor* c : _competitors)
                if (c != nullptr)
                    c->checkRound();
        _schedulePtr->step();
        return;
    }
    if (_finished)
        return;
    // In match mode this branch is taken each time, and neither counter moves, so two-lane
    // sessions follow one another without ever reaching the ladder.
    if (!_eliminationsStarted && (_qualifyingSessions < 3 || _matchMode)) {
        _newQualifyingSession();
        if (!_matchMode) {
            ++_qualifyingSessions;
            ++_round;
        }
        _schedulePtr->start();
        _updateBestTimes(false);
    } else if (!_eliminationsStarted && _qualifyingSessions == 3) {
        // The fourth session's times count: its slips are the competitors' current ones.
        _updateBestTimes(true);
        // The points must be given before _startEliminations(), which replaces this schedule and
        // may drop competitors from the list. The best times must already include the last
        // session, since the order is made from them.
        _awardQualifyingPoints(*_schedulePtr);
        _startEliminations();
        _eliminationsStarted = true;
        ++_round;
    } else if (_schedulePtr != nullptr) {
        // The count is taken before _nextEliminationRound() puts another schedule in place; it
        // tells whether this was the final.
        const std::size_t n = _schedulePtr->getRaceCount();
        _awardRoundPoints(*_schedulePtr);
        if (n >= 2) {
            _nextEliminationRound();
            ++_round;
        } else {
            _finished = true;
            _running = false;
            // The round counter moves past the final as well: 4 at the ladder's first round after
            // qualifying, 7 during the final, 8 once it is decided. restoreLadder() allows for
            // this extra step.
            ++_round;
            if (RaceView* view = RaceView::getInstance(); view != nullptr && view->isRunning())
                view->stop();
            for (Competitor* c : _competitors)
                if (c != nullptr)
                    c->endRound();
            _qualifyingSessions = 0;
        }
    }
    // Starts a ladder round that was just built. A new qualifying session was already started in
    // its own branch, and a schedule with no race left is not started again.
    if (_schedulePtr != nullptr && !_schedulePtr->isInProgress() && _schedulePtr->getCurrent() < _schedulePtr->getRaceCount())
        _schedulePtr->start();
}

// Stops the event early: the race view first, then the competitors' rounds, then the races. Races
// are closed only if the schedule still has some to run, and the current one is also ended if it
// still holds its marshal. The schedule itself is kept.
void RaceEvent::abandon() {
    _running = false;
    if (RaceView* view = RaceView::getInstance(); view != nullptr && view->isRunning())
        view->stop();
    for (Competitor* c : _competitors)
        if (c != nullptr)
            c->endRound();
    if (_schedulePtr != nullptr && _schedulePtr->getCurrent() < _schedulePtr->getRaceCount()) {
        for (Race* race : _schedulePtr->getRaces())
            if (race->needsDriving())
                race->close();
        if (Race* current = _schedulePtr->getCurrentRace(); current != nullptr && current->getMarshall() != nullptr)
            current->end();
    }
    _qualifyingSessions = 0;
}

bool RaceEvent::currentRaceNeedsPlayer() const {
    Race* race = getCurrentRace();
    return race != nullptr && race->needsDriving();
}

// Adds a late entrant. With a schedule in place, the entrant takes the first empty lane in race
// order, left before right, or a new race if there is none.
void RaceEvent::addCompetitor(Competitor* competitor) {
    _competitors.push_back(competitor);
    if (_schedulePtr == nullptr)
        return;
    Race* current = _schedulePtr->getCurrentRace();
    for (Race* race : _schedulePtr->getRaces()) {
        // The current race is passed over even when it has an empty lane, so its pairing does not
        // change once its turn has come.
        if (race == current)
            continue;
        if (race->getLeft() == nullptr) {
            race->setCompetitor(0, competitor);
            if (competitor != nullptr)
                competitor->setLane(0);
            return;
        }
        if (race->getRight() == nullptr) {
            race->setCompetitor(1, competitor);
            if (competitor != nullptr)
                competitor->setLane(1);
            return;
        }
    }
    // Keys count from 0, so the race count is the next free one: with races 0 to 3 in the schedule
    // the new race gets key 4.
    _schedulePtr->addRace(competitor, nullptr, std::int32_t(_schedulePtr->getRaceCount()));
}

// Returns the first race with this competitor in either lane. A null argument matches the first
// race with an empty lane.
Race* RaceEvent::findRaceOf(const Competitor* competitor) const {
    if (_schedulePtr == nullptr)
        return nullptr;
    for (Race* race : _schedulePtr->getRaces())
        if (race->getLeft() == competitor || race->getRight() == competitor)
            return race;
    return nullptr;
}

// Gives an answer only for a schedule of exactly one race, which is the ladder's final or a
// session of one pair. It stays null until the result is decided, and also when the decided race
// has no winner.
Competitor* RaceEvent::getEventWinner() const {
    if (_schedulePtr == nullptr || _schedulePtr->getRaceCount() != 1)
        return nullptr;
    Race* race = _schedulePtr->getRaces().front();
    return race->isResultDecided() ? race->getWinner() : nullptr;
}

int RaceEvent::getPosition(int round, const Competitor* competitor) const {
    // Rows are offset by two so that negative rounds can be asked for: round -2 reads row 0. The
    // range check covers both ends before the row is used.
    const int row = round + 2;
    if (competitor == nullptr || row < 0 || row >= kPositionRows)
        return -1;
    auto it = _positions[row].find(competitor->getNumber());
    // Places are stored from 0 and returned from 1, which leaves -1 free to mean that no place is
    // recorded.
    return it != _positions[row].end() ? it->second + 1 : -1;
}

// Resumes a scan at cursor and stops at the next race with at least one competitor in the staging
// lane. A lane whose competitor is elsewhere comes back as null. At the end of the list the cursor
// returns to 0, ready for a new scan, and the outputs are left untouched.
bool RaceEvent::nextRaceInStagingLane(Competitor** left, Competitor** right, std::size_t& cursor) const {
    if (_schedulePtr == nullptr)
        return false;
    const auto& races = _schedulePtr->getRaces();
    if (cursor >= races.size()) {
        cursor = 0;
        return false;
    }
    for (std::size_t i = cursor; i < races.size(); ++i) {
        Competitor* l = races[i]->getLeft();
        Competitor* r = races[i]->getRight();
        const bool lIn = l != nullptr && l->getState() == Competitor::IN_STAGING_LANE;
        const bool rIn = r != nullptr && r->getState() == Competitor::IN_STAGING_LANE;
        if (lIn || rIn) {
            if (left != nullptr)
                *left = lIn ? l : nullptr;
            if (right != nullptr)
                *right = rIn ? r : nullptr;
            cursor = i + 1;
            return true;
        }
    }
    cursor = 0;
    return false;
}

// Resumes a scan at cursor. A scan that runs out sets the output to null and leaves the cursor at
// the end of the list; a call that begins there resets the cursor to 0 and returns false without
// writing the output.
bool RaceEvent::nextCompetitorInPitLane(Competitor** competitor, std::size_t& cursor) const {
    if (cursor >= _competitors.size()) {
        cursor = 0;
        return false;
    }
    for (; cursor < _competitors.size(); ++cursor) {
        Competitor* c = _competitors[cursor];
        if (c != nullptr && c->getState() == Competitor::IN_PIT_LANE) {
            if (competitor != nullptr)
                *competitor = c;
            ++cursor;
            return true;
        }
    }
    if (competitor != nullptr)
        *competitor = nullptr;
    return false;
}

// Both outputs are cleared first, so a caller gets null for a lane that is empty, whose competitor
// is not in the racing lane, or when there is no current race.
void RaceEvent::currentRaceInRacingLane(Competitor** left, Competitor** right) const {
    if (left != nullptr)
        *left = nullptr;
    if (right != nullptr)
        *right = nullptr;
    Race* race = getCurrentRace();
    if (race == nullptr)
        return;
    if (left != nullptr && race->getLeft() != nullptr && race->getLeft()->getState() == Competitor::IN_RACING_LANE)
        *left = race->getLeft();
    if (right != nullptr && race->getRight() != nullptr && race->getRight()->getState() == Competitor::IN_RACING_LANE)
        *right = race->getRight();
}

// Keeps exactly one earlier schedule. The one before that is destroyed by the move, so pointers
// into it must not be held across two changes of schedule.
void RaceEvent::_newSchedule(std::int32_t elimination) {
    _previousSchedulePtr = std::move(_schedulePtr);
    _schedulePtr = std::make_unique<RaceSchedule>();
    _schedulePtr->setElimination(elimination);
}

void RaceEvent::_sortCompetitors() {
    // Fastest qualifying time first; equal times keep their list order; empty places last.
    std::stable_sort(_competitors.begin(), _competitors.end(), [](const Competitor* a, const Competitor* b) {
        // Two empty places compare as equal, which the sort needs for a consistent ordering.
        if (a == nullptr || b == nullptr)
            return a != nullptr && b == nullptr;
        return a->getQualifyingTime() < b->getQualifyingTime();
    });
}

// Pairs neighbours in the sorted list, first with second, third with fourth. With an odd number
// the last one runs alone in the left lane.
void RaceEvent::_newQualifyingSession() {
    _newSchedule(0);
    _sortCompetitors();
    const std::size_t n = _competitors.size();
    std::int32_t key = 0;
    for (std::size_t i = 0; i < n; i += 2) {
        Competitor* first = _competitors[i];
        Competitor* second = i + 1 < n ? _competitors[i + 1] : nullptr;
        _assignLaneChoice(first, second);
        _schedulePtr->addRace(first, second, key++);
    }
    // Empty races fill the session up to the largest listed power of two below the number of
    // places. Twelve places make 6 races and are padded to 8; sixteen make 8 and need none;
    // seventeen make 9 and are padded to 16. A single place matches no entry and keeps its one
    // race.
    std::size_t padTo = 0;
    for (std::size_t b : {32u, 16u, 8u, 4u, 2u, 1u})
        if (b < n) {
            padTo = b;
            break;
        }
    while (_schedulePtr->getRaceCount() < padTo)
        _schedulePtr->addRace(nullptr, nullptr, key++);
}

// Seeds the ladder by qualifying time. The list is brought to exactly kLadder places, because the
// first-round table addresses them directly: missing entrants become null, and the slowest beyond
// the limit have their round ended and leave the list for good. The caller starts the schedule.
void RaceEvent::_startEliminations() {
    auto fresh = std::make_unique<RaceSchedule>();
    fresh->setElimination(1);
    _sortCompetitors();
    while (_competitors.size() < std::size_t(kLadder))
        _competitors.push_back(nullptr);
    while (_competitors.size() > std::size_t(kLadder)) {
        if (Competitor* dropped = _competitors.back())
            dropped->endRound();
        _competitors.pop_back();
    }
    for (int seed = 0; seed < kLadder; ++seed)
        if (_competitors[std::size_t(seed)] != nullptr)
            _positions[kSeedRow][_competitors[std::size_t(seed)]->getNumber()] = seed;
    for (const LadderRace& r : kFirstRound)
        fresh->addRace(_competitors[std::size_t(r.left - 1)], _competitors[std::size_t(r.right - 1)], r.key);
    for (Race* race : fresh->getRaces())
        _assignLaneChoice(race->getLeft(), race->getRight());
    _previousSchedulePtr = std::move(_schedulePtr);
    _schedulePtr = std::move(fresh);
}

// Builds the next round from the winners of the current one. A race without a winner passes on an
// empty lane, so its neighbour's winner may stand alone.
void RaceEvent::_nextEliminationRound() {
    auto fresh = std::make_unique<RaceSchedule>();
    fresh->setElimination(1);
    RaceSchedule& finished = *_schedulePtr;
    // An odd number of races gets an empty partner race, so that the last winner is not left out
    // by the loop, which takes races in twos.
    if (finished.getRaceCount() % 2 == 1)
        finished.addRace(nullptr, nullptr, std::int32_t(finished.getRaceCount()));
    const std::int32_t last = std::int32_t(finished.getRaceCount()) - 1;
    const auto& races = finished.getRaces();
    const int row = _winnersRow(races.size());
    for (std::size_t i = 0; i + 1 < races.size(); i += 2) {
        Race* a = races[i];
        Race* b = races[i + 1];
        Competitor* wa = a->getWinner();
        Competitor* wb = b->getWinner();
        // The pair inherits the larger key, which belongs to the better-seeded half. From the
        // first round, keys 7 and 0 give 7, and keys 4 and 3 give 4.
        fresh->addRace(wa, wb, std::max(a->getKey(), b->getKey()));
        if (wa != nullptr)
            _positions[row][wa->getNumber()] = last - a->getKey();
        if (wb != nullptr)
            _positions[row][wb->getNumber()] = last - b->getKey();
        _assignLaneChoice(wa, wb);
    }
    // The inherited keys 7, 4, 6, 5 become 3, 0, 2, 1. Without this the next round's places, 3
    // minus the key, would fall below zero.
    fresh->renumber();
    _previousSchedulePtr = std::move(_schedulePtr);
    _schedulePtr = std::move(fresh);
}

int RaceEvent::_winnersRow(std::size_t finishedRaceCount) {
    // Filed by the ladder round rather than the round counter, so an event that started with the
    // ladder (round counter 0 at its seeding) keeps its places where getPosition reads them.
    const int ladderRound = finishedRaceCount > 4 ? 0 : finishedRaceCount >= 3 ? 1 : finishedRaceCount == 2 ? 2 : 3;
    // Eight finished races file under the row just after the seeds, four under the next, two under
    // the one after that. The limit keeps the row inside the table.
    return std::min(kSeedRow + 1 + ladderRound, kPositionRows - 1);
}

// Grants the choice of lane and never takes one away. A competitor without an opponent gets it, as
// does the only one of two with a slip; with no slips at all neither is given it.
void RaceEvent::_assignLaneChoice(Competitor* first, Competitor* second) {
    if (first == nullptr || second == nullptr) {
        if (first != nullptr)
            first->setLaneChoice(true);
        if (second != nullptr)
            second->setLaneChoice(true);
        return;
    }
    const TimeSlip* a = first->getCurrentTimeSlip();
    const TimeSlip* b = second->getCurrentTimeSlip();
    if (a == nullptr || b == nullptr) {
        if (a != nullptr)
            first->setLaneChoice(true);
        else if (b != nullptr)
            second->setLaneChoice(true);
        return;
    }
    // On equal times the first competitor does not win the comparison, so a second one without a
    // foul gets the choice. If both fouled, nobody does.
    if (a->elapsedTime < b->elapsedTime && a->foulTime == INVALID_TIME)
        first->setLaneChoice(true);
    else if (b->foulTime == INVALID_TIME)
        second->setLaneChoice(true);
}

// Lowers each qualifying time to the judged slip's elapsed time when that is quicker. Runs without
// a time and runs with a foul do not count.
void RaceEvent::_updateBestTimes(bool useCurrent) {
    for (Competitor* c : _competitors) {
        if (c == nullptr)
            continue;
        const TimeSlip* slip = judgedSlip(c, useCurrent);
        if (slip != nullptr && slip->elapsedTime != INVALID_TIME && slip->foulTime == INVALID_TIME &&
            slip->elapsedTime < c->getQualifyingTime())
            c->setQualifyingTime(slip->elapsedTime);
    }
}

// Ranks the competitors found in the schedule's races, not the event's list, and leaves out those
// without a qualifying time. With twelve timed, the slowest still gets 2 points.
void RaceEvent::_awardQualifyingPoints(const RaceSchedule& schedule) {
    std::vector<Competitor*> field;
    for (Race* race : schedule.getRaces())
        for (Competitor* c : std::initializer_list<Competitor*>{race->getLeft(), race->getRight()})
            if (c != nullptr && c->getQualifyingTime() != INVALID_TIME)
                field.push_back(c);
    // By time, equal times in list order: each competitor keeps a place of its own.
    std::stable_sort(field.begin(), field.end(),
                     [](const Competitor* a, const Competitor* b) { return a->getQualifyingTime() < b->getQualifyingTime(); });
    for (std::size_t place = 0; place < field.size() && place < 16; ++place)
        field[place]->addMatchPoints(kQualifyingPoints[place]);
}

// Pays a finished ladder round by its number of races. Winning all four rounds brings 20 + 40 + 60
// + 100 = 220 points and 7500 + 10000 + 12500 + 40000 = 70000 in money.
void RaceEvent::_awardRoundPoints(const RaceSchedule& schedule) {
    const std::size_t n = schedule.getRaceCount();
    if (n == 0)
        return;
    for (Race* race : schedule.getRaces()) {
        Competitor* winner = race->getWinner();
        Competitor* sides[2] = {race->getLeft(), race->getRight()};
        if (n == 1) {
            // The champion outscores the runner-up: 100 points and the prize to the winner, 80
            // points to the loser; without a winner both get 80.
            for (Competitor* c : sides) {
                if (c == nullptr)
                    continue;
                if (winner == nullptr) {
                    c->addMatchPoints(80.0f);
                } else if (c == winner) {
                    c->addMoney(40000.0f);
                    c->addMatchPoints(100.0f);
                } else {
                    c->addMatchPoints(80.0f);
                }
            }
            continue;
        }
        const float money = n > 4 ? 7500.0f : n >= 3 ? 10000.0f : 12500.0f;
        const float points = n > 4 ? 20.0f : n >= 3 ? 40.0f : 60.0f;
        // Before the final, both sides are paid the round's money just for taking part; only the
        // points depend on winning.
        for (Competitor* c : sides)
            if (c != nullptr)
                c->addMoney(money);
        // A race without a winner gives the round's points to both sides.
        if (winner != nullptr) {
            winner->addMatchPoints(points);
        } else {
            for (Competitor* c : sides)
                if (c != nullptr)
                    c->addMatchPoints(points);
        }
    }
}

// Writes the schedule flag, the schedule if there is one, then the tagged event fields;
// _readFields() must read them in the same order. The ladder places, match mode and the finished
// flag are not part of the record.
void RaceEvent::writeRecord(std::uint8_t* buffer, std::size_t capacity, std::size_t& pos) const {
    SavedGameWriter head(buffer, capacity, pos);
    head.flag(_schedulePtr != nullptr);
    pos = head.position();
    if (_schedulePtr != nullptr)
        _schedulePtr->writeRecord(buffer, capacity, pos);
    // A second writer is needed because the schedule's record has moved pos on since the first one
    // stopped.
    SavedGameWriter out(buffer, capacity, pos);
    out.u32(kEventTag);
    out.flag(_running);
    out.flag(_eliminationsStarted);
    out.i32(_qualifyingSessions);
    out.i32(_round);
    out.text(_name);
    pos = out.position();
}

void RaceEvent::readRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos) {
    // The fields come first because the track is looked up by the name they hold. The old track is
    // released before its pointer is overwritten, or its reference would be lost.
    _readFields(buffer, length, pos);
    _releaseTrack();
    // A track no longer installed: the first one listed stands in, so the saved season can still
    // be raced. Null only when no track is installed at all (the race screen refuses the race).
    if (!_finished)
        _trackResourcePtr = ResourceList::acquireTrack(_name, true);
}

void RaceEvent::skipRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos) {
    // A temporary event takes in the fields just to move pos past the record. No track is
    // acquired, since that happens only in readRecord().
    RaceEvent(nullptr, false, false)._readFields(buffer, length, pos);
}

void RaceEvent::_readFields(const std::uint8_t* buffer, std::size_t length, std::size_t& pos) {
    SavedGameReader head(buffer, length, pos);
    const bool hasSchedule = head.flag();
    pos = head.position();
    if (hasSchedule) {
        // An existing schedule is read into rather than replaced, and a record without a schedule
        // leaves it as it is.
        if (_schedulePtr == nullptr)
            _schedulePtr = std::make_unique<RaceSchedule>();
        _schedulePtr->readRecord(buffer, length, pos);
    }
    SavedGameReader in(buffer, length, pos);
    in.tag(kEventTag);
    _running = in.flag();
    _eliminationsStarted = in.flag();
    // The arguments 3 and 8 here and in the next line equal the highest values advance() brings
    // these counters to.
    _qualifyingSessions = in.count(3);
    _round = in.count(8);
    _name = in.text();
    pos = in.position();
}

// Rebuilds the seeds and each finished round's places from the current schedule and the filed
// slips. The event's record and its competitors, with their qualifying times, must be in place
// first. The old places are cleared before any check, so an event outside the ladder, or one whose
// counters do not fit, ends up with none.
void RaceEvent::restoreLadder(const SlipTable* slips) {
    for (auto& row : _positions)
        row.clear();
    if (!_eliminationsStarted || _schedulePtr == nullptr || _schedulePtr->getElimination() != 1)
        return;
    // Ladder rounds finished before the current schedule, from its race count.
    int done = 0;
    switch (_schedulePtr->getRaceCount()) {
    case 8: done = 0; break;
    case 4: done = 1; break;
    case 2: done = 2; break;
    case 1: done = 3; break;
    default: return;
    }
    // The round counter of the ladder's first round, under which its slips are filed: 4 after
    // four qualifying sessions (0 to 3), 0 for an event that started with the ladder; the counter
    // is one further once the final has been decided.
    constexpr int kAfterQualifying = 4;
    // With two races left, two rounds are done, so a round counter of 6 puts the ladder's start at
    // 4. After a decided final the counter is 8 and gives 5, which the next step brings back to 4.
    int first = _round - done;
    if (done == 3 && first != 0 && first != kAfterQualifying)
        --first;
    if (first != 0 && first != kAfterQualifying)
        return;

    auto entrant = [this](std::int32_t number) -> Competitor* {
        for (Competitor* c : _competitors)
            if (c != nullptr && c->getNumber() == number)
                return c;
        return nullptr;
    };
    // The entrants whose slips are filed under a round and race key, in either lane.
    auto slipsOf = [&](int round, int key) {
        std::vector<Competitor*> found;
        for (int lane = 0; lane < 2 && slips != nullptr; ++lane)
            if (const TimeSlip* slip = slips->getCell(lane, round, key); slip != nullptr && slip->roundIndex == round)
                if (Competitor* c = entrant(slip->competitorId); c != nullptr && std::find(found.begin(), found.end(), c) == found.end())
                    found.push_back(c);
        return found;
    };

    // Seeds: the order the ladder was seeded in (fastest qualifying time first, list order among
    // equal times); each first-round race's pair, taken from the schedule or the slips, puts its
    // two entrants under that race's two seeds, the better-ranked one under the higher seed.
    std::vector<Competitor*> ranked;
    for (Competitor* c : _competitors)
        if (c != nullptr)
            ranked.push_back(c);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Competitor* a, const Competitor* b) { return a->getQualifyingTime() < b->getQualifyingTime(); });
    auto rank = [&](const Competitor* c) { return std::find(ranked.begin(), ranked.end(), c) - ranked.begin(); };
    std::array<Competitor*, kLadder> seeds{};
    std::set<const Competitor*> placed;
    for (const LadderRace& r : kFirstRound) {
        std::vector<Competitor*> pair;
        if (done == 0) {
            if (const Race* race = _schedulePtr->getRace(r.key))
                for (Competitor* c : {race->getLeft(), race->getRight()})
                    if (c != nullptr)
                        pair.push_back(c);
        } else {
            pair = slipsOf(first, r.key);
        }
        // An entrant already placed by an earlier race is dropped here, so nobody holds two seeds.
        std::erase_if(pair, [&](const Competitor* c) { return placed.count(c) != 0; });
        if (pair.empty()) {
            // Nothing recorded for this race: the seeding order stands.
            for (int seed : {r.left, r.right})
                if (std::size_t(seed - 1) < ranked.size() && placed.count(ranked[std::size_t(seed - 1)]) == 0)
                    pair.push_back(ranked[std::size_t(seed - 1)]);
        }
        std::stable_sort(pair.begin(), pair.end(), [&](const Competitor* a, const Competitor* b) { return rank(a) < rank(b); });
        // A lone entrant takes the race's better seed, and the other seed stays empty.
        if (!pair.empty())
            seeds[std::size_t(r.left - 1)] = pair[0];
        if (pair.size() > 1)
            seeds[std::size_t(r.right - 1)] = pair[1];
        placed.insert(pair.begin(), pair.end());
    }
    for (int seed = 0; seed < kLadder; ++seed)
        if (seeds[std::size_t(seed)] != nullptr)
            _positions[kSeedRow][seeds[std::size_t(seed)]->getNumber()] = seed;

    // The finished rounds played again on paper: a race's winner is whichever of its two went on
    // to race in a later round (its slips) or stands in the current schedule.
    struct Slot {
        Competitor* left;
        Competitor* right;
        std::int32_t key;
    };
    std::vector<Slot> round;
    // Table order is kept so that neighbouring slots meet next, just as in the real ladder.
    for (const LadderRace& r : kFirstRound)
        round.push_back({seeds[std::size_t(r.left - 1)], seeds[std::size_t(r.right - 1)], r.key});
    // Only rounds already left behind are replayed, so the final's own winner is not given a
    // place, as in normal play.
    for (int j = 0; j < done; ++j) {
        std::set<const Competitor*> wentOn;
        for (Race* race : _schedulePtr->getRaces())
            wentOn.insert({race->getLeft(), race->getRight()});
        // Slips of later finished rounds are needed for those who advanced and then lost. With two
        // rounds done, the first round's winners come from the second round's slips and the
        // current schedule, the second round's from the schedule alone.
        for (int later = j + 1; later < done; ++later)
            for (int key = 0; key < SlipTable::kSlots; ++key)
                for (Competitor* c : slipsOf(first + later, key))
                    wentOn.insert(c);
        // Empty lanes put a null into the set; it is removed so that only real entrants count as
        // having gone on.
        wentOn.erase(nullptr);
        auto winnerOf = [&](const Slot& s) -> Competitor* {
            if (s.left != nullptr && wentOn.count(s.left) != 0)
                return s.left;
            return s.right != nullptr && wentOn.count(s.right) != 0 ? s.right : nullptr;
        };
        const std::int32_t last = std::int32_t(round.size()) - 1;
        const int row = _winnersRow(round.size());
        std::vector<Slot> next;
        for (std::size_t i = 0; i + 1 < round.size(); i += 2) {
            Competitor* wa = winnerOf(round[i]);
            Competitor* wb = winnerOf(round[i + 1]);
            if (wa != nullptr)
                _positions[row][wa->getNumber()] = last - round[i].key;
            if (wb != nullptr)
                _positions[row][wb->getNumber()] = last - round[i + 1].key;
            next.push_back({wa, wb, std::max(round[i].key, round[i + 1].key)});
        }
        // Keys renumbered 0, 1, 2, ... in key order, as the next round was made.
        std::vector<std::int32_t> keys;
        for (const Slot& s : next)
            keys.push_back(s.key);
        std::sort(keys.begin(), keys.end());
        // Each key becomes its index in sorted order: 7, 4, 6, 5 sort to 4, 5, 6, 7 and turn into
        // 3, 0, 2, 1.
        for (Slot& s : next)
            s.key = std::int32_t(std::lower_bound(keys.begin(), keys.end(), s.key) - keys.begin());
        round = std::move(next);
    }
}

} // namespace VykVORNX
