// Vertex layouts and vertex packing of the DX8 renderer.
#include "engine/render/qm_dx8_vertex_buffer_manager.h"

#include <algorithm>
#include <cstring>

#include "engine/render/qm_dx8_color_local.h"
#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_skin_instance.h"

QmDX8VertexBufferManager::QmDX8VertexBufferManager(IDirect3DDevice8* pkDevice) : m_pkDevice(pkDevice) {
    m_pkDevice->AddRef();
}

QmDX8VertexBufferManager::~QmDX8VertexBufferManager() { m_pkDevice->Release(); }

QmDX8VertexLayout QmDX8VertexBufferManager::ComputeVertexLayout(const QmGeometryData* pkData) {
    QmDX8VertexLayout k;
    k.m_uiFVF = D3DFVF_XYZ;
    k.m_uiStride = 12;
    if (pkData->GetNormals()) {
        k.m_uiFVF |= D3DFVF_NORMAL;
        k.m_uiNormalOffset = k.m_uiStride;
        k.m_uiStride += 12;
    }
    if (pkData->GetColors()) {
        k.m_uiFVF |= D3DFVF_DIFFUSE;
        k.m_uiColorOffset = k.m_uiStride;
        k.m_uiStride += 4;
    }
    // At least one (possibly unwritten) coordinate pair; the format field holds at most eight.
    const std::uint32_t uiSets = pkData->GetTextures() ? pkData->GetTextureSets() : 0;
    k.m_uiTextureSets = std::min(uiSets, MAX_TEXTURE_SETS);
    const std::uint32_t uiDeclared = std::max(1u, k.m_uiTextureSets);
    k.m_uiFVF |= uiDeclared << D3DFVF_TEXCOUNT_SHIFT;
    k.m_uiTextureOffset = k.m_uiStride;
    k.m_uiStride += 8 * uiDeclared;
    return k;
}

QmDX8VertexSpan* QmDX8VertexBufferManager::AllocateChunk(QmDX8DrawableBuffers* pkBuffers) {
    return pkBuffers->m_pkGroup ? pkBuffers->m_pkGroup->AllocateChunk(pkBuffers) : nullptr;
}

std::uint8_t* QmDX8VertexBufferManager::LockChunk(IDirect3DVertexBuffer8* pkVB, std::uint32_t uiOffset,
                                                  std::uint32_t uiSize, std::uint32_t uiFlags) {
    std::uint8_t* puc = nullptr;
    if (!pkVB || FAILED(pkVB->Lock(uiOffset, uiSize, &puc, uiFlags))) return nullptr;
    return puc;
}

bool QmDX8VertexBufferManager::UnlockChunk(IDirect3DVertexBuffer8* pkVB) { return pkVB && SUCCEEDED(pkVB->Unlock()); }

QmDX8VertexSpan* QmDX8VertexBufferManager::PackGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin, bool bFullFill,
                                                        QmDX8VertexSpan* pkExisting, std::uint8_t* pucPreLocked) {
    // 1-2. Count and layout, kept in the record.
    auto* pkBuffers = static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData());
    const std::uint32_t uiVertices = pkData->ActiveVertexCount();
    if (uiVertices == 0 || !pkBuffers) return nullptr;
    const QmDX8VertexLayout kLayout = ComputeVertexLayout(pkData);
    pkBuffers->m_uiFVF = kLayout.m_uiFVF;
    pkBuffers->m_uiVertexStride = kLayout.m_uiStride;
    pkBuffers->m_uiVertexCount = uiVertices;
    if (pucPreLocked) {
        WriteGeometry(pkData, pkSkin, bFullFill, kLayout, pucPreLocked);
        return pkExisting;
    }
    // 3. Reuse a span only while its own size holds the vertices: a piece cut from a larger
    // shared buffer must not be overrun by geometry that grew.
    const std::uint32_t uiBytes = uiVertices * kLayout.m_uiStride;
    QmDX8VertexSpan* pkChunk = pkExisting;
    D3DVERTEXBUFFER_DESC kDesc;
    if (!pkChunk || !pkChunk->m_pkVB || FAILED(pkChunk->m_pkVB->GetDesc(&kDesc)) ||
        kDesc.Format != D3DFMT_VERTEXDATA || kDesc.FVF != kLayout.m_uiFVF || pkChunk->m_uiSize < uiBytes) {
        pkChunk = AllocateChunk(pkBuffers);
        bFullFill = true;
        if (!pkChunk) return nullptr;
    }
    std::uint8_t* pucOut = LockChunk(pkChunk->m_pkVB, pkChunk->m_uiOffset, uiBytes, pkChunk->m_uiLockFlags);
    if (!pucOut) return nullptr;
    WriteGeometry(pkData, pkSkin, bFullFill, kLayout, pucOut);
    return UnlockChunk(pkChunk->m_pkVB) ? pkChunk : nullptr;
}

void QmDX8VertexBufferManager::WriteGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin, bool bFullFill,
                                             const QmDX8VertexLayout& kLayout, std::uint8_t* pucOut) const {
    const std::uint32_t uiVertices = pkData->ActiveVertexCount();
    const std::uint32_t uiStride = kLayout.m_uiStride;
    const QmPoint3* pkNormals = pkData->GetNormals();
    // 4. Positions and normals: blended once per frame for a skin, else copied.
    if (pkSkin) {
        if (pkSkin->GetDeformStamp() != m_uiFrameID) {
            pkSkin->SetDeformStamp(m_uiFrameID);
            pkSkin->Deform(pkData->GetVertices(), pkNormals, pkData->GetVertexCount(),
                           reinterpret_cast<QmPoint3*>(pucOut + kLayout.m_uiPositionOffset),
                           pkNormals ? reinterpret_cast<QmPoint3*>(pucOut + kLayout.m_uiNormalOffset) : nullptr,
                           uiStride);
        }
        if (!bFullFill) return;  // colours and coordinates are already in place
    } else {
        const QmPoint3* pkPositions = pkData->GetVertices();
        for (std::uint32_t v = 0; pkPositions && v < uiVertices; ++v)
            std::memcpy(pucOut + v * uiStride + kLayout.m_uiPositionOffset, &pkPositions[v], 12);
        for (std::uint32_t v = 0; pkNormals && v < uiVertices; ++v)
            std::memcpy(pucOut + v * uiStride + kLayout.m_uiNormalOffset, &pkNormals[v], 12);
    }
    // 5. Colours and texture sets.
    if (const QmRGBA* pkColors = pkData->GetColors()) {
        for (std::uint32_t v = 0; v < uiVertices; ++v) {
            const std::uint32_t uiColor = QmDX8VertexColorWord(pkColors[v]);
            std::memcpy(pucOut + v * uiStride + kLayout.m_uiColorOffset, &uiColor, 4);
        }
    }
    for (std::uint32_t s = 0; s < kLayout.m_uiTextureSets; ++s) {
        const QmPoint2D* pkSet = pkData->TextureSet(static_cast<std::uint16_t>(s));
        for (std::uint32_t v = 0; pkSet && v < uiVertices; ++v)
            std::memcpy(pucOut + v * uiStride + kLayout.m_uiTextureOffset + 8 * s, &pkSet[v], 8);
    }
}
