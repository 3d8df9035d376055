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

#include <cmath>

namespace VykDynamics::MotionModels::CarMotionMath {

constexpr float kMaxRotationVector = 50.0f;  // rad, beyond: the rotation is reset
constexpr float kMaxPosition = 5000.0f;      // ft
constexpr float kMaxRate = 600.0f;           // ft/s and rad/s (and rad for the rotation vector)
// ft/s, a car's runaway speed: the anomaly check's own limit. A rule of our own in place of
// 513 ft/s (349.8 mph), which stands below what the sample nitro cars reach on their own rev
// limiters held at full throttle past the finish (the funny car 354 mph, the dragster 372 mph
// before the sand trap): held there, a dragster ran 1.5 s at exactly 349.8 mph with its engine
// pulling 1.1 g. The fastest car the content builds, a dragster on its highest limiter in its
// tallest gear, tops out at about 600 ft/s on a strip long enough.
constexpr float kMaxWorldSpeed = kMaxRate;
constexpr float kOrthonormalTolerance = 0.001f;

// Algorithm 1 of the equations of motion for the Runge-Kutta-Blum scheme: from the sub-step's
// starting rotation and the rotation vector phi, the stage's rotation into the pose, Rᵀ into
// worldToBody and the body-axes velocity b = w·Rᵀ. A rotation vector longer than 50 rad (or not
// finite) resets phi and omega to zero and keeps the starting rotation; a world velocity that is
// not finite is reset to zero. A fast one is left as it is: a car is never held at a speed, and
// one beyond kMaxWorldSpeed is a runaway the anomaly check aborts (the car is reset). Answers
// whether the rotation was reset.
bool orientationFromRotationVector(const VykMath::Matrix3x3& start, float* phi, bool midStage, float* worldVelocity,
                                   float* angularVelocity, VykMath::Matrix4x3& pose,
                                   VykMath::Matrix3x3& worldToBody, float* bodyVelocity);

// The same for the trapezoidal schemes, which limit instead of resetting: a rotation vector longer
// than 50 rad is scaled to 50 (and then an angular velocity above 10 rad/s to 10), the rotation is
// always tested for orthonormality, and the world velocity is scaled down to |previous body
// velocity| + 10.72 ft/s, then to kMaxWorldSpeed, when longer. Values that are not finite are reset
// to zero as in the explicit scheme. Answers whether the rotation vector was limited or reset.
bool orientationWithLimits(const VykMath::Matrix3x3& start, float* phi, float* worldVelocity, float* angularVelocity,
                           const float* previousBodyVelocity, VykMath::Matrix4x3& pose,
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

// The ground-plane clause of the axis locks: with the ground plane's unit normal n and the
// distance d, t = n·a and s = n·w (world acceleration and velocity), a body moving away from the
// plane (s > 0) may accelerate along n by at most u = −s²/d, so that it stops within the
// distance; beyond that a loses (t − u)·n. A distance that is not above 0 gives no limit (the
// bound would divide by it). Answers whether a changed.
bool limitGroundPlaneAcceleration(const float* n, float d, const float* worldVelocity, float* worldAcceleration);

// The impact's energy check: after an impact the velocities are scaled by g = √(E0/E1) while the
// energy E1 is above E0 (at most 5 times; none once E1 is at or below 0.00001), so that an impact
// never gains kinetic energy. scale(g) scales every velocity of the car by g and answers the new
// energy. Answers the energy at the end.
constexpr float kImpactEnergyFloor = 0.00001f;  // ft·lb
constexpr int kMaxImpactScalings = 5;
template <class Scale>
float limitImpactEnergy(float before, float after, Scale&& scale) {
    if (after <= kImpactEnergyFloor)
        return after;
    for (int pass = 0; pass < kMaxImpactScalings && before / after < 1.0f; ++pass) {
        after = scale(std::sqrt(before / after));
        if (after <= kImpactEnergyFloor)
            break;
    }
    return after;
}

// The length of sub-step i of n sub-steps of h covering dt: h, except the last, which takes what
// the float sum of the others leaves, so that the n add up to dt exactly. `accumulated` is the
// running float sum (start at 0); the function adds this sub-step's h to it.
float subStepLength(int i, int n, float h, float dt, float& accumulated);

} // namespace VykDynamics::MotionModels::CarMotionMath
