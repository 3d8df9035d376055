#pragma once
// The race's game messages (category 16 on the game message router) and the one application
// message race control posts, RACE_VIEW. Field use per type:
//
//   type            code             lane               value0            value1      value2  value3     value4       time
//   LINE_CROSSING   line (below)     line's lane        competitor lane   edge        tire    direction  orientation  crossing s
//   TREE_LAMP       lamp             column             lit (low byte)    clock s (float bits)
//   LANE_RESULT     DQ / FOUL_START  lane               time s (float bits)
//   NETWORK_PROGRESS line or 17 mph  remote lane        s or mph (float bits)
//   RACE_FINISHED   0                laneObject: the race, value0Object: the track descriptor
//
// Competitor lane: 0 left, 1 right, 2 none (a tow vehicle, a car without competitor). Edge: 0
// the beam was broken, 1 connected again. Tire: 0 LF, 1 RF, 2 LR, 3 RR, 4 the body. Direction
// and orientation: 0 down track, 1 up track (2 sideways for orientation).

#include "core/events/vornx_message.h"

#include <cstdint>

namespace VykResource {
class TrackDescriptor;
}

namespace VykVORNX {
class Race;
}

namespace VykVORNX::RaceMessage {

constexpr std::uint16_t RACE = VORNXMessage::kRace;
// Types.
constexpr std::uint16_t LINE_CROSSING = 1;
constexpr std::uint16_t TREE_LAMP = 2;
constexpr std::uint16_t LANE_RESULT = 4;
constexpr std::uint16_t NETWORK_PROGRESS = 8;
constexpr std::uint16_t RACE_FINISHED = 16;
constexpr std::uint16_t ALL_TYPES = 31;

// Line codes.
constexpr std::uint16_t TRACK_ENTRY = 0;
constexpr std::uint16_t PRE_STAGE_BEAM = 4;
constexpr std::uint16_t STAGE_BEAM = 5;
constexpr std::uint16_t GUARD_BEAM = 6;
constexpr std::uint16_t LINE_60FT = 7;
constexpr std::uint16_t LINE_330FT = 8;
constexpr std::uint16_t LINE_660FT = 10;
constexpr std::uint16_t LINE_1000FT = 11;
constexpr std::uint16_t LINE_1254FT = 12;
constexpr std::uint16_t LINE_1320FT = 13;
constexpr std::uint16_t CENTER_LINE = 14;
constexpr std::uint16_t TRACK_EXIT = 15;
constexpr std::uint16_t SAND_TRAP = 16;
constexpr std::uint16_t TRAP_SPEED = 17;  // NETWORK_PROGRESS only: the trap speed, mph

// Tree lamps.
constexpr std::uint16_t LAMP_PRE_STAGE = 0;
constexpr std::uint16_t LAMP_STAGE = 1;
constexpr std::uint16_t LAMP_AMBERS = 2;
constexpr std::uint16_t LAMP_GREEN = 6;
constexpr std::uint16_t LAMP_RED = 7;

// Lane results.
constexpr std::uint16_t DISQUALIFIED = 0;
constexpr std::uint16_t FOUL_START = 1;

// Edges, tires, directions.
constexpr std::int32_t BROKEN = 0;
constexpr std::int32_t CONNECTED = 1;
constexpr std::int32_t BODY = 4;
constexpr std::int32_t DOWN_TRACK = 0;
constexpr std::int32_t UP_TRACK = 1;
constexpr std::int32_t SIDEWAYS = 2;
constexpr std::int32_t NO_LANE = 2;

// The application message RACE_VIEW (category 2, type 1): only its code is read.
constexpr std::uint16_t APPLICATION = VORNXMessage::kApplication;
constexpr std::uint16_t RACE_VIEW = 1;
constexpr std::uint16_t IN_PITS = 1;
constexpr std::uint16_t AT_LINE = 2;
constexpr std::uint16_t ON_STRIP = 3;
constexpr std::uint16_t RACE_OVER = 4;

// The competitor lane a crossing counts for: 0 or 1, else NO_LANE.
inline int competitorLane(std::int32_t value0) { return value0 == 0 || value0 == 1 ? value0 : NO_LANE; }

// A race message of the type and code with every other field zero.
inline VORNXMessage make(std::uint16_t type, std::uint16_t code, std::int32_t lane) {
    VORNXMessage m;
    m.category = RACE;
    m.type = type;
    m.code = code;
    m.lane = lane;
    return m;
}
inline VORNXMessage laneResult(std::uint16_t code, std::int32_t lane, float seconds) {
    VORNXMessage m = make(LANE_RESULT, code, lane);
    m.value0 = VORNXMessage::floatToWord(seconds);
    return m;
}
// RACE_FINISHED: the race and its track's descriptor travel as untyped pointers, so the one
// writer and the readers below keep their types together (a track put where its descriptor
// belongs was read as a descriptor and crashed the replay's save).
inline VORNXMessage raceFinished(Race* race, VykResource::TrackDescriptor* track) {
    VORNXMessage m = make(RACE_FINISHED, 0, 0);
    m.laneObject = race;
    m.value0Object = track;
    return m;
}
inline Race* finishedRace(const VORNXMessage& m) { return static_cast<Race*>(m.laneObject); }
inline VykResource::TrackDescriptor* finishedTrack(const VORNXMessage& m) {
    return static_cast<VykResource::TrackDescriptor*>(m.value0Object);
}
inline VORNXMessage raceView(std::uint16_t code) {
    VORNXMessage m;
    m.category = APPLICATION;
    m.type = RACE_VIEW;
    m.code = code;
    return m;
}

} // namespace VykVORNX::RaceMessage
