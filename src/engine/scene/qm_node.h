#pragma once
// QmNode: the interior node of the scene graph. It holds a reference to each child in ordered
// slots (holes keep the other children's indices), a list of the dynamic effects that light its
// subtree (plain pointers on both sides; each side unlinks itself when destroyed), and its
// world bound is the union of its children's. A child belongs to at most one node.

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_tarray.h"

class QmDynamicEffect;

class QmNode : public QmAVObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    using ChildArray = QmTArray<QmRef<QmAVObject>>;
    using EffectList = QmPtrList<QmDynamicEffect*>;

    QmNode();
    ~QmNode() override;

    // --- QmObject operations ---
    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void FixupDuplicate() override;

    // --- Scene-graph operations ---
    void UpdateControllersAt(float fTime) override;
    void StoreModelBound() override;
    void ApplyTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal) override;
    void CreateWorldVertices() override;
    void UpdateWorldVertices() override;
    void DestroyWorldVertices() override;
    void CreateWorldNormals() override;
    void UpdateWorldNormals() override;
    void DestroyWorldNormals() override;
    QmAVObject* FindObjectByName(const char* pcName) override;
    void ComputeUpdateFlags(bool& bNeedsUpdate, bool bParentTransformAnimated, bool& bRigid) override;
    void BuildCollisionTree(int iLeafSize) override;
    void DestroyCollisionTree() override;
    void UpdateDown(float fTime, bool bUpdateControllers) override;
    void UpdateAnimated(float fTime) override;
    void UpdateAnimatedRigid(float fTime) override;
    bool HasWorldBound() const override { return GetFlagBits(VISUAL_MASK); }
    void PushPropertyState(QmPropertyState* pkState) override;
    void PushEffectState(QmDynamicEffectState* pkState) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void UpdateCollisionVolumes() override;
    // Run the two-subtree collision traversal on the pair of entries.
    bool TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;
    int FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;
    // True when this call recorded at least one hit.
    bool Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) override;
    void RefitWorldBound() override;

    // --- Children ---
    virtual void AddChild(QmAVObject* pkChild, bool bUseFreeSlot = false);
    virtual QmRef<QmAVObject> RemoveChild(QmAVObject* pkChild);
    virtual QmRef<QmAVObject> RemoveChildAt(std::uint32_t uiIndex);
    virtual QmRef<QmAVObject> ReplaceChildAt(std::uint32_t uiIndex, QmAVObject* pkChild);
    // RefitWorldBound here, then the parent's, up to the root.
    virtual void UpdateUp();

    std::uint32_t GetArrayCount() const { return m_kChildren.UsedTop(); }
    std::uint32_t GetChildCount() const { return m_kChildren.NonNullCount(); }
    QmAVObject* GetAt(std::uint32_t uiIndex) const { return m_kChildren.ItemAt(uiIndex); }
    const ChildArray& GetChildren() const { return m_kChildren; }

    // --- Effects ---
    void LinkEffect(QmDynamicEffect* pkEffect);
    void UnlinkEffect(QmDynamicEffect* pkEffect);
    void UnlinkAllEffects();
    const EffectList& GetEffectList() const { return m_kEffects; }
    QmRef<QmDynamicEffectState> ComputeEffectState() const;
    QmRef<QmDynamicEffectState> UpdateEffectState(QmDynamicEffectState* pkParentState, bool bCopy) const;

    const QmBoundSphere& GetModelBound() const { return m_kModelBound; }

protected:
    // The transform (kRotate, kTranslate) re-expressed in this node's own frame when bWithLocal
    // is set; otherwise unchanged.
    void TransformInLocalFrame(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal,
                               QmMatrix3x3& kR, QmPoint3& kT) const;

    enum { PICK_MISSED = 0, PICK_HIT = 1, PICK_GO_ON = 2 };
    // The node's own part of a pick: app-cull and bound tests, and the bound-only hit.
    int PickOwnBound(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest);
    // A request for the first hit only that already holds one.
    static bool StopsAtFirstHit(const QmPickRequest& kRequest);
    void CopyMembers(QmNode* pkClone) const;
    // The union of the children's bounds; clears the visual bit when no child has one.
    void RefitOverChildren();
    // Whether pkChild may be placed below this node (it is neither this node nor an ancestor).
    bool CanHoldChild(const QmAVObject* pkChild) const;
    // Dynamic effects of a file are linked by the node; files before 4.1.0.8 listed them head
    // first.
    void LinkLoadedEffects(QmStream& kStream);

    ChildArray m_kChildren{1, 1};
    EffectList m_kEffects;
    QmBoundSphere m_kModelBound;
};
