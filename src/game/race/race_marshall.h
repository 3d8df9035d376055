#pragma once
// RaceMarshall: what the race car reads of the marshal of the running race: each lane's state
// and its column of the light tree. Race control implements it.

namespace VykVORNX {

class RaceMarshall {
public:
    // A lane's place in the run, as far as the car's engine sound tells them apart.
    enum class LaneState { Other, Ignition, PreBurnout, Burnout, Racing };

    virtual ~RaceMarshall() = default;
    virtual LaneState getLaneState(int lane) const = 0;
    virtual bool isPreStageLit(int lane) const = 0;
    virtual bool isStageLit(int lane) const = 0;
    virtual bool isTreeDelayRunning(int lane) const = 0;
    virtual bool isGreenLit(int lane) const = 0;
    virtual bool isRedLit(int lane) const = 0;
    // Race-clock time at which the lane's green lamp lit; negative until it lights.
    virtual float getGreenTime(int lane) const = 0;
};

} // namespace VykVORNX
