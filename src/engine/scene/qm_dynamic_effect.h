#pragma once
// QmDynamicEffect: a scene object that acts on the subtrees of the nodes it is linked to
// (lights and the texture effect). It has a place in the scene but no world bound. The links to
// the nodes are plain pointers on both sides; each side removes itself from the other when it
// is destroyed. Lights take effect through the effect state pushed down to the geometry
// (RebuildEffectState after linking or unlinking).

#include <cstdint>

#include "engine/scene/qm_av_object.h"

class QmNode;

class QmDynamicEffect : public QmAVObject {
    QM_DECLARE_TYPE_RECORD

public:
    enum EffectType { AMBIENT_LIGHT = 0, DIRECTIONAL_LIGHT = 1, POINT_LIGHT = 2, SPOT_LIGHT = 3, TEXTURE_EFFECT = 4 };
    using NodeList = QmPtrList<QmNode*>;

    QmDynamicEffect();
    ~QmDynamicEffect() override;

    void LoadFromStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    bool HasWorldBound() const override { return false; }

    virtual int EffectKind() const = 0;

    void AddAffectedNode(QmNode* pkNode);
    void RemoveAffectedNode(QmNode* pkNode);
    void RemoveAllAffectedNodes();
    const NodeList& GetAffectedNodeList() const { return m_kAffectedNodes; }

    bool GetSwitch() const { return m_ucSwitch != 0; }
    void SetSwitch(bool bOn) { m_ucSwitch = bOn ? 1 : 0; }
    std::uint32_t GetIndex() const { return m_uiIndex; }
    std::uint32_t GetRevision() const { return m_uiRevision; }
    void* GetExtraPointer() const { return m_pvExtra; }
    void SetExtraPointer(void* pvExtra) { m_pvExtra = pvExtra; }
    // Marks a change the renderer must pick up (animated colours, for one).
    void RaiseRevision() { ++m_uiRevision; }

protected:
    void CopyMembers(QmDynamicEffect* pkClone) const;

private:
    std::uint8_t m_ucSwitch = 1;
    std::uint32_t m_uiIndex;
    void* m_pvExtra = nullptr;
    std::uint32_t m_uiRevision = 1;
    NodeList m_kAffectedNodes;

    static inline std::uint32_t ms_uiNextIndex = 1;
};
