#pragma once
// Buffer groups: where the vertices of each drawable live in video memory.
//
// Every drawable the renderer prepares gets a QmDX8DrawableBuffers record from a group; the
// record carries the primitive description used for drawing and the QmDX8VertexSpan holding
// its packed vertices. Kind 1 (QmDX8PrivateBufferGroup) gives each drawable a managed vertex
// buffer of its own, repacked when the geometry changes; kind 2 (QmDX8StreamingBufferGroup)
// writes into a per-format ring buffer every frame, its one span record rewritten by every
// allocation (valid only until the next). Groups hold one device reference each.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/qm_dx8_vertex_ring.h"
#include "engine/scene/qm_skin_partition.h"
#include "platform/d3d8/d3d8.h"

class QmDX8BufferGroup;
class QmGeometryData;
class QmScreenPolygon;
class QmScreenTexture;
class QmSkinInstance;

// One per registered drawable.
struct QmDX8DrawableBuffers {
    // m_uiFlags bits owned by the draw code.
    enum Flags : std::uint32_t {
        FLAG_PACKED = 0x01,          // packed and unchanged
        FLAG_NORMALS = 0x00800000,   // the geometry has normals
        TEXTURE_SETS_SHIFT = 24      // top byte: texture-set count
    };

    std::int32_t m_iRenderTag = 0;  // the streaming group writes -1 on every allocation
    std::uint32_t m_uiFlags = 0;
    QmDX8BufferGroup* m_pkGroup = nullptr;
    std::uint32_t m_uiFVF = 0;
    std::uint32_t m_uiVertexStride = 0;  // bytes
    std::uint32_t m_uiVertexCount = 0;
    QmDX8VertexSpan* m_pkChunk = nullptr;
    std::uint32_t m_uiIndexCount = 0;
    std::uint32_t m_uiIndexBufferSize = 0;  // bytes
    IDirect3DIndexBuffer8* m_pkIndexBuffer = nullptr;  // owned
    std::uint32_t m_uiBaseVertex = 0;
    std::uint32_t m_ePrimitiveType = D3DPT_TRIANGLELIST;
    std::uint32_t m_uiPrimitiveCount = 0;
    std::uint32_t m_uiStripCount = 0;
    const std::uint16_t* m_pusStripLengths = nullptr;  // borrowed from the engine data
    const std::uint16_t* m_pusIndices = nullptr;       // borrowed from the engine data
};

class QmDX8BufferGroup {
public:
    enum Kind : std::uint32_t { KIND_POOLED = 0, KIND_PRIVATE = 1, KIND_STREAMING = 2 };

    explicit QmDX8BufferGroup(IDirect3DDevice8* pkDevice);
    virtual ~QmDX8BufferGroup();
    QmDX8BufferGroup(const QmDX8BufferGroup&) = delete;
    QmDX8BufferGroup& operator=(const QmDX8BufferGroup&) = delete;

    // Drops every buffer the group holds (its last drawable left).
    virtual void Purge() = 0;
    // A record for the geometry (nothing when it has one); stored in the geometry data.
    virtual QmDX8DrawableBuffers* CreateGeometryData(QmGeometryData* pkData, QmSkinInstance* pkSkin);
    virtual void ReleaseGeometryData(QmGeometryData* pkData);
    // A record for one partition of a hardware-skinned geometry (nothing when it has one):
    // its triangles or strips, stored in the partition.
    QmDX8DrawableBuffers* CreatePartitionData(QmSkinPartition::Partition* pkPartition);
    void ReleasePartitionData(QmSkinPartition::Partition* pkPartition);
    // Records of the screen items: a triangle list of two triangles per rectangle, a triangle
    // fan of vertex count - 2 triangles (nothing when the item has one).
    QmDX8DrawableBuffers* CreateScreenTextureData(QmScreenTexture* pkTexture);
    QmDX8DrawableBuffers* CreateScreenPolygonData(QmScreenPolygon* pkPolygon);
    void ReleaseScreenTextureData(QmScreenTexture* pkTexture);
    void ReleaseScreenPolygonData(QmScreenPolygon* pkPolygon);
    // Vertex space for vertex count x stride bytes of the record.
    virtual QmDX8VertexSpan* AllocateChunk(QmDX8DrawableBuffers* pkBuffers) = 0;
    virtual void FreeChunk(QmDX8DrawableBuffers* pkBuffers) = 0;
    virtual bool IsDynamic() const { return false; }
    virtual Kind GetKind() const = 0;

    std::uint32_t GetUseCount() const { return m_uiUseCount; }
    IDirect3DDevice8* GetDevice() const { return m_pkDevice; }

protected:
    QmDX8DrawableBuffers* NewRecord();
    void DeleteRecord(QmDX8DrawableBuffers* pkBuffers);

    // Drops the records still held by geometry data, so that data outliving the renderer never
    // points at a freed record.
    void DropAllRecords();

    std::uint32_t m_uiUseCount = 0;  // live records
    IDirect3DDevice8* m_pkDevice;
    std::unordered_set<QmGeometryData*> m_kOwners;
    std::unordered_set<QmScreenTexture*> m_kScreenTextures;
    std::unordered_set<QmScreenPolygon*> m_kScreenPolygons;
    std::unordered_set<QmSkinPartition::Partition*> m_kPartitions;
};

class QmDX8PrivateBufferGroup : public QmDX8BufferGroup {
public:
    using QmDX8BufferGroup::QmDX8BufferGroup;
    ~QmDX8PrivateBufferGroup() override { DropAllRecords(); }
    void Purge() override {}
    QmDX8VertexSpan* AllocateChunk(QmDX8DrawableBuffers* pkBuffers) override;
    void FreeChunk(QmDX8DrawableBuffers* pkBuffers) override;
    Kind GetKind() const override { return KIND_PRIVATE; }
};

class QmDX8StreamingBufferGroup : public QmDX8BufferGroup {
public:
    using QmDX8BufferGroup::QmDX8BufferGroup;
    ~QmDX8StreamingBufferGroup() override;  // drops its records first
    void Purge() override;
    // Also marks the geometry changed so that it is packed again every frame.
    QmDX8DrawableBuffers* CreateGeometryData(QmGeometryData* pkData, QmSkinInstance* pkSkin) override;
    QmDX8VertexSpan* AllocateChunk(QmDX8DrawableBuffers* pkBuffers) override;
    void FreeChunk(QmDX8DrawableBuffers* /*pkBuffers*/) override {}
    bool IsDynamic() const override { return true; }
    Kind GetKind() const override { return KIND_STREAMING; }
    // The ring of a format, made on first use.
    QmDX8VertexRing* RingFor(std::uint32_t uiFVF);
    std::uint32_t RingCount() const { return static_cast<std::uint32_t>(m_kRings.size()); }

private:
    std::unordered_map<std::uint32_t, QmDX8VertexRing*> m_kRings;
    QmDX8VertexSpan* m_pkChunk = nullptr;  // rewritten by every allocation
};
