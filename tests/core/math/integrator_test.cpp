/*
 * Drives two integrators on small models with known solutions: exponential growth, a falling body
 * and a spring. The integrator works through stored addresses of the model's states and
 * derivatives, and its callback recomputes the derivatives whenever the states have moved. Setup
 * allocates the variables before it sets the split and the addresses, and requests a restart so
 * that the first step begins with fresh derivatives. States below the split are rates, and those
 * from the split on are positions.
 */
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/runge_kutta_blum_integrator.h"
#include "core/math/trapezoidal_integrator.h"

using VykMath::Integrator;
using VykMath::RungeKuttaBlumIntegrator;
using VykMath::TrapezoidalIntegrator;

namespace {

// y' = y: one variable, its derivative recomputed by the callback.
struct Growth {
    float y = 1.0f;
    float dy = 0.0f;
    std::vector<int> stages;
    // A static function, because the integrator takes a plain function and passes the object back
    // as an untyped pointer. The return value depends on the stage so that a test can see it
    // handed through callCallback: stage 3 gives 30.
    static int update(int stage, void* self) {
        auto* g = static_cast<Growth*>(self);
        g->stages.push_back(stage);
        g->dy = g->y;
        return stage * 10;
    }
    // The integrator keeps pointers into this object, so the object must stay in place for as long
    // as steps are taken.
    void attach(Integrator& integrator) {
        integrator.setCallback(&Growth::update, this);
        integrator.allocate(1);
        integrator.setSplit(1);
        integrator.setStateAddress(0, &y);
        integrator.setDerivativeAddress(0, &dy);
        integrator.setRestart(true);
    }
};

// A body: velocity (below the split) with acceleration from the model, position (from the
// split on) whose derivative is the velocity itself. force(x, v) gives the acceleration.
struct Body {
    float v = 0.0f;
    float x = 0.0f;
    float a = 0.0f;
    float spring = 0.0f;    // 1/s², a = −spring·x + gravity
    float gravity = 0.0f;   // ft/s²
    TrapezoidalIntegrator* trapezoidal = nullptr;
    // Calls count from 0, so -1 matches none of them and no reset is requested.
    int resetOnCall = -1;
    int calls = 0;
    static int update(int, void* self) {
        auto* b = static_cast<Body*>(self);
        b->a = -b->spring * b->x + b->gravity;
        // Calls are counted only while an integrator is set. The equality holds for a single call,
        // so a later step is free to clear the flag.
        if (b->trapezoidal != nullptr && b->calls++ == b->resetOnCall) {
            b->trapezoidal->historyReset = true;
        }
        return 0;
    }
    void attach(Integrator& integrator) {
        integrator.setCallback(&Body::update, this);
        integrator.allocate(2);
        integrator.setSplit(1);
        integrator.setStateAddress(0, &v);
        integrator.setDerivativeAddress(0, &a);
        integrator.setStateAddress(1, &x);
        // The same variable serves as state 0 and as the derivative of state 1, so advancing the
        // velocity changes the rate of the position at once.
        integrator.setDerivativeAddress(1, &v);
        integrator.setRestart(true);
    }
};

} // namespace

TEST(RungeKuttaBlumIntegrator, OneStepIsTheFourthOrderValue) {
    Growth g;
    RungeKuttaBlumIntegrator rk;
    g.attach(rk);
    float time = 2.0f;
    rk.step(time, 0.1f);
    // The fourth-order series gives 1 + 0.1 + 0.005 + 0.0001667 + 0.0000042 = 1.1051708, which is
    // within float rounding of e^0.1.
    EXPECT_NEAR(g.y, 1.1051708f, 2e-7f);
    EXPECT_FLOAT_EQ(time, 2.1f);
    EXPECT_EQ(g.stages, (std::vector<int>{0, 1, 2, 3, 4}));
    g.stages.clear();
    rk.step(time, 0.1f);  // no restart now: stage 0 is skipped
    EXPECT_EQ(g.stages, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(rk.callCallback(3), 30);
}

TEST(RungeKuttaBlumIntegrator, FollowsAnOscillatorOverManySteps) {
    Body b;
    // The frequency is √4 = 2, and a start at x = 1 at rest gives x = cos 2t and v = -2 sin 2t.
    b.spring = 4.0f;  // ω = 2 rad/s
    b.x = 1.0f;
    RungeKuttaBlumIntegrator rk;
    b.attach(rk);
    float time = 0.0f;
    for (int i = 0; i < 300; ++i) {
        rk.step(time, 0.01f);
    }
    // Evaluated at the accumulated time, so rounding in 300 additions of 0.01 does not count as an
    // error of the position.
    EXPECT_NEAR(b.x, std::cos(2.0f * time), 2e-5f);
    EXPECT_NEAR(b.v, -2.0f * std::sin(2.0f * time), 4e-5f);
}

TEST(RungeKuttaBlumIntegrator, PositionDoesNotReadTheVelocityAdvancedInTheSameStage) {
    // The position's derivative is the velocity state itself. Read after the velocity moved,
    // one step from rest would cover 0.75·a·dt² instead of a·dt²/2.
    Body b;
    b.gravity = -32.174f;
    RungeKuttaBlumIntegrator rk;
    b.attach(rk);
    float time = 0.0f;
    const float dt = 0.1f;
    rk.step(time, dt);
    EXPECT_FLOAT_EQ(b.v, -32.174f * dt);
    EXPECT_FLOAT_EQ(b.x, -32.174f * dt * dt / 2.0f);
    for (int i = 1; i < 10; ++i) {
        rk.step(time, dt);
    }
    EXPECT_NEAR(b.x, -32.174f * time * time / 2.0f, 1e-4f);
}

TEST(RungeKuttaBlumIntegrator, FrozenVariableKeepsItsValue) {
    Body b;
    b.gravity = -32.174f;
    b.x = 100.0f;
    RungeKuttaBlumIntegrator rk;
    b.attach(rk);
    rk.setFrozen(1, true);
    EXPECT_TRUE(rk.isFrozen(1));
    float time = 0.0f;
    rk.step(time, 0.5f);
    // The velocity is nonzero by the end of the step, so an unfrozen position would have moved.
    EXPECT_EQ(b.x, 100.0f);
    EXPECT_FLOAT_EQ(b.v, -32.174f * 0.5f);
    rk.setFrozen(1, false);
    EXPECT_FALSE(rk.isFrozen(1));
}

TEST(RungeKuttaBlumIntegrator, CutShortStepWithFractionKeptBelowOneFinishes) {
    // Cutting the rest of the interval short again would recurse without end.
    Body b;
    b.gravity = -10.0f;
    RungeKuttaBlumIntegrator rk;
    b.attach(rk);
    rk.fraction = 0.5f;
    float time = 0.0f;
    rk.step(time, 0.2f);
    // Although the fraction is 0.5, a single call covers the whole 0.2 s.
    EXPECT_FLOAT_EQ(time, 0.2f);
    EXPECT_NEAR(b.v, -2.0f, 1e-6f);
    EXPECT_NEAR(b.x, -0.5f * 10.0f * 0.2f * 0.2f, 1e-6f);
    EXPECT_EQ(rk.fraction, 0.5f);  // the owner's setting is kept
}

TEST(TrapezoidalIntegrator, FallingBodyIsExactFromTheFirstStep) {
    Body b;
    b.gravity = -32.174f;
    TrapezoidalIntegrator trap;
    b.attach(trap);
    float time = 0.0f;
    const float dt = 0.1f;
    trap.step(time, dt);
    EXPECT_FLOAT_EQ(b.v, -32.174f * dt);
    // The position uses the mean of the old and the new velocity: 0.1·(0 - 3.2174) / 2 = -0.16087.
    // That is exact for constant acceleration, provided the velocity is advanced first.
    EXPECT_FLOAT_EQ(b.x, -32.174f * dt * dt / 2.0f);
    for (int i = 1; i < 20; ++i) {
        trap.step(time, dt);
        EXPECT_NEAR(b.v, -32.174f * time, 1e-4f);
        EXPECT_NEAR(b.x, -32.174f * time * time / 2.0f, 1e-4f);
    }
    EXPECT_NEAR(time, 2.0f, 1e-5f);
}

TEST(TrapezoidalIntegrator, HistoryResetStartsTheNextStepAfresh) {
    Body b;
    b.spring = 1.0f;
    b.x = 1.0f;
    TrapezoidalIntegrator trap;
    b.trapezoidal = &trap;
    b.resetOnCall = 1;  // calls: 0 = restart, 1 = end of the first step
    b.attach(trap);
    float time = 0.0f;
    trap.step(time, 0.1f);
    EXPECT_TRUE(trap.historyReset);
    // With the history reset the rate advances by dt·f, not by the two-step formula.
    const float v = b.v;
    const float a = b.a;
    trap.step(time, 0.1f);
    EXPECT_FALSE(trap.historyReset);
    EXPECT_FLOAT_EQ(b.v, v + 0.1f * a);
}

TEST(TrapezoidalIntegrator, FrozenVariableKeepsItsValueAndStagesFollowTheRestart) {
    Growth g;
    TrapezoidalIntegrator trap;
    g.attach(trap);
    trap.setSplit(1);
    float time = 0.0f;
    trap.step(time, 0.1f);
    EXPECT_EQ(g.stages, (std::vector<int>{0, 1}));
    trap.setFrozen(0, true);
    const float y = g.y;
    trap.step(time, 0.1f);
    EXPECT_EQ(g.y, y);
    // Freezing the sole variable does not stop the callback: the second step still makes its stage
    // 1 call.
    EXPECT_EQ(g.stages, (std::vector<int>{0, 1, 1}));
}

TEST(Integrator, ChecksIndicesAndTheSplit) {
    RungeKuttaBlumIntegrator rk;
    rk.allocate(2);
    float v = 0.0f;
    EXPECT_THROW(rk.setStateAddress(2, &v), std::out_of_range);
    EXPECT_THROW(rk.setDerivativeAddress(-1, &v), std::out_of_range);
    EXPECT_THROW(rk.setFrozen(5, true), std::out_of_range);
    // A split equal to the number of variables is accepted, as Growth does with 1 of 1, so 3 is
    // the first value refused for two variables.
    EXPECT_THROW(rk.setSplit(3), std::out_of_range);
    EXPECT_EQ(rk.callCallback(1), 0);  // no callback set
    Integrator base;
    float time = 1.0f;
    // The base class step does nothing, so even the time stays.
    base.step(time, 0.5f);
    EXPECT_EQ(time, 1.0f);
}
