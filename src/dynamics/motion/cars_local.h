#pragma once
// Helpers shared by the car-level motions (simple, towed, spline-following and car motions).

#include "core/error.h"
#include "core/math/matrix3x3.h"
#include "core/math/matrix4x3.h"
#include "dynamics/motion/body.h"
#include "engine/scene/qm_quat.h"

#include <cmath>

namespace VykDynamics::CarsLocal {

constexpr float kGravity = 32.174f;            // ft/s²
constexpr float kFeetPerSecondToG = 0.031080997f;
constexpr float kRotationVectorEpsilon = 0.00001f;  // rad
constexpr float kTwoPi = 6.2831853f;
constexpr float kStillSpeed = 0.2f;          // ft/s, wheels shown stop spinning below
constexpr float kRideDropBase = 0.09473f;    // ft, the picture's ride drop
constexpr float kRideDropPerSpeed2 = 1.09004e-6f;  // ft per (ft/s)²
constexpr float kHeadingSpeed = 15.0f;       // ft/s, the velocity gives the heading from here
constexpr float kBrakeLight = 0.05f;         // brake above: brake lights on
constexpr float kFrontTireRadius = 0.9375f;  // ft, tires 0 and 1 of the reduced motions

// The orientation of an integrator stage from the step's starting rotation and the rotation
// vector phi (body axes): R = Q(phi)·start when |phi| is above 1e-5, else start; re-made
// orthonormal unless the stage is an intermediate one. Written into the pose's rotation; the
// world-to-body rotation holds its transpose.
inline void rotateByVector(const VykMath::Matrix3x3& start, const float* phi, bool midStage,
                           VykMath::Matrix4x3& pose, VykMath::Matrix3x3& worldToBody) {
    const float theta = std::sqrt(phi[0] * phi[0] + phi[1] * phi[1] + phi[2] * phi[2]);
    VykMath::Matrix3x3 rotation;
    if (theta > kRotationVectorEpsilon) {
        const float s = std::sin(0.5f * theta) / theta;
        VykMath::Matrix3x3 q;
        q.setQuaternion(QmQuat(std::cos(0.5f * theta), s * phi[0], s * phi[1], s * phi[2]));
        q.multiply(start, rotation);
        if (!midStage && !rotation.isOrthonormal())
            rotation.orthonormalize();
    } else {
        rotation.assign(start);
    }
    pose.assign(rotation);
    worldToBody.assign(rotation);
    worldToBody.transpose();
}

// The drop pose of a reset: R ← Rroll·Rpitch·R, roll about the forward (y) axis and pitch about
// the lateral (x) axis, both in degrees.
inline void applyDropAttitude(VykMath::Matrix4x3& pose, float rollDegrees, float pitchDegrees) {
    constexpr float kDegToRad = 3.14159265f / 180.0f;
    const float cr = std::cos(rollDegrees * kDegToRad), sr = std::sin(rollDegrees * kDegToRad);
    const float cp = std::cos(pitchDegrees * kDegToRad), sp = std::sin(pitchDegrees * kDegToRad);
    VykMath::Matrix3x3 roll;
    const float rollRows[3][3] = {{cr, 0.0f, -sr}, {0.0f, 1.0f, 0.0f}, {sr, 0.0f, cr}};
    VykMath::Matrix3x3 pitch;
    const float pitchRows[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, cp, sp}, {0.0f, -sp, cp}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            roll.m[r][c] = rollRows[r][c];
            pitch.m[r][c] = pitchRows[r][c];
        }
    VykMath::Matrix3x3 both;
    roll.multiply(pitch, both);
    VykMath::Matrix3x3 result;
    both.multiply(pose, result);
    pose.assign(result);
}

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace VykDynamics::CarsLocal

#include <cstdio>

namespace VykDynamics::CarsLocal {

// A fault the motion survives: written once per flag to the standard error stream.
inline void reportOnce(bool& reported, const char* className, const char* text) {
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "%s: %s\n", className, text);
}

} // namespace VykDynamics::CarsLocal
