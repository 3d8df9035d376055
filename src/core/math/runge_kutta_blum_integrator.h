#pragma once
// Classical fourth-order Runge-Kutta in three storage registers. Callback stages: 0 (only
// after a restart), 1 to 4, and 5 when the step is cut short (fraction below 1). Stage 4
// evaluates the derivatives at the end state, ready for the next step.
//
// Each stage reads all derivatives before it moves any state: a position whose derivative is
// a velocity state must see the velocity of the stage, not the one just advanced, or the
// position drops to first order.

#include <vector>

#include "core/math/integrator.h"

namespace VykMath {

class RungeKuttaBlumIntegrator : public Integrator {
public:
    void step(float& time, float dt) override;
    void allocate(int count) override;

private:
    // Copies the derivatives of the active variables into _rates.
    void readRates();

    std::vector<float> _saved;  // the state at the start of the step
    std::vector<float> _rates;  // the derivatives of the current stage
};

} // namespace VykMath
