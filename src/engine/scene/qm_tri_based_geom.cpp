/*
 * Keeps the box tree of a triangle geometry in step with the arrays it was built over. Changing
 * the data block or dropping the world vertices destroys the tree first, while those arrays still
 * exist. A later build then starts from the current ones, and a copy builds a tree of its own.
 */
#include "engine/scene/qm_tri_based_geom.h"

#include "engine/bounds/qm_box_tree.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriBasedGeom, QmGeometry)

QmTriBasedGeom::QmTriBasedGeom(QmTriBasedGeomData* pkData) : QmGeometry(pkData) {}

QmTriBasedGeom::QmTriBasedGeom() = default;

QmTriBasedGeom::~QmTriBasedGeom() { DestroyCollisionTree(); }

const QmTypeRecord& QmTriBasedGeom::ModelDataRecord() const { return QmTriBasedGeomData::ms_kTypeRecord; }

void QmTriBasedGeom::DestroyCollisionTree() {
    delete m_pkOBBRoot;
    m_pkOBBRoot = nullptr;
}

void QmTriBasedGeom::DestroyWorldVertices() {
    // The tree's leaves point into the world copy.
    DestroyCollisionTree();
    QmGeometry::DestroyWorldVertices();
}

void QmTriBasedGeom::SetModelData(QmGeometryData* pkData) {
    if (!pkData) return;
    DestroyCollisionTree();
    QmGeometry::SetModelData(pkData);
}

void QmTriBasedGeom::BuildTreeFromIndices(std::uint32_t uiTriangles, const std::uint16_t* pusIndices,
                                          int iLeafSize) {
    // An existing tree is kept as it is, so another leaf size has no effect until
    // DestroyCollisionTree has run.
    if (m_pkOBBRoot || !m_spModelData) return;
    m_pkOBBRoot = new QmBoxTree(uiTriangles, pusIndices, m_spModelData->GetVertices(), m_pkWorldVertices, iLeafSize);
}

void QmTriBasedGeom::CopyMembers(QmTriBasedGeom* pkCopy) const {
    QmGeometry::CopyMembers(pkCopy);
    if (m_pkOBBRoot) pkCopy->BuildCollisionTree(1);
}

void QmTriBasedGeom::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmGeometry::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriBasedGeom"));
    kStrings.push_back(MakeDebugPointerLine("m_pkOBBRoot", m_pkOBBRoot));
}
