#pragma once
// QmDirectionalLight: light from one direction, column 0 of its world rotation.

#include "engine/scene/qm_light.h"

class QmDirectionalLight : public QmLight {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmDirectionalLight() = default;

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int EffectKind() const override { return DIRECTIONAL_LIGHT; }
    void UpdateWorldTransform() override;

    const QmPoint3& GetWorldDirection() const { return m_kWorldDir; }

private:
    QmPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};  // unit, world frame
};
