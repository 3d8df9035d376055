#pragma once
// QmTriStripsData: any number of indexed triangle strips; a strip of length L holds L - 2
// triangles (degenerate joins included), so all strips hold m_usTriangles + 2 x m_usStrips
// indices.
//
// The triangle walk goes through one process-wide cursor that remembers the last strip and
// position, so consecutive triangles continue where the previous call stopped. The cursor is
// keyed by the block's never-repeating serial (a 16-bit data id wraps and could let one block
// continue from another's position); any call order gives the same triangles.

#include <cstdint>

#include "engine/scene/qm_tri_based_geom_data.h"

class QmTriStripsData : public QmTriBasedGeomData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmTriStripsData() = default;
    // Takes ownership of the arrays.
    QmTriStripsData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                    QmPoint2D* pkTexture, std::uint16_t usTriangles, std::uint16_t usStrips,
                    std::uint16_t* pusStripLengths, std::uint16_t* pusStripLists);
    ~QmTriStripsData() override;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void CalculateNormals() override;
    void GetTriangleIndices(std::uint16_t usTriangle, std::uint16_t& usA, std::uint16_t& usB,
                            std::uint16_t& usC) const override;

    std::uint16_t GetStripCount() const { return m_usStrips; }
    std::uint16_t* GetStripLengths() const { return m_pusStripLengths; }
    std::uint16_t* GetStripLists() const { return m_pusStripLists; }
    // Frees each array that differs from its replacement (the triangle count stays).
    void SetStrips(std::uint16_t usStrips, std::uint16_t* pusStripLengths, std::uint16_t* pusStripLists);
    // m_usTriangles + 2 x m_usStrips: the indices of all strips.
    std::uint16_t StripIndexCount() const { return static_cast<std::uint16_t>(m_usTriangles + 2 * m_usStrips); }

private:
    void ForgetCursor() const;

    std::uint16_t m_usStrips = 0;
    std::uint16_t* m_pusStripLengths = nullptr;
    std::uint16_t* m_pusStripLists = nullptr;
};
