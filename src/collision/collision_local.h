#pragma once
// Small vector helpers shared inside src/collision.

#include "core/math/matrix4x3.h"
#include "engine/scene/qm_point3.h"

namespace VykCollision {

inline constexpr float kTiny = 0.00001f;      // zero lengths, cosines and reciprocal masses
inline constexpr float kMinLength = 0.0001f;  // ft: shorter offsets give no direction
inline constexpr float kUnsetHigh = 1e10f;    // start of minimum searches

} // namespace VykCollision

namespace VykCollision::Local {

// p · R (row vector times the 3x3 part).
inline QmPoint3 rotate(const QmPoint3& p, const VykMath::Matrix3x3& r) {
    return {p.x * r.m[0][0] + p.y * r.m[1][0] + p.z * r.m[2][0], p.x * r.m[0][1] + p.y * r.m[1][1] + p.z * r.m[2][1],
            p.x * r.m[0][2] + p.y * r.m[1][2] + p.z * r.m[2][2]};
}

// p · R + T.
inline QmPoint3 transform(const QmPoint3& p, const VykMath::Matrix4x3& m) {
    return rotate(p, m) + QmPoint3(m.t[0], m.t[1], m.t[2]);
}

inline float component(const QmPoint3& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

} // namespace VykCollision::Local
