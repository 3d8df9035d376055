/*
 * Implements what the property kinds share: a 16-bit flag word with bit and field setters, its
 * streaming and copying, and a process-wide table of one default property per kind. Derived kinds
 * pack their settings into the flag word.
 */
#include "engine/scene/qm_property.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmProperty, QmObjectNET)

namespace {
QmRef<QmProperty>* DefaultSlots() {
    // Released once at process exit.
    static QmRef<QmProperty> s_aspDefaults[QmProperty::MAX_TYPES];
    return s_aspDefaults;
}
}  // namespace

QmProperty* QmProperty::DefaultInstance(int iKind) {
    // A null result means either a kind out of range or a slot that has not been filled.
    if (iKind < 0 || iKind >= MAX_TYPES) return nullptr;
    return DefaultSlots()[iKind];
}

void QmProperty::SetDefaultInstance(int iKind, QmProperty* pkProperty) {
    if (iKind >= 0 && iKind < MAX_TYPES) DefaultSlots()[iKind] = pkProperty;
}

void QmProperty::UpdateControllers(float fTime) {
    // The next link is read after Update returns, so a controller must still exist and be linked
    // at that point.
    for (QmTimeController* pk = FirstController(); pk; pk = pk->GetNext()) pk->Update(fTime);
}

void QmProperty::SetFlagBit(bool bValue, unsigned int uiBit) {
    if (bValue) {
        m_usFlags = static_cast<std::uint16_t>(m_usFlags | (1u << uiBit));
    } else {
        m_usFlags = static_cast<std::uint16_t>(m_usFlags & ~(1u << uiBit));
    }
}

void QmProperty::SetFlagField(unsigned int uiValue, unsigned int uiMask, unsigned int uiShift) {
    // With flags 0xF3, mask 0x3, shift 4 and value 2, clearing gives 0xC3 and the result is 0xE3.
    // A value of 4 would spill into bit 6.
    m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~(uiMask << uiShift)) | (uiValue << uiShift));
}

void QmProperty::CopyMembers(QmProperty* pkCopy) const {
    QmObjectNET::CopyMembers(pkCopy);
    pkCopy->m_usFlags = m_usFlags;
}

void QmProperty::LoadFromStream(QmStream& kStream) {
    QmObjectNET::LoadFromStream(kStream);
    kStream.Read(m_usFlags);
}

void QmProperty::SaveToStream(QmStream& kStream) {
    QmObjectNET::SaveToStream(kStream);
    kStream.Write(m_usFlags);
}

bool QmProperty::IsSameAs(const QmObject* pkOther) const {
    // Flags are compared by each kind, bit field by bit field.
    return QmObjectNET::IsSameAs(pkOther) && QmDynamicCast<QmProperty>(pkOther);
}

void QmProperty::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObjectNET::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmProperty"));
}
