#pragma once
// QmDX8VertexBufferManager: engine vertex data into Direct3D 8 vertex buffers in flexible vertex
// formats.
//
// The manager chooses a geometry's format from the arrays it has, takes buffer space through the
// geometry's group, locks exactly that span, writes the vertices (copying, converting colours,
// blending skinned geometry in software once per frame) and unlocks. It keeps no buffers of its
// own. Geometry is packed once and repacked only when it changes; a span is reused only while
// its own size still holds the geometry. The frame counter advances once per presented frame.

#include <cstdint>

#include <string>
#include <vector>

#include "engine/render/qm_dx8_buffer_group.h"
#include "engine/render/qm_dx8_buffer_ring.h"
#include "engine/scene/qm_ref_object.h"
#include "engine/scene/qm_skin_partition.h"

class QmGeometryData;
class QmPoint2D;
class QmRGBA;
class QmScreenPolygon;
class QmSkinInstance;

// Where each component sits inside one vertex (bytes).
struct QmDX8VertexLayout {
    std::uint32_t m_uiFVF = 0;
    std::uint32_t m_uiStride = 0;
    std::uint32_t m_uiPositionOffset = 0;
    std::uint32_t m_uiWeightOffset = 12;
    std::uint32_t m_uiNormalOffset = 0;
    std::uint32_t m_uiColorOffset = 0;
    std::uint32_t m_uiTextureOffset = 0;
    std::uint32_t m_uiTextureSets = 0;  // written sets, at most 8
};

class QmDX8VertexBufferManager : public QmRefObject {
public:
    static constexpr std::uint32_t MAX_TEXTURE_SETS = 8;

    explicit QmDX8VertexBufferManager(IDirect3DDevice8* pkDevice);
    ~QmDX8VertexBufferManager() override;

    using Rings = QmDX8RingMaps<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;

    void NextFrame() { ++m_uiFrameID; }
    // The ring of (usage, vertex format) in the pool's map, made on first use; null for another
    // pool.
    Rings::Ring* FindRing(std::uint32_t uiUsage, std::uint32_t uiFVF, std::uint32_t uiPool);
    // The next vertex buffer of the ring for (usage, vertex format, pool), in rotation through
    // five, made (again) when the entry has none or one shorter than the length; the ring keeps
    // the reference, so a buffer is handed out again only after four others. Null for another
    // pool or when the buffer cannot be made.
    IDirect3DVertexBuffer8* GetRingBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFVF,
                                          std::uint32_t uiPool);
    // Before a device reset: the default-pool rings go.
    void ReleaseDefaultPoolRings() { m_kRings.Empty(D3DPOOL_DEFAULT); }
    std::uint32_t RingCount(std::uint32_t uiPool) const { return m_kRings.RingCount(uiPool); }
    // A new buffer (the caller owns the reference) and its description; null on failure.
    IDirect3DVertexBuffer8* CreateVertexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFVF,
                                               std::uint32_t uiPool, D3DVERTEXBUFFER_DESC* pkDescOut);
    // The debug messages handed over so far (the renderer discards them; tests read them).
    const std::vector<std::string>& DebugMessages() const { return m_kMessages; }
    std::uint32_t GetFrameID() const { return m_uiFrameID; }

    // With a partition that carries weights, the position is followed by three blend weights.
    static QmDX8VertexLayout ComputeVertexLayout(const QmGeometryData* pkData,
                                                 const QmSkinPartition::Partition* pkPartition = nullptr);
    // Weights per vertex a partition is drawn with: its bones when its weights name partition
    // bones through a palette (spread out by bone), else its bones-per-vertex count.
    static std::uint32_t BlendBones(const QmSkinPartition::Partition& kPartition);
    static QmDX8VertexSpan* AllocateChunk(QmDX8DrawableBuffers* pkBuffers);
    static std::uint8_t* LockChunk(IDirect3DVertexBuffer8* pkVB, std::uint32_t uiOffset, std::uint32_t uiSize,
                                   std::uint32_t uiFlags);
    static bool UnlockChunk(IDirect3DVertexBuffer8* pkVB);

    // Packs the geometry (its record is its renderer data) into the existing span when that still
    // fits, else into a new one from the record's group; with pucPreLocked, writes there and
    // answers the existing span. Null when nothing could be written.
    QmDX8VertexSpan* PackGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin, bool bFullFill,
                                  QmDX8VertexSpan* pkExisting, std::uint8_t* pucPreLocked = nullptr);
    // Packs one partition of a hardware-skinned geometry (its record is the partition's renderer
    // data): the partition's vertices with their blend weights, like PackGeometry otherwise.
    QmDX8VertexSpan* PackSkinPartition(QmGeometryData* pkData, QmSkinPartition::Partition* pkPartition,
                                       QmDX8VertexSpan* pkExisting, std::uint8_t* pucPreLocked = nullptr);
    // Writes the vertices at pucOut in the layout.
    void WriteGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin, bool bFullFill, const QmDX8VertexLayout& kLayout,
                       std::uint8_t* pucOut) const;

    // Pre-transformed vertices (screen textures): x, y, z 0, rhw 1, then the colour and the
    // coordinates when given. The existing span is reused only at exactly this size.
    QmDX8VertexSpan* PackScreenVertices(QmDX8DrawableBuffers* pkBuffers, std::uint16_t usVertices,
                                        const QmPoint2D* pkPositions, const QmRGBA* pkColors, const QmPoint2D* pkUVs,
                                        QmDX8VertexSpan* pkExisting);
    // A screen polygon's vertices (its record is its renderer data), each (w x, w y, w) with
    // w = depth base + depth scale x z, for the screen-space projection.
    QmDX8VertexSpan* PackScreenPolygon(QmScreenPolygon* pkPolygon, float fDepthBase, float fDepthScale,
                                       QmDX8VertexSpan* pkExisting);

private:
    void WritePartition(QmGeometryData* pkData, const QmSkinPartition::Partition& kPartition,
                        const QmDX8VertexLayout& kLayout, std::uint8_t* pucOut) const;
    // The existing span when it is a vertex-data span of the format holding the bytes in its own
    // size, else a new one from the record's group (null when none can be had).
    static QmDX8VertexSpan* SpanFor(QmDX8DrawableBuffers* pkBuffers, QmDX8VertexSpan* pkExisting,
                                    std::uint32_t uiFVF, std::uint32_t uiBytes);
    // Records the format in the record and locks a span of exactly the vertices' size (the
    // existing one when it fits, else a new one from the record's group, put in pkChunk).
    static std::uint8_t* LockScreenSpan(QmDX8DrawableBuffers* pkBuffers, std::uint32_t uiFVF, std::uint32_t uiStride,
                                        std::uint32_t uiVertices, QmDX8VertexSpan*& pkChunk);

    IDirect3DDevice8* m_pkDevice;
    Rings m_kRings;
    std::uint32_t m_uiFrameID = 0;
    std::vector<std::string> m_kMessages;
};
