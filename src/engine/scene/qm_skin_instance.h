#pragma once
// QmSkinInstance: binds a skinned triangle geometry to a skeleton in the scene: a root parent
// and one scene object per bone of the shared QmSkinData. The skeleton is owned by the scene
// graph (plain pointers here) and must outlive the instance. Deform, called by the renderer,
// blends the mesh by the bones straight into a vertex buffer.
//
// Loading: a file whose instance names a missing skin, a bone count other than the skin's, or
// a root or bone that nothing else in the file keeps alive is refused or left without that
// link, so the instance never points at a freed object; the operations skip missing bones.

#include <cstdint>

#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_object.h"

class QmAVObject;
class QmSkinData;

class QmSkinInstance : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmSkinInstance();
    // Shares the skin data; bones (uiBones entries of the skin's count) are copied.
    QmSkinInstance(QmSkinData* pkSkinData, QmAVObject* pkRootParent, QmAVObject* const* ppkBones);
    ~QmSkinInstance() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void AfterLink() override;

    // The skinned mesh's model bound from the bones' world transforms.
    void ComputeModelBound(QmBoundSphere* pkOut) const;
    bool IsSkeletonCopied() const;
    void CopySkinData(QmSkinInstance* pkOther) const;

    // Blends positions (and unit normals, when both normal arrays are given) by the bones into
    // outputs uiStrideBytes apart. Weights naming a vertex at or past uiVertexCount are skipped.
    void Deform(const QmPoint3* pkModelPositions, const QmPoint3* pkModelNormals, std::uint32_t uiVertexCount,
                QmPoint3* pkOutPositions, QmPoint3* pkOutNormals, std::uint32_t uiStrideBytes) const;

    QmSkinData* GetSkinData() const;
    QmAVObject* GetRootParent() const { return m_pkRootParent; }
    std::uint32_t GetBoneCount() const;
    QmAVObject* GetBone(std::uint32_t i) const;
    std::uint32_t GetDeformStamp() const { return m_uiDeformStamp; }
    void SetDeformStamp(std::uint32_t uiStamp) { m_uiDeformStamp = uiStamp; }

private:
    QmRef<QmSkinData> m_spSkinData;
    QmAVObject* m_pkRootParent = nullptr;
    QmAVObject** m_ppkBones = nullptr;  // the skin data's bone count entries
    std::uint32_t m_uiDeformStamp = 0xFFFFFFFFu;
};
