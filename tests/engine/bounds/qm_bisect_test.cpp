/*
 * Checks the one-dimensional root finder and minimiser on small functions whose answers can be
 * worked out by hand; the context pointer given to the constructor is meant for the function's
 * first argument, where Counting keeps its tally.
 */
#include "engine/bounds/qm_bisect.h"

#include <gtest/gtest.h>

namespace {
float Linear(void*, float x) { return x - 0.3f; }
float Positive(void*, float x) { return x * x + 1.0f; }
float Parabola(void*, float x) { return (x - 2.0f) * (x - 2.0f); }
float Counting(void* pv, float x) { ++*static_cast<int*>(pv); return x + 1.0f; }
}  // namespace

TEST(QmBisect1D, BisectsFourTimes) {
    QmBisect1D kFinder(Linear, 4, 4, nullptr);
    float fRoot = -1;
    EXPECT_TRUE(kFinder.Bisect(0.0f, Linear(nullptr, 0.0f), 1.0f, Linear(nullptr, 1.0f), &fRoot));
    // The midpoints are 0.5, 0.25, 0.375 and 0.3125. The result is the fourth midpoint, not the
    // exact root 0.3, so it changes with the number of steps.
    EXPECT_FLOAT_EQ(fRoot, 0.3125f);
}

TEST(QmBisect1D, NegativeEndSkipsTheBracketSearch) {
    int iCalls = 0;
    QmBisect1D kFinder(Counting, 0, 0, &iCalls);
    float fRoot = -1;
    // Both ends negative, no levels allowed: still accepted because f1 < 0.
    EXPECT_TRUE(kFinder.Bisect(-5.0f, -4.0f, -3.0f, -2.0f, &fRoot));
    EXPECT_EQ(iCalls, 0);
    EXPECT_EQ(fRoot, -1);  // no bisection step, root not written
}

TEST(QmBisect1D, NoSignChangeFails) {
    QmBisect1D kFinder(Positive, 4, 4, nullptr);
    float fRoot;
    EXPECT_FALSE(kFinder.Bisect(-1.0f, 2.0f, 1.0f, 2.0f, &fRoot));
}

TEST(QmMinimize1D, FindsParabolaMinimum) {
    QmMinimize1D kMin(Parabola, 4, 4, nullptr);
    float x, f;
    kMin.Minimize(0.0f, 4.0f, 1.0f, &x, &f);
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    EXPECT_NEAR(f, 0.0f, 1e-9f);
}
