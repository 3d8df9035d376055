/*
 * Implements copying, streaming, comparison and debug text for a light that adds a cone to its
 * base class. Each override runs the base version first, or CopyMembers when duplicating, and then
 * handles the cone fields. The direction is not stored in the file: UpdateWorldTransform derives
 * it from the world rotation.
 */
#include "engine/scene/qm_spot_light.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSpotLight, QmPointLight)
QM_IMPLEMENT_CREATE_FUNCTION(QmSpotLight)

QmObject* QmSpotLight::MakeDuplicate() {
    QmSpotLight* pkClone = new QmSpotLight;
    CopyMembers(pkClone);
    // Without this copy the clone would report the default direction (1, 0, 0) until its own
    // UpdateWorldTransform ran.
    pkClone->m_kWorldDir = m_kWorldDir;
    pkClone->m_fSpotAngle = m_fSpotAngle;
    pkClone->m_fSpotExponent = m_fSpotExponent;
    return pkClone;
}

void QmSpotLight::UpdateWorldTransform() {
    QmPointLight::UpdateWorldTransform();
    // Read after the base call, so that the axis comes from the refreshed world transform.
    m_kWorldDir = m_kWorld.m_kRotate.GetColumn(0);
    RaiseRevision();
}

void QmSpotLight::LoadFromStream(QmStream& kStream) {
    QmPointLight::LoadFromStream(kStream);
    kStream.Read(m_fSpotAngle);
    kStream.Read(m_fSpotExponent);
}

void QmSpotLight::SaveToStream(QmStream& kStream) {
    QmPointLight::SaveToStream(kStream);
    kStream.Write(m_fSpotAngle);
    kStream.Write(m_fSpotExponent);
}

bool QmSpotLight::IsSameAs(const QmObject* pkOther) const {
    if (!QmPointLight::IsSameAs(pkOther)) return false;
    const QmSpotLight* pkLight = QmDynamicCast<QmSpotLight>(pkOther);
    return pkLight && m_fSpotAngle == pkLight->m_fSpotAngle && m_fSpotExponent == pkLight->m_fSpotExponent;
}

void QmSpotLight::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmPointLight::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmSpotLight"));
    kStrings.push_back(m_kWorldDir.MakeDebugLine("m_kWorldDir"));
    kStrings.push_back(MakeDebugFloatLine("m_fSpotAngle", m_fSpotAngle));
    kStrings.push_back(MakeDebugFloatLine("m_fSpotExponent", m_fSpotExponent));
}
