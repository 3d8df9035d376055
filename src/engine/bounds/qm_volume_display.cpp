// Display meshes of bounding volumes and the wireframe node that carries them.
#include "engine/bounds/qm_volume_display.h"

#include <cmath>
#include <cstdint>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/scene/qm_flag_properties.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_vertex_color_property.h"

namespace {

constexpr float kGrow = 1.05f;          // round volumes are drawn slightly outside themselves
constexpr float kArrowWidth = 0.05f;    // half-space arrow, relative to the square
// Four rings of 16 and two poles give the capsule mesh its 66 vertices.
constexpr int kRingPoints = 16;         // capsule mesh points per ring

// Indices are cut to 16 bits, so a mesh must stay within 65536 vertices for them to hold.
// QmMakeTriShape refuses anything above 65535. The order a, b, c is kept and decides which way the
// triangle faces.
void AddTriangle(QmSurfaceMesh& k, int a, int b, int c) {
    k.kIndices.push_back(static_cast<std::uint16_t>(a));
    k.kIndices.push_back(static_cast<std::uint16_t>(b));
    k.kIndices.push_back(static_cast<std::uint16_t>(c));
}

// The half-space rule for a direction perpendicular-ish to n, made unit length.
QmPoint3 AuxiliaryVector(const QmPoint3& n) {
    // With x dominant the result's dot product with n is n.z squared, otherwise n.x squared, so it
    // is exactly perpendicular only when that component is zero. For n = (0,1,0) it gives
    // (0,0,-1), and for n = (1,0,0) it gives (0,1,0). A tie that includes x takes the first form.
    const bool bX = std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z);
    return QmUnitOrZero(bX ? QmPoint3(-n.y, n.x, n.z) : QmPoint3(n.x, n.z, -n.y));
}

}  // namespace

// Builds an icosahedron on the unit sphere, splits each of its 20 faces into four, then scales and
// moves the result. Edge midpoints are not shared between neighbouring faces, hence 12 + 20 * 3 =
// 72 vertices and 20 * 4 = 80 triangles.
QmSurfaceMesh QmSphereDisplayMesh(const QmPoint3& kCenter, float fRadius, float fScale) {
    // The golden ratio, about 1.618. With it the 12 corners (1, t, 0) and their permutations and
    // signs are equally spaced around the origin.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const QmPoint3 aCorners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                   {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                   {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    static const int aiFaces[20][3] = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
        {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    QmSurfaceMesh k;
    for (const QmPoint3& p : aCorners) k.kVertices.push_back(QmUnitOrZero(p));
    for (const auto& f : aiFaces) {
        // Index of the first of this face's three midpoints: m lies between corners 0 and 1, m + 1
        // between 1 and 2, m + 2 between 0 and 2.
        const int m = static_cast<int>(k.kVertices.size());
        // The sum of two unit vectors already points at their midpoint, so it needs no halving
        // before it is pushed out to the sphere.
        k.kVertices.push_back(QmUnitOrZero(k.kVertices[f[0]] + k.kVertices[f[1]]));
        k.kVertices.push_back(QmUnitOrZero(k.kVertices[f[1]] + k.kVertices[f[2]]));
        k.kVertices.push_back(QmUnitOrZero(k.kVertices[f[0]] + k.kVertices[f[2]]));
        // Three corner triangles and then the middle one, all wound like the parent face.
        AddTriangle(k, f[0], m, m + 2);
        AddTriangle(k, f[1], m + 1, m);
        AddTriangle(k, f[2], m + 2, m + 1);
        AddTriangle(k, m, m + 1, m + 2);
    }
    const float fSize = fRadius * fScale * kGrow;
    // Scaling comes last because the midpoint step works only on a unit sphere around the origin.
    // Radius 2 with scale 1 ends up at 2.1.
    for (QmPoint3& p : k.kVertices) p = kCenter + p * fSize;
    return k;
}

// The kGrow factor of the round volumes is not applied here; fScale goes to the builder as it is.
QmSurfaceMesh QmBoxDisplayMesh(const QmBox& kBox, float fScale) {
    return QmBuildBoxSurfaceMesh(kBox, fScale);
}

// Scale and kGrow act on the radius alone; the segment keeps its length, so a larger scale makes
// the capsule fatter and pushes out only its caps.
QmSurfaceMesh QmCapsuleDisplayMesh(const QmCapsule& kCapsule, float fScale) {
    const QmSegment& kSeg = kCapsule.m_kSegment;
    // The segment's direction carries its length, so a unit copy is needed for the cap offsets,
    // while the unscaled one leads to the end point.
    const QmPoint3 kAxis = QmUnitOrZero(kSeg.m_kDirection);
    const QmPoint3 u = AuxiliaryVector(kAxis);
    const QmPoint3 v = u.Cross(kAxis);
    const float r = kCapsule.m_fRadius * fScale * kGrow;
    QmSurfaceMesh k;
    // Rings from the start cap to the end cap: part-way up the start cap, at the start, at the
    // end, part-way up the end cap; then the two poles.
    const QmPoint3 aCentres[4] = {kSeg.m_kOrigin - kAxis * (r * 0.70710677f), kSeg.m_kOrigin,
                                  kSeg.m_kOrigin + kSeg.m_kDirection,
                                  kSeg.m_kOrigin + kSeg.m_kDirection + kAxis * (r * 0.70710677f)};
    // The cap rings sit at 45 degrees: shifted by 0.707 r along the axis and 0.707 r wide, their
    // points are again r away from the segment's end, as 0.5 + 0.5 = 1.
    const float afRadius[4] = {r * 0.70710677f, r, r, r * 0.70710677f};
    for (int iRing = 0; iRing < 4; iRing++) {
        for (int i = 0; i < kRingPoints; i++) {
            const float a = QmMath::TwoPi * static_cast<float>(i) / kRingPoints;
            k.kVertices.push_back(aCentres[iRing] + (u * std::cos(a) + v * std::sin(a)) * afRadius[iRing]);
        }
    }
    // With four full rings in place the start pole is index 64 and the end pole 65.
    const int iStartPole = static_cast<int>(k.kVertices.size());
    k.kVertices.push_back(kSeg.m_kOrigin - kAxis * r);
    k.kVertices.push_back(kSeg.m_kOrigin + kSeg.m_kDirection + kAxis * r);
    for (int i = 0; i < kRingPoints; i++) {
        // The last point joins back to the first: i = 15 gives j = 0.
        const int j = (i + 1) % kRingPoints;
        // The start pole fans over ring 0 and the end pole over ring 3, indices 48 to 63. The two
        // take i and j in opposite order because they are seen from opposite sides; equal order
        // would turn one cap inside out.
        AddTriangle(k, iStartPole, j, i);
        AddTriangle(k, iStartPole + 1, 3 * kRingPoints + i, 3 * kRingPoints + j);
        // Band 0 joins rings 0 and 1, band 1 rings 1 and 2, band 2 rings 2 and 3. Each step round
        // is a quad cut along the diagonal from a + i to b + j.
        for (int iBand = 0; iBand < 3; iBand++) {
            const int a = iBand * kRingPoints, b = a + kRingPoints;
            AddTriangle(k, a + i, a + j, b + j);
            AddTriangle(k, a + i, b + j, b + i);
        }
    }
    return k;
}

// An open tube without caps, drawn at the true radius times fScale, without kGrow. Despite its
// name, iRings is the number of points around each end.
QmSurfaceMesh QmCapsuleTubeDisplayMesh(const QmCapsule& kCapsule, int iRings, float fScale) {
    QmSurfaceMesh k;
    // Fewer than three points would enclose no area, so 0, 1, 2 and negative counts become 3.
    const int n = iRings < 3 ? 3 : iRings;
    const QmSegment& kSeg = kCapsule.m_kSegment;
    const QmPoint3 kAxis = QmUnitOrZero(kSeg.m_kDirection);
    const QmPoint3 u = AuxiliaryVector(kAxis);
    const QmPoint3 v = u.Cross(kAxis);
    const float r = kCapsule.m_fRadius * fScale;
    // Pass 0 puts indices 0 to n - 1 at the segment's origin, pass 1 puts n to 2n - 1 at its far
    // end.
    for (int iEnd = 0; iEnd < 2; iEnd++) {
        for (int i = 0; i < n; i++) {
            const float a = QmMath::TwoPi * static_cast<float>(i) / static_cast<float>(n);
            k.kVertices.push_back(kSeg.m_kOrigin + kSeg.m_kDirection * static_cast<float>(iEnd) +
                                  (u * std::cos(a) + v * std::sin(a)) * r);
        }
    }
    // Stops one short because i + 1 does not wrap here; the strip from point n - 1 back to point 0
    // is added after the loop.
    for (int i = 0; i < n - 1; i++) {
        AddTriangle(k, i, n + i, n + i + 1);
        AddTriangle(k, i, n + i + 1, i + 1);
    }
    AddTriangle(k, 0, 2 * n - 1, n);
    AddTriangle(k, n - 1, 0, 2 * n - 1);
    return k;
}

// A rectangle thickened by the radius. Only the radius takes fScale and kGrow; the extents stay as
// they are.
QmSurfaceMesh QmLozengeDisplayMesh(const QmLozengeBV& kLozenge, float fScale) {
    const QmPoint3& a0 = kLozenge.GetAxis(0);
    const QmPoint3& a1 = kLozenge.GetAxis(1);
    const QmPoint3 n = QmUnitOrZero(a0.Cross(a1));
    const float r = kLozenge.GetLozenge().m_fRadius * fScale * kGrow;
    const float e0 = kLozenge.GetExtent(0), e1 = kLozenge.GetExtent(1);
    // Corners counter-clockwise; each gets a pole above and below and three latitudes of three
    // points over its outward quarter: indices 11 k + (0 top, 1-3, 4-6, 7-9, 10 bottom).
    const float afSign[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // Latitudes of 45, 0 and -45 degrees. Cosine and sine squared sum to 1, which keeps the points
    // r away from the corner when the axes are unit length and perpendicular.
    const float afLatCos[3] = {0.70710677f, 1.0f, 0.70710677f};
    const float afLatSin[3] = {0.70710677f, 0.0f, -0.70710677f};
    QmSurfaceMesh k;
    for (int c = 0; c < 4; c++) {
        const QmPoint3 kCorner = kLozenge.GetCenter() + a0 * (afSign[c][0] * e0) + a1 * (afSign[c][1] * e1);
        k.kVertices.push_back(kCorner + n * r);
        for (int iLat = 0; iLat < 3; iLat++) {
            for (int j = 0; j < 3; j++) {
                // Corner 0 covers 0, 45 and 90 degrees, corner 1 covers 90 to 180, and so on. Each
                // quarter starts in the direction where the one before ended, which keeps the
                // sides between them straight.
                const float fAngle = QmMath::HalfPi * (static_cast<float>(c) + 0.5f * static_cast<float>(j));
                const QmPoint3 kOut = a0 * std::cos(fAngle) + a1 * std::sin(fAngle);
                k.kVertices.push_back(kCorner + (kOut * afLatCos[iLat] + n * afLatSin[iLat]) * r);
            }
        }
        k.kVertices.push_back(kCorner - n * r);
    }
    for (int c = 0; c < 4; c++) {
        const int b = 11 * c, nb = 11 * ((c + 1) % 4);
        // Index of latitude iLat, column j, skipping the top pole at iBase. For corner 0, latitude
        // 2, column 2 this is 1 + 6 + 2 = 9, just before the bottom pole at 10.
        auto at = [&](int iBase, int iLat, int j) { return iBase + 1 + 3 * iLat + j; };
        for (int j = 0; j < 2; j++) {
            // The bottom fan takes its columns in reverse, so that it faces down as the top one
            // faces up.
            AddTriangle(k, b, at(b, 0, j), at(b, 0, j + 1));
            AddTriangle(k, b + 10, at(b, 2, j + 1), at(b, 2, j));
            for (int iLat = 0; iLat < 2; iLat++) {
                AddTriangle(k, at(b, iLat, j), at(b, iLat + 1, j), at(b, iLat + 1, j + 1));
                AddTriangle(k, at(b, iLat, j), at(b, iLat + 1, j + 1), at(b, iLat, j + 1));
            }
        }
        // The straight side to the next corner: its column at 90 degrees meets the next one's at 0.
        const int aiColumn[5] = {b, at(b, 0, 2), at(b, 1, 2), at(b, 2, 2), b + 10};
        const int aiNext[5] = {nb, at(nb, 0, 0), at(nb, 1, 0), at(nb, 2, 0), nb + 10};
        // Five heights per column, poles included, make four quads per side. After corner 3 the
        // modulo above leads back to corner 0.
        for (int i = 0; i < 4; i++) {
            AddTriangle(k, aiColumn[i], aiColumn[i + 1], aiNext[i + 1]);
            AddTriangle(k, aiColumn[i], aiNext[i + 1], aiNext[i]);
        }
    }
    // The flat faces: the top poles are 0, 11, 22, 33 and the bottom poles 10, 21, 32, 43. The
    // bottom runs the other way round to face down.
    AddTriangle(k, 0, 11, 22);
    AddTriangle(k, 0, 22, 33);
    AddTriangle(k, 10, 32, 21);
    AddTriangle(k, 10, 43, 32);
    return k;
}

// Draws a square across the normal and an arrow along it, since a half-space has no size of its
// own. S sets the size of both.
QmSurfaceMesh QmHalfSpaceDisplayMesh(const QmHalfSpaceBV& kHalfSpace, const QmAVObject& kObject,
                                     float fScale) {
    const QmPoint3& n = kHalfSpace.GetPlane().m_kNormal;
    const float S = kObject.GetWorldBound().m_fRadius;
    const QmPoint3 kAux = AuxiliaryVector(n);
    const QmPoint3 U = kAux * S;
    const QmPoint3 V = kAux.Cross(n) * S;
    const QmPoint3 N = n * S;
    // The tip stays half of S out from the centre and fScale moves the base: at 1 the base is on
    // the centre, at 0.5 it is a quarter of S out and the arrow is half as long.
    const QmPoint3 kBase = kHalfSpace.GetCenter() + N * ((1.0f - fScale) * 0.5f);
    const QmPoint3 kTip = kHalfSpace.GetCenter() + N * 0.5f;
    QmSurfaceMesh k;
    const float afSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    // Vertices 0 to 3 are the square, 4 to 7 the foot of the arrow and 8 to 11 its tip, with the
    // same corner order in each group.
    for (const auto& s : afSigns) k.kVertices.push_back(kBase + V * s[0] + U * s[1]);
    for (const auto& s : afSigns) k.kVertices.push_back(kBase + (V * s[0] + U * s[1]) * kArrowWidth);
    for (const auto& s : afSigns) k.kVertices.push_back(kTip + (V * s[0] + U * s[1]) * kArrowWidth);
    // Two triangles fill the square. The other four form two crossed quads through opposite
    // corners of the arrow, so that it shows from every side without a closed box.
    const int aiTriangles[6][3] = {{0, 3, 1}, {3, 2, 1}, {8, 10, 4}, {10, 6, 4}, {9, 11, 5}, {11, 7, 5}};
    for (const auto& t : aiTriangles) AddTriangle(k, t[0], t[1], t[2]);
    return k;
}

QmTriShape* QmMakeTriShape(const QmSurfaceMesh& kMesh) {
    // The vertex count is passed on in 16 bits: 65535 still fits, while 65536 would turn into 0.
    if (kMesh.kVertices.empty() || kMesh.kIndices.empty() || kMesh.kVertices.size() > 0xFFFF) {
        return nullptr;
    }
    // Plain arrays made for the shape, which takes them over, so kMesh can be dropped after the
    // call.
    auto* pkVertices = new QmPoint3[kMesh.kVertices.size()];
    for (size_t i = 0; i < kMesh.kVertices.size(); i++) pkVertices[i] = kMesh.kVertices[i];
    auto* pusIndices = new std::uint16_t[kMesh.kIndices.size()];
    for (size_t i = 0; i < kMesh.kIndices.size(); i++) pusIndices[i] = kMesh.kIndices[i];
    // The shape wants triangles rather than indices: a sphere's 240 indices are passed as 80.
    return new QmTriShape(static_cast<std::uint16_t>(kMesh.kVertices.size()), pkVertices, nullptr,
                          nullptr, nullptr, static_cast<std::uint16_t>(kMesh.kIndices.size() / 3),
                          pusIndices);
}

namespace {

// The mesh of a sphere, box or capsule volume; null for other kinds.
QmTriShape* SimpleVolumeShape(const QmBoundingVolume& kVolume, float fScale) {
    // The kind decides the cast, so each case must cast to the class that reports that kind.
    switch (kVolume.TypeId()) {
        case QmBoundingVolume::SPHERE_BV: {
            const auto& s = static_cast<const QmSphereBV&>(kVolume);
            return QmMakeTriShape(QmSphereDisplayMesh(s.GetCenter(), s.GetRadius(), fScale));
        }
        case QmBoundingVolume::BOX_BV:
            return QmMakeTriShape(QmBoxDisplayMesh(static_cast<const QmBoxBV&>(kVolume).GetBox(), fScale));
        case QmBoundingVolume::CAPSULE_BV:
            return QmMakeTriShape(
                QmCapsuleDisplayMesh(static_cast<const QmCapsuleBV&>(kVolume).GetCapsule(), fScale));
        default:
            return nullptr;
    }
}

}  // namespace

QmNode* CreateVolumeDisplayNode(const QmBoundingVolume* pkVolume, const QmRGB& kColour,
                                float fScale, const QmAVObject* pkObject) {
    if (!pkVolume) {
        return nullptr;
    }
    QmTriShape* pkShape = SimpleVolumeShape(*pkVolume, fScale);
    // Tried only after the simple kinds gave nothing, and only with an object at hand to take the
    // size from.
    if (!pkShape && pkVolume->TypeId() == QmBoundingVolume::HALFSPACE_BV && pkObject) {
        pkShape = QmMakeTriShape(QmHalfSpaceDisplayMesh(static_cast<const QmHalfSpaceBV&>(*pkVolume),
                                                        *pkObject, fScale));
    }
    if (!pkShape) {
        return nullptr;
    }
    // The node is made only once a shape exists, so the early returns have nothing to release.
    auto* pkNode = new QmNode;
    pkNode->AddChild(pkShape);
    auto* pkWireframe = new QmWireframeProperty;
    pkWireframe->SetWireframe(true);
    pkNode->AddProperty(pkWireframe);
    auto* pkVertexColour = new QmVertexColorProperty;
    pkVertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_IGNORE);
    pkVertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    pkNode->AddProperty(pkVertexColour);
    auto* pkMaterial = new QmMaterialProperty;
    // The colour goes in as emittance only, matching the LIGHTING_E mode set above; a change to
    // one needs the other.
    pkMaterial->SetEmittance(kColour);
    pkNode->AddProperty(pkMaterial);
    pkNode->SetCollisionPropagate(4);
    return pkNode;
}

// Adds geometry but no properties, so wireframe and colour have to come from elsewhere.
void AttachUnionMeshes(const QmUnionBV& kUnion, QmNode* pkNode, float fScale) {
    if (!pkNode) {
        return;
    }
    for (unsigned int i = 0; i < kUnion.GetUsedTop(); i++) {
        const QmBoundingVolume* pkChild = kUnion.GetChild(i);
        if (!pkChild) continue;
        if (pkChild->TypeId() == QmBoundingVolume::UNION_BV) {
            auto* pkChildNode = new QmNode;
            // The recursion fills the new node before it is attached. A child union with nothing
            // to draw still leaves an empty node.
            AttachUnionMeshes(static_cast<const QmUnionBV&>(*pkChild), pkChildNode, fScale);
            pkNode->AddChild(pkChildNode);
        } else if (QmTriShape* pkShape = SimpleVolumeShape(*pkChild, fScale)) {
            pkNode->AddChild(pkShape);
        }
    }
}
