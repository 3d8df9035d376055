/*
 * Holds the address tables, frozen flags and work registers that a stepping method reads, and
 * guards each indexed setter with checkedIndex. The base step does nothing, so state advances only
 * in an override, which reaches the owner's derivative routine through callCallback.
 */
#include "core/math/integrator.h"

#include <stdexcept>

namespace VykMath {

namespace {

std::size_t checkedIndex(int index, int count) {
    // Tested while still signed, so -1 is rejected instead of turning into a huge std::size_t.
    if (index < 0 || index >= count) {
        throw std::out_of_range("integrator variable index out of range");
    }
    return static_cast<std::size_t>(index);
}

} // namespace

void Integrator::setStateAddress(int index, float* address) {
    _stateAddress[checkedIndex(index, _count)] = address;
}

void Integrator::setDerivativeAddress(int index, float* address) {
    _derivativeAddress[checkedIndex(index, _count)] = address;
}

void Integrator::setFrozen(int index, bool flag) {
    _frozen[checkedIndex(index, _count)] = flag ? 1 : 0;
}

bool Integrator::isFrozen(int index) const {
    return _frozen[checkedIndex(index, _count)] != 0;
}

void Integrator::setSplit(int split) {
    // Both ends are valid: 0 leaves no variables below the split, _count leaves none from it on.
    if (split < 0 || split > _count) {
        throw std::out_of_range("integrator split outside the variables");
    }
    _split = split;
}

void Integrator::step(float&, float) {}

void Integrator::setCallback(Callback callback, void* userData) {
    _callback = callback;
    _userData = userData;
}

void Integrator::allocate(int count) {
    if (count < 0) {
        throw std::out_of_range("integrator variable count is negative");
    }
    const auto size = static_cast<std::size_t>(count);
    _count = count;
    // assign replaces old contents, so addresses and frozen flags set before this call are lost.
    _stateAddress.assign(size, nullptr);
    _derivativeAddress.assign(size, nullptr);
    _work.assign(size, 0.0f);
    _accumulator.assign(size, 0.0f);
    _frozen.assign(size, 0);
}

void Integrator::setRestart(bool flag) {
    _restart = flag;
}

int Integrator::callCallback(int stage) {
    return _callback != nullptr ? _callback(stage, _userData) : 0;
}

} // namespace VykMath
