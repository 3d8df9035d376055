#pragma once
// The per-evaluation kinematics of the car motion that do not depend on the chassis: the
// orientation of an integrator stage from the sub-step's rotation vector with the runaway
// resets, the anomaly check that aborts a step, the accelerations along and across the path,
// the kinetic energy of the body, and the sub-step plan of a frame whose last sub-step absorbs
// the rounding of the float sum.
//
// Row vectors: with the pose's rotation R (rows are the body axes in world axes), a body vector
// x is x·R in world axes. Units ft, s, rad, slug.

#include "core/math/matrix3x3.h"
#include "core/math/matrix4x3.h"

namespace VykDynamics::MotionModels::CarMotionMath {

constexpr float kMaxRotationVector = 50.0f;  // rad, beyond: the rotation is reset
constexpr float kMaxWorldSpeed = 513.0f;     // ft/s, beyond: the velocity is reset
constexpr float kMaxPosition = 5000.0f;      // ft
constexpr float kMaxRate = 600.0f;           // ft/s and rad/s (and rad for the rotation vector)
constexpr float kOrthonormalTolerance = 0.001f;

// Algorithm 1 of the equations of motion for the Runge-Kutta-Blum scheme: from the sub-step's
// starting rotation and the rotation vector phi, the stage's rotation into the pose, Rᵀ into
// worldToBody and the body-axes velocity b = w·Rᵀ. A rotation vector longer than 50 rad (or not
// finite) resets phi and omega to zero and keeps the starting rotation; a world velocity that is
// not finite or longer than 513 ft/s is reset to zero. Answers whether the rotation was reset.
bool orientationFromRotationVector(const VykMath::Matrix3x3& start, float* phi, bool midStage, float* worldVelocity,
                                   float* angularVelocity, VykMath::Matrix4x3& pose,
                                   VykMath::Matrix3x3& worldToBody, float* bodyVelocity);

// Throws VykError::ErrorMotionAbort "Anomalous state detected" (class "CarMotion", method
// "_updateRKDerivatives") for a non-finite world velocity or position, a position component
// beyond 5000 ft, or a component of w, omega or phi beyond 600. Values at a limit pass.
void checkAnomaly(const float* worldVelocity, const float* position, const float* angularVelocity, const float* phi);

// The accelerations along (longitudinal) and across (lateral, positive to the right) the
// horizontal direction of travel (unit vectors) from the world-axes acceleration a, with the
// path turn rate lateral/|w| (0 below 0.1 ft/s).
struct PlanarAccelerations {
    float longitudinal = 0.0f;  // ft/s²
    float lateral = 0.0f;       // ft/s²
    float turnRate = 0.0f;      // rad/s
};
PlanarAccelerations planarAccelerations(const VykMath::Matrix3x3& rotation, const float* worldVelocity,
                                        const float* worldAcceleration);

// ½·m·|b|² + ½·(Ix·ωx² + Iy·ωy² + Iz·ωz²) + ¼·Σ wheel spin inertia × |spin|².
float kineticEnergy(float mass, const float* inertia, const float* bodyVelocity, const float* angularVelocity,
                    const float* wheelSpinInertia, const float* wheelSpinSquared, int wheels);

// The length of sub-step i of n sub-steps of h covering dt: h, except the last, which takes what
// the float sum of the others leaves, so that the n add up to dt exactly. `accumulated` is the
// running float sum (start at 0); the function adds this sub-step's h to it.
float subStepLength(int i, int n, float h, float dt, float& accumulated);

} // namespace VykDynamics::MotionModels::CarMotionMath
