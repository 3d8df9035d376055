#pragma once
// First-order low-pass filter for samples taken at varying intervals: the smoothing factor is
// recomputed from each sample's own time step, so the response in seconds does not depend on the
// tick rate. Used for float (update timing, clocks) and QmPoint3 (camera points).

#include <cmath>

namespace VykMath {

template <typename T>
class MultirateLowPassFilter {
public:
    // cutoffFrequency in Hz; initialValue is the filter's state before the first sample.
    MultirateLowPassFilter(float cutoffFrequency, const T& initialValue)
        : _cutoffFrequency(cutoffFrequency), _value(initialValue) {}
    virtual ~MultirateLowPassFilter() = default;

    // Blends the sample in over dt seconds and returns the new value. dt = 0 keeps the value;
    // a dt much longer than 1/fc lands on the sample.
    T update(const T& sample, float dt) {
        constexpr float kTwoPi = 6.2831853f;
        const float m = std::exp(-kTwoPi * _cutoffFrequency * dt);
        _value = sample * (1.0f - m) + _value * m;
        return _value;
    }

    const T& getValue() const { return _value; }
    void setValue(const T& value) { _value = value; }
    float getCutoffFrequency() const { return _cutoffFrequency; }
    void setCutoffFrequency(float cutoffFrequency) { _cutoffFrequency = cutoffFrequency; }

private:
    float _cutoffFrequency;  // Hz
    T _value;
};

} // namespace VykMath
