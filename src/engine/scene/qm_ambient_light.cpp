/*
 * Adds no data to QmLight: a duplicate is a new object filled by CopyMembers, and the debug text
 * is the base lines plus a header.
 */
#include "engine/scene/qm_ambient_light.h"

QM_IMPLEMENT_TYPE_RECORD(QmAmbientLight, QmLight)
QM_IMPLEMENT_CREATE_FUNCTION(QmAmbientLight)

QmObject* QmAmbientLight::MakeDuplicate() {
    QmAmbientLight* pkClone = new QmAmbientLight;
    CopyMembers(pkClone);
    return pkClone;
}

void QmAmbientLight::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmLight::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmAmbientLight"));
}
