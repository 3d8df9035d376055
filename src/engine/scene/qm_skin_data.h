#pragma once
// QmSkinData: the bind pose of a skinned mesh, shared by every skin instance and copy that uses
// it. For each bone: the transform from the skin's model space into the bone's space, a sphere
// around the bone's vertices in bone space, and the vertices the bone moves with their weights.
// The partitions a renderer makes for a bone limit are kept here once made (or loaded).
//
// Weights name mesh vertices by index; the data does not know its mesh, so every user checks
// the index against its own vertex count (deformation, partitioning).

#include <cstdint>

#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_xform.h"

class QmSkinPartition;

struct QmSkinWeight {
    std::uint16_t m_usVertex = 0;
    float m_fWeight = 0.0f;  // non-dimensional
};

// One bone's bind data; owns its weight array.
struct QmSkinBoneData {
    QmSkinBoneData() = default;
    ~QmSkinBoneData() { delete[] m_pkWeights; }
    QmSkinBoneData(const QmSkinBoneData&) = delete;
    QmSkinBoneData& operator=(const QmSkinBoneData&) = delete;

    // Takes ownership of the array.
    void SetWeights(QmSkinWeight* pkWeights, std::uint16_t usCount) {
        if (pkWeights != m_pkWeights) delete[] m_pkWeights;
        m_pkWeights = pkWeights;
        m_usWeights = usCount;
    }

    QmXform m_kSkinToBone;
    QmBoundSphere m_kBound;
    QmSkinWeight* m_pkWeights = nullptr;
    std::uint16_t m_usWeights = 0;
};

class QmSkinData : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmSkinData();
    // Takes the bone array (new[]); the bones' bounds are computed from the vertices.
    QmSkinData(std::uint32_t uiBones, QmSkinBoneData* pkBones, const QmXform& kRootParentToSkin,
               const QmPoint3* pkVertices);
    ~QmSkinData() override;

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

    // Each bone's sphere around its weighted vertices, moved into bone space.
    void ComputeBoneBounds(const QmPoint3* pkVertices);
    // map[old vertex] = new vertex or -1 (dropped); uiMapSize bounds the map.
    void RemapVertexIndices(const std::int32_t* piMap, std::uint32_t uiMapSize);
    // One weight per vertex and bone, the sum of that vertex's weights.
    void MergeDuplicateWeights();

    std::uint32_t GetBoneCount() const { return m_uiBones; }
    QmSkinBoneData* GetBones() const { return m_pkBones; }
    const QmXform& GetRootParentToSkin() const { return m_kRootParentToSkin; }
    void SetRootParentToSkin(const QmXform& kXform) { m_kRootParentToSkin = kXform; }
    QmSkinPartition* GetPartition() const;
    void SetPartition(QmSkinPartition* pkPartition);

private:
    QmRef<QmSkinPartition> m_spPartition;
    QmXform m_kRootParentToSkin;
    std::uint32_t m_uiBones = 0;
    QmSkinBoneData* m_pkBones = nullptr;
};
