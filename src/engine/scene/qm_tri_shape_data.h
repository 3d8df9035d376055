#pragma once
// QmTriShapeData: the indexed triangle list (three 16-bit vertex indices per triangle), the
// engine's main drawable data, with optional shared-normal groups: vertices at one position
// that were split (for different texture coordinates, say) but whose normals are smoothed
// together. The groups count only while their size equals the vertex count (welding changes
// that; the next JoinSharedNormals rebuilds them).
//
// QmTriShapeDynamicData is a list whose leading part alone (the active vertices and triangles)
// is in use; the game builds such meshes at run time.

#include <cstdint>

#include "engine/scene/qm_tri_based_geom_data.h"

class QmTriShapeData : public QmTriBasedGeomData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // The other members of one vertex's group.
    struct SharedNormal {
        std::uint16_t m_usCount = 0;
        std::uint16_t* m_pusOthers = nullptr;
    };

    QmTriShapeData() = default;
    // Takes ownership of the arrays; the list holds 3 x usTriangles indices.
    QmTriShapeData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                   QmPoint2D* pkTexture, std::uint16_t usTriangles, std::uint16_t* pusTriList);
    ~QmTriShapeData() override;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void CalculateNormals() override;
    void GetTriangleIndices(std::uint16_t usTriangle, std::uint16_t& usA, std::uint16_t& usB,
                            std::uint16_t& usC) const override {
        const std::uint16_t* pus = m_pusTriList + 3 * static_cast<std::uint32_t>(usTriangle);
        usA = pus[0];
        usB = pus[1];
        usC = pus[2];
    }

    std::uint32_t GetTriListLength() const { return m_uiTriListLength; }
    std::uint16_t* GetTriList() const { return m_pusTriList; }
    // Frees the current list unless it is the same pointer, then takes the new one.
    void SetTriangles(std::uint16_t usTriangles, std::uint16_t* pusTriList);
    // Stores the new list without freeing the old one.
    void AttachTriangles(std::uint16_t usTriangles, std::uint16_t* pusTriList);

    // Makes a and b, with everything grouped with either, one shared-normal group.
    void JoinSharedNormals(std::uint16_t usA, std::uint16_t usB);
    std::uint16_t GetSharedNormalsSize() const { return m_usSharedNormalsSize; }
    const SharedNormal* GetSharedNormals() const { return m_pkSharedNormals; }

private:
    struct PoolBlock;

    void FreeSharedNormals();
    void MakeSharedNormals(std::uint16_t usSize);
    // n free slots from the pool (a new head block when no block has room).
    std::uint16_t* TakeSlots(std::uint32_t uiCount);

    std::uint32_t m_uiTriListLength = 0;
    std::uint16_t* m_pusTriList = nullptr;
    SharedNormal* m_pkSharedNormals = nullptr;
    std::uint16_t m_usSharedNormalsSize = 0;
    PoolBlock* m_pkPool = nullptr;
};

class QmTriShapeDynamicData : public QmTriShapeData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmTriShapeDynamicData() = default;
    // The bound is fitted to the active vertices only.
    QmTriShapeDynamicData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                          QmPoint2D* pkTexture, std::uint16_t usTriangles, std::uint16_t* pusTriList,
                          std::uint16_t usActiveVertices, std::uint16_t usActiveTriangles);

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    // No clamping: callers keep the active counts within the totals.
    void SetActiveVertexCount(std::uint16_t usCount) override { m_usActiveVertices = usCount; }
    std::uint16_t ActiveVertexCount() const override { return m_usActiveVertices; }
    void SetActiveTriangleCount(std::uint16_t usCount) override { m_usActiveTriangles = usCount; }
    std::uint16_t ActiveTriangleCount() const override { return m_usActiveTriangles; }

private:
    std::uint16_t m_usActiveVertices = 0;
    std::uint16_t m_usActiveTriangles = 0;
};
