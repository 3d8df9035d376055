#pragma once
// QmDX8BufferGroupManager owns the renderer's buffer groups and registers drawables with them.
//
// A group whose last drawable leaves through RemoveGeometry purges its buffers and is refilled
// lazily by the next allocation. Skinned geometry is registered whole and blended in software by
// the packer when the device has fewer than four blend matrices; with four or more its skin is
// cut into partitions of that many bones (kept on the skin data) and every partition gets a
// record of its own, drawn with the device's blend matrices. Groups live until DestroyGroup
// (only when empty) or the manager's destruction.

#include <cstdint>
#include <vector>

#include "engine/render/qm_dx8_buffer_group.h"
#include "engine/scene/qm_ref_object.h"

class QmDX8BufferGroupManager : public QmRefObject {
public:
    // Blend matrices one draw uses at most: three weights per vertex and the implied fourth.
    static constexpr std::uint32_t MAX_BLEND_BONES = 4;

    explicit QmDX8BufferGroupManager(IDirect3DDevice8* pkDevice);
    ~QmDX8BufferGroupManager() override;

    // A new group of kind 0 (shared), 1 or 2; null for any other kind.
    QmDX8BufferGroup* CreateGroup(std::uint32_t uiKind);
    // True when the group was empty and ours, and is gone.
    bool DestroyGroup(QmDX8BufferGroup* pkGroup);
    static bool IsGroupEmpty(const QmDX8BufferGroup* pkGroup) { return !pkGroup || pkGroup->GetUseCount() == 0; }
    // False when the geometry (or, for hardware skinning, its first partition) already has a
    // record. Both bone limits default to the manager's when 0.
    bool AddGeometry(QmDX8BufferGroup* pkGroup, QmGeometryData* pkData, QmSkinInstance* pkSkin,
                     std::uint32_t uiBonesPerPartition = 0, std::uint32_t uiBonesPerVertex = 0);
    // With a partitioned skin, the partitions' records go (the geometry's own is not looked at);
    // false when none had one. Otherwise the geometry's record; false when it had none.
    bool RemoveGeometry(QmGeometryData* pkData, QmSkinInstance* pkSkin);
    // Every partition record of the set goes; false when none had one.
    bool ReleasePartitions(QmSkinPartition* pkPartitions);
    // True when the skin is drawn with the device's blend matrices (four or more).
    bool IsHardwareSkinned(const QmSkinInstance* pkSkin) const { return pkSkin && m_uiMaxBones >= 4; }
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
