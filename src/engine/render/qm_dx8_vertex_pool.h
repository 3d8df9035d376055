#pragma once
// The shared buffer group (group kind 0): the vertices of many static drawables of one vertex
// format packed into large managed vertex buffers. QmDX8PooledBufferGroup keeps one
// QmDX8VertexPool per format; a pool owns its buffers (QmDX8VertexPoolBuffer) and cuts spans
// from each at a high-water mark, so space freed below the mark is reused only once every span
// above it is gone. Buffers with room above their mark wait in a list ordered by that room;
// nearly full ones (KEEP_THRESHOLD bytes or less) stay out of it. Buffer and span records come
// from two process-wide idle lists that grow in batches and are freed with the group manager,
// so cutting and freeing allocate nothing in steady state. Render thread only.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/qm_dx8_buffer_group.h"

class QmDX8VertexPool;

class QmDX8VertexPoolBuffer {
public:
    QmDX8VertexPoolBuffer() = default;
    QmDX8VertexPoolBuffer(const QmDX8VertexPoolBuffer&) = delete;
    QmDX8VertexPoolBuffer& operator=(const QmDX8VertexPoolBuffer&) = delete;

    // A span of the bytes at the high-water mark; null when the room above it is too small.
    QmDX8VertexSpan* CutChunk(std::uint32_t uiBytes);
    // The freed span's size; 0 for an empty slot.
    std::uint32_t FreeChunkAt(std::uint32_t uiSlot);
    // Every field back to zero; the span slots are emptied and keep their room.
    void Reset();
    bool HoldsChunks() const { return m_uiFreeBytes != m_uiSize; }

    QmDX8VertexPool* m_pkPool = nullptr;
    std::int32_t m_iSlot = 0;
    IDirect3DVertexBuffer8* m_pkVB = nullptr;  // one reference, owned
    std::uint32_t m_uiSize = 0;                // bytes
    std::uint32_t m_uiFVF = 0;
    std::uint32_t m_uiFlags = 0;
    std::uint32_t m_uiUsage = 0;
    std::uint32_t m_ePool = 0;
    std::uint32_t m_uiHighWater = 0;  // largest end of the live spans
    std::uint32_t m_uiEndFree = 0;    // room above the mark
    std::uint32_t m_uiFreeBytes = 0;  // size minus the live spans
    std::vector<QmDX8VertexSpan*> m_kChunks;  // by slot; the used top never drops
    QmDX8VertexPoolBuffer* m_pkNext = nullptr;
    QmDX8VertexPoolBuffer* m_pkPrev = nullptr;
};

class QmDX8VertexPool {
public:
    static constexpr std::uint32_t FLAGS = 8;
    static constexpr std::uint32_t EXACT_SIZE = 0x10000000;     // flag: buffers at the asked size
    static constexpr std::uint32_t MIN_BUFFER_SIZE = 65536;     // bytes
    static constexpr std::uint32_t KEEP_THRESHOLD = 128;        // bytes of room to stay listed

    QmDX8VertexPool(std::uint32_t uiFVF, IDirect3DDevice8* pkDevice);
    ~QmDX8VertexPool();
    QmDX8VertexPool(const QmDX8VertexPool&) = delete;
    QmDX8VertexPool& operator=(const QmDX8VertexPool&) = delete;

    QmDX8VertexSpan* Allocate(std::uint32_t uiBytes);
    void Free(std::uint32_t uiBufferSlot, std::uint32_t uiChunkSlot);

    // Readers for tests and the group.
    std::uint32_t GetFVF() const { return m_uiFVF; }
    const std::vector<QmDX8VertexPoolBuffer*>& Buffers() const { return m_kBuffers; }
    QmDX8VertexPoolBuffer* OrderedHead() const { return m_pkOrderedHead; }
    void SetFlags(std::uint32_t uiFlags) { m_uiFlags = uiFlags; }

private:
    QmDX8VertexPoolBuffer* CreateBuffer(std::uint32_t uiBytes);
    void InsertOrdered(QmDX8VertexPoolBuffer* pkBuffer);
    QmDX8VertexPoolBuffer* TakeFittingBuffer(std::uint32_t uiBytes);
    void Unlink(QmDX8VertexPoolBuffer* pkBuffer);

    std::uint32_t m_uiFVF;
    std::uint32_t m_uiFlags = FLAGS;
    std::uint32_t m_uiMinBufferSize = MIN_BUFFER_SIZE;
    IDirect3DDevice8* m_pkDevice;
    std::uint32_t m_uiUsage = D3DUSAGE_WRITEONLY;
    std::uint32_t m_ePool = D3DPOOL_MANAGED;
    std::vector<QmDX8VertexPoolBuffer*> m_kBuffers;  // by slot
    QmDX8VertexPoolBuffer* m_pkOrderedHead = nullptr;
    std::uint32_t m_uiKeepThreshold = KEEP_THRESHOLD;
};

// The process-wide idle lists of buffer and span records.
namespace QmDX8IdleRecords {
constexpr std::uint32_t BATCH = 32;
QmDX8VertexPoolBuffer* TakeBuffer();
QmDX8VertexSpan* TakeChunk();
std::uint32_t FillBuffers();
std::uint32_t FillChunks();
// Releases the record's vertex buffer, resets it and pushes it; nothing for null.
void ReturnBuffer(QmDX8VertexPoolBuffer* pkBuffer);
void ReturnChunk(QmDX8VertexSpan* pkChunk);
// Deletes every idle span record, then every idle buffer record.
void FreeAll();
std::uint32_t IdleBufferCount();
std::uint32_t IdleChunkCount();
}  // namespace QmDX8IdleRecords

class QmDX8PooledBufferGroup : public QmDX8BufferGroup {
public:
    using QmDX8BufferGroup::QmDX8BufferGroup;
    ~QmDX8PooledBufferGroup() override;
    // Destroys every pool.
    void Purge() override;
    // Space from the pool of the record's format; sets the record's base vertex.
    QmDX8VertexSpan* AllocateChunk(QmDX8DrawableBuffers* pkBuffers) override;
    void FreeChunk(QmDX8DrawableBuffers* pkBuffers) override;
    Kind GetKind() const override { return KIND_POOLED; }
    QmDX8VertexPool* FindPool(std::uint32_t uiFVF) const;
    std::uint32_t PoolCount() const { return static_cast<std::uint32_t>(m_kPools.size()); }

private:
    std::unordered_map<std::uint32_t, QmDX8VertexPool*> m_kPools;
};
