// Surface meshes of boxes and capsule sides.
#include "engine/bounds/qm_surface_mesh.h"

#include <cmath>

#include "engine/scene/qm_math.h"

void QmPerpendicularPair(const QmPoint3& n, QmPoint3* pkU, QmPoint3* pkV) {
    // An auxiliary vector not parallel to n, by its largest component.
    QmPoint3 kAux;
    if (std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z)) {
        kAux = QmPoint3(-n.y, n.x, n.z);
    } else {
        kAux = QmPoint3(n.x, n.z, -n.y);
    }
    *pkU = QmUnitOrZero(kAux.Cross(n));
    *pkV = QmUnitOrZero(n.Cross(*pkU));
}

QmSurfaceMesh QmBuildBoxSurfaceMesh(const QmBox& kBox, float fScale) {
    QmSurfaceMesh kMesh;
    for (int i = 0; i < 8; i++) {
        const float a = (i & 1) ? 1.0f : -1.0f, b = (i & 2) ? 1.0f : -1.0f, c = (i & 4) ? 1.0f : -1.0f;
        kMesh.kVertices.push_back(kBox.PointAt(a * kBox.m_afExtent[0] * fScale,
                                               b * kBox.m_afExtent[1] * fScale,
                                               c * kBox.m_afExtent[2] * fScale));
    }
    // Two triangles per face, corners numbered by the sign bits (x = 1, y = 2, z = 4), outward
    // winding. Each triangle starts at its right-angle corner, so its first edge runs along a
    // face edge: a box tree fits a leaf box along that edge, and the leaf box is then the face
    // square itself instead of a rectangle along the diagonal that sticks out of the box.
    static const std::uint16_t ausFaces[12][3] = {
        {0, 2, 1}, {3, 1, 2}, {4, 5, 6}, {7, 6, 5},   // z = -, z = +
        {0, 1, 4}, {5, 4, 1}, {2, 6, 3}, {7, 3, 6},   // y = -, y = +
        {0, 4, 2}, {6, 2, 4}, {1, 3, 5}, {7, 5, 3}};  // x = -, x = +
    for (const auto& aus : ausFaces) kMesh.kIndices.insert(kMesh.kIndices.end(), aus, aus + 3);
    return kMesh;
}

QmSurfaceMesh QmBuildCapsuleSideMesh(const QmCapsule& kCapsule, int iSegments, float fRadiusScale) {
    QmSurfaceMesh kMesh;
    if (iSegments < 3) iSegments = 3;
    const QmPoint3 kAxis = QmUnitOrZero(kCapsule.m_kSegment.m_kDirection);
    QmPoint3 u, v;
    QmPerpendicularPair(kAxis, &u, &v);
    const float r = kCapsule.m_fRadius * fRadiusScale;
    for (int iRing = 0; iRing < 2; iRing++) {
        const QmPoint3 kCentre = kCapsule.m_kSegment.PointAt(static_cast<float>(iRing));
        for (int i = 0; i < iSegments; i++) {
            const float fAngle = QmMath::TwoPi * static_cast<float>(i) / static_cast<float>(iSegments);
            kMesh.kVertices.push_back(kCentre + (u * std::cos(fAngle) + v * std::sin(fAngle)) * r);
        }
    }
    const auto n = static_cast<std::uint16_t>(iSegments);
    for (std::uint16_t i = 0; i < n; i++) {
        const auto j = static_cast<std::uint16_t>((i + 1) % n);
        // Each triangle starts at its right-angle corner (see the box mesh) and winds outward,
        // as the box mesh does: the contact search takes each side's normal from its triangle's
        // winding, and an inward capsule side reported its normal pointing away from the box.
        const std::uint16_t aus[6] = {static_cast<std::uint16_t>(n + i), i, static_cast<std::uint16_t>(n + j),
                                      j, static_cast<std::uint16_t>(n + j), i};
        kMesh.kIndices.insert(kMesh.kIndices.end(), aus, aus + 6);
    }
    return kMesh;
}
