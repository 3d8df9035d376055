/*
 * Draws a strips block and hands out its triangles, as vertex pointers or as a flat index list for
 * a collision tree. Triangle queries go through StripsData()->GetTriangleIndices, so the strip
 * packing stays hidden in the data class, and TriangleIn turns the returned indices into pointers
 * into the model or the world vertex array.
 */
#include "engine/scene/qm_tri_strips.h"

#include <vector>

#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriStrips, QmTriBasedGeom)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriStrips)

QmTriStrips::QmTriStrips(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture,
                std::uint16_t usTriangles, std::uint16_t usStrips, std::uint16_t* pusStripLengths, std::uint16_t* pusStripLists)
    : QmTriBasedGeom(new QmTriStripsData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usTriangles, usStrips,
                                          pusStripLengths, pusStripLists)) {}

QmTriStrips::QmTriStrips(QmTriStripsData* pkData) : QmTriBasedGeom(pkData) {}

QmTriStrips::QmTriStrips() = default;

// Must name the same class that StripsData() casts to, because that static_cast checks nothing at
// run time.
const QmTypeRecord& QmTriStrips::ModelDataRecord() const { return QmTriStripsData::ms_kTypeRecord; }

QmObject* QmTriStrips::MakeDuplicate() {
    QmTriStrips* pkCopy = new QmTriStrips;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmTriStrips::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeom::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriStrips"));
}

void QmTriStrips::DrawVisible(QmCamera* pkCamera) {
    // A null renderer from BeginDraw means nothing is drawn this time.
    if (QmRenderer* pkRenderer = BeginDraw(pkCamera)) {
        pkRenderer->DrawTriStrips(StripsData(), GetSkinInstance(), m_kWorld, m_kWorldBound);
    }
}

// The results point into pkArray and copy nothing, so they last only as long as that array. For a
// triangle the block does not have, the indices come back as 0, 0, 0 and all three pointers
// address the first vertex.
void QmTriStrips::TriangleIn(QmPoint3* pkArray, std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    std::uint16_t usA, usB, usC;
    StripsData()->GetTriangleIndices(usTriangle, usA, usB, usC);
    pkP0 = pkArray + usA;
    pkP1 = pkArray + usB;
    pkP2 = pkArray + usC;
}

void QmTriStrips::GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    TriangleIn(StripsData()->GetVertices(), usTriangle, pkP0, pkP1, pkP2);
}

void QmTriStrips::GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    // Without world vertices the three pointers come back null, so callers test them before use.
    if (!m_pkWorldVertices) {
        pkP0 = pkP1 = pkP2 = nullptr;
        return;
    }
    TriangleIn(m_pkWorldVertices, usTriangle, pkP0, pkP1, pkP2);
}

void QmTriStrips::BuildCollisionTree(int iLeafSize) {
    // An existing tree is kept as it is, even when iLeafSize differs.
    if (m_pkOBBRoot || !StripsData()) return;
    CreateWorldVertices();
    const std::uint32_t uiTriangles = TriangleCount();
    std::vector<std::uint16_t> kIndices(3u * uiTriangles);
    // Ascending order lets the strip cursor advance one step per call instead of searching from
    // the first strip again.
    for (std::uint32_t i = 0; i < uiTriangles; ++i) {
        StripsData()->GetTriangleIndices(static_cast<std::uint16_t>(i), kIndices[3 * i], kIndices[3 * i + 1],
                                         kIndices[3 * i + 2]);
    }
    BuildTreeFromIndices(uiTriangles, kIndices.data(), iLeafSize);
}
