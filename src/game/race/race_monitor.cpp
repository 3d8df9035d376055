#include "game/race/race_monitor.h"

#include "core/events/vornx_message_router.h"
#include "game/race/competitor.h"
#include "game/race/i_network_race.h"
#include "game/race/race_log_file.h"
#include "game/race/race_marshall.h"
#include "game/race/race_messages.h"
#include "game/race/season.h"
#include "track/tree.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VykVORNX {

namespace RM = RaceMessage;

namespace {

INetworkRace* onlineRace() {
    INetworkRace* network = INetworkRace::getInstance();
    return network != nullptr && network->isMultiplayerSession() ? network : nullptr;
}

float TimeSlip::*splitField(std::uint16_t code) {
    switch (code) {
    case RM::LINE_60FT: return &TimeSlip::time60;
    case RM::LINE_330FT: return &TimeSlip::time330;
    case RM::LINE_660FT: return &TimeSlip::time660;
    case RM::LINE_1000FT: return &TimeSlip::time1000;
    default: return nullptr;
    }
}

// The line codes of a network opponent's progress in the order they are applied, and so the
// index of each in LaneTiming::heldProgress; -1 for a code that is never held.
constexpr std::uint16_t kHeldLines[] = {RM::STAGE_BEAM, RM::LINE_60FT,   RM::LINE_330FT, RM::LINE_660FT,
                                        RM::LINE_1000FT, RM::LINE_1254FT, RM::LINE_1320FT};

int heldIndex(std::uint16_t code) {
    for (std::size_t i = 0; i < std::size(kHeldLines); ++i)
        if (kHeldLines[i] == code)
            return int(i);
    return -1;
}

} // namespace

RaceMonitor::RaceMonitor(RaceMarshall& marshal) : _marshal(marshal) {
    VORNXMessageRouter::getSingletonPtr()->subscribe(this, RM::RACE, RM::ALL_TYPES);
}

RaceMonitor::~RaceMonitor() {
    // An opponent's times held for ambers that never lit here are lost with the race.
    for (int lane = 0; lane < 2; ++lane)
        for (std::size_t i = 0; i < std::size(kHeldLines); ++i)
            if (const float held = _lanes[std::size_t(lane)].heldProgress[i]; held != INVALID_TIME)
                _refuse(RM::make(RM::NETWORK_PROGRESS, kHeldLines[i], lane), lane, held,
                        "was held for its lane's ambers, which never lit before the race ended");
}

void RaceMonitor::_refuse(const VORNXMessage& m, int lane, float value, const char* why) {
    // Told once a race for each lane, message, line and reason: a car's front tires, rear tires
    // and body each break a beam, and a relayed line may come again.
    std::string key = std::to_string(lane) + '/' + std::to_string(m.type) + '/' + std::to_string(m.code) + '/' + why;
    if (_refusalsTold.insert(std::move(key)).second)
        logRefusedRaceMessage(m, lane, value, why);
}

const char* RaceMonitor::_timingRefusal(const LaneTiming& r) {
    if (r.timeSlip == nullptr)
        return "came with no time slip to take it";
    if (r.leftBeforeAmber)
        return "came for a car that left the start before its ambers";
    if (r.startTime == INVALID_TIME)
        return "came before its start was timed";
    return nullptr;
}

void RaceMonitor::setTimeSlip(int lane, TimeSlip* slip) {
    if (lane == 0 || lane == 1)
        _lanes[std::size_t(lane)].timeSlip = slip;
}

void RaceMonitor::swapLanes() { std::swap(_lanes[0], _lanes[1]); }

void RaceMonitor::_startRun(LaneTiming& r, float t) {
    if (r.amberTime == INVALID_TIME) {
        r.leftBeforeAmber = true;
        return;
    }
    TimeSlip::setEarliestTime(r.startTime, t);
    if (r.timeSlip != nullptr)
        TimeSlip::setEarliestTime(r.timeSlip->reactionTime, t - r.amberTime);
    r.leftBeforeAmber = false;
}

void RaceMonitor::_recordSplit(LaneTiming& r, float TimeSlip::*field, float t) {
    if (r.timeSlip != nullptr && !r.leftBeforeAmber && r.startTime != INVALID_TIME)
        TimeSlip::setEarliestTime(r.timeSlip->*field, t - r.startTime);
}

float RaceMonitor::_finishTime(const LaneTiming& r) {
    if (r.timeSlip == nullptr || r.startTime == INVALID_TIME || r.timeSlip->elapsedTime == INVALID_TIME)
        return INVALID_TIME;
    return r.startTime + r.timeSlip->elapsedTime;
}

void RaceMonitor::_finishRun(LaneTiming& r, float t) {
    if (r.leftBeforeAmber || r.startTime == INVALID_TIME || r.trapTime == INVALID_TIME || r.timeSlip == nullptr)
        return;
    TimeSlip::setEarliestTime(r.timeSlip->elapsedTime, t - r.startTime);
    const float d = _finishTime(r) - r.trapTime;
    TimeSlip::setEarliestTime(r.timeSlip->speed, d > 0.01f ? 45.0f / d : 0.0f);
}

bool RaceMonitor::_isLocalLane(int lane) const {
    Season* season = Season::getCurrent();
    Competitor* c = season != nullptr && (lane == 0 || lane == 1) ? season->getCurrentRaceCompetitor(lane) : nullptr;
    return c != nullptr && c->isLocal();
}

void RaceMonitor::handleMessage(const VORNXMessage& m) {
    if (m.category != RM::RACE)
        return;
    switch (m.type) {
    case RM::LINE_CROSSING: _lineCrossing(m); break;
    case RM::TREE_LAMP:
        if (m.lane == 0 || m.lane == 1) {
            LaneTiming& r = _lanes[std::size_t(m.lane)];
            if ((m.value0 & 0xFF) != 0) {
                const float t = VORNXMessage::wordToFloat(m.value1);
                if (m.code == RM::LAMP_AMBERS) {
                    TimeSlip::setEarliestTime(r.amberTime, t);
                    _releaseHeldProgress(int(m.lane));
                } else if (m.code == RM::LAMP_GREEN) {
                    TimeSlip::setEarliestTime(r.greenTime, t);
                    if (r.timeSlip != nullptr)
                        TimeSlip::setEarliestTime(r.timeSlip->greenTime, t);
                }
            }
        }
        break;
    case RM::LANE_RESULT: _laneResult(m); break;
    case RM::NETWORK_PROGRESS: _networkProgress(m); break;
    default: break;
    }
}

bool RaceMonitor::_takesCrossingsOf(int lane) const {
    const Tree* tree = _marshal.getTree();
    return (tree != nullptr && (tree->isAmberLit(lane) || tree->areActiveLanesGreen() || tree->isRedLit(lane))) ||
           ((lane == 0 || lane == 1) && _marshal.getLaneMachineState(lane) == RaceMarshall::Lane::RACING);
}

bool RaceMonitor::isStillTiming(int lane) const {
    if ((lane != 0 && lane != 1) || _marshal.hasLeftTheStrip(lane))
        return false;
    const LaneTiming& r = _lanes[std::size_t(lane)];
    return _timingRefusal(r) == nullptr && _finishTime(r) == INVALID_TIME && _takesCrossingsOf(lane);
}

void RaceMonitor::_lineCrossing(const VORNXMessage& m) {
    Season* season = Season::getCurrent();
    const int lane = RM::competitorLane(m.value0);
    // The lines a run is timed at, broken by a car of lane 0 or 1: a crossing of one that times
    // nothing is said (not the stage beam, which a car crosses in and out of as it stages).
    const bool timesALine = lane != RM::NO_LANE && m.value1 == RM::BROKEN &&
                            (splitField(m.code) != nullptr || m.code == RM::LINE_1254FT || m.code == RM::LINE_1320FT);
    if (season == nullptr || season->getCurrentRaceMarshall() == nullptr) {
        if (timesALine)
            _refuse(m, lane, m.time, "came with no race timing it");
        return;
    }
    // A car off the strip is out of its run, whatever beam it flies through: a dragster over
    // the left wall near 1,000 ft crossed the finish line above the infield and was timed 4.120 s.
    if (lane != RM::NO_LANE && _marshal.hasLeftTheStrip(lane)) {
        if (timesALine)
            _refuse(m, lane, m.time, "came for a car that left the strip");
        return;
    }
    if (!_takesCrossingsOf(lane)) {
        // A car before its run (in its burnout, staging) crosses lines without a run to time; a
        // lane already out of the race has its crossings refused.
        if (timesALine && _marshal.getLaneMachineState(lane) == RaceMarshall::Lane::DISQUALIFIED)
            _refuse(m, lane, m.time, "came for a lane out of the race, its lamps unlit");
        return;
    }
    const bool report = onlineRace() != nullptr && _isLocalLane(lane);
    LaneTiming& r = _lanes[std::size_t(lane)];
    const float t = m.time;
    bool recorded = false;
    // A line the lane's run cannot be timed at (its start unknown, or the car away before its
    // ambers): said once. The trap's entry is kept whatever the start; the later edges of a
    // finish already timed are that same crossing.
    if (timesALine && m.code != RM::LINE_1254FT && !(m.code == RM::LINE_1320FT && _finishTime(r) != INVALID_TIME)) {
        const char* why = _timingRefusal(r);
        if (why == nullptr && m.code == RM::LINE_1320FT && r.trapTime == INVALID_TIME)
            why = "came before its car reached the speed trap";
        if (why != nullptr)
            _refuse(m, lane, t, why);
    }
    if (m.code == RM::STAGE_BEAM && m.value1 == RM::CONNECTED) {
        if (r.startTime == INVALID_TIME) {
            _startRun(r, t);
            recorded = true;
        }
    } else if (float TimeSlip::*field = splitField(m.code); field != nullptr && m.value1 == RM::BROKEN && r.timeSlip != nullptr) {
        _recordSplit(r, field, t);
        recorded = true;
    } else if (m.code == RM::LINE_1254FT && m.value1 == RM::BROKEN) {
        TimeSlip::setEarliestTime(r.trapTime, t);
        recorded = true;
    } else if (m.code == RM::LINE_1320FT && m.value1 == RM::BROKEN) {
        if (_finishTime(r) == INVALID_TIME) {
            _finishRun(r, t);
            recorded = true;
        }
    }
    if (recorded && report)
        _reportToNetwork(m, r);
}

void RaceMonitor::_laneResult(const VORNXMessage& m) {
    if (m.lane != 0 && m.lane != 1) {
        _refuse(m, int(m.lane), VORNXMessage::wordToFloat(m.value0), "came for no lane of the race");
        return;
    }
    LaneTiming& r = _lanes[std::size_t(m.lane)];
    Season* season = Season::getCurrent();
    const bool report = onlineRace() != nullptr && season != nullptr && season->hasCurrentRace() && _isLocalLane(m.lane);
    const float value = VORNXMessage::wordToFloat(m.value0);
    if (m.code == RM::DISQUALIFIED) {
        r.disqualified = true;
        if (r.timeSlip != nullptr) {
            TimeSlip::setEarliestTime(r.timeSlip->foulTime, value);
            if (report)
                _reportToNetwork(m, r);
        }
    } else if (m.code == RM::FOUL_START) {
        if (_lanes[0].fouled || _lanes[1].fouled) {
            // Only the first foul start counts; the fouled lane's own again is that same foul.
            if (!r.fouled)
                _refuse(m, int(m.lane), value, "came after the other lane's foul start");
            return;
        }
        r.fouled = true;
        if (r.timeSlip != nullptr) {
            TimeSlip::setEarliestTime(r.timeSlip->foulTime, value);
            if (report)
                _reportToNetwork(m, r);
        }
    }
}

void RaceMonitor::_networkProgress(const VORNXMessage& m) {
    if (m.lane != 0 && m.lane != 1) {
        _refuse(m, int(m.lane), VORNXMessage::wordToFloat(m.value0), "came for no lane of the race");
        return;
    }
    LaneTiming& r = _lanes[std::size_t(m.lane)];
    const float v = VORNXMessage::wordToFloat(m.value0);
    const int lane = int(m.lane);
    // A peer's time must be a finite, non-negative number of seconds, but for the start line:
    // a negative reaction is a start before the lane's ambers, a red light.
    if (!std::isfinite(v) || (v < 0.0f && m.code != RM::STAGE_BEAM)) {
        _refuse(m, lane, v, "came with no finite, non-negative value");
        return;
    }
    // The opponent's times count from its start, which is its reaction after this lane's ambers
    // on the local tree. The arena may relay them before those ambers light here (its start of
    // the trees reaches each client at a different moment); dropped, they would leave the
    // opponent's slip empty, so they wait for the ambers.
    const int held = heldIndex(m.code);
    if (held >= 0 && r.amberTime == INVALID_TIME && r.startTime == INVALID_TIME &&
        (m.code == RM::STAGE_BEAM || r.heldProgress[0] != INVALID_TIME)) {
        if (r.heldProgress[std::size_t(held)] <= v)
            _refuse(m, lane, v, "came again while its line's first time waited for the lane's ambers");
        TimeSlip::setEarliestTime(r.heldProgress[std::size_t(held)], v);
        return;
    }
    if (m.code == RM::STAGE_BEAM) {
        if (r.amberTime != INVALID_TIME && r.startTime == INVALID_TIME)
            _startRun(r, r.amberTime + v);
        else
            _refuse(m, lane, v, "came after its start was timed");
        return;
    }
    Season* season = Season::getCurrent();
    Tree* tree = _marshal.getTree();
    const bool accepted = season != nullptr && season->hasCurrentRace() &&
                          ((tree != nullptr && tree->isArmed(m.lane)) ||
                           (onlineRace() != nullptr && season->getCurrentRaceCompetitor(m.lane) != nullptr && !_isLocalLane(m.lane)));
    // The trap speed is never taken: the slip works it out from the trap's times.
    if (!accepted || r.startTime == INVALID_TIME) {
        if (m.code != RM::TRAP_SPEED)
            _refuse(m, lane, v, !accepted ? "came for a lane with no race timing it" : "came before its start was timed");
        return;
    }
    if (float TimeSlip::*field = splitField(m.code)) {
        const char* why = _timingRefusal(r);
        if (why == nullptr && r.timeSlip->*field <= (r.startTime + v) - r.startTime)
            why = "came after its line was timed";
        if (why != nullptr)
            _refuse(m, lane, v, why);
        _recordSplit(r, field, r.startTime + v);
    } else if (m.code == RM::LINE_1254FT) {
        if (r.trapTime <= r.startTime + v)
            _refuse(m, lane, v, "came after its line was timed");
        TimeSlip::setEarliestTime(r.trapTime, r.startTime + v);
    } else if (m.code == RM::LINE_1320FT && _finishTime(r) == INVALID_TIME) {
        const char* why = _timingRefusal(r);
        if (why == nullptr && r.trapTime == INVALID_TIME)
            why = "came before its car reached the speed trap";
        if (why != nullptr)
            _refuse(m, lane, v, why);
        _finishRun(r, r.startTime + v);
        // The opponent's car crosses no beam here: the marshal judges who was first over the
        // line by the finish its own game timed.
        if (const float finish = _finishTime(r); finish != INVALID_TIME)
            _marshal.relayedFinish(lane, finish);
    } else if (m.code == RM::LINE_1320FT) {
        _refuse(m, lane, v, "came after its finish was timed");
    } else if (m.code != RM::TRAP_SPEED) {
        _refuse(m, lane, v, "came for no line a slip times");
    }
}

void RaceMonitor::_releaseHeldProgress(int lane) {
    LaneTiming& r = _lanes[std::size_t(lane)];
    const std::array<float, 7> held = r.heldProgress;
    r.heldProgress.fill(INVALID_TIME);
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] == INVALID_TIME)
            continue;
        VORNXMessage m = RM::make(RM::NETWORK_PROGRESS, kHeldLines[i], lane);
        m.value0 = VORNXMessage::floatToWord(held[i]);
        _networkProgress(m);
    }
}

void RaceMonitor::_reportToNetwork(const VORNXMessage& m, LaneTiming& r) {
    INetworkRace* network = onlineRace();
    if (network == nullptr)
        return;
    if (m.type == RM::LANE_RESULT) {
        const float value = VORNXMessage::wordToFloat(m.value0);
        if (value == INVALID_TIME || !std::isfinite(value))
            return;
        // A foul before the start waits for it: its time from the start is not known yet, and
        // a foul start comes with the car leaving the beam, which times the start. A
        // disqualification before the start goes out at once, timed 0 s from it: the lane put out
        // before its run (timed out, off the strip, over the centre line) may never start, and
        // held for a start that never came it never reached the arena, which went on waiting for
        // the lane to stage: the opponent's run never came and the race stood with no results.
        if (r.startTime == INVALID_TIME) {
            if (m.code == RM::DISQUALIFIED) {
                network->SendDQ(0.0f);
                return;
            }
            if (r.pendingFoul == INVALID_TIME)
                r.pendingFoul = value;
            return;
        }
        const float fromStart = std::max(0.0f, value - r.startTime);
        if (m.code == RM::DISQUALIFIED)
            network->SendDQ(fromStart);
        else
            network->SendFoulStart(fromStart);
        return;
    }
    const TimeSlip* slip = r.timeSlip;
    float value = INVALID_TIME;
    switch (m.code) {
    case RM::STAGE_BEAM:
        if (r.amberTime != INVALID_TIME && r.startTime != INVALID_TIME) {
            network->Send0ft(r.startTime - r.amberTime, 0.0f, 0.0f);
            // The results that came before the start, clamped to it.
            if (r.pendingFoul != INVALID_TIME)
                network->SendFoulStart(std::max(0.0f, r.pendingFoul - r.startTime));
            r.pendingFoul = INVALID_TIME;
        }
        break;
    case RM::LINE_60FT:
        if (slip != nullptr && (value = slip->time60) != INVALID_TIME)
            network->Send60ft(value, 0.0f, 0.0f);
        break;
    case RM::LINE_330FT:
        if (slip != nullptr && (value = slip->time330) != INVALID_TIME)
            network->Send330ft(value, 0.0f, 0.0f);
        break;
    case RM::LINE_660FT:
        if (slip != nullptr && (value = slip->time660) != INVALID_TIME)
            network->Send660ft(value, 0.0f, 0.0f);
        break;
    case RM::LINE_1000FT:
        if (slip != nullptr && (value = slip->time1000) != INVALID_TIME)
            network->Send1000ft(value, 0.0f, 0.0f);
        break;
    case RM::LINE_1254FT:
        if (r.startTime != INVALID_TIME && r.trapTime != INVALID_TIME)
            network->Send1260ft(r.trapTime - r.startTime, 0.0f, 0.0f);
        break;
    case RM::LINE_1320FT: {
        const float finish = _finishTime(r);
        if (r.startTime != INVALID_TIME && finish != INVALID_TIME) {
            network->Send1320ft(finish - r.startTime, 0.0f, 0.0f);
            if (r.trapTime != INVALID_TIME && r.trapTime != finish)
                network->SendMPH(45.0f / (finish - r.trapTime), 0.0f, 0.0f);
        }
        break;
    }
    default: break;
    }
}

} // namespace VykVORNX
