#pragma once
// QmCollisionSwitch: switches collision tests and picking of its subtree on or off
// (m_bPropagate, flags bit 10, set in a new node).

#include "engine/scene/qm_node.h"

class QmCollisionSwitch : public QmNode {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmCollisionSwitch();

    QmObject* MakeDuplicate() override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    bool TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;
    int FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override;
    bool Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) override;

    bool GetPropagate() const { return GetFlagBits(SUBCLASS_BIT_10); }
    void SetPropagate(bool bOn) { SetFlagBits(SUBCLASS_BIT_10, bOn); }
};
