// Registration of drawables with the DX8 renderer's buffer groups.
#include "engine/render/qm_dx8_buffer_group_manager.h"

#include <algorithm>

#include "engine/render/qm_dx8_vertex_pool.h"
#include "engine/render/qm_screen_polygon.h"
#include "engine/render/qm_screen_texture.h"
#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_tri_based_geom_data.h"

// Owns the buffer groups and moves drawables in and out of them. AddGeometry registers a
// hardware-skinned mesh as one record per skin partition, and other geometry, or a skin that
// cannot be partitioned, as a single record. Removal needs no group argument, because each record
// points back to its group. When a removal brings that group's use count to 0, the group is purged
// but stays in the list until DestroyGroup or the manager's destructor deletes it.
QmDX8BufferGroupManager::QmDX8BufferGroupManager(IDirect3DDevice8* pkDevice) : m_pkDevice(pkDevice) {
    m_pkDevice->AddRef();
    m_kGroups.reserve(1);
}

QmDX8BufferGroupManager::~QmDX8BufferGroupManager() {
    // The private and streaming groups drop their remaining records as they are deleted, so
    // drawables that live longer are left with null instead of a dangling pointer. The manager's
    // own device reference goes last.
    for (QmDX8BufferGroup* pkGroup : m_kGroups) delete pkGroup;
    QmDX8IdleRecords::FreeAll();
    m_pkDevice->Release();
}

// The manager keeps ownership of the group it answers. An unknown kind answers null and adds
// nothing to the list.
QmDX8BufferGroup* QmDX8BufferGroupManager::CreateGroup(std::uint32_t uiKind) {
    QmDX8BufferGroup* pkGroup = nullptr;
    if (uiKind == QmDX8BufferGroup::KIND_POOLED) pkGroup = new QmDX8PooledBufferGroup(m_pkDevice);
    else if (uiKind == QmDX8BufferGroup::KIND_PRIVATE) pkGroup = new QmDX8PrivateBufferGroup(m_pkDevice);
    else if (uiKind == QmDX8BufferGroup::KIND_STREAMING) pkGroup = new QmDX8StreamingBufferGroup(m_pkDevice);
    if (pkGroup) m_kGroups.push_back(pkGroup);
    return pkGroup;
}

bool QmDX8BufferGroupManager::DestroyGroup(QmDX8BufferGroup* pkGroup) {
    auto it = std::find(m_kGroups.begin(), m_kGroups.end(), pkGroup);
    // A group with live records is refused because drawables still point at them. Null and groups
    // of another manager are refused too.
    if (!pkGroup || it == m_kGroups.end() || pkGroup->GetUseCount() != 0) return false;
    *it = m_kGroups.back();
    // The last group has taken the freed place, so the list order changes: removing A from A, B, C
    // leaves C, B.
    m_kGroups.pop_back();
    delete pkGroup;
    return true;
}

namespace {

// Every partition blends from at most the bones a draw can hold.
bool PartitionsFit(const QmSkinPartition* pkSet, std::uint32_t uiBones) {
    // A set without partitions passes, so the caller tests for an empty set separately.
    for (std::uint32_t i = 0; i < pkSet->GetPartitionCount(); ++i)
        if (pkSet->GetPartitions()[i].m_usBones > uiBones) return false;
    return true;
}

}  // namespace

bool QmDX8BufferGroupManager::AddGeometry(QmDX8BufferGroup* pkGroup, QmGeometryData* pkData, QmSkinInstance* pkSkin,
                                          std::uint32_t uiBonesPerPartition, std::uint32_t uiBonesPerVertex) {
    if (!pkGroup || !pkData) return false;
    QmSkinData* pkSkinData = IsHardwareSkinned(pkSkin) ? pkSkin->GetSkinData() : nullptr;
    auto* pkMesh = QmDynamicCast<QmTriBasedGeomData>(pkData);
    if (pkSkinData && pkMesh) {
        // Hardware path: the partitions of the skin, made once and kept on the skin data.
        QmSkinPartition* pkSet = pkSkinData->GetPartition();
        // The first partition stands for the whole set, since all are registered together. The
        // records hang on the skin data, so a second skin instance sharing it is also answered
        // false.
        if (pkSet && pkSet->GetPartitionCount() && pkSet->GetPartitions()[0].m_pvRendererData) return false;
        // A set made for more bones than one draw can blend (one loaded from a file, say) is
        // made again for this device.
        const std::uint32_t uiPerPartition = std::min(uiBonesPerPartition ? uiBonesPerPartition : m_uiMaxBones, MAX_BLEND_BONES);
        // A vertex cannot use more bones than its partition holds: a request for 8 with 4 per
        // partition becomes 4.
        const std::uint32_t uiPerVertex = std::min(uiBonesPerVertex ? uiBonesPerVertex : m_uiMaxBones, uiPerPartition);
        if (pkSet && !PartitionsFit(pkSet, uiPerPartition)) pkSet = nullptr;
        if (!pkSet || !pkSet->GetPartitionCount()) {
            QmRef<QmSkinPartition> spMade = new QmSkinPartition;
            // Both limits are narrowed to 8 bits here, so the cap must stay within 255; 300 would
            // arrive as 44.
            if (spMade->MakePartitions(pkMesh, pkSkinData, std::uint8_t(uiPerPartition), std::uint8_t(uiPerVertex))) {
                pkSkinData->SetPartition(spMade);
                // pkSet is used after spMade goes out of scope, so it relies on the skin data
                // keeping the set alive.
                pkSet = spMade;
            } else {
                pkSet = nullptr;
            }
        }
        if (pkSet && pkSet->GetPartitionCount()) {
            for (std::uint32_t i = 0; i < pkSet->GetPartitionCount(); ++i)
                pkGroup->CreatePartitionData(&pkSet->GetPartitions()[i]);
            return true;
        }
        // A skin that cannot be cut under the bone limit is blended in software instead of
        // being registered with no drawable part at all.
    }
    if (pkData->GetRendererData()) return false;
    return pkGroup->CreateGeometryData(pkData, pkSkin) != nullptr;
}

bool QmDX8BufferGroupManager::ReleasePartitions(QmSkinPartition* pkSet) {
    if (!pkSet || !pkSet->GetPartitionCount()) return false;
    QmSkinPartition::Partition* pkPartitions = pkSet->GetPartitions();
    auto* pkFirst = static_cast<QmDX8DrawableBuffers*>(pkPartitions[0].m_pvRendererData);
    // The group is read before the loop because the loop deletes the record that names it.
    // AddGeometry puts a whole set into one group, so checking this one for emptiness is enough.
    QmDX8BufferGroup* pkFirstGroup = pkFirst ? pkFirst->m_pkGroup : nullptr;
    bool bReleased = false;
    for (std::uint32_t i = 0; i < pkSet->GetPartitionCount(); ++i) {
        auto* pkBuffers = static_cast<QmDX8DrawableBuffers*>(pkPartitions[i].m_pvRendererData);
        if (!pkBuffers) continue;
        pkBuffers->m_pkGroup->ReleasePartitionData(&pkPartitions[i]);
        bReleased = true;
    }
    // Purging waits until all partitions are released, as the use count reaches 0 only after the
    // last record has gone.
    if (bReleased && pkFirstGroup && pkFirstGroup->GetUseCount() == 0) pkFirstGroup->Purge();
    return bReleased;
}

bool QmDX8BufferGroupManager::RemoveGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin) {
    QmSkinData* pkSkinData = pkSkin ? pkSkin->GetSkinData() : nullptr;
    QmSkinPartition* pkSet = pkSkinData ? pkSkinData->GetPartition() : nullptr;
    if (pkSet && pkSet->GetPartitionCount()) return ReleasePartitions(pkSet);
    auto* pkBuffers = pkData ? static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData()) : nullptr;
    if (!pkBuffers) return false;
    // Fetched first, since the release below deletes the record holding this pointer.
    QmDX8BufferGroup* pkGroup = pkBuffers->m_pkGroup;
    pkGroup->ReleaseGeometryData(pkData);
    // For a streaming group this deletes its rings; for a private group it does nothing, as each
    // buffer went with its record.
    if (pkGroup->GetUseCount() == 0) pkGroup->Purge();
    return true;
}

bool QmDX8BufferGroupManager::AddScreenTexture(QmDX8BufferGroup* pkGroup, QmScreenTexture* pkTexture) {
    if (!pkGroup || !pkTexture || pkTexture->GetRendererData()) return false;
    return pkGroup->CreateScreenTextureData(pkTexture) != nullptr;
}

bool QmDX8BufferGroupManager::AddScreenPolygon(QmDX8BufferGroup* pkGroup, QmScreenPolygon* pkPolygon) {
    if (!pkGroup || !pkPolygon || pkPolygon->GetRendererData()) return false;
    return pkGroup->CreateScreenPolygonData(pkPolygon) != nullptr;
}

bool QmDX8BufferGroupManager::RemoveScreenTexture(QmScreenTexture* pkTexture) {
    QmDX8DrawableBuffers* pkBuffers = pkTexture ? pkTexture->GetRendererData() : nullptr;
    if (!pkBuffers) return false;
    // Same order as in RemoveGeometry: take the group, release the record, then purge the group if
    // it is empty.
    QmDX8BufferGroup* pkGroup = pkBuffers->m_pkGroup;
    pkGroup->ReleaseScreenTextureData(pkTexture);
    if (pkGroup->GetUseCount() == 0) pkGroup->Purge();
    return true;
}

bool QmDX8BufferGroupManager::RemoveScreenPolygon(QmScreenPolygon* pkPolygon) {
    QmDX8DrawableBuffers* pkBuffers = pkPolygon ? pkPolygon->GetRendererData() : nullptr;
    if (!pkBuffers) return false;
    QmDX8BufferGroup* pkGroup = pkBuffers->m_pkGroup;
    pkGroup->ReleaseScreenPolygonData(pkPolygon);
    if (pkGroup->GetUseCount() == 0) pkGroup->Purge();
    return true;
}

// Gives up only the vertex space; the record stays registered with its index buffer and still
// counts as in use.
void QmDX8BufferGroupManager::ReleaseChunk(QmDX8DrawableBuffers* pkBuffers) {
    if (pkBuffers->m_pkGroup) pkBuffers->m_pkGroup->FreeChunk(pkBuffers);
    // Needed for streaming groups, whose FreeChunk does nothing and would leave the record
    // pointing at the shared span.
    pkBuffers->m_pkChunk = nullptr;
}

void QmDX8BufferGroupManager::PurgeDynamicGroups() {
    // Unlike the removal paths, this purges even while records are live. They stay registered but
    // need a new AllocateChunk before they are drawn again. Private groups are not dynamic and
    // keep their buffers.
    for (QmDX8BufferGroup* pkGroup : m_kGroups) {
        if (pkGroup->IsDynamic()) pkGroup->Purge();
    }
}
