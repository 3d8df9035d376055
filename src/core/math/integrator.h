#pragma once
// Advances a set of scalar state variables over one time step. The integrator does not own the
// state: it holds the address of every state variable and of its derivative, both living in
// the owner, and writes the new state through them. A callback recomputes every derivative
// from the current state and time at each stage.
//
// Variables below the split are rates whose derivatives the model supplies (accelerations);
// variables from the split on are quantities whose derivative is a rate of the first group, so
// derivative address i points at state variable i − split.
//
// Owner's order: new; setCallback; allocate(count); setSplit; setStateAddress and
// setDerivativeAddress for every index; setRestart(true) whenever the state was set from
// outside; then step(time, dt) once per simulation step. Indices and a split out of range
// throw std::out_of_range.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VykMath {

class Integrator {
public:
    // Recomputes the derivatives for a stage; the result is passed back by callCallback.
    using Callback = int (*)(int stage, void* userData);

    Integrator() = default;
    virtual ~Integrator() = default;
    Integrator(const Integrator&) = delete;
    Integrator& operator=(const Integrator&) = delete;

    virtual void setStateAddress(int index, float* address);
    virtual void setDerivativeAddress(int index, float* address);
    // A frozen variable is left untouched by step.
    virtual void setFrozen(int index, bool flag);
    virtual bool isFrozen(int index) const;
    virtual void setSplit(int split);
    // Advances the state and time (s) by dt (s).
    virtual void step(float& time, float dt);
    virtual void setCallback(Callback callback, void* userData);
    virtual void allocate(int count);
    // Makes the next step begin by evaluating the derivatives.
    virtual void setRestart(bool flag);
    // The callback's result, or 0 without one.
    virtual int callCallback(int stage);

    int getCount() const { return _count; }
    int getSplit() const { return _split; }
    // Share of the step the Runge-Kutta method completes before cutting it short (1 = whole).
    float fraction = 1.0f;

protected:
    float& y(int i) { return *_stateAddress[static_cast<std::size_t>(i)]; }
    float f(int i) const { return *_derivativeAddress[static_cast<std::size_t>(i)]; }
    bool active(int i) const { return _frozen[static_cast<std::size_t>(i)] == 0; }

    int _count = 0;
    int _split = 0;
    std::vector<float*> _stateAddress;
    std::vector<float*> _derivativeAddress;
    std::vector<float> _work;         // Runge-Kutta register k, or the previous derivatives
    std::vector<float> _accumulator;  // Runge-Kutta register q
    std::vector<std::uint8_t> _frozen;
    bool _restart = false;
    Callback _callback = nullptr;
    void* _userData = nullptr;
};

} // namespace VykMath
