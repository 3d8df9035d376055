// Buffer groups of the DX8 renderer: private managed buffers and streaming ring buffers.
#include "engine/render/qm_dx8_buffer_group.h"

#include "engine/render/qm_screen_polygon.h"
#include "engine/render/qm_screen_texture.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_tri_strip_data.h"
#include "engine/scene/qm_tri_strips_data.h"
#include "engine/scene/qm_triangles_data.h"

// Ties each drawable to a record describing its primitives and vertex space, and hands out that
// space in two ways. The create methods refuse a drawable that already has a record. Otherwise
// they take one from NewRecord, fill it, and store it both in the drawable and in an owner set,
// and the release methods undo both. AllocateChunk runs later, once the record's vertex count,
// stride and format are set. Private groups then create a managed buffer, while streaming groups
// reserve part of a ring shared by all records of that format.
QmDX8BufferGroup::QmDX8BufferGroup(IDirect3DDevice8* pkDevice) : m_pkDevice(pkDevice) { m_pkDevice->AddRef(); }

QmDX8BufferGroup::~QmDX8BufferGroup() { m_pkDevice->Release(); }

// Each set is copied before the walk because the release calls erase from the original, which
// would invalidate the loop's iterator. Derived destructors have to call this themselves:
// DeleteRecord reaches FreeChunk, which is pure virtual by the time the base destructor runs.
void QmDX8BufferGroup::DropAllRecords() {
    const std::unordered_set<QmGeometryData*> kOwners = m_kOwners;
    for (QmGeometryData* pkData : kOwners) ReleaseGeometryData(pkData);
    const std::unordered_set<QmScreenTexture*> kTextures = m_kScreenTextures;
    for (QmScreenTexture* pkTexture : kTextures) ReleaseScreenTextureData(pkTexture);
    const std::unordered_set<QmScreenPolygon*> kPolygons = m_kScreenPolygons;
    for (QmScreenPolygon* pkPolygon : kPolygons) ReleaseScreenPolygonData(pkPolygon);
    const std::unordered_set<QmSkinPartition::Partition*> kPartitions = m_kPartitions;
    for (QmSkinPartition::Partition* pkPartition : kPartitions) ReleasePartitionData(pkPartition);
}

QmDX8DrawableBuffers* QmDX8BufferGroup::NewRecord() {
    auto* pkBuffers = new QmDX8DrawableBuffers;
    pkBuffers->m_pkGroup = this;
    ++m_uiUseCount;
    return pkBuffers;
}

// FreeChunk needs the record intact, so it runs before the delete. The index buffer is owned by
// the record and goes with it, while the strip lengths and indices are borrowed and left alone.
// The caller must still clear the drawable's pointer to the record.
void QmDX8BufferGroup::DeleteRecord(QmDX8DrawableBuffers* pkBuffers) {
    --m_uiUseCount;
    FreeChunk(pkBuffers);
    if (pkBuffers->m_pkIndexBuffer) pkBuffers->m_pkIndexBuffer->Release();
    pkBuffers->m_pkGroup = nullptr;
    delete pkBuffers;
}

QmDX8DrawableBuffers* QmDX8BufferGroup::CreateGeometryData(QmGeometryData* pkData, QmSkinInstance* /*pkSkin*/) {
    if (!pkData || pkData->GetRendererData()) return nullptr;
    QmDX8DrawableBuffers* pkBuffers = NewRecord();
    pkBuffers->m_uiStripCount = 1;
    // The record starts as a triangle list, so only the strip branches set a primitive type.
    if (auto* pkShape = QmDynamicCast<QmTriShapeData>(pkData)) {
        pkBuffers->m_uiPrimitiveCount = pkShape->GetTriangleCount();
        pkBuffers->m_pusIndices = pkShape->GetTriList();
    } else if (auto* pkStrips = QmDynamicCast<QmTriStripsData>(pkData)) {
        pkBuffers->m_ePrimitiveType = D3DPT_TRIANGLESTRIP;
        pkBuffers->m_uiStripCount = pkStrips->GetStripCount();
        pkBuffers->m_pusStripLengths = pkStrips->GetStripLengths();
        std::uint32_t uiSum = 0;
        for (std::uint32_t i = 0; i < pkStrips->GetStripCount() && pkStrips->GetStripLengths(); ++i)
            uiSum += pkStrips->GetStripLengths()[i];
        // A strip of n indices draws n - 2 triangles, so two strips of 5 and 4 indices give 9 - 4
        // = 5. The comparison keeps the unsigned subtraction from wrapping, for instance when the
        // lengths are null and the sum stays 0.
        pkBuffers->m_uiPrimitiveCount = uiSum >= 2u * pkStrips->GetStripCount() ? uiSum - 2u * pkStrips->GetStripCount() : 0;
        pkBuffers->m_pusIndices = pkStrips->GetStripLists();
    } else if (auto* pkTriangles = QmDynamicCast<QmTrianglesData>(pkData)) {
        // This kind sets no index array, so m_pusIndices stays null.
        pkBuffers->m_uiPrimitiveCount = pkTriangles->GetTriangleCount();
    } else if (auto* pkStrip = QmDynamicCast<QmTriStripData>(pkData)) {
        pkBuffers->m_ePrimitiveType = D3DPT_TRIANGLESTRIP;
        pkBuffers->m_uiPrimitiveCount = pkStrip->GetTriangleCount();
    } else {
        // Geometry of another type still gets a registered record, but with no strips and no
        // primitives.
        pkBuffers->m_uiStripCount = 0;
    }
    pkData->SetRendererData(pkBuffers);
    m_kOwners.insert(pkData);
    return pkBuffers;
}

// Has to be called on the group that made the record, since the use count and owner set changed
// here belong to this group.
void QmDX8BufferGroup::ReleaseGeometryData(QmGeometryData* pkData) {
    auto* pkBuffers = static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData());
    if (!pkBuffers) return;
    DeleteRecord(pkBuffers);
    pkData->SetRendererData(nullptr);
    m_kOwners.erase(pkData);
}

QmDX8DrawableBuffers* QmDX8BufferGroup::CreatePartitionData(QmSkinPartition::Partition* pkPartition) {
    if (!pkPartition || pkPartition->m_pvRendererData) return nullptr;
    QmDX8DrawableBuffers* pkBuffers = NewRecord();
    pkBuffers->m_uiPrimitiveCount = pkPartition->m_usTriangles;
    pkBuffers->m_pusIndices = pkPartition->m_pusTriList;
    pkBuffers->m_uiStripCount = 1;
    // Strips are used only when both the count and the lengths are present; otherwise the
    // partition remains one triangle list. Either way the indices come from m_pusTriList.
    if (pkPartition->m_usStrips && pkPartition->m_pusStripLengths) {
        pkBuffers->m_ePrimitiveType = D3DPT_TRIANGLESTRIP;
        pkBuffers->m_uiStripCount = pkPartition->m_usStrips;
        pkBuffers->m_pusStripLengths = pkPartition->m_pusStripLengths;
    }
    pkPartition->m_pvRendererData = pkBuffers;
    m_kPartitions.insert(pkPartition);
    return pkBuffers;
}

void QmDX8BufferGroup::ReleasePartitionData(QmSkinPartition::Partition* pkPartition) {
    if (!pkPartition || !pkPartition->m_pvRendererData) return;
    DeleteRecord(static_cast<QmDX8DrawableBuffers*>(pkPartition->m_pvRendererData));
    pkPartition->m_pvRendererData = nullptr;
    m_kPartitions.erase(pkPartition);
}

QmDX8DrawableBuffers* QmDX8BufferGroup::CreateScreenTextureData(QmScreenTexture* pkTexture) {
    if (!pkTexture || pkTexture->GetRendererData()) return nullptr;
    QmDX8DrawableBuffers* pkBuffers = NewRecord();
    pkBuffers->m_ePrimitiveType = D3DPT_TRIANGLELIST;
    pkBuffers->m_uiPrimitiveCount = 2 * pkTexture->GetRectCount();
    pkBuffers->m_uiStripCount = 1;
    pkTexture->SetRendererData(pkBuffers);
    m_kScreenTextures.insert(pkTexture);
    return pkBuffers;
}

QmDX8DrawableBuffers* QmDX8BufferGroup::CreateScreenPolygonData(QmScreenPolygon* pkPolygon) {
    if (!pkPolygon || pkPolygon->GetRendererData()) return nullptr;
    QmDX8DrawableBuffers* pkBuffers = NewRecord();
    pkBuffers->m_ePrimitiveType = D3DPT_TRIANGLEFAN;
    // Five vertices give 3 triangles. Fewer than two give 0 instead of a wrapped unsigned count.
    pkBuffers->m_uiPrimitiveCount = pkPolygon->GetVertexCount() >= 2 ? pkPolygon->GetVertexCount() - 2u : 0u;
    pkBuffers->m_uiStripCount = 1;
    pkPolygon->SetRendererData(pkBuffers);
    m_kScreenPolygons.insert(pkPolygon);
    return pkBuffers;
}

void QmDX8BufferGroup::ReleaseScreenTextureData(QmScreenTexture* pkTexture) {
    if (!pkTexture || !pkTexture->GetRendererData()) return;
    DeleteRecord(pkTexture->GetRendererData());
    pkTexture->SetRendererData(nullptr);
    m_kScreenTextures.erase(pkTexture);
}

void QmDX8BufferGroup::ReleaseScreenPolygonData(QmScreenPolygon* pkPolygon) {
    if (!pkPolygon || !pkPolygon->GetRendererData()) return;
    DeleteRecord(pkPolygon->GetRendererData());
    pkPolygon->SetRendererData(nullptr);
    m_kScreenPolygons.erase(pkPolygon);
}

// --- Kind 1: one managed buffer per drawable ----------------------------------------------------

QmDX8VertexSpan* QmDX8PrivateBufferGroup::AllocateChunk(QmDX8DrawableBuffers* pkBuffers) {
    // 100 vertices of 32 bytes ask for 3200 bytes. An empty record or a failed creation answers
    // null and leaves the record as it was.
    const std::uint32_t uiBytes = pkBuffers->m_uiVertexCount * pkBuffers->m_uiVertexStride;
    IDirect3DVertexBuffer8* pkVB = nullptr;
    if (uiBytes == 0 || FAILED(m_pkDevice->CreateVertexBuffer(uiBytes, D3DUSAGE_WRITEONLY, pkBuffers->m_uiFVF,
                                                              D3DPOOL_MANAGED, &pkVB)) || !pkVB) {
        return nullptr;
    }
    // The caller has to store the span in m_pkChunk, because FreeChunk finds the buffer to release
    // only through that field.
    auto* pkChunk = new QmDX8VertexSpan;
    pkChunk->m_pkVB = pkVB;
    pkChunk->m_uiSize = uiBytes;
    return pkChunk;
}

void QmDX8PrivateBufferGroup::FreeChunk(QmDX8DrawableBuffers* pkBuffers) {
    QmDX8VertexSpan* pkChunk = pkBuffers->m_pkChunk;
    // DeleteRecord also calls this for records that were never given space, and a repeated call
    // finds null and does nothing.
    if (!pkChunk) return;
    if (pkChunk->m_pkVB) pkChunk->m_pkVB->Release();
    delete pkChunk;
    pkBuffers->m_pkChunk = nullptr;
}

// --- Kind 2: per-format rings -------------------------------------------------------------------

QmDX8StreamingBufferGroup::~QmDX8StreamingBufferGroup() {
    // Records go while this class's overrides are still in force. The shared span is deleted once,
    // here, which is why FreeChunk does nothing in this group.
    DropAllRecords();
    Purge();
    delete m_pkChunk;
}

// The map is emptied along with the rings, so RingFor builds a new one at the next allocation.
// Spans handed out earlier must not be used after this.
void QmDX8StreamingBufferGroup::Purge() {
    for (auto& [uiFVF, pkRing] : m_kRings) delete pkRing;
    m_kRings.clear();
}

QmDX8DrawableBuffers* QmDX8StreamingBufferGroup::CreateGeometryData(QmGeometryData* pkData, QmSkinInstance* pkSkin) {
    QmDX8DrawableBuffers* pkBuffers = QmDX8BufferGroup::CreateGeometryData(pkData, pkSkin);
    // A null result means no new record was made, and the geometry's flags are then left alone.
    if (pkBuffers) pkData->SetChangedFlags(0xFFFF);
    return pkBuffers;
}

QmDX8VertexRing* QmDX8StreamingBufferGroup::RingFor(std::uint32_t uiFVF) {
    // The lookup inserts a null entry for a new format, and the reference lets the assignment
    // below fill that same entry.
    QmDX8VertexRing*& pkRing = m_kRings[uiFVF];
    if (!pkRing) pkRing = new QmDX8VertexRing(uiFVF, m_pkDevice);
    return pkRing;
}

QmDX8VertexSpan* QmDX8StreamingBufferGroup::AllocateChunk(QmDX8DrawableBuffers* pkBuffers) {
    const std::uint32_t uiBytes = pkBuffers->m_uiVertexCount * pkBuffers->m_uiVertexStride;
    // Leaving here avoids making a ring for nothing and also guarantees a nonzero stride for the
    // division below.
    if (uiBytes == 0) return nullptr;
    std::uint32_t uiOffset = 0, uiFlags = 0;
    IDirect3DVertexBuffer8* pkVB = RingFor(pkBuffers->m_uiFVF)->Reserve(uiBytes, uiOffset, uiFlags);
    if (!pkVB) return nullptr;
    if (!m_pkChunk) m_pkChunk = new QmDX8VertexSpan;
    m_pkChunk->m_pkVB = pkVB;
    m_pkChunk->m_uiOffset = uiOffset;
    m_pkChunk->m_uiSize = uiBytes;
    m_pkChunk->m_uiLockFlags = uiFlags;
    pkBuffers->m_iRenderTag = -1;
    // Turns the byte offset into a vertex number: offset 640 with a stride of 32 gives base vertex
    // 20. The division truncates, so the offset has to be a whole multiple of the stride.
    pkBuffers->m_uiBaseVertex = uiOffset / pkBuffers->m_uiVertexStride;
    return m_pkChunk;
}
