/*
 * Each beam crossing is translated into one reused race message, put through the drop rules, then
 * counted per lane and line so that only the outer edges of a group of tires are posted. The event
 * handler only checks the type and passes the crossing on, so direct calls and events share one
 * path. A multiplayer state send sits between translation and the drop rules and does not depend
 * on the counters. Counters persist between crossings, so they must be cleared before a new race.
 */
#include "game/race/line_crossing_manager.h"

#include "core/events/vornx_message_router.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/vehicle/timing_beam.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/i_network_race.h"
#include "game/race/race_messages.h"

#include <cmath>

namespace VykLineCrossing {

namespace RM = VykVORNX::RaceMessage;

namespace {

const float kQuarterTurn = float(std::acos(-1.0) / 2.0);

// The line code of a beam type; -1 past the centre lines.
int lineCode(std::int32_t beamType) {
    static constexpr int kCodes[10] = {RM::PRE_STAGE_BEAM, RM::STAGE_BEAM, RM::GUARD_BEAM, RM::LINE_60FT, RM::LINE_330FT,
                                       RM::LINE_660FT,     RM::LINE_1000FT, RM::LINE_1254FT, RM::LINE_1320FT, RM::CENTER_LINE};
    // The lower bound matters because -1 / 2 is 0 in C++ and would read as the pre-stage line.
    // Type 13 gives index 6, the 1000 ft line.
    return beamType >= 0 && beamType < 20 ? kCodes[beamType / 2] : -1;
}

// 0 LF, 1 RF, 2 LR, 3 RR from a tire's position code (5, 6, 9, 10); -1 for any other.
int tireIndex(std::int32_t positionCode) {
    switch (positionCode) {
    case 5: return 0;
    case 6: return 1;
    case 9: return 2;
    case 10: return 3;
    default: return -1;
    }
}

} // namespace

LineCrossingManager::LineCrossingManager() : _eventMap(&VykEvent::rootEventMux(), this) {
    _eventMap.addHandler(VykDynamics::BeamCrossingMessage::kTypeName, &LineCrossingManager::handleBeamCrossing);
}

LineCrossingManager::~LineCrossingManager() = default;

int LineCrossingManager::reset() {
    // A tire left counted from an earlier race would make the next first broken edge count 2, and
    // it would go unposted.
    for (auto& lane : _blockCounts)
        lane.fill(0);
    return 0;
}

void LineCrossingManager::handleBeamCrossing(VykEvent::Event* event) {
    if (event != nullptr && event->getType() == VykEvent::Event::getTypeId(VykDynamics::BeamCrossingMessage::kTypeName))
        handleCrossing(*static_cast<const VykDynamics::BeamCrossingMessage*>(event));
}

void LineCrossingManager::handleCrossing(const VykDynamics::BeamCrossingMessage& crossing) {
    VykVORNX::VORNXMessage& m = _message;
    // A failed check clears this flag instead of returning, so the network send below still
    // happens for a crossing that is later dropped.
    bool counted = true;
    m.category = RM::RACE;
    m.type = RM::LINE_CROSSING;
    if (crossing.tire == nullptr) {
        m.value2 = RM::BODY;
    } else if (const int tire = tireIndex(crossing.tire->getPositionCode()); tire >= 0) {
        m.value2 = tire;
    } else {
        counted = false;
    }
    m.value1 = crossing.broken != 0 ? RM::BROKEN : RM::CONNECTED;
    VykDynamics::BaseCarInterface* car = crossing.car;
    float time = crossing.offset;
    if (car != nullptr) {
        // The offset runs from the start of the current step: elapsed 10.00, step 0.01 and offset
        // 0.004 give 9.994.
        if (VykTime::Clock* clock = car->getClock())
            time += clock->getElapsed() - clock->getStep();
    }
    m.time = time;
    m.value3 = crossing.direction == VykDynamics::kUpTrack ? RM::UP_TRACK : RM::DOWN_TRACK;
    const float heading = car != nullptr ? std::fabs(car->getHeading()) : 0.0f;
    m.value4 = heading < kQuarterTurn ? RM::DOWN_TRACK : heading > kQuarterTurn ? RM::UP_TRACK : RM::SIDEWAYS;
    auto* gameCar = dynamic_cast<VykVORNX::VORNCar*>(car);
    VykVORNX::Competitor* competitor = VykVORNX::Competitor::findByCar(gameCar);
    m.value0 = competitor != nullptr ? RM::competitorLane(competitor->getLane()) : RM::NO_LANE;
    const int code = lineCode(crossing.beamType);
    if (code >= 0) {
        m.code = std::uint16_t(code);
        m.lane = crossing.beamType % 2;
    } else {
        counted = false;
    }

    VykVORNX::INetworkRace* network = VykVORNX::INetworkRace::getInstance();
    // Sent for both edges and every tire, ahead of the counting, but only for the local human's
    // own car.
    if (network != nullptr && network->isMultiplayerSession() && code >= 0 && code != RM::GUARD_BEAM &&
        competitor != nullptr && competitor == VykVORNX::Competitor::findLocalHuman() && competitor->getRaceCar() != nullptr)
        network->sendNetworkState(*competitor->getRaceCar());

    // A lane's own line crossed by the other lane's car does not count, and neither does a
    // car without a competitor in lane 0 or 1 (a tow vehicle): its crossings would otherwise be
    // judged as the right lane's.
    if (m.value0 == RM::NO_LANE)
        counted = false;
    // The centre line is exempt because a car from either lane may break it.
    if (code >= 0 && code != RM::CENTER_LINE && ((m.value0 == 0 && m.lane == 1) || (m.value0 == 1 && m.lane == 0)))
        counted = false;
    if (code >= 0 && code < RM::LINE_60FT && m.value2 == RM::BODY)
        counted = false;
    // Must precede the counter lookup: an unknown beam type has code -1, which is no valid index.
    if (!counted)
        return;

    std::int32_t& count = _blockCounts[std::size_t(m.lane)][std::size_t(code)];
    bool post = false;
    if (m.value1 == RM::BROKEN) {
        // Two tires entering count 1, 2 and post on the first; leaving, they count 1, 0 and post
        // on the last.
        post = ++count == 1;
    } else {
        // Keeps an unmatched connected edge from driving the count negative, which would hide the
        // next broken edge.
        if (count > 0)
            --count;
        post = count == 0;
    }
    if (!post)
        return;

    VykDynamics::RaceLineMessageFields fields;
    fields.category = m.category;
    fields.type = m.type;
    fields.lineCode = m.code;
    fields.beamLane = m.lane;
    fields.competitorLane = m.value0;
    fields.connected = m.value1 == RM::CONNECTED;
    fields.tireIndex = m.value2;
    fields.direction = m.value3;
    fields.orientation = m.value4;
    fields.time = m.time;
    VykDynamics::logLineCrossing(fields);
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->postMessage(m, 1);
    // A posted starting-beam edge clears the downstream counters in all lanes, so leftovers cannot
    // mute the coming run; the starting beams keep theirs, as tires may still stand in them.
    if (code < RM::LINE_60FT)
        for (auto& lane : _blockCounts)
            for (int c = RM::LINE_60FT; c < kCodes; ++c)
                lane[std::size_t(c)] = 0;
}

} // namespace VykLineCrossing
