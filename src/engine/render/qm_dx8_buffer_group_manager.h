#pragma once
// QmDX8BufferGroupManager owns the renderer's buffer groups and registers drawables with them.
//
// A group whose last drawable leaves through RemoveGeometry purges its buffers and is refilled
// lazily by the next allocation. Skinned geometry is registered whole: the packer blends it in
// software. Groups live until DestroyGroup (only when empty) or the manager's destruction.

#include <cstdint>
#include <vector>

#include "engine/render/qm_dx8_buffer_group.h"
#include "engine/scene/qm_ref_object.h"

class QmDX8BufferGroupManager : public QmRefObject {
public:
    explicit QmDX8BufferGroupManager(IDirect3DDevice8* pkDevice);
    ~QmDX8BufferGroupManager() override;

    // A new group of kind 0 (shared), 1 or 2; null for any other kind.
    QmDX8BufferGroup* CreateGroup(std::uint32_t uiKind);
    // True when the group was empty and ours, and is gone.
    bool DestroyGroup(QmDX8BufferGroup* pkGroup);
    static bool IsGroupEmpty(const QmDX8BufferGroup* pkGroup) { return !pkGroup || pkGroup->GetUseCount() == 0; }
    // False when the geometry already has a record.
    bool AddGeometry(QmDX8BufferGroup* pkGroup, QmGeometryData* pkData, QmSkinInstance* pkSkin);
    // False when the geometry had no record.
    bool RemoveGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin);
    // False when the screen item already has a record.
    bool AddScreenTexture(QmDX8BufferGroup* pkGroup, QmScreenTexture* pkTexture);
    bool AddScreenPolygon(QmDX8BufferGroup* pkGroup, QmScreenPolygon* pkPolygon);
    // False when the screen item had no record.
    bool RemoveScreenTexture(QmScreenTexture* pkTexture);
    bool RemoveScreenPolygon(QmScreenPolygon* pkPolygon);
    // Gives the record's chunk back to its group (a packer answered another one).
    void ReleaseChunk(QmDX8DrawableBuffers* pkBuffers);
    void SetMaxBones(std::uint32_t uiBones) { m_uiMaxBones = uiBones; }
    std::uint32_t GetMaxBones() const { return m_uiMaxBones; }
    std::uint32_t GroupCount() const { return static_cast<std::uint32_t>(m_kGroups.size()); }
    // Purges every streaming group (their rings live in the default pool) before a device reset.
    void PurgeDynamicGroups();

private:
    std::vector<QmDX8BufferGroup*> m_kGroups;
    IDirect3DDevice8* m_pkDevice;
    std::uint32_t m_uiMaxBones = 0;
};
