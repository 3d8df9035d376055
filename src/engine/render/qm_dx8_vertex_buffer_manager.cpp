// Vertex layouts and vertex packing of the DX8 renderer.
#include "engine/render/qm_dx8_vertex_buffer_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/qm_dx8_buffer_group_manager.h"
#include "engine/render/qm_dx8_color_local.h"
#include "engine/render/qm_dx8_diagnostics.h"
#include "engine/render/qm_dx8_texture_data.h"
#include "engine/render/qm_screen_polygon.h"
#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_skin_instance.h"

QmDX8VertexBufferManager::QmDX8VertexBufferManager(IDirect3DDevice8* pkDevice) : m_pkDevice(pkDevice) {
    m_pkDevice->AddRef();
}

QmDX8VertexBufferManager::~QmDX8VertexBufferManager() {
    m_kRings.EmptyAll();
    m_pkDevice->Release();
}

QmDX8VertexBufferManager::Rings::Ring* QmDX8VertexBufferManager::FindRing(std::uint32_t uiUsage, std::uint32_t uiFVF,
                                                                         std::uint32_t uiPool) {
    return m_kRings.FindRing(uiUsage, uiFVF, uiPool);
}

IDirect3DVertexBuffer8* QmDX8VertexBufferManager::GetRingBuffer(std::uint32_t uiLength, std::uint32_t uiUsage,
                                                                std::uint32_t uiFVF, std::uint32_t uiPool) {
    return m_kRings.TakeBuffer(uiLength, uiUsage, uiFVF, uiPool,
                               [&](std::uint32_t uiBytes, D3DVERTEXBUFFER_DESC* pkDesc) {
                                   return CreateVertexBuffer(uiBytes, uiUsage, uiFVF, uiPool, pkDesc);
                               });
}

IDirect3DVertexBuffer8* QmDX8VertexBufferManager::CreateVertexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage,
                                                                    std::uint32_t uiFVF, std::uint32_t uiPool,
                                                                    D3DVERTEXBUFFER_DESC* pkDescOut) {
    IDirect3DVertexBuffer8* pkBuffer = nullptr;
    const HRESULT hr = m_pkDevice->CreateVertexBuffer(uiLength, uiUsage, uiFVF, uiPool, &pkBuffer);
    if (FAILED(hr) || !pkBuffer) {
        m_kMessages.push_back(std::string("QmDX8VertexBufferManager::CreateVertexBuffer FAILED\n    ") +
                              QmDX8ResultName(hr));
        return nullptr;
    }
    if (pkDescOut) pkBuffer->GetDesc(pkDescOut);
    return pkBuffer;
}

std::uint32_t QmDX8VertexBufferManager::BlendBones(const QmSkinPartition::Partition& kPartition) {
    return kPartition.m_pucBonePalette ? kPartition.m_usBones : kPartition.m_usBonesPerVertex;
}

QmDX8VertexLayout QmDX8VertexBufferManager::ComputeVertexLayout(const QmGeometryData* pkData,
                                                                const QmSkinPartition::Partition* pkPartition) {
    QmDX8VertexLayout k;
    k.m_uiFVF = D3DFVF_XYZ;
    k.m_uiStride = 12;
    if (pkPartition && pkPartition->m_usBonesPerVertex) {
        k.m_uiFVF = D3DFVF_XYZB3;
        k.m_uiStride += 12;
    }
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
    // Count and layout, kept in the record.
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
    const std::uint32_t uiBytes = uiVertices * kLayout.m_uiStride;
    QmDX8VertexSpan* pkChunk = SpanFor(pkBuffers, pkExisting, kLayout.m_uiFVF, uiBytes);
    if (!pkChunk) return nullptr;
    if (pkChunk != pkExisting) bFullFill = true;
    std::uint8_t* pucOut = LockChunk(pkChunk->m_pkVB, pkChunk->m_uiOffset, uiBytes, pkChunk->m_uiLockFlags);
    if (!pucOut) return nullptr;
    WriteGeometry(pkData, pkSkin, bFullFill, kLayout, pucOut);
    return UnlockChunk(pkChunk->m_pkVB) ? pkChunk : nullptr;
}

QmDX8VertexSpan* QmDX8VertexBufferManager::SpanFor(QmDX8DrawableBuffers* pkBuffers, QmDX8VertexSpan* pkExisting,
                                                   std::uint32_t uiFVF, std::uint32_t uiBytes) {
    // Reuse a span only while its own size holds the vertices: a piece cut from a larger shared
    // buffer must not be overrun by geometry that grew.
    D3DVERTEXBUFFER_DESC kDesc;
    if (pkExisting && pkExisting->m_pkVB && SUCCEEDED(pkExisting->m_pkVB->GetDesc(&kDesc)) &&
        kDesc.Format == D3DFMT_VERTEXDATA && kDesc.FVF == uiFVF && pkExisting->m_uiSize >= uiBytes) {
        return pkExisting;
    }
    return AllocateChunk(pkBuffers);
}

QmDX8VertexSpan* QmDX8VertexBufferManager::PackSkinPartition(QmGeometryData* pkData,
                                                             QmSkinPartition::Partition* pkPartition,
                                                             QmDX8VertexSpan* pkExisting, std::uint8_t* pucPreLocked) {
    auto* pkBuffers = pkPartition ? static_cast<QmDX8DrawableBuffers*>(pkPartition->m_pvRendererData) : nullptr;
    if (!pkBuffers || !pkData || pkPartition->m_usVertices == 0 || !pkPartition->m_pusVertexMap) return nullptr;
    const QmDX8VertexLayout kLayout = ComputeVertexLayout(pkData, pkPartition);
    pkBuffers->m_uiFVF = kLayout.m_uiFVF;
    pkBuffers->m_uiVertexStride = kLayout.m_uiStride;
    pkBuffers->m_uiVertexCount = pkPartition->m_usVertices;
    if (pucPreLocked) {
        WritePartition(pkData, *pkPartition, kLayout, pucPreLocked);
        return pkExisting;
    }
    const std::uint32_t uiBytes = pkPartition->m_usVertices * kLayout.m_uiStride;
    QmDX8VertexSpan* pkChunk = SpanFor(pkBuffers, pkExisting, kLayout.m_uiFVF, uiBytes);
    if (!pkChunk) return nullptr;
    std::uint8_t* pucOut = LockChunk(pkChunk->m_pkVB, pkChunk->m_uiOffset, uiBytes, pkChunk->m_uiLockFlags);
    if (!pucOut) return nullptr;
    WritePartition(pkData, *pkPartition, kLayout, pucOut);
    return UnlockChunk(pkChunk->m_pkVB) ? pkChunk : nullptr;
}

void QmDX8VertexBufferManager::WritePartition(QmGeometryData* pkData, const QmSkinPartition::Partition& kPartition,
                                              const QmDX8VertexLayout& kLayout, std::uint8_t* pucOut) const {
    const std::uint32_t uiStride = kLayout.m_uiStride;
    const std::uint32_t uiGeometryVertices = pkData->GetVertexCount();
    const QmPoint3* pkPositions = pkData->GetVertices();
    const QmPoint3* pkNormals = pkData->GetNormals();
    const QmRGBA* pkColors = pkData->GetColors();
    const std::uint32_t uiStored = kPartition.m_usBonesPerVertex;
    const std::uint32_t n = BlendBones(kPartition);
    for (std::uint32_t v = 0; v < kPartition.m_usVertices; ++v) {
        std::uint8_t* pucVertex = pucOut + v * uiStride;
        // The map comes from files: a vertex the geometry does not have stays zero.
        const std::uint32_t g = kPartition.m_pusVertexMap[v];
        if (g >= uiGeometryVertices) {
            std::memset(pucVertex, 0, uiStride);
            continue;
        }
        if (pkPositions) std::memcpy(pucVertex + kLayout.m_uiPositionOffset, &pkPositions[g], 12);
        // Weight of each partition bone: stored by bone, or spread out through the palette.
        float afWeights[QmDX8BufferGroupManager::MAX_BLEND_BONES] = {};
        const float* pfRow = kPartition.m_pfWeights ? kPartition.m_pfWeights + std::size_t(v) * uiStored : nullptr;
        for (std::uint32_t k = 0; pfRow && k < uiStored; ++k) {
            const std::uint32_t uiBone = kPartition.m_pucBonePalette ? kPartition.m_pucBonePalette[std::size_t(v) * uiStored + k] : k;
            if (uiBone < QmDX8BufferGroupManager::MAX_BLEND_BONES) afWeights[uiBone] += pfRow[k];
        }
        float fSum = 0.0f;
        for (std::uint32_t k = 0; k < n && k < QmDX8BufferGroupManager::MAX_BLEND_BONES; ++k) fSum += afWeights[k];
        const float fRemainder = 1.0f - fSum;
        if (std::fabs(fRemainder) > 1e-5f) {
            char acText[96];
            std::snprintf(acText, sizeof acText, "ILLEGAL WEIGHTS! Vertex %4d - Weight Sum %8.5f  (%8.5f)\n", int(v),
                          double(1.0f - fRemainder), double(fRemainder));
            QmDX8Diagnostics::DebuggerOutput(acText);
        }
        // The device implies the last weight as one minus the others; with one or three bones
        // the last is written too, into the slot after them.
        const std::uint32_t uiWritten = (n == 1 || n == 3) ? n : (n ? n - 1 : 0);
        std::memcpy(pucVertex + kLayout.m_uiWeightOffset, afWeights, 4 * std::min(uiWritten, 3u));
        if (pkNormals) std::memcpy(pucVertex + kLayout.m_uiNormalOffset, &pkNormals[g], 12);
        if (pkColors) {
            const std::uint32_t uiColor = QmDX8VertexColorWord(pkColors[g]);
            std::memcpy(pucVertex + kLayout.m_uiColorOffset, &uiColor, 4);
        }
        for (std::uint32_t s = 0; s < kLayout.m_uiTextureSets; ++s) {
            const QmPoint2D* pkSet = pkData->TextureSet(static_cast<std::uint16_t>(s));
            if (pkSet) std::memcpy(pucVertex + kLayout.m_uiTextureOffset + 8 * s, &pkSet[g], 8);
        }
    }
}

void QmDX8VertexBufferManager::WriteGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin, bool bFullFill,
                                             const QmDX8VertexLayout& kLayout, std::uint8_t* pucOut) const {
    const std::uint32_t uiVertices = pkData->ActiveVertexCount();
    const std::uint32_t uiStride = kLayout.m_uiStride;
    const QmPoint3* pkNormals = pkData->GetNormals();
    // Positions and normals: blended once per frame for a skin, else copied.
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
    // Colours and texture sets.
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

// --- Screen items -------------------------------------------------------------------------------

std::uint8_t* QmDX8VertexBufferManager::LockScreenSpan(QmDX8DrawableBuffers* pkBuffers, std::uint32_t uiFVF,
                                                       std::uint32_t uiStride, std::uint32_t uiVertices,
                                                       QmDX8VertexSpan*& pkChunk) {
    pkBuffers->m_uiFVF = uiFVF;
    pkBuffers->m_uiVertexStride = uiStride;
    pkBuffers->m_uiVertexCount = uiVertices;
    // Reused only at exactly this size: screen items are small and change size rarely.
    const std::uint32_t uiBytes = uiVertices * uiStride;
    // A span cut from a shared pool buffer is its own size, not its buffer's: comparing the
    // buffer's size would never match and cut a new span at every repack.
    D3DVERTEXBUFFER_DESC kDesc;
    if (!pkChunk || !pkChunk->m_pkVB || FAILED(pkChunk->m_pkVB->GetDesc(&kDesc)) ||
        kDesc.Format != D3DFMT_VERTEXDATA || kDesc.FVF != uiFVF || pkChunk->m_uiSize != uiBytes ||
        (!pkChunk->m_pkOwner && kDesc.Size != uiBytes)) {
        pkChunk = AllocateChunk(pkBuffers);
        if (!pkChunk) return nullptr;
    }
    return LockChunk(pkChunk->m_pkVB, pkChunk->m_uiOffset, uiBytes, pkChunk->m_uiLockFlags);
}

namespace {

// A screen item's vertex format: the position part, then a colour and one coordinate set when
// the item has them.
struct ScreenVertexLayout {
    std::uint32_t m_uiFVF, m_uiStride, m_uiColorOffset = 0, m_uiUVOffset = 0;
    ScreenVertexLayout(std::uint32_t uiPositionFVF, std::uint32_t uiPositionBytes, bool bColors, bool bUVs)
        : m_uiFVF(uiPositionFVF), m_uiStride(uiPositionBytes) {
        if (bColors) {
            m_uiColorOffset = m_uiStride;
            m_uiFVF |= D3DFVF_DIFFUSE;
            m_uiStride += 4;
        }
        if (bUVs) {
            m_uiUVOffset = m_uiStride;
            m_uiFVF |= D3DFVF_TEX1;
            m_uiStride += 8;
        }
    }
    void WriteExtras(std::uint8_t* pucVertex, const QmRGBA* pkColor, const QmPoint2D* pkUV) const {
        if (pkColor) {
            const std::uint32_t uiColor = QmDX8VertexColorWord(*pkColor);
            std::memcpy(pucVertex + m_uiColorOffset, &uiColor, 4);
        }
        if (pkUV) std::memcpy(pucVertex + m_uiUVOffset, pkUV, 8);
    }
};

}  // namespace

QmDX8VertexSpan* QmDX8VertexBufferManager::PackScreenVertices(QmDX8DrawableBuffers* pkBuffers,
                                                              std::uint16_t usVertices, const QmPoint2D* pkPositions,
                                                              const QmRGBA* pkColors, const QmPoint2D* pkUVs,
                                                              QmDX8VertexSpan* pkExisting) {
    if (!pkBuffers || usVertices == 0 || !pkPositions) return nullptr;
    const ScreenVertexLayout kLayout(D3DFVF_XYZRHW, 16, pkColors != nullptr, pkUVs != nullptr);
    QmDX8VertexSpan* pkChunk = pkExisting;
    std::uint8_t* pucOut = LockScreenSpan(pkBuffers, kLayout.m_uiFVF, kLayout.m_uiStride, usVertices, pkChunk);
    if (!pucOut) return nullptr;
    for (std::uint32_t v = 0; v < usVertices; ++v) {
        std::uint8_t* pucVertex = pucOut + v * kLayout.m_uiStride;
        const float afPosition[4] = {pkPositions[v].x, pkPositions[v].y, 0.0f, 1.0f};
        std::memcpy(pucVertex, afPosition, sizeof afPosition);
        kLayout.WriteExtras(pucVertex, pkColors ? &pkColors[v] : nullptr, pkUVs ? &pkUVs[v] : nullptr);
    }
    return UnlockChunk(pkChunk->m_pkVB) ? pkChunk : nullptr;
}

QmDX8VertexSpan* QmDX8VertexBufferManager::PackScreenPolygon(QmScreenPolygon* pkPolygon, float fDepthBase,
                                                             float fDepthScale, QmDX8VertexSpan* pkExisting) {
    QmDX8DrawableBuffers* pkBuffers = pkPolygon ? pkPolygon->GetRendererData() : nullptr;
    const std::uint16_t usVertices = pkPolygon ? pkPolygon->GetVertexCount() : 0;
    if (!pkBuffers || usVertices == 0 || !pkPolygon->GetVertices()) return nullptr;
    const QmRGBA* pkColors = pkPolygon->GetColors();
    const QmPoint2D* pkUVs = pkPolygon->GetTextures();
    const ScreenVertexLayout kLayout(D3DFVF_XYZ, 12, pkColors != nullptr, pkUVs != nullptr);
    QmDX8VertexSpan* pkChunk = pkExisting;
    std::uint8_t* pucOut = LockScreenSpan(pkBuffers, kLayout.m_uiFVF, kLayout.m_uiStride, usVertices, pkChunk);
    if (!pucOut) return nullptr;
    const QmPoint3* pkVertices = pkPolygon->GetVertices();
    for (std::uint32_t v = 0; v < usVertices; ++v) {
        std::uint8_t* pucVertex = pucOut + v * kLayout.m_uiStride;
        // Scaled by the depth so that the screen-space projection divides it out again.
        const float w = fDepthBase + fDepthScale * pkVertices[v].z;
        const float afPosition[3] = {w * pkVertices[v].x, w * pkVertices[v].y, w};
        std::memcpy(pucVertex, afPosition, sizeof afPosition);
        kLayout.WriteExtras(pucVertex, pkColors ? &pkColors[v] : nullptr, pkUVs ? &pkUVs[v] : nullptr);
    }
    return UnlockChunk(pkChunk->m_pkVB) ? pkChunk : nullptr;
}
