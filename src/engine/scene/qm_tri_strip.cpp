/*
 * Draws a single triangle strip and gives access to its triangles as corner pointers or, for the
 * collision tree, as an index list. The strip data sits in the base class's model data, and the
 * methods here reach it through StripData. Model and world triangles share one helper that differs
 * only in the array it is given.
 */
#include "engine/scene/qm_tri_strip.h"

#include <vector>

#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriStrip, QmTriBasedGeom)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriStrip)

QmTriStrip::QmTriStrip(QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture, std::uint16_t usTriangles)
    : QmTriBasedGeom(new QmTriStripData(pkVertex, pkNormal, pkColor, pkTexture, usTriangles)) {}

QmTriStrip::QmTriStrip(QmTriStripData* pkData) : QmTriBasedGeom(pkData) {}

QmTriStrip::QmTriStrip() = default;

// Names the same class that StripData casts to without a check, so the two must change together.
const QmTypeRecord& QmTriStrip::ModelDataRecord() const { return QmTriStripData::ms_kTypeRecord; }

QmObject* QmTriStrip::MakeDuplicate() {
    QmTriStrip* pkCopy = new QmTriStrip;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmTriStrip::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeom::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriStrip"));
}

void QmTriStrip::DrawVisible(QmCamera* pkCamera) {
    // A null renderer from BeginDraw means nothing is drawn.
    if (QmRenderer* pkRenderer = BeginDraw(pkCamera)) {
        pkRenderer->DrawTriStrip(StripData(), m_kWorld, m_kWorldBound);
    }
}

// Returns pointers into pkArray, not copies, so writing through them changes the mesh. Nothing is
// range-checked: triangle i reaches element i + 2.
void QmTriStrip::TriangleIn(QmPoint3* pkArray, std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    // Corners in vertex order (no winding alternation).
    pkP0 = pkArray + usTriangle;
    pkP1 = pkArray + usTriangle + 1;
    pkP2 = pkArray + usTriangle + 2;
}

void QmTriStrip::GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    TriangleIn(StripData()->GetVertices(), usTriangle, pkP0, pkP1, pkP2);
}

void QmTriStrip::GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    // Without world vertices all three pointers come back null, so callers must test them.
    if (!m_pkWorldVertices) {
        pkP0 = pkP1 = pkP2 = nullptr;
        return;
    }
    TriangleIn(m_pkWorldVertices, usTriangle, pkP0, pkP1, pkP2);
}

void QmTriStrip::BuildCollisionTree(int iLeafSize) {
    // An existing tree is kept as it is, even when called with another leaf size.
    if (m_pkOBBRoot || !StripData()) return;
    const std::uint32_t uiTriangles = TriangleCount();
    std::vector<std::uint16_t> kIndices;
    kIndices.reserve(3u * uiTriangles);
    for (std::uint32_t k = 0; k < uiTriangles; ++k) {
        const std::uint16_t us = static_cast<std::uint16_t>(k);
        const std::uint16_t usNext = static_cast<std::uint16_t>(k + 1);
        const std::uint16_t usLast = static_cast<std::uint16_t>(k + 2);
        // Swaps the last two corners of odd triangles so that all face the same way: triangle 0
        // gives (0, 1, 2) and triangle 1 gives (1, 3, 2), matching
        // QmTriStripData::GetTriangleIndices.
        kIndices.insert(kIndices.end(), {us, (k & 1) ? usLast : usNext, (k & 1) ? usNext : usLast});
    }
    BuildTreeFromIndices(uiTriangles, kIndices.data(), iLeafSize);
}
