#pragma once
// QmDX8IndexBufferManager: the renderer's one source of 16-bit Direct3D 8 index buffers.
//
// PackBuffer turns an engine index list into a buffer, reusing the geometry's own buffer while
// it still fits; two shared temporary buffers turn sprites into quads (two triangles each) and a
// flagged vertex sequence into a line list. Buffers never shrink. Buffers from PackBuffer belong
// to the caller; the manager owns one reference to each temporary buffer. Every failure answers
// null and leaves no half-built buffer behind (the texts go to the debug-message routine).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/qm_dx8_buffer_ring.h"
#include "engine/scene/qm_ref_object.h"
#include "platform/d3d8/d3d8.h"

class QmDX8IndexBufferManager : public QmRefObject {
public:
    // Quads one shared 16-bit quad buffer can address: corner 4i+3 of the last is 65535.
    static constexpr std::uint32_t MAX_QUADS = 16384;

    explicit QmDX8IndexBufferManager(IDirect3DDevice8* pkDevice);
    ~QmDX8IndexBufferManager() override;

    using Rings = QmDX8RingMaps<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

    // Also empties the default-pool rings (a device reset is coming).
    void ReleaseTempBuffers();
    // The ring of (usage, format) in the pool's map, made on first use; null for another pool.
    Rings::Ring* FindRing(std::uint32_t uiUsage, std::uint32_t uiFormat, std::uint32_t uiPool);
    // The next buffer of the ring for (usage, format, pool), made (again) when it has none or one
    // shorter than the length; the ring keeps the reference. Null without a device or ring.
    IDirect3DIndexBuffer8* GetRingBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat,
                                         std::uint32_t uiPool);
    // A new buffer (the caller owns the reference) and its description; null on failure.
    IDirect3DIndexBuffer8* CreateIndexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat,
                                             std::uint32_t uiPool, D3DINDEXBUFFER_DESC* pkDescOut);
    std::uint32_t RingCount(std::uint32_t uiPool) const { return m_kRings.RingCount(uiPool); }
    IDirect3DIndexBuffer8* PackBuffer(const std::uint16_t* pusIndices, std::uint32_t uiIndexCount,
                                      IDirect3DIndexBuffer8* pkExisting, std::uint32_t& uiSizeOut,
                                      std::uint32_t uiPool = D3DPOOL_MANAGED, std::uint32_t uiUsage = 0);
    IDirect3DIndexBuffer8* ResizeTempPointConnectivity(std::uint32_t uiQuadCount, std::uint32_t uiUsage = 0,
                                                       std::uint32_t uiPool = D3DPOOL_MANAGED);
    IDirect3DIndexBuffer8* ResizeTempLineConnectivity(std::uint32_t uiVertexCount, const std::uint8_t* pucConnect,
                                                      std::uint32_t& uiIndexCountOut, std::uint32_t uiUsage = 0,
                                                      std::uint32_t uiPool = D3DPOOL_MANAGED);

    IDirect3DIndexBuffer8* GetTempPointBuffer() const { return m_pkTempPointIB; }
    IDirect3DIndexBuffer8* GetTempLineBuffer() const { return m_pkTempLineIB; }
    std::uint32_t GetTempPointSize() const { return m_uiTempPointIBSize; }
    std::uint32_t GetTempLineSize() const { return m_uiTempLineIBSize; }
    // The debug messages handed over so far (the renderer discards them; tests read them).
    const std::vector<std::string>& DebugMessages() const { return m_kMessages; }

    // True when the buffer is a 16-bit index buffer of that usage and pool with at least the bytes.
    static bool Fits(IDirect3DIndexBuffer8* pkBuffer, std::uint32_t uiBytes, std::uint32_t uiUsage,
                     std::uint32_t uiPool);

private:
    IDirect3DIndexBuffer8* CreateBuffer(std::uint32_t uiBytes, std::uint32_t uiUsage, std::uint32_t uiPool,
                                        const char* pcOperation);
    void Debug(const char* pcText) { m_kMessages.emplace_back(pcText); }

    IDirect3DDevice8* m_pkDevice;
    IDirect3DIndexBuffer8* m_pkTempPointIB = nullptr;
    std::uint32_t m_uiTempPointIBSize = 0;  // bytes
    IDirect3DIndexBuffer8* m_pkTempLineIB = nullptr;
    std::uint32_t m_uiTempLineIBSize = 0;  // bytes
    std::vector<std::string> m_kMessages;
    Rings m_kRings;
};
