// Index buffers of the DX8 renderer: packed index lists and the shared connectivity buffers.
#include "engine/render/qm_dx8_index_buffer_manager.h"

#include <cstring>

namespace {

// Logged by both temporary-buffer methods as well, so this text alone doesn't show which lock
// failed.
constexpr const char* LOCK_FAILED = "QmDX8IndexBufferManager::PackBuffer> Failed to lock index buffer\n";

}  // namespace

QmDX8IndexBufferManager::QmDX8IndexBufferManager(IDirect3DDevice8* pkDevice) : m_pkDevice(pkDevice) {
    // Holds the device until the destructor, which needs it to unbind the index buffer.
    if (m_pkDevice) m_pkDevice->AddRef();
}

QmDX8IndexBufferManager::~QmDX8IndexBufferManager() {
    m_kRings.EmptyAll();
    // Without a device no temporary buffer can have been made, so nothing is left to release.
    if (!m_pkDevice) return;
    // The device holds its own reference to the bound index buffer; unbinding lets that buffer go
    // before the references below are dropped. The device itself is released last.
    m_pkDevice->SetIndices(nullptr, 0);
    if (m_pkTempPointIB) m_pkTempPointIB->Release();
    if (m_pkTempLineIB) m_pkTempLineIB->Release();
    m_pkDevice->Release();
    m_pkDevice = nullptr;
}

void QmDX8IndexBufferManager::ReleaseTempBuffers() {
    m_kRings.Empty(D3DPOOL_DEFAULT);
    if (m_pkTempPointIB) m_pkTempPointIB->Release();
    // Nulled so that Fits fails on the next resize, which then makes a new buffer instead of using
    // a released one.
    m_pkTempPointIB = nullptr;
    if (m_pkTempLineIB) m_pkTempLineIB->Release();
    m_pkTempLineIB = nullptr;
}

bool QmDX8IndexBufferManager::Fits(IDirect3DIndexBuffer8* pkBuffer, std::uint32_t uiBytes, std::uint32_t uiUsage,
                                   std::uint32_t uiPool) {
    D3DINDEXBUFFER_DESC kDesc;
    // The order matters: the description is read only after a non-null buffer has filled it. Usage
    // and pool must match exactly, but a larger size is accepted, which is how buffers get reused
    // without shrinking.
    return pkBuffer && SUCCEEDED(pkBuffer->GetDesc(&kDesc)) && kDesc.Format == D3DFMT_INDEX16 &&
           kDesc.Type == D3DRTYPE_INDEXBUFFER && kDesc.Usage == uiUsage && kDesc.Pool == uiPool &&
           kDesc.Size >= uiBytes;
}

IDirect3DIndexBuffer8* QmDX8IndexBufferManager::CreateBuffer(std::uint32_t uiBytes, std::uint32_t uiUsage,
                                                             std::uint32_t uiPool, const char* pcOperation) {
    IDirect3DIndexBuffer8* pkBuffer = nullptr;
    // A success code with a null buffer counts as failure too, so callers need only test the
    // answer for null.
    if (FAILED(m_pkDevice->CreateIndexBuffer(uiBytes, uiUsage, D3DFMT_INDEX16, uiPool, &pkBuffer)) || !pkBuffer) {
        Debug("QmDX8IndexBufferManager::CreateIndexBuffer FAILED");
        Debug(pcOperation);
        return nullptr;
    }
    return pkBuffer;
}

IDirect3DIndexBuffer8* QmDX8IndexBufferManager::PackBuffer(const std::uint16_t* pusIndices, std::uint32_t uiIndexCount,
                                                           IDirect3DIndexBuffer8* pkExisting, std::uint32_t& uiSizeOut,
                                                           std::uint32_t uiPool, std::uint32_t uiUsage) {
    if (!m_pkDevice || !pusIndices) return nullptr;
    // Two bytes per 16-bit index: 36 indices take 72 bytes.
    const std::uint32_t uiBytes = uiIndexCount * 2;
    IDirect3DIndexBuffer8* pkBuffer = pkExisting;
    if (!Fits(pkExisting, uiBytes, uiUsage, uiPool)) {
        // The caller's reference to the old buffer is used up here, and also when the lock fails
        // below. The caller must therefore replace its pointer with the answer, even a null one.
        if (pkExisting) pkExisting->Release();
        pkBuffer = CreateBuffer(uiBytes, uiUsage, uiPool,
                                "QmDX8IndexBufferManager::PackBuffer> Failed to create index buffer\n");
        if (!pkBuffer) return nullptr;
        // Written only when a new buffer is made; a reused buffer leaves the caller's recorded
        // size as it was.
        uiSizeOut = uiBytes;
    }
    std::uint8_t* pucData = nullptr;
    if (FAILED(pkBuffer->Lock(0, uiBytes, &pucData, 0)) || !pucData) {
        Debug(LOCK_FAILED);
        // The failure test also covers a lock that succeeded but gave no pointer, so the buffer is
        // unlocked before it is released.
        pkBuffer->Unlock();
        pkBuffer->Release();
        return nullptr;
    }
    std::memcpy(pucData, pusIndices, uiBytes);
    pkBuffer->Unlock();
    return pkBuffer;
}

IDirect3DIndexBuffer8* QmDX8IndexBufferManager::ResizeTempPointConnectivity(std::uint32_t uiQuadCount,
                                                                            std::uint32_t uiUsage,
                                                                            std::uint32_t uiPool) {
    if (!m_pkDevice || uiQuadCount == 0) return nullptr;
    // Each quad is two triangles, so six 2-byte indices: 10 quads take 120 bytes.
    const std::uint32_t uiBytes = uiQuadCount * 12;
    if (!Fits(m_pkTempPointIB, uiBytes, uiUsage, uiPool)) {
        if (m_pkTempPointIB) m_pkTempPointIB->Release();
        // The result replaces the member straight away, so a failed creation leaves it null and
        // not pointing at the buffer just released.
        m_pkTempPointIB = CreateBuffer(
            uiBytes, uiUsage, uiPool, "QmDX8IndexBufferManager::ResizeTempPointConnectivity> Failed to create index buffer\n");
        if (!m_pkTempPointIB) return nullptr;
    }
    std::uint8_t* pucData = nullptr;
    if (FAILED(m_pkTempPointIB->Lock(0, uiBytes, &pucData, 0)) || !pucData) {
        Debug(LOCK_FAILED);
        m_pkTempPointIB->Unlock();
        m_pkTempPointIB->Release();
        // Dropped after a failed lock, so the shared return below answers null and the next call
        // starts afresh.
        m_pkTempPointIB = nullptr;
    } else {
        auto* pus = reinterpret_cast<std::uint16_t*>(pucData);
        for (std::uint32_t i = 0; i < uiQuadCount; ++i) {
            // Quad i owns vertices 4i to 4i+3. Quad 2 gives 8, 9, 10 and 8, 10, 11, two triangles
            // sharing the diagonal 8-10. The count isn't checked against MAX_QUADS here; past it
            // the base wraps to 0 and quads would reuse the first vertices.
            const auto usBase = static_cast<std::uint16_t>(4 * i);
            const std::uint16_t ausQuad[6] = {usBase, std::uint16_t(usBase + 1), std::uint16_t(usBase + 2),
                                              usBase, std::uint16_t(usBase + 2), std::uint16_t(usBase + 3)};
            std::memcpy(pus + 6 * i, ausQuad, sizeof(ausQuad));
        }
        m_pkTempPointIB->Unlock();
    }
    // Records the bytes of this request, which may be fewer than a reused buffer really holds.
    m_uiTempPointIBSize = uiBytes;
    return m_pkTempPointIB;
}

IDirect3DIndexBuffer8* QmDX8IndexBufferManager::ResizeTempLineConnectivity(std::uint32_t uiVertexCount,
                                                                           const std::uint8_t* pucConnect,
                                                                           std::uint32_t& uiIndexCountOut,
                                                                           std::uint32_t uiUsage,
                                                                           std::uint32_t uiPool) {
    if (!m_pkDevice || uiVertexCount == 0 || !pucConnect) return nullptr;
    // Each vertex starts at most one line of two 2-byte indices, so 4 bytes per vertex cover the
    // worst case, with room for one more pair. Four vertices take 20 bytes.
    const std::uint32_t uiBytes = uiVertexCount * 4 + 4;
    if (!Fits(m_pkTempLineIB, uiBytes, uiUsage, uiPool)) {
        if (m_pkTempLineIB) m_pkTempLineIB->Release();
        m_pkTempLineIB = CreateBuffer(
            uiBytes, uiUsage, uiPool, "QmDX8IndexBufferManager::ResizeTempLineConnectivity> Failed to create index buffer\n");
        if (!m_pkTempLineIB) return nullptr;
    }
    // Reset after creation succeeds, so a failed lock reports 0 indices, while the earlier null
    // returns leave the caller's value unchanged.
    uiIndexCountOut = 0;
    std::uint8_t* pucData = nullptr;
    if (FAILED(m_pkTempLineIB->Lock(0, uiBytes, &pucData, 0)) || !pucData) {
        Debug(LOCK_FAILED);
        m_pkTempLineIB->Unlock();
        m_pkTempLineIB->Release();
        m_pkTempLineIB = nullptr;
    } else {
        auto* pus = reinterpret_cast<std::uint16_t*>(pucData);
        // The output count is also the write position, so it must start at 0 and advance by the
        // two indices of each pair.
        auto Append = [&](std::uint32_t uiA, std::uint32_t uiB) {
            const std::uint16_t ausPair[2] = {std::uint16_t(uiA), std::uint16_t(uiB)};
            std::memcpy(pus + uiIndexCountOut, ausPair, sizeof(ausPair));
            uiIndexCountOut += 2;
        };
        // Flag i joins vertex i to the next one. With four vertices and flags 1, 0, 1, 1 the loop
        // writes 0-1 and 2-3, and the closing step adds 3-0, for 6 indices.
        for (std::uint32_t i = 0; i + 1 < uiVertexCount; ++i) {
            if (pucConnect[i]) Append(i, i + 1);
        }
        // The last vertex's flag closes the sequence back to vertex 0.
        if (pucConnect[uiVertexCount - 1]) Append(uiVertexCount - 1, 0);
        m_pkTempLineIB->Unlock();
    }
    // Again the requested bytes, not the part filled: unset flags leave the tail unwritten, so
    // draws must go by the index count.
    m_uiTempLineIBSize = uiBytes;
    return m_pkTempLineIB;
}

// --- Rings --------------------------------------------------------------------------------------

QmDX8IndexBufferManager::Rings::Ring* QmDX8IndexBufferManager::FindRing(std::uint32_t uiUsage, std::uint32_t uiFormat,
                                                                       std::uint32_t uiPool) {
    return m_kRings.FindRing(uiUsage, uiFormat, uiPool);
}

IDirect3DIndexBuffer8* QmDX8IndexBufferManager::GetRingBuffer(std::uint32_t uiLength, std::uint32_t uiUsage,
                                                              std::uint32_t uiFormat, std::uint32_t uiPool) {
    if (!m_pkDevice) return nullptr;
    // The ring decides when a new buffer is needed and passes its length in uiBytes. Usage, format
    // and pool come from this request, so a new buffer matches the ring it joins.
    return m_kRings.TakeBuffer(uiLength, uiUsage, uiFormat, uiPool,
                               [&](std::uint32_t uiBytes, D3DINDEXBUFFER_DESC* pkDesc) {
                                   return CreateIndexBuffer(uiBytes, uiUsage, uiFormat, uiPool, pkDesc);
                               });
}

IDirect3DIndexBuffer8* QmDX8IndexBufferManager::CreateIndexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage,
                                                                  std::uint32_t uiFormat, std::uint32_t uiPool,
                                                                  D3DINDEXBUFFER_DESC* pkDescOut) {
    IDirect3DIndexBuffer8* pkBuffer = nullptr;
    // Unlike CreateBuffer this takes the format from the caller and checks the device itself,
    // because it can be called from outside.
    if (!m_pkDevice || FAILED(m_pkDevice->CreateIndexBuffer(uiLength, uiUsage, uiFormat, uiPool, &pkBuffer)) ||
        !pkBuffer) {
        Debug("QmDX8IndexBufferManager::CreateIndexBuffer FAILED");
        return nullptr;
    }
    // The description is optional and is left untouched when creation fails.
    if (pkDescOut) pkBuffer->GetDesc(pkDescOut);
    return pkBuffer;
}
