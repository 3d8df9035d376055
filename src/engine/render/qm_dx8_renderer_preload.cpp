// Geometry preloading of the DX8 renderer: a shape registered ahead of drawing gets its vertex
// space at once and is packed at the next frame's opening, every entry sharing one vertex buffer
// written under one lock of that buffer; afterwards the arrays the caller does not keep may go.
#include <algorithm>

#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"
#include "engine/render/qm_dx8_vs_declaration.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_renderer_specific_property.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_tri_strips_data.h"

// Returns false when there is nothing to register: no geometry, no geometry path, data that is
// neither triangles nor strips, or a skin the hardware cannot blend. True means only that the
// shape was registered; QueueRepack may still have found no span for it, and nothing is packed
// before RunPendingRepacks.
bool QmDX8Renderer::PreloadGeometry(QmGeometry* pkGeometry, int iReleaseFlags, QmRendererSpecificProperty* pkSpecific,
                                    int iBonesPerPartition, int iBonesPerVertex) {
    QmGeometryData* pkData = pkGeometry && m_pkGeometry ? pkGeometry->ModelData() : nullptr;
    if (!QmDynamicCast<QmTriShapeData>(pkData) && !QmDynamicCast<QmTriStripsData>(pkData)) return false;
    QmSkinInstance* pkSkin = pkGeometry->GetSkinInstance();
    // A skin asks for the device's blend matrices here; without four there is nothing to preload.
    if (pkSkin && !m_pkGeometry->m_spGroups->IsHardwareSkinned(pkSkin)) return false;
    // Negative bone counts become 0 before the unsigned conversion; -1 would otherwise turn into
    // 4294967295.
    m_pkGeometry->m_spGroups->AddGeometry(m_pkGeometry->m_pkDefaultGroup, pkData, pkSkin,
                                         std::uint32_t(std::max(iBonesPerPartition, 0)),
                                         std::uint32_t(std::max(iBonesPerVertex, 0)));
    PendingRepack kEntry;
    kEntry.m_spData = pkData;
    kEntry.m_spSkin = pkSkin;
    kEntry.m_uiReleaseFlags = std::uint32_t(iReleaseFlags);
    QmRendererSpecificData* pkSpecificData = pkSpecific ? pkSpecific->GetData() : nullptr;
    // The kind number is checked because the static_cast after it checks nothing; data of another
    // kind leaves the entry without a declaration, and the ordinary layout is used.
    if (pkSpecificData && pkSpecificData->RendererKind() == 7) {
        auto* pkPlanner = static_cast<QmDX8PlannerData*>(pkSpecificData);
        kEntry.m_spDeclaration = pkPlanner->Declaration();
        kEntry.m_spSource = pkPlanner->DataSource();
    }
    if (QmSkinPartition* pkSet = DrawnPartitions(pkSkin)) {
        kEntry.m_spPartitions = pkSet;
        // Each partition has its own record and so its own entry. One kEntry is reused for them
        // all, which works because QueueRepack stores a copy. A partition that already has a span
        // is skipped, so preloading twice queues it once.
        for (std::uint32_t i = 0; i < pkSet->GetPartitionCount(); ++i) {
            kEntry.m_pkPartition = &pkSet->GetPartitions()[i];
            auto* R = static_cast<QmDX8DrawableBuffers*>(kEntry.m_pkPartition->m_pvRendererData);
            if (R && !R->m_pkChunk) QueueRepack(kEntry, R);
        }
        return true;
    }
    auto* R = static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData());
    if (R && !R->m_pkChunk) QueueRepack(kEntry, R);
    return true;
}

// Writes the vertex layout into the record, takes a span from the record's group and files a copy
// of the entry under the span's vertex buffer. The count, format and stride must be set before
// AllocateChunk, which is given nothing but the record.
void QmDX8Renderer::QueueRepack(const PendingRepack& kEntry, QmDX8DrawableBuffers* R) {
    QmGeometryData* pkData = kEntry.m_spData;
    const QmDX8VertexLayout kLayout = QmDX8VertexBufferManager::ComputeVertexLayout(pkData, kEntry.m_pkPartition);
    std::uint32_t uiFVF = kLayout.m_uiFVF, uiStride = kLayout.m_uiStride;
    if (kEntry.m_spDeclaration) {
        std::uint32_t uiHandle = 0, uiDeclaredStride = 0;
        // The declaration's layout of stream 0 replaces the computed format and stride. If it
        // cannot give one, the computed values stand, and PackPending repeats the same test to
        // choose the matching packer.
        if (kEntry.m_spDeclaration->GetStreamLayout(uiHandle, uiDeclaredStride, 0)) {
            uiFVF = uiHandle;
            uiStride = uiDeclaredStride;
        }
    }
    R->m_uiVertexCount = kEntry.m_pkPartition ? kEntry.m_pkPartition->m_usVertices : pkData->ActiveVertexCount();
    R->m_uiFVF = uiFVF;
    R->m_uiVertexStride = uiStride;
    R->m_uiFlags = (pkData->GetNormals() ? QmDX8DrawableBuffers::FLAG_NORMALS : 0u) |
                   kLayout.m_uiTextureSets << QmDX8DrawableBuffers::TEXTURE_SETS_SHIFT;
    // An empty shape or a record without a group gets no span and is not queued. The record then
    // still has no span, so a later preload tries again.
    if (R->m_uiVertexCount == 0 || !R->m_pkGroup) return;
    QmDX8VertexSpan* pkChunk = R->m_pkGroup->AllocateChunk(R);
    if (!pkChunk) return;
    R->m_pkChunk = pkChunk;
    // The entry remembers the span as well as the record, so that PackPending can tell whether the
    // record still owns it.
    PendingRepack kQueued = kEntry;
    kQueued.m_pkChunk = pkChunk;
    auto it = std::find_if(m_kPendingRepacks.begin(), m_kPendingRepacks.end(),
                           [&](const auto& kList) { return kList.first == pkChunk->m_pkVB; });
    if (it == m_kPendingRepacks.end()) {
        m_kPendingRepacks.emplace_back(pkChunk->m_pkVB, std::vector<PendingRepack>{});
        it = std::prev(m_kPendingRepacks.end());
    }
    // New entries go to the front, so the entries of one buffer are packed in reverse: queued A,
    // B, C, they are written C, B, A.
    it->second.insert(it->second.begin(), std::move(kQueued));
}

// Writes one queued entry's vertices and indices. pucPreLocked points at the start of this entry's
// span inside a range the caller has locked, or is null when no shared lock is held.
bool QmDX8Renderer::PackPending(PendingRepack& kEntry, std::uint8_t* pucPreLocked) {
    QmGeometryData* pkData = kEntry.m_spData;
    auto* R = static_cast<QmDX8DrawableBuffers*>(kEntry.m_pkPartition ? kEntry.m_pkPartition->m_pvRendererData
                                                                       : pkData->GetRendererData());
    // The record may have lost its span since it was queued (its group purged, say).
    if (!R || R->m_pkChunk != kEntry.m_pkChunk) return false;
    QmDX8VertexSpan* pkChunk = nullptr;
    std::uint32_t uiHandle = 0, uiStride = 0;
    if (kEntry.m_spDeclaration && kEntry.m_spDeclaration->GetStreamLayout(uiHandle, uiStride, 0)) {
        pkChunk = kEntry.m_spDeclaration->PackStream(pkData, kEntry.m_spSkin, kEntry.m_pkPartition, kEntry.m_spSource,
                                                     R->m_pkChunk, 0, pucPreLocked);
    } else if (kEntry.m_pkPartition) {
        pkChunk = m_pkGeometry->m_spVertices->PackSkinPartition(pkData, kEntry.m_pkPartition, R->m_pkChunk, pucPreLocked);
    } else {
        pkChunk = m_pkGeometry->m_spVertices->PackGeometry(pkData, kEntry.m_spSkin, true, R->m_pkChunk, pucPreLocked);
    }
    if (!pkChunk) return false;
    // The packer may answer with another span than the one it was offered. The old one is released
    // first, while the record still points to it, and only then replaced.
    if (pkChunk != R->m_pkChunk) {
        m_pkGeometry->m_spGroups->ReleaseChunk(R);
        R->m_pkChunk = pkChunk;
    }
    // The indices too, so that the geometry's lists may go afterwards.
    if (kEntry.m_pkPartition) {
        R->m_uiIndexCount = kEntry.m_pkPartition->IndexCount();
        PackIndices(R, R->m_pusIndices, false);
    } else {
        PackIndices(R, PrepareCounts(R, pkData), false);
    }
    // In a dynamic group the change flags stay set, so the data still counts as changed after this
    // pack.
    if (!R->m_pkGroup->IsDynamic()) pkData->SetChangedFlags(0);
    return true;
}

void QmDX8Renderer::RunPendingRepacks() {
    if (m_kPendingRepacks.empty() || !m_pkGeometry) return;
    // The list is taken over before the loop, so an entry queued meanwhile lands in the emptied
    // member and waits for the next run. The clear gives the moved-from vector a known state.
    auto kPending = std::move(m_kPendingRepacks);
    m_kPendingRepacks.clear();
    for (auto& [pkVB, kEntries] : kPending) {
        // Entries sharing the buffer: the range from the lowest start to the highest end is
        // locked once and every entry written at its own place in it.
        std::uint8_t* pucLocked = nullptr;
        std::uint32_t uiLow = 0;
        if (kEntries.size() > 1) {
            uiLow = kEntries.front().m_pkChunk->m_uiOffset;
            std::uint32_t uiHigh = 0;
            // With spans at offset 256, size 128, and offset 1024, size 64, uiLow is 256 and
            // uiHigh 1088. The lock covers 832 bytes, and the second entry is written at pucLocked
            // + 768.
            for (const PendingRepack& k : kEntries) {
                uiLow = std::min(uiLow, k.m_pkChunk->m_uiOffset);
                uiHigh = std::max(uiHigh, k.m_pkChunk->m_uiOffset + k.m_pkChunk->m_uiSize);
            }
            // If the lock fails, every entry is passed null, just as a lone entry is, and the
            // unlock is skipped.
            pucLocked = QmDX8VertexBufferManager::LockChunk(pkVB, uiLow, uiHigh - uiLow, 0);
        }
        for (PendingRepack& k : kEntries)
            PackPending(k, pucLocked ? pucLocked + (k.m_pkChunk->m_uiOffset - uiLow) : nullptr);
        if (pucLocked) QmDX8VertexBufferManager::UnlockChunk(pkVB);
    }
    // Arrays go only after all buffers are packed. Partitions of one skin share the same geometry
    // data, so releasing after the first entry would take away vertices the next one still reads.
    for (auto& [pkVB, kEntries] : kPending)
        for (PendingRepack& k : kEntries) ReleasePreloadedArrays(k);
}

void QmDX8Renderer::ReleasePreloadedArrays(PendingRepack& kEntry) {
    const std::uint32_t uiFlags = kEntry.m_uiReleaseFlags;
    if (!(uiFlags & PRELOAD_RELEASE)) return;
    QmGeometryData* pkData = kEntry.m_spData;
    // Only 0x01: every array goes; otherwise the kept ones are named.
    const bool bAll = uiFlags == PRELOAD_RELEASE;
    // With PRELOAD_RELEASE and PRELOAD_KEEP_POSITIONS set, positions are handed back to the data
    // while normals, colors and textures become null. Without PRELOAD_RELEASE the keep bits are
    // never looked at.
    const auto Keep = [&](std::uint32_t uiBit) { return !bAll && (uiFlags & uiBit); };
    const std::uint16_t usSets = pkData->GetTextureSets();
    // The vertex count is passed on unchanged even when every array goes. A skin with three
    // partitions comes through here three times with the same data, and later rounds pass the
    // surviving pointers again.
    pkData->ReplaceData(pkData->GetVertexCount(), Keep(PRELOAD_KEEP_POSITIONS) ? pkData->GetVertices() : nullptr,
                        Keep(PRELOAD_KEEP_NORMALS) ? pkData->GetNormals() : nullptr,
                        Keep(PRELOAD_KEEP_COLORS) ? pkData->GetColors() : nullptr,
                        Keep(PRELOAD_KEEP_TEXTURES) ? pkData->GetTextures() : nullptr);
    pkData->SetTextureSetCount(usSets);  // the passes are still planned for the packed sets
    if (QmSkinPartition::Partition* pkPartition = kEntry.m_pkPartition) {
        if (uiFlags & PRELOAD_KEEP_PARTITION) return;
        // The bones and strip lengths stay: drawing needs them.
        delete[] pkPartition->m_pfWeights;
        delete[] pkPartition->m_pusVertexMap;
        delete[] pkPartition->m_pucBonePalette;
        delete[] pkPartition->m_pusTriList;
        // Nulled because delete[] on null does nothing, so a second release of the same partition
        // does no harm.
        pkPartition->m_pfWeights = nullptr;
        pkPartition->m_pusVertexMap = nullptr;
        pkPartition->m_pucBonePalette = nullptr;
        pkPartition->m_pusTriList = nullptr;
        // The record may still point at the triangle list just freed, so its index pointer is
        // cleared too.
        if (auto* R = static_cast<QmDX8DrawableBuffers*>(pkPartition->m_pvRendererData)) R->m_pusIndices = nullptr;
        return;
    }
    if (uiFlags & PRELOAD_KEEP_LISTS) return;
    if (auto* pkShape = QmDynamicCast<QmTriShapeData>(pkData)) {
        // The triangle count survives without its list; the strips below likewise keep their count
        // and lengths and lose only the indices.
        pkShape->SetTriangles(pkShape->GetTriangleCount(), nullptr);
    } else if (auto* pkStrips = QmDynamicCast<QmTriStripsData>(pkData)) {
        pkStrips->SetStrips(pkStrips->GetStripCount(), pkStrips->GetStripLengths(), nullptr);
    }
    if (auto* R = static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData())) R->m_pusIndices = nullptr;
}
