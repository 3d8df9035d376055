#include "core/math/runge_kutta_blum_integrator.h"

namespace VykMath {

namespace {

constexpr float kSixth = 0.16666667f;

} // namespace

void RungeKuttaBlumIntegrator::allocate(int count) {
    Integrator::allocate(count);
    _saved.assign(static_cast<std::size_t>(count), 0.0f);
    _rates.assign(static_cast<std::size_t>(count), 0.0f);
}

void RungeKuttaBlumIntegrator::readRates() {
    for (int i = 0; i < _count; ++i) {
        if (active(i)) {
            _rates[static_cast<std::size_t>(i)] = f(i);
        }
    }
}

void RungeKuttaBlumIntegrator::step(float& time, float dt) {
    const float t0 = time;
    float* k = _work.data();
    float* q = _accumulator.data();
    const float* r = _rates.data();
    if (_restart) {
        callCallback(0);
    }
    _restart = false;
    for (int i = 0; i < _count; ++i) {
        _saved[static_cast<std::size_t>(i)] = y(i);
    }

    // k1 at (t0, y): move to the midpoint.
    readRates();
    for (int i = 0; i < _count; ++i) {
        if (active(i)) {
            k[i] = dt * r[i];
            y(i) += k[i] / 2.0f;
            q[i] = k[i];
        }
    }
    time = t0 + dt / 2.0f;
    callCallback(1);
    // k2 at the midpoint: move to the second midpoint.
    readRates();
    for (int i = 0; i < _count; ++i) {
        if (active(i)) {
            k[i] = dt * r[i];
            y(i) += (k[i] - q[i]) / 2.0f;
            q[i] = q[i] * kSixth;
        }
    }
    callCallback(2);
    // k3 at the second midpoint: move to the end.
    readRates();
    for (int i = 0; i < _count; ++i) {
        if (active(i)) {
            k[i] = dt * r[i] - k[i] / 2.0f;
            y(i) += k[i];
            q[i] = q[i] - k[i];
        }
    }
    time = t0 + dt;
    callCallback(3);
    // k4 at the end: the weighted sum.
    readRates();
    for (int i = 0; i < _count; ++i) {
        if (active(i)) {
            k[i] = dt * r[i] + 2.0f * k[i];
            y(i) += q[i] + k[i] * kSixth;
        }
    }
    callCallback(4);

    if (fraction < 1.0f) {
        // Cut short at t0 + fraction·dt: rates interpolate, quantities take the trapezoid of
        // their paired rate at the start and at the cut.
        time = t0 + fraction * dt;
        for (int i = 0; i < _count; ++i) {
            if (!active(i)) {
                continue;
            }
            const float saved = _saved[static_cast<std::size_t>(i)];
            if (i < _split) {
                y(i) = saved + fraction * (y(i) - saved);
            } else {
                const float rateAtStart = _saved[static_cast<std::size_t>(i - _split)];
                y(i) = saved + dt * fraction * (f(i) + rateAtStart) / 2.0f;
            }
        }
        callCallback(5);
        if (fraction < 1.0f) {
            // The rest of the interval runs as one whole step; cutting it again would recurse
            // without end.
            const float kept = fraction;
            fraction = 1.0f;
            step(time, (1.0f - kept) * dt);
            fraction = kept;
        }
    }
}

} // namespace VykMath
