/*
 * Copies, streams, compares and prints a property whose settings sit in the inherited flags word,
 * except for the one-byte test reference. The stream, compare and debug overrides let QmProperty
 * handle its part first and then deal with what this class adds. Loading and saving must keep the
 * same order of fields.
 */
#include "engine/scene/qm_alpha_property.h"

#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmAlphaProperty, QmProperty)
QM_IMPLEMENT_CREATE_FUNCTION(QmAlphaProperty)

namespace {
const char* const BLEND_NAMES[] = {"ALPHA_ONE", "ALPHA_ZERO", "ALPHA_SRCCOLOR", "ALPHA_INVSRCCOLOR",
                                   "ALPHA_DESTCOLOR", "ALPHA_INVDESTCOLOR", "ALPHA_SRCALPHA", "ALPHA_INVSRCALPHA",
                                   "ALPHA_DESTALPHA", "ALPHA_INVDESTALPHA", "ALPHA_SRCALPHASAT"};
// Bits compared by equality: blending, both factors, test enable and function (not bit 13).
constexpr std::uint16_t COMPARED_BITS = 0x1FFF;
}  // namespace

// 0x00EC leaves blending and testing off but presets the factors: (0xEC >> 1) & 0xF is 6,
// ALPHA_SRCALPHA, and (0xEC >> 5) & 0xF is 7, ALPHA_INVSRCALPHA. Setting bit 0 alone therefore
// gives ordinary transparency.
QmAlphaProperty::QmAlphaProperty() { m_usFlags = DEFAULT_FLAGS; }

QmObject* QmAlphaProperty::MakeDuplicate() {
    QmAlphaProperty* pkCopy = new QmAlphaProperty;
    CopyMembers(pkCopy);
    // The test reference lies outside the flags word, so it needs a copy of its own here.
    pkCopy->m_ucTestRef = m_ucTestRef;
    return pkCopy;
}

void QmAlphaProperty::LoadFromStream(QmStream& kStream) {
    QmProperty::LoadFromStream(kStream);
    kStream.Read(m_ucTestRef);
}

void QmAlphaProperty::SaveToStream(QmStream& kStream) {
    QmProperty::SaveToStream(kStream);
    kStream.Write(m_ucTestRef);
}

bool QmAlphaProperty::IsSameAs(const QmObject* pkOther) const {
    if (!QmProperty::IsSameAs(pkOther)) return false;
    const QmAlphaProperty* pk = QmDynamicCast<QmAlphaProperty>(pkOther);
    return pk && (m_usFlags & COMPARED_BITS) == (pk->m_usFlags & COMPARED_BITS) && m_ucTestRef == pk->m_ucTestRef;
}

void QmAlphaProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmProperty::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmAlphaProperty"));
    kStrings.push_back(MakeDebugBoolLine("m_bAlpha", GetAlphaBlending()));
    kStrings.push_back(QmMakeEnumLine("m_destBlend", BLEND_NAMES, ALPHA_MAX_MODES, GetDestBlendMode()));
}
