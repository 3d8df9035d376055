/*
 * Manages the life of a surface material: its numbering, copying, streaming, comparison and
 * release. The constructor hands out the index and sets the changed mark, and the destructor tells
 * the renderer to drop its data. Colours, shine and alpha are the content; index, revision and
 * renderer data belong to the single object and are neither saved nor compared here.
 */
#include "engine/scene/qm_material_property.h"

#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmMaterialProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmMaterialProperty)

namespace {
// Compares channel by channel through QmSameFloat, the same test IsSameAs uses for shine and
// alpha.
bool SameColor(const QmRGB& kA, const QmRGB& kB) {
    return QmSameFloat(kA.r, kB.r) && QmSameFloat(kA.g, kB.g) && QmSameFloat(kA.b, kB.b);
}
}  // namespace

// The index is taken before the counter rises, so the first material gets 1 and the next 2. Flags
// value 1 is bit 0, so a new material already counts as changed.
QmMaterialProperty::QmMaterialProperty() : m_uiIndex(ms_uiNextIndex++) { m_usFlags = 1; }

QmMaterialProperty::~QmMaterialProperty() { QmRenderer::NotifyDropMaterialData(this); }

QmObject* QmMaterialProperty::MakeDuplicate() {
    // The copy goes through the normal constructor, so it has its own index, revision 1 and no
    // renderer data.
    QmMaterialProperty* pkCopy = new QmMaterialProperty;
    CopyMembers(pkCopy);
    pkCopy->m_kAmbient = m_kAmbient;
    pkCopy->m_kDiffuse = m_kDiffuse;
    pkCopy->m_kSpecular = m_kSpecular;
    pkCopy->m_kEmittance = m_kEmittance;
    pkCopy->m_fShine = m_fShine;
    pkCopy->m_fAlpha = m_fAlpha;
    return pkCopy;
}

void QmMaterialProperty::LoadFromStream(QmStream& kStream) {
    QmProperty::LoadFromStream(kStream);
    // The reading order must match SaveToStream: four colours, then shine, then alpha.
    kStream.ReadValue(m_kAmbient);
    kStream.ReadValue(m_kDiffuse);
    kStream.ReadValue(m_kSpecular);
    kStream.ReadValue(m_kEmittance);
    kStream.Read(m_fShine);
    kStream.Read(m_fAlpha);
}

void QmMaterialProperty::SaveToStream(QmStream& kStream) {
    QmProperty::SaveToStream(kStream);
    kStream.WriteValue(m_kAmbient);
    kStream.WriteValue(m_kDiffuse);
    kStream.WriteValue(m_kSpecular);
    kStream.WriteValue(m_kEmittance);
    kStream.Write(m_fShine);
    kStream.Write(m_fAlpha);
}

bool QmMaterialProperty::IsSameAs(const QmObject* pkOther) const {
    if (!QmProperty::IsSameAs(pkOther)) return false;
    const QmMaterialProperty* pk = QmDynamicCast<QmMaterialProperty>(pkOther);
    // Two materials with different indices can still be the same, since only their content is
    // compared.
    return pk && SameColor(m_kAmbient, pk->m_kAmbient) && SameColor(m_kDiffuse, pk->m_kDiffuse) &&
           SameColor(m_kSpecular, pk->m_kSpecular) && SameColor(m_kEmittance, pk->m_kEmittance) &&
           QmSameFloat(m_fShine, pk->m_fShine) && QmSameFloat(m_fAlpha, pk->m_fAlpha);
}

void QmMaterialProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmMaterialProperty"));
    kStrings.push_back(m_kAmbient.MakeDebugLine("m_amb"));
    kStrings.push_back(m_kDiffuse.MakeDebugLine("m_diff"));
    kStrings.push_back(m_kSpecular.MakeDebugLine("m_spec"));
    kStrings.push_back(m_kEmittance.MakeDebugLine("m_emit"));
    kStrings.push_back(MakeDebugFloatLine("m_fShine", m_fShine));
    kStrings.push_back(MakeDebugFloatLine("m_fAlpha", m_fAlpha));
}
