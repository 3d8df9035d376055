#pragma once
// Vertex and index buffers whose bytes live in memory, shared by both backends. Not for use
// outside src/platform/d3d8 (tests may include it).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace VykD3D8 {

// Answers the result of a logged call ("Lock vb3 0 1000 0x2000"); empty: every call succeeds.
using BufferCallLog = std::function<HRESULT(const std::string&)>;

// A flag or format word as the call logs write it: "0x" and lower-case hex digits.
std::string LogHex(std::uint32_t uiValue);

// The bytes, description and lock state of one buffer.
class MemoryBufferBytes {
public:
    MemoryBufferBytes(std::uint32_t uiLength, std::uint32_t uiId, BufferCallLog kLog, int* piLiveCounter);
    ~MemoryBufferBytes();
    MemoryBufferBytes(const MemoryBufferBytes&) = delete;
    MemoryBufferBytes& operator=(const MemoryBufferBytes&) = delete;

    HRESULT Lock(const char* pcKind, std::uint32_t uiOffset, std::uint32_t uiSize, std::uint8_t** ppData,
                 std::uint32_t uiFlags);
    HRESULT Unlock(const char* pcKind);
    const std::uint8_t* Data() const { return m_kBytes.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_kBytes.size()); }
    std::uint32_t Id() const { return m_uiId; }
    bool IsLocked() const { return m_bLocked; }
    // Grows at every lock that may write and at every unlock: the OpenGL device copies the
    // bytes into its own buffer again when it changed.
    std::uint32_t Revision() const { return m_uiRevision; }

    // The copy a drawing backend keeps of the bytes, released with them.
    struct BackendCopy {
        virtual ~BackendCopy() = default;
    };
    std::unique_ptr<BackendCopy> m_pkBackendCopy;

private:
    std::vector<std::uint8_t> m_kBytes;
    std::uint32_t m_uiId;
    BufferCallLog m_kLog;
    int* m_piLiveCounter;
    bool m_bLocked = false;
    std::uint32_t m_uiRevision = 0;
};

// A buffer of either kind: its description and its bytes, which Lock and Unlock log under the
// kind's short name ("vb", "ib").
template <class Interface, class Desc>
class MemoryBuffer : public Interface {
public:
    MemoryBuffer(const Desc& kDesc, const char* pcKind, std::uint32_t uiId, BufferCallLog kLog, int* piLive)
        : m_kDesc(kDesc), m_pcKind(pcKind), m_kBytes(kDesc.Size, uiId, std::move(kLog), piLive) {}
    HRESULT GetDesc(Desc* pDesc) override {
        if (!pDesc) return D3DERR_INVALIDCALL;
        *pDesc = m_kDesc;
        return D3D_OK;
    }
    HRESULT Lock(std::uint32_t uiOffset, std::uint32_t uiSize, std::uint8_t** ppData, std::uint32_t uiFlags) override {
        return m_kBytes.Lock(m_pcKind, uiOffset, uiSize, ppData, uiFlags);
    }
    HRESULT Unlock() override { return m_kBytes.Unlock(m_pcKind); }
    const MemoryBufferBytes& Bytes() const { return m_kBytes; }
    MemoryBufferBytes& Bytes() { return m_kBytes; }

private:
    Desc m_kDesc;
    const char* m_pcKind;
    MemoryBufferBytes m_kBytes;
};

using MemoryVertexBuffer = MemoryBuffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
using MemoryIndexBuffer = MemoryBuffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

// The buffers both devices create, checked as a device checks them (a length; 16-bit indices
// only): D3DERR_INVALIDCALL leaves *ppBuffer null, D3D_OK hands out a buffer of that description.
HRESULT CreateMemoryVertexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFVF,
                                 std::uint32_t uiPool, std::uint32_t uiId, BufferCallLog kLog, int* piLive,
                                 IDirect3DVertexBuffer8** ppBuffer);
HRESULT CreateMemoryIndexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat,
                                std::uint32_t uiPool, std::uint32_t uiId, BufferCallLog kLog, int* piLive,
                                IDirect3DIndexBuffer8** ppBuffer);

}  // namespace VykD3D8
