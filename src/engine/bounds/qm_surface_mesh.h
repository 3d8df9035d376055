#pragma once
// Triangle meshes over volume surfaces, for the mesh-based contact search of the box-capsule
// pair: vertices and 16-bit indices, three per triangle, in world space.

#include <cstdint>
#include <vector>

#include "engine/bounds/qm_primitives.h"

struct QmSurfaceMesh {
    std::vector<QmPoint3> kVertices;
    std::vector<std::uint16_t> kIndices;
};

// The box's surface: 8 corners (half-extents times fScale), 12 triangles.
QmSurfaceMesh QmBuildBoxSurfaceMesh(const QmBox& kBox, float fScale);
// The side of the capsule's cylinder without caps: two rings of iSegments vertices around the
// segment's ends at radius times fRadiusScale, 2 iSegments triangles.
QmSurfaceMesh QmBuildCapsuleSideMesh(const QmCapsule& kCapsule, int iSegments, float fRadiusScale);
// Two unit vectors perpendicular to n and to each other (zero for a zero n).
void QmPerpendicularPair(const QmPoint3& n, QmPoint3* pkU, QmPoint3* pkV);
