/*
 * Clones, streams, compares and prints the three attenuation coefficients of a point light. Each
 * operation runs the QmLight part first and then handles the coefficients in the order 0, 1, 2.
 */
#include "engine/scene/qm_point_light.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmPointLight, QmLight)
QM_IMPLEMENT_CREATE_FUNCTION(QmPointLight)

void QmPointLight::CopyMembers(QmPointLight* pkClone) const {
    QmLight::CopyMembers(pkClone);
    pkClone->m_fAtten0 = m_fAtten0;
    pkClone->m_fAtten1 = m_fAtten1;
    pkClone->m_fAtten2 = m_fAtten2;
}

QmObject* QmPointLight::MakeDuplicate() {
    // The clone is created with new and returned as a raw pointer, so the caller has to take hold
    // of it.
    QmPointLight* pkClone = new QmPointLight;
    CopyMembers(pkClone);
    return pkClone;
}

void QmPointLight::UpdateWorldTransform() {
    QmLight::UpdateWorldTransform();
    // Raised after the base has updated the world transform, and on every update, even when the
    // light did not move.
    RaiseRevision();
}

void QmPointLight::LoadFromStream(QmStream& kStream) {
    QmLight::LoadFromStream(kStream);
    // Reads must mirror SaveToStream in order and type, or every later value in the stream shifts.
    kStream.Read(m_fAtten0);
    kStream.Read(m_fAtten1);
    kStream.Read(m_fAtten2);
}

void QmPointLight::SaveToStream(QmStream& kStream) {
    QmLight::SaveToStream(kStream);
    kStream.Write(m_fAtten0);
    kStream.Write(m_fAtten1);
    kStream.Write(m_fAtten2);
}

bool QmPointLight::IsSameAs(const QmObject* pkOther) const {
    if (!QmLight::IsSameAs(pkOther)) return false;
    const QmPointLight* pkLight = QmDynamicCast<QmPointLight>(pkOther);
    return pkLight && m_fAtten0 == pkLight->m_fAtten0 && m_fAtten1 == pkLight->m_fAtten1 &&
           m_fAtten2 == pkLight->m_fAtten2;
}

void QmPointLight::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmLight::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmPointLight"));
    kStrings.push_back(MakeDebugFloatLine("m_fAtten0", m_fAtten0));
    kStrings.push_back(MakeDebugFloatLine("m_fAtten1", m_fAtten1));
    kStrings.push_back(MakeDebugFloatLine("m_fAtten2", m_fAtten2));
}
