/*
 * Declares a QmLight subclass without fields of its own, which reports AMBIENT_LIGHT as its effect
 * kind and overrides duplication and debug text.
 */
#pragma once
// QmAmbientLight: light without place or direction.

#include "engine/scene/qm_light.h"

class QmAmbientLight : public QmLight {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmAmbientLight() = default;

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int EffectKind() const override { return AMBIENT_LIGHT; }
};
