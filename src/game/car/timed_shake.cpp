/*
 * Adds phase times vector to a node's current translation, at most once per tick; while the vector
 * stays unchanged, a cycle's two moves cancel.
 */
#include "game/car/timed_shake.h"

#include "platform/clock/steady_clock.h"

namespace VykVORNX {

namespace {
const VykPlatform::TimeSource& machineClock() {
    static const VykPlatform::SteadyClock clock;
    return clock;
}
} // namespace

TimedShake::TimedShake(QmAVObject* target, const VykPlatform::TimeSource* timeSource)
    : _targetPtr(target), _timeSource(timeSource != nullptr ? timeSource : &machineClock()) {}

void TimedShake::tick() {
    if (_stopped || _targetPtr == nullptr)
        return;
    const std::uint32_t now = _timeSource->getTickCount();
    // Unsigned difference: right across the counter's wrap.
    if (now - _lastTickMs < _periodMs)
        return;
    if (_phase != 0) {
        QmPoint3 t = _targetPtr->GetTranslate();
        const float k = static_cast<float>(_phase);
        t.x += k * _vector[0];
        t.y += k * _vector[1];
        t.z += k * _vector[2];
        _targetPtr->SetTranslate(t);
        // Phase -1 becomes 0, the rest; phase 1 becomes 2 and wraps to -1.
        _phase += 1;
        if (_phase > 1)
            _phase = -1;
    } else {
        _phase = 1;
    }
    // Storing now, not the old time plus a period, drops missed steps after a late tick.
    _lastTickMs = now;
}

} // namespace VykVORNX
