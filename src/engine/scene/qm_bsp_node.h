#pragma once
// QmBSPNode: splits space with a plane and draws its two children in an order that depends on
// the camera's side (the far side first). It has exactly two child slots.

#include "engine/scene/qm_node.h"

class QmBSPNode : public QmNode {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmBSPNode();

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void ApplyTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void UpdateWorldTransform() override;

    const QmPlane& GetModelPlane() const { return m_kModelPlane; }
    void SetModelPlane(const QmPlane& kPlane) { m_kModelPlane = kPlane; }
    const QmPlane& GetWorldPlane() const { return m_kWorldPlane; }
    // 1 positive side, 2 negative side, 0 on the plane (looking along it).
    int WhichSide(const QmCamera* pkCamera) const;

private:
    QmPlane m_kModelPlane;
    QmPlane m_kWorldPlane;
};
