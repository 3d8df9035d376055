/*
 * Compares points and matrices element by element within an absolute tolerance, where 0 demands
 * equality, and lets the test continue after a difference.
 */
#pragma once
// Comparisons shared by the numeric library's tests.

#include <gtest/gtest.h>

#include "core/math/matrix3x3.h"
#include "engine/scene/qm_point3.h"

namespace VykMathTest {

inline void expectNear(const QmPoint3& actual, const QmPoint3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A Matrix4x3 passed here is compared by its 3x3 part alone, so its translation needs a check of
// its own.
inline void expectNear(const VykMath::Matrix3x3& actual, const VykMath::Matrix3x3& expected,
                       float tolerance) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i << j;
        }
    }
}

} // namespace VykMathTest
