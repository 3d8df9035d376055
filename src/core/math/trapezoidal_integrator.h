#pragma once
// Second-order multistep method: Adams-Bashforth for the rates below the split, the trapezoid
// of the old and new rate for the quantities from the split on. Callback stages: 0 (only after
// a restart) and 1. The callback may set historyReset to start the next step afresh.

#include "core/math/integrator.h"

namespace VykMath {

class TrapezoidalIntegrator : public Integrator {
public:
    void step(float& time, float dt) override;

    bool historyReset = false;
};

} // namespace VykMath
