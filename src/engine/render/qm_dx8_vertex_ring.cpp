// The streaming group's per-format ring buffers.
#include "engine/render/qm_dx8_vertex_ring.h"

QmDX8VertexRing::QmDX8VertexRing(std::uint32_t uiFVF, IDirect3DDevice8* pkDevice)
    : m_uiFVF(uiFVF), m_pkDevice(pkDevice) {
    m_pkDevice->AddRef();
}

QmDX8VertexRing::~QmDX8VertexRing() {
    Release();
    m_pkDevice->Release();
}

void QmDX8VertexRing::Release() {
    if (m_pkVB) m_pkVB->Release();
    m_pkVB = nullptr;
}

IDirect3DVertexBuffer8* QmDX8VertexRing::Reserve(std::uint32_t uiBytes, std::uint32_t& uiOffsetOut,
                                                 std::uint32_t& uiLockFlagsOut) {
    // Grow to the request, in whole 16-byte units with room to spare.
    if (uiBytes > m_uiSize) {
        Release();
        m_uiSize = (uiBytes % 16 == 0) ? uiBytes : (uiBytes / 16) * 16 + 32;
    }
    // A buffer on first use and after a purge.
    if (!m_pkVB) {
        if (FAILED(m_pkDevice->CreateVertexBuffer(m_uiSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, m_uiFVF,
                                                  D3DPOOL_DEFAULT, &m_pkVB))) {
            m_pkVB = nullptr;
        }
        if (!m_pkVB) return nullptr;
        m_uiPosition = 0;
    }
    // Wrap with a discard when the rest is too short; else append without overwriting.
    if (m_uiSize - m_uiPosition < uiBytes) {
        uiOffsetOut = 0;
        m_uiPosition = uiBytes;
    } else {
        uiOffsetOut = m_uiPosition;
        m_uiPosition += uiBytes;
    }
    uiLockFlagsOut = uiOffsetOut == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    return m_pkVB;
}
