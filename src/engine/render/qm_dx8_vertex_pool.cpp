// The shared buffer group: vertex pools, their buffers and the idle record lists.
#include "engine/render/qm_dx8_vertex_pool.h"

#include <algorithm>

namespace {

// Doubly linked idle lists through the records' own links, taken from and pushed at the head.
template <class T>
struct IdleList {
    T* m_pkHead = nullptr;
    std::uint32_t m_uiCount = 0;

    // Both links are overwritten, so the record must not be on a list when it is pushed.
    void Push(T* pk) {
        pk->m_pkPrev = nullptr;
        pk->m_pkNext = m_pkHead;
        if (m_pkHead) m_pkHead->m_pkPrev = pk;
        m_pkHead = pk;
        ++m_uiCount;
    }
    std::uint32_t Fill() {
        for (std::uint32_t i = 0; i < QmDX8IdleRecords::BATCH; ++i) Push(new T);
        return QmDX8IdleRecords::BATCH;
    }
    T* Take() {
        // An empty list is filled with a whole batch first, so the caller never gets null: the
        // very first call makes 32 records, hands out one and leaves 31 idle.
        if (!m_pkHead) Fill();
        T* pk = m_pkHead;
        m_pkHead = pk->m_pkNext;
        if (m_pkHead) m_pkHead->m_pkPrev = nullptr;
        pk->m_pkNext = nullptr;
        pk->m_pkPrev = nullptr;
        --m_uiCount;
        return pk;
    }
    // Deletes the idle records only; those handed out are no longer linked here and stay with
    // their holders.
    void DeleteAll() {
        while (m_pkHead) {
            T* pk = m_pkHead;
            m_pkHead = pk->m_pkNext;
            delete pk;
        }
        m_uiCount = 0;
    }
};

IdleList<QmDX8VertexPoolBuffer> g_kIdleBuffers;
IdleList<QmDX8VertexSpan> g_kIdleChunks;

// The lowest empty slot below the used top, else a new one at the top.
template <class T>
std::uint32_t StoreInFreeSlot(std::vector<T*>& kSlots, T* pk) {
    // The records remember their slot (m_iIndex, m_iSlot), so entries are never shifted to close a
    // gap; gaps are filled instead. With slots A, null, C the new entry gets slot 1.
    const auto it = std::find(kSlots.begin(), kSlots.end(), nullptr);
    if (it != kSlots.end()) {
        *it = pk;
        return static_cast<std::uint32_t>(it - kSlots.begin());
    }
    kSlots.push_back(pk);
    return static_cast<std::uint32_t>(kSlots.size() - 1);
}

}  // namespace

// --- Idle records -------------------------------------------------------------------------------

namespace QmDX8IdleRecords {
QmDX8VertexPoolBuffer* TakeBuffer() { return g_kIdleBuffers.Take(); }
QmDX8VertexSpan* TakeChunk() { return g_kIdleChunks.Take(); }
std::uint32_t FillBuffers() { return g_kIdleBuffers.Fill(); }
std::uint32_t FillChunks() { return g_kIdleChunks.Fill(); }
void ReturnBuffer(QmDX8VertexPoolBuffer* pkBuffer) {
    if (!pkBuffer) return;
    // Reset only forgets the pointer, so the reference has to be given up before it runs.
    if (pkBuffer->m_pkVB) pkBuffer->m_pkVB->Release();
    // Spans still cut from a buffer whose pool goes are kept as idle records, not lost.
    for (QmDX8VertexSpan* pkChunk : pkBuffer->m_kChunks) ReturnChunk(pkChunk);
    pkBuffer->Reset();
    g_kIdleBuffers.Push(pkBuffer);
}
void ReturnChunk(QmDX8VertexSpan* pkChunk) {
    if (pkChunk) g_kIdleChunks.Push(pkChunk);
}
void FreeAll() {
    g_kIdleChunks.DeleteAll();
    g_kIdleBuffers.DeleteAll();
}
std::uint32_t IdleBufferCount() { return g_kIdleBuffers.m_uiCount; }
std::uint32_t IdleChunkCount() { return g_kIdleChunks.m_uiCount; }
}  // namespace QmDX8IdleRecords

// --- Pool buffers -------------------------------------------------------------------------------

void QmDX8VertexPoolBuffer::Reset() {
    m_pkPool = nullptr;
    m_iSlot = 0;
    m_pkVB = nullptr;
    m_uiSize = m_uiFVF = m_uiFlags = m_uiUsage = m_ePool = 0;
    m_uiHighWater = m_uiEndFree = m_uiFreeBytes = 0;
    m_kChunks.clear();
    m_pkNext = m_pkPrev = nullptr;
}

QmDX8VertexSpan* QmDX8VertexPoolBuffer::CutChunk(std::uint32_t uiBytes) {
    // Only the room above the mark counts, not holes left by freed spans. The test also keeps the
    // unsigned subtractions below from wrapping.
    if (m_uiEndFree < uiBytes) return nullptr;
    QmDX8VertexSpan* pkChunk = QmDX8IdleRecords::TakeChunk();
    pkChunk->m_pkOwner = this;
    pkChunk->m_pkVB = m_pkVB;
    pkChunk->m_uiOffset = m_uiHighWater;
    pkChunk->m_uiSize = uiBytes;
    // Zero means a plain lock: the buffer is shared, and a discarding lock would lose the contents
    // of its other spans.
    pkChunk->m_uiLockFlags = 0;
    m_uiHighWater += uiBytes;
    m_uiEndFree -= uiBytes;
    m_uiFreeBytes -= uiBytes;
    pkChunk->m_iIndex = std::int32_t(StoreInFreeSlot(m_kChunks, pkChunk));
    return pkChunk;
}

std::uint32_t QmDX8VertexPoolBuffer::FreeChunkAt(std::uint32_t uiSlot) {
    QmDX8VertexSpan* pkChunk = uiSlot < m_kChunks.size() ? m_kChunks[uiSlot] : nullptr;
    if (!pkChunk) return 0;
    // Emptied first, so that the scan below does not count the span being freed.
    m_kChunks[uiSlot] = nullptr;
    // The mark falls back only when the freed span was the topmost one.
    if (m_uiHighWater - pkChunk->m_uiSize == pkChunk->m_uiOffset) {
        // The mark can fall by more than the freed span, because holes beneath it are recovered
        // too. With spans 0-100, 100-300 and 300-400, freeing the middle one leaves the mark at
        // 400; freeing the last one then drops it to 100, not 300.
        m_uiHighWater = 0;
        for (const QmDX8VertexSpan* pkOther : m_kChunks)
            if (pkOther) m_uiHighWater = std::max(m_uiHighWater, pkOther->m_uiOffset + pkOther->m_uiSize);
    }
    m_uiEndFree = m_uiSize - m_uiHighWater;
    // Unlike the room above the mark, this grows for every freed span, holes included, and equals
    // the buffer size again once no bytes are in use. HoldsChunks relies on that.
    m_uiFreeBytes += pkChunk->m_uiSize;
    const std::uint32_t uiSize = pkChunk->m_uiSize;
    QmDX8IdleRecords::ReturnChunk(pkChunk);
    return uiSize;
}

// --- Pools --------------------------------------------------------------------------------------

QmDX8VertexPool::QmDX8VertexPool(std::uint32_t uiFVF, IDirect3DDevice8* pkDevice) : m_uiFVF(uiFVF), m_pkDevice(pkDevice) {
    m_pkDevice->AddRef();
    m_kBuffers.reserve(1);
}

QmDX8VertexPool::~QmDX8VertexPool() {
    for (QmDX8VertexPoolBuffer*& pkBuffer : m_kBuffers) {
        QmDX8VertexPoolBuffer* pkGoing = pkBuffer;
        pkBuffer = nullptr;
        QmDX8IdleRecords::ReturnBuffer(pkGoing);
    }
    m_pkDevice->Release();
}

// Cuts from a listed buffer when one fits, else from a new one. In both cases the buffer is off
// the ordered list while it is cut, so inserting it afterwards cannot link it twice.
QmDX8VertexSpan* QmDX8VertexPool::Allocate(std::uint32_t uiBytes) {
    QmDX8VertexPoolBuffer* pkBuffer = TakeFittingBuffer(uiBytes);
    if (!pkBuffer) pkBuffer = CreateBuffer(uiBytes);
    if (!pkBuffer) return nullptr;
    QmDX8VertexSpan* pkChunk = pkBuffer->CutChunk(uiBytes);
    // A buffer left out here still belongs to the pool through its slot, and Free can list it
    // again.
    if (pkBuffer->m_uiEndFree > m_uiKeepThreshold) InsertOrdered(pkBuffer);
    return pkChunk;
}

QmDX8VertexPoolBuffer* QmDX8VertexPool::CreateBuffer(std::uint32_t uiBytes) {
    // A request for 3200 bytes normally gets a buffer of 65536, one for 100000 bytes a buffer of
    // just that size.
    const std::uint32_t uiSize = (m_uiFlags & EXACT_SIZE) ? uiBytes : std::max(uiBytes, m_uiMinBufferSize);
    IDirect3DVertexBuffer8* pkVB = nullptr;
    // The device buffer comes first, so a failure takes no idle record and no slot.
    if (m_pkDevice->CreateVertexBuffer(uiSize, m_uiUsage, m_uiFVF, m_ePool, &pkVB) != D3D_OK || !pkVB) return nullptr;
    QmDX8VertexPoolBuffer* pkBuffer = QmDX8IdleRecords::TakeBuffer();
    pkBuffer->m_pkPool = this;
    pkBuffer->m_pkVB = pkVB;
    pkBuffer->m_uiSize = uiSize;
    pkBuffer->m_uiEndFree = pkBuffer->m_uiFreeBytes = uiSize;
    pkBuffer->m_uiFVF = m_uiFVF;
    pkBuffer->m_uiFlags = m_uiFlags;
    pkBuffer->m_uiUsage = m_uiUsage;
    pkBuffer->m_ePool = m_ePool;
    pkBuffer->m_iSlot = std::int32_t(StoreInFreeSlot(m_kBuffers, pkBuffer));
    return pkBuffer;
}

void QmDX8VertexPool::InsertOrdered(QmDX8VertexPoolBuffer* pkBuffer) {
    pkBuffer->m_pkNext = pkBuffer->m_pkPrev = nullptr;
    if (!m_pkOrderedHead) {
        m_pkOrderedHead = pkBuffer;
        return;
    }
    // Behind every buffer with as little room or less.
    QmDX8VertexPoolBuffer* pkAfter = nullptr;
    QmDX8VertexPoolBuffer* pk = m_pkOrderedHead;
    // Keeps the list ascending by room, with equal buffers in order of arrival.
    while (pk && pk->m_uiEndFree <= pkBuffer->m_uiEndFree) {
        pkAfter = pk;
        pk = pk->m_pkNext;
    }
    pkBuffer->m_pkPrev = pkAfter;
    pkBuffer->m_pkNext = pk;
    if (pk) pk->m_pkPrev = pkBuffer;
    if (pkAfter) pkAfter->m_pkNext = pkBuffer;
    else m_pkOrderedHead = pkBuffer;
}

QmDX8VertexPoolBuffer* QmDX8VertexPool::TakeFittingBuffer(std::uint32_t uiBytes) {
    // As the list ascends, the first fit is also the tightest: with rooms of 200, 900 and 5000, a
    // request for 500 takes the 900.
    for (QmDX8VertexPoolBuffer* pk = m_pkOrderedHead; pk; pk = pk->m_pkNext) {
        if (pk->m_uiEndFree >= uiBytes) {
            // The coming cut changes the room that decides its place, so it leaves the list now
            // and Allocate puts it back.
            Unlink(pk);
            return pk;
        }
    }
    return nullptr;
}

void QmDX8VertexPool::Unlink(QmDX8VertexPoolBuffer* pkBuffer) {
    // Searches instead of trusting the links, since an unlisted buffer and a sole listed one both
    // have null links.
    QmDX8VertexPoolBuffer* pk = m_pkOrderedHead;
    while (pk && pk != pkBuffer) pk = pk->m_pkNext;
    if (!pk) return;
    if (pk->m_pkPrev) pk->m_pkPrev->m_pkNext = pk->m_pkNext;
    else m_pkOrderedHead = pk->m_pkNext;
    if (pk->m_pkNext) pk->m_pkNext->m_pkPrev = pk->m_pkPrev;
    pk->m_pkNext = pk->m_pkPrev = nullptr;
}

// Frees one span by its slots; an empty or out-of-range slot does nothing.
void QmDX8VertexPool::Free(std::uint32_t uiBufferSlot, std::uint32_t uiChunkSlot) {
    QmDX8VertexPoolBuffer* pkBuffer = uiBufferSlot < m_kBuffers.size() ? m_kBuffers[uiBufferSlot] : nullptr;
    if (!pkBuffer) return;
    const std::uint32_t uiEndFree = pkBuffer->m_uiEndFree;
    pkBuffer->FreeChunkAt(uiChunkSlot);
    // Unchanged room means the span left a hole below the mark or the slot was empty, so the
    // buffer's place in the list still holds.
    if (pkBuffer->m_uiEndFree == uiEndFree) return;
    Unlink(pkBuffer);
    if (pkBuffer->HoldsChunks()) {
        InsertOrdered(pkBuffer);
        return;
    }
    // The last span is gone, so the vertex buffer goes too. Only empty slots at the end are
    // dropped, which leaves the slot numbers of the other buffers valid.
    m_kBuffers[uiBufferSlot] = nullptr;
    while (!m_kBuffers.empty() && !m_kBuffers.back()) m_kBuffers.pop_back();
    QmDX8IdleRecords::ReturnBuffer(pkBuffer);
}

// --- The shared group ---------------------------------------------------------------------------

QmDX8PooledBufferGroup::~QmDX8PooledBufferGroup() {
    DropAllRecords();
    Purge();
}

void QmDX8PooledBufferGroup::Purge() {
    // The map holds plain pointers, so clearing it alone would not destroy the pools.
    for (auto& [uiFVF, pkPool] : m_kPools) delete pkPool;
    m_kPools.clear();
}

QmDX8VertexPool* QmDX8PooledBufferGroup::FindPool(std::uint32_t uiFVF) const {
    const auto it = m_kPools.find(uiFVF);
    return it == m_kPools.end() ? nullptr : it->second;
}

QmDX8VertexSpan* QmDX8PooledBufferGroup::AllocateChunk(QmDX8DrawableBuffers* pkBuffers) {
    // The lookup inserts a null entry for a new format, and the reference lets the new pool be
    // stored straight into it.
    QmDX8VertexPool*& pkPool = m_kPools[pkBuffers->m_uiFVF];
    if (!pkPool) pkPool = new QmDX8VertexPool(pkBuffers->m_uiFVF, m_pkDevice);
    QmDX8VertexSpan* pkChunk = pkPool->Allocate(pkBuffers->m_uiVertexCount * pkBuffers->m_uiVertexStride);
    if (!pkChunk) return nullptr;
    // Offsets are bytes, while drawing counts in vertices: at a stride of 32, a span behind 3200
    // used bytes starts at vertex 100.
    if (pkBuffers->m_uiVertexStride) pkBuffers->m_uiBaseVertex = pkChunk->m_uiOffset / pkBuffers->m_uiVertexStride;
    return pkChunk;
}

void QmDX8PooledBufferGroup::FreeChunk(QmDX8DrawableBuffers* pkBuffers) {
    QmDX8VertexSpan* pkChunk = pkBuffers->m_pkChunk;
    // Spans without an owning pool buffer, such as streaming ones, have nothing to give back here.
    if (!pkChunk || !pkChunk->m_pkOwner || !pkChunk->m_pkOwner->m_pkPool) return;
    pkChunk->m_pkOwner->m_pkPool->Free(std::uint32_t(pkChunk->m_pkOwner->m_iSlot), std::uint32_t(pkChunk->m_iIndex));
}
