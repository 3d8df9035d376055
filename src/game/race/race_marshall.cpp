#include "game/race/race_marshall.h"

#include "core/events/vornx_message_router.h"
#include "core/time/timeout_timer_factory.h"
#include "core/time/timer_factory.h"
#include "game/race/competitor.h"
#include "game/race/i_network_race.h"
#include "game/race/race_messages.h"
#include "game/race/race_monitor.h"
#include "track/tree.h"
#include "track/tree_host.h"

namespace VykVORNX {

namespace RM = RaceMessage;

RaceMarshall::Lane::Lane() {
    machine.addTransition(START_PRE_BURNOUT, IGNITION, nullptr, PRE_BURNOUT);
    machine.addTransition(START_BURNOUT, PRE_BURNOUT, nullptr, BURNOUT);
    machine.addTransition(BURNOUT_COMPLETE, BURNOUT, nullptr, STAGING);
    machine.addTransition(START_RACE, STAGING, nullptr, RACING);
    machine.addTransitionFromAllStates(DISQUALIFY, nullptr, DISQUALIFIED);
}

RaceMarshall::RaceMarshall() = default;

RaceMarshall::RaceMarshall(int startMode, TreeHost& host) : _host(&host) {
    _monitor = std::make_unique<RaceMonitor>(*this);
    _tree = std::make_unique<Tree>(host);
    _lanes[0]._startMode = startMode;
    _lanes[1]._startMode = startMode;
    VORNXMessageRouter::getSingletonPtr()->subscribe(this, RM::RACE, RM::ALL_TYPES);
    _timeoutTimer = VykTime::TimeoutTimerFactory::createOneShotTimer(&RaceMarshall::onTimeout, host.getRaceClock(), this);
    _timeoutTimer->setTimeout(_timeout);
    _updateRaceState();
    _reason.clear();
}

RaceMarshall::~RaceMarshall() {
    if (_timeoutTimer != nullptr) {
        _timeoutTimer->stop();
        VykTime::TimerFactory::destroyTimer(_timeoutTimer);
    }
}

float RaceMarshall::_now() const {
    VykTime::Timer* clock = _host != nullptr ? _host->getRaceClock() : nullptr;
    return clock != nullptr ? clock->getElapsed() : 0.0f;
}

void RaceMarshall::setCompetitor(int lane, Competitor* competitor) {
    if (lane == 0 || lane == 1)
        _lanes[std::size_t(lane)]._competitor = competitor;
}

Competitor* RaceMarshall::getCompetitor(int lane) const {
    return lane == 0 || lane == 1 ? _lanes[std::size_t(lane)]._competitor : nullptr;
}

void RaceMarshall::begin() {
    for (int lane = 0; lane < 2; ++lane)
        _lanes[std::size_t(lane)].machine.setState(_lanes[std::size_t(lane)]._startMode == 0 ? Lane::STAGING : Lane::IGNITION);
    for (int lane = 1; lane >= 0; --lane)
        if (_lanes[std::size_t(lane)]._competitor == nullptr)
            _disqualify(lane, _now(), "");
}

void RaceMarshall::_disqualify(int lane, float time, const std::string& reason) {
    Lane& l = _lanes[std::size_t(lane)];
    if (l.getState() != Lane::DISQUALIFIED) {
        l.send(Lane::DISQUALIFY);
        _disqualified[lane] = true;
    }
    VORNXMessageRouter::getSingletonPtr()->postMessage(RM::laneResult(RM::DISQUALIFIED, lane, time), 1);
    _reason = reason;
}

void RaceMarshall::_crossedIntoTheOtherLane(int lane, float time) {
    if (_crossedCentreLine[1 - lane])
        return;
    _crossedCentreLine[lane] = true;
    _disqualify(lane, time, lane == 0 ? "DQed:Left lane crossed into wrong lane." : "DQed:Right lane crossed into wrong lane.");
}

void RaceMarshall::carFoundInTheOtherLane(int lane) {
    _crossedIntoTheOtherLane(lane == 0 ? 0 : 1, _now());
}

void RaceMarshall::handleMessage(const VORNXMessage& m) {
    if (m.category != RM::RACE)
        return;
    if (m.type == RM::LINE_CROSSING) {
        _lineCrossing(m);
    } else if (m.type == RM::TREE_LAMP && (m.lane == 0 || m.lane == 1) &&
               (m.code == RM::LAMP_PRE_STAGE || m.code == RM::LAMP_STAGE)) {
        // An on-line opponent's lamps come relayed from its game (its car breaks no beam here).
        _relayedLamps[m.lane][m.code == RM::LAMP_STAGE ? 1 : 0] = (m.value0 & 0xFF) != 0;
    } else if (m.type == RM::LANE_RESULT) {
        const int lane = m.lane == 0 ? 0 : 1;
        if (m.code == RM::DISQUALIFIED) {
            if (_lanes[std::size_t(lane)].getState() != Lane::DISQUALIFIED) {
                _lanes[std::size_t(lane)].send(Lane::DISQUALIFY);
                _disqualified[lane] = true;
            }
        } else if (m.code == RM::FOUL_START) {
            if (!_fouled[1 - lane])
                _fouled[lane] = true;
        }
    }
}

void RaceMarshall::_lineCrossing(const VORNXMessage& m) {
    // Only the front of the car as it moves: a front tire or the body breaking a beam while the
    // car points down track, a rear tire otherwise.
    const bool leading = m.value4 == RM::DOWN_TRACK
                             ? (m.value2 == 0 || m.value2 == 1 || (m.value2 == RM::BODY && m.value1 == RM::BROKEN))
                             : (m.value2 == 2 || m.value2 == 3);
    // A car of no competitor lane (a tow vehicle) is nobody's lane.
    if (m.value0 != 0 && m.value0 != 1)
        return;
    const int lane = m.value0;
    Lane& l = _lanes[std::size_t(lane)];
    // A car backing out of its burnout has left the beams once its front tires leave the
    // pre-stage beam, whatever orientation the crossing reports: the orientation follows the
    // direction of travel from 15 ft/s on, so a car that speeds up as it backs out is reported
    // pointing down track as its rear tires leave the beam and up track as its front tires do.
    // Neither crossing counted then: the lane stayed in its burnout, the tree was never armed
    // and both cars stood staged with no start until the other lane timed out.
    const bool backedOut = m.code == RM::PRE_STAGE_BEAM && m.value1 == RM::CONNECTED && m.value3 == RM::UP_TRACK &&
                           (m.value2 == 0 || m.value2 == 1) && l.getState() == Lane::BURNOUT;
    // The centre line is crossed into the other lane by whatever part of the car reaches it
    // first: the line-crossing manager posts only the first break of it. A car spun round in its
    // burnout crosses it body first pointing up track; judged by its leading tires, it was never
    // put out and stood in the other lane, the computer's car nose to nose with it, for minutes.
    const bool intoTheOtherLane = m.code == RM::CENTER_LINE && m.value1 == RM::BROKEN;
    if (!leading && !backedOut && !intoTheOtherLane)
        return;
    const float t = m.time;
    switch (m.code) {
    case RM::PRE_STAGE_BEAM:
        if (m.value1 == RM::CONNECTED && m.value3 == RM::UP_TRACK) {
            l.send(Lane::BURNOUT_COMPLETE);
            INetworkRace* network = INetworkRace::getInstance();
            if (network != nullptr && network->isMultiplayerSession() && l._competitor != nullptr &&
                l._competitor == Competitor::findLocalCompetitor())
                network->SendBurnoutComplete(t);
        }
        break;
    case RM::STAGE_BEAM:
        if (m.value1 != RM::BROKEN)
            break;
        if (l.getState() == Lane::IGNITION || l.getState() == Lane::PRE_BURNOUT) {
            l.send(Lane::START_PRE_BURNOUT);
            l.send(Lane::START_BURNOUT);
        } else if ((l.getState() == Lane::STAGING || l.getState() == Lane::RACING) && m.value3 == RM::DOWN_TRACK) {
            l.send(Lane::START_RACE);
        }
        break;
    case RM::LINE_1320FT:
        if (m.value3 == RM::UP_TRACK) {
            const int lineLane = m.lane == 0 ? 0 : 1;
            _disqualify(lineLane, t, lineLane == 0 ? "DQed:Left lane crossed finish line." : "DQed:Right lane crossed finish line.");
        } else if (m.value1 == RM::BROKEN && m.value3 == RM::DOWN_TRACK) {
            // A car that left the strip on its run (over a wall, across the infield) never
            // finishes it, whatever beam it flies through.
            if (_leftTheStrip[lane])
                break;
            _finished[lane] = true;
            if (_finishedAt[lane] < 0.0f)
                _finishedAt[lane] = t;
            // A relayed finish heard of before this crossing may still have come after it. (Two
            // cars of this game are judged in the order their crossings come, as ever.)
            if (_winner == kNoWinner || (_winner != lane && _finishRelayed[_winner] && _finishedAt[_winner] > t))
                _winner = lane;
            if (l.getState() != Lane::RACING)
                l.send(Lane::DISQUALIFY);
        }
        break;
    case RM::LINE_330FT:
        // A car that runs past the 330-ft line while its lane has not started properly (driven
        // on from its burnout, or off from past the beams, never staged) is out at once, as at
        // the finish line: a burnout ends well short of it. Judged only at the finish, a car
        // that drove off unstaged and then crawled held the other lane's start for minutes.
        if (m.value1 == RM::BROKEN && m.value3 == RM::DOWN_TRACK && l.getState() != Lane::RACING)
            l.send(Lane::DISQUALIFY);
        break;
    case RM::CENTER_LINE:
        // The first car across the centre line is out, and only it: a car that crosses after the
        // other lane's car came into its lane was struck and shoved across, or swerved from it.
        // (A dragster steered across at 250 mph struck the computer's car beside it and pushed it
        // over the line, and both lanes were disqualified.)
        if (m.value1 == RM::BROKEN)
            _crossedIntoTheOtherLane(lane, t);
        break;
    default:
        break;
    }
}

void RaceMarshall::update() {
    for (int lane = 0; lane < 2; ++lane)
        _lanes[std::size_t(lane)].machine.runStateAction(&_lanes[std::size_t(lane)]);
    for (int lane = 1; lane >= 0; --lane) {
        if (_lanes[std::size_t(lane)].getState() == Lane::DISQUALIFIED && !_disqualified[lane]) {
            _disqualified[lane] = true;
            VORNXMessageRouter::getSingletonPtr()->postMessage(RM::laneResult(RM::DISQUALIFIED, lane, _now()), 1);
        }
    }
    if (_tree)
        _tree->tick();
    _updateRaceState();
}

int RaceMarshall::_progress(int lane) const {
    const int state = _lanes[std::size_t(lane)].getState();
    // An on-line opponent's car crosses none of this game's beams before its run and its lane
    // stands at ignition here, and the arena starts the tree. A rule of this game's own: its lane
    // counts as come to the beams (its own game times the steps before them, as this one times the
    // player's), and from there as far as its relayed lamps show. Counted at ignition, it was
    // always the lane behind: the player was never timed out, however long he stood in the
    // burnout box, and nothing went to the arena.
    const bool online = _host != nullptr && _host->isMultiplayerSession();
    const bool relayed = online && _isNetworkLane(lane);
    if (!_tree || state == Lane::DISQUALIFIED || (!relayed && state != Lane::STAGING && state != Lane::RACING))
        return state * kBeamSteps;
    const Tree::LightColumn& column = _tree->column(lane);
    if (column.getState() != Tree::OFF && column.getState() != Tree::ARMED)
        return Lane::RACING * kBeamSteps;  // its lamps have started: nothing more to wait for
    const bool staged = relayed ? _relayedLamps[lane][1] : column.staged;
    const bool prestaged = relayed ? _relayedLamps[lane][0] : column.prestaged;
    return Lane::STAGING * kBeamSteps + (staged ? 2 : prestaged ? 1 : 0);
}

void RaceMarshall::_updateRaceState() {
    const int s0 = _lanes[0].getState();
    const int s1 = _lanes[1].getState();
    // The time-out counts how long the lane behind keeps the other waiting, from the moment it
    // fell behind or last moved on: a lane that comes further than it had starts a new count.
    // Counted from when the lanes first came apart, a computer that was still backing up when
    // the player staged was timed out shortly after it reached staging, because the player's
    // lane had moved on again and the lanes never stood equal. A rule of this game's own beside
    // the lane states: once both are staging, how far into the beams each car stands tells who
    // waits for whom (see _progress): the computer waits pre-staged for the other lane's
    // pre-stage lamp, so a player standing behind the beams, or staged and then backed out of
    // them, keeps it waiting; judged by the lane states alone, the one behind the beams was
    // never timed out, and the one that had staged and backed out timed out the computer
    // waiting at pre-stage. Off line only; beside an empty or disqualified lane nobody waits.
    if (_timeoutTimer != nullptr) {
        const int p0 = _progress(0);
        const int p1 = _progress(1);
        if (p0 == p1) {
            if (_timeoutTimer->isRunning()) {
                _timeoutTimer->stop();
                _timeoutTimer->reset();
            }
            _lateLane = -1;
        } else {
            const int lateLane = p0 < p1 ? 0 : 1;
            const int late = p0 < p1 ? p0 : p1;
            // Falling back (out of the beams again) does not buy a new count; coming further does.
            if (!_timeoutTimer->isRunning() || lateLane != _lateLane || late > _lateBest) {
                if (_timeoutTimer->isRunning()) {
                    _timeoutTimer->stop();
                    _timeoutTimer->reset();
                }
                _timeoutTimer->start();
                _lateLane = lateLane;
                _lateBest = late;
            }
        }
    }
    int target = s0 < s1 ? s0 : s1;
    if (s0 == Lane::DISQUALIFIED)
        target = s1;
    else if (s1 == Lane::DISQUALIFIED)
        target = s0;
    if (target == _raceState)
        return;
    if (target == Lane::DISQUALIFIED || target == Lane::IGNITION)
        _raceState = target;
    else
        _raceState = _raceState >= 0 && _raceState < 5 ? _raceState + 1 : _raceState == 5 ? 0 : 6;
    if (_raceState == Lane::STAGING && _tree)
        _tree->arm();
}

void RaceMarshall::onTimeout(float elapsed, std::uint32_t) {
    // Beside a lane out of the race nobody is kept waiting: the race follows the other lane
    // alone (a test run, a bye in the ladder, or a competitor disqualified) and nothing times it
    // out. The timer stays expired.
    if (_lanes[0].getState() == Lane::DISQUALIFIED || _lanes[1].getState() == Lane::DISQUALIFIED)
        return;
    const int p0 = _progress(0);
    const int p1 = _progress(1);
    const bool allGreen = _tree && _tree->areActiveLanesGreen();
    // A network opponent's lane is judged by its own game: its car breaks none of this game's
    // beams, so its lane stands at ignition here however far it has come, and timed out by
    // that it was put out (the local player then won unraced) once the player took a minute
    // from the burnout to the green.
    if (p0 < p1 && !allGreen && !_isNetworkLane(0))
        _disqualify(0, elapsed, "DQed:Left lane timed out.");
    else if (p1 < p0 && !allGreen && !_isNetworkLane(1))
        _disqualify(1, elapsed, "DQed:Right lane timed out.");
    _timeoutTimer->stop();
    _timeoutTimer->reset();
    _timeoutTimer->start();
}

bool RaceMarshall::_isNetworkLane(int lane) const {
    const Competitor* c = _lanes[std::size_t(lane == 0 ? 0 : 1)]._competitor;
    return c != nullptr && !c->isLocal();
}

void RaceMarshall::timeOutUnjudgedLane(int lane) {
    if (lane != 0 && lane != 1)
        return;
    if (_lanes[std::size_t(lane)]._competitor == nullptr || _finished[lane] || _fouled[lane] || _disqualified[lane] ||
        _lanes[std::size_t(lane)].getState() == Lane::DISQUALIFIED)
        return;
    const int other = 1 - lane;
    const bool otherOut = _disqualified[other] || _fouled[other] || _lanes[std::size_t(other)].getState() == Lane::DISQUALIFIED;
    if (otherOut && getGreenTime(lane) >= 0.0f)
        return;
    _disqualify(lane, _now(), lane == 0 ? "DQed:Left lane timed out." : "DQed:Right lane timed out.");
}

void RaceMarshall::timeOutRunNeverMade(int lane) {
    if ((lane != 0 && lane != 1) || !_monitor || _lanes[std::size_t(lane)]._competitor == nullptr || _finished[lane] ||
        _fouled[lane] || _disqualified[lane] || _lanes[std::size_t(lane)].getState() == Lane::DISQUALIFIED)
        return;
    if (getGreenTime(lane) < 0.0f || hasLeftTheLine(lane))
        return;
    _disqualify(lane, _now(), lane == 0 ? "DQed:Left lane timed out." : "DQed:Right lane timed out.");
}

bool RaceMarshall::hasLeftTheLine(int lane) const {
    return (lane == 0 || lane == 1) && _monitor && _monitor->getLane(lane).startTime != INVALID_TIME;
}

void RaceMarshall::carLeftTheStrip(int lane) {
    if (lane == 0 || lane == 1)
        _leftTheStrip[lane] = true;
}

void RaceMarshall::swapLanes() {
    std::swap(_leftTheStrip[0], _leftTheStrip[1]);
    std::swap(_lanes[0], _lanes[1]);
    std::swap(_finished[0], _finished[1]);
    std::swap(_finishedAt[0], _finishedAt[1]);
    std::swap(_finishRelayed[0], _finishRelayed[1]);
    std::swap(_disqualified[0], _disqualified[1]);
    std::swap(_fouled[0], _fouled[1]);
    std::swap(_crossedCentreLine[0], _crossedCentreLine[1]);
    std::swap(_relayedLamps[0], _relayedLamps[1]);
    if (_monitor)
        _monitor->swapLanes();
    if (_tree)
        _tree->swapLanes();
}

void RaceMarshall::relayedFinish(int lane, float time) {
    if (lane != 0 && lane != 1)
        return;
    if (_finished[lane])
        return;  // its finish is timed once (a beam of this game's, should its car break one)
    _finished[lane] = true;
    _finishRelayed[lane] = true;
    _finishedAt[lane] = time;
    // Heard of after the local car's crossing (the relay takes its time), it wins all the same
    // when its car was over the line first: judged by the order the news came, the local player
    // beat every opponent it finished a moment behind.
    if (_winner == kNoWinner || (_winner != lane && _finishedAt[_winner] > _finishedAt[lane]))
        _winner = lane;
}

int RaceMarshall::getWinner() const {
    if (_disqualified[0])
        return _disqualified[1] ? kNoWinner : 1;
    if (_disqualified[1])
        return 0;
    if (_fouled[1])
        return 0;
    if (_fouled[0])
        return 1;
    return _winner;
}

RaceMarshall::LaneState RaceMarshall::getLaneState(int lane) const {
    switch (getLaneMachineState(lane)) {
    case Lane::IGNITION: return LaneState::Ignition;
    case Lane::PRE_BURNOUT: return LaneState::PreBurnout;
    case Lane::BURNOUT: return LaneState::Burnout;
    case Lane::RACING: return LaneState::Racing;
    default: return LaneState::Other;
    }
}

bool RaceMarshall::isPreStageLit(int lane) const { return _tree && (lane == 0 || lane == 1) && _tree->column(lane).prestaged; }
bool RaceMarshall::isStageLit(int lane) const { return _tree && (lane == 0 || lane == 1) && _tree->column(lane).staged; }
bool RaceMarshall::isTreeDelayRunning(int lane) const { return _tree && _tree->isDelayRunning(lane); }
bool RaceMarshall::isGreenLit(int lane) const { return _tree && _tree->isGreenLit(lane); }
bool RaceMarshall::isRedLit(int lane) const { return _tree && _tree->isRedLit(lane); }

float RaceMarshall::getGreenTime(int lane) const {
    if (!_monitor || (lane != 0 && lane != 1))
        return -1.0f;
    const float green = _monitor->getLane(lane).greenTime;
    return green == INVALID_TIME ? -1.0f : green;
}

} // namespace VykVORNX
