#pragma once
// QmSwitchNode: shows (draws and picks) only the child whose index is set, -1 for none. With
// m_bUpdateOnlyActive (flags bit 10, set in a new node) only the active child is updated, its
// bound refitted and tested for collision; a child that becomes active between updates is
// brought up to date at its first draw.

#include <cstdint>

#include "engine/scene/qm_node.h"

class QmSwitchNode : public QmNode {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmSwitchNode();

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void UpdateControllersAt(float fTime) override;
    void UpdateDown(float fTime, bool bUpdateControllers) override;
    void UpdateAnimated(float fTime) override;
    void UpdateAnimatedRigid(float fTime) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void RefitWorldBound() override;
    bool Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) override;
    // With only the active child updated, only it collides; otherwise the node's own form.
    bool TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;
    int FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;

    void AddChild(QmAVObject* pkChild, bool bUseFreeSlot = false) override;
    QmRef<QmAVObject> RemoveChild(QmAVObject* pkChild) override;
    QmRef<QmAVObject> RemoveChildAt(std::uint32_t uiIndex) override;
    QmRef<QmAVObject> ReplaceChildAt(std::uint32_t uiIndex, QmAVObject* pkChild) override;

    int GetActiveIndex() const { return m_iIndex; }
    void SetActiveIndex(int iIndex) { m_iIndex = iIndex; }
    bool GetUpdateOnlyActive() const { return GetFlagBits(SUBCLASS_BIT_10); }
    void SetUpdateOnlyActive(bool bOn) { SetFlagBits(SUBCLASS_BIT_10, bOn); }
    // The active child, or null when the index names no child.
    QmAVObject* GetActiveChild() const;

protected:
    // The other side's object against one child of this node, through a fresh entry made from
    // pkA (same owner and limits, bounds to be tested anew).
    static int CollideChild(bool bFind, float fDt, QmAVObject* pkChild, QmCollisionEntry* pkA, QmCollisionEntry* pkB);
    int CollideActive(bool bFind, float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB);
    void CopyMembers(QmSwitchNode* pkClone) const;
    void UpdateActiveAnimated(float fTime, bool bRigidForm);
    void StampActiveChild();
    void ClampIndexAfterRemoval();

    int m_iIndex = -1;
    float m_fLastUpdateTime = 0.0f;  // s
    std::uint32_t m_uiUpdateCounter = 1;
    QmTArray<std::uint32_t> m_kStamps{1, 1};
    std::uint8_t m_ucLastUpdateControllers = 1;
};
