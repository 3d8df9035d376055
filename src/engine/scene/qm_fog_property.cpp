/*
 * Copies, streams, compares and prints a fog setting, calling the QmProperty step first in each
 * case and then handling depth and colour. The on switch and the fog function sit in flag bits, so
 * neither is copied, read or written by a line of its own here.
 */
#include "engine/scene/qm_fog_property.h"

#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmFogProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmFogProperty)

namespace {
// Indexed by the stored function number, so the order must follow FogFunction: 1 prints
// FOG_RANGE_SQ.
const char* const FUNCTION_NAMES[] = {"FOG_Z_LINEAR", "FOG_RANGE_SQ", "FOG_VERTEX_ALPHA"};
}  // namespace

QmObject* QmFogProperty::MakeDuplicate() {
    QmFogProperty* pkCopy = new QmFogProperty;
    CopyMembers(pkCopy);
    pkCopy->m_fDepth = m_fDepth;
    pkCopy->m_kColor = m_kColor;
    return pkCopy;
}

void QmFogProperty::LoadFromStream(QmStream& kStream) {
    QmProperty::LoadFromStream(kStream);
    // Depth then colour, the order SaveToStream writes; changing one side alone would misread the
    // fields.
    kStream.Read(m_fDepth);
    kStream.ReadValue(m_kColor);
}

void QmFogProperty::SaveToStream(QmStream& kStream) {
    QmProperty::SaveToStream(kStream);
    kStream.Write(m_fDepth);
    kStream.WriteValue(m_kColor);
}

bool QmFogProperty::IsSameAs(const QmObject* pkOther) const {
    if (!QmProperty::IsSameAs(pkOther)) return false;
    const QmFogProperty* pk = QmDynamicCast<QmFogProperty>(pkOther);
    return pk && GetFog() == pk->GetFog() && GetFogFunction() == pk->GetFogFunction() &&
           QmSameFloat(m_fDepth, pk->m_fDepth) && QmSameFloat(m_kColor.r, pk->m_kColor.r) &&
           QmSameFloat(m_kColor.g, pk->m_kColor.g) && QmSameFloat(m_kColor.b, pk->m_kColor.b);
}

void QmFogProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmFogProperty"));
    kStrings.push_back(MakeDebugBoolLine("m_bFog", GetFog()));
    kStrings.push_back(MakeDebugFloatLine("m_fDepth", m_fDepth));
    kStrings.push_back(QmMakeEnumLine("m_uiFunc", FUNCTION_NAMES, FOG_MAX_MODES, GetFogFunction()));
    kStrings.push_back(m_kColor.MakeDebugLine("m_color"));
}
