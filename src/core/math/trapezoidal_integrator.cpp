/*
 * Advances the active variables with one callback per ordinary step, keeping each one's previous
 * rate in _work from step to step.
 */
#include "core/math/trapezoidal_integrator.h"

namespace VykMath {

void TrapezoidalIntegrator::step(float& time, float dt) {
    const float t0 = time;
    float* p = _work.data();
    historyReset = false;
    if (_restart) {
        callCallback(0);
        for (int i = 0; i < _count; ++i) {
            // With old and new rate equal, the first step reduces to y + dt·f.
            p[i] = f(i);
        }
    }
    _restart = false;
    time = t0 + dt;

    // Rates first (Adams-Bashforth), then the quantities from the old and the new rate.
    for (int i = 0; i < _split && i < _count; ++i) {
        if (active(i)) {
            y(i) += dt * (3.0f * f(i) - p[i]) / 2.0f;
            // Stored only after the update above has used the old rate.
            p[i] = f(i);
        }
    }
    for (int i = _split; i < _count; ++i) {
        if (active(i)) {
            y(i) += dt * (f(i) + p[i]) / 2.0f;
            p[i] = f(i);
        }
    }
    callCallback(1);
    if (historyReset) {
        for (int i = 0; i < _count; ++i) {
            if (active(i)) {
                // Dropping the older rate makes the next step first order, so it does not
                // extrapolate across a jump.
                p[i] = f(i);
            }
        }
    }
}

} // namespace VykMath
