#pragma once
// QmDX8VertexSpan names a piece of vertex-buffer space handed to the packers; QmDX8VertexRing is
// the per-format ring buffer of the streaming group, written with discard/no-overwrite locks so
// that the driver never waits for earlier contents. A ring only grows, in whole 16-byte units,
// and lives in the default pool: it is released before a device reset and made again lazily.

#include <cstdint>

#include "platform/d3d8/d3d8.h"

class QmDX8VertexPoolBuffer;

struct QmDX8VertexSpan {
    std::int32_t m_iIndex = 0;                   // slot in the owning pool buffer (pool spans)
    QmDX8VertexPoolBuffer* m_pkOwner = nullptr;  // the pool buffer it was cut from, or null
    IDirect3DVertexBuffer8* m_pkVB = nullptr;    // not counted: the group that made the span owns it
    std::uint32_t m_uiOffset = 0;                // bytes into the buffer
    std::uint32_t m_uiLockFlags = 0;             // 0, D3DLOCK_NOOVERWRITE or D3DLOCK_DISCARD
    std::uint32_t m_uiSize = 0;                  // bytes
    QmDX8VertexSpan* m_pkNext = nullptr;         // links in the idle list
    QmDX8VertexSpan* m_pkPrev = nullptr;
};

class QmDX8VertexRing {
public:
    static constexpr std::uint32_t INITIAL_SIZE = 2048;  // bytes

    QmDX8VertexRing(std::uint32_t uiFVF, IDirect3DDevice8* pkDevice);
    ~QmDX8VertexRing();
    QmDX8VertexRing(const QmDX8VertexRing&) = delete;
    QmDX8VertexRing& operator=(const QmDX8VertexRing&) = delete;

    // Space for the bytes: the buffer, with the offset and the lock flags to use; null when no
    // buffer can be made.
    IDirect3DVertexBuffer8* Reserve(std::uint32_t uiBytes, std::uint32_t& uiOffsetOut, std::uint32_t& uiLockFlagsOut);
    void Release();

    std::uint32_t GetSize() const { return m_uiSize; }
    std::uint32_t GetPosition() const { return m_uiPosition; }

private:
    std::uint32_t m_uiFVF;
    std::uint32_t m_uiSize = INITIAL_SIZE;  // bytes
    IDirect3DDevice8* m_pkDevice;
    IDirect3DVertexBuffer8* m_pkVB = nullptr;
    std::uint32_t m_uiPosition = 0;  // bytes
};
