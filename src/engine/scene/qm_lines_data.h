#pragma once
// QmLinesData: a vertex block without normals plus one connection byte per vertex: a non-zero
// byte i joins vertex i to i + 1, a non-zero last byte joins the last vertex back to vertex 0.

#include <cstdint>

#include "engine/scene/qm_geometry_data.h"

class QmLinesData : public QmGeometryData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmLinesData() = default;
    // Without flags, separate segments 0-1, 2-3, ... (1 at even positions, 0 at odd).
    QmLinesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor, QmPoint2D* pkTexture,
                std::uint8_t* pucFlags);
    ~QmLinesData() override;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void CalculateNormals() override {}

    std::uint8_t* GetFlags() const { return m_pucFlags; }
    // Frees the current flags and takes the new array.
    void ReplaceFlags(std::uint8_t* pucFlags);
    // Stores the pointer without freeing.
    void AttachFlags(std::uint8_t* pucFlags) { m_pucFlags = pucFlags; }

private:
    std::uint8_t* m_pucFlags = nullptr;
};
