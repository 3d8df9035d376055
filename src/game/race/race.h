#pragma once
// Race: one pairing of two competitors on the strip, lane 0 left and lane 1 right. A race is
// driven when some lane holds a competitor that is not a local computer driver: it then owns a
// race marshal from begin to end, listens to the finish-line and track-exit messages, decides
// the winner, appends each finished lane's slip (with its result) to Logs\TimeSlip.txt and ends
// itself through a one-shot timer. A race of two local computer drivers is simulated: both
// slips come at once from the drivers' predicted runs.
//
//   driven:     begin -> (messages, update every tick) -> end (timer, or both lanes out) -> close
//   simulated:  simulate -> close
//
// The race owns neither its competitors nor their slips (the season's store does). It is the
// light tree's host while its marshal lives.

#include "core/events/vornx_message_producer.h"
#include "core/time/timeout_timer.h"
#include "track/tree_host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykVORNX {

class Competitor;
class RaceMarshall;

class Race : public VORNXMessageProducer, public TreeHost {
public:
    static constexpr int kNoWinner = 3;
    static constexpr std::size_t kRecordSize = 41;
    static constexpr const char* kTimeSlipLog = "Logs\\TimeSlip.txt";  // a game file name

    // Throws the timer factory's error when the race view has no clock.
    Race(Competitor* left, Competitor* right, std::int32_t leftSlot, std::int32_t rightSlot, std::int32_t key,
         std::int32_t spare1 = 0, std::int32_t spare2 = 0);
    ~Race() override;

    void begin();
    void simulate();
    void update();
    void end();
    void close();
    void swapLanes();
    void handleMessage(const VORNXMessage& message) override;

    Competitor* getWinner() const;
    int getWinnerLane() const { return _winner; }
    bool needsDriving() const;
    void prepareRun(std::int32_t& slotCounter);
    bool isOver() const { return _over; }
    bool isResultDecided() const { return _resultDecided; }
    Competitor* getLeft() const { return _leftCompetitorPtr; }
    Competitor* getRight() const { return _rightCompetitorPtr; }
    Competitor* getCompetitor(int lane) const { return lane == 0 ? _leftCompetitorPtr : lane == 1 ? _rightCompetitorPtr : nullptr; }
    void setCompetitor(int lane, Competitor* competitor);
    RaceMarshall* getMarshall() const { return _raceMarshallPtr.get(); }
    std::int32_t getKey() const { return _key; }
    void setKey(std::int32_t key) { _key = key; }
    std::int32_t getLeftSlot() const { return _leftSlot; }
    std::int32_t getRightSlot() const { return _rightSlot; }
    bool isLaneOut(int lane) const { return lane == 0 ? _leftOut : _rightOut; }
    VykTime::OneShotTimer<Race>* getTimeoutTimer() const { return _timeoutTimerPtr; }

    // The 41-byte race record at `pos`, which advances past it.
    void writeRecord(std::uint8_t* buffer, std::size_t capacity, std::size_t& pos) const;
    // Throws VykError::Error("Unable to load this file") on a short or damaged record.
    void readRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos);

    // ---- the light tree's host
    VykTime::Timer* getRaceClock() override;
    bool isMultiplayerSession() override;
    bool hasCurrentRace() override { return true; }
    bool isHumanLane(int lane) override;
    bool isEliminationRace() override;
    bool isHumanCarPastStartLine() override;
    void SendPrestaged(float time) override;
    void SendStaged(float time) override;
    void logBeamCrossing(const std::string& line) override;
    void SendTreeLights(int lane, unsigned lampBits) override;

    // Elimination rounds light no red on a late foul; set by the schedule.
    void setElimination(bool elimination) { _elimination = elimination; }

private:
    void _onTimeout(float elapsed, std::uint32_t value);
    void _logTimeSlip(int lane);
    void _decideResult(bool force);
    // Appends the slips of the lanes that crossed the finish, in the order they crossed, to the
    // time-slip log, with the race's result on them.
    void _writeFinishedSlips();
    void _restartTimer(float period);
    void _showResults();
    // `runsGoOn`: the results come before the cars' runs have ended (beside a lane out of the
    // race, or a car off the strip while the other still runs), and a red-lit car still on its
    // run, or a car of this game still timed on it, has its slip logged once it finishes or the
    // race ends.
    void _judgeUnfinishedLanes(bool runsGoOn = false);
    void _updateTreeSignals();
    void _relayLamp(const VORNXMessage& m);
    bool _atRest(Competitor* c) const;
    // The lane's competitor plays on another game (on line) and that game's judgement of its
    // run has come.
    bool _networkLaneJudged(int lane) const;
    // s left to wait for a network opponent's judgement of its run under way here (its finish,
    // a foul or a disqualification relayed): up to the run's time limit from its green and the
    // relay's allowance; 0 or less when there is nothing to wait for.
    float _relayedJudgementWait(int lane) const;
    // A network opponent's run has had its whole time and its judgement never came.
    bool _relayedJudgementOverdue(int lane) const;
    // After the left lane's run ended, or while the left lane is out of the race: the right lane
    // still has its run to come or is on it (the race's timer bounds a run under way).
    bool _isRightLaneRunning(bool rightDone);
    // The lane takes no further part in the run: empty, out of the race, or disqualified. Its car
    // is not waited for, whatever it does after.
    bool _isLaneOut(int lane) const;
    // The lane is still in the race and waits for its start: not out, not fouled and its green
    // not lit.
    bool _awaitsItsRun(int lane) const;
    // The left car still beside the strip where the race found it: it has not left the strip on
    // this race's run.
    bool _leftStillOffStripFromBegin();
    // A lane the player does not drive here (the computer's, or a network opponent's) has crossed
    // the finish line beside a lane that is out of the race or red-lit for a foul start: the
    // result is known.
    bool _decidedBesideALaneOut() const;
    // The lane's slip goes to the time-slip log once a run: now when the result is decided, else
    // as soon as it is.
    void _queueSlip(int lane);
    // The local human of this race is in the competitor state given.
    bool _localPlayerIn(int state) const;
    // A local player's car that crossed the centre line into the other lane before that lane's
    // run is held where it is, out of the run to come.
    void _judgeCarsRoundTheCentreLine();
    void _holdCarsOutOfTheOtherRun();
    // Some car of the race still runs faster than a car takes the turn-off.
    bool _carsStillMoving() const;
    // The run is over for race control: the race ends now, or, while the cars still run (a run
    // ended early, by a car off the strip), as they come to rest, within the run-out.
    void _endRun(float period);
    // A car of this game that leaves the strip on its run, before its finish, is never timed
    // from then on, and is out unless the other car, crossed into its lane, put it off.
    void _putOutCarsOffTheStrip();
    // A car of this game put out and standing across the centre line in the way of the other
    // lane's run is set off the strip.
    void _clearTheOtherLane();
    // The lane is a test run's, its player alone on the strip.
    bool _isTestRunLane(int lane) const;
    // A local player's car that left the strip before its lane's green is out of the race.
    void _putOutForLeavingTheStripUnraced(int lane);
    // The race's timer fires within the run-out from now, at the latest.
    void _boundByRunOut();

    Competitor* _leftCompetitorPtr;
    Competitor* _rightCompetitorPtr;
    std::unique_ptr<RaceMarshall> _raceMarshallPtr;
    VykTime::OneShotTimer<Race>* _timeoutTimerPtr = nullptr;
    std::int32_t _winner = kNoWinner;
    std::int32_t _leftSlot;
    std::int32_t _rightSlot;
    std::int32_t _spare1;
    std::int32_t _spare2;
    std::int32_t _key;
    bool _over = false;
    bool _leftSlipLogged = false;
    bool _rightSlipLogged = false;
    std::vector<int> _slipsToWrite;  // lanes over the finish line whose slips wait for the result
    bool _slipQueued[2] = {false, false};  // the lane's slip was written, or waits, this run
    bool _resultDecided = false;
    bool _slipLossTold = false;  // a slip that did not reach the log was told to the player
    bool _leftOut = false;
    bool _leftRunEnded = false;  // the left car's run ended before the race's
    bool _leftOffStripFromBegin = false;  // the left car stood beside the strip as the race began
                                          // and has not been back on it since
    bool _resultsShownEarly = false;  // the results are up while the cars' runs go on
    bool _endsAsCarsStop = false;     // the run is judged; the race ends once the cars stop
    bool _centreLineHandled[2] = {false, false};  // the lane's crossing into the other was dealt with
    bool _offStripHandled[2] = {false, false};     // the lane's car left the strip on its run
    bool _parkedOffTheStrip[2] = {false, false};   // race control set the lane's car off the strip
    bool _rightOut = false;
    bool _leftFoul = false;
    bool _rightFoul = false;
    bool _elimination = false;
    bool _subscribed = false;
    bool _beginPending = false;  // on line: begins once the local player leaves the pits
    bool _runOnLine = false;     // begun in a multiplayer session: its close saves the replay
    // The pre-stage and stage lamps of each lane as the arena relayed them for a network
    // opponent (its car does not cross this client's beams before its run): lane, then lamp.
    bool _relayedLamps[2][2] = {{false, false}, {false, false}};
};

} // namespace VykVORNX
