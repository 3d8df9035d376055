#pragma once
// QmFltAnimationNode: a flip-book switch that steps through its children over a period, forward
// or (with m_bBounce, flags bit 11) forward and back; the child is chosen at every draw from the
// time of the last update.

#include "engine/scene/qm_switch_node.h"

class QmFltAnimationNode : public QmSwitchNode {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmFltAnimationNode() = default;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void DrawVisible(QmCamera* pkCamera) override;
    void AddChild(QmAVObject* pkChild, bool bUseFreeSlot = false) override;
    QmRef<QmAVObject> ReplaceChildAt(std::uint32_t uiIndex, QmAVObject* pkChild) override;

    // Chooses the active child for a time (s).
    void SelectChildAt(float fTime);

    float GetPeriod() const { return m_fPeriod; }
    void SetPeriod(float fPeriod) { m_fPeriod = fPeriod; }
    bool GetBounce() const { return GetFlagBits(SUBCLASS_BIT_11); }
    void SetBounce(bool bBounce) { SetFlagBits(SUBCLASS_BIT_11, bBounce); }

private:
    float m_fPeriod = 1.0f;  // s
};
