// Registration of drawables with the DX8 renderer's buffer groups.
#include "engine/render/qm_dx8_buffer_group_manager.h"

#include <algorithm>

#include "engine/render/qm_dx8_vertex_pool.h"
#include "engine/render/qm_screen_polygon.h"
#include "engine/render/qm_screen_texture.h"
#include "engine/scene/qm_geometry_data.h"

QmDX8BufferGroupManager::QmDX8BufferGroupManager(IDirect3DDevice8* pkDevice) : m_pkDevice(pkDevice) {
    m_pkDevice->AddRef();
    m_kGroups.reserve(1);
}

QmDX8BufferGroupManager::~QmDX8BufferGroupManager() {
    for (QmDX8BufferGroup* pkGroup : m_kGroups) delete pkGroup;
    QmDX8IdleRecords::FreeAll();
    m_pkDevice->Release();
}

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
    if (!pkGroup || it == m_kGroups.end() || pkGroup->GetUseCount() != 0) return false;
    *it = m_kGroups.back();
    m_kGroups.pop_back();
    delete pkGroup;
    return true;
}

bool QmDX8BufferGroupManager::AddGeometry(QmDX8BufferGroup* pkGroup, QmGeometryData* pkData, QmSkinInstance* pkSkin) {
    if (!pkGroup || !pkData || pkData->GetRendererData()) return false;
    return pkGroup->CreateGeometryData(pkData, pkSkin) != nullptr;
}

bool QmDX8BufferGroupManager::RemoveGeometry(QmGeometryData* pkData, QmSkinInstance* /*pkSkin*/) {
    auto* pkBuffers = pkData ? static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData()) : nullptr;
    if (!pkBuffers) return false;
    QmDX8BufferGroup* pkGroup = pkBuffers->m_pkGroup;
    pkGroup->ReleaseGeometryData(pkData);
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

void QmDX8BufferGroupManager::ReleaseChunk(QmDX8DrawableBuffers* pkBuffers) {
    if (pkBuffers->m_pkGroup) pkBuffers->m_pkGroup->FreeChunk(pkBuffers);
    pkBuffers->m_pkChunk = nullptr;
}

void QmDX8BufferGroupManager::PurgeDynamicGroups() {
    for (QmDX8BufferGroup* pkGroup : m_kGroups) {
        if (pkGroup->IsDynamic()) pkGroup->Purge();
    }
}
