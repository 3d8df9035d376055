#pragma once
// Drawable geometry of the scene graph.
//
// QmGeometryData is the vertex block that geometry objects draw: positions, normals, colours
// and texture-coordinate sets, plus a model bound. Several geometry objects may share one block
// (copies made by Duplicate do); the block owns its arrays and frees them with itself. The
// concrete data kinds (triangle lists, strips, lines, particles) derive from it and add their
// connectivity. Start from QmGeometry (qm_geometry.h) for the scene-graph side.
//
// Blocks read from scene files are checked on load: a count or index that does not fit the
// block marks the file damaged, so every array access of a loaded block stays in range.
// The renderer keeps its own copies behind rendererData and rebuilds them while changedFlags is
// non-zero; code that changes an array sets the matching bit.

#include <cstdint>

#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"

class QmGeometryData : public QmObject {
    QM_DECLARE_TYPE_RECORD

public:
    // changedFlags bits.
    enum ChangedBits : std::uint16_t {
        VERTEX_MASK = 1,
        NORMAL_MASK = 2,
        COLOR_MASK = 4,
        TEXTURE_MASK = 8,
    };

    QmGeometryData();
    // Takes ownership of the arrays; the bound is fitted to the vertices when given.
    QmGeometryData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                   QmPoint2D* pkTexture);
    ~QmGeometryData() override;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    virtual void SetActiveVertexCount(std::uint16_t /*usCount*/) {}
    virtual std::uint16_t ActiveVertexCount() const { return m_usVertices; }
    virtual void CalculateNormals() = 0;

    std::uint16_t GetVertexCount() const { return m_usVertices; }
    std::uint16_t GetTextureSets() const { return m_usTextureSets; }
    QmPoint3* GetVertices() const { return m_pkVertex; }
    QmPoint3* GetNormals() const { return m_pkNormal; }
    QmRGBA* GetColors() const { return m_pkColor; }
    QmPoint2D* GetTextures() const { return m_pkTexture; }
    const QmBoundSphere& GetBound() const { return m_kBound; }
    void SetBound(const QmBoundSphere& kBound) { m_kBound = kBound; }

    void CreateVertices(bool bZero);
    void CreateNormals(bool bZero);
    // Colour array zero-filled when made; with bFill every entry becomes opaque black.
    void CreateColors(bool bFill);
    void CreateTextureSets(bool bZero, std::uint16_t usSets);
    // Start of texture set i; null without coordinates or for i out of range.
    QmPoint2D* TextureSet(std::uint16_t usSet) const;
    void AppendTextureSet(const QmPoint2D* pkCoords);
    // Frees each current array that is not its replacement, then stores the new ones.
    void ReplaceData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                     QmPoint2D* pkTexture);
    // Stores the new arrays without freeing anything.
    void AttachData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                    QmPoint2D* pkTexture);
    // Fits the model bound to the first uiCount vertices.
    void FitBound(unsigned int uiCount);

    std::uint16_t GetDataId() const { return m_usDataId; }
    // A process-unique number that never repeats (dataId wraps at 16 bits).
    std::uint64_t GetSerial() const { return m_uiSerial; }
    std::uint16_t GetChangedFlags() const { return m_usChangedFlags; }
    void SetChangedFlags(std::uint16_t usFlags) { m_usChangedFlags = usFlags; }
    void MarkChanged(std::uint16_t usBits) { m_usChangedFlags = static_cast<std::uint16_t>(m_usChangedFlags | usBits); }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* pvData) { m_pvRendererData = pvData; }

    // The data id the next block gets (starts at 1, wraps at 16 bits).
    static std::uint16_t NextDataId() { return ms_usNextDataId; }
    static void SetNextDataId(std::uint16_t usId) { ms_usNextDataId = usId; }

    // The counts alone, for code that rebuilt the arrays itself.
    void SetTextureSetCount(std::uint16_t usSets) { m_usTextureSets = usSets; }

protected:
    void SetVertexCount(std::uint16_t usVertices) { m_usVertices = usVertices; }

    std::uint16_t m_usVertices = 0;
    std::uint16_t m_usTextureSets = 0;
    QmBoundSphere m_kBound;
    QmPoint3* m_pkVertex = nullptr;
    QmPoint3* m_pkNormal = nullptr;
    QmRGBA* m_pkColor = nullptr;
    QmPoint2D* m_pkTexture = nullptr;

private:
    void TakeId();
    void FreeArrays();

    std::uint16_t m_usDataId = 0;
    std::uint16_t m_usChangedFlags = 0;
    void* m_pvRendererData = nullptr;
    std::uint64_t m_uiSerial = 0;

    static inline std::uint16_t ms_usNextDataId = 1;
    static inline std::uint64_t ms_uiNextSerial = 1;
};

// Reads a presence flag of the data blocks: a byte from 4.1.0.0 on, a 4-byte word before.
bool QmReadPresence(QmStream& kStream);
