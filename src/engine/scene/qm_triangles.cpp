/*
 * Draws an unindexed triangle list and hands out its triangles as vertex pointers. Triangle t owns
 * vertices 3t to 3t + 2, so TriangleIn works by arithmetic alone, on the model or the world vertex
 * array alike. The collision tree builder takes indices, so BuildCollisionTree makes up a list
 * that simply counts upward.
 */
#include "engine/scene/qm_triangles.h"

#include <vector>

#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriangles, QmTriBasedGeom)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriangles)

QmTriangles::QmTriangles(QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture, std::uint16_t usTriangles)
    : QmTriBasedGeom(new QmTrianglesData(pkVertex, pkNormal, pkColor, pkTexture, usTriangles)) {}

QmTriangles::QmTriangles(QmTrianglesData* pkData) : QmTriBasedGeom(pkData) {}

QmTriangles::QmTriangles() = default;

// Has to match the class that TrianglesData() returns.
const QmTypeRecord& QmTriangles::ModelDataRecord() const { return QmTrianglesData::ms_kTypeRecord; }

QmObject* QmTriangles::MakeDuplicate() {
    QmTriangles* pkCopy = new QmTriangles;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmTriangles::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeom::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriangles"));
}

void QmTriangles::DrawVisible(QmCamera* pkCamera) {
    if (QmRenderer* pkRenderer = BeginDraw(pkCamera)) {
        pkRenderer->DrawTriangles(TrianglesData(), m_kWorld, m_kWorldBound);
    }
}

void QmTriangles::TriangleIn(QmPoint3* pkArray, std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    // Computed in 32 bits, since three times a 16-bit number may not fit in 16. Triangle 2 gives
    // vertices 6, 7 and 8; the number is not checked against the triangle count.
    const std::uint32_t i = 3u * usTriangle;
    pkP0 = pkArray + i;
    pkP1 = pkArray + i + 1;
    pkP2 = pkArray + i + 2;
}

void QmTriangles::GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    TriangleIn(TrianglesData()->GetVertices(), usTriangle, pkP0, pkP1, pkP2);
}

void QmTriangles::GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    // Null results tell the caller that there are no world vertices yet.
    if (!m_pkWorldVertices) {
        pkP0 = pkP1 = pkP2 = nullptr;
        return;
    }
    TriangleIn(m_pkWorldVertices, usTriangle, pkP0, pkP1, pkP2);
}

void QmTriangles::BuildCollisionTree(int iLeafSize) {
    // A tree that already exists is not rebuilt, and without data there is nothing to build from.
    if (m_pkOBBRoot || !TrianglesData()) return;
    const std::uint32_t uiTriangles = TriangleCount();
    std::vector<std::uint16_t> kIndices(3u * uiTriangles);
    // Entry i is vertex i. The 16-bit entries cover 21845 triangles, whose last vertex is 65534.
    for (std::uint32_t i = 0; i < kIndices.size(); ++i) kIndices[i] = static_cast<std::uint16_t>(i);
    BuildTreeFromIndices(uiTriangles, kIndices.data(), iLeafSize);
}
