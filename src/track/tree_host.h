#pragma once
// What the light tree asks of the race around it: the race clock, the session and schedule
// flags, the competitors of the current race, and the network layer's staging notices. The
// race-control, race-screen and online code implement it; tests use a recording fake.

#include <string>

namespace VykTime {
class Timer;
}

namespace VykVORNX {

class TreeHost {
public:
    virtual ~TreeHost() = default;
    // The race clock: parent of the columns' delay timers; its elapsed time (s) is "now".
    virtual VykTime::Timer* getRaceClock() = 0;
    // A multiplayer session is active.
    virtual bool isMultiplayerSession() = 0;
    // The current season event has a current race.
    virtual bool hasCurrentRace() = 0;
    // The current race's competitor in the lane (0 left, 1 right) exists and is human.
    virtual bool isHumanLane(int lane) = 0;
    // The current race schedule eliminates (a late foul start lights no red).
    virtual bool isEliminationRace() = 0;
    // The local human competitor's car stands past the start line (position along the track > 0).
    virtual bool isHumanCarPastStartLine() = 0;
    // Network notices: pre-staged (crossing time, s) and staged (race-clock time, s).
    virtual void SendPrestaged(float time) = 0;
    virtual void SendStaged(float time) = 0;
    // One line of the beam-crossing log.
    virtual void logBeamCrossing(const std::string& line) = 0;
    // Network report of the local lane's front lamps: bit i set when lamp i (pre-stage, stage,
    // amber 1 to 3, green, red) is lit.
    virtual void SendTreeLights(int lane, unsigned lampBits) = 0;
};

} // namespace VykVORNX
