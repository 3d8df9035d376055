#include "game/race/race.h"

#include "content/player_records.h"
#include "content/secrets_manager.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "core/events/vornx_message_router.h"
#include "core/time/timeout_timer_factory.h"
#include "core/time/timer_factory.h"
#include "dynamics/vehicle/timing_beam.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/i_network_race.h"
#include "game/race/line_crossing_manager.h"
#include "game/race/race_event.h"
#include "game/race/race_log_file.h"
#include "game/race/race_marshall.h"
#include "game/race/race_messages.h"
#include "game/race/race_monitor.h"
#include "game/race/race_schedule.h"
#include "game/race/race_screens.h"
#include "game/race/race_view.h"
#include "game/race/saved_game_io.h"
#include "game/race/season.h"
#include "track/traffic_control.h"
#include "track/track.h"
#include "track/tree.h"
#include "track/vornx_mass_tree.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

namespace RM = RaceMessage;

namespace {

constexpr float kRightLaneRunOut = 40.0f;  // s, longest wait for the right car's run once the left's ended early
constexpr float kRunOut = 20.0f;           // s, longest wait for the cars' shut-down once the run is decided
// Until the cars are slower than this the race does not end (at most the run-out): taken out
// of the simulation as the race closes, a car still on its run or sliding from a crash stood
// frozen where it was. Above the speed a car takes the turn-off at, so that a run that ends as
// the cars leave the strip there ends as it always did.
constexpr float kStillRunning = 50.0f;     // ft/s
// Our own rule: a network opponent's finish is relayed by the arena after its own game timed it,
// so its lane's judgement is waited for this long past its run's time limit.
constexpr float kRelayAllowance = 2.0f;  // s
// The run's time limit of a network opponent this game has no car for (its vehicle unknown here):
// the longest of any car's.
constexpr float kLongestRunTimeLimit = 36.7f;  // s

// Beside the strip, away from the return road: where a car's run ends as it gets there (the
// car's own end-of-run rule).
bool besideTheStrip(const VORNCar& car) {
    const float x = car.getPositionX(), y = car.getPositionY();
    return std::fabs(x) > 30.0f && y >= -200.0f && y < 2400.0f && !car.isNearReturnPoint();
}

// On the strip, over the centre line into the other lane's side with some corner: where the
// other lane's car runs (the left lane lies at negative x, the right at positive).
bool inTheOtherLane(const VORNCar& car, int lane) {
    const float x = car.getPositionX(), y = car.getPositionY();
    if (std::fabs(x) > 30.0f || y < -200.0f || y >= 2400.0f)
        return false;
    for (int corner = 0; corner < 8; ++corner) {
        const float cx = car.getCornerWorldPosition(corner).x;
        if (lane == 0 ? cx > 0.0f : cx < 0.0f)
            return true;
    }
    return false;
}

VykTime::Timer* viewClock() {
    RaceView* view = RaceView::getInstance();
    return view != nullptr ? view->getRaceClock() : nullptr;
}

VORNXMassTree* treeModel() {
    Track* track = Track::getSingletonPtr();
    return track != nullptr ? track->getTreeModel() : nullptr;
}

// The track's light tree records its lamps on this race's clock: the cars lay the replay's time
// base as they are put at the ignition point, and a tree without a race stamped every lamp 0,
// so a replay lit the whole run's lamps at its first step.
void hostTheTree(TreeHost* race) {
    if (VORNXMassTree* tree = treeModel())
        tree->setHost(race);
}

void accessATP(std::int32_t zone, std::int32_t index) {
    Track* track = Track::getSingletonPtr();
    if (track != nullptr && track->getTrafficControl() != nullptr)
        track->getTrafficControl()->accessATP(zone, index, 1);
}

bool isLocalPlayer(const Competitor* c) { return c != nullptr && c->isLocal() && !c->isAi(); }

} // namespace

Race::Race(Competitor* left, Competitor* right, std::int32_t leftSlot, std::int32_t rightSlot, std::int32_t key,
           std::int32_t spare1, std::int32_t spare2)
    : _leftCompetitorPtr(left), _rightCompetitorPtr(right), _leftSlot(leftSlot), _rightSlot(rightSlot), _spare1(spare1),
      _spare2(spare2), _key(key) {
    _timeoutTimerPtr = VykTime::TimeoutTimerFactory::createOneShotTimer(&Race::_onTimeout, viewClock(), this);
}

Race::~Race() {
    if (VORNXMassTree* tree = treeModel(); tree != nullptr && tree->getHost() == this)
        tree->setHost(nullptr);
    if (_timeoutTimerPtr != nullptr) {
        _timeoutTimerPtr->stop();
        VykTime::TimerFactory::destroyTimer(_timeoutTimerPtr);
    }
    _raceMarshallPtr.reset();
}

void Race::setCompetitor(int lane, Competitor* competitor) {
    if (lane == 0)
        _leftCompetitorPtr = competitor;
    else if (lane == 1)
        _rightCompetitorPtr = competitor;
}

bool Race::needsDriving() const {
    for (const Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
        if (c != nullptr && !(c->isLocal() && c->isAi()))
            return true;
    return false;
}

void Race::prepareRun(std::int32_t& slotCounter) {
    _resultDecided = false;
    _slipsToWrite.clear();
    hostTheTree(this);
    for (int lane = 0; lane < 2; ++lane) {
        Competitor* c = getCompetitor(lane);
        if (c == nullptr)
            continue;
        c->prepareForRun();
        if (VORNCar* car = c->getRaceCar())
            car->setLane(slotCounter);
        if (VORNCar* tow = c->getTowVehicle())
            tow->setLane(slotCounter);
        c->setRaceSlot(lane == 0 ? _leftSlot : _rightSlot);
        ++slotCounter;
    }
}

void Race::begin() {
    // On line the local player waits in the pits until the arena's ignition has the car towed
    // to the line: the race begins once the car is there (update() begins it then). Begun
    // earlier, the car waiting in the pits would be off the strip and the run would end at once.
    // Whether the race is run on line is settled here: the session's flag can be gone by the time
    // the race closes (the game left during the results closes the race on its way out, after
    // the on-line screens have ended the session), and the on-line race's replay was then lost.
    _runOnLine = isMultiplayerSession();
    if (_runOnLine && _localPlayerIn(Competitor::IN_PIT_LANE)) {
        _beginPending = true;
        return;
    }
    if ((isLocalPlayer(_leftCompetitorPtr) || isLocalPlayer(_rightCompetitorPtr)) && !isMultiplayerSession())
        RaceScreens::get().updateRoundTitle();
    hostTheTree(this);
    VORNXMessageRouter::getSingletonPtr()->subscribe(this, RM::RACE,
                                                     RM::LINE_CROSSING | RM::TREE_LAMP | RM::LANE_RESULT | RM::NETWORK_PROGRESS);
    _relayedLamps[0][0] = _relayedLamps[0][1] = _relayedLamps[1][0] = _relayedLamps[1][1] = false;
    _subscribed = true;
    _raceMarshallPtr = std::make_unique<RaceMarshall>(2, *this);
    _leftOut = _rightOut = _leftFoul = _rightFoul = _over = false;
    _slipQueued[0] = _slipQueued[1] = false;
    _resultsShownEarly = false;
    _endsAsCarsStop = false;
    _centreLineHandled[0] = _centreLineHandled[1] = false;
    _offStripHandled[0] = _offStripHandled[1] = false;
    _parkedOffTheStrip[0] = _parkedOffTheStrip[1] = false;
    accessATP(0, 0);
    if (_leftCompetitorPtr != nullptr && _rightCompetitorPtr != nullptr) {
        VORNCar* leftCar = _leftCompetitorPtr->getRaceCar();
        VORNCar* rightCar = _rightCompetitorPtr->getRaceCar();
        if (leftCar != nullptr)
            leftCar->setOpponent(rightCar);
        if (rightCar != nullptr)
            rightCar->setOpponent(leftCar);
        if (VORNCar* tow = _leftCompetitorPtr->getTowVehicle())
            tow->setOpponent(rightCar);
        if (VORNCar* tow = _rightCompetitorPtr->getTowVehicle())
            tow->setOpponent(leftCar);
        _leftCompetitorPtr->getRaceSignals().opponent = rightCar;
        _leftCompetitorPtr->getTowSignals().opponent = rightCar;
        _rightCompetitorPtr->getRaceSignals().opponent = leftCar;
        _rightCompetitorPtr->getTowSignals().opponent = leftCar;
    }
    Season* season = Season::getCurrent();
    for (int lane = 0; lane < 2; ++lane) {
        Competitor* c = getCompetitor(lane);
        if (c == nullptr)
            continue;
        Competitor* other = getCompetitor(1 - lane);
        c->setLane(lane);
        if (!c->isActive())
            (lane == 0 ? _leftOut : _rightOut) = true;
        c->raceStarted();
        TimeSlip* slip = season != nullptr ? season->createTimeSlip(c->getNumber(), other != nullptr ? other->getNumber() : -1) : nullptr;
        _raceMarshallPtr->getMonitor()->setTimeSlip(lane, slip);
        if (slip != nullptr)
            c->takeNewTimeSlip(slip);
    }
    _raceMarshallPtr->setCompetitor(0, _leftCompetitorPtr);
    _raceMarshallPtr->setCompetitor(1, _rightCompetitorPtr);
    _raceMarshallPtr->begin();
    // A test run's next run begins as the last one is over, the car wherever the player left
    // it: one left beside the strip ended the new run at once, an empty disqualified slip logged
    // and shown for a run never driven. Its run starts once it is back on the strip.
    const VORNCar* leftCar = _leftCompetitorPtr != nullptr ? _leftCompetitorPtr->getRaceCar() : nullptr;
    _leftOffStripFromBegin = leftCar != nullptr && besideTheStrip(*leftCar);
    if (_leftOut && _rightOut) {
        end();
        return;
    }
    if (RaceView* view = RaceView::getInstance(); view != nullptr && view->getLineCrossingManager() != nullptr)
        view->getLineCrossingManager()->reset();
}

void Race::handleMessage(const VORNXMessage& m) {
    if (m.category == RM::RACE && m.type == RM::TREE_LAMP) {
        _relayLamp(m);
        return;
    }
    // A network opponent's time or result relayed once the race is judged comes too late for the
    // result and the logged slip: the log says so (the trap speed is never taken).
    if (m.category == RM::RACE && (m.type == RM::NETWORK_PROGRESS || m.type == RM::LANE_RESULT)) {
        const Competitor* c = m.lane == 0 || m.lane == 1 ? getCompetitor(int(m.lane)) : nullptr;
        if (_resultDecided && c != nullptr && !c->isLocal() && !(m.type == RM::NETWORK_PROGRESS && m.code == RM::TRAP_SPEED))
            logRefusedRaceMessage(m, int(m.lane), VORNXMessage::wordToFloat(m.value0),
                                  "came after the race was judged, too late for its result and logged slip");
        return;
    }
    if (m.category != RM::RACE || m.type != RM::LINE_CROSSING)
        return;
    if (m.code == RM::STAGE_BEAM && m.value0 == 0) {
        accessATP(4, 0);
        accessATP(4, 1);
    } else if (m.code == RM::LINE_1320FT) {
        if (m.value0 == 0 && _leftCompetitorPtr != nullptr && m.value1 == RM::CONNECTED)
            _logTimeSlip(0);
        else if (m.value0 == 1 && _rightCompetitorPtr != nullptr && m.value1 == RM::CONNECTED)
            _logTimeSlip(1);
        _decideResult(false);
    } else if (m.code == RM::TRACK_EXIT || m.code == RM::SAND_TRAP) {
        if (m.value0 == 0 && _leftCompetitorPtr != nullptr)
            _leftCompetitorPtr->runFinished();
        else if (m.value0 == 1 && _rightCompetitorPtr != nullptr)
            _rightCompetitorPtr->runFinished();
        if (m.value0 == 0 || m.value0 == 1)
            _putOutForLeavingTheStripUnraced(int(m.value0));
        // The run-out after a car leaves the strip is for the runs under way: a lane still to
        // have its run (the other lane's car, disqualified, drove off the strip before it) is
        // not cut off by it, and the race waits for that run as for any other.
        if (_raceMarshallPtr != nullptr && !_timeoutTimerPtr->isRunning() && !_awaitsItsRun(0) && !_awaitsItsRun(1)) {
            _timeoutTimerPtr->setTimeout(kRunOut);
            _timeoutTimerPtr->start();
        }
        const bool anyActive = (_leftCompetitorPtr != nullptr && _leftCompetitorPtr->isRunActive()) ||
                               (_rightCompetitorPtr != nullptr && _rightCompetitorPtr->isRunActive());
        // Both runs over here, a network opponent's may still be timed by its own game (its car,
        // turned off the strip, reports its run over long before a late finish is relayed): the
        // race's update judges once that has come or its time is over.
        const bool relayAwaited = _relayedJudgementWait(0) > 0.0f || _relayedJudgementWait(1) > 0.0f;
        if (!anyActive && _raceMarshallPtr != nullptr && !relayAwaited) {
            _judgeUnfinishedLanes(_carsStillMoving());
            _endRun(0.1f);
            _showResults();
        }
    }
}

void Race::_putOutCarsOffTheStrip() {
    for (int lane = 0; lane < 2; ++lane) {
        const Competitor* c = getCompetitor(lane);
        const VORNCar* car = c != nullptr ? c->getRaceCar() : nullptr;
        // A car of this game on its run (its green or red lit), its finish not yet broken: a
        // network opponent's car is its own game's to judge, a car before its run is put out
        // by the rules of the start, and a car set off the strip by race control is out already.
        if (_offStripHandled[lane] || car == nullptr || !c->isLocal() || !c->isInDynamics() || !c->isRunActive() ||
            _parkedOffTheStrip[lane] || _awaitsItsRun(lane) || _raceMarshallPtr->hasFinished(lane) ||
            (lane == 0 && _leftOffStripFromBegin) || !besideTheStrip(*car))
            continue;
        _offStripHandled[lane] = true;
        // Nothing more of its run is timed: a dragster over the left wall near 1,000 ft flew
        // across the infield through the finish line's beam and its slip read 4.120 s.
        _raceMarshallPtr->carLeftTheStrip(lane);
        // A car that left the strip on its own is out. One put off it by the other car, which
        // crossed into its lane (and is out for that), is not: its run was ended for it, and its
        // slip keeps the lines it reached on the strip, with no elapsed time or speed, as it
        // never finished; it wins against the car that struck it.
        if (_isLaneOut(lane) || _raceMarshallPtr->crossedCentreLine(1 - lane))
            continue;
        const VykTime::Timer* clock = viewClock();
        VORNXMessageRouter::getSingletonPtr()->postMessage(
            RM::laneResult(RM::DISQUALIFIED, lane, clock != nullptr ? clock->getElapsed() : 0.0f), 1);
    }
}

void Race::_clearTheOtherLane() {
    for (int lane = 0; lane < 2; ++lane) {
        Competitor* c = getCompetitor(lane);
        const Competitor* other = getCompetitor(1 - lane);
        const VORNCar* car = c != nullptr ? c->getRaceCar() : nullptr;
        // A car of this game put out (disqualified, timed out) that has come to stand or crawl
        // across the centre line while the other lane's run is still to come or under way: a
        // funny car spun in its burnout stood facing up the strip in the computer's lane, nose to
        // nose with its car, and the race never ended; a car run out of its burnout box stood
        // across the computer's lane for 24 s until the computer's car struck it at speed and
        // shoved it 500 ft. It is set off the strip, held out of its run, as a marshal has a
        // stranded car taken away. A car still fast (sliding from a crash) is left to stop first.
        if (_parkedOffTheStrip[lane] || car == nullptr || other == nullptr || !c->isLocal() || !c->isInDynamics() ||
            !_isLaneOut(lane) || _isLaneOut(1 - lane) || !other->isRunActive() || !std::isfinite(car->getSpeed()) ||
            car->getSpeed() >= kStillRunning || !inTheOtherLane(*car, lane))
            continue;
        _parkedOffTheStrip[lane] = true;
        c->parkOffTheStrip();
    }
}

void Race::_putOutForLeavingTheStripUnraced(int lane) {
    // The player's car left the strip before its lane's green: it never ran, and is out as a car
    // that leaves the strip behind the start line is (the competitor's own disqualification,
    // with no rule's reason), also when it went off a few feet past the line. Left unjudged, it
    // was marked timed out as race control ended the run, a reason that says the lane kept the
    // other waiting: a lone lane in a bye or a test run, which nobody waits for, was put out as
    // timed out for steering off the strip.
    const Competitor* c = getCompetitor(lane);
    if (c == nullptr || !c->isLocalHuman() || !_awaitsItsRun(lane))
        return;
    const VykTime::Timer* clock = viewClock();
    VORNXMessageRouter::getSingletonPtr()->postMessage(
        RM::laneResult(RM::DISQUALIFIED, lane, clock != nullptr ? clock->getElapsed() : 0.0f), 1);
}

void Race::_endRun(float period) {
    // A car that left the strip at speed (steered off, or thrown off by a crash) ends the run at
    // once, while the cars still run: the run is judged and its results shown now, but the race,
    // which takes the cars out of the simulation as it closes, waits for them to stop. Ended at
    // once, two cars locked together by a crash at 238 mph stood frozen one inside the other,
    // the HUD at their speed, until the player went on.
    if (_carsStillMoving()) {
        if (!_endsAsCarsStop) {
            _endsAsCarsStop = true;
            _boundByRunOut();
        }
        return;
    }
    _endsAsCarsStop = false;
    _restartTimer(period);
}

void Race::_boundByRunOut() {
    const bool running = _timeoutTimerPtr->isRunning();
    if (running && _timeoutTimerPtr->getTimeout() - _timeoutTimerPtr->getAccumulated() <= kRunOut)
        return;
    if (running)
        _timeoutTimerPtr->stop();
    _timeoutTimerPtr->reset();
    _timeoutTimerPtr->setTimeout(kRunOut);
    _timeoutTimerPtr->start();
}

bool Race::_carsStillMoving() const {
    for (const Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr}) {
        const VORNCar* car = c != nullptr ? c->getRaceCar() : nullptr;
        if (car != nullptr && c->isInDynamics() && std::isfinite(car->getSpeed()) && car->getSpeed() >= kStillRunning)
            return true;
    }
    return false;
}

void Race::_judgeCarsRoundTheCentreLine() {
    // The centre line starts at the pre-stage line, and the marshal judges a car that breaks it.
    // A car that goes across behind its start, as a funny car spun round in its burnout box went
    // at 40 mph from its own lane into the computer's, and comes on past it never breaks it:
    // unjudged, it stood in the computer's lane through its burnout (and its run was held only
    // once the car happened to cross the line back, 200 ft down the strip). Found over the
    // centre with a corner where the line runs, it is judged as a car that crossed it there.
    using VykDynamics::TimingBeam;
    for (int lane = 0; lane < 2; ++lane) {
        const Competitor* c = getCompetitor(lane);
        const VORNCar* car = c != nullptr ? c->getRaceCar() : nullptr;
        if (car == nullptr || !c->isLocal() || !c->isInDynamics() || _isLaneOut(lane) ||
            _raceMarshallPtr->crossedCentreLine(lane) || _raceMarshallPtr->crossedCentreLine(1 - lane))
            continue;
        for (int corner = 0; corner < 8; ++corner) {
            const QmPoint3 p = car->getCornerWorldPosition(corner);
            if ((lane == 0 ? p.x > 0.0f : p.x < 0.0f) && p.y >= TimingBeam::kCentreLineStart && p.y <= TimingBeam::kCentreLineEnd) {
                _raceMarshallPtr->carFoundInTheOtherLane(lane);
                break;
            }
        }
    }
}

void Race::_holdCarsOutOfTheOtherRun() {
    for (int lane = 0; lane < 2; ++lane) {
        Competitor* c = getCompetitor(lane);
        if (_centreLineHandled[lane] || c == nullptr || !_raceMarshallPtr->crossedCentreLine(lane))
            continue;
        _centreLineHandled[lane] = true;
        // Still driven, a car disqualified for crossing into the other lane before that lane's
        // run rolled on in it, at idle, and the other car launched into it. Held where it
        // crossed, it stands beside the other lane's run. A crossing at speed, with both runs
        // under way, is left to the driver: braked there, the car would stand in the other's way.
        if (c->isLocalHuman() && _awaitsItsRun(1 - lane))
            c->holdOutOfRun();
    }
}

void Race::_restartTimer(float period) {
    // Stopping does not rewind: a period shorter than the time already run fires next tick.
    _timeoutTimerPtr->stop();
    const float run = _timeoutTimerPtr->getAccumulated();
    _timeoutTimerPtr->setTimeout(period);
    _timeoutTimerPtr->start();
    if (run >= period)
        _timeoutTimerPtr->advance(0.0f);
}

// The run is over for race control: a lane of this game's competitors that has neither finished,
// fouled nor been disqualified is timed out, so that its slip and the results show it judged. A
// network opponent's lane is judged by its own player's game.
void Race::_judgeUnfinishedLanes(bool runsGoOn) {
    if (_raceMarshallPtr == nullptr)
        return;
    // A test run is the player's alone: his run's time after the green over and his car never
    // off the line, he is told the run is over, not handed a win for a run he never made. (A bye
    // in a season's ladder is a free pass up it, kept whether its run was made or not.)
    for (int lane = 1; lane >= 0; --lane) {
        const Competitor* c = getCompetitor(lane);
        if (c == nullptr || !c->isLocal() || (lane == 0 ? _leftOut : _rightOut))
            continue;
        if (_isTestRunLane(lane))
            _raceMarshallPtr->timeOutRunNeverMade(lane);
        _raceMarshallPtr->timeOutUnjudgedLane(lane);
    }
    // Every lane in the race has its slip in the log once the race is judged, also one whose car
    // never crossed the finish line (disqualified on the line or down the strip, timed out). A
    // red-lit car still on its run as the results come up beside it is logged as it crosses the
    // finish line, or as the race ends: logged with the other car's finish, its slip lost the
    // time and speed of a car a few feet from the line. So is a car of this game still timed on
    // its run once judged (disqualified for crossing into the other lane at speed, say): logged
    // as judged, its slip in the log stopped short of the times the results then showed.
    for (int lane = 0; lane < 2; ++lane)
        if (getCompetitor(lane) != nullptr && !(lane == 0 ? _leftOut : _rightOut) &&
            !(runsGoOn && !_raceMarshallPtr->hasFinished(lane) &&
              (_raceMarshallPtr->isFoulStart(lane) ||
               (getCompetitor(lane)->isLocal() && _raceMarshallPtr->getMonitor()->isStillTiming(lane)))))
            _queueSlip(lane);
    // Both lanes judged, the winner is known before the results show the slips: decided only as
    // the race ended, a lane that won against a fouled or timed-out one showed no winner's mark.
    _decideResult(true);
}

void Race::_showResults() {
    for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
        if (c != nullptr)
            RaceScreens::get().displayTimeSlip(c, c->getCurrentTimeSlip());
}

void Race::_logTimeSlip(int lane) {
    if (lane == 1) {
        _rightSlipLogged = true;
        if (_leftCompetitorPtr == nullptr)
            _leftSlipLogged = true;
    } else {
        _leftSlipLogged = true;
        if (_rightCompetitorPtr == nullptr)
            _rightSlipLogged = true;
    }
    _queueSlip(lane);
}

void Race::_queueSlip(int lane) {
    // Once a lane: each edge of the finish-line beam that the line-crossing manager posts (the
    // front tires leaving it, then the rear ones, then the body) logged the slip again, three
    // times for a dragster.
    if (lane != 0 && lane != 1)
        return;
    if (_slipQueued[lane])
        return;
    _slipQueued[lane] = true;
    // The slip is written once the race is judged: written at the finish line it said "Last
    // race won: false" for the winner too, the result not being known yet.
    _slipsToWrite.push_back(lane);
    if (_resultDecided) {
        _writeFinishedSlips();
        // A red-lit car over the finish line after the results came up beside it: they show its
        // time now.
        if (_resultsShownEarly)
            _showResults();
    }
}

void Race::_writeFinishedSlips() {
    Season* season = Season::getCurrent();
    for (int lane : _slipsToWrite) {
        Competitor* c = getCompetitor(lane);
        TimeSlip* slip = season != nullptr && c != nullptr ? season->findTimeSlip(c->getNumber()) : nullptr;
        // An unwritable log is logged where it fails and told to the player once a race; the
        // race goes on without it.
        if (slip != nullptr)
            (void)appendTimeSlipToLog(*slip, kTimeSlipLog, _slipLossTold);
    }
    _slipsToWrite.clear();
}

void Race::_decideResult(bool force) {
    if (_resultDecided || (!force && !(_leftSlipLogged && _rightSlipLogged)))
        return;
    _leftSlipLogged = _rightSlipLogged = false;
    const int lane = _raceMarshallPtr != nullptr ? _raceMarshallPtr->getWinner() : kNoWinner;
    if (lane == 0) {
        if (!_leftOut && !_leftFoul)
            _winner = 0;
        else if (!_rightOut)
            _winner = 1;
    } else if (lane == 1) {
        if (!_rightOut && !_rightFoul)
            _winner = 1;
        else if (!_leftOut)
            _winner = 0;
    }
    // A test run's lane wins only a run it made: left by Exit before its time was over, the
    // player standing at the line or in his burnout, the run's slip was marked WON (and the
    // unlocks looked up for a win) with no line of it timed.
    if (_winner != kNoWinner && _isTestRunLane(_winner) && _raceMarshallPtr != nullptr &&
        !_raceMarshallPtr->hasLeftTheLine(_winner))
        _winner = kNoWinner;
    _resultDecided = true;
    Competitor* winner = getWinner();
    if (winner == nullptr) {
        for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
            if (c != nullptr && c->getCurrentTimeSlip() != nullptr)
                c->getCurrentTimeSlip()->won = false;
        _writeFinishedSlips();
        return;
    }
    TimeSlip* slip = winner->getCurrentTimeSlip();
    std::string opponentName;
    if (slip != nullptr) {
        slip->won = true;
        if (Competitor* opponent = Competitor::findRegistered(slip->opponentId)) {
            if (opponent->getCurrentTimeSlip() != nullptr)
                opponent->getCurrentTimeSlip()->won = false;
            opponentName = opponent->getName();
        }
    }
    _writeFinishedSlips();
    Track* track = Track::getSingletonPtr();
    const std::string trackName = track != nullptr ? track->getName() : std::string();
    {
        SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
        Season* season = Season::getCurrent();
        RaceEvent* event = season != nullptr ? season->getCurrentEvent() : nullptr;
        const bool oneRace = event != nullptr && event->getSchedule() != nullptr && event->getSchedule()->getRaceCount() == 1;
        SecretsManager::getSingletonPtr()->checkUnlocks(trackName, opponentName, settings->getMode(), settings->getSkill(),
                                                        settings->getVehicleClass(), isMultiplayerSession(),
                                                        slip != nullptr ? slip->elapsedTime : INVALID_TIME, oneRace);
    }
    if (Competitor* local = Competitor::findLocalCompetitor()) {
        TimeSlip* own = local->getCurrentTimeSlip();
        if (own != nullptr && !trackName.empty() && own->elapsedTime != INVALID_TIME && own->speed != INVALID_TIME)
            PlayerRecords::getInstance()->recordRun(trackName, own->elapsedTime, own->speed);
    }
}

Competitor* Race::getWinner() const {
    return _winner == 0 ? _leftCompetitorPtr : _winner == 1 ? _rightCompetitorPtr : nullptr;
}

bool Race::_localPlayerIn(int state) const {
    for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
        if (c != nullptr && c->isLocalHuman() && int(c->getState()) == state)
            return true;
    return false;
}

bool Race::_atRest(Competitor* c) const {
    VORNCar* car = c->getRaceCar();
    if (car == nullptr)
        return false;  // a car that is not there has not come to rest
    const float rpm = car->getEngineRpm();
    const float speed = car->getSpeed();
    return rpm >= 0.0f && rpm < 10.0f && speed >= 0.0f && speed < 0.1f &&
           (!car->isEngineIntact() || car->isChuteDeployed() || (car->isNitroCar() && !car->isNearReturnPoint())) &&
           c->isInDynamics();
}

// A network opponent's car moves by its player's states, which tell nothing of its parachute:
// it never came to rest here, so an on-line run waited out its whole time limit, the results
// coming 18 s and more after the player's car had stopped under "COAST TO EXIT". Its lane is
// done once its player's game has judged it: its elapsed time relayed, or a foul or a
// disqualification.
bool Race::_networkLaneJudged(int lane) const {
    const Competitor* c = getCompetitor(lane);
    if (!_runOnLine || c == nullptr || c->isLocal() || _raceMarshallPtr == nullptr)
        return false;
    if (_raceMarshallPtr->isDisqualified(lane) || _raceMarshallPtr->isFoulStart(lane))
        return true;
    const TimeSlip* slip = c->getCurrentTimeSlip();
    return slip != nullptr && slip->elapsedTime != INVALID_TIME;
}

float Race::_relayedJudgementWait(int lane) const {
    const Competitor* c = getCompetitor(lane);
    if (!_runOnLine || c == nullptr || c->isLocal() || _raceMarshallPtr == nullptr || _isLaneOut(lane) || _networkLaneJudged(lane))
        return 0.0f;
    const float green = _raceMarshallPtr->getGreenTime(lane);
    const VORNCar* car = c->getRaceCar();
    const VykTime::Timer* clock = viewClock();
    if (green < 0.0f || clock == nullptr)
        return 0.0f;
    return green + (car != nullptr ? car->getRunTimeLimit() : kLongestRunTimeLimit) + kRelayAllowance - clock->getElapsed();
}

bool Race::_relayedJudgementOverdue(int lane) const {
    const Competitor* c = getCompetitor(lane);
    return _runOnLine && c != nullptr && !c->isLocal() && _raceMarshallPtr != nullptr && !_isLaneOut(lane) &&
           !_networkLaneJudged(lane) && _raceMarshallPtr->getGreenTime(lane) >= 0.0f && _relayedJudgementWait(lane) <= 0.0f;
}

bool Race::_isTestRunLane(int lane) const {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr && settings->getMode() == GameMode::TestRun && getCompetitor(lane) != nullptr &&
           getCompetitor(1 - lane) == nullptr;
}

bool Race::_isLaneOut(int lane) const {
    const Competitor* c = getCompetitor(lane);
    if (c == nullptr || (lane == 0 ? _leftOut : _rightOut))
        return true;
    return _raceMarshallPtr != nullptr && _raceMarshallPtr->getLaneMachineState(lane) == RaceMarshall::Lane::DISQUALIFIED;
}

bool Race::_awaitsItsRun(int lane) const {
    if (_raceMarshallPtr == nullptr || _isLaneOut(lane) || _raceMarshallPtr->isFoulStart(lane))
        return false;
    return _raceMarshallPtr->getGreenTime(lane) < 0.0f && !_raceMarshallPtr->isRedLit(lane);
}

bool Race::_leftStillOffStripFromBegin() {
    const VORNCar* car = _leftCompetitorPtr != nullptr ? _leftCompetitorPtr->getRaceCar() : nullptr;
    if (_leftOffStripFromBegin && (car == nullptr || !besideTheStrip(*car)))
        _leftOffStripFromBegin = false;
    return _leftOffStripFromBegin;
}

bool Race::_decidedBesideALaneOut() const {
    for (int lane = 0; lane < 2; ++lane) {
        const Competitor* c = getCompetitor(lane);
        // A lane red-lit for leaving between its ambers and its green (the first foul of the
        // race) has lost as surely as a disqualified one: the results waited for both cars to
        // come to rest, 10-17 s after the other car's finish.
        const bool otherLost = _isLaneOut(1 - lane) || _raceMarshallPtr->isFoulStart(1 - lane);
        if (c != nullptr && !c->isLocalHuman() && getCompetitor(1 - lane) != nullptr && otherLost &&
            !_isLaneOut(lane) && _raceMarshallPtr->hasFinished(lane))
            return true;
    }
    return false;
}

bool Race::_isRightLaneRunning(bool rightDone) {
    if (rightDone)
        return false;
    if (_relayedJudgementWait(1) > 0.0f)
        return true;
    // Still to have its run: the tree starts it alone once the left lane is out (the computer
    // stages on the other lane's red lamp), and its run is timed and judged. Ended
    // as the left car's run ended, a computer standing staged beside a disqualified car never
    // raced: no slip, no winner.
    if (_awaitsItsRun(1))
        return true;
    // A car the race cannot see (none in its lane) runs until its lane has finished.
    VORNCar* car = _rightCompetitorPtr->getRaceCar();
    const bool launched = _raceMarshallPtr->getGreenTime(1) >= 0.0f || (car != nullptr && car->getPositionY() > 0.0f);
    const bool over = car != nullptr ? car->shouldEndRun() : _raceMarshallPtr->hasFinished(1);
    if (!launched || _raceMarshallPtr->getLaneState(1) != RaceMarshall::LaneState::Racing || over)
        return false;
    // However the right car's run goes, the race ends in time: a run and its shut-down take
    // well under this.
    if (!_timeoutTimerPtr->isRunning()) {
        _timeoutTimerPtr->setTimeout(kRightLaneRunOut);
        _timeoutTimerPtr->start();
    }
    return true;
}

void Race::_relayLamp(const VORNXMessage& m) {
    // Only a network opponent's lane: the lamps of a lane driven here follow its own beams.
    if ((m.lane != 0 && m.lane != 1) || (m.code != RM::LAMP_PRE_STAGE && m.code != RM::LAMP_STAGE))
        return;
    const Competitor* c = getCompetitor(m.lane);
    if (c == nullptr || c->isLocal() || !isMultiplayerSession())
        return;
    _relayedLamps[m.lane][m.code] = (m.value0 & 0xFF) != 0;  // the lamp state byte
}

void Race::_updateTreeSignals() {
    Tree* tree = _raceMarshallPtr->getTree();
    if (tree == nullptr)
        return;
    for (int lane = 1; lane >= 0; --lane) {
        Competitor* c = getCompetitor(lane);
        if (c == nullptr)
            continue;
        const Tree::LightColumn& own = tree->column(lane);
        const Tree::LightColumn& other = tree->column(1 - lane);
        CarRaceSignals& s = c->getRaceSignals();
        s.ownPreStage = own.prestaged || _relayedLamps[lane][RM::LAMP_PRE_STAGE];
        s.ownStage = own.staged || _relayedLamps[lane][RM::LAMP_STAGE];
        s.ownAmbers = tree->isAmberLit(lane);
        s.ownRed = tree->isRedLit(lane);
        s.otherPreStage = other.prestaged || _relayedLamps[1 - lane][RM::LAMP_PRE_STAGE];
        s.otherStage = other.staged || _relayedLamps[1 - lane][RM::LAMP_STAGE];
        s.otherRed = tree->isRedLit(1 - lane);
        if (VORNCar* car = c->getRaceCar())
            car->treeLamps = {s.otherStage, s.otherPreStage, s.ownStage, s.ownPreStage, s.ownAmbers, s.ownRed, s.otherRed};
    }
}

void Race::update() {
    if (_beginPending) {
        if (_localPlayerIn(Competitor::IN_PIT_LANE) || _localPlayerIn(Competitor::TOWING))
            return;
        _beginPending = false;
        // The local player's computer driver (a novice's) is made anew for the run from the
        // line, as for a run off line, instead of keeping the one made while the car waited.
        for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
            if (c != nullptr && c->isLocalHuman() && !c->hasHumanInputDriver())
                c->prepareForRun();
        begin();
        // The remote player goes to the line with the local one, as when the race began first.
        for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
            if (c != nullptr && !c->isLocalHuman() && c->getState() != Competitor::IN_RACING_LANE)
                c->postEvent(Competitor::GO_TO_RACING_LANE);
        return;
    }
    if (_raceMarshallPtr == nullptr)
        return;
    _raceMarshallPtr->update();
    if (_raceMarshallPtr == nullptr)
        return;
    _updateTreeSignals();
    _judgeCarsRoundTheCentreLine();
    _holdCarsOutOfTheOtherRun();
    _putOutCarsOffTheStrip();
    _clearTheOtherLane();
    if (_endsAsCarsStop) {
        _endRun(0.01f);
        return;
    }
    // A lane out of the race (disqualified, inactive or empty) is not waited for: the race ends
    // once the lanes still racing have ended, whatever a disqualified car does after. Waited for
    // until it came to rest, a disqualified car crawling down the strip held the results (and
    // the other lane's start) for minutes. A car at rest whose lane still waits for its start
    // has not ended a run: beside a disqualified car it would end the race unraced.
    // A network opponent's lane on its run is done once its game's judgement has come, or once
    // the run's time limit is over: its car's relayed states telling it at rest (stopped on the
    // strip, say) do not end it, or its finish relayed later was lost and its slip left untimed.
    const bool rightDone = _isLaneOut(1) || _networkLaneJudged(1) || _relayedJudgementOverdue(1) ||
                           (_atRest(_rightCompetitorPtr) && !_awaitsItsRun(1) && _relayedJudgementWait(1) <= 0.0f);
    const bool leftDone = _isLaneOut(0) || _leftRunEnded || _networkLaneJudged(0) || _relayedJudgementOverdue(0) ||
                          (_atRest(_leftCompetitorPtr) && !_awaitsItsRun(0) && _relayedJudgementWait(0) <= 0.0f);
    bool early = false;
    if (!(rightDone && leftDone) && !_resultsShownEarly && _decidedBesideALaneOut()) {
        // Beside a red-lit or disqualified lane the result is known once the other car crosses
        // the finish line: the results come up then, where they waited for its car (and the
        // red-lit one, still driven) to come to rest, often half a minute. The run is declared
        // over, and the bar's buttons offered, once the cars' runs have ended as after any run;
        // until then the bar keeps off the keys of a player still at the wheel.
        _resultsShownEarly = true;
        _judgeUnfinishedLanes(true);
        VORNXMessageRouter::getSingletonPtr()->postMessage(RM::raceView(RM::RACE_OVER), 1);
        _showResults();
        // Nothing left to judge: the shut-down is waited for at most as after a car left the
        // strip. The computer's car beside a disqualified one creeping on the strip rolls on to
        // its turn-off without stopping, and Please wait stood for half a minute.
        _boundByRunOut();
    }
    if (!(rightDone && leftDone)) {
        VORNCar* leftCar = _leftCompetitorPtr != nullptr ? _leftCompetitorPtr->getRaceCar() : nullptr;
        if (!leftDone) {
            if (leftCar == nullptr || !leftCar->shouldEndRun() || _relayedJudgementWait(0) > 0.0f ||
                _leftStillOffStripFromBegin())
                return;
            // The left car's run is over (off the strip, out of time, or red at the line), but
            // a right car on its run still runs it out and is timed: ended at once, its run was
            // cut off untimed and no slip was written for either lane.
            _leftRunEnded = true;
            leftCar->setRunHandled(true);
            // Before its green only a car off the strip ends its lane's run here (a red-lit lane
            // no longer waits for its run).
            _putOutForLeavingTheStripUnraced(0);
        }
        // A right lane still to have its run gets it alone: the left lane, its run over, is
        // judged now (timed out unless it finished, fouled or was disqualified).
        if (_leftRunEnded && _awaitsItsRun(1) && _leftCompetitorPtr->isLocal() && !_leftOut)
            _raceMarshallPtr->timeOutUnjudgedLane(0);
        if (_isRightLaneRunning(rightDone))
            return;
        early = true;
    }
    if (early) {
        for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
            if (c != nullptr && c->getRaceCar() != nullptr)
                c->getRaceCar()->setRunHandled(true);
    }
    _judgeUnfinishedLanes(_carsStillMoving());
    _endRun(0.01f);
    _showResults();
}

void Race::_onTimeout(float, std::uint32_t) {
    _timeoutTimerPtr->stop();
    _timeoutTimerPtr->reset();
    // A run-out does not cut off a network opponent's run whose finish may still be relayed.
    if (const float wait = std::max(_relayedJudgementWait(0), _relayedJudgementWait(1)); wait > 0.0f) {
        _timeoutTimerPtr->setTimeout(wait);
        _timeoutTimerPtr->start();
        return;
    }
    _judgeUnfinishedLanes();
    if (isLocalPlayer(_leftCompetitorPtr) || isLocalPlayer(_rightCompetitorPtr))
        RaceScreens::get().enableAdvance();
    VORNXMessageRouter::getSingletonPtr()->postMessage(RM::raceView(RM::RACE_OVER), 1);
    end();
}

void Race::end() {
    if (_timeoutTimerPtr->isRunning()) {
        _timeoutTimerPtr->stop();
        _timeoutTimerPtr->reset();
    }
    _over = true;
    for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
        if (c != nullptr && c->isRacing())
            c->raceEnded();
    // A judged race left before a car still timed on its run was logged (the game closed or the
    // event abandoned as it ran on) logs it now, as it stands.
    if (_resultDecided && _raceMarshallPtr != nullptr)
        for (int lane = 0; lane < 2; ++lane)
            if (getCompetitor(lane) != nullptr && !(lane == 0 ? _leftOut : _rightOut))
                _queueSlip(lane);
    if (!_resultDecided)
        _decideResult(true);
    // The finished race names the track's descriptor (what a saved replay records), not the track.
    VykResource::TrackDescriptor* descriptor = nullptr;
    if (Track* track = Track::getSingletonPtr()) {
        try {
            descriptor = track->getTrackDescriptorPtr();
        } catch (const VykError::Error&) {
            descriptor = nullptr;  // a track built without one: the replay is saved under no track name
        }
    }
    VORNXMessageRouter::getSingletonPtr()->postMessage(RM::raceFinished(this, descriptor), 1);
    _raceMarshallPtr.reset();
    if (_subscribed) {
        VORNXMessageRouter::getSingletonPtr()->unsubscribe(this);
        _subscribed = false;
    }
}

void Race::simulate() {
    if (_raceMarshallPtr != nullptr) {
        end();
    } else {
        if (_leftCompetitorPtr != nullptr)
            _leftCompetitorPtr->setLane(0);
        if (_rightCompetitorPtr != nullptr)
            _rightCompetitorPtr->setLane(1);
    }
    _over = _leftSlipLogged = _rightSlipLogged = true;
    const bool qualifying = RaceScreens::get().isQualifyingRound();
    Season* season = Season::getCurrent();
    TimeSlip* slips[2] = {nullptr, nullptr};
    float totals[2] = {INVALID_TIME, INVALID_TIME};
    for (int lane = 0; lane < 2; ++lane) {
        Competitor* c = getCompetitor(lane);
        if (c == nullptr || !c->isAi())
            continue;
        Competitor* other = getCompetitor(1 - lane);
        TimeSlip* slip = season != nullptr ? season->createTimeSlip(c->getNumber(), other != nullptr ? other->getNumber() : -1) : nullptr;
        if (slip == nullptr)
            continue;
        float et = 4.5f;
        float speed = 325.0f;
        if (AiDriverFactory* factory = AiDriverFactory::getInstance()) {
            const std::uint32_t vc = c->getVehicleClass();
            const int raceClass = vc >= 1 && vc <= 4 ? int(vc) - 1 : 0;
            factory->predictRun(et, speed, c->getCrewChief().value_or(CrewChiefNumbers{}), raceClass, qualifying);
        }
        TimeSlip::setEarliestTime(slip->reactionTime, 0.45f);
        TimeSlip::setEarliestTime(slip->time60, (et - 4.5f) * 0.04f + 0.87f);
        TimeSlip::setEarliestTime(slip->time330, et * 0.467f);
        TimeSlip::setEarliestTime(slip->time660, et * 0.676f);
        TimeSlip::setEarliestTime(slip->time1000, et * 0.851f);
        TimeSlip::setEarliestTime(slip->elapsedTime, et);
        TimeSlip::setEarliestTime(slip->speed, speed);
        totals[lane] = qualifying ? et : et + 0.45f;
        slips[lane] = slip;
        c->takeNewTimeSlip(slip);
        c->resetRunTimer();
    }
    int winner = 1;
    if (slips[0] == nullptr)
        winner = 1;
    else if (slips[1] == nullptr)
        winner = 0;
    else if (totals[0] != totals[1])
        winner = totals[0] < totals[1] ? 0 : 1;
    else if (slips[0]->speed != slips[1]->speed)
        winner = slips[0]->speed > slips[1]->speed ? 0 : 1;
    _winner = winner;
    if (slips[winner] != nullptr)
        slips[winner]->won = true;
    if (slips[1 - winner] != nullptr)
        slips[1 - winner]->won = false;
    _resultDecided = true;
}

void Race::close() {
    if (_runOnLine || isMultiplayerSession()) {
        RaceScreens& screens = RaceScreens::get();
        Competitor* first = _leftCompetitorPtr == Competitor::findLocalCompetitor() ? _leftCompetitorPtr : _rightCompetitorPtr;
        Competitor* second = first == _leftCompetitorPtr ? _rightCompetitorPtr : _leftCompetitorPtr;
        int given = 0;
        for (Competitor* c : {first, second})
            if (c != nullptr) {
                screens.addCompetitor(c);
                ++given;
            }
        if (given > 0) {
            screens.setTrackDescriptor(Track::getSingletonPtr());
            screens.saveReplay("userData\\Replay", "NetworkReplay", ".rpl");
            screens.clearCompetitors();
        }
    }
    for (Competitor* c : {_leftCompetitorPtr, _rightCompetitorPtr})
        if (c != nullptr)
            c->raceClosed();
}

void Race::swapLanes() {
    std::swap(_leftCompetitorPtr, _rightCompetitorPtr);
    if (_leftCompetitorPtr != nullptr)
        _leftCompetitorPtr->setLane(0);
    if (_rightCompetitorPtr != nullptr)
        _rightCompetitorPtr->setLane(1);
    std::swap(_leftSlot, _rightSlot);
    std::swap(_relayedLamps[0], _relayedLamps[1]);
    if (_raceMarshallPtr != nullptr)
        _raceMarshallPtr->swapLanes();
    if (Season* season = Season::getCurrent(); season != nullptr && season->getCurrentEvent() != nullptr)
        season->swapSlipLanes();
}

// ---- saved record

void Race::writeRecord(std::uint8_t* buffer, std::size_t capacity, std::size_t& pos) const {
    SavedGameWriter out(buffer, capacity, pos);
    out.u32(0x52434753);
    out.i32(_leftCompetitorPtr != nullptr ? _leftCompetitorPtr->getNumber() : -1);
    out.i32(_rightCompetitorPtr != nullptr ? _rightCompetitorPtr->getNumber() : -1);
    out.i32(_winner);
    out.i32(_leftSlot);
    out.i32(_rightSlot);
    out.i32(_spare1);
    out.i32(_spare2);
    out.i32(_key);
    for (bool flag : {_over, _leftOut, _rightOut, _leftFoul, _rightFoul})
        out.flag(flag);
    pos = out.position();
}

void Race::readRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos) {
    SavedGameReader in(buffer, length, pos);
    in.tag(0x52434753);
    const std::int32_t left = in.i32();
    const std::int32_t right = in.i32();
    _leftCompetitorPtr = left >= 0 ? Competitor::findRegistered(left) : nullptr;
    _rightCompetitorPtr = right >= 0 ? Competitor::findRegistered(right) : nullptr;
    _winner = in.i32();
    if (_winner != 0 && _winner != 1)
        _winner = kNoWinner;
    _leftSlot = in.i32();
    _rightSlot = in.i32();
    _spare1 = in.i32();
    _spare2 = in.i32();
    _key = in.i32();
    _over = in.flag();
    _leftOut = in.flag();
    _rightOut = in.flag();
    _leftFoul = in.flag();
    _rightFoul = in.flag();
    pos = in.position();
}

// ---- the light tree's host

VykTime::Timer* Race::getRaceClock() { return viewClock(); }

bool Race::isMultiplayerSession() {
    RaceView* view = RaceView::getInstance();
    return view != nullptr && view->isMultiplayerSession();
}

bool Race::isHumanLane(int lane) {
    Competitor* c = getCompetitor(lane);
    return c != nullptr && c->isLocalHuman();
}

bool Race::isEliminationRace() { return _elimination; }

bool Race::isHumanCarPastStartLine() {
    Competitor* local = Competitor::findLocalCompetitor();
    return local != nullptr && local->getRaceCar() != nullptr && local->getRaceCar()->getPositionY() > 0.0f;
}

void Race::SendPrestaged(float time) {
    if (INetworkRace* network = INetworkRace::getInstance())
        network->SendPrestaged(time);
}

void Race::SendStaged(float time) {
    if (INetworkRace* network = INetworkRace::getInstance())
        network->SendStaged(time);
}

void Race::logBeamCrossing(const std::string& line) { VykDynamics::BeamCrossingLog::write(line); }

void Race::SendTreeLights(int lane, unsigned lampBits) {
    if (INetworkRace* network = INetworkRace::getInstance())
        network->SendTreeLights(lampBits, lane);
}

} // namespace VykVORNX
