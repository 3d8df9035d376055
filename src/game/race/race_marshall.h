#pragma once
// RaceMarshall: the lane rules of one two-lane race. Each lane runs IGNITION -> PRE_BURNOUT ->
// BURNOUT (the car's front tires break the stage beam into the burnout) -> STAGING (it backs out
// of the pre-stage beam) -> RACING (it rolls into the stage beam again), and DISQUALIFIED on a
// rule: the centre line, backing over the finish line, reaching the 330-ft or the finish line
// without racing, an empty lane, keeping the other lane waiting past the time-out (once both
// are staging, a car that stands behind the beams, or has staged and backed out of them, keeps
// the other waiting: the computer waits pre-staged for the other lane's lamp), or a run the race
// ends before the lane has finished, fouled or been disqualified (timed out as well). The race
// state follows the lane still in the race once the other is disqualified or empty (a test run,
// a bye), so the tree is armed and started for that lane alone, and nothing times it out. The
// marshal owns the race's light tree (armed once both lanes are staging) and the race monitor (the time slips), and
// answers who won: a disqualified or fouled lane loses, else the first across the finish. On
// line the opponent's car breaks none of this game's beams: its finish is the one its own game
// timed, relayed by the arena (its start after its ambers here plus its elapsed time, on this
// race's clock), and it wins when that comes before the local car's crossing, whichever of the
// two was heard of first.
//
// Lane events by state (next state; blank: no change):
//   event              IGNITION     PRE_BURNOUT  BURNOUT   STAGING  RACING  DISQUALIFIED
//   START_PRE_BURNOUT  PRE_BURNOUT
//   START_BURNOUT                   BURNOUT
//   BURNOUT_COMPLETE                             STAGING
//   START_RACE                                             RACING
//   DISQUALIFY         DISQUALIFIED in every state
//
// Line crossings of a car whose competitor lane is neither 0 nor 1 are ignored.
//
// The race car reads a coarse view of each lane (getLaneState, the tree lamps); tests of the
// car stand in for the marshal through the protected constructor, which builds no tree.

#include "core/events/vornx_message_producer.h"
#include "core/time/timeout_timer.h"
#include "core/usecase/state_machine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace VykVORNX {

class Competitor;
class RaceMonitor;
class Tree;
class TreeHost;

class RaceMarshall : public VORNXMessageProducer {
public:
    // A lane's place in the run, as far as the car's engine sound tells them apart.
    enum class LaneState { Other, Ignition, PreBurnout, Burnout, Racing };

    struct Lane {
        enum LaneState { IGNITION = 0, PRE_BURNOUT = 1, BURNOUT = 2, STAGING = 3, RACING = 4, DISQUALIFIED = 5 };
        enum LaneEvent { START_PRE_BURNOUT = 0, START_BURNOUT = 1, BURNOUT_COMPLETE = 2, START_RACE = 3, DISQUALIFY = 4 };
        Lane();
        void send(LaneEvent event) { machine.event(event, this); }
        LaneState getState() const { return machine.getState(); }
        VykApplication::StateMachine<LaneEvent, 5, LaneState, 6, Lane> machine;
        std::int32_t _startMode = 0;
        Competitor* _competitor = nullptr;
    };

    static constexpr int kNoWinner = 3;
    static constexpr float kTimeout = 60.0f;  // s
    static constexpr int kBeamSteps = 3;      // progress steps per lane state (behind, pre-staged, staged)

    // Builds the monitor and the tree (both subscribe), the lanes at IGNITION, then subscribes
    // itself; the time-out timer runs under the host's race clock (the timer factory's error
    // without one).
    RaceMarshall(int startMode, TreeHost& host);
    ~RaceMarshall() override;

    void setCompetitor(int lane, Competitor* competitor);
    Competitor* getCompetitor(int lane) const;
    void begin();
    void update();
    void handleMessage(const VORNXMessage& message) override;
    void swapLanes();
    // 0 left, 1 right, 3 none.
    int getWinner() const;
    bool isDisqualified(int lane) const { return _disqualified[lane == 0 ? 0 : 1]; }
    bool isFoulStart(int lane) const { return _fouled[lane == 0 ? 0 : 1]; }
    // The lane's car broke the finish-line beam going down track.
    bool hasFinished(int lane) const { return _finished[lane == 0 ? 0 : 1]; }
    // The lane's car left the start line on its run: its start was timed.
    bool hasLeftTheLine(int lane) const;
    // A network opponent's finish, timed by its own game and relayed: `time` is when its car
    // broke the finish line, on this race's clock. The lane has finished, and wins when no lane
    // broke the line before it.
    void relayedFinish(int lane, float time);
    // The lane's car left the strip before its finish (over a wall, or pushed off it): nothing
    // of its run is timed from then on, nor does it finish. The race says so; whether the lane is
    // also put out for it is the race's to judge.
    void carLeftTheStrip(int lane);
    bool hasLeftTheStrip(int lane) const { return _leftTheStrip[lane == 0 ? 0 : 1]; }
    // The lane was disqualified for its car crossing the centre line into the other lane, the
    // first of the two to cross it.
    bool crossedCentreLine(int lane) const { return _crossedCentreLine[lane == 0 ? 0 : 1]; }
    // The lane's car is over the centre into the other lane's side where the centre line runs,
    // never having broken the line: it went across behind the line's start (a funny car spun
    // round in its burnout box) and came on past it. It is judged as a car that crossed the line
    // there: out, if the other lane's car did not cross first.
    void carFoundInTheOtherLane(int lane);
    // Called as the race ends its run: a lane that is still unjudged (neither finished, fouled
    // nor disqualified) is disqualified as timed out, so that its slip and the results show it.
    // Ended with no mark, a lane whose car left the strip, stood on the line or crawled past the
    // run's time showed its times up to where it stopped and then plain dashes, as if unraced.
    // A lane on its run (its green lit) beside a lane already out (disqualified or fouled) is
    // not timed out: as with the marshal's own time-out, nothing is timed out once a lane is
    // out, and the lane that kept to the rules wins. (A computer struck at speed by a red-lit
    // car that crossed into its lane, its run ended by the crash, was timed out for it: both
    // lanes disqualified and no winner.)
    void timeOutUnjudgedLane(int lane);
    // Called as a test run's time after the green is over: a lane whose car never left the line
    // is timed out, even alone on the strip. Its slip would otherwise say it won a run it never
    // made (an empty slip marked WON 35 s after the green of a player waiting on his brake).
    void timeOutRunNeverMade(int lane);
    Lane::LaneState getLaneMachineState(int lane) const { return _lanes[std::size_t(lane == 0 ? 0 : 1)].getState(); }
    int getRaceState() const { return _raceState; }
    const std::string& getReason() const { return _reason; }
    Tree* getTree() const { return _tree.get(); }
    RaceMonitor* getMonitor() const { return _monitor.get(); }
    void onTimeout(float elapsed, std::uint32_t value);
    VykTime::OneShotTimer<RaceMarshall>* getTimeoutTimer() const { return _timeoutTimer; }

    // ---- what the race car reads
    virtual LaneState getLaneState(int lane) const;
    virtual bool isPreStageLit(int lane) const;
    virtual bool isStageLit(int lane) const;
    virtual bool isTreeDelayRunning(int lane) const;
    virtual bool isGreenLit(int lane) const;
    virtual bool isRedLit(int lane) const;
    // Race-clock time at which the lane's green lamp lit; negative until it lights.
    virtual float getGreenTime(int lane) const;

protected:
    // A stand-in for tests of the car: no tree, monitor or timer, nothing subscribed.
    RaceMarshall();

private:
    void _disqualify(int lane, float time, const std::string& reason);
    void _crossedIntoTheOtherLane(int lane, float time);
    void _updateRaceState();
    // How far the lane has come towards its start, for the time-out: its state in steps of
    // kBeamSteps, and while it is staging or racing with its lamps not yet started, one step
    // more pre-staged and two staged.
    int _progress(int lane) const;
    void _lineCrossing(const VORNXMessage& m);
    // The lane's competitor plays on another game (on line): its lane is that game's to judge.
    bool _isNetworkLane(int lane) const;
    float _now() const;

    // The pre-stage and stage lamps of each lane as an on-line opponent's game relayed them.
    bool _relayedLamps[2][2] = {{false, false}, {false, false}};
    TreeHost* _host = nullptr;
    float _timeout = kTimeout;
    std::string _reason;
    std::unique_ptr<RaceMonitor> _monitor;
    std::unique_ptr<Tree> _tree;
    int _winner = kNoWinner;
    int _raceState = 6;
    std::array<Lane, 3> _lanes;
    VykTime::OneShotTimer<RaceMarshall>* _timeoutTimer = nullptr;
    int _lateLane = -1;  // the lane behind while the time-out counts, -1 while none is
    int _lateBest = 0;   // the furthest progress of that lane since its count (re)started
    bool _disqualified[2] = {false, false};
    bool _fouled[2] = {false, false};
    bool _finished[2] = {false, false};
    float _finishedAt[2] = {-1.0f, -1.0f};  // s of race clock: the lane's car broke the finish line
    bool _finishRelayed[2] = {false, false};  // that finish was timed by a network opponent's game
    bool _crossedCentreLine[2] = {false, false};
    bool _leftTheStrip[2] = {false, false};
};

} // namespace VykVORNX
