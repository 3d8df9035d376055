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

#include "engine/scene/qm_ref_object.h"
#include "platform/d3d8/d3d8.h"

class QmDX8IndexBufferManager : public QmRefObject {
public:
    // Quads one shared 16-bit quad buffer can address: corner 4i+3 of the last is 65535.
    static constexpr std::uint32_t MAX_QUADS = 16384;

    explicit QmDX8IndexBufferManager(IDirect3DDevice8* pkDevice);
    ~QmDX8IndexBufferManager() override;

    void ReleaseTempBuffers();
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
};
