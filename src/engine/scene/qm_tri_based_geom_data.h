#pragma once
// QmTriBasedGeomData: common base of every triangle data block (indexed list, unindexed list,
// strip, strips). It adds the triangle count and the triangle walk by which collision, picking,
// skin partitioning and the renderer read triangles without knowing the storage form.
//
// GetTriangleIndices answers for i below ActiveTriangleCount; blocks read from scene files are
// checked on load so that every such triangle names vertices of the block.

#include <cstdint>

#include "engine/scene/qm_geometry_data.h"

class QmTriBasedGeomData : public QmGeometryData {
    QM_DECLARE_TYPE_RECORD

public:
    QmTriBasedGeomData() = default;
    QmTriBasedGeomData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                       QmPoint2D* pkTexture, std::uint16_t usTriangles);

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    virtual void SetActiveTriangleCount(std::uint16_t /*usCount*/) {}
    virtual std::uint16_t ActiveTriangleCount() const { return m_usTriangles; }
    virtual void GetTriangleIndices(std::uint16_t /*usTriangle*/, std::uint16_t& /*usA*/, std::uint16_t& /*usB*/,
                                    std::uint16_t& /*usC*/) const {}

    std::uint16_t GetTriangleCount() const { return m_usTriangles; }

protected:
    // Marks the file damaged when an index is not a vertex of this block.
    bool CheckIndices(QmStream& kStream, const std::uint16_t* pusIndices, std::uint32_t uiCount) const;
    // Reads uiCount u16 values into a new array (null for 0); null and damaged when too long.
    static std::uint16_t* ReadIndexArray(QmStream& kStream, std::uint32_t uiCount, const char* pcWhat);

    std::uint16_t m_usTriangles = 0;
};
