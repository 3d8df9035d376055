/*
 * Holds the bytes of vertex and index buffers in ordinary memory and guards access to them with
 * one lock at a time. The two create functions check the arguments and build a buffer object whose
 * Lock and Unlock forward to MemoryBufferBytes. There the log callback is asked before the lock
 * state changes, so a failure it answers leaves the buffer as it was. The revision count then
 * tells a reader of the bytes that its copy is out of date.
 */
#include "platform/d3d8/memory_buffer.h"

#include <algorithm>
#include <cstdio>

namespace VykD3D8 {

// Eight digits, the prefix and the terminator take 11 characters at most, so the text is not cut.
std::string LogHex(std::uint32_t uiValue) {
    char acText[16];
    std::snprintf(acText, sizeof(acText), "0x%x", uiValue);
    return acText;
}

// The counter is kept as a plain pointer and lowered again by the destructor, so it must outlive
// the buffer.
MemoryBufferBytes::MemoryBufferBytes(std::uint32_t uiLength, std::uint32_t uiId, BufferCallLog kLog,
                                     int* piLiveCounter)
    : m_kBytes(uiLength), m_uiId(uiId), m_kLog(std::move(kLog)), m_piLiveCounter(piLiveCounter) {
    if (m_piLiveCounter) ++*m_piLiveCounter;
}

MemoryBufferBytes::~MemoryBufferBytes() {
    if (m_piLiveCounter) --*m_piLiveCounter;
}

HRESULT MemoryBufferBytes::Lock(const char* pcKind, std::uint32_t uiOffset, std::uint32_t uiSize,
                                std::uint8_t** ppData, std::uint32_t uiFlags) {
    if (ppData) *ppData = nullptr;
    if (m_kLog) {
        const HRESULT hr = m_kLog(std::string("Lock ") + pcKind + std::to_string(m_uiId) + " " +
                                  std::to_string(uiOffset) + " " + std::to_string(uiSize) + " " + LogHex(uiFlags));
        if (FAILED(hr)) return hr;
    }
    // A size of zero means the rest of the buffer: offset 40 of 100 bytes gives 40 + 60 = 100. The
    // sum is made in 64 bits so that a large offset and size cannot wrap round to a small end. The
    // min keeps the subtraction from going below zero when the offset lies past the end, which the
    // next line then refuses.
    const std::uint64_t uiEnd = std::uint64_t(uiOffset) + (uiSize ? uiSize : Size() - std::min(uiOffset, Size()));
    if (!ppData || m_bLocked || uiOffset > Size() || uiEnd > Size()) return D3DERR_INVALIDCALL;
    m_bLocked = true;
    if (!(uiFlags & D3DLOCK_READONLY)) ++m_uiRevision;
    *ppData = m_kBytes.data() + uiOffset;
    return D3D_OK;
}

HRESULT MemoryBufferBytes::Unlock(const char* pcKind) {
    if (m_kLog) {
        const HRESULT hr = m_kLog(std::string("Unlock ") + pcKind + std::to_string(m_uiId));
        if (FAILED(hr)) return hr;
    }
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    m_bLocked = false;
    // The bytes are written after Lock has returned, so a copy taken while the buffer was locked
    // would look current without this second step.
    ++m_uiRevision;
    return D3D_OK;
}

// Adds up the bytes of one vertex, counting two floats for each texture set. Format 0x112
// (position, normal, one set) gives 12 + 12 + 8 = 32.
std::uint32_t FVFStride(std::uint32_t uiFVF) {
    std::uint32_t uiStride = 0;
    switch (uiFVF & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ: uiStride = 12; break;
        case D3DFVF_XYZRHW: uiStride = 16; break;
        case 0x006: uiStride = 16; break;  // XYZ + 1 weight
        case 0x008: uiStride = 20; break;  // XYZ + 2 weights
        case D3DFVF_XYZB3: uiStride = 24; break;
        case 0x00C: uiStride = 28; break;  // XYZ + 4 weights
        case 0x00E: uiStride = 32; break;  // XYZ + 5 weights
        default: break;
    }
    if (uiFVF & D3DFVF_NORMAL) uiStride += 12;
    if (uiFVF & D3DFVF_DIFFUSE) uiStride += 4;
    if (uiFVF & D3DFVF_SPECULAR) uiStride += 4;
    uiStride += 8 * ((uiFVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    return uiStride;
}

HRESULT CreateMemoryVertexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFVF,
                                 std::uint32_t uiPool, std::uint32_t uiId, BufferCallLog kLog, int* piLive,
                                 IDirect3DVertexBuffer8** ppBuffer) {
    *ppBuffer = nullptr;
    if (uiLength == 0) return D3DERR_INVALIDCALL;
    D3DVERTEXBUFFER_DESC kDesc;
    kDesc.Usage = uiUsage;
    kDesc.Pool = uiPool;
    kDesc.Size = uiLength;
    kDesc.FVF = uiFVF;
    *ppBuffer = new MemoryVertexBuffer(kDesc, "vb", uiId, std::move(kLog), piLive);
    return D3D_OK;
}

HRESULT CreateMemoryIndexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat,
                                std::uint32_t uiPool, std::uint32_t uiId, BufferCallLog kLog, int* piLive,
                                IDirect3DIndexBuffer8** ppBuffer) {
    *ppBuffer = nullptr;
    if (uiLength == 0 || uiFormat != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
    D3DINDEXBUFFER_DESC kDesc;
    kDesc.Usage = uiUsage;
    kDesc.Pool = uiPool;
    kDesc.Size = uiLength;
    *ppBuffer = new MemoryIndexBuffer(kDesc, "ib", uiId, std::move(kLog), piLive);
    return D3D_OK;
}

}  // namespace VykD3D8
