/*
 * Copies, streams, compares and prints the two mode words of the property. Each operation runs the
 * QmProperty part first and then handles source before lighting; the load and save orders have to
 * agree, or the modes would be read back exchanged.
 */
#include "engine/scene/qm_vertex_color_property.h"

#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmVertexColorProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmVertexColorProperty)

namespace {
// Indexed by the mode value, so the order must follow the enums in the header, and a new mode
// needs its name added at the same position.
const char* const SOURCE_NAMES[] = {"SOURCE_IGNORE", "SOURCE_EMISSIVE", "SOURCE_AMB_DIFF"};
const char* const LIGHTING_NAMES[] = {"LIGHTING_E", "LIGHTING_E_A_D"};
}  // namespace

QmObject* QmVertexColorProperty::MakeDuplicate() {
    QmVertexColorProperty* pkCopy = new QmVertexColorProperty;
    CopyMembers(pkCopy);
    // CopyMembers is given the base part to do; the modes declared in this class are copied by
    // hand, and a new field would need its own line.
    pkCopy->m_uiSource = m_uiSource;
    pkCopy->m_uiLighting = m_uiLighting;
    return pkCopy;
}

void QmVertexColorProperty::LoadFromStream(QmStream& kStream) {
    QmProperty::LoadFromStream(kStream);
    kStream.Read(m_uiSource);
    kStream.Read(m_uiLighting);
}

void QmVertexColorProperty::SaveToStream(QmStream& kStream) {
    QmProperty::SaveToStream(kStream);
    kStream.Write(m_uiSource);
    kStream.Write(m_uiLighting);
}

bool QmVertexColorProperty::IsSameAs(const QmObject* pkOther) const {
    if (!QmProperty::IsSameAs(pkOther)) return false;
    const QmVertexColorProperty* pk = QmDynamicCast<QmVertexColorProperty>(pkOther);
    // The cast gives null for an object of another type, so pk is tested before its modes are
    // read.
    return pk && m_uiSource == pk->m_uiSource && m_uiLighting == pk->m_uiLighting;
}

void QmVertexColorProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmVertexColorProperty"));
    kStrings.push_back(QmMakeEnumLine("m_eSource", SOURCE_NAMES, SOURCE_MAX, m_uiSource));
    kStrings.push_back(QmMakeEnumLine("m_eLighting", LIGHTING_NAMES, LIGHTING_MAX, m_uiLighting));
}
