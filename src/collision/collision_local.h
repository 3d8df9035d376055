#pragma once
// Small vector helpers shared inside src/collision.

#include "core/math/matrix4x3.h"
#include "engine/scene/qm_point3.h"

#include <cmath>
#include <vector>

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

// The component-wise product (a reciprocal inertia applied to a body-axes vector).
inline QmPoint3 multiplied(const QmPoint3& a, const QmPoint3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

inline float component(const QmPoint3& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// The class-wide registries of live instances: an instance enters at the end and keeps its
// position; leaving moves every later instance one place down.
template <class T>
int enterRegistry(std::vector<T*>& registry, T* item) {
    registry.push_back(item);
    return static_cast<int>(registry.size()) - 1;
}
template <class T, class Decrement>
void leaveRegistry(std::vector<T*>& registry, int index, Decrement decrement) {
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < registry.size(); ++i)
        decrement(*registry[i]);
    registry.erase(registry.begin() + index);
}

// The height modes of the ground and probe queries: 0 the highest surface at or below z, 1 the
// lowest at or above, 2 the nearest. Other modes are not used by any caller and accept nothing.
inline bool acceptHeight(int mode, float h, float z, float best) {
    switch (mode) {
    case 0: return h <= z && h > best;
    case 1: return h >= z && h < best;
    case 2: return std::fabs(best - z) > std::fabs(h - z);
    default: return false;
    }
}

} // namespace VykCollision::Local
