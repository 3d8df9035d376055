#pragma once
// TimedShake: makes a scene node tremble by moving it back and forth along a vector in steps
// timed by the system's millisecond counter, whatever the game clocks do. Steps run in cycles
// of three periods: move by -vector, rest, move by +vector. The car sets the vector and the
// period before each tick.

#include "engine/scene/qm_av_object.h"
#include "platform/clock/time_source.h"

#include <cstdint>

namespace VykVORNX {

class TimedShake {
public:
    // The counter is the machine's unless a test hands its own.
    explicit TimedShake(QmAVObject* target, const VykPlatform::TimeSource* timeSource = nullptr);

    void tick();
    void detach() { _targetPtr = nullptr; }

    QmAVObject* getTarget() const { return _targetPtr; }
    std::int32_t getPhase() const { return _phase; }

    float _vector[3] = {0.0f, 0.0f, 0.0f};
    std::uint32_t _periodMs = 20;
    bool _stopped = false;  // nothing in the game sets it

private:
    QmAVObject* _targetPtr;  // not counted: the car's scene holds it
    std::int32_t _phase = -1;
    std::uint32_t _lastTickMs = 0;
    const VykPlatform::TimeSource* _timeSource;
};

} // namespace VykVORNX
