#pragma once
// QmTriShape: the indexed triangle mesh, drawn from a QmTriShapeData (shared by copies), with
// optional skinning. Besides drawing it offers in-place clean-up of its mesh: dropping
// degenerate or too-thin triangles, welding identical vertices and compacting the vertices in
// order of first use. The data may be shared, so every clean-up is seen by all its users; a
// skinned shape renumbers its skin's weights with it.

#include <cstdint>

#include "engine/scene/qm_tri_based_geom.h"
#include "engine/scene/qm_tri_shape_data.h"

class QmTriShape : public QmTriBasedGeom {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Builds a QmTriShapeData from the arrays (ownership passes) and shares it.
    QmTriShape(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture,
               std::uint16_t usTriangles, std::uint16_t* pusTriList);
    explicit QmTriShape(QmTriShapeData* pkData);
    QmTriShape();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void BuildCollisionTree(int iLeafSize) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void GetModelTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) override;
    void GetWorldTriangle(std::uint16_t usTriangle, QmPoint3*& pkP0, QmPoint3*& pkP1, QmPoint3*& pkP2) override;

    // Three-way byte comparison of two vertices over the attributes of the mask (bit 0
    // positions, 1 normals, 2 colours, 3 texture sets).
    virtual int CompareVertices(std::uint16_t usA, std::uint16_t usB, std::uint32_t uiMask) const;
    // Rebuilds the vertex arrays through an old-to-new map (-1 drops a vertex).
    virtual void RemapVertices(std::uint16_t usNewCount, const std::int32_t* piMap);

    bool IsTriangleWellFormed(std::uint16_t usTriangle) const;
    // True when no triangle is left.
    bool RemoveDegenerateTriangles();
    // Merges identical vertices and compacts; *ppusNewToOld (new[]) when asked for.
    void WeldVertices(std::uint16_t** ppusNewToOld);
    // Vertex indices sorted by CompareVertices, and each vertex's place in that order (new[]).
    void SortVertexOrder(std::uint32_t uiMask, std::uint16_t** ppusSorted, std::uint16_t** ppusRank) const;
    // Renumbers the vertices in order of first use; unused vertices disappear.
    void CompactVertices(std::uint16_t** ppusNewToOld);

    QmTriShapeData* ShapeData() const { return static_cast<QmTriShapeData*>(m_spModelData.Get()); }

protected:
    const QmTypeRecord& ModelDataRecord() const override;
};
