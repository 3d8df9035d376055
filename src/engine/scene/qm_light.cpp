/*
 * Copies, streams, compares and prints a light's dimmer and three colours. Each method runs the
 * QmDynamicEffect version first and then handles its own values. Loading and saving must keep one
 * order, dimmer, ambient, diffuse, specular, since the stream calls pass no field names.
 */
#include "engine/scene/qm_light.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmLight, QmDynamicEffect)

void QmLight::CopyMembers(QmLight* pkClone) const {
    QmDynamicEffect::CopyMembers(pkClone);
    // The renderer-data pointer is not copied, so the clone does not point at the renderer's
    // record of this light.
    pkClone->m_fDimmer = m_fDimmer;
    pkClone->m_kAmb = m_kAmb;
    pkClone->m_kDiff = m_kDiff;
    pkClone->m_kSpec = m_kSpec;
}

void QmLight::LoadFromStream(QmStream& kStream) {
    QmDynamicEffect::LoadFromStream(kStream);
    kStream.Read(m_fDimmer);
    kStream.ReadValue(m_kAmb);
    kStream.ReadValue(m_kDiff);
    kStream.ReadValue(m_kSpec);
}

void QmLight::SaveToStream(QmStream& kStream) {
    QmDynamicEffect::SaveToStream(kStream);
    kStream.Write(m_fDimmer);
    kStream.WriteValue(m_kAmb);
    kStream.WriteValue(m_kDiff);
    kStream.WriteValue(m_kSpec);
}

bool QmLight::IsSameAs(const QmObject* pkOther) const {
    if (!QmDynamicEffect::IsSameAs(pkOther)) return false;
    const QmLight* pkLight = QmDynamicCast<QmLight>(pkOther);
    // An object that is not a QmLight leaves pkLight null and compares as different.
    return pkLight && m_fDimmer == pkLight->m_fDimmer && m_kAmb == pkLight->m_kAmb && m_kDiff == pkLight->m_kDiff &&
           m_kSpec == pkLight->m_kSpec;
}

void QmLight::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmDynamicEffect::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmLight"));
    kStrings.push_back(MakeDebugFloatLine("m_fDimmer", m_fDimmer));
    kStrings.push_back(m_kAmb.MakeDebugLine("m_kAmb"));
    kStrings.push_back(m_kDiff.MakeDebugLine("m_kDiff"));
    kStrings.push_back(m_kSpec.MakeDebugLine("m_kSpec"));
}
