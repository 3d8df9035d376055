/*
 * Connects the indexed triangle list to the tree building, drawing and triangle access of the base
 * class. Model and world corners are found through the same indices, applied to the model vertices
 * or to the world copy. Duplicates are filled in by CopyMembers, which also gives them a tree when
 * the source has one.
 */
#include "engine/scene/qm_tri_shape.h"

#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriShape, QmTriBasedGeom)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriShape)

QmTriShape::QmTriShape(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                       QmPoint2D* pkTexture, std::uint16_t usTriangles, std::uint16_t* pusTriList)
    : QmTriBasedGeom(new QmTriShapeData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usTriangles, pusTriList)) {}

QmTriShape::QmTriShape(QmTriShapeData* pkData) : QmTriBasedGeom(pkData) {}

QmTriShape::QmTriShape() = default;

const QmTypeRecord& QmTriShape::ModelDataRecord() const { return QmTriShapeData::ms_kTypeRecord; }

QmObject* QmTriShape::MakeDuplicate() {
    QmTriShape* pkCopy = new QmTriShape;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmTriShape::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeom::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriShape"));
}

void QmTriShape::BuildCollisionTree(int iLeafSize) {
    // Only the active triangles enter the tree, and a shape without data gets none.
    if (QmTriShapeData* pkData = ShapeData()) BuildTreeFromIndices(pkData->ActiveTriangleCount(), pkData->GetTriList(), iLeafSize);
}

void QmTriShape::DrawVisible(QmCamera* pkCamera) {
    // A null renderer from BeginDraw means that nothing is drawn.
    if (QmRenderer* pkRenderer = BeginDraw(pkCamera)) {
        pkRenderer->DrawTriShape(ShapeData(), GetSkinInstance(), m_kWorld, m_kWorldBound);
    }
}

void QmTriShape::GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    // Three indices are stored per triangle, so triangle 5 starts at entry 15. The shape must have
    // data.
    const std::uint16_t* pus = ShapeData()->GetTriList() + 3 * static_cast<std::uint32_t>(usTriangle);
    QmPoint3* pkV = ShapeData()->GetVertices();
    pkP0 = pkV + pus[0];
    pkP1 = pkV + pus[1];
    pkP2 = pkV + pus[2];
}

void QmTriShape::GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) {
    // The nulls tell the collision loops to stop, so they must be set before any index is read.
    if (!m_pkWorldVertices) {
        pkP0 = pkP1 = pkP2 = nullptr;
        return;
    }
    const std::uint16_t* pus = ShapeData()->GetTriList() + 3 * static_cast<std::uint32_t>(usTriangle);
    pkP0 = m_pkWorldVertices + pus[0];
    pkP1 = m_pkWorldVertices + pus[1];
    pkP2 = m_pkWorldVertices + pus[2];
}
