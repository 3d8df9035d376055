#pragma once
// QmTriBasedGeom: abstract geometry whose data is a list of triangles (QmTriBasedGeomData). It
// adds what the engine does with triangles besides drawing: an oriented-box tree over them
// (built on demand, owned, never shared by copies), ray picking, and the moving collision test
// and contact search against another scene object, chosen by the two objects' collision
// propagate modes.
//
// The box tree's leaves point into this object's world-vertex copy: the tree goes whenever that
// copy or the data block goes. Callers of the collision operations create the world vertices of
// the geometries involved first (CreateWorldVertices); the operations only refresh them.

#include <cstdint>

#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_tri_based_geom_data.h"

class QmBoxTree;
struct QmCollisionEntry;
struct QmCollisionRecord;

class QmTriBasedGeom : public QmGeometry {
    QM_DECLARE_TYPE_RECORD

public:
    explicit QmTriBasedGeom(QmTriBasedGeomData* pkData);
    QmTriBasedGeom();
    ~QmTriBasedGeom() override;

    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void DestroyWorldVertices() override;
    void DestroyCollisionTree() override;
    bool TestCollision(float fDt, QmCollisionEntry* pkThis, QmCollisionEntry* pkOther) override;
    int FindCollisions(float fDt, QmCollisionEntry* pkThis, QmCollisionEntry* pkOther) override;
    bool Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) override;
    void SetModelData(QmGeometryData* pkData) override;

    // Pointers to the model-space corners of triangle i (below the active triangle count).
    virtual void GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) = 0;
    // The same in the world-vertex copy; three nulls without one.
    virtual void GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) = 0;

    QmTriBasedGeomData* TriData() const { return static_cast<QmTriBasedGeomData*>(m_spModelData.Get()); }
    // Triangles that picking and collision walk.
    std::uint16_t TriangleCount() const { return TriData() ? TriData()->ActiveTriangleCount() : 0; }
    QmBoxTree* GetCollisionTree() const { return m_pkOBBRoot; }

    bool TestTrianglePairs(float fDt, QmTriBasedGeom* pkOther);
    bool FindTrianglePairs(float fDt, QmTriBasedGeom* pkOther, bool bWantNormals, QmCollisionRecord& kRecord);
    bool TestTrianglesAgainstVolume(float fDt, QmAVObject* pkOther);
    bool FindTrianglesAgainstVolume(float fDt, QmAVObject* pkOther, bool bWantNormals, QmCollisionRecord& kRecord);

protected:
    // QmGeometry's copy step; a source with a tree gives the copy its own (leaf size 1).
    void CopyMembers(QmTriBasedGeom* pkCopy) const;
    const QmTypeRecord& ModelDataRecord() const override;
    // Builds the tree over an index list (three per triangle) when none exists.
    void BuildTreeFromIndices(std::uint32_t uiTriangles, const std::uint16_t* pusIndices, int iLeafSize);

    QmBoxTree* m_pkOBBRoot = nullptr;

private:
    bool PickThroughTree(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest);
    bool PickTriangles(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest);
    void PrepareTree(int iLeafSize, float fDt);
    bool TestTrianglesCell(float fDt, QmTriBasedGeom* pkOther);
};
