/*
 * Keeps an active count beside the full triangle count, so fewer triangles can be used without
 * touching the arrays. Vertex and triangle counts are two views of that one number: the vertex
 * setter divides by three and passes on to the triangle setter, which limits it.
 */
#pragma once
// QmTrianglesData: an unindexed triangle list, three consecutive vertices per triangle, of
// which the leading active triangles are in use.

#include <cstdint>

#include "engine/scene/qm_tri_based_geom_data.h"

class QmTrianglesData : public QmTriBasedGeomData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmTrianglesData() = default;
    // 3 x usTriangles vertices; all triangles active.
    QmTrianglesData(QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture,
                    std::uint16_t usTriangles);

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    // A partial triangle is dropped: 10 vertices give 3 active triangles, and ActiveVertexCount
    // then returns 9.
    void SetActiveVertexCount(std::uint16_t usCount) override { SetActiveTriangleCount(usCount / 3); }
    std::uint16_t ActiveVertexCount() const override { return static_cast<std::uint16_t>(3 * m_usActive); }
    void CalculateNormals() override;
    void SetActiveTriangleCount(std::uint16_t usCount) override {
        // A request above the triangle count is cut down to it, so this setter cannot activate
        // triangles the block lacks.
        m_usActive = usCount < m_usTriangles ? usCount : m_usTriangles;
    }
    std::uint16_t ActiveTriangleCount() const override { return m_usActive; }
    // Indices follow from the position alone, so triangle 5 gives 15, 16 and 17. The active count
    // plays no part.
    void GetTriangleIndices(std::uint16_t usTriangle, std::uint16_t& usA, std::uint16_t& usB,
                            std::uint16_t& usC) const override {
        usA = static_cast<std::uint16_t>(3 * usTriangle);
        usB = static_cast<std::uint16_t>(usA + 1);
        usC = static_cast<std::uint16_t>(usA + 2);
    }

private:
    std::uint16_t m_usActive = 0;
};
