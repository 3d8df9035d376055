/*
 * Keeps a light's world direction in step with its rotation.
 */
#include "engine/scene/qm_directional_light.h"

QM_IMPLEMENT_TYPE_RECORD(QmDirectionalLight, QmLight)
QM_IMPLEMENT_CREATE_FUNCTION(QmDirectionalLight)

QmObject* QmDirectionalLight::MakeDuplicate() {
    QmDirectionalLight* pkClone = new QmDirectionalLight;
    CopyMembers(pkClone);
    pkClone->m_kWorldDir = m_kWorldDir;
    return pkClone;
}

void QmDirectionalLight::UpdateWorldTransform() {
    QmLight::UpdateWorldTransform();
    // Read after the base update so that it comes from the new world rotation; the revision is
    // raised last, once the direction is current.
    m_kWorldDir = m_kWorld.m_kRotate.GetColumn(0);
    RaiseRevision();
}

void QmDirectionalLight::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmLight::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmDirectionalLight"));
}
