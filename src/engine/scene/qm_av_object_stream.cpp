// QmAVObject: scene-file form, equality, debug lines and duplication.

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_stream.h"

namespace {
const std::uint32_t VERSION_4_1_0_0 = QmStream::PackVersion("4.1.0.0");
const std::uint32_t VERSION_4_1_0_8 = QmStream::PackVersion("4.1.0.8");
const std::uint32_t VERSION_4_1_0_11 = QmStream::PackVersion("4.1.0.11");
const std::uint32_t VERSION_4_1_0_12 = QmStream::PackVersion("4.1.0.12");

// The returned text is a format string whose %s takes the label. The propagate field has three
// bits, so a loaded value of 4 to 7 ends in UNKNOWN.
const char* PropagateText(int iMode) {
    switch (iMode) {
        case QmAVObject::NONE: return "%s = NONE";
        case QmAVObject::USE_TRIANGLES: return "%s = USE_TRIANGLES";
        case QmAVObject::USE_OBBS: return "%s = USE_OBBS";
        case QmAVObject::CONTINUE: return "%s = CONTINUE";
        default: return "%s = UNKNOWN";
    }
}
}  // namespace

// Older files: the propagate field grew from two bits to three (4.1.0.11), then the update
// bits 4-7 were inserted below the old bits 4 and up (4.1.0.12).
static std::uint16_t ConvertOldFlags(std::uint16_t usFlags, std::uint32_t uiVersion) {
    std::uint32_t uiFlags = usFlags;
    if (uiVersion < VERSION_4_1_0_11) uiFlags = ((uiFlags & 0xFFF8) << 1) | (uiFlags & 7);
    if (uiVersion < VERSION_4_1_0_12) uiFlags = (((uiFlags & 0xFFF7) | 7) << 4) | (uiFlags & 0xF);
    return static_cast<std::uint16_t>(uiFlags);
}

// Reads the fields in the order SaveToStream writes them; property references are only gathered
// here and become objects in LinkRefs.
void QmAVObject::LoadFromStream(QmStream& kStream) {
    QmObjectNET::LoadFromStream(kStream);
    kStream.Read(m_usFlags);
    m_usFlags = ConvertOldFlags(m_usFlags, kStream.Version());
    kStream.ReadValue(m_kLocal.m_kTranslate);
    kStream.ReadValue(m_kLocal.m_kRotate);
    kStream.Read(m_kLocal.m_fScale);
    kStream.ReadValue(m_kLocalVelocity);
    kStream.ReadObjectRefList();
    bool bHasVolume;
    if (kStream.Version() < VERSION_4_1_0_0) {
        std::uint32_t uiFlag = 0;
        kStream.Read(uiFlag);
        bHasVolume = uiFlag != 0;
    } else {
        std::uint8_t ucFlag = 0;
        kStream.Read(ucFlag);
        bHasVolume = ucFlag != 0;
    }
    // The world copy is built from m_kWorld, which is not in the file, so it is current only after
    // UpdateWorldTransform and then UpdateCollisionVolumes have run.
    ReadModelVolume(kStream, bHasVolume);
}

void QmAVObject::LinkRefs(QmStream& kStream) {
    QmObjectNET::LinkRefs(kStream);
    const std::uint32_t uiCount = kStream.NextStoredCount();
    const bool bHeadFirst = kStream.Version() < VERSION_4_1_0_8;
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        QmProperty* pkProperty = kStream.ResolveNextObjectRefAs<QmProperty>();
        // A reference that resolves to null is dropped, so the list can end up shorter than the
        // stored count.
        if (!pkProperty) continue;
        // Saved from the last to the first: head insertion restores the order. Older files
        // stored the head first.
        if (bHeadFirst) {
            m_kProperties.PushBack(pkProperty);
        } else {
            m_kProperties.PushFront(pkProperty);
        }
    }
}

bool QmAVObject::RegisterForSave(QmStream& kStream) {
    if (!QmObjectNET::RegisterForSave(kStream)) return false;
    for (const QmRef<QmProperty>& spProperty : m_kProperties) spProperty->RegisterForSave(kStream);
    return true;
}

void QmAVObject::SaveToStream(QmStream& kStream) {
    QmObjectNET::SaveToStream(kStream);
    kStream.Write(m_usFlags);
    kStream.WriteValue(m_kLocal.m_kTranslate);
    kStream.WriteValue(m_kLocal.m_kRotate);
    kStream.Write(m_kLocal.m_fScale);
    kStream.WriteValue(m_kLocalVelocity);
    const std::uint32_t uiCount = m_kProperties.Count();
    kStream.Write(uiCount);
    // The test comes before the decrement takes effect in the body, so the unsigned index works
    // and an empty list writes nothing. A list A, B, C is stored as C, B, A.
    for (std::uint32_t i = uiCount; i-- > 0;) kStream.WriteObjectRef(m_kProperties.ItemAt(i));
    kStream.Write<std::uint8_t>(m_pkModelABV ? 1 : 0);
    if (m_pkModelABV) WriteModelVolume(kStream);
}

bool QmAVObject::IsSameAs(const QmObject* pkOther) const {
    if (!QmObjectNET::IsSameAs(pkOther)) return false;
    const QmAVObject* pkAV = QmDynamicCast<QmAVObject>(pkOther);
    if (!pkAV) return false;
    // Of the flags, only culling and the propagate mode count; update bits and world values do not
    // make objects differ.
    if (GetAppCulled() != pkAV->GetAppCulled() || m_kLocal != pkAV->m_kLocal) return false;
    // Compares bytes, not values, so 0.0 and -0.0 count as different velocities.
    if (std::memcmp(&m_kLocalVelocity, &pkAV->m_kLocalVelocity, sizeof(QmPoint3)) != 0) return false;
    if (m_kProperties.Count() != pkAV->m_kProperties.Count()) return false;
    // The counts are equal by now, so itOther cannot run past its end. Properties are compared
    // pairwise, which makes their order matter.
    auto itOther = pkAV->m_kProperties.begin();
    for (const QmRef<QmProperty>& spProperty : m_kProperties) {
        if (!spProperty->IsSameAs(*itOther)) return false;
        ++itOther;
    }
    if (GetCollisionPropagate() != pkAV->GetCollisionPropagate()) return false;
    return !VolumesDiffer(*pkAV);
}

void QmAVObject::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObjectNET::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmAVObject"));
    kStrings.push_back(MakeDebugBoolLine("m_bAppCulled", GetAppCulled()));
    kStrings.push_back(m_kLocal.m_kTranslate.MakeDebugLine("m_localTranslate"));
    kStrings.push_back(m_kLocal.m_kRotate.MakeDebugLine("m_localRotate"));
    kStrings.push_back(MakeDebugFloatLine("m_fLocalScale", m_kLocal.m_fScale));
    kStrings.push_back(m_kLocalVelocity.MakeDebugLine("m_kLocalVelocity"));
    kStrings.push_back(m_kWorld.m_kTranslate.MakeDebugLine("m_worldTranslate"));
    kStrings.push_back(m_kWorld.m_kRotate.MakeDebugLine("m_worldRotate"));
    kStrings.push_back(MakeDebugFloatLine("m_worldScale", m_kWorld.m_fScale));
    kStrings.push_back(m_kWorldVelocity.MakeDebugLine("m_kWorldVelocity"));
    kStrings.push_back(m_kWorldBound.MakeDebugLine("m_kWorldBound"));
    kStrings.push_back(QmFormat(PropagateText(GetCollisionPropagate()), "m_ePropagate"));
    AppendVolumeDebugStrings(kStrings);
    for (const QmRef<QmProperty>& spProperty : m_kProperties) {
        kStrings.push_back(MakeDebugPointerLine(spProperty->ClassName(), spProperty.Get()));
    }
}

// Parent, world transform and world bound are not copied here, so the clone needs an update once
// it is placed.
void QmAVObject::CopyMembers(QmAVObject* pkClone) const {
    QmObjectNET::CopyMembers(pkClone);
    pkClone->m_usFlags = m_usFlags;
    pkClone->m_kLocal = m_kLocal;
    pkClone->m_kLocalVelocity = m_kLocalVelocity;
    for (const QmRef<QmProperty>& spProperty : m_kProperties) {
        // Looking for an existing duplicate first lets a property shared by several objects stay
        // shared among their copies.
        QmObject* pkCopy = LookUpDuplicate(spProperty);
        if (!pkCopy) pkCopy = spProperty->MakeDuplicate();
        pkClone->m_kProperties.PushBack(static_cast<QmProperty*>(pkCopy));
    }
    CopyModelVolume(pkClone);
}
