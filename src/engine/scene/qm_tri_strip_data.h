#pragma once
// QmTriStripData: one triangle strip stored in strip order (triangle i uses vertices i, i+1,
// i+2, odd triangles with the winding flipped), of which the leading active triangles are in
// use.

#include <cstdint>

#include "engine/scene/qm_tri_based_geom_data.h"

class QmTriStripData : public QmTriBasedGeomData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmTriStripData() = default;
    // usTriangles + 2 vertices; all triangles active.
    QmTriStripData(QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture,
                   std::uint16_t usTriangles);

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void SetActiveVertexCount(std::uint16_t usCount) override;
    std::uint16_t ActiveVertexCount() const override {
        return m_usActive ? static_cast<std::uint16_t>(m_usActive + 2) : 0;
    }
    void CalculateNormals() override;
    void SetActiveTriangleCount(std::uint16_t usCount) override {
        m_usActive = usCount < m_usTriangles ? usCount : m_usTriangles;
    }
    std::uint16_t ActiveTriangleCount() const override { return m_usActive; }
    void GetTriangleIndices(std::uint16_t usTriangle, std::uint16_t& usA, std::uint16_t& usB,
                            std::uint16_t& usC) const override {
        usA = usTriangle;
        if (usTriangle & 1) {
            usB = static_cast<std::uint16_t>(usTriangle + 2);
            usC = static_cast<std::uint16_t>(usTriangle + 1);
        } else {
            usB = static_cast<std::uint16_t>(usTriangle + 1);
            usC = static_cast<std::uint16_t>(usTriangle + 2);
        }
    }

private:
    std::uint16_t m_usActive = 0;
};
