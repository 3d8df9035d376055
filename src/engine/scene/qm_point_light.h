/*
 * Adds three attenuation coefficients and their accessors to the light base, and raises the
 * light's revision whenever its world transform is updated.
 */
#pragma once
// QmPointLight: light from a point (its world translation) with constant, linear and quadratic
// attenuation.

#include "engine/scene/qm_light.h"

class QmPointLight : public QmLight {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmPointLight() = default;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int EffectKind() const override { return POINT_LIGHT; }
    void UpdateWorldTransform() override;

    float GetConstantAttenuation() const { return m_fAtten0; }
    // Stores the value as given, with no range check and without raising the revision.
    void SetConstantAttenuation(float f) { m_fAtten0 = f; }
    float GetLinearAttenuation() const { return m_fAtten1; }
    void SetLinearAttenuation(float f) { m_fAtten1 = f; }
    float GetQuadraticAttenuation() const { return m_fAtten2; }
    void SetQuadraticAttenuation(float f) { m_fAtten2 = f; }

protected:
    // Takes a QmPointLight, so it hides the base version; the definition calls that one
    // explicitly.
    void CopyMembers(QmPointLight* pkClone) const;

private:
    float m_fAtten0 = 0.0f;  // non-dimensional
    // With the defaults 0, 1, 0 the sum a0 + a1 * d + a2 * d * d is simply d, for example 4 at
    // distance 4.
    float m_fAtten1 = 1.0f;  // per unit distance
    float m_fAtten2 = 0.0f;  // per squared unit distance
};
