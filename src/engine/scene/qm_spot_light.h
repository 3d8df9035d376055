/*
 * Declares a light whose angle and exponent are set by the caller, while its direction has only a
 * getter because UpdateWorldTransform computes it.
 */
#pragma once
// QmSpotLight: a point light with a cone along column 0 of its world rotation.

#include "engine/scene/qm_point_light.h"

class QmSpotLight : public QmPointLight {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmSpotLight() = default;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int EffectKind() const override { return SPOT_LIGHT; }
    void UpdateWorldTransform() override;

    const QmPoint3& GetWorldDirection() const { return m_kWorldDir; }
    float GetSpotAngle() const { return m_fSpotAngle; }
    // Stored as given, in degrees, with no range check or conversion to radians.
    void SetSpotAngle(float fDegrees) { m_fSpotAngle = fDegrees; }
    float GetSpotExponent() const { return m_fSpotExponent; }
    void SetSpotExponent(float fExponent) { m_fSpotExponent = fExponent; }

private:
    // The default equals column 0 of an identity rotation, so an unrotated light is right before
    // its first update.
    QmPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};  // unit, world frame
    float m_fSpotAngle = 0.0f;               // degrees
    float m_fSpotExponent = 0.0f;            // non-dimensional
};
