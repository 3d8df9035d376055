#pragma once
// Small scenes for the collision tests: triangle shapes from corner lists, under plain nodes.

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

#include <cstdint>
#include <vector>

namespace CollisionFixture {

// A shape with one triangle per three corners (model space).
inline QmTriShape* makeShape(const std::vector<QmPoint3>& corners) {
    const auto count = static_cast<std::uint16_t>(corners.size());
    auto* vertices = new QmPoint3[count];
    auto* indices = new std::uint16_t[count];
    for (std::uint16_t i = 0; i < count; ++i) {
        vertices[i] = corners[i];
        indices[i] = i;
    }
    return new QmTriShape(count, vertices, nullptr, nullptr, nullptr, static_cast<std::uint16_t>(count / 3), indices);
}

// Two triangles covering [x0, x1] x [y0, y1] at height z, normal up.
inline QmTriShape* makeQuad(float x0, float y0, float x1, float y1, float z) {
    return makeShape({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y0, z}, {x1, y1, z}, {x0, y1, z}});
}

// The twelve triangles of the box [lo, hi] (model space).
inline QmTriShape* makeBoxShape(const QmPoint3& lo, const QmPoint3& hi) {
    auto c = [&](int i) { return QmPoint3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<QmPoint3> corners;
    for (const auto& f : faces) {
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]})
            corners.push_back(c(k));
    }
    return makeShape(corners);
}

} // namespace CollisionFixture
